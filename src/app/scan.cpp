// The scan button of the connection page: the terminal scan on the worker
// thread, or the fixed tree of emulated terminals.
#include <memory>

#include "app/mainform.h"
#include "app/pagerequest.h"
#include "link/comport.h"
#include "link/modbus.h"
#include "link/thread.h"
#include "vcl/dialogs.h"
#include "vcl/inifiles.h"

namespace {

struct EmulatedNode {
  const char* group;
  std::initializer_list<const char*> children;
};

// EmulatedDeviceTree: no node carries the data mark of a scanned terminal.
const EmulatedNode EmulatedDeviceTree[] = {
    {"VT23-M5", {"M5 2 трансформатора", "M5 3 трансформатора"}},
    {"VT23-MN5", {"MN5"}},
    {"VT23-FR5", {"FR5"}},
    {"VT23-J3", {"J3 100 В", "J3 200 В"}},
    {"VT23-J7", {"J7"}},
    {"KPDN7L", {"7L"}},
    {"VT23-M7", {"M7"}},
    {"VT23-M57", {"M57"}},
    {"VT23-UX", {"UX"}},
};

constexpr unsigned MaxScanAddress = 255;

}  // namespace

void TForm1::SearchDevClick(TObject*) {
  if (EmulationMode) {
    TTreeNodes* items = TreeView1->Items();
    items->Clear();
    for (const EmulatedNode& node : EmulatedDeviceTree) {
      TTreeNode* root = items->Add(nullptr, node.group);
      for (const char* child : node.children) items->AddChild(root, child);
    }
    return;
  }
  if (!ComPortOpen) {
    ShowPortNotOpen();
    return;
  }

  int count = 0;
  if (!platform::TryStrToInt(NumAdrT->Text(), count) || static_cast<unsigned>(count) > MaxScanAddress) {
    Application->MessageBox("Number Address Error", "", MB_OK);
    return;
  }
  ScanCount = count;
  try {
    TIniFile ini(SettingsIniName);
    ini.WriteString("f1", "Number_bits", NumAdrT->Text());
  } catch (const std::exception& e) {
    Application->ShowException(e);  // the file and the reason
    Application->MessageBox("File Error", "", MB_OK);
    NumAdrT->SetText("60");
  }

  if (!WaitForIdleThread(LinkHost, this)) return;
  ShowBusy(LinkHost, true);
  auto scan = std::make_unique<TMODBUS>(1, 10, ComHandle.load(), DelayMode);
  const bool started = ResumeWorker(LinkHost, [&](Tread_Modbus& t) {
    FillBusyRequest(LinkHost, t, ScanDevicesCommand, Timer4);
    t.Device = scan.release();  // the scan's own small image; the command deletes it
    t.TreeView = TreeView1;
    t.WriteCount = static_cast<uint32_t>(ScanCount);
    t.PortOpenFlag = &ComPortOpen;
    t.StatusLabel = Data_Input;
  });
  if (started) ArmWatchdog(LinkHost, WatchdogMs);
}
