// The main window as its pages' host.
#include <memory>

#include "app/mainform.h"
#include "app/pagerequest.h"
#include "app/savegate.h"
#include "link/launchers.h"
#include "link/thread.h"

// Builds the wanted name, e.g. number 3 gives "TabSheet3", and scans sheets_ linearly, skipping
// null entries; null when no sheet carries that name.
TTabSheet* TForm1::TabSheet(int number) const {
  const String name = "TabSheet" + std::to_string(number);
  for (TTabSheet* t : sheets_)
    if (t && t->Name() == name) return t;
  return nullptr;
}

TStringGrid* TForm1::Grid(HostGrid grid) const {
  switch (grid) {
    case HostGrid::Reestr: return Reestr;
    case HostGrid::ReestrSb: return ReestrSb;
    case HostGrid::Reestr_RPN: return Reestr_RPN;
    case HostGrid::Oscillog: return Oscillog;
  }
  // Reached only for a value outside the four enumerators.
  return nullptr;
}

// Replaces the item's OnClick handler outright; a later call for the same item drops the earlier
// action.
void TForm1::SetAction(HostAction item, std::function<void(TObject*)> action) {
  switch (item) {
    case HostAction::N5: N5->OnClick = std::move(action); break;
    case HostAction::N6: N6->OnClick = std::move(action); break;
    case HostAction::Excel1: Excel1->OnClick = std::move(action); break;
    case HostAction::Evens_Erase: Evens_Erase->OnClick = std::move(action); break;
    case HostAction::Alam_Erase: Alam_Erase->OnClick = std::move(action); break;
    case HostAction::Osc_Erase: Osc_Erase->OnClick = std::move(action); break;
  }
}

// Clears the flag and resets the button caption together, so the user sees the same state the code
// holds.
void TForm1::AutoUpdateOff() {
  AutoUpdate = 0;
  Auto->SetCaption("Автообновление");
}

bool TForm1::AcceptPassword() { return PasswordAccepted(*this); }

bool TForm1::WaitForIdleWorker() { return WaitForIdleThread(LinkHost, this); }

// With no WaitForThread handler set, nothing waits and no dialog appears.
void TForm1::WaitForWorker(int maxLooks) {
  if (WaitForThread) WaitForThread(maxLooks);
}

void TForm1::ReadPage(int command, bool stopBusyTimer) { ::RequestPageRead(*this, command, stopBusyTimer); }

// Unlike ReadPage, this does no emulation or port check, and does nothing when StartRequest is
// unset.
void TForm1::StartPageRequest(int command) {
  if (StartRequest) StartRequest(Timer8, command);
}

bool TForm1::QueueWrite(uint16_t reg, uint16_t value) {
  return QueueRegisterWrite(WriteAddrList.data(), WriteValueList.data(), value, reg, WriteCount);
}

// Only shrinks the queue: with WriteCount 5, a count of 3 leaves 3, while 7 or -1 leave it at 5.
void TForm1::KeepQueuedWrites(int count) {
  if (count >= 0 && count < WriteCount) WriteCount = count;
}

// The whole queue, WriteCount entries, goes to the Timer8 job, values array first and addresses
// second.
void TForm1::StartQueuedWrite(TLabel* status, int nextCommand) {
  StartWriteJob(Timer8, status, WriteCount, WriteValueList.data(), WriteAddrList.data(), nextCommand);
}

void TForm1::StartQueuedLoad(TTimer* done, TProgressBar* progress) {
  StartLoadJob(done, progress, WriteCount, WriteValueList.data(), WriteAddrList.data());
}

void TForm1::CompleteFullRead() { PassOnCompletion(LinkHost, Timer7); }

void TForm1::StartBlockWrite(uint16_t reg, const uint16_t* block, int count, TLabel* status,
                             int nextCommand) {
  // When the wait gives up, no busy display, worker job or watchdog is started and the queue is
  // left as it was.
  if (!WaitForIdleThread(LinkHost, this)) return;
  ShowBusy(LinkHost, true);
  ResumeWorker(LinkHost, [&](Tread_Modbus& w) {
    FillBusyRequest(LinkHost, w, WriteRegBlockCommand, Timer7);
    w.NextCommand = nextCommand;
    w.StatusLabel = status;
    // Its own copy: a save may queue into WriteAddrList while it writes.
    w.TakeWriteBlock(reg, block, count > 0 ? static_cast<uint32_t>(count) : 0);
  });
  // The queue is emptied once the block is handed over, and the watchdog is armed only after the
  // worker has been resumed.
  WriteCount = 0;
  ArmWatchdog(LinkHost, WatchdogMs);
}
