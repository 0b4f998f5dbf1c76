#pragma once
// The launchers: how the main window hands a command to the worker thread,
// the write queue, and the watchdog. All run on the GUI thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/text.h"

class TForm;
class TTimer;
class TControl;
class TLabel;
class TProgressBar;
class TStringGrid;
class TSpeedButton;
class TMODBUS;
class Tread_Modbus;

// The main window's state and controls that the link works with; the main
// window fills it once (pointers into its own members).
struct TLinkHost {
  TForm* Window = nullptr;  // closed by the watchdog and the wait dialog
  Tread_Modbus* Thread = nullptr;
  TMODBUS* const* Device = nullptr;
  const int* DeviceType = nullptr;
  const uint8_t* EmulationMode = nullptr;
  std::atomic<uint8_t>* ThreadBusy = nullptr;
  std::atomic<int>* ThreadError = nullptr;
  std::atomic<uint8_t>* ImageReadWhole = nullptr;  // Tread_Modbus::WholeImageFlag
  std::atomic<uint8_t>* AutoUpdate = nullptr;
  uint8_t* PasswordOk = nullptr;
  TTimer* BusyTimer = nullptr;       // busy animation
  TControl* BusyPaintBox = nullptr;  // busy picture
  TLabel* BusyLabel = nullptr;       // "Загрузка данных"
  TTimer* Watchdog = nullptr;
  TTimer* PageDone = nullptr;        // completion of page commands
  // The completion timers still owed, in the order they run: the one of the
  // command last handed over (the worker enables it as the command ends) and
  // those a completion passed on to (PassOnCompletion). An entry whose timer
  // is no longer enabled has run.
  std::vector<TTimer*> OwedDone;
  TSpeedButton* DelayButton = nullptr;
  // True when StartRequest runs without the busy indication (auto-update on
  // and the measurement page active: the periodic poll must not flicker).
  std::function<bool()> QuietPoll;
  // The journal or list read running: its page's handler of the outcome.
  std::function<void(bool whole, int rows)> JournalDone;
};

// Write queue capacity; an append beyond it refuses the whole save.
constexpr int WriteQueueSize = 500;

// Watchdog intervals.
constexpr int WatchdogMs = 60000;
constexpr int DownloadWatchdogMs = 300000;

// Delay mode as the watchdog sees it: the caption of the delay button.
bool DelayModeShown(const TLinkHost& host);

// Waits with the modal wait dialog while the thread is busy (looks allowed:
// 40, or 70 for the modem starter), and runs each completion still owed
// (RunOwedCompletion), waiting again for whatever that completion started.
// true when the thread is idle and owes nothing: the error and results the
// next command overwrites have reached their own completion. false when the
// dialog gave up (the main window is closing): start nothing then.
bool WaitForIdleThread(TLinkHost& host, TForm* owner, int tickLimit = 40);
// The wait alone: true once the thread is idle, whatever completion it owes.
bool WaitForThreadEnd(TLinkHost& host, TForm* owner, int tickLimit = 40);
// With the thread idle and the first owed completion timer still enabled
// (its 10 ms have not yet come round), runs that completion now, once, as the
// timer would. true when it ran one. The completion may start a command
// itself: the thread is then busy again.
bool RunOwedCompletion(TLinkHost& host);
// Every owed completion, until none is left or one has started a command.
void RunOwedCompletions(TLinkHost& host);
// A completion that leaves more to a further completion timer: enables it
// and makes it owed, so that it runs before the next command starts, never
// while that command runs.
void PassOnCompletion(TLinkHost& host, TTimer* next);
// A form whose timer completes a command calls this as it goes.
void ForgetDoneTimer(TLinkHost& host, const TTimer* timer);

// The hand-over itself: marks the thread busy, lets fill() set the request
// fields, resumes the thread. The caller has waited for it to be idle, its
// owed completions run.
// In emulation (or without a worker) nothing is handed over and nothing can
// reach the port: false, with the busy indication hidden.
bool ResumeWorker(TLinkHost& host, const std::function<void(Tread_Modbus&)>& fill);

// The fields every hand-over sets in fill(): the terminal and its type, the
// command and the shared flags.
void FillCommonRequest(TLinkHost& host, Tread_Modbus& t, int command);
// As FillCommonRequest, with the completion timer and the busy animation.
void FillBusyRequest(TLinkHost& host, Tread_Modbus& t, int command, TTimer* done);
// The busy indication: the "Загрузка данных" label, its animation and picture.
void ShowBusy(TLinkHost& host, bool on);

// Arms the watchdog with the interval.
void ArmWatchdog(TLinkHost& host, int ms);
// Timer4Timer: closes the main window when the thread is busy and the link
// has made no progress for the whole interval, unless delay mode is on.
void WatchdogTick(TLinkHost& host);

void StartRequest(TLinkHost& host, TTimer* done, int command);
// A journal or the oscillogram list read into grid (commands 18 to 21),
// completing on PageDone. false when nothing was started (emulation, the wait
// given up). Once started, done gets the outcome at the completion
// (FinishJournalJob): whether the read was whole (no failure, the line quiet
// after it) and how many records it put into the grid.
bool StartJournalJob(TLinkHost& host, int command, TStringGrid* grid,
                     std::function<void(bool whole, int rows)> done);
// Part of the page-command completion: the outcome of the journal or list
// read that has ended goes to its page, once.
void FinishJournalJob(TLinkHost& host);
// The write launchers hand the queue to the thread and empty it (WriteCount
// 0) in every outcome. A queue that overflowed is refused with "Ошибка
// данных!" and nothing is written.
void StartWriteJob(TLinkHost& host, TTimer* done, TLabel* status, int& count,
                   const uint16_t* values, const uint16_t* addresses, int nextCommand);
void StartLoadJob(TLinkHost& host, TTimer* done, TProgressBar* progress, int& count,
                  const uint16_t* values, const uint16_t* addresses);

// Adds (reg, value) when value differs from DevImage. A register outside the
// image (the group command register, the clock block) is always queued, and
// in emulation ignored. Returns false when the queue is full: count then
// reads above WriteQueueSize, which refuses the save.
bool QueueRegisterWrite(TLinkHost& host, uint16_t* addresses, uint16_t* values, uint16_t value,
                        uint16_t reg, int& count);
