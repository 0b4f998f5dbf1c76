// Launchers, write queue, watchdog, wait dialog, completion and the password
// dialogs, through the main window with the real worker thread.
#include <atomic>
#include <thread>

#include "link/activity.h"
#include "link/password.h"
#include "link/thread.h"
#include "thread_fixture.h"
#include "vcl/stdctrls.h"

namespace thread_test {
namespace {

using Requests = ThreadWindow;

// Four pairs are queued and the terminal answers two writes before failing the third, so the log
// must hold exactly three Modbus write-single-register (0x06) frames: the fourth pair is never
// sent and no read-holding-registers (0x03) follows the failure.
TEST_F(Requests, SaveWhoseThirdWriteFailsSendsNoFollowUpReadAndReports) {
  TForm1& f = *form_;
  Judged([&] {
    // Starts from an empty queue so WriteCount counts only this test's pairs; the same call after
    // Judged empties it again even when an ASSERT leaves the lambda early.
    f.DiscardWriteQueue();
    sim::Slave& s = term_.AddVariant(3, "VT23-M5");
    UseTerminal(3);
    // Values 100 to 103 go to registers 300 to 303, one pair each, so a full queue here means
    // WriteCount is 4.
    for (uint16_t i = 0; i < 4; ++i)
      EXPECT_TRUE(f.QueueRegisterWrite(f.WriteAddrList.data(), f.WriteValueList.data(), 100 + i, 300 + i,
                                       f.WriteCount));
    ASSERT_EQ(f.WriteCount, 4);
    // Faults apply to requests in order: the first two requests pass unfaulted and the third is
    // answered with an exception.
    term_.InjectFault({.kind = sim::Fault::None, .count = 2});
    term_.InjectFault({.kind = sim::Fault::Exception});
    // WriteCount is already 0 when the call returns, before the worker has run, because the launch
    // takes the queue over at once.
    f.StartWriteJob(f.Timer8, f.Data_Input, f.WriteCount, f.WriteValueList.data(), f.WriteAddrList.data(), 2);
    EXPECT_EQ(f.WriteCount, 0);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Functions(term_), (std::vector<uint8_t>{0x06, 0x06, 0x06}));
    // A single report for the failed write, not one per pair left unsent.
    EXPECT_EQ(Messages(), std::vector<String>{"Терминал не отвечает"});
    {
      // The simulator's registers are shared with the worker thread, so they are read only while
      // term_'s lock is held.
      auto l = term_.Lock();
      // Only the two answered writes reached the terminal; registers 302 and 303 were not written.
      EXPECT_EQ(s.regs[300], 100);
      EXPECT_EQ(s.regs[301], 101);
    }
    // The image holds what the terminal holds: a new save queues only the rest.
    EXPECT_EQ(f.Device->DevImage[301], 101);
    // Queuing the same four pairs again compares each value with the image: 300 and 301 already
    // hold 100 and 101, so only 302 and 303 are counted, giving 2.
    for (uint16_t i = 0; i < 4; ++i)
      f.QueueRegisterWrite(f.WriteAddrList.data(), f.WriteValueList.data(), 100 + i, 300 + i, f.WriteCount);
    EXPECT_EQ(f.WriteCount, 2);
  });
  f.DiscardWriteQueue();
}

// One write of 7 to register 256 is followed by two reads and no message, and the register image
// shows the written value once all has settled.
TEST_F(Requests, SuccessfulSaveWritesThenRereadsOnThePageTimer) {
  Judged([&] {
    term_.AddVariant(3, "VT23-M5");
    UseTerminal(3);
    TForm1& f = *form_;
    f.QueueRegisterWrite(f.WriteAddrList.data(), f.WriteValueList.data(), 7, 256, f.WriteCount);
    f.StartWriteJob(f.Timer8, f.Data_Input, f.WriteCount, f.WriteValueList.data(), f.WriteAddrList.data(), 2);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Functions(term_), (std::vector<uint8_t>{0x06, 0x03, 0x03}));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(f.Device->RegImage[256], 7);
  });
}

// The queue is the main window's and empty again once the write starts: a
// second save that queues meanwhile must not change what the first sends.
TEST_F(Requests, ASaveQueuedWhileAWriteRunsDoesNotChangeItsPairs) {
  // Two pairs are queued and the write is launched; the test then queues two more while the worker
  // is held before its first send.
  TForm1& f = *form_;
  Judged([&] {
    f.DiscardWriteQueue();
    sim::Slave& s = term_.AddVariant(3, "VT23-M5");
    UseTerminal(3);
    f.QueueRegisterWrite(f.WriteAddrList.data(), f.WriteValueList.data(), 100, 300, f.WriteCount);
    f.QueueRegisterWrite(f.WriteAddrList.data(), f.WriteValueList.data(), 101, 301, f.WriteCount);
    {
      // The gate stops the worker before it sends anything; Settle is only called after this block
      // has ended.
      WorkerGate gate;  // the write has begun and sent nothing yet
      f.StartWriteJob(f.Timer8, f.Data_Input, f.WriteCount, f.WriteValueList.data(), f.WriteAddrList.data(), 2);
      ASSERT_TRUE(gate.Reached()) << "the save sent nothing";
      ASSERT_TRUE(f.ThreadBusy);
      // These pairs go into the main window's queue while ThreadBusy is set; the running write
      // must not pick them up.
      f.QueueRegisterWrite(f.WriteAddrList.data(), f.WriteValueList.data(), 555, 305, f.WriteCount);
      f.QueueRegisterWrite(f.WriteAddrList.data(), f.WriteValueList.data(), 556, 306, f.WriteCount);
    }
    ASSERT_TRUE(Settle());
    {
      auto l = term_.Lock();
      EXPECT_EQ(s.regs[300], 100);
      EXPECT_EQ(s.regs[301], 101);
      // Checked with NE, not against a fixed value: the test only needs 555 and 556 never to have
      // been written.
      EXPECT_NE(s.regs[305], 555);
      EXPECT_NE(s.regs[306], 556);
    }
    // Exactly the two pairs queued during the write are still waiting.
    EXPECT_EQ(f.WriteCount, 2);  // the second save's pairs wait for its own launch
  });
  f.DiscardWriteQueue();
}

// A block write (the clock) keeps its own register and words: a save that
// queues while it runs moves neither what goes out nor where the image
// takes it.
TEST_F(Requests, ASaveQueuedWhileABlockWriteRunsDoesNotMoveIt) {
  Judged([&] {
    sim::Slave& s = term_.AddVariant(3, "VT23-M5");
    UseTerminal(3);
    TForm1& f = *form_;
    // The image value of register 300 is kept so the test can show that queuing 555 there changes
    // neither the image nor the terminal.
    const uint16_t at300 = f.Device->RegImage[300];
    std::array<uint16_t, 4> block{11, 12, 13, 14};
    // A 150 ms slow answer keeps the block write running while the test queues a pair and
    // overwrites the caller's buffer.
    term_.InjectFault({.kind = sim::Fault::Slow, .delayMs = 150});  // well inside the read window
    // Four words from block go to registers 200 to 203 in one job, outside the main window's write
    // queue.
    f.StartBlockWrite(200, block.data(), 4, f.Data_Input, PollConfigCommand);
    ASSERT_TRUE(f.ThreadBusy);
    f.QueueRegisterWrite(f.WriteAddrList.data(), f.WriteValueList.data(), 555, 300, f.WriteCount);
    // The caller's array changes after launch; the expected 11 to 14 show that the words sent and
    // imaged are the ones present at the call.
    block = {21, 22, 23, 24};
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Messages(), std::vector<String>{});
    for (uint16_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      // For i = 2 the image and the terminal must both hold 13 at register 202.
      EXPECT_EQ(f.Device->RegImage[200 + i], 11 + i);
      auto l = term_.Lock();
      EXPECT_EQ(s.regs[200 + i], 11 + i);
    }
    EXPECT_EQ(f.Device->RegImage[300], at300);
    // The pair queued at 300 is never launched, so it is thrown away here.
    f.DiscardWriteQueue();
  }, [](sim::HeldBounds& b) {
    b.slowRequest = 1;
    b.slowBy = std::chrono::milliseconds(150);
  });
}

TEST_F(Requests, QueueComparesWithTheImageAndKeepsOutsideRegisters) {
  UseTerminal(3);
  TForm1& f = *form_;
  // The image already holds 5 at 300, so queuing 5 there is accepted yet adds nothing.
  f.Device->DevImage[300] = 5;
  EXPECT_TRUE(f.QueueRegisterWrite(f.WriteAddrList.data(), f.WriteValueList.data(), 5, 300, f.WriteCount));
  EXPECT_EQ(f.WriteCount, 0);
  // Registers 0x4000 and 0x0800 are queued whatever their value, even 0, and keep their order: the
  // first queued address is 0x4000.
  EXPECT_TRUE(f.QueueRegisterWrite(f.WriteAddrList.data(), f.WriteValueList.data(), 2, 0x4000, f.WriteCount));
  EXPECT_TRUE(f.QueueRegisterWrite(f.WriteAddrList.data(), f.WriteValueList.data(), 0, 0x0800, f.WriteCount));
  EXPECT_EQ(f.WriteCount, 2);
  EXPECT_EQ(f.WriteAddrList[0], 0x4000);
  f.DiscardWriteQueue();

  // Emulation: the image takes the value, a register outside it is ignored.
  f.EmulationMode = 1;
  EXPECT_TRUE(f.QueueRegisterWrite(f.WriteAddrList.data(), f.WriteValueList.data(), 9, 300, f.WriteCount));
  EXPECT_TRUE(f.QueueRegisterWrite(f.WriteAddrList.data(), f.WriteValueList.data(), 9, 0x4000, f.WriteCount));
  EXPECT_EQ(f.Device->RegImage[300], 9);
  EXPECT_EQ(f.WriteCount, 0);
  f.EmulationMode = 0;
}

TEST_F(Requests, AnOverfullQueueRefusesTheSaveAndEmptiesTheQueue) {
  term_.AddVariant(3, "VT23-M5");
  UseTerminal(3);
  TForm1& f = *form_;
  bool accepted = true;
  // accepted keeps only the last call's result, so the check is on the 501st pair.
  for (int i = 0; i < 501; ++i)
    accepted = f.QueueRegisterWrite(f.WriteAddrList.data(), f.WriteValueList.data(), 1,
                                    static_cast<uint16_t>(i), f.WriteCount);
  EXPECT_FALSE(accepted);
  // Launching the overfull queue shows the data-error message, empties the queue and leaves the
  // thread idle.
  f.StartWriteJob(f.Timer8, f.Data_Input, f.WriteCount, f.WriteValueList.data(), f.WriteAddrList.data(), 2);
  EXPECT_EQ(Messages(), std::vector<String>{"Ошибка данных!"});
  EXPECT_EQ(f.WriteCount, 0);
  EXPECT_FALSE(f.ThreadBusy);
  // Events are run for 50 ms so that a worker started by mistake would have time to send before
  // the log is checked.
  vcl::ProcessEventsFor(50);
  EXPECT_TRUE(Functions(term_).empty());
}

TEST_F(Requests, EmulationStartsNoCommand) {
  UseTerminal(3);
  TForm1& f = *form_;
  f.EmulationMode = 1;
  // In emulation StartRequest only enables Timer8; it starts no command.
  f.StartRequest(f.Timer8, 1);
  EXPECT_TRUE(f.Timer8->Enabled());
  // Timer8 is switched off by hand so the next check shows that StartJournalJob does not enable
  // it.
  f.Timer8->SetEnabled(false);
  // The journal launch is refused with false in emulation mode.
  EXPECT_FALSE(f.StartJournalJob(18, f.Reestr, nullptr));
  EXPECT_FALSE(f.Timer8->Enabled());
  EXPECT_FALSE(f.ThreadBusy);
  vcl::ProcessEventsFor(50);
  EXPECT_TRUE(Functions(term_).empty());
  f.EmulationMode = 0;
}

// Busy flag, the Data_Input indicator and Timer4 armed at 60000 ms are all in place while the
// worker is still held before its first send.
TEST_F(Requests, ALaunchMarksTheThreadBusyBeforeItRuns) {
  term_.AddVariant(3, "VT23-M5");
  UseTerminal(3);
  {
    WorkerGate gate;  // still running when we look
    form_->StartRequest(form_->Timer8, 13);
    ASSERT_TRUE(gate.Reached()) << "the command sent nothing";
    EXPECT_TRUE(form_->ThreadBusy);
    EXPECT_TRUE(form_->Data_Input->Visible());
    EXPECT_TRUE(form_->Timer4->Enabled());
    EXPECT_EQ(form_->Timer4->Interval(), 60000);
  }
  ASSERT_TRUE(Settle());
  // Completion switches Timer4 off again.
  EXPECT_FALSE(form_->Timer4->Enabled());
}

TEST_F(Requests, ALaunchWhileBusyWaitsThenStarts) {
  term_.AddVariant(3, "VT23-M5");
  // The reply run when Form11 is shown clears ThreadBusy, as if the running command had just
  // ended.
  answers_["Form11"] = [this](TForm&) {
    form_->ThreadBusy = 0;  // ... and now it ends
    return mrNone;
  };
  Judged([&] {
    UseTerminal(3);
    // ThreadBusy is set by hand, so StartRequest finds the thread busy and must show Form11 first.
    form_->ThreadBusy = 1;  // as if a command were running
    form_->StartRequest(form_->Timer8, 13);
    ASSERT_TRUE(Settle());
    ASSERT_FALSE(vcl::ModalForms().empty());
    EXPECT_EQ(vcl::ModalForms().back().FormName, "Form11");
    // After the wait dialog the held command runs: one read.
    EXPECT_EQ(Functions(term_), std::vector<uint8_t>{0x03});
  });
}

TEST_F(Requests, AWaitDialogThatGivesUpClosesTheWindowAndStartsNothing) {
  UseTerminal(3);
  // Nothing clears this flag while the dialog runs, so the dialog must give up by itself.
  form_->ThreadBusy = 1;  // a command that hangs
  int looks = 0;
  answers_["Form11"] = [&](TForm& w) {
    auto* timer = w.Find<TTimer>("Timer1");
    // The dialog's Timer1 is fired until it sets a result; the 100 cap ends the loop if it never
    // does.
    while (w.ModalResult() == mrNone && looks < 100) {
      timer->Fire();
      ++looks;
    }
    return mrNone;
  };
  form_->StartRequest(form_->Timer8, 13);
  // The dialog gives up at exactly this many ticks.
  EXPECT_EQ(looks, 41);
  // Giving up closes the main window once and launches nothing: no frames and
  // ModbusThread->Command stays 0.
  EXPECT_EQ(closed_, 1);
  vcl::ProcessEventsFor(50);
  EXPECT_TRUE(Functions(term_).empty());
  EXPECT_EQ(form_->ModbusThread->Command, 0);
  form_->ThreadBusy = 0;
}

// A progress thread or a window held 170 ms (the interval less a step)
// would make the watchdog close or stay quiet.
TEST_F(Requests, WatchdogClosesOnAHungThreadOnly) {
  JudgedOnMachine(std::chrono::milliseconds(170), [&] {
    closed_ = 0;
    form_->Zattr->SetCaption("Обычный режим");
    // A 200 ms interval; the progress thread below reports every 30 ms, well inside it.
    form_->Timer4->SetInterval(200);
    form_->ThreadBusy = 1;
    // Progress every 30 ms: the watchdog keeps quiet.
    std::atomic<bool> stop{false};
    // NoteLinkActivity is the progress the watchdog looks for; it is called from a thread of its
    // own, as the worker would.
    std::thread progress([&] {
      while (!stop) {
        NoteLinkActivity();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
      }
      held::NoteThreadEnd();
    });
    form_->Timer4->SetEnabled(true);
    // 700 ms is three and a half intervals with ThreadBusy set and progress flowing: no close, and
    // Timer4 stays on.
    vcl::ProcessEventsFor(700);
    stop = true;
    progress.join();
    EXPECT_EQ(closed_, 0);
    EXPECT_TRUE(form_->Timer4->Enabled());
    // Delay mode: never; the tick only switches the watchdog off.
    form_->Zattr->SetCaption("Задержка 10 сек");
    vcl::ProcessEventsFor(500);
    EXPECT_EQ(closed_, 0);
    EXPECT_FALSE(form_->Timer4->Enabled());
    // No progress: closed within two intervals.
    form_->Zattr->SetCaption("Обычный режим");
    // No progress thread now; RunUntil gives the watchdog up to 1000 ms to close the window.
    form_->Timer4->SetEnabled(true);
    EXPECT_TRUE(vcl::RunUntil([this] { return closed_ > 0; }, 1000));
    form_->ThreadBusy = 0;
    // With ThreadBusy cleared a tick turns Timer4 off instead of closing.
    form_->Timer4->Fire();
    EXPECT_FALSE(form_->Timer4->Enabled());
  });
}

// Pairs a ThreadError value with the one message its completion must show; nullptr means no
// message.
struct ErrorCase {
  int error;
  const char* message;
};

// A failed full read says so at its own completion and leaves no error for
// the next command, which runs and reports nothing.
TEST_F(Requests, AFailedFullReadSaysSoAtItsCompletionAndTheNextPageCommandRuns) {
  term_.AddVariant(3, "VT23-M5");
  Judged([&] {
    UseTerminal(3);
    vcl::SetActivePageIndex(form_->PageControl1, 0);
    // The button is enabled by hand, as opening leaves it, so that Click starts the full read.
    form_->SpeedButton11->SetEnabled(true);  // as opening leaves it
    form_->AutoUpdate = 1;
    // A caption other than the default, so the reset at completion is visible.
    form_->Auto->SetCaption("x");
    // Every answer of the full read fails its CRC, so the read ends in error.
    term_.InjectFault({.kind = sim::Fault::BadCrc});
    form_->SpeedButton11->Click();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Messages(), std::vector<String>{"Терминал не отвечает"});
    // The error was reported and cleared; none is left for the next command.
    EXPECT_EQ(form_->ThreadError, 0);
    EXPECT_EQ(form_->AutoUpdate, 0);
    EXPECT_EQ(form_->Auto->Caption(), "Автообновление");

    vcl::SetActivePageIndex(form_->PageControl1, 20);  // the technical page reads 0(120)
    // Only frames logged from here on count for the page command.
    const size_t logFrom = term_.Log().size();
    form_->PageControl1Change(nullptr);
    ASSERT_TRUE(Settle());
    // The page command added no message to the one from the full read.
    EXPECT_EQ(Messages().size(), 1u);
    const std::vector<sim::Frame> log = term_.Log();
    std::vector<uint8_t> functions;
    for (size_t i = logFrom; i < log.size(); ++i)
      if (log[i].fromMaster && !log[i].garbage && log[i].bytes.size() > 1) functions.push_back(log[i].bytes[1]);
    EXPECT_EQ(functions, std::vector<uint8_t>{0x03});
    EXPECT_EQ(form_->ThreadError, 0);
  });
  vcl::SetActivePageIndex(form_->PageControl1, 0);
}

// Each case on a link of its own: a reply a held terminal sent past the
// read window latches the link as lost, and the next command would end at
// once, sending nothing.
TEST_F(Requests, TheMeasurementPageWithAutoUpdateLaunchesWithoutBusyIndication) {
  term_.AddVariant(3, "VT23-M5");
  struct Case {
    int page;
    uint8_t autoUpdate;
    int command;
    bool shown;
  };
  // Page, AutoUpdate, command, and whether the busy indication must show: only page 1 with
  // AutoUpdate on launches without it, for commands 25 and 13 alike.
  const Case cases[] = {{1, 1, 25, false}, {1, 1, 13, false}, {1, 0, 25, true}, {2, 1, 25, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + "/" + std::to_string(c.autoUpdate) + "/" + std::to_string(c.command));
    // Each case calls UseTerminal afresh, so no case inherits a lost link from the one before.
    UseTerminal(3);
    vcl::SetActivePageIndex(form_->PageControl1, c.page);
    form_->AutoUpdate = c.autoUpdate;
    // Each indicator starts opposite to the expected state, so only the launch itself can make the
    // checks pass.
    form_->Data_Input->SetVisible(!c.shown);
    form_->PaintBox4->SetVisible(!c.shown);
    form_->Timer2->SetEnabled(!c.shown);
    WorkerGate gate;  // still running when we look
    form_->StartRequest(form_->Timer8, c.command);
    ASSERT_TRUE(gate.Reached()) << "the command sent nothing";
    EXPECT_EQ(form_->Data_Input->Visible(), c.shown);
    EXPECT_EQ(form_->PaintBox4->Visible(), c.shown);
    EXPECT_EQ(form_->Timer2->Enabled(), c.shown);
    // The gate is opened by hand because it lives for the whole iteration and Settle must run
    // before it ends.
    gate.Open();
    ASSERT_TRUE(Settle());
    // In every case completion hides PaintBox4.
    EXPECT_FALSE(form_->PaintBox4->Visible());
  }
  vcl::SetActivePageIndex(form_->PageControl1, 0);
}

TEST_F(Requests, PageCompletionReportsThePendingErrorOnce) {
  const ErrorCase cases[] = {{0, nullptr},
                             {1, "Терминал не отвечает"},
                             {2, "Ошибка СОМ порта"},
                             {PortNotOpenError, "COM not open"},
                             {7, "Ошибка СОМ порта"}};
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.error);
    // Clears the messages recorded by the previous case.
    vcl::ResetTestHooks();
    form_->ThreadError = c.error;
    form_->Timer8->SetEnabled(true);
    // Firing Timer8 runs the page completion: it shows the pending error's message, resets
    // ThreadError and disables Timer8.
    form_->Timer8->Fire();
    EXPECT_EQ(Messages(), c.message ? std::vector<String>{c.message} : std::vector<String>{});
    EXPECT_EQ(form_->ThreadError, 0);
    EXPECT_FALSE(form_->Timer8->Enabled());
  }
}

TEST_F(Requests, PageCompletionRunsTheFillerOfTheActivePageAndVariant) {
  std::vector<std::string> calls;
  const std::pair<PageOp, const char*> fillers[] = {{PageOp::ShowGroup1Stage, "ShowGroup1Stage"},
                                                     {PageOp::ShowJ3Group, "ShowJ3Group"},
                                                     {PageOp::ShowFR5Config, "ShowFR5Config"},
                                                     {PageOp::ShowMN5Config, "ShowMN5Config"}};
  for (const auto& [op, name] : fillers)
    form_->SetPageHandler(op, [&calls, name](int row, int flag) {
      calls.push_back(std::string(name) + " " + std::to_string(row) + " " + std::to_string(flag));
    });
  TListBox* list = form_->FindPageList(PageList::Group1);
  // own holds the list only when this test made it; it is unregistered before being destroyed.
  std::unique_ptr<TListBox> own;
  if (!list) {
    own.reset(new TListBox(form_.get()));
    own->SetName("ListBox1");
    own->SetParent(form_->TabSheet4);
    list = own.get();
    form_->SetPageList(PageList::Group1, list);
  }
  list->Items()->Clear();
  list->Items()->Add("a");
  list->Items()->Add("b");
  struct Case {
    int page, code, listRow;
    std::vector<std::string> calls;
  };
  // Page, DeviceType code, selected row, and the filler calls expected; a row of -1 means nothing
  // selected.
  const Case cases[] = {
      {3, 0, -1, {}},  // nothing selected: the filler is not called
      {3, 0, 1, {"ShowGroup1Stage 1 0"}},
      {3, 2, 0, {"ShowJ3Group 0 0"}},
      {3, 4, 0, {}},
      {10, 10, -1, {"ShowFR5Config -1 0"}},
      {10, 8, -1, {"ShowMN5Config -1 0"}},
      {16, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + "/" + std::to_string(c.code));
    calls.clear();
    form_->DeviceType = c.code;
    // Selection is set before Timer8 fires, because the filler receives the selected row.
    list->SetItemIndex(c.listRow);
    vcl::SetActivePageIndex(form_->PageControl1, c.page);
    form_->Timer8->SetEnabled(true);
    form_->Timer8->Fire();
    EXPECT_EQ(calls, c.calls);
  }
  if (own) form_->SetPageList(PageList::Group1, nullptr);
  vcl::SetActivePageIndex(form_->PageControl1, 0);
  form_->DeviceType = 0;
}

TEST_F(Requests, SelectingATabStartsItsRequest) {
  Judged([&] {
    term_.AddVariant(3, "VT23-M5");
    UseTerminal(3);
    int requested = 0;
    form_->SetPageHandler(PageOp::RequestOscSettings, [&](int, int) { ++requested; });
    form_->Timer1->SetEnabled(true);
    // A journal tab switches Timer1 off and starts nothing.
    vcl::SetActivePageIndex(form_->PageControl1, 16);  // a journal: nothing
    form_->PageControl1Change(nullptr);
    EXPECT_FALSE(form_->Timer1->Enabled());
    // This tab runs the RequestOscSettings handler once and leaves the thread idle.
    vcl::SetActivePageIndex(form_->PageControl1, 19);
    form_->PageControl1Change(nullptr);
    EXPECT_EQ(requested, 1);
    EXPECT_FALSE(form_->ThreadBusy);
    vcl::SetActivePageIndex(form_->PageControl1, 1);  // measurements: a poll, and the tick again
    form_->PageControl1Change(nullptr);
    EXPECT_TRUE(form_->Timer1->Enabled());
    // Timer1 is switched off by hand so that no second poll joins the log before it is checked.
    form_->Timer1->SetEnabled(false);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Functions(term_), std::vector<uint8_t>{0x03});
    vcl::SetActivePageIndex(form_->PageControl1, 0);
  });
}

// The full read's completion says what the read left, once, and refreshes
// the pages.
TEST_F(Requests, FullReadCompletionReportsItsErrorAndRefreshes) {
  int refreshed = 0;
  // Counts calls so each case can check that completion refreshes exactly once.
  form_->RefreshDevice = [&] { ++refreshed; };
  const ErrorCase cases[] = {
      {0, nullptr}, {1, "Терминал не отвечает"}, {2, "Ошибка СОМ порта"}, {PortNotOpenError, "COM not open"}};
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.error);
    vcl::ResetTestHooks();
    refreshed = 0;
    form_->ThreadError = c.error;
    form_->AutoUpdate = 0;
    form_->Auto->SetCaption("Откл. Автообновление");
    form_->Timer4->SetEnabled(true);
    form_->Timer7->SetEnabled(true);
    // Firing Timer7 runs the full read's completion: refresh, one message per error, ThreadError
    // reset, AutoUpdate caption back to the default, and Timer4 and Timer7 off.
    form_->Timer7->Fire();
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(Messages(), c.message ? std::vector<String>{c.message} : std::vector<String>{});
    EXPECT_EQ(form_->ThreadError, 0);
    EXPECT_EQ(form_->Auto->Caption(), "Автообновление");
    EXPECT_FALSE(form_->Timer4->Enabled());
    EXPECT_FALSE(form_->Timer7->Enabled());
  }
}

// The password dialog as the user answers it: types, presses "Ввод ", waits
// for the terminal's answer and cancels when refused.
TModalResult TypePassword(TForm& dialog, const String& text, String& label, bool enter = false) {
  // This helper is only registered for Form6, so the dialog is a TForm6.
  auto& d = static_cast<TForm6&>(dialog);
  d.Parol->SetText(text);
  // Enter in the password edit and Button1 are the two ways a case submits.
  if (enter)
    vcl::UserKey(d.Parol, VK_RETURN, '\r');
  else
    d.Button1->Click();
  // Waits, up to 5 s, until the dialog hides Label2 and stops Timer1, that is, until it is no
  // longer waiting for the terminal.
  vcl::RunUntil([&d] { return !d.Label2->Visible() && !d.Timer1->Enabled(); }, 5000);
  // The refusal text is Label1's caption while shown, and empty otherwise.
  label = d.Label1->Visible() ? d.Label1->Caption() : String();
  // A dialog still open after the answer was refused, and is cancelled with Button2.
  if (d.ModalResult() == mrNone) d.Button2->Click();
  return mrNone;
}

TEST_F(Requests, PasswordDialogAcceptsExactlyTheFourDigits) {
  sim::Slave& s = term_.AddVariant(3, "VT23-M5");
  { auto l = term_.Lock(); s.password = {0, 1, 2, 3}; }
  UseTerminal(3);
  struct Case {
    const char* typed;
    uint8_t ok;
    const char* label;
    bool enter;
  };
  const Case cases[] = {{"0123", 1, "", false},
                        {"0123", 1, "", true},  // Enter in the edit
                        {"123", 0, "Ошибка пароля", false},
                        {"12a4", 0, "Ошибка ввода", false},
                        {"+123", 0, "Ошибка пароля", false},
                        {"0124", 0, "Ошибка пароля", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.enter ? " Enter" : ""));
    Judged([&] {
      UseTerminal(3);
      String label;
      answers_["Form6"] = [&](TForm& d) { return TypePassword(d, c.typed, label, c.enter); };
      // Each case builds its own dialog on the main window's link.
      std::unique_ptr<TForm6> dialog(new TForm6(form_.get(), form_->LinkHost));
      dialog->ShowModal();
      EXPECT_EQ(form_->PasswordOk, c.ok);
      EXPECT_EQ(label, c.label);
    });
  }
}

TEST_F(Requests, PasswordChangeSendsTheDigitValues) {
  Judged([&] {
    sim::Slave& s = term_.AddVariant(3, "VT23-M5");
    { auto l = term_.Lock(); s.password = {0, 1, 2, 3}; }
    UseTerminal(3);
    answers_["Form9"] = [](TForm& dialog) {
      auto& d = static_cast<TForm9&>(dialog);
      // Edit2 and Edit1 hold the new password twice and Parol the old one.
      d.Edit2->SetText("5079");
      d.Edit1->SetText("5079");
      d.Parol->SetText("0123");
      d.Button1->Click();
      return mrNone;  // closes itself on the terminal's answer
    };
    form_->New_parolClick(nullptr);
    // 50 ms of events lets the worker send the change and the dialog close on the answer.
    vcl::ProcessEventsFor(50);
    {
      auto l = term_.Lock();
      EXPECT_EQ(s.password, (std::array<uint8_t, 4>{5, 0, 7, 9}));
    }
    bool sent = false;
    // An 8-byte master frame with function 0x22 must carry the new digits as values 5, 0, 7, 9 in
    // bytes 2 to 5, not as characters; the last such frame decides.
    for (const sim::Frame& f : term_.Log())
      if (f.fromMaster && f.bytes.size() == 8 && f.bytes[1] == 0x22)
        sent = f.bytes[2] == 5 && f.bytes[3] == 0 && f.bytes[4] == 7 && f.bytes[5] == 9;
    EXPECT_TRUE(sent);
    ASSERT_FALSE(vcl::ModalForms().empty());
    // The dialog closed itself with mrOk.
    EXPECT_EQ(vcl::ModalForms().back().Result, mrOk);
  });
}

// A password change that went unanswered says so in its dialog, leaves no
// error behind and skips no command: the password dialogs still ask the
// terminal, and its answer decides.
TEST_F(Requests, APasswordCommandAfterAnUnansweredChangeAsksTheTerminal) {
  Judged([&] {
    UseTerminal(3);
    sim::Slave& s = term_.AddVariant(3, "VT23-M5");
    { auto l = term_.Lock(); s.password = {1, 2, 3, 4}; }
    form_->PasswordOk = 0;
    const auto leaveAnError = [this] {
      // Only function 0x21 answers with a bad CRC.
      term_.InjectFault({.kind = sim::Fault::BadCrc, .onlyFunction = 0x21});
      String refused;
      answers_["Form9"] = [&](TForm& d) { return TypePasswordChange(d, "5079", "1234", refused); };
      form_->New_parolClick(nullptr);
      EXPECT_EQ(refused, "Ошибка пароля");
      EXPECT_EQ(form_->ThreadError, 0);
      term_.ClearFaults();
      // The result lets the caller stop when the unanswered change did not behave as required.
      return refused == "Ошибка пароля" && form_->ThreadError == 0;
    };

    // Each password command is preceded by an unanswered change, so both dialogs are checked right
    // after one.
    if (!leaveAnError()) return;
    String label = "none";
    answers_["Form6"] = [&](TForm& d) { return TypePassword(d, "1234", label); };
    {
      std::unique_ptr<TForm6> dialog(new TForm6(form_.get(), form_->LinkHost));
      dialog->ShowModal();
    }
    // The password dialog still asked the terminal, and its matching answer was accepted.
    EXPECT_EQ(form_->PasswordOk, 1);
    EXPECT_EQ(label, "");

    if (!leaveAnError()) return;
    label = "none";
    answers_["Form9"] = [&](TForm& d) { return TypePasswordChange(d, "5079", "1234", label); };
    form_->New_parolClick(nullptr);
    EXPECT_EQ(label, "");
    auto l = term_.Lock();
    // The second change reached the terminal: its stored password is now 5, 0, 7, 9.
    EXPECT_EQ(s.password, (std::array<uint8_t, 4>{5, 0, 7, 9}));
  });
}

TEST_F(Requests, PasswordChangeRefusesBadNewPasswords) {
  UseTerminal(3);
  struct Case {
    const char *first, *repeat, *old, *label;
  };
  // New password, its repeat, old password, and the label each refusal shows.
  const Case cases[] = {{"1234", "1235", "0123", "Новый пароль не совпадает"},
                        {"123", "123", "0123", "Новый пароль не совпадает"},
                        {"ab12", "ab12", "0123", "Ошибка ввода"},
                        {"+123", "+123", "0123", "Неправильный новый пароль"},
                        {"1234", "1234", "123", "Неправильный новый пароль"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The dialog is built but not shown modally; Button1 refuses these inputs before any command
    // starts.
    TForm9 d(form_.get(), form_->LinkHost);
    d.Edit2->SetText(c.first);
    d.Edit1->SetText(c.repeat);
    d.Parol->SetText(c.old);
    d.Button1->Click();
    EXPECT_EQ(d.Label1->Caption(), c.label);
    // A refusal never marks the thread busy.
    EXPECT_FALSE(form_->ThreadBusy);
  }
  // 30 ms of events, then an empty log shows no case sent a frame.
  vcl::ProcessEventsFor(30);
  EXPECT_TRUE(Functions(term_).empty());
}

}  // namespace
}  // namespace thread_test
