// The main window's side of the worker thread: creating it, the launchers,
// the watchdog and the password-change button.
#include <memory>
#include <utility>

#include "app/mainform.h"
#include "link/comport.h"
#include "link/launchers.h"
#include "link/password.h"
#include "link/thread.h"
#include "platform/systime.h"

namespace {
// How long closing the window waits for a running command to end.
constexpr uint64_t StopWaitMs = 120000;
}  // namespace

// Hands the link host pointers to this window's shared fields, so the worker and the launchers
// read and write the same AutoUpdate, ThreadBusy, ThreadError and other flags that the window
// uses. It needs Timer2, Timer4 and Timer8 to exist already, so CreateControls calls it after
// CreateTimers.
void TForm1::WireWorkerThread() {
  LinkHost.Window = this;
  LinkHost.Device = &Device;
  LinkHost.DeviceType = &DeviceType;
  LinkHost.EmulationMode = &EmulationMode;
  LinkHost.ThreadBusy = &ThreadBusy;
  LinkHost.ThreadError = &ThreadError;
  LinkHost.ImageReadWhole = &ImageReadWhole;
  LinkHost.AutoUpdate = &AutoUpdate;
  LinkHost.PasswordOk = &PasswordOk;
  LinkHost.BusyTimer = Timer2;
  LinkHost.BusyPaintBox = PaintBox4;
  LinkHost.BusyLabel = Data_Input;
  LinkHost.Watchdog = Timer4;
  LinkHost.PageDone = Timer8;
  LinkHost.DelayButton = Zattr;
  // Quiet polling holds only while auto-update is on and page index 1 is active, which is the
  // "Измерения и Контроль" sheet in kSheets.
  LinkHost.QuietPoll = [this] { return AutoUpdate != 0 && PageControl1->ActivePageIndex() == 1; };

  // CreateTimers made Timer4, Timer7 and Timer8 with no handler. Their handlers are attached here.
  Timer4->OnTimer = [this](TObject* s) { Timer4Timer(s); };
  Timer7->OnTimer = [this](TObject* s) { Timer7Timer(s); };
  Timer8->OnTimer = [this](TObject* s) { Timer8Timer(s); };
  PageControl1->OnChange = [this](TObject* s) { PageControl1Change(s); };
  SearchDev->OnClick = [this](TObject* s) { SearchDevClick(s); };

  // The qualified ::StartRequest is the free launcher. It is not the member std::function of the
  // same name that this line assigns.
  StartRequest = [this](TTimer* done, int command) { ::StartRequest(LinkHost, done, command); };
  WaitForThread = [this](int maxLooks) { WaitForIdleThread(LinkHost, this, maxLooks); };
  RunModemCommand = [this](TTimer* done, TLabel* status, int command, const String& phone) {
    ResumeWorker(LinkHost, [&](Tread_Modbus& t) {
      t.DoneTimer = done;
      t.StatusLabel = status;
      t.Command = command;
      // The handle is loaded once, so the command gets the port handle as it stands at this call.
      t.ModemHandle = ComHandle.load();
      t.PhoneNumber = phone;
      t.BusyFlag = &ThreadBusy;
      t.ErrorCode = &ThreadError;
      t.PortOpenFlag = &ComPortOpen;
      t.AutoUpdateFlag = &AutoUpdate;
    });
  };

  SetPageHandler(PageOp::RequestTechnical, [this](int, int) { RequestTechnical(); });
  SetPageHandler(PageOp::ShowTechnical, [this](int, int) { ShowTechnical(); });
}

// Calling it again does nothing while a thread exists. LinkHost.Thread is set only here, once the
// thread object is made.
void TForm1::CreateWorkerThread() {
  if (ModbusThread) return;
  ModbusThread = new Tread_Modbus(true);
  ModbusThread->SetPriority(tpNormal);
  LinkHost.Thread = ModbusThread;
}

void TForm1::StopWorkerThread() {
  // Waits up to StopWaitMs (120000 ms) for ThreadBusy to clear, keeping the message loop running
  // in steps of 20 between looks.
  if (!ModbusThread) return;
  // The worker holds pointers into this window until its command ends.
  const uint64_t until = platform::TickCountMs() + StopWaitMs;
  while (ThreadBusy && platform::TickCountMs() < until) Application->ProcessMessagesFor(20);
  // The link host loses the thread before the busy check. After this no launcher reaches it, even
  // when it is left running.
  LinkHost.Thread = nullptr;
  if (ThreadBusy) return;  // still running: left to the process exit
  delete ModbusThread;
  ModbusThread = nullptr;
}

void TForm1::Timer4Timer(TObject*) { WatchdogTick(LinkHost); }

bool TForm1::StartJournalJob(int command, TStringGrid* grid, std::function<void(bool whole, int rows)> done) {
  return ::StartJournalJob(LinkHost, command, grid, std::move(done));
}

void TForm1::StartWriteJob(TTimer* done, TLabel* status, int& count, const uint16_t* values,
                           const uint16_t* addresses, int nextCommand) {
  ::StartWriteJob(LinkHost, done, status, count, values, addresses, nextCommand);
}

void TForm1::StartLoadJob(TTimer* done, TProgressBar* progress, int& count, const uint16_t* values,
                          const uint16_t* addresses) {
  ::StartLoadJob(LinkHost, done, progress, count, values, addresses);
}

bool TForm1::QueueRegisterWrite(uint16_t* addresses, uint16_t* values, uint16_t value, uint16_t reg,
                                int& count) {
  return ::QueueRegisterWrite(LinkHost, addresses, values, value, reg, count);
}

void TForm1::New_parolClick(TObject*) {
  std::unique_ptr<TForm9> dialog(new TForm9(this, LinkHost));
  dialog->ShowModal();
}

void TForm1::SetPageHandler(PageOp op, PageHandler handler) {
  // at() throws std::out_of_range for an op past the array. FindPageHandler returns null in that
  // case instead.
  pageHandlers_.at(static_cast<size_t>(op)) = std::move(handler);
}

const TForm1::PageHandler* TForm1::FindPageHandler(PageOp op) const {
  const auto i = static_cast<size_t>(op);
  // An empty handler also gives null, so callers need only one check.
  return i < pageHandlers_.size() && pageHandlers_[i] ? &pageHandlers_[i] : nullptr;
}

void TForm1::SetPageList(PageList list, TListBox* box) { pageLists_.at(static_cast<size_t>(list)) = box; }

TListBox* TForm1::FindPageList(PageList list) const {
  const auto i = static_cast<size_t>(list);
  // The array is value-initialized, so a list never set also gives null.
  return i < pageLists_.size() ? pageLists_[i] : nullptr;
}
