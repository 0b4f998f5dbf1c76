// The variant refresh: shows the open terminal's pages, decides the journal
// pages and the save gate, and refills every page from the register image.
#include "app/mainform.h"
#include "app/modeltable.h"
#include "app/variantsteps.h"
#include "vcl/stdctrls.h"

namespace {

// OscButton is enabled only when it has a list read to run.
void EnableOscButton(const VariantSteps& s, bool on) {
  const auto* button = s.F.Find<TButton>("OscButton");
  s.C.SetEnabled({"OscButton"}, on && button && button->OnClick);
}

// Tabs 6 and 11 (and 14) with the oscillogram load button: outside
// emulation only.
void JournalAccess(const VariantSteps& s, bool withOltc, bool withVisibility) {
  const bool on = !s.F.EmulationMode;
  s.C.ShowTabs({6, 11}, on);
  if (withOltc) s.C.ShowTabs({14}, on);
  EnableOscButton(s, on);
  if (withVisibility) s.C.SetVisible({"OscButton"}, on);
}

void SaveGateMN5(const VariantSteps& s) {
  const bool open = s.GateOpen();
  s.C.SetVisible({"MN5SaveSet2", "MN5SaveSet1", "MN5SaveConf", "SaveOsc"}, open);
  s.C.SetEnabled({"MN5SaveConfNew_parol"}, open);
  s.SettingsFileMenus(open);
}

void ShowOscSettings(const VariantSteps& s) { s.Pages(PageStep::OscSettings); }

constexpr std::initializer_list<const char*> kDirectionControls = {
    "MN5Vect_diagr",   "MN5_Dirrect",       "MN5_UGL_max",       "MN5_With_max",
    "MN5_Dirrect_B",   "MN5_UGL_max_T",     "MN5_UGL_max_T_G",   "MN5_With_max_T",
    "MN5_With_max_T_G", "MN5Vect_diagr_2",  "MN5_Dirrect_2",     "MN5_UGL_max_2",
    "MN5_With_max_2",  "MN5_Dirrect_B_2",   "MN5_UGL_max_T_2",   "MN5_UGL_max_T_G_2",
    "MN5_With_max_T_2", "MN5_With_max_T_G_2"};
constexpr std::initializer_list<const char*> kStartOfZeroSequence = {
    "MN5_Pusk_UO", "MN5_Pusk_UO_B", "MN5_Pusk_UO_2", "MN5_Pusk_UO_B_2"};

void RefreshM5Family(const VariantSteps& s) {
  s.C.ShowTabs({2, 3, 4, 5, 7});
  JournalAccess(s, false, false);
  s.RelayRepaint();
  s.Pages(PageStep::ShowSettings);
  ShowOscSettings(s);
  const bool open = s.GateOpen();
  s.C.SetAvailable({"SaveSet1", "SaveSet2", "SaveConf", "New_parol"}, open);
  if (open)
    s.C.SetAvailable({"SaveOsc"}, true);
  else
    s.C.Hide({"SaveOsc"});
  s.SettingsFileMenus(open);
}

void RefreshJ3(const VariantSteps& s) {
  s.RelayRepaint();
  s.C.ShowTabs({2, 3, 4});
  JournalAccess(s, false, false);
  const bool open = s.GateOpen();
  s.C.SetAvailable({"SaveSet1", "SaveSet2", "SaveConf"}, open);
  s.SettingsFileMenus(open);
  // Open because of register 18 alone leaves the password button as it was.
  if (!open)
    s.C.SetAvailable({"New_parol"}, false);
  else if (s.Reg(18) != 0)
    s.C.SetAvailable({"New_parol"}, true);
  s.Pages(PageStep::ShowSettings);
}

void RefreshJ7(const VariantSteps& s) {
  const bool open = s.GateOpen();
  const bool viaRs485 = s.Reg(18) != 0;
  s.C.SetVisible({"J7_Conf_save", "J7_Save_1", "J7_Save_2"}, open);
  s.SettingsFileMenus(open);
  s.C.SetVisible({"J7_Connection"}, !viaRs485);
  s.Pages(PageStep::J7Lists);
  s.C.Hide({"J7_save_Visibl"});
  s.C.SetAvailable({"Osscillog_Start", "Osscillog_Start_L"}, false);
  s.GroupChoice(false);
  s.C.ShowTabs({2, 8, 9});
  s.C.HideTabs({7});
  s.C.ShowTabs({13});
  s.C.Show({"Kol_Perkl"});
  s.C.Hide({"KPDN_state"});
  JournalAccess(s, true, false);
  s.Pages(PageStep::ShowSettings);
}

void RelayCommon(const VariantSteps& s, bool vt22) {
  s.SetupConfigPages();
  s.SettingLedKDi(1);
  const auto& c = s.C;
  if (vt22) {
    c.SetWidth("Voltage", 185);
    c.SetWidth("GroupBox1", c.Width("Voltage"));
  } else {
    c.SetAvailable({"Current"}, true);
    c.SetAvailable({"Voltage"}, false);
    c.SetWidth("GroupBox1", c.Width("Current"));
  }
  c.SetLeft("GroupBox3", c.Left("GroupBox1") + c.Width("GroupBox1") - 1);
  s.MemoLines({String(vt22 ? "VT22" : "VT21") + UpToZero(RegsText(s.Regs(), 2, 3)),
               "Версия " + std::to_string(s.Reg(5))});
  c.Enable({"Auto", "SpeedButton11", "Zattr"});
  c.Disable({"SaveExcel"});
}

void RefreshVT22(const VariantSteps& s) {
  RelayCommon(s, true);
  const auto& c = s.C;
  s.SettingsFileMenus(false);
  c.SetAvailable({"Osscillog_Start", "Osscillog_Start_L"}, false);
  s.VoltageRows(true);
  c.ShowTabs({2});
}

void RefreshVT21(const VariantSteps& s) {
  RelayCommon(s, false);
  const auto& c = s.C;
  c.HideTabs({5});
  s.SettingsFileMenus(false);
  c.SetAvailable({"Osscillog_Start", "Osscillog_Start_L"}, false);
  c.Show({"IAL", "IBL", "ICL", "I0L", "M5IA", "M5IB", "M5IC", "M5I0", "IA_IN", "IB_IN", "IC_IN",
          "I0_IN"});
  c.Hide({"I2L", "M5I2", "I2_IN"});
  c.ShowTabs({2});
  c.HideTabs({3, 4, 5, 6, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22});
  c.Hide({"Kol_Perkl", "KPDN_state"});
  c.SetAvailable({"M5K5", "M5K6", "M5K7", "M5K8"}, false);
  c.Hide({"K5_N", "K6_N", "K7_N", "K8_N", "K5_L", "K6_L", "K7_L", "K8_L"});
  if (s.Reg(5) > 8) {
    s.Pages(PageStep::ShowSettings);
    c.ShowTabs({12});
    c.SetCaption("Type_L", "Тип");
    c.Show({"Type_T", "Type_L"});
  } else {
    c.HideTabs({12});
  }
}

void RefreshKpdn(const VariantSteps& s) {
  s.C.ShowTabs({2, 15, 16});
  s.C.SetVisible({"SpeedButton3"}, !s.F.EmulationMode);
  s.RelayRepaint();
  s.Pages(PageStep::ShowSettings);
}

void RefreshMN5(const VariantSteps& s) {
  s.Pages(PageStep::MatrixRows);
  s.C.Show(kDirectionControls);
  s.C.Show(kStartOfZeroSequence);
  s.C.Hide({"MN5_VD", "MN5_VD_2"});
  s.C.ShowTabs({2, 17, 18, 19, 7});
  JournalAccess(s, false, false);
  SaveGateMN5(s);
  s.MN5Repaint();
  s.Pages(PageStep::ShowSettings);
  s.C.Show({"MN5ZMN_1_S_C", "MN5ZMN_2_S_C", "MN5ZMN_1_W_C", "MN5ZMN_2_W_C", "MN5DI17_C",
            "MN5DI18_C", "MN5_Defence"});
  s.C.SetCaption("MN5ZMN_1_S_C", "Пуск ЗМН1");
  s.C.SetCaption("MN5ZMN_2_S_C", "Пуск ЗМН2");
  s.C.SetCaption("MN5ZMN_1_W_C", "Работа ЗМН1");
  s.C.SetCaption("MN5ZMN_2_W_C", "Работа ЗМН2");
  ShowOscSettings(s);
}

// The set-up refills the group list after the measuring page selected the
// terminal's active group in it: that group stays selected.
void SetupConfigPagesKeepingGroup(const VariantSteps& s) {
  auto* group = s.F.Find<TComboBox>("SettingGroup");
  const int index = group ? group->ItemIndex() : -1;
  s.SetupConfigPages();
  if (group && index >= 0 && index < group->Items()->Count()) group->SetItemIndex(index);
}

void RefreshFR5(const VariantSteps& s) {
  TForm1& f = s.F;
  const auto& c = s.C;
  s.Pages(PageStep::MatrixRows);
  c.Hide(kDirectionControls);
  c.Show({"MN5_VD", "MN5_VD_2"});
  c.Show(kStartOfZeroSequence);
  c.ShowTabs({2, 17, 18, 19, 7});
  s.I2Row(true);
  s.IBRow(true);
  s.SettingLedKDi(0);
  s.ShowVoltageBlock(2);
  SetupConfigPagesKeepingGroup(s);
  s.Pages(PageStep::FR5Pages);
  c.Hide({"OscEv_GROUP", "In_Oscillog_G"});
  c.Show({"MN5OscEv_GROUP", "MN5In_Oscillog_G", "OscButton"});
  c.Show({"IAnL", "IBnL", "ICnL", "I0_R_L", "I2nL", "M5IA", "M5IB", "M5IC", "M5I0_R", "M5I2",
          "M5IAn", "M5IBn", "M5ICn", "M5I2n", "IA_INn", "IB_INn", "IC_INn", "I0_R_IN", "I2_INn"});
  constexpr std::pair<const char*, const char*> kCaptions[] = {
      {"IAnL", "IA нн"}, {"IBnL", "IB нн"}, {"ICnL", "IC нн"}, {"I2nL", "I2 нн"},
      {"IAL", "IA вн"},  {"IBL", "IB вн"},  {"ICL", "IC вн"},  {"I2L", "I2 вн"},
      {"UABL", "I да"},  {"UBCL", "I дb"},  {"UCAL", "I дc"},  {"U0L", "3U0"},
      {"I0L", "3Io и."}, {"UAB_IN", "A"},   {"UBC_IN", "A"},   {"UCA_IN", "A"},
      {"U0_IN", "B"},
  };
  for (const auto& [name, caption] : kCaptions) c.SetCaption(name, caption);
  c.Hide({"U2L", "U2", "U2_IN"});
  c.Hide({"Ia_Ubc_L", "Ib_Uca_L", "Ic_Uab_L", "Ia_Ubc1_L", "Ib_Uca1_L", "Ic_Uab1_L", "Ia_Ubc2_L",
          "Ib_Uca2_L", "Ic_Uab2_L", "Ia_Ubc3_L", "Ib_Uca3_L", "Ic_Uab3_L", "Ia_Ubc_D", "Ib_Uca_D",
          "Ic_Uab_D", "Ia_Ubc_I", "Ib_Uca_I", "Ic_Uab_I"});
  c.Show({"Dop_in_out", "GroupBox8"});
  c.Hide({"SInput"});

  c.SetWidth("Current", 369);
  c.SetWidth("Voltage", 185);
  c.SetLeft("Voltage", c.Left("Current") + c.Width("Current"));
  c.SetLeft("Ugol", c.Left("Voltage") + c.Width("Voltage"));
  c.SetWidth("GroupBox1", c.Width("Current") + c.Width("Voltage") + c.Width("Ugol"));
  c.SetLeft("GroupBox3", c.Left("GroupBox1") + c.Width("GroupBox1") - 1);
  c.SetLeft("Dop_in_out", c.Left("GroupBox1"));
  c.SetTop("Dop_in_out", c.Top("GroupBox2") + c.Height("GroupBox2"));
  c.SetTop("Dop_in_out_2", c.Top("Dop_in_out") + c.Height("Dop_in_out"));
  c.SetLeft("Dop_in_out_2", c.Left("Dop_in_out"));

  if (f.EmulationMode) {
    c.Disable({"OscButton"});
    s.MemoLines({"Версия Эмуляция", "FR5"});
    f.FillEmulatedRegisters();
  } else {
    c.Enable({"SpeedButton11", "Auto"});
    c.ShowTabs({6, 11});
    EnableOscButton(s, true);
    s.SettingsFileMenus(true);
  }
  SaveGateMN5(s);
  c.Show({"MN5_Defence"});
  c.SetCaption("MN5_Defence", "Пуск ступеней");
  c.SetCaption("MN5_ZMN1_Z_L", "ДО");
  c.SetCaption("MN5_ZMN2_Z_L", "ДТ");
  s.FR5Headers();
  f.Oscillog->SetCells(0, 1, "");
  f.Oscillog->SetCells(0, 2, "");
  f.Oscillog->SetRowCount(2);
  s.MN5Repaint();
  s.Pages(PageStep::ShowSettings);
  c.SetCaption("MN5ZMN_1_S_C", "Пуск ДО");
  c.SetCaption("MN5ZMN_2_S_C", "Пуск ДТ");
  c.SetCaption("MN5ZMN_1_W_C", "Работа ДО");
  c.SetCaption("MN5ZMN_2_W_C", "Работа ДТ");
  ShowOscSettings(s);
}

void RefreshM57(const VariantSteps& s) {
  const auto& c = s.C;
  s.Pages(PageStep::MatrixRows);
  s.Pages(PageStep::MN5Pages);
  c.Hide({"OscEv_GROUP", "In_Oscillog_G"});
  c.Show({"MN5OscEv_GROUP", "MN5In_Oscillog_G"});
  s.I2Row(true);
  s.IBRow(true);
  s.ShowVoltageBlock(2);
  s.SettingLedKDi(0);
  SetupConfigPagesKeepingGroup(s);
  c.Hide(kDirectionControls);
  c.Hide(kStartOfZeroSequence);
  c.Hide({"MN5_VD", "MN5_VD_2"});
  c.ShowTabs({2, 17, 18, 19, 7});
  JournalAccess(s, false, true);
  SaveGateMN5(s);
  s.MN5Repaint();
  // The M5 layout of the measurement page before the configuration's view.
  s.SettingM5();
  s.Pages(PageStep::ShowSettings);
  const uint16_t version = s.Reg(15);
  if ((version & 0xFF) == 0) {
    c.Hide({"LED16_L", "LED16_N", "LED15_L", "LED15_N"});
    c.SetAvailable({"M5LED16", "M5LED15"}, false);
    c.Hide({"WW_State"});
    c.Show({"WW_State_2"});
  } else {
    c.Show({"WW_State"});
    c.Hide({"WW_State_2"});
  }
  c.SetCaption("I0L", (s.Reg(6) >> 8) == '2' ? "3I0 и." : "3I0 р.");
  ShowOscSettings(s);
  c.SetLeft("GroupBox4", c.Left("GroupBox8") + c.Width("GroupBox8"));
  c.SetTop("GroupBox4", c.Top("GroupBox3") + c.Height("GroupBox3"));
  c.SetLeft("LastAvarija", c.Left("GroupBox4") + c.Width("GroupBox4"));
  c.SetTop("LastAvarija", c.Top("GroupBox4"));
  c.SetLeft("Dop_in_out", c.Left("GroupBox1"));
  c.SetTop("Dop_in_out", c.Top("GroupBox2") + c.Height("GroupBox2"));
}

// M7 (code 9) and UX (code 12).
void RefreshM7UX(const VariantSteps& s) {
  TForm1& f = s.F;
  const auto& c = s.C;
  const bool m7 = f.DeviceType == DevM7;
  if (f.EmulationMode) {
    s.MemoLines({"Версия Эмуляция", m7 ? "M7" : "VT23-UX"});
    if (m7) {
      s.Pages(PageStep::M57Config);
      s.Pages(PageStep::M57Editor);
      c.Hide({"M57_Modb_group"});
    }
  } else {
    s.IdentityLines(f.DeviceType);
    c.ShowTabs({6, 11});
    c.Enable({"SpeedButton11", "Auto"});
    // The save buttons and the settings menus follow the save gate.
    const bool open = s.GateOpen();
    c.SetVisible({"M57_Conf_Writte", "M57SaveSet", "SSave_Conf"}, open);
    s.SettingsFileMenus(open);
    c.Hide({"M57_Modb_group"});
  }
  if (m7) {
    s.Pages(PageStep::ShowSettings);
    c.ShowTabs({2, 20, 21});
  } else {
    s.SettingLedKDi(0);
    s.Pages(PageStep::ShowSettings);
    c.SetAvailable({"Osscillog_Start", "Osscillog_Start_L"}, true);
    c.SetCaption("Osscillog_Start_L", "Отключение звука");
    c.Hide({"M5_GroupLabel", "SettingGroup"});
    c.ShowTabs({2, 22});
    s.UXHeaders();
  }
}

}  // namespace

void TForm1::RefreshVariant() {
  if (InputOutput) InputOutput();
  const VariantSteps s(*this);
  switch (DeviceType) {
    case DevM5:
    case DevMN8:
    case DevM5Alias:
      RefreshM5Family(s);
      break;
    case DevJ3:
      RefreshJ3(s);
      break;
    case DevJ7:
      RefreshJ7(s);
      break;
    case DevVT22:
      RefreshVT22(s);
      break;
    case DevVT21:
      RefreshVT21(s);
      break;
    case DevKPDN7L:
      RefreshKpdn(s);
      break;
    case DevMN5:
      RefreshMN5(s);
      break;
    case DevFR5:
      RefreshFR5(s);
      break;
    case DevM57:
      RefreshM57(s);
      break;
    case DevM7:
    case DevUX:
      RefreshM7UX(s);
      break;
    default:
      break;
  }
  SyncSettingGroup = 1;
}
