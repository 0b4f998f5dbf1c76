// J7 regulator: configuration page (TabSheet13) and the setting groups 1U
// (TabSheet8) and 2U (TabSheet9), whose registers are 1U + 512.
#include "app/pagehost.h"
#include "link/modbus.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "app/placement.h"
#include "app/savegate.h"
#include "link/thread.h"
#include "pages/measure/measurepage.h"
#include "pages/small/smallpage.h"
#include "vcl/extctrls.h"
#include "vcl/dialogs.h"

using namespace small_pages;

namespace {

// Edit fields of the configuration page, in the order of their captions.
struct J7ConfigEdit {
  // base is the row's name stem for the "_L" / "_T" / "_G" controls; prefix starts the range
  // caption.
  const char* base;
  const char* prefix;
  // The same bounds serve the step button, the caption and the save check.
  int min, max;
  // The register the field is shown from and saved to, as a whole number (scale 1).
  int reg;
};
// The table drives placing, caption text, display and the save checks. J7_Adress_Rele is listed
// here but placed in the "Cвязь" box.
constexpr J7ConfigEdit J7ConfigEdits[] = {
    {"J7_K1tn", "Ктн 1 от ", 1, 4000, 80},
    {"J7_K1tt", "Ктт 1 от ", 1, 4000, 81},
    {"J7_K2tn", "Ктн 2 от ", 1, 4000, 83},
    {"J7_K2tt", "Ктт 2 от ", 1, 4000, 84},
    {"J7_Dempf_TIme", "T демпф. от ", 3, 25, 96},
    {"J7_Adress_Rele", "Адрес устройства по RS-485 от ", 1, 247, 16},
};

// List fields in the filler's order: caption, register, valid values.
struct J7ConfigList {
  const char* base;
  const char* caption;
  int reg;
  // count is the number of valid item indices: a register value at or above it marks the row in
  // error. Speed's 11 matches the 11 speeds filled in FillJ7ConfigLists.
  unsigned count;
};
constexpr J7ConfigList J7ConfigLists[] = {
    {"J7_I1nom", "Номинальный ток I1", 82, 2},
    {"J7_Time_trans", "Перевод времени", 45, 2},
    {"J7_Synchr_Time", "Синхронизация времени", 46, 2},
    {"J7_Per_Time", "Время летнее/зимнее", 44, 2},
    {"J7_NetControlRS854", "Cохранение уст. по RS-485 ", 129, 2},
    {"J7_Speed_RS485", "Скорость по RS-485", 17, 11},
    {"J7_RPN", "Разр. упр. РПН", 128, 2},
    {"J7_I2nom", "Номинальный ток I2", 85, 2},
    {"J7_RPN_Work", "Режим работы РПН", 112, 2},
    {"J7_Chanel_control", "Канал управления", 113, 5},
};

// These four fields go into the "Cвязь" box instead of the main grid. J7_Conf_saveClick writes
// them only when linkFields holds.
bool InConnectionGroup(const char* base) {
  const String b = base;
  return b == "J7_Adress_Rele" || b == "J7_Speed_RS485" || b == "J7_NetControlRS854" ||
         b == "J7_RPN";
}

const char* const OffOn[] = {"ОТКЛ", "ВКЛ"};

// Fields of a setting group; the register is the group-1U one.
enum class Form { Integer, Tenths, Hundredths };
struct J7GroupEdit {
  const char* name;  // between "J7_" and "_1_" / "_2_"
  const char* prefix;
  double min, max;
  const char* unit;
  double step;
  int reg;
  Form form;
  bool currentScaled;  // bounds times k, the rated-current factor
};
// form sets the register scale: Integer 1, Tenths 10, Hundredths 100. For example, ZN 0,5 B is
// stored as 5, and TIkor 0,25 as 25.
constexpr J7GroupEdit J7GroupEdits[] = {
    {"U0", "Напр. сраб Uo от ", 90, 115, " B", 1, 256, Form::Integer, false},
    {"ZN", "Зона нечувств. от ", 0.5, 10, " B", 0.1, 257, Form::Tenths, false},
    {"Tsr", "Т. сраб от ", 10, 250, " сек", 1, 258, Form::Integer, false},
    {"Tper", "Т. перекл от ", 1, 25, " сек", 1, 259, Form::Integer, false},
    {"TIkor", "Коэфф. корр. K от ", 0.01, 1, "", 0.01, 261, Form::Hundredths, false},
    {"PowtVkl", "T повт. команд от ", 1, 250, " сек", 1, 264, Form::Integer, false},
    {"NumP", "N повт. команд от ", 1, 10, "", 1, 265, Form::Integer, false},
    {"Tyskr", "Т. ускорения от ", 1, 25, " сек", 1, 266, Form::Integer, false},
    {"Ust_RTB", "Уставка РТБ от ", 0.2, 2.4, " A", 0.01, 263, Form::Hundredths, true},
};
// These two are lists, not edits, so they are absent from J7GroupEdits and handled apart in show
// and save.
constexpr int RegIkomp = 260, RegRazrRTB = 262;
// A group-2U register is the group-1U one plus 512: 256 becomes 768.
constexpr int GroupOffset = 512;
// Rated-current register of each group.
constexpr int RatedCurrentReg[] = {82, 85};

// Check order and queue orders of the two groups (group-1U registers).
constexpr int J7GroupCheckOrder[] = {266, 265, 264, 263, 261, 259, 258, 257, 256};
// Each order holds all nine edit registers plus the two list registers, 11 entries in all. The
// check order holds only the nine edits.
constexpr int J7GroupQueueOrder[2][11] = {
    {256, 257, 265, 258, 259, 261, 263, 264, 262, 260, 266},
    {256, 265, 262, 257, 258, 259, 261, 263, 264, 260, 266},
};

// Example: Ust_RTB in group index 1 gives "J7_Ust_RTB_2".
String GroupBase(const J7GroupEdit& e, int group) {
  return String("J7_") + e.name + (group == 0 ? "_1" : "_2");
}

// Returns null for the list registers 260 and 262. SaveJ7Group handles those before calling here,
// and every other register it passes is in the table.
const J7GroupEdit* GroupEditOf(int reg) {
  for (const J7GroupEdit& e : J7GroupEdits)
    if (e.reg == reg) return &e;
  return nullptr;
}

}  // namespace

void TSmallPage::CreateJ7Pages() {
  TForm& f = Host.Window();
  // Configuration page.
  TTabSheet* conf = Host.TabSheet(J7ConfigSheet);
  int row = 0;
  // Columns hold 8 rows and are 200 pixels apart: index 8 goes to x 216, y 12.
  auto place = [&](int index) { return std::pair{16 + 200 * (index / 8), 12 + RowHeight * (index % 8)}; };
  for (const J7ConfigEdit& e : J7ConfigEdits) {
    if (InConnectionGroup(e.base)) continue;
    const auto [x, y] = place(row++);
    const EditRow r = PlaceEditRow(f, conf, e.base, x, y);
    // The table entry is copied into the handler, so its limits stay fixed.
    WireSteps(r, [e] { return StepLimits{double(e.min), double(e.max), 1}; });
    WireEnter(r.T, [this] { J7_Conf_saveClick(nullptr); });
  }
  for (const J7ConfigList& l : J7ConfigLists) {
    if (InConnectionGroup(l.base)) continue;
    const auto [x, y] = place(row++);
    const ListRow r = PlaceListRow(f, conf, l.base, x, y);
    WireEnter(r.B, [this] { J7_Conf_saveClick(nullptr); });
  }
  J7Conf.J7_Connection = PlaceCaptioned<TGroupBox>(&f, conf, "J7_Connection", "Cвязь", 440, 8, 200, 200);
  int linkRow = 0;
  // The address comes first and is the only edit in the box; the other three are lists.
  for (const char* base : {"J7_Adress_Rele", "J7_Speed_RS485", "J7_NetControlRS854", "J7_RPN"}) {
    const int y = 20 + RowHeight * linkRow++;
    if (String(base) == "J7_Adress_Rele") {
      const EditRow r = PlaceEditRow(f, J7Conf.J7_Connection, base, 10, y);
      WireSteps(r, [] { return StepLimits{1, 247, 1}; });
      WireEnter(r.T, [this] { J7_Conf_saveClick(nullptr); });
    } else {
      const ListRow r = PlaceListRow(f, J7Conf.J7_Connection, base, 10, y);
      WireEnter(r.B, [this] { J7_Conf_saveClick(nullptr); });
    }
  }
  // ShowJ7Config later sets every config edit's caption from its prefix, including this one, so
  // this text stands only until then.
  Edit("J7_Dempf_TIme").L->SetCaption("Время демпфирования DI x 10");
  J7Conf.J7_Conf_save = PlaceCaptioned<TButton>(&f, conf, "J7_Conf_save", "Сохранить", 440, 230, 120, 25);
  J7Conf.J7_Conf_save->SetSavesSection(true);
  J7Conf.J7_Conf_save->OnClick = [this](TObject* s) { J7_Conf_saveClick(s); };
  J7Conf.J7_save_Visibl = PlaceWriteLabel(f, conf, "J7_save_Visibl", 570, 234);
  J7Conf.SpeedButton2 =
      PlaceCaptioned<TSpeedButton>(&f, conf, "SpeedButton2", "Изменение пароля", 440, 270, 160, 25);
  J7Conf.SpeedButton2->OnClick = [this](TObject*) { Host.NewPassword(); };

  // Setting groups: the same rows on both sheets.
  for (int g = 0; g < 2; ++g) {
    TTabSheet* sheet = g == 0 ? Host.TabSheet(J7Group1Sheet) : Host.TabSheet(J7Group2Sheet);
    // g is captured by value, so each sheet's Enter keys and button save their own group.
    auto save = [this, g] { g == 0 ? J7_Save_1Click(nullptr) : J7_Save_2Click(nullptr); };
    int n = 0;
    // Columns of 7 rows, 240 pixels apart. The 9 edits and 2 lists take indices 0-10, so the lists
    // land in the second column.
    auto at = [&](int index) { return std::pair{16 + 240 * (index / 7), 12 + RowHeight * (index % 7)}; };
    for (const J7GroupEdit& e : J7GroupEdits) {
      const auto [x, y] = at(n++);
      const EditRow r = PlaceEditRow(f, sheet, GroupBase(e, g), x, y);
      // e refers into the static table and stays valid. k is read at each click: with the group's
      // rated-current register nonzero, Ust_RTB steps between 1 and 12 A instead of 0,2 and 2,4.
      WireSteps(r, [this, &e, g] {
        const double k = e.currentScaled ? (Reg(RatedCurrentReg[g]) != 0 ? 5 : 1) : 1;
        return StepLimits{e.min * k, e.max * k, e.step};
      });
      WireEnter(r.T, save);
    }
    for (const char* name : {"J7_Razr_RTB", "J7_Ikomp"}) {
      const auto [x, y] = at(n++);
      // Names become "J7_Razr_RTB_1" / "J7_Ikomp_2" and so on, matching what ShowJ7Group and
      // SaveJ7Group look up.
      const ListRow r = PlaceListRow(f, sheet, String(name) + (g == 0 ? "_1" : "_2"), x, y);
      WireEnter(r.B, save);
    }
    J7Group[g].Save = PlaceCaptioned<TButton>(&f, sheet, g == 0 ? "J7_Save_1" : "J7_Save_2", "Сохранить",
                                              520, 320, 120, 25);
    J7Group[g].Save->SetSavesSection(true);
    J7Group[g].Save->OnClick = [save](TObject*) { save(); };
    J7Group[g].Visibl = PlaceWriteLabel(f, sheet, g == 0 ? "J7_Visibl_1" : "J7_Visibl_2", 650, 324);
  }
}

void TSmallPage::FillJ7ConfigLists() {
  const auto fill = [this](const char* name, std::initializer_list<const char*> items) {
    // A list not found on the window is skipped rather than dereferenced.
    if (TComboBox* b = Host.Window().Find<TComboBox>(name)) FillList(b, items);
  };
  fill("J7_Time_trans_B", {OffOn[0], OffOn[1]});
  fill("J7_Per_Time_B", {"летнее", "зимнее"});
  fill("J7_Speed_RS485_B",
       {"1200", "2400", "4800", "9600", "14400", "19200", "28800", "38400", "57600", "76800", "115200"});
  fill("J7_NetControlRS854_B", {OffOn[0], OffOn[1]});
  fill("J7_RPN_B", {OffOn[0], OffOn[1]});
  // The measure page's setting-group list is filled here too, when that page exists.
  if (auto* measure = Host.Page<TMeasurePage>()) FillList(measure->SettingGroup, {"1-я", "2-я"});
  fill("J7_Synchr_Time_B", {"ОТКЛ", "DI5"});
  fill("J7_I1nom_B", {"1 A", "5 A"});
  fill("J7_I2nom_B", {"1 A", "5 A"});
  fill("J7_RPN_Work_B", {"Диспетчер", "Автомат"});
  fill("J7_Chanel_control_B", {"U1", "U2", "U1 с контр U2", "U2 с контр U1", "по DI5"});
  fill("J7_Razr_RTB_1_B", {OffOn[0], OffOn[1]});
  fill("J7_Razr_RTB_2_B", {OffOn[0], OffOn[1]});
}

void TSmallPage::ShowJ7Config() {
  for (const J7ConfigEdit& e : J7ConfigEdits)
    Edit(e.base).L->SetCaption(String(e.prefix) + NumberText(e.min) + " до " + NumberText(e.max) +
                               " ш. " + NumberText(1));
  for (const J7ConfigList& l : J7ConfigLists) {
    const ListRow r = List(l.base);
    ShowListValue(r.L, l.caption, r.B, Reg(l.reg), l.count);
  }
  // Every base listed is in J7ConfigEdits, so each edit gets its register as an unsigned integer.
  for (const char* base : {"J7_K1tn", "J7_K1tt", "J7_K2tn", "J7_K2tt", "J7_Adress_Rele", "J7_Dempf_TIme"})
    for (const J7ConfigEdit& e : J7ConfigEdits)
      if (String(e.base) == base) Edit(base).T->SetText(platform::IntToStr(Reg(e.reg)));
}

void TSmallPage::J7_Conf_saveClick(TObject*) {
  if (!SaveGateOpen(Host)) return;
  // The link fields are saved only over a direct connection.
  const bool linkFields = Reg(18) == 0 && !Host.Emulating();
  // Every field is read and checked before anything is queued.
  auto checked = [this](const char* base, double& v) {
    v = ReadNumber(Edit(base).T);
    for (const J7ConfigEdit& e : J7ConfigEdits)
      if (String(e.base) == base) return CheckRange(v, e.min, e.max);
    // Reached only for a base missing from J7ConfigEdits. It returns false without a message,
    // which would stop the save silently.
    return false;
  };
  // address starts at 0 because it is read only when linkFields holds.
  double k1tn, k2tn, k2tt, k1tt, dempf, address = 0;
  // The checks short-circuit: the first field out of range shows the message and nothing later is
  // read.
  if (!checked("J7_K1tn", k1tn) || !checked("J7_K2tn", k2tn) || !checked("J7_K2tt", k2tt) ||
      !checked("J7_K1tt", k1tt) || !checked("J7_Dempf_TIme", dempf))
    return;
  if (linkFields) {
    address = ReadNumber(Edit("J7_Adress_Rele").T);
    // An index above the last item is rejected here; -1 (no item) is caught below for all lists
    // together.
    if (List("J7_NetControlRS854").B->ItemIndex() > 1 || List("J7_Speed_RS485").B->ItemIndex() > 10)
      return DataError();
    if (!CheckRange(address, 1, 247)) return;
  }
  const auto index = [this](const char* base) { return List(base).B->ItemIndex(); };
  const auto cut = [this](const char* base, double v) { return CutToScale(Edit(base).T->Text(), v, 1); };
  // The pair values are int so that -1 survives until the check below.
  std::vector<std::pair<uint16_t, int>> listPairs = {
      {82, index("J7_I1nom")},          {85, index("J7_I2nom")},     {112, index("J7_RPN_Work")},
      {113, index("J7_Chanel_control")}, {45, index("J7_Time_trans")}, {46, index("J7_Synchr_Time")}};
  WritePairs pairs = {{80, cut("J7_K1tn", k1tn)},
                      {83, cut("J7_K2tn", k2tn)},
                      {81, cut("J7_K1tt", k1tt)},
                      {84, cut("J7_K2tt", k2tt)},
                      {96, cut("J7_Dempf_TIme", dempf)}};
  if (linkFields) {
    listPairs.push_back({129, index("J7_NetControlRS854")});
    listPairs.push_back({17, index("J7_Speed_RS485")});
    listPairs.push_back({128, index("J7_RPN")});
  }
  // A list that shows no item has nothing to save.
  for (const auto& [reg, item] : listPairs)
    if (item < 0) return DataError();
  // With linkFields there are 9 list pairs, and the address goes just before index 6 (register
  // 129). The queue order is then 80, 83, 81, 84, 96, 82, 85, 112, 113, 45, 46, 16, 129, 17, 128.
  for (size_t i = 0; i < listPairs.size(); ++i) {
    if (linkFields && i == 6) pairs.push_back({16, cut("J7_Adress_Rele", address)});
    pairs.push_back({listPairs[i].first, static_cast<uint16_t>(listPairs[i].second)});
  }
  // The password is asked for only after every check has passed.
  if (!Host.AcceptPassword()) return;
  QueueAndWrite(Host, pairs, J7Conf.J7_save_Visibl, PollJ7ConfigCommand);
}

void TSmallPage::ShowJ7Group1() { ShowJ7Group(0); }
void TSmallPage::ShowJ7Group2() { ShowJ7Group(1); }
void TSmallPage::J7_Save_1Click(TObject*) { SaveJ7Group(0); }
void TSmallPage::J7_Save_2Click(TObject*) { SaveJ7Group(1); }

void TSmallPage::ShowJ7Group(int g) {
  const int offset = g * GroupOffset;
  // A nonzero rated-current register gives k = 5, which widens only the current-scaled field.
  const double k = Reg(RatedCurrentReg[g]) != 0 ? 5 : 1;
  const String suffix = g == 0 ? "_1" : "_2";
  for (const J7GroupEdit& e : J7GroupEdits) {
    const double scale = e.currentScaled ? k : 1;
    // Example with k = 5: "Уставка РТБ от 1 до 12 A ш. 0,01 A".
    Edit(GroupBase(e, g)).L->SetCaption(String(e.prefix) + NumberText(e.min * scale) + " до " +
                                        NumberText(e.max * scale) + e.unit + " ш. " + NumberText(e.step) +
                                        e.unit);
  }
  const ListRow razr = List("J7_Razr_RTB" + suffix);
  ShowListValue(razr.L, "Разрешение РТБ", razr.B, Reg(RegRazrRTB + offset), 2);
  const ListRow ikomp = List("J7_Ikomp" + suffix);
  ShowListValue(ikomp.L, "Токовая компенсация.", ikomp.B, Reg(RegIkomp + offset), 4);
  for (const J7GroupEdit& e : J7GroupEdits) {
    // The stored word is shown in its form: a Tenths word 5 shows "0,5", and a Hundredths word 120
    // shows "1,2".
    const uint16_t v = Reg(e.reg + offset);
    const String text = e.form == Form::Integer  ? platform::IntToStr(v)
                        : e.form == Form::Tenths ? NumberText(v * 0.1)
                                                 : NumberText(v * 0.01);
    Edit(GroupBase(e, g)).T->SetText(text);
  }
}

void TSmallPage::SaveJ7Group(int g) {
  if (!SaveGateOpen(Host)) return;
  const int offset = g * GroupOffset;
  const double k = Reg(RatedCurrentReg[g]) != 0 ? 5 : 1;
  // Read and check every field before anything is queued.
  std::array<double, 16> value{};
  for (int reg : J7GroupCheckOrder) {
    const J7GroupEdit& e = *GroupEditOf(reg);
    const double scale = e.currentScaled ? k : 1;
    const double v = ReadNumber(Edit(GroupBase(e, g)).T);
    // Bounds are scaled the same way as in the caption, so Ust_RTB accepts 1 to 12 when k is 5.
    if (!CheckRange(v, e.min * scale, e.max * scale)) return;
    // The number of repeats is a count: a fraction is no count.
    if (e.reg == 265 && v != static_cast<int>(v)) return DataError();
    value[e.reg - 256] = v;
  }
  const String suffix = g == 0 ? "_1" : "_2";
  const int razr = List("J7_Razr_RTB" + suffix).B->ItemIndex();
  const int ikomp = List("J7_Ikomp" + suffix).B->ItemIndex();
  // -1 means the list shows nothing, for example after ShowListValue found an out-of-range
  // register.
  if (razr < 0 || ikomp < 0) return DataError();

  WritePairs pairs;
  for (int reg : J7GroupQueueOrder[g]) {
    uint16_t word;
    if (reg == RegRazrRTB)
      word = static_cast<uint16_t>(razr);
    else if (reg == RegIkomp)
      word = static_cast<uint16_t>(ikomp);
    else {
      const J7GroupEdit& e = *GroupEditOf(reg);
      // Example: TIkor text "0,25" at scale 100 gives word 25.
      const int scale = e.form == Form::Integer ? 1 : e.form == Form::Tenths ? 10 : 100;
      word = CutToScale(Edit(GroupBase(e, g)).T->Text(), value[reg - 256], scale);
    }
    // The offset moves group 2U's words up by 512, so 256 is queued as 768.
    pairs.push_back({static_cast<uint16_t>(reg + offset), word});
  }
  if (!Host.AcceptPassword()) return;
  QueueAndWrite(Host, pairs, J7Group[g].Visibl, g == 0 ? PollJ7Group1Command : PollJ7Group2Command);
}
