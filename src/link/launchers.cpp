/*
 * Hands commands from the GUI thread to the Modbus worker thread and keeps track of their
 * completion timers. Each launcher waits until the worker is idle and every owed completion has
 * run (WaitForIdleThread). It then shows the busy indication, fills the request inside
 * ResumeWorker and arms the watchdog. OwedDone is the shared queue of completion timers:
 * ResumeWorker appends the command's timer, PassOnCompletion adds follow-ups, and
 * RunOwedCompletion takes them off in order. In emulation nothing is handed over, and completion
 * timers are enabled directly.
 */
#include "link/launchers.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "link/activity.h"
#include "link/comport.h"
#include "link/modbus.h"
#include "link/thread.h"
#include "link/waitdialog.h"
#include "vcl/comctrls.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

namespace {

// False when the host has no emulation flag at all.
bool Emulating(const TLinkHost& host) { return host.EmulationMode && *host.EmulationMode; }

// Shared body of both write launchers. count is set to 0 on every path, so a refused, abandoned or
// emulated save still empties the queue. In emulation only the list command enables done; the
// progress variant completes nothing.
void StartWrites(TLinkHost& host, TTimer* done, TLabel* status, TProgressBar* progress, int& count,
                 const uint16_t* values, const uint16_t* addresses, int command, int nextCommand) {
  if (Emulating(host)) {
    count = 0;
    if (command == WriteRegListCommand && done) done->SetEnabled(true);
    return;
  }
  // QueueRegisterWrite leaves count at WriteQueueSize + 1 (501) after an overflow, so the whole
  // save is refused here.
  if (count < 0 || count > WriteQueueSize) {
    count = 0;
    Application->MessageBox("Ошибка данных!", "", MB_OK);
    return;
  }
  if (!WaitForIdleThread(host, host.Window)) {
    count = 0;
    return;
  }
  ShowBusy(host, true);
  const uint32_t pairs = static_cast<uint32_t>(count);
  const bool started = ResumeWorker(host, [&](Tread_Modbus& t) {
    FillBusyRequest(host, t, command, done);
    t.NextCommand = nextCommand;
    // The list command reports through the status label and the progress command through the bar;
    // the other field is not set by this fill.
    if (command == WriteRegListCommand)
      t.StatusLabel = status;
    else
      t.ProgressBar = progress;
    t.TakeWriteList(addresses, values, pairs);
  });
  count = 0;
  // The watchdog is armed only when the thread was resumed; otherwise ResumeWorker has already
  // hidden the busy indication.
  if (started) ArmWatchdog(host, WatchdogMs);
}

}  // namespace

bool DelayModeShown(const TLinkHost& host) {
  // Exact caption match; a missing button counts as delay mode off.
  return host.DelayButton && host.DelayButton->Caption() == "Задержка 10 сек";
}

bool WaitForThreadEnd(TLinkHost& host, TForm* owner, int tickLimit) {
  if (!host.ThreadBusy || *host.ThreadBusy == 0) return true;
  bool gaveUp = false;
  {
    // The dialog is destroyed at the end of this block, before the busy word is read again.
    std::unique_ptr<TForm11> wait(new TForm11(owner, host));
    wait->TickLimit = tickLimit;
    wait->Timer1->SetEnabled(true);
    wait->ShowModal();
    gaveUp = wait->GaveUp;
  }
  // The busy word is checked again, so a thread still busy after the dialog closed normally also
  // gives false.
  return !gaveUp && *host.ThreadBusy == 0;
}

bool WaitForIdleThread(TLinkHost& host, TForm* owner, int tickLimit) {
  // Each round either waits out a running command or runs one completion:
  // a completion that starts a command makes the thread busy again.
  do {
    if (!WaitForThreadEnd(host, owner, tickLimit)) return false;
  } while (RunOwedCompletion(host));
  return true;
}

bool RunOwedCompletion(TLinkHost& host) {
  if (host.ThreadBusy && *host.ThreadBusy != 0) return false;
  while (!host.OwedDone.empty()) {
    // Taken before it runs: a launcher inside the completion (or inside a
    // message box it shows) finds it no longer owed and does not run it again.
    TTimer* done = host.OwedDone.front();
    host.OwedDone.erase(host.OwedDone.begin());
    // A disabled timer is dropped from the queue, and the loop moves on to the next entry.
    if (!done->Enabled()) continue;  // its timer has fired already
    done->Fire();
    // One completion per call, so that the caller checks the busy word before running the next
    // one.
    return true;
  }
  return false;
}

void RunOwedCompletions(TLinkHost& host) {
  while (RunOwedCompletion(host)) {
  }
}

void PassOnCompletion(TLinkHost& host, TTimer* next) {
  if (!next) return;
  next->SetEnabled(true);
  // The timer is owed only once, so a timer passed on twice runs once, at its first place in the
  // queue.
  if (std::find(host.OwedDone.begin(), host.OwedDone.end(), next) == host.OwedDone.end())
    host.OwedDone.push_back(next);
}

void ForgetDoneTimer(TLinkHost& host, const TTimer* timer) {
  // Removes every entry of that timer.
  std::erase(host.OwedDone, timer);
}

bool ResumeWorker(TLinkHost& host, const std::function<void(Tread_Modbus&)>& fill) {
  if (!host.Thread || Emulating(host) || SerialTrafficOff) {
    ShowBusy(host, false);
    return false;
  }
  // Busy from here on: no second launcher can find the thread idle before the
  // worker itself has set the word.
  if (host.ThreadBusy) *host.ThreadBusy = 1;
  fill(*host.Thread);
  // Read after fill, so this is the timer the fill set; a null timer owes nothing.
  if (TTimer* done = host.Thread->DoneTimer) host.OwedDone.push_back(done);
  // Resumed last, once every request field is set.
  host.Thread->Resume();
  return true;
}

void FillCommonRequest(TLinkHost& host, Tread_Modbus& t, int command) {
  t.Device = host.Device ? *host.Device : nullptr;
  t.DeviceType = host.DeviceType ? *host.DeviceType : 0;
  t.Command = command;
  t.BusyFlag = host.ThreadBusy;
  t.ErrorCode = host.ThreadError;
  t.PortOpenFlag = &ComPortOpen;
  t.AutoUpdateFlag = host.AutoUpdate;
  t.WholeImageFlag = host.ImageReadWhole;
}

void FillBusyRequest(TLinkHost& host, Tread_Modbus& t, int command, TTimer* done) {
  FillCommonRequest(host, t, command);
  t.DoneTimer = done;
  t.BusyTimer = host.BusyTimer;
  t.BusyPaintBox = host.BusyPaintBox;
}

void ShowBusy(TLinkHost& host, bool on) {
  if (host.BusyLabel) host.BusyLabel->SetVisible(on);
  if (host.BusyTimer) host.BusyTimer->SetEnabled(on);
  if (host.BusyPaintBox) host.BusyPaintBox->SetVisible(on);
}

void ArmWatchdog(TLinkHost& host, int ms) {
  if (!host.Watchdog) return;
  // Resets the idle clock, so the first tick measures from the moment of arming.
  NoteLinkActivity();
  host.Watchdog->SetInterval(ms);
  host.Watchdog->SetEnabled(true);
}

void WatchdogTick(TLinkHost& host) {
  if (host.ThreadBusy && *host.ThreadBusy == 1 && !DelayModeShown(host)) {
    const uint64_t idle = LinkClockMs() - LastLinkActivityMs();
    // Worked numbers, interval 60000: idle 59990 gives 59995 < 60000 and the timer stays armed;
    // idle 59996 gives 60001 and the window closes.
    if (host.Watchdog && idle + 5 < static_cast<uint64_t>(host.Watchdog->Interval())) {
      // Progress within the interval: a long command, not a hung one. The
      // timer stays armed and looks again one interval later.
      return;
    }
    if (host.Window) host.Window->Close();
  }
  // Reached when the thread is not busy, when delay mode is shown, or after closing the window:
  // the watchdog disarms.
  if (host.Watchdog) host.Watchdog->SetEnabled(false);
}

void StartRequest(TLinkHost& host, TTimer* done, int command) {
  if (Emulating(host)) {
    if (done) done->SetEnabled(true);
    return;
  }
  if (!WaitForIdleThread(host, host.Window)) return;
  // Without a QuietPoll function the busy indication is shown.
  ShowBusy(host, !(host.QuietPoll && host.QuietPoll()));
  if (ResumeWorker(host, [&](Tread_Modbus& t) { FillBusyRequest(host, t, command, done); }))
    ArmWatchdog(host, WatchdogMs);
}

bool StartJournalJob(TLinkHost& host, int command, TStringGrid* grid,
                     std::function<void(bool whole, int rows)> done) {
  if (Emulating(host)) return false;
  if (!WaitForIdleThread(host, host.Window)) return false;
  ShowBusy(host, true);
  const bool started = ResumeWorker(host, [&](Tread_Modbus& t) {
    FillCommonRequest(host, t, command);
    t.DoneTimer = host.PageDone;
    t.Grid = grid;
  });
  if (!started) return false;
  // Stored only after a successful start, so a refused start leaves the previous handler in place.
  host.JournalDone = std::move(done);
  ArmWatchdog(host, WatchdogMs);
  return true;
}

void FinishJournalJob(TLinkHost& host) {
  // Cleared before the call, so a handler that starts another journal read keeps its new handler
  // and is never served twice.
  const std::function<void(bool, int)> done = std::exchange(host.JournalDone, nullptr);
  if (done && host.Thread) done(host.Thread->ReadWhole, host.Thread->RowsRead);
}

void StartWriteJob(TLinkHost& host, TTimer* done, TLabel* status, int& count, const uint16_t* values,
                   const uint16_t* addresses, int nextCommand) {
  StartWrites(host, done, status, nullptr, count, values, addresses, WriteRegListCommand, nextCommand);
}

void StartLoadJob(TLinkHost& host, TTimer* done, TProgressBar* progress, int& count,
                  const uint16_t* values, const uint16_t* addresses) {
  // After the load, the worker goes on to poll everything.
  StartWrites(host, done, nullptr, progress, count, values, addresses, WriteRegListProgressCommand,
              PollAllCommand);
}

bool QueueRegisterWrite(TLinkHost& host, uint16_t* addresses, uint16_t* values, uint16_t value,
                        uint16_t reg, int& count) {
  TMODBUS* device = host.Device ? *host.Device : nullptr;
  const bool inImage = device && reg < device->RegCount;
  if (Emulating(host)) {
    if (inImage) device->RegImage[reg] = value;
    return true;
  }
  // Skipping an unchanged value applies only inside the image, because DevImage has no entry
  // beyond RegCount.
  if (inImage && device->DevImage[reg] == value) return true;
  if (count < 0 || count >= WriteQueueSize) {
    // Full: the count goes past the capacity, and the save is refused.
    count = WriteQueueSize + 1;
    return false;
  }
  // Valid slots are 0 to WriteQueueSize - 1.
  addresses[count] = reg;
  values[count] = value;
  ++count;
  return true;
}
