// Opening a terminal from the tree: identification, identity lines and the
// set-up of the window for the variant, for real and emulated terminals.
#include <optional>

#include "app/mainform.h"
#include "app/modeltable.h"
#include "app/savegate.h"
#include "app/variantsteps.h"
#include "link/comport.h"
#include "link/modbus.h"
#include "vcl/dialogs.h"

namespace {

constexpr uint16_t OpeningReadCount = 21;  // identity, port configuration, 19 and 20

// Tabs of every variant: all but TabSheet1 (and TabSheet12, hidden first).
constexpr std::initializer_list<int> kVariantTabs = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                     13, 14, 15, 16, 17, 18, 19, 20, 21, 22};

void CommonStart(const VariantSteps& s) {
  s.C.HideTabs({12});
  s.C.Hide({"LastAvarija", "MN5_Defence"});
  for (const char* label :
       {"MN5_MTZ1_Z_Group", "MN5_MTZ2_Z_Group", "MN5_MTZ3_Z_Group", "MN5_MTZ4_Z_Group",
        "MN5_ZNZ1_Z_Group", "MN5_ZNZ2_Z_Group", "MN5_OBR1_Z_Group", "MN5_OBR2_Z_Group",
        "MN5_ZMN1_Z_Group", "MN5_ZMN2_Z_Group"})
    s.C.SetCaption(label, "");
  s.C.Hide({"FR5_DoDiagr", "FR5_DTDiagr", "FR5Vector", "MN5Vector", "FR5ScrollBarI",
            "FR5ScrollBarI0", "FR5ScrollBarB", "FR5ScrollBarB0", "FR5ScrollBarIDat_L",
            "FR5ScrollBarI0Dat_L", "FR5ScrollBarIDat", "FR5ScrollBarI0Dat", "FR5ScrollBarBDat",
            "FR5ScrollBarB0Dat"});
}

void HideVariantPages(const VariantSteps& s) {
  s.C.HideTabs(kVariantTabs);
  s.C.Hide({"Kol_Perkl", "KPDN_state"});
}

// The journal grids keep their headers and get one empty data row.
void CommonEnd(TForm1& f) {
  for (int c = 0; c < f.Reestr->ColCount(); ++c) f.Reestr->SetCells(c, 1, "");
  f.Reestr->SetRowCount(2);
  for (int c = 0; c <= 3; ++c) f.ReestrSb->SetCells(c, 1, "");
  f.ReestrSb->SetRowCount(2);
  // The switching journal too: another J7 must not show the last one's rows.
  for (int c = 0; c < f.Reestr_RPN->ColCount(); ++c) f.Reestr_RPN->SetCells(c, 1, "");
  f.Reestr_RPN->SetRowCount(2);
  f.Oscillog->SetCells(1, 1, "");
  f.Oscillog->SetCells(2, 1, "");
  f.Oscillog->SetRowCount(2);
}

void ReplaceDevice(TForm1& f, uint8_t slave) {
  delete f.Device;
  f.Device = nullptr;
  f.Device = new TMODBUS(slave, FullImageRegs, ComHandle, f.DelayMode);
}

void ApplyM5SaveGate(const VariantSteps& s) {
  const bool open = s.GateOpen();
  s.C.SetAvailable({"SaveSet1", "SaveSet2", "SaveConf", "New_parol"}, open);
  s.C.SetVisible({"SaveOsc"}, open);
  s.SettingsFileMenus(open);
}

void SetJ3Limits(TForm1& f, bool class100) { f.J3VoltageLimits = class100 ? J3Limits100V : J3Limits220V; }

// Per-variant set-up of a real terminal; the full read is running.
void SetUpReal(const VariantSteps& s, int code) {
  TForm1& f = s.F;
  const auto& c = s.C;
  switch (code) {
    case DevM5:
      s.IBRow(true);
      s.SettingLedKDi(0);
      s.SettingM5();
      // After the layout, whose reset shows every current row: a terminal of
      // two transformers has no I2 row.
      s.I2Row((s.Reg(6) >> 8) != '2');
      s.SetupConfigPages();
      s.IdentityLines(code);
      ApplyM5SaveGate(s);
      c.Enable({"Auto", "SpeedButton11"});
      c.Disable({"SaveExcel"});
      s.M5Headers();
      s.EmptyOscillogRows();
      c.SetAvailable({"Rele_setting"}, false);
      c.Show({"Invers_input", "OscButton"});
      s.M5TriggerGroups(true);
      s.MN5TriggerGroups(false);
      break;
    case DevKPDN7L:
      s.IdentityLines(code);
      s.SetupConfigPages();
      s.SettingLedKDi(0);
      s.EnableAndShowSaveSet1();
      s.ConfigPageReduction();
      s.SettingsPageReduction();
      s.CabinetLayoutFirst();
      c.Enable({"Auto", "SpeedButton11", "Zattr"});
      c.ShowTabs({6});
      c.SetCaption("GroupBox4", "Светодиоды (VD) пульта контроллера");
      s.KpdnHeaders();
      s.CabinetLayoutRest();
      s.SettingsFileMenus(true);
      break;
    case DevM57:
    case DevMN5:
      if (code == DevMN5) {
        s.I2Row(true);
        s.IBRow(true);
        s.SettingLedKDi(0);
        s.ShowVoltageBlock(2);
        s.SetupConfigPages();
        s.EnableAndShowSaveSet1();
        s.Pages(PageStep::MN5Pages);
      } else {
        // The group list before the first refresh looks the group up.
        s.SetupConfigPages();
      }
      s.IdentityLines(code);
      c.Enable({"Auto", "SpeedButton11", "Zattr"});
      c.Disable({"SaveExcel"});
      if (code == DevMN5)
        s.MN5Headers();
      else
        s.M57Headers();
      s.EmptyOscillogRows();
      c.SetAvailable({"Rele_setting"}, false);
      c.Show({"Invers_input", "OscButton"});
      c.Hide({"OscEv_GROUP"});
      c.Show({"LastAvarija"});
      c.SetVisible({"MN5_Defence"}, code == DevMN5);
      c.SetCaption("MN5_Defence", "Пуск ступеней и группы уставок");
      c.SetCaption("MN5_ZMN1_Z_L", "ЗМН1");
      c.SetCaption("MN5_ZMN2_Z_L", "ЗМН2");
      s.MN5TriggerGroups(true);
      c.Hide({"In_Oscillog_G"});
      break;
    case DevFR5:
      s.IdentityLines(code);
      s.SetupConfigPages();  // the group list, as for the M57
      break;
    case DevJ7:
      s.I2Row(true);
      s.IBRow(true);
      s.SettingLedKDi(0);
      s.RegulatorLayout();
      c.Hide({"Label5"});
      s.SetupConfigPages();
      s.J7DisableConfig();
      s.J7Headers();
      c.Enable({"SpeedButton11", "Auto"});
      s.J7HideConfig(false);
      c.Show({"Synchr_Time_L", "Synchr_Time_B"});
      s.EnableAndShowSaveSet1();
      s.IdentityLines(code);
      break;
    case DevJ3:
      s.SetupConfigPages();
      s.SettingLedKDi(1);
      SetJ3Limits(f, (s.Reg(6) >> 8) == '1');
      s.IdentityLines(code);
      s.EnableAndShowSaveSet1();
      s.SettingsFileMenus(s.GateOpen());
      s.ConfigPageReduction();
      c.Enable({"Synchr_Time_L"});
      c.Disable({"Invers_input_L"});
      s.J3Headers();
      c.Enable({"Auto", "SpeedButton11", "Zattr"});
      c.Disable({"SaveExcel"});
      s.SettingsPageReduction();
      break;
    default:  // M7, UX: prepared by the refresh after the full read
      break;
  }
}

// Per-node set-up of an emulated terminal; the refresh runs in the middle.
void SetUpEmulated(const VariantSteps& s, const EmulatedNodeRow& node, TObject* sender) {
  TForm1& f = s.F;
  const auto& c = s.C;
  const String text = node.text;
  const auto newDevice = [&](bool fill) {
    ReplaceDevice(f, node.slave);
    if (fill) f.FillEmulatedRegisters();
  };
  const auto refresh = [&] { f.SpeedButton11Click(sender); };
  const auto emulatedMemo = [&](std::initializer_list<String> lines) {
    TStrings* memo = f.Memo2->Lines();
    memo->Clear();
    memo->Add("Версия Эмуляция");
    for (const String& l : lines) memo->Add(l);
  };

  switch (node.code) {
    case DevM5: {
      const bool three = text == "M5 3 трансформатора";
      s.IBRow(true);
      s.SettingLedKDi(0);
      s.SettingM5();
      s.I2Row(three);  // after the layout's reset, as for a real terminal
      s.SetupConfigPages();
      newDevice(true);
      emulatedMemo({three ? "M5 Количество трансформаторов 3" : "M5 Количество трансформаторов 2"});
      s.EnableAndShowSaveSet1();
      c.SetAvailable({"Rele_setting"}, false);
      c.Show({"Invers_input"});
      if (!three) c.ShowTabs({7});
      c.Hide({"OscButton"});
      s.M5TriggerGroups(true);
      s.MN5TriggerGroups(false);
      refresh();
      break;
    }
    case DevMN8:
      s.I2Row(true);
      s.IBRow(true);
      s.SettingLedKDi(0);
      s.SetupConfigPages();
      newDevice(true);
      refresh();
      emulatedMemo({"MN8"});
      s.EnableAndShowSaveSet1();
      s.M5TriggerGroups(true);
      s.MN5TriggerGroups(false);
      break;
    case DevUX:
      newDevice(true);
      refresh();
      break;
    case DevMN5:
      newDevice(true);
      s.I2Row(true);
      s.IBRow(true);
      s.SettingLedKDi(0);
      s.ShowVoltageBlock(2);
      s.SetupConfigPages();
      c.ShowTabs({17, 18, 19, 7});
      refresh();
      emulatedMemo({"MN5"});
      s.EnableAndShowSaveSet1();
      s.Pages(PageStep::MN5Pages);
      s.Pages(PageStep::MN5ConfBox);
      s.M5TriggerGroups(false);
      s.MN5TriggerGroups(true);
      c.Hide({"OscButton"});
      break;
    case DevM7:
    case DevM57:
      newDevice(true);
      // The group list before the first refresh looks the group up.
      if (node.code == DevM57) s.SetupConfigPages();
      refresh();
      if (text == "M7 v1") break;
      emulatedMemo({node.code == DevM7 ? "M7" : "M5.7"});
      s.EnableAndShowSaveSet1();
      break;
    case DevFR5:
      // The refresh fills the image again; filled before it, the first
      // refresh finds the active group in a list already set up.
      newDevice(true);
      s.SetupConfigPages();
      refresh();
      break;
    case DevKPDN7L:
      s.SetupConfigPages();
      s.SettingLedKDi(0);
      newDevice(true);
      refresh();
      emulatedMemo({"KPDN7L"});
      s.EnableAndShowSaveSet1();
      s.ConfigPageReduction();
      s.SettingsPageReduction();
      s.CabinetLayoutFirst();
      s.CabinetLayoutRest();
      break;
    case DevJ3: {
      const bool class100 = text == "J3 100 В";
      s.SetupConfigPages();
      s.SettingLedKDi(1);
      newDevice(true);
      refresh();
      SetJ3Limits(f, class100);
      emulatedMemo({class100 ? "Номинальное напряжение 100 В" : "Номинальное напряжение 220 В", "J3"});
      s.EnableAndShowSaveSet1();
      s.ConfigPageReduction();
      s.SettingsPageReduction();
      break;
    }
    case DevJ7:
      s.I2Row(true);
      s.IBRow(true);
      s.SettingLedKDi(0);
      s.RegulatorLayout();
      s.SetupConfigPages();
      s.J7DisableConfig();
      s.J7HideConfig(true);
      newDevice(true);
      refresh();
      emulatedMemo({"J7"});
      s.EnableAndShowSaveSet1();
      s.Pages(PageStep::J7Lists);
      c.Hide({"J7_Connection", "J7_save_Visibl"});
      c.SetAvailable({"Osscillog_Start", "Osscillog_Start_L"}, false);
      s.GroupChoice(false);
      break;
    default:
      break;
  }
}

void OpenEmulated(TForm1& f, const VariantSteps& s, TObject* sender) {
  HideVariantPages(s);
  if (TTreeNode* node = f.TreeView1->Selected()) {
    if (const EmulatedNodeRow* row = FindEmulatedNode(node->Text())) {
      f.DeviceType = row->code;
      SetUpEmulated(s, *row, sender);
    }
  }
  s.C.Disable({"Auto", "SpeedButton11"});
  s.SettingsFileMenus(s.GateOpen());
  s.C.SetAvailable({"New_parol"}, false);
  if (f.Device) {
    s.Pages(PageStep::SynchroniseClock);
    s.RelayRepaint();
  }
  CommonEnd(f);
}

// Slave address of an openable node ("Address " and the number), if any.
std::optional<uint8_t> NodeAddress(const TTreeNode* node) {
  if (!node || !node->Data()) return std::nullopt;
  const String text = node->Text();
  int addr = 0;
  if (text.size() <= 8 || !platform::TryStrToInt(text.substr(8), addr) || addr < 0 || addr > 255)
    return std::nullopt;
  return static_cast<uint8_t>(addr);
}

}  // namespace

void TForm1::TreeView1DblClick(TObject* Sender) {
  // The direct read below and the release of the old Device need the worker
  // thread idle.
  if (ThreadBusy && WaitForThread) WaitForThread(40);
  if (ThreadBusy) return;
  ThreadError = 0;  // an opening starts clean: its reads report only themselves

  // Nothing the previous terminal wrote stays on the measurement page.
  RunPageStep(PageStep::ForgetTerminal);
  const VariantSteps s(*this);
  CommonStart(s);
  if (EmulationMode) {
    OpenEmulated(*this, s, Sender);
    return;
  }

  if (const std::optional<uint8_t> slave = NodeAddress(TreeView1->Selected())) {
    HideVariantPages(s);
    DeviceType = 0;
    ReplaceDevice(*this, *slave);
    ForgetImageRead(*this);

    Data_Input->SetVisible(true);
    Repaint();
    if (Device->ReadHoldingRegs(0, OpeningReadCount) < 0) {
      AutoUpdate = 0;
      Application->MessageBox("Терминал не отвечает", "", MB_OK);
      Auto->SetCaption("Автообновление");
      Data_Input->SetVisible(false);
      return;
    }

    const std::optional<int> code = IdentifyModel(ModelNameOf(Device->RegImage));
    if (!code) {
      Data_Input->SetVisible(false);
    } else if (*code == DevVT22 || *code == DevVT21) {
      DeviceType = *code;
      RunPageStep(PageStep::ShowActiveGroup);
    } else {
      DeviceType = *code;
      SpeedButton11Click(Sender);
      SetUpReal(s, *code);
    }
  }
  CommonEnd(*this);
}

void TForm1::WireOpening() {
  TreeView1->OnDblClick = [this](TObject* s) { TreeView1DblClick(s); };
  Emul_Worck->OnClick = [this](TObject* s) { Emul_WorckClick(s); };
  SaveSet3->OnClick = [this](TObject* s) { SaveSet3Click(s); };
  RefreshDevice = [this] { RefreshVariant(); };
}
