// The download of one oscillogram: the file choice on the page, the hand-over
// of thread command 22, and the file step the worker runs after the last
// period.
#include <array>

#include "app/dialogs.h"
#include "app/fileexists.h"
#include "app/pagehost.h"
#include "link/launchers.h"
#include "link/modbus.h"
#include "link/thread.h"
#include "oscillograph/comtrade.h"
#include "oscillograph/oscpage.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/thread.h"

namespace {

bool AnyOfSetExists(const String& base) {
  return FileExistsAt(base + ".hdr") || FileExistsAt(base + ".cfg") || FileExistsAt(base + ".dat");
}

}  // namespace

void TOscPage::OscillogDblClick(TObject*) {
  TStringGrid* grid = Host.Grid(HostGrid::Oscillog);
  if (grid->Cells(0, 1).empty()) return;
  String base;
  for (;;) {
    if (!SaveDialog3->Execute()) return;
    base = osc::BasePath(SaveDialog3->FileName());
    if (!AnyOfSetExists(base)) break;
    if (!Form8) CreateStartupDialogs(&Host.Window());
    Form8->ShowModal();
    if (Form8->ReplaceConfirmed) break;
  }
  OscBasePath = base;
  if (Host.Emulating()) return;

  TLinkHost& host = Host.Link();
  if (!Host.WaitForIdleWorker()) return;
  ShowBusy(host, true);
  const int row = grid->Row();
  ResumeWorker(host, [&](Tread_Modbus& t) {
    FillBusyRequest(host, t, Download, host.PageDone);
    t.ProgressBar = OscillogBar;
    t.OscBasePath = OscBasePath;
    t.OscRow = row;
  });
  ArmWatchdog(host, DownloadWatchdogMs);
}

void WriteOscComtrade(Tread_Modbus& t) {
  if (!t.Device || !t.OscHeaderPtr || !t.OscData) return;
  std::array<uint16_t, comtrade::IdentityRegCount> regs{};
  for (size_t r = 0; r < regs.size() && r < t.Device->RegCount; ++r) regs[r] = t.Device->RegImage[r];
  comtrade::FileSet set;
  if (!comtrade::BuildFileSet({t.DeviceType, t.OscHeaderPtr, regs.data(), comtrade::SamplesOf(*t.OscData)},
                              set))
    return;
  String reason;
  if (comtrade::WriteFileSet(t.OscBasePath, set, &reason)) return;
  // One box for the failure: the message as it always was, then which files and why.
  const String text = "File not save!\n" + t.OscBasePath + ".hdr, .cfg, .dat: " + reason + ".";
  // Shown before the command completes; the worker waits for the answer.
  TThread::Synchronize([&] { Application->MessageBox(text, "", MB_OK); });
}
