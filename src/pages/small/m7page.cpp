// M7 terminal: configuration page (TabSheet20) and the set-up of both M7
// pages (FillM57Lists), which also serves the UX variant.
#include <cstring>

#include "app/helpers.h"
#include "app/pagehost.h"
#include "link/modbus.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "app/named.h"
#include "app/placement.h"
#include "app/savegate.h"
#include "link/modbus.h"
#include "link/thread.h"
#include "pages/m5/m5page.h"
#include "pages/measure/measurepage.h"
#include "oscillograph/oscpage.h"
#include "pages/small/smallpage.h"
#include "vcl/extctrls.h"

using namespace small_pages;

namespace {

String Num(int n) { return platform::IntToStr(n); }

const char* const OffOn[] = {"ОТКЛ", "ВКЛ"};
// Each list's item index, not its text, is written to register 17 on save, so position in this
// table is the code the device gets: index 0 is 1200 and index 10 is 115200.
const char* const Speeds[] = {"1200",  "2400",  "4800",  "9600",  "14400", "19200",
                              "28800", "38400", "57600", "76800", "115200"};

// List fields shown by register index: register, list, label, caption.
struct M7List {
  // Register whose value picks the list item in ShowM57Config and which WriteM57Config writes back
  // from the item index.
  int reg;
  const char* list;
  const char* label;
  const char* caption;
};
// Entries 0 and 2 (registers 88 and 17) are placed in the link group. Entries 5 to 10 are read by
// position for registers 97 to 102 in WriteM57Config, so reordering this table changes what is
// written where.
constexpr M7List M7Lists[] = {
    {88, "M57_NetControlRS854_B", "M57_NetControlRS854_L", "Cохранение уст. по RS-485"},
    {94, "M57_KL3_Invers_B", "M57_KL3_Invers", "Инверсия реле KL3"},
    {17, "M57_Speed_RS485_B", "M57_Speed_RS485_L", "Скорость по RS-485"},
    {87, "M57_VV_En_L_P_B", "M57_VV_En_L_P_L", "Разр упр. BB с лиц. панели"},
    {45, "M57_RarrPerTime_B", "M57_RarrPerTime_L", "Зимп.вр. по"},
    {97, "DI1_INvers_B", "DI1_INvers_L", "Вход 1 Инверсия"},
    {98, "DI2_INvers_B", "DI2_INvers_L", "Вход 2 Инверсия"},
    {99, "DI3_INvers_B", "DI3_INvers_L", "Вход 3"},
    {100, "DI4_INvers_B", "DI4_INvers_L", "Вход 4"},
    {101, "DI5_INvers_B", "DI5_INvers_L", "Вход 5"},
    {102, "DI6_INvers_B", "DI6_INvers_L", "Вход 6"},
};
// Input-choice lists: register, list, label, caption.
constexpr M7List M7ChannelLists[] = {
    {46, "M57_RarrSinchTime_B", "M57_RarrSinchTime_L", "Синхрон по."},
    {95, "M57_RarrKvDIEn_B", "M57_RarrKvDIEn_L", "Квит по."},
};

// Check boxes of a word: name and bit.
struct BitBox {
  const char* name;
  // Bit position of the box in its 16-bit word, 0 to 15.
  int bit;
};
// SignalBoxes map to register 93, NcvoBoxes to register 91 and StartBoxes to register 108, both
// when loading and when saving.
constexpr BitBox SignalBoxes[] = {{"M57Conf_OutputReleKL11", 10}, {"M57Conf_OutputReleKL12", 11}};
constexpr BitBox NcvoBoxes[] = {{"M57NCVO_OutputReleKL3", 2},  {"M57NCVO_OutputReleKL4", 3},
                                {"M57NCVO_OutputReleKL6", 5},  {"M57NCVO_OutputReleKL7", 6},
                                {"M57NCVO_OutputReleKL9", 8},  {"M57NCVO_OutputReleKL10", 9},
                                {"M57NCVO_OutputReleKL11", 10}, {"M57NCVO_OutputReleKL12", 11}};
// Bits 6 and 7 have no box, so DI7 sits on bit 8 and bits 6 and 7 are always packed as 0.
constexpr BitBox StartBoxes[] = {{"M57Conf_InputDI1", 0},  {"M57Conf_InputDI2", 1},  {"M57Conf_InputDI3", 2},
                                 {"M57Conf_InputDI4", 3},  {"M57Conf_InputDI5", 4},  {"M57Conf_InputDI6", 5},
                                 {"M57Conf_InputDI7", 8},  {"M57Conf_InputDI8", 9},  {"M57Conf_InputDI9", 10},
                                 {"M57Conf_InputDI10", 11}, {"M57Conf_InputDI11", 12}};
// Input blocks: LED boxes VD10..VD14 (bits 9..13), relay boxes KL1, 4, 7,
// 9..12 (bits 0, 3, 6, 8..11).
constexpr int BlockLeds[] = {10, 11, 12, 13, 14};
// Relay KLk goes to slot k-1 and so to bit k-1 of the relay word: KL1 is bit 0 and KL12 is bit 11.
// The LEDs follow the same rule, so VD10 is bit 9.
constexpr int BlockRelays[] = {1, 4, 7, 9, 10, 11, 12};
// Order of the blocks in the filler and the save.
constexpr int BlockOrder[] = {9, 10, 11, 3, 4, 5, 6, 7, 8};
// Each input block owns four consecutive registers from 112. For example DI3 starts at 112, DI9 at
// 112 + 4*6 = 136 and DI11 at 144.
int BlockBase(int n) { return 112 + 4 * (n - 3); }

// Upper bound shared by the step buttons and the save check of every block time field.
constexpr int MaxBlockTime = 25000;

// A word from its check boxes; bits without a box are 0.
template <size_t N>
uint16_t PackBoxes(const TComponent& f, const BitBox (&boxes)[N]) {
  // Every name must resolve to a check box, because the result is used without a null test, so
  // CreateM7ConfigPage has to run first. For example, with both signal boxes checked, bits 10 and
  // 11 are set and give 3072.
  uint16_t v = 0;
  for (const BitBox& b : boxes)
    if (f.Find<TCheckBox>(b.name)->Checked()) v = static_cast<uint16_t>(v | 1u << b.bit);
  return v;
}

template <size_t N>
void UnpackBoxes(const TComponent& f, const BitBox (&boxes)[N], uint16_t word) {
  // Only the listed bits are read; the other bits of the word leave no trace on the page.
  for (const BitBox& b : boxes) f.Find<TCheckBox>(b.name)->SetChecked(word >> b.bit & 1);
}

// The controls of input block DIn.
InputBlockControls M7Block(const TComponent& f, int n) {
  // Names follow the pattern used in CreateM7ConfigPage. For example n = 4 gives "M57DI4_Time_T",
  // "M57DI4VD10" and "M57DI4KL1". Only the LED and relay slots listed in BlockLeds and BlockRelays
  // are filled.
  const String di = "M57DI" + Num(n);
  InputBlockControls c;
  c.TimeLabel = f.Find<TLabel>(di + "_Time_L");
  c.TimeEdit = f.Find<TEdit>(di + "_Time_T");
  c.Options[0] = f.Find<TCheckBox>(di + "Invers");
  for (int led : BlockLeds) c.Leds[led - 1] = f.Find<TCheckBox>(di + "VD" + Num(led));
  for (int kl : BlockRelays) c.Relays[kl - 1] = f.Find<TCheckBox>(di + "KL" + Num(kl));
  return c;
}

// The four words of one input block, already checked; bits without a box
// are 0. An inverted input gets its relay word first.
void M57QueueInputConfig(const InputBlockControls& c, int time, int base, WritePairs& pairs) {
  uint16_t relays = 0, leds = 0;
  // All 16 bit slots are scanned, and slots that hold no control are skipped by the null test.
  for (int k = 0; k < 16; ++k) {
    if (c.Relays[k] && c.Relays[k]->Checked()) relays = static_cast<uint16_t>(relays | 1u << k);
    if (c.Leds[k] && c.Leds[k]->Checked()) leds = static_cast<uint16_t>(leds | 1u << k);
  }
  // The inversion box decides both the value written at the base register (1 or 0) and the order
  // of the four writes.
  const bool inverted = c.Options[0]->Checked();
  const uint16_t b = static_cast<uint16_t>(base);
  // With base 112, an inverted block is queued as 115, 112, 113, 114; a plain block is queued as
  // 112, 113, 114, 115.
  if (inverted) pairs.push_back({static_cast<uint16_t>(b + 3), relays});
  pairs.push_back({b, static_cast<uint16_t>(inverted ? 1 : 0)});
  // The time has already been checked against 0..MaxBlockTime, so it fits in 16 bits.
  pairs.push_back({static_cast<uint16_t>(b + 1), static_cast<uint16_t>(time)});
  pairs.push_back({static_cast<uint16_t>(b + 2), leds});
  if (!inverted) pairs.push_back({static_cast<uint16_t>(b + 3), relays});
}

}  // namespace

// These masks read the boxes as they stand now, not the register image.
uint16_t TSmallPage::M57ConfOutputReleMask() const { return PackBoxes(Host.Window(), SignalBoxes); }
uint16_t TSmallPage::M57NCVOOutputReleMask() const { return PackBoxes(Host.Window(), NcvoBoxes); }
uint16_t TSmallPage::M57ConfInputDIMask() const { return PackBoxes(Host.Window(), StartBoxes); }
// This fills the boxes from the register image, so ShowM57Config calls it after each new read.
void TSmallPage::SetM57ConfOutputRele() { UnpackBoxes(Host.Window(), SignalBoxes, Reg(93)); }
void TSmallPage::SetM57NCVOOutputRele() { UnpackBoxes(Host.Window(), NcvoBoxes, Reg(91)); }

// Every control is created under a fixed name. ShowM57Config, WriteM57Config, FillM57Lists and the
// masks look the controls up by those names, so renaming one here breaks them.
void TSmallPage::CreateM7ConfigPage() {
  TForm& f = Host.Window();
  TScrollBox* box = PlaceControl<TScrollBox>(&f, Host.TabSheet(M7ConfigSheet), "M57ConfScroll", 0, 0, 1015, 470);
  KeepBoxToSheet(Host.TabSheet(M7ConfigSheet), box, {});
  // Numeric fields; their labels keep the names the filler writes.
  const struct {
    const char* label;
    const char* base;
    double min, max, step;
  } edits[] = {{"M57_KoefTT", "M57_KoefTT", 1, 4000, 1},
               {"M57_KoefTTO", "M57_KoefTTO", 1, 1000, 1},
               {"M57_Sim_Time_L", "M57_Sim_Time", 0, 0.25, 0.01}};
  // Fields in three columns of five, the relay and input words beside them,
  // the nine input blocks below.
  constexpr int ColumnWidth = 235, FieldRows = 5;
  // Slot i goes to column i / 5 and row i % 5. For example slot 7 lands at x = 8 + 235 and y = 8 +
  // 2 * RowHeight. The 3 edits, 9 main lists and 2 channel lists fill 14 of the 15 slots.
  const auto at = [](int i) { return std::pair{8 + ColumnWidth * (i / FieldRows), 8 + RowHeight * (i % FieldRows)}; };
  int row = 0;
  for (const auto& e : edits) {
    const auto [x, y] = at(row++);
    const EditRow r = PlaceEditRow(f, box, e.label, String(e.base) + "_T", String(e.base) + "_G", x, y);
    // The entry is captured by value, so the limits stay valid after the loop ends.
    WireSteps(r, [e] { return StepLimits{e.min, e.max, e.step}; });
  }
  const auto placeList = [&](const M7List& l) {
    const auto [x, y] = at(row++);
    PlaceLabel(&f, box, l.label, l.caption, x, y);
    // A drop-down list allows no free text, so ItemIndex is -1 only when nothing is chosen, which
    // the save rejects.
    PlaceControl<TComboBox>(&f, box, l.list, x, y + 16, 190, 21)->SetStyle(csDropDownList);
  };
  for (const M7List& l : M7Lists)
    if (l.reg != 88 && l.reg != 17) placeList(l);  // those two are in the link group
  for (const M7List& l : M7ChannelLists) placeList(l);
  // The link group, hidden.
  TGroupBox* link = PlaceCaptioned<TGroupBox>(&f, box, "M57_Modb_group", "Cвязь", 8, 600, 560, 64);
  // WriteM57Config reads this visibility to decide whether registers 16, 88 and 17 are checked and
  // written.
  link->SetVisible(false);
  const EditRow address =
      PlaceEditRow(f, link, "M57_Adress_Rele_L", "M57_Adress_Rele_T", "M57_Adress_Rele_G", 8, 16);
  WireSteps(address, [] { return StepLimits{1, 247, 1}; });
  // The two link lists sit side by side: register 88 at x 200 and register 17 at x 380.
  for (const auto& [reg, list, label, caption] : {M7Lists[0], M7Lists[2]}) {
    const int x = reg == 88 ? 200 : 380;
    PlaceLabel(&f, link, label, caption, x, 16);
    PlaceControl<TComboBox>(&f, link, list, x, 32, 170, 21)->SetStyle(csDropDownList);
  }

  // Relay and input words.
  constexpr int WordsLeft = 8 + 3 * ColumnWidth;
  // Each box caption is its name without the prefix; for example "M57Conf_OutputReleKL11" less
  // "M57Conf_OutputRele" leaves "KL11". Boxes go four to a row, so the eight NCVO boxes take two
  // rows and the eleven start boxes take three.
  const auto boxGroup = [&](const char* name, const char* caption, int top, int height, const BitBox* boxes,
                            int count, const char* prefix) {
    TGroupBox* g = PlaceCaptioned<TGroupBox>(&f, box, name, caption, WordsLeft, top, 280, height);
    for (int i = 0; i < count; ++i)
      PlaceCaptioned<TCheckBox>(&f, g, boxes[i].name, String(boxes[i].name).substr(strlen(prefix)), 8 + 66 * (i % 4),
                                18 + 20 * (i / 4), 64, 17);
  };
  boxGroup("M57Conf_OutputRele", "Сигнализация", 4, 42, SignalBoxes, std::size(SignalBoxes), "M57Conf_OutputRele");
  boxGroup("M57NCVO_OutputReleKL", "Назначение реле НЦЭВО", 50, 62, NcvoBoxes, std::size(NcvoBoxes), "M57NCVO_OutputRele");
  boxGroup("M57Conf_InputDI", "Пуск DI по МТЗ-3", 116, 82, StartBoxes, std::size(StartBoxes), "M57Conf_Input");

  // Input blocks DI3 to DI11, five to a row.
  constexpr int BlockWidth = 196, BlockHeight = 172, BlocksTop = 8 + RowHeight * FieldRows + 8;
  // Block i = n - 3 sits at column i % 5 and row i / 5, so DI8 (i = 5) opens the second row.
  for (int n = 3; n <= 11; ++n) {
    const int i = n - 3;
    const String di = "M57DI" + Num(n);
    TGroupBox* g = PlaceCaptioned<TGroupBox>(&f, box, "M7GroupBoxDI" + Num(n), "Вход DI " + Num(n),
                                             8 + (BlockWidth + 4) * (i % 5), BlocksTop + (BlockHeight + 4) * (i / 5),
                                             BlockWidth, BlockHeight);
    // This name is the one M7Block reads as Options[0], and it decides the block's inversion and
    // write order.
    PlaceCaptioned<TCheckBox>(&f, g, di + "Invers", "Инверсия", 6, 16, 120, 17);
    const EditRow t = PlaceEditRow(f, g, di + "_Time_L", di + "_Time_T", di + "_Time_G", 6, 36);
    // The range caption is long: two lines above the edit.
    t.L->SetAutoSize(false);
    t.L->SetWordWrap(true);
    t.L->SetBounds(6, 34, BlockWidth - 12, 28);
    t.T->SetTop(64);
    t.G->SetTop(64);
    WireSteps(t, [] { return StepLimits{0, MaxBlockTime, 1}; });
    // The five LED boxes VD10 to VD14 go three to a row.
    for (int k = 0; k < 5; ++k)
      PlaceCaptioned<TCheckBox>(&f, g, di + "VD" + Num(BlockLeds[k]), "VD" + Num(BlockLeds[k]), 6 + 62 * (k % 3),
                                90 + 18 * (k / 3), 60, 17);
    TGroupBox* relays = PlaceCaptioned<TGroupBox>(&f, g, di + "Relays", "Назначение выходных реле на работу", 2, 126,
                                                  BlockWidth - 4, 42);
    // The seven relay boxes go four to a row in a smaller font-height grid.
    for (int k = 0; k < 7; ++k)
      PlaceCaptioned<TCheckBox>(&f, relays, di + "KL" + Num(BlockRelays[k]), "KL" + Num(BlockRelays[k]),
                                4 + 45 * (k % 4), 14 + 13 * (k / 4), 45, 13);
  }

  M7.M57_Conf_Writte = PlaceCaptioned<TButton>(&f, box, "M57_Conf_Writte", "Сохранить", WordsLeft, 204, 120, 25);
  M7.M57_Conf_Writte->SetSavesSection(true);
  // A click runs WriteM57Config through M57_Conf_WritteClick.
  M7.M57_Conf_Writte->OnClick = [this](TObject* s) { M57_Conf_WritteClick(s); };
  M7.M57_Conf_Writte_L = PlaceWriteLabel(f, box, "M57_Conf_Writte_L", WordsLeft + 130, 208);
}

void TSmallPage::FillM57Lists() {
  // Lists the current form lacks are skipped without error.
  const auto fill = [this](const char* name, std::initializer_list<const char*> items) {
    if (TComboBox* b = Host.Window().Find<TComboBox>(name)) FillList(b, items);
  };
  // The speed list is refilled from Speeds and preselects index 0, which is 1200.
  if (TComboBox* speed = Host.Window().Find<TComboBox>("M57_Speed_RS485_B")) {
    speed->Items()->Clear();
    for (const char* s : Speeds) speed->Items()->Add(s);
    speed->SetItemIndex(0);
  }
  fill("M57_VV_En_L_P_B", {OffOn[0], OffOn[1]});
  if (auto* measure = Host.Page<TMeasurePage>()) measure->HideGroupChoice();
  for (const char* name : {"M57_NetControlRS854_B", "DI1_INvers_B", "DI2_INvers_B"}) fill(name, {OffOn[0], OffOn[1]});
  fill("DI3_INvers_B", {"Внешняя защита", "Блокировка защит"});
  fill("DI4_INvers_B", {"Внешняя защита", "VD13 \"АЧР+ЧАПВ\""});
  fill("DI5_INvers_B", {"Внешняя защита", "включение ВВ"});
  fill("DI6_INvers_B", {"Внешняя защита", "отключение ВВ"});
  fill("M57_KL3_Invers_B", {OffOn[0], OffOn[1]});
  fill("M57_RarrPerTime_B", {OffOn[0], OffOn[1]});
  // On save, ParseChannelCode turns the chosen text, not its index, into the register value, and
  // ShowM57Config uses FindComboIndexByCode to find the item for a value. So these texts matter,
  // not their positions.
  fill("M57_RarrKvDIEn_B", {"Нет", "DI3", "DI4", "DI5", "DI6", "DI7", "DI8", "DI9", "DI10", "DI11"});
  fill("M57_RarrSinchTime_B", {"Нет", "DI7", "DI8", "DI9", "DI10", "DI11"});
  // The settings editor's option lists and the function list.
  for (const char* name : {"M57_Worck_B", "M57Blok_DI_B", "M57_Acceler_En_B", "M57_Start_APV_B", "M57_Pusk_UROV_B"})
    fill(name, {OffOn[0], OffOn[1]});
  fill("M57_Behaviour_B", {"Независимая", "Норм. инверс.", "Сильно инверс.", "РТВ 1", "РТ-80"});
  // Row positions are what KindOf in the settings page maps to function kinds (0–2, 3–4, 5, 6, 7),
  // so this order must stay in step with it.
  M57ListBox->Items()->Clear();
  for (const char* row : {"МТЗ 1-1 ", "МТЗ 2-1 ", "МТЗ 3-1 ", "ЗНЗ 1-1 ", "ЗНЗ 2-1 ", "АПВ 1-1 ", "АПВ 2-1 ", "УРОВ-1 "})
    M57ListBox->Items()->Add(row);
  // Row 0 is selected here and loaded into the editor by the last line of this method.
  M57ListBox->SetItemIndex(0);
  // The fault journal of these terminals has five columns.
  static const GridColumn columns[] = {
      {"N пп", 40}, {"Дата события", 111}, {"Событие", 97}, {"I. A", 93}, {"Ктт", 92}};
  // The count 5 must match the length of columns.
  SetGridHeaders(Host.Grid(HostGrid::Reestr), columns, 5, true);
  // The configuration pages' set-up, each page its part.
  if (auto* m5 = Host.Page<TM5Page>()) m5->SetupConfigPages(0);
  Host.TabSheet(M5Group1Sheet)->SetCaption("1-я группа уставок");
  auto* measure = Host.Page<TMeasurePage>();
  if (measure) measure->ConfigPagesPart(Host.TerminalType());
  if (auto* osc = Host.Page<TOscPage>()) osc->ConfigPagesPart(Host.TerminalType());
  if (measure) measure->Setting_LED_K_DI(0);
  // This comes after all lists are filled, because ShowM57Config picks items by index and bounds
  // register values by item counts.
  ShowM57Config();
  M57ListBoxMacke(M57ListBox->ItemIndex());
}

void TSmallPage::ShowM57Config() {
  // Without a connected terminal there is no register image, so the page is left as it is.
  if (!Host.Terminal()) return;
  const auto& image = Host.Terminal()->RegImage;
  const auto caption = [this](const char* label, const String& text) { Host.Window().Find<TLabel>(label)->SetCaption(text); };
  // The ranges in these captions match the bounds that WriteM57Config checks.
  caption("M57_KoefTT", "Ктт  от" + Num(1) + " до " + Num(4000) + " ш. " + Num(1));
  caption("M57_KoefTTO", "Ктт0  от" + Num(1) + " до " + Num(1000) + " ш. " + Num(1));
  caption("M57_Sim_Time_L", "Т. вкл.cимм. от  от" + Num(0) + " до " + NumberText(0.25) + " (*10 мс) ш. " +
                                NumberText(0.01));
  caption("M57_Adress_Rele_L", "Адрес устройства по RS-485 от " + Num(1) + " до " + Num(247) + " ш. " + Num(1));
  Host.Window().Find<TEdit>("M57_KoefTT_T")->SetText(Num(Reg(80)));
  Host.Window().Find<TEdit>("M57_KoefTTO_T")->SetText(Num(Reg(81)));
  // Register 86 holds hundredths, so 25 shows as 0.25; the save multiplies by 100 again.
  Host.Window().Find<TEdit>("M57_Sim_Time_T")->SetText(NumberText(Reg(86) * 0.01));
  Host.Window().Find<TEdit>("M57_Adress_Rele_T")->SetText(Num(Reg(16)));
  for (const M7List& l : M7Lists) {
    TComboBox* list = Host.Window().Find<TComboBox>(l.list);
    // The list's item count is passed as the bound for the register value.
    SetComboFromRegister(image, Host.Window().Find<TLabel>(l.label), l.caption, static_cast<uint16_t>(list->Items()->Count()),
                         static_cast<uint16_t>(l.reg), list);
  }
  for (const M7List& l : M7ChannelLists) {
    TComboBox* list = Host.Window().Find<TComboBox>(l.list);
    SetComboFromCode(Host.Window().Find<TLabel>(l.label), l.caption, FindComboIndexByCode(list, Reg(l.reg)), list);
  }
  SetM57ConfOutputRele();
  SetM57NCVOOutputRele();
  UnpackBoxes(Host.Window(), StartBoxes, Reg(108));
  // Blocks load in BlockOrder: DI9, DI10, DI11, then DI3 to DI8.
  for (int n : BlockOrder) LoadInputConfigBlockM7(image, static_cast<uint16_t>(BlockBase(n)), M7Block(Host.Window(), n));
}

void TSmallPage::M57_Conf_WritteClick(TObject*) { WriteM57Config(); }

// The steps run in a fixed order: save gate, reading and range checks of every field, password,
// then queue. Any failed check returns through DataError before the password is asked, so nothing
// is queued.
void TSmallPage::WriteM57Config() {
  if (!SaveGateOpen(Host)) return;
  // Every field is read and checked before the password and the queue.
  int koefTT = 0, koefTTO = 0, simTime = 0, address = 0;
  double simValue = 0;
  const auto text = [this](const String& edit) { return Host.Window().Find<TEdit>(edit)->Text(); };
  if (!ReadWholeNumber(text("M57_KoefTT_T"), 1, 4000, koefTT) ||
      !ReadWholeNumber(text("M57_KoefTTO_T"), 1, 1000, koefTTO) ||
      !ReadDecimalNumber(text("M57_Sim_Time_T"), 0, 0.25, simValue))
    return DataError();
  // The same text is read again as an integer scaled by 100, so "0.25" becomes 25 for register 86.
  simTime = TextToScaledInt(text("M57_Sim_Time_T"), 100);
  // Indexed by input number; only slots 3 to 11 are used.
  std::array<int, 12> times{};
  for (int n : BlockOrder)
    if (!ReadWholeNumber(text("M57DI" + Num(n) + "_Time_T"), 0, MaxBlockTime, times[n])) return DataError();
  const bool linkShown = Host.Window().Find<TControl>("M57_Modb_group")->Visible();
  if (linkShown && !ReadWholeNumber(text("M57_Adress_Rele_T"), 1, 247, address)) return DataError();
  const auto index = [this](const char* list) { return Host.Window().Find<TComboBox>(list)->ItemIndex(); };
  for (const M7List& l : M7Lists)
    if ((linkShown || (l.reg != 88 && l.reg != 17)) && index(l.list) < 0) return DataError();
  for (const M7List& l : M7ChannelLists)
    if (index(l.list) < 0) return DataError();

  WritePairs pairs;
  // With the link group shown, registers 16, 88 and 17 lead the queue.
  if (linkShown) {
    pairs.push_back({16, static_cast<uint16_t>(address)});
    pairs.push_back({88, static_cast<uint16_t>(index("M57_NetControlRS854_B"))});
    pairs.push_back({17, static_cast<uint16_t>(index("M57_Speed_RS485_B"))});
  }
  pairs.push_back({94, static_cast<uint16_t>(index("M57_KL3_Invers_B"))});
  // Four registers per block are queued in BlockOrder, each block in the order set by its
  // inversion.
  for (int n : BlockOrder) M57QueueInputConfig(M7Block(Host.Window(), n), times[n], BlockBase(n), pairs);
  const auto channel = [this](const char* list) { return ParseChannelCode(Host.Window().Find<TComboBox>(list)->Text()); };
  const WritePairs rest = {{80, static_cast<uint16_t>(koefTT)},
                           {81, static_cast<uint16_t>(koefTTO)},
                           {86, static_cast<uint16_t>(simTime)},
                           {87, static_cast<uint16_t>(index("M57_VV_En_L_P_B"))},
                           {45, static_cast<uint16_t>(index("M57_RarrPerTime_B"))},
                           {46, channel("M57_RarrSinchTime_B")},
                           {95, channel("M57_RarrKvDIEn_B")},
                           {93, M57ConfOutputReleMask()},
                           {91, M57NCVOOutputReleMask()},
                           {108, M57ConfInputDIMask()}};
  pairs.insert(pairs.end(), rest.begin(), rest.end());
  // Registers 97 to 102 take the indices of M7Lists entries 5 to 10, the DI1 to DI6 lists.
  for (int r = 97; r <= 102; ++r)
    pairs.push_back({static_cast<uint16_t>(r), static_cast<uint16_t>(index(M7Lists[5 + (r - 97)].list))});
  // The password is asked only after every field has passed; a refusal leaves nothing queued.
  if (!Host.AcceptPassword()) return;
  QueueAndWrite(Host, pairs, M7.M57_Conf_Writte_L, PollConfigCommand);
}
