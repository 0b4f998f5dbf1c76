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

void SetJ3Limits(TForm1& f, bool class100) { f.J3VoltageLimits = class100 ? J3Limits100V : J3Limits220V; }

// The window's part of a real terminal's set-up; the full read is running.
void SetUpReal(const VariantSteps& s, int code) {
  TForm1& f = s.F;
  switch (code) {
    case DevM5:
      s.ConfigTabs(code);
      s.IdentityLines(code);
      s.SettingsFileMenus(s.GateOpen());
      s.TopButtons(true, true, false);
      s.M5Headers();
      s.EmptyOscillogRows();
      break;
    case DevKPDN7L:
      s.IdentityLines(code);
      s.ConfigTabs(code);
      s.SettingsPageReduction();
      s.TopButtons(true, true, true);
      s.ShowTabs({6});
      s.KpdnHeaders();
      s.SettingsFileMenus(true);
      break;
    case DevM57:
    case DevMN5:
      s.ConfigTabs(code);
      s.IdentityLines(code);
      s.TopButtons(true, true, true);
      if (code == DevMN5)
        s.MN5Headers();
      else
        s.M57Headers();
      s.EmptyOscillogRows();
      break;
    case DevFR5:
      s.IdentityLines(code);
      s.ConfigTabs(code);  // the group list, as for the M57
      break;
    case DevJ7:
      s.ConfigTabs(code);
      s.J7Headers();
      s.TopButtons(true, true, false);
      s.IdentityLines(code);
      break;
    case DevJ3:
      s.ConfigTabs(code);
      SetJ3Limits(f, (s.Reg(6) >> 8) == '1');
      s.IdentityLines(code);
      s.SettingsFileMenus(s.GateOpen());
      s.TopButtons(true, true, true);
      s.J3Headers();
      s.SettingsPageReduction();
      break;
    default:  // M7, UX: prepared by the refresh after the full read
      break;
  }
}

// The window's part of an emulated terminal's set-up around the refresh
// that the opening runs; the pages do theirs when told of the opening and
// of that refresh.
void SetUpEmulated(const VariantSteps& s, const EmulatedNodeRow& node, TObject* sender) {
  TForm1& f = s.F;
  const String text = node.text;
  const auto emulatedMemo = [&](std::initializer_list<String> lines) {
    TStrings* memo = f.Memo2->Lines();
    memo->Clear();
    memo->Add("Версия Эмуляция");
    for (const String& l : lines) memo->Add(l);
  };
  const int code = node.code;
  if (code != DevUX && code != DevM7) s.ConfigTabs(code);
  TerminalOpened t;
  static_cast<OpenTerminal&>(t) = s.Terminal(text);
  s.Opened(t);
  switch (code) {
    case DevM5: {
      const bool three = text == "M5 3 трансформатора";
      emulatedMemo({three ? "M5 Количество трансформаторов 3" : "M5 Количество трансформаторов 2"});
      if (!three) s.ShowTabs({7});
      break;
    }
    case DevMN5:
      s.ShowTabs({17, 18, 19, 7});
      break;
    default:
      break;
  }
  f.SpeedButton11Click(sender);
  // The pages' rest of the opening, after every page's refresh.
  static_cast<OpenTerminal&>(t) = s.Terminal(text);
  t.Refreshed = true;
  s.Opened(t);
  switch (code) {
    case DevMN8:
      emulatedMemo({"MN8"});
      break;
    case DevMN5:
      emulatedMemo({"MN5"});
      break;
    case DevM7:
    case DevM57:
      if (text != "M7 v1") emulatedMemo({code == DevM7 ? "M7" : "M5.7"});
      break;
    case DevKPDN7L:
      emulatedMemo({"KPDN7L"});
      s.SettingsPageReduction();
      break;
    case DevJ3: {
      const bool class100 = text == "J3 100 В";
      SetJ3Limits(f, class100);
      emulatedMemo({class100 ? "Номинальное напряжение 100 В" : "Номинальное напряжение 220 В", "J3"});
      s.SettingsPageReduction();
      break;
    }
    case DevJ7:
      emulatedMemo({"J7"});
      break;
    default:
      break;
  }
}

void OpenEmulated(TForm1& f, const VariantSteps& s, TObject* sender) {
  s.HideTabs(kVariantTabs);
  if (TTreeNode* node = f.TreeView1->Selected()) {
    if (const EmulatedNodeRow* row = FindEmulatedNode(node->Text())) {
      f.DeviceType = row->code;
      // The device and its filled image first: the pages set up on it.
      ReplaceDevice(f, row->slave);
      f.FillEmulatedRegisters();
      SetUpEmulated(s, *row, sender);
    }
  }
  // The end of every emulated double click, whether a row matched or not.
  f.Auto->SetEnabled(false);
  f.SpeedButton11->SetEnabled(false);
  s.SettingsFileMenus(s.GateOpen());
  s.EmulatedOpeningEnd();
  if (f.Device) s.RelayRepaint();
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
  // thread idle, and the completion of its last command run: that command's
  // error is its own to report.
  if (WaitForThread) WaitForThread(40);
  if (ThreadBusy) return;
  ThreadError = 0;  // an opening starts clean: its reads report only themselves

  if (EmulationMode && TreeView1->Selected())
    if (const EmulatedNodeRow* row = FindEmulatedNode(TreeView1->Selected()->Text())) BuildFamily(row->code);
  // Nothing the previous terminal wrote stays on the pages.
  const VariantSteps s(*this);
  s.ForgetTerminal();
  s.HideTabs({12});
  if (EmulationMode) {
    OpenEmulated(*this, s, Sender);
    return;
  }

  if (const std::optional<uint8_t> slave = NodeAddress(TreeView1->Selected())) {
    s.HideTabs(kVariantTabs);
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
      BuildFamily(*code);
      DeviceType = *code;
      s.Opened({s.Terminal()});
    } else {
      BuildFamily(*code);
      DeviceType = *code;
      SpeedButton11Click(Sender);
      s.Opened({s.Terminal()});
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
