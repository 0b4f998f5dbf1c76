// UX terminal: configuration and settings on one page (TabSheet22, every
// control on ScrollBox12).
#include <utility>

#include "app/helpers.h"
#include "app/pagehost.h"
#include "link/modbus.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "app/placement.h"
#include "app/savegate.h"
#include "link/modbus.h"
#include "link/thread.h"
#include "pages/small/smallpage.h"
#include "vcl/extctrls.h"

using namespace small_pages;

namespace {

// Numeric fields in the filler's order; scale is the stored value per unit
// shown.
struct UXEdit {
  const char* base;  // "<base>_L", "_T", "_G"
  const char* initial;  // the caption until the first fill
  const char* head;
  // The limits of the shown value. The step buttons use them, and SSave_ConfClick rejects a value
  // outside them before anything is queued.
  double min, max;
  const char* tail;
  // The step-button increment, also printed at the end of the caption by ShowUXConfig.
  double step;
  int reg;
  // The register value divided by scale gives the shown value. For example, STI1Srab with scale
  // 100 shows register 150 as 1.5.
  int scale;
};
// Each row places one numeric field. For example, SI1Srab is register 256 with scale 10, so a
// register value of 150 shows as 15, inside its 5 to 25 range.
constexpr UXEdit UXEdits[] = {
    {"SI1Srab", "Ток сраб. I1", "Iсраб. I1 ", 5, 25, "*(10)мА ш. ", 1, 256, 10},
    {"SI2Srab", "Ток сраб. I2", "Iсраб. I2 ", 5, 25, "*(10)мА ш. ", 1, 257, 10},
    {"STI1Srab", "Т сраб. I1", "Tсраб. I1 ", 0, 20, "сек. ш. ", 0.02, 258, 100},
    {"STI2Srab", "Т сраб. I2", "Tсраб. I2 ", 0, 20, "сек. ш. ", 0.02, 259, 100},
    {"STKL1dejstv", "Тдейств. KL1", "T KL1 ", 0.1, 99.9, "сек. ш. ", 0.1, 260, 10},
    {"STKL2dejstv", "Тдейств. KL2", "T KL2 ", 0.1, 99.9, "сек. ш. ", 0.1, 261, 10},
};
// Check order, which is also the queue order of the six registers.
constexpr int UXSaveOrder[] = {256, 258, 260, 257, 259, 261};

// Falls back to the first entry when no row has the register.
const UXEdit& UXEditOf(int reg) {
  for (const UXEdit& e : UXEdits)
    if (e.reg == reg) return e;
  return UXEdits[0];
}

constexpr int InputCount = 14;
// DI1 is register 97 and DI14 is register 110.
constexpr int InversionReg = 96;  // + n for DIn
// DI3 is register 115 and DI14 is register 126.
constexpr int AlgorithmReg = 112;  // + n for DIn, n = 3..14
constexpr int SynchrReg = 46, NetReg = 80;
// OptionRegs[k] goes with the box names in OptionBoxes[k]. Index 0 is the KL1 group, 1 the KL2
// group.
constexpr int OptionRegs[] = {129, 130};
const char* const OptionBoxes[2][3] = {{"K1EndTDeystrele", "K1SigEndVice", "K1D2EndViceVD3"},
                                       {"K2EndTDeystrele", "K2SigEndVice", "K2D2EndViceVD3"}};
const char* const OptionCaptions[3] = {"окончание Т действия реле", "сигнал  «отключение звука»  по сети",
                                       "дискретный вход DI2«отключение звука»"};

String Num(int n) { return platform::IntToStr(n); }

}  // namespace

// Lays out the page in columns. The six numeric rows take rows 0 to 5 at x 16. The inversion lists
// form two columns of seven from x 200: i = 8 lands at column 1, row 0. The algorithm lists form
// two columns of six from x 560: i = 9 lands at column 1, row 0. Enter in any field runs the same
// save as the button.
void TSmallPage::CreateUXPage() {
  TForm& f = Host.Window();
  TScrollBox* box = PlaceControl<TScrollBox>(&f, Host.TabSheet(UXSheet), "ScrollBox12", 0, 0, 1015, 470);
  auto save = [this] { SSave_ConfClick(nullptr); };
  int n = 0;
  for (const UXEdit& e : UXEdits) {
    const EditRow r = PlaceEditRow(f, box, e.base, 16, 8 + RowHeight * n++);
    r.L->SetCaption(e.initial);
    // Captures e by reference, which is safe here because e is an element of the static UXEdits
    // array.
    WireSteps(r, [&e] { return StepLimits{e.min, e.max, e.step}; });
    WireEnter(r.T, save);
  }
  for (int i = 1; i <= InputCount; ++i) {
    const ListRow r = PlaceListRow(f, box, "SinputD" + Num(i) + "Inv", 200 + 180 * ((i - 1) / 7),
                                   8 + RowHeight * ((i - 1) % 7));
    // Only input 2 gets the "Вход D" prefix. All others get "Вход DI".
    r.L->SetCaption((i == 2 ? "Вход D" : "Вход DI") + Num(i) + " инверсия");
    WireEnter(r.B, save);
  }
  for (int i = 3; i <= InputCount; ++i) {
    const ListRow r =
        PlaceListRow(f, box, "SinputD" + Num(i), 560 + 180 * ((i - 3) / 6), 8 + RowHeight * ((i - 3) % 6));
    r.L->SetCaption("Вход DI" + Num(i));
    WireEnter(r.B, save);
  }
  for (const auto& [base, initial] : {std::pair{"TypeNet", "Тип сети"}, std::pair{"SSynchr", "Синхронизация сети"}}) {
    // The row counter n continues from the six numeric rows, so these two lists take rows 6 and 7
    // and the save button goes below them.
    const ListRow r = PlaceListRow(f, box, base, 16, 8 + RowHeight * n++);
    r.L->SetCaption(initial);
    WireEnter(r.B, save);
  }
  for (int k = 0; k < 2; ++k) {
    TGroupBox* group =
        PlaceCaptioned<TGroupBox>(&f, box, k == 0 ? "S_KL1" : "S_KL2", k == 0 ? "KL1" : "KL2", 200 + 300 * k, 330, 290, 90);
    for (int b = 0; b < 3; ++b) {
      TCheckBox* c = PlaceCaptioned<TCheckBox>(&f, group, OptionBoxes[k][b], OptionCaptions[b], 8, 18 + 22 * b, 275, 18);
      WireEnter(c, save);
    }
  }
  UX.SSave_Conf = PlaceCaptioned<TButton>(&f, box, "SSave_Conf", "Сохранить", 16, 8 + RowHeight * n + 8, 120, 25);
  UX.SSave_Conf->SetSavesSection(true);
  UX.SSave_Conf->OnClick = [save](TObject*) { save(); };
  UX.SSave_Conf_L = PlaceWriteLabel(f, box, "SSave_Conf_L", 146, 8 + RowHeight * n + 12);
}

void TSmallPage::FillUXConfigLists() {
  for (int i = 1; i <= InputCount; ++i)
    FillList(Host.Window().Find<TComboBox>("SinputD" + Num(i) + "Inv_B"), {"не инвертировать", "инвертировать"});
  FillList(Host.Window().Find<TComboBox>("TypeNet_B"), {"Постоянного тока", "Переменного тока"});
  FillList(Host.Window().Find<TComboBox>("SSynchr_B"), {"Нет", "DI3", "DI4", "DI5", "DI6", "DI7", "DI8", "DI9", "DI10",
                                               "DI11", "DI12", "DI13", "DI14"});
  for (int i = 3; i <= InputCount; ++i)
    FillList(Host.Window().Find<TComboBox>("SinputD" + Num(i) + "_B"), {"Алгоритм  А", "Алгоритм  B", "Алгоритм  C"});
}

// Writes the masked value back into the register image, not only into the boxes. For example, 0x0C
// becomes 4, while 8 masks to 0 and is then stored as 1.
void TSmallPage::SSetOption3(int reg, TCheckBox* first, TCheckBox* second, TCheckBox* third) {
  if (!Host.Terminal()) return;
  // Only bits 0 to 2 mean something, and at least one of them is set.
  RegWord& word = Host.Terminal()->RegImage[reg];
  word &= 7;
  if (word == 0) word = 1;
  first->SetChecked(word & 1);
  second->SetChecked(word & 2);
  third->SetChecked(word & 4);
}

uint16_t TSmallPage::SGetOption3(const TCheckBox* first, const TCheckBox* second, const TCheckBox* third) {
  const uint16_t v = static_cast<uint16_t>((first->Checked() ? 1 : 0) | (second->Checked() ? 2 : 0) |
                                           (third->Checked() ? 4 : 0));
  // No box checked gives 1, the same floor that SSetOption3 applies when reading.
  return v == 0 ? 1 : v;
}

// Sets the captions with ranges first, then the values as register divided by scale. The inversion
// loop visits k = 0 to 12 as DI2 to DI14 and k = 13 as DI1. SSynchr is selected by matching the
// register's code, not by item index.
void TSmallPage::ShowUXConfig() {
  if (!Host.Terminal()) return;
  const auto& image = Host.Terminal()->RegImage;
  for (const UXEdit& e : UXEdits) {
    const EditRow r = Edit(e.base);
    r.L->SetCaption(e.head + NumberText(e.min) + " до " + NumberText(e.max) + e.tail + NumberText(e.step));
  }
  for (const UXEdit& e : UXEdits) Edit(e.base).T->SetText(NumberText(static_cast<double>(Reg(e.reg)) / e.scale));
  for (int k = 0; k < InputCount; ++k) {
    const int i = k < InputCount - 1 ? k + 2 : 1;  // DI2 to DI14, then DI1
    const ListRow r = List("SinputD" + Num(i) + "Inv");
    SetComboFromRegister(image, r.L, "Вход " + Num(i) + " Инверсия", 2, InversionReg + i, r.B);
  }
  const ListRow net = List("TypeNet");
  SetComboFromRegister(image, net.L, "Тип сети", 2, NetReg, net.B);
  const ListRow synchr = List("SSynchr");
  SetComboFromCode(synchr.L, "Синхр. времени по", FindComboIndexByCode(synchr.B, Reg(SynchrReg)), synchr.B);
  for (int i = 3; i <= InputCount; ++i) {
    const ListRow r = List("SinputD" + Num(i));
    SetComboFromRegister(image, r.L, "Вход " + Num(i), 3, AlgorithmReg + i, r.B);
  }
  for (int k = 0; k < 2; ++k)
    SSetOption3(OptionRegs[k], Host.Window().Find<TCheckBox>(OptionBoxes[k][0]), Host.Window().Find<TCheckBox>(OptionBoxes[k][1]),
                Host.Window().Find<TCheckBox>(OptionBoxes[k][2]));
}

// Validates everything before any write. A number out of range or any list without a selection
// returns with nothing queued. The pairs are queued in this order: six numbers in UXSaveOrder
// order, 14 inversions, network, synchronisation, 12 algorithms and two option words, 36 in all.
void TSmallPage::SSave_ConfClick(TObject*) {
  if (!SaveGateOpen(Host)) return;
  WritePairs pairs;
  for (int reg : UXSaveOrder) {
    const UXEdit& e = UXEditOf(reg);
    const TEdit* edit = Edit(e.base).T;
    const double v = ReadNumber(edit);
    if (!CheckRange(v, e.min, e.max)) return;
    pairs.push_back({static_cast<uint16_t>(reg), CutToScale(edit->Text(), v, e.scale)});
  }
  const auto index = [this](const String& list) { return Host.Window().Find<TComboBox>(list)->ItemIndex(); };
  std::vector<std::pair<int, int>> lists;
  for (int i = 1; i <= InputCount; ++i) lists.push_back({InversionReg + i, index("SinputD" + Num(i) + "Inv_B")});
  lists.push_back({NetReg, index("TypeNet_B")});
  for (const auto& [reg, item] : lists)
    if (item < 0) return DataError();
  if (index("SSynchr_B") < 0) return DataError();  // its code is written, from the item's text
  for (const auto& [reg, item] : lists) pairs.push_back({static_cast<uint16_t>(reg), static_cast<uint16_t>(item)});
  // The synchronisation register gets a code parsed from the selected item's text, not its index,
  // unlike the other lists.
  pairs.push_back({SynchrReg, ParseChannelCode(Host.Window().Find<TComboBox>("SSynchr_B")->Text())});
  for (int i = 3; i <= InputCount; ++i) {
    const int item = index("SinputD" + Num(i) + "_B");
    if (item < 0) return DataError();
    pairs.push_back({static_cast<uint16_t>(AlgorithmReg + i), static_cast<uint16_t>(item)});
  }
  for (int k = 0; k < 2; ++k)
    pairs.push_back({static_cast<uint16_t>(OptionRegs[k]),
                     SGetOption3(Host.Window().Find<TCheckBox>(OptionBoxes[k][0]), Host.Window().Find<TCheckBox>(OptionBoxes[k][1]),
                                 Host.Window().Find<TCheckBox>(OptionBoxes[k][2]))});
  // Asked only after every check has passed, so a refused password leaves the terminal unwritten.
  if (!Host.AcceptPassword()) return;
  QueueAndWrite(Host, pairs, UX.SSave_Conf_L, PollUXPageCommand);
}
