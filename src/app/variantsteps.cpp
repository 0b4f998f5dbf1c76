/*
 * Carries out the window's steps of each variant through the form it holds: register reads that
 * fall back to 0 outside the image, tab visibility by sheet number, the top panel buttons, Memo2's
 * identity lines and the journal grids' headers from fixed tables. Page notifications go to every
 * page of the form in the form's order. GateOpen and SettingsFileMenus go through the save gate,
 * so the menus follow the same gate the save handlers check.
 */
#include "app/variantsteps.h"

#include "app/named.h"

#include "app/mainform.h"
#include "app/modeltable.h"
#include "app/savegate.h"
#include "link/modbus.h"

namespace {

// Sixteen columns; M57Headers copies them as its first 16 and appends two, so this table must stay
// 16 long to fit the array there.
constexpr GridColumn kM5Journal[] = {
    {"N пп", 40},      {"Дата события", 111}, {"Событие", 97},     {"Входы", 93},
    {"Выходы", 92},    {"Ia. A", 41},         {"Ib. A", 35},       {"Ic. A", 38},
    {"I0. A", 36},     {"I2. A", 46},         {"Уст. Ток", 57},    {"Уст. Вр.", 61},
    {"Реал.  Вр.", 56}, {"Тип характ.", 125},  {"Ктт", 40},         {"Ктт0", 40},
};
constexpr GridColumn kM57Extra[] = {{"Тип изм 3I0", 120}, {"Фаза", 120}};

// Zero-width blank columns pad the KPDN journal to the same sixteen columns as the M5 one.
constexpr GridColumn kKpdnJournal[] = {
    {"N пп", 40},
    {"Дата события", 111},
    {"Событие", 200},
    {"Входы", 93},
    {"Выходы", 92},
    {"Напр батар UI, В", 150},
    {"Тока заряда/разряда I, А", 150},
    {"Cопротивления изоляции R, кОм ", 150},
    {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},
};

constexpr GridColumn kJ7Journal[] = {
    {"N пп", 40},    {"Дата события", 111}, {"Событие", 200},      {"Входы", 93},
    {"Выходы", 92},  {"U1. кB", 41},        {"I1. кA", 35},        {"U2. кВ", 38},
    {"I2. кA", 36},  {"", 0},               {"", 0},               {"Реж.раб. РПН", 109},
    {"Ктн1", 40},    {"Ктт1", 40},          {"Ктн2", 40},          {"Ктт2", 40},
};
constexpr GridColumn kJ7Switching[] = {
    {"N пп", 0},   {"Дата события", 0}, {"Событие", 0},      {"Входы", 0}, {"Выходы", 0},
    {"U1. кB", 0}, {"I1. кA", 0},       {"U2. кВ", 0},       {"I2. кA", 0}, {"Реж.раб. РПН", 0},
    {"Канал упр.", 0}, {"Ктн1", 0},     {"Ктт1", 0},         {"Ктн2", 0},  {"Ктт2", 0},
};

constexpr GridColumn kJ3Journal[] = {
    {"N пп", 40},     {"Дата события", 111}, {"Событие", 97},       {"Входы", 93},
    {"Выходы", 92},   {"Uab. кB", 50},       {"Ubc. кB", 50},       {"Uca. кB", 50},
    {"3U0. кB", 50},  {"U2. кB", 50},        {"Ua. кB", 50},        {"Ub. кB", 50},
    {"Uc. кB", 50},   {"Уст. Напр. B", 75},  {"Уст. Вр. с", 50},    {"Ктн", 50},
};

constexpr GridColumn kMN5Journal[] = {
    {"N пп", 40},          {"Дата события", 111}, {"Событие", 120},      {"Входы", 120},
    {"Выходы", 120},       {"Ia. A", 40},         {"Ib. A", 40},         {"Ic. A", 40},
    {"3I0.и A", 40},       {"3I0.р A", 50},       {"I2. A", 50},         {"Uab. B", 50},
    {"Ubc. B", 50},        {"Uca. B", 50},        {"3U0. B", 50},        {"Ua. B", 50},
    {"Ub. B", 50},         {"Uc. B", 50},         {"U2. B", 80},         {"Ia^Ubc.*ej90", 80},
    {"Ib^Ubc.*ej90", 80},  {"Ic^Ubc.*ej90", 50},  {"3I0.и.^3U0", 60},    {"3I0.р.^3U0", 60},
    {"Уст. I,U", 60},      {"Уст. Вр.", 125},     {"Реал.  Вр.", 60},    {"Тип характ.", 100},
    {"Ктт", 60},           {"Ктт0", 60},          {"Ктн", 60},           {"Тип изм.", 80},
    {"Фаза авар.", 80},    {"ОМП км.", 80},
};

constexpr GridColumn kFR5Journal[] = {
    {"N пп", 40},        {"Дата события", 111}, {"Событие", 120},     {"Входы", 120},
    {"Выходы", 120},     {"Ia вн A", 40},       {"Ib вн A", 40},      {"Ic вн A", 40},
    {"Ia нн A", 40},     {"Ib нн A", 50},       {"Ic нн A", 50},      {"Ida A", 50},
    {"Idb A", 50},       {"Idc A", 50},         {"I0 и A", 50},       {"I0 р A", 50},
    {"I2 вн A", 50},     {"I2 нн A", 50},       {"U0. B", 80},        {"3I0.и.^3U0", 80},
    {"3I0.р.^3U0", 80},  {"Кт", 50},            {"К", 60},            {"Уст. Id", 60},
    {"Уст. Вр.", 60},    {"Реал.  Вр.", 60},    {"Характеристика", 120}, {"Ido", 60},
    {"Iтогр", 60},       {"Гр Тр-ра", 120},
};

constexpr GridColumn kUXJournal[] = {
    {"N пп", 0}, {"Дата события", 0}, {"Событие", 0}, {"Ток срабатывания ", 0}};

// N is taken from the array itself, so a table's column count can change without touching its
// call.
template <size_t N>
void Headers(TStringGrid* grid, const GridColumn (&cols)[N], bool withWidths) {
  SetGridHeaders(grid, cols, static_cast<int>(N), withWidths);
}

}  // namespace

OpenTerminal VariantSteps::Terminal(const String& node) const {
  OpenTerminal t;
  t.Type = F.DeviceType;
  t.Regs = Regs();
  // Without a Device the terminal is reported with a null image and 0 registers.
  t.RegCount = F.Device ? F.Device->RegCount : 0;
  t.Emulated = F.EmulationMode != 0;
  t.Node = node;
  t.GateOpen = GateOpen();
  return t;
}

void VariantSteps::ForgetTerminal() const {
  // Each notifier walks F.Pages() in order and calls the same hook on every page.
  for (const auto& p : F.Pages()) p->ForgetTerminal();
}
void VariantSteps::Opened(const TerminalOpened& t) const {
  for (const auto& p : F.Pages()) p->OnTerminalOpened(t);
}
void VariantSteps::Refreshed(const RefreshDone& r) const {
  for (const auto& p : F.Pages()) p->OnRefreshDone(r);
}
void VariantSteps::EmulatedOpeningEnd() const {
  for (const auto& p : F.Pages()) p->OnEmulatedOpeningEnd();
}

const RegWord* VariantSteps::Regs() const { return F.Device ? F.Device->RegImage : nullptr; }

// Negative or out-of-range numbers and a missing Device read as 0 rather than failing, so the
// refresh can test a register such as Reg(5) > 8 before anything is read.
uint16_t VariantSteps::Reg(int r) const {
  return F.Device && r >= 0 && static_cast<uint32_t>(r) < F.Device->RegCount
             ? F.Device->RegImage[r].load()
             : 0;
}

TTabSheet* VariantSteps::Tab(int n) const {
  // Sheet n is sheets[n - 1]: Tab(1) is TabSheet1, Tab(22) is TabSheet22; numbers outside 1 to
  // MainPageCount give null, which ShowTabs skips.
  TTabSheet* const sheets[] = {F.TabSheet1,  F.TabSheet2,  F.TabSheet3,  F.TabSheet4,  F.TabSheet5,  F.TabSheet6,
                               F.TabSheet7,  F.TabSheet8,  F.TabSheet9,  F.TabSheet10, F.TabSheet11, F.TabSheet12,
                               F.TabSheet13, F.TabSheet14, F.TabSheet15, F.TabSheet16, F.TabSheet17, F.TabSheet18,
                               F.TabSheet19, F.TabSheet20, F.TabSheet21, F.TabSheet22};
  return n >= 1 && n <= MainPageCount ? sheets[n - 1] : nullptr;
}

void VariantSteps::ShowTabs(std::initializer_list<int> sheetNumbers, bool on) const {
  for (int n : sheetNumbers)
    if (TTabSheet* t = Tab(n)) t->SetTabVisible(on);
}

// Only enables: a false argument leaves that button as it was rather than disabling it.
void VariantSteps::TopButtons(bool refresh, bool autoUpdate, bool delay) const {
  if (refresh) F.SpeedButton11->SetEnabled(true);
  if (autoUpdate) F.Auto->SetEnabled(true);
  if (delay) F.Zattr->SetEnabled(true);
}

void VariantSteps::ConfigTabs(int code) const {
  // The caption is reset on every call, undoing the "Уставки" of SettingsPageReduction; KPDN7L and
  // MN5 also lose sheets 3 to 5.
  F.TabSheet4->SetCaption("1-я группа уставок");
  if (code == DevKPDN7L || code == DevMN5) HideTabs({3, 4, 5});
}

void VariantSteps::SettingsPageReduction() const {
  HideTabs({5});
  F.TabSheet4->SetCaption("Уставки");
}

void VariantSteps::EmptyOscillogRows() const {
  // Both cells are blanked before the row count drops to 2.
  F.Oscillog->SetCells(0, 1, "");
  F.Oscillog->SetCells(0, 2, "");
  F.Oscillog->SetRowCount(2);
}

void VariantSteps::M5Headers() const { Headers(F.Reestr, kM5Journal, true); }

void VariantSteps::M57Headers() const {
  // 18 is the 16 M5 columns plus the 2 of kM57Extra, which start at index 16.
  GridColumn cols[18];
  std::copy(std::begin(kM5Journal), std::end(kM5Journal), cols);
  std::copy(std::begin(kM57Extra), std::end(kM57Extra), cols + 16);
  SetGridHeaders(F.Reestr, cols, 18, true);
}

void VariantSteps::KpdnHeaders() const { Headers(F.Reestr, kKpdnJournal, true); }

void VariantSteps::J7Headers() const {
  Headers(F.Reestr, kJ7Journal, true);
  Headers(F.Reestr_RPN, kJ7Switching, false);
}

void VariantSteps::J3Headers() const { Headers(F.Reestr, kJ3Journal, true); }
void VariantSteps::MN5Headers() const { Headers(F.Reestr, kMN5Journal, true); }
void VariantSteps::FR5Headers() const { Headers(F.Reestr, kFR5Journal, true); }
void VariantSteps::UXHeaders() const { Headers(F.Reestr, kUXJournal, false); }

void VariantSteps::MemoLines(std::initializer_list<String> lines) const {
  TStrings* memo = F.Memo2->Lines();
  memo->Clear();
  for (const String& line : lines) memo->Add(line);
}

void VariantSteps::IdentityLines(int code) const {
  const RegWord* regs = Regs();
  if (!regs) return;
  TStrings* memo = F.Memo2->Lines();
  memo->Clear();
  memo->Add(UpToZero(IdentityLine(regs)));
  memo->Add("Серийный номер " + SerialNumberText(regs));
  // The high byte of register 6 is the first specification character; minus 48 ('0') turns a digit
  // into its number, e.g. '2' (50) gives 2 transformers.
  const int specChar = Reg(6) >> 8;
  if (code == DevM5)
    memo->Add("M5 Количество трансформаторов " + std::to_string(specChar - 48));
  else if (code == DevMN5)
    memo->Add("MN5 Количество трансформаторов " + std::to_string(specChar - 48));
  else if (code == DevJ3)
    memo->Add(specChar == '1' ? "Номинальное напряжение 100 В" : "Номинальное напряжение 220 В");
  // VersionText's second argument is false only for J7.
  memo->Add("Версия ПО " + VersionText(Reg(15), code != DevJ7));
}

// Uses the form's DeviceType and the image, the same two inputs as the host-based SaveGateOpen.
bool VariantSteps::GateOpen() const { return SaveGateOpen(F.DeviceType, Regs()); }

void VariantSteps::SettingsFileMenus(bool on) const { SwitchSettingsFileMenus(F, on); }

void VariantSteps::RelayRepaint() const {
  // The last known states become the bitwise complement of the current registers, so they differ
  // from them in every bit: 0x0005 is stored as 0xFFFA, and the relay state, complemented over 32
  // bits, as 0xFFFFFFFA (-6).
  F.LastTelecontrolState = static_cast<uint16_t>(~Reg(130));
  F.LastRelayState = static_cast<int>(~static_cast<uint32_t>(Reg(34)));
}

// As in RelayRepaint, but the MN5 telecontrol state comes from register 89.
void VariantSteps::MN5Repaint() const { F.LastTelecontrolState = static_cast<uint16_t>(~Reg(89)); }
