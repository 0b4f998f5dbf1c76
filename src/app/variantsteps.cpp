#include "app/variantsteps.h"

#include "app/mainform.h"
#include "app/modeltable.h"
#include "app/savegate.h"
#include "link/modbus.h"

namespace {

constexpr GridColumn kM5Journal[] = {
    {"N пп", 40},      {"Дата события", 111}, {"Событие", 97},     {"Входы", 93},
    {"Выходы", 92},    {"Ia. A", 41},         {"Ib. A", 35},       {"Ic. A", 38},
    {"I0. A", 36},     {"I2. A", 46},         {"Уст. Ток", 57},    {"Уст. Вр.", 61},
    {"Реал.  Вр.", 56}, {"Тип характ.", 125},  {"Ктт", 40},         {"Ктт0", 40},
};
constexpr GridColumn kM57Extra[] = {{"Тип изм 3I0", 120}, {"Фаза", 120}};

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

template <size_t N>
void Headers(TStringGrid* grid, const GridColumn (&cols)[N], bool withWidths) {
  SetGridHeaders(grid, cols, static_cast<int>(N), withWidths);
}

}  // namespace

VariantSteps::VariantSteps(TForm1& form) : F(form), C(form) {}

void VariantSteps::Pages(PageStep step, int arg) const { F.RunPageStep(step, arg); }

const RegWord* VariantSteps::Regs() const { return F.Device ? F.Device->RegImage : nullptr; }

uint16_t VariantSteps::Reg(int r) const {
  return F.Device && r >= 0 && static_cast<uint32_t>(r) < F.Device->RegCount
             ? F.Device->RegImage[r].load()
             : 0;
}

void VariantSteps::I2Row(bool on) const { C.SetVisible({"I2L", "I2_IN", "M5I2"}, on); }
void VariantSteps::IBRow(bool on) const { C.SetVisible({"IBL", "IB_IN", "M5IB"}, on); }

void VariantSteps::VoltageRows(bool on) const {
  C.SetVisible({"UABL", "UBCL", "UCAL", "U2L", "U0L", "UAB", "UBC", "UCA", "U2", "U0", "UAB_IN",
                "UBC_IN", "UCA_IN", "U2_IN", "U0_IN"},
               on);
}

void VariantSteps::BreakerControls(bool available) const {
  C.SetAvailable({"VV_En", "VV_Rele_Close", "VV_Rele_Open", "Osscillog_Start", "Osscillog_Start_L",
                  "VV_En_L"},
                 available);
}

void VariantSteps::GroupChoice(bool available) const {
  C.SetAvailable({"M5_GroupLabel", "SettingGroup"}, available);
}

void VariantSteps::TelecontrolControls(bool on) const {
  C.SetVisible({"Allow", "Allaw_L", "SpeedButton10", "Label84"}, on);
}

void VariantSteps::M5TriggerGroups(bool on) const { C.SetVisible({"OscEv_GROUP", "In_Oscillog_G"}, on); }
void VariantSteps::MN5TriggerGroups(bool on) const {
  C.SetVisible({"MN5OscEv_GROUP", "MN5In_Oscillog_G"}, on);
}

namespace {
constexpr std::initializer_list<const char*> kRelayHoldTimes = {
    "T_KL_9_L",  "T_KL_9_T",  "T_KL_9_G",  "T_KL_10_L", "T_KL_10_T", "T_KL_10_G",
    "T_KL_11_L", "T_KL_11_T", "T_KL_11_G", "T_KL_12_L", "T_KL_12_T", "T_KL_12_G"};
constexpr std::initializer_list<const char*> kExtraInputGroups = {"OutPut_INput", "Time_Inputs",
                                                                  "LEDS_Inputs"};
constexpr std::initializer_list<const char*> kSymmetryTime = {"Sim_Time_L", "Sim_Time_T", "Sim_Time_G"};
constexpr std::initializer_list<const char*> kDampingTime = {"Dempf_TIme_L", "Dempf_TIme_T",
                                                             "Dempf_TIme_G"};
constexpr std::initializer_list<const char*> kKttRatio = {"M5_KoefTT", "M5_KoefTT_T", "M5_KoefTT_G"};
constexpr std::initializer_list<const char*> kKttoRatio = {"M5_KoefTTO", "M5_KoefTTO_T", "M5_KoefTTO_G"};
}  // namespace

void VariantSteps::ConfigPageReduction() const {
  C.Hide({"M5_KL3", "Invers_input_L", "Label5"});
  C.Hide(kKttoRatio);
  C.Hide(kRelayHoldTimes);
  C.Hide(kExtraInputGroups);
  C.Hide(kSymmetryTime);
  C.Hide({"M5_KL3_B", "Invers_input_B"});
  C.Show({"Time_trans_L", "Synchr_Time_L", "Type_dim_L", "Time_trans_B", "Synchr_Time_B", "Type_dim_B"});
  C.Enable({"Type_dim_L", "Time_trans_B", "Type_dim_B"});
  C.Disable({"M5_KL3_B", "Invers_input_B"});
}

void VariantSteps::SettingsPageReduction() const {
  C.HideTabs({5});
  F.TabSheet4->SetCaption("Уставки");
  GroupChoice(false);
  BreakerControls(false);
  VoltageRows(true);
}

void VariantSteps::CabinetLayoutFirst() const {
  C.SetWidth("Current", 185);
  C.SetWidth("Voltage", 185);
  C.Show({"Voltage"});
  C.Hide({"Current"});
  C.SetLeft("Voltage", C.Left("Current"));
  C.SetWidth("GroupBox1", C.Width("Voltage"));
  C.SetLeft("GroupBox3", C.Left("GroupBox1") + C.Width("GroupBox1"));
  TelecontrolControls(false);
  VoltageRows(true);
}

void VariantSteps::CabinetLayoutRest() const {
  C.SetWidth("GroupBox4", C.Width("GroupBox2"));
  C.SetLeft("GroupBox4", C.Left("GroupBox1"));
  C.SetTop("GroupBox4", C.Top("GroupBox1") + C.Height("GroupBox1"));
  C.SetLeft("GroupBox2", C.Left("GroupBox4"));
  C.SetTop("GroupBox2", C.Top("GroupBox4") + C.Height("GroupBox4"));
  C.SetLeft("GroupBox8", C.Left("GroupBox4") + C.Width("GroupBox4"));
  C.SetTop("GroupBox8", C.Top("GroupBox4"));
  C.SetLeft("UCA_IN", 139);
  C.SetLeft("KPDN_state", C.Left("GroupBox8") + C.Width("GroupBox8"));
  C.SetTop("KPDN_state", C.Top("GroupBox8"));
}

void VariantSteps::RegulatorLayout() const {
  C.SetAvailable({"Voltage"}, true);
  C.SetWidth("Voltage", 185);
  C.SetWidth("GroupBox1", C.Width("Current") + C.Width("Voltage"));
  C.SetLeft("GroupBox3", C.Left("GroupBox1") + C.Width("GroupBox1") - 8);
}

void VariantSteps::J7DisableConfig() const {
  C.Disable(kKttRatio);
  C.Disable(kKttoRatio);
  C.Disable({"M5_KL3", "Invers_input_L", "Type_dim_L"});
  C.Disable(kSymmetryTime);
  C.Disable(kDampingTime);
  C.Disable({"M5_KL3_B", "Time_trans_B", "Invers_input_B", "Type_dim_B"});
}

void VariantSteps::J7HideConfig(bool withSync) const {
  C.Hide(kKttRatio);
  C.Hide(kKttoRatio);
  C.Hide({"M5_KL3", "Type_dim_L", "Time_trans_L", "Invers_input_L", "M5_KL3_B", "Time_trans_B",
          "Invers_input_B", "Type_dim_B"});
  if (withSync) C.Hide({"Synchr_Time_L", "Synchr_Time_B"});
  C.Hide(kRelayHoldTimes);
  C.Hide(kExtraInputGroups);
  C.Hide(kSymmetryTime);
  C.Hide(kDampingTime);
}

// Subject to the save gate, which the refresh evaluates again after the full read.
void VariantSteps::EnableAndShowSaveSet1() const { C.SetAvailable({"SaveSet1"}, GateOpen()); }

void VariantSteps::EmptyOscillogRows() const {
  F.Oscillog->SetCells(0, 1, "");
  F.Oscillog->SetCells(0, 2, "");
  F.Oscillog->SetRowCount(2);
}

void VariantSteps::SettingLedKDi(int mode) const { Pages(PageStep::MeasureLayout, mode); }
void VariantSteps::SettingM5() const { Pages(PageStep::M5MeasureLayout); }
void VariantSteps::ShowVoltageBlock(int mode) const { Pages(PageStep::VoltageBlock, mode); }
void VariantSteps::SetupConfigPages() const { Pages(PageStep::ConfigPages); }

void VariantSteps::M5Headers() const { Headers(F.Reestr, kM5Journal, true); }

void VariantSteps::M57Headers() const {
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
  const int specChar = Reg(6) >> 8;
  if (code == DevM5)
    memo->Add("M5 Количество трансформаторов " + std::to_string(specChar - 48));
  else if (code == DevMN5)
    memo->Add("MN5 Количество трансформаторов " + std::to_string(specChar - 48));
  else if (code == DevJ3)
    memo->Add(specChar == '1' ? "Номинальное напряжение 100 В" : "Номинальное напряжение 220 В");
  memo->Add("Версия ПО " + VersionText(Reg(15), code != DevJ7));
}

bool VariantSteps::GateOpen() const { return SaveGateOpen(F.DeviceType, Regs()); }

void VariantSteps::SettingsFileMenus(bool on) const { SwitchSettingsFileMenus(F, on); }

void VariantSteps::RelayRepaint() const {
  F.LastTelecontrolState = static_cast<uint16_t>(~Reg(130));
  F.LastRelayState = static_cast<int>(~static_cast<uint32_t>(Reg(34)));
}

void VariantSteps::MN5Repaint() const { F.LastTelecontrolState = static_cast<uint16_t>(~Reg(89)); }
