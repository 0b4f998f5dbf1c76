// A command's failure reaches its own completion whatever starts next: a
// tab clicked right after a read failed, before the read's 10 ms completion
// timer came round, and a tab click that waited in the wait dialog behind a
// save that failed. A password dialog pressed again while its command runs
// starts nothing more, and a completion that the dialog's completion leaves
// runs before the next command, never while it runs. Through the window, on
// the simulated terminal.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "commands_in_work.h"
#include "link/password.h"
#include "link/thread.h"
#include "opening_fixture.h"
#include "pages/m5/m5page.h"

namespace opening_test {
namespace {

using namespace std::chrono_literals;

constexpr int kConfigPage = 2;  // "Конфигурация": reads 0(120), 80(120)
constexpr int kGroup1Page = 3;  // "1-я Группа уставок": reads 256(100), 356(100)
constexpr uint8_t kRead = 0x03, kWrite = 0x06;
constexpr uint8_t kPasswordRead = 0x21, kPasswordWrite = 0x22;
constexpr int kSlowMs = 150;  // a reply slowed as on a slow line, well inside the read window

// Holds the worker before it writes a request of a write list, until
// released; and clocks the requests written, as held::RequestClock does.
class WriteListHold : public held::RequestClock {
 public:
  explicit WriteListHold(const Tread_Modbus& worker) : worker_(worker) {}
  ~WriteListHold() override {
    std::unique_lock<std::mutex> lock(m_);
    released_ = true;
    cv_.notify_all();
    cv_.wait_for(lock, 20s, [this] { return inside_ == 0; });
  }
  void At(link_hold::ExchangeStep step, uint32_t exchange) override {
    if (step == link_hold::ExchangeStep::BeforeWrite && worker_.Command == WriteRegListCommand) {
      std::unique_lock<std::mutex> lock(m_);
      ++inside_;
      reached_ = true;
      cv_.notify_all();
      cv_.wait_for(lock, 20s, [this] { return released_; });
      --inside_;
      cv_.notify_all();
    }
    RequestClock::At(step, exchange);
  }
  // Until the worker is held (at most 20 s); whether it is.
  bool Reached() {
    std::unique_lock<std::mutex> lock(m_);
    return cv_.wait_for(lock, 20s, [this] { return reached_; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(m_);
    released_ = true;
    cv_.notify_all();
  }

 private:
  const Tread_Modbus& worker_;  // read on the worker's own thread only
  std::mutex m_;
  std::condition_variable cv_;
  bool reached_ = false, released_ = false;
  int inside_ = 0;
};

class OwedCompletion : public OpeningWindow {
 protected:
  // An M5 opened as the user opens it, its group-1 page shown.
  void OpenM5() {
    term_.AddVariant(3, "VT23-M5");
    OpenAddress(3);
    ASSERT_EQ(form_->DeviceType, DevM5);
    Exchange([&] {
      EXPECT_TRUE(form_->PageControl1->SelectPageByUser(kGroup1Page));
      Settle();
    });
    vcl::ResetTestHooks();
    vcl::SetModalResponder(window_test::AnswerOk);
  }

  // Until the worker has ended the command it runs, with the window's events
  // left waiting, so that no completion timer fires meanwhile (at most 20 s).
  // When it ended.
  std::chrono::steady_clock::time_point WorkerEndUnseen() {
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (form_->ThreadBusy && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(200us);
    EXPECT_FALSE(form_->ThreadBusy) << "the worker thread is still busy";
    return std::chrono::steady_clock::now();
  }

  // Runs `step` with the requests it writes clocked by `clock`: when one of
  // its checks failed and the terminal's log shows a request read late or a
  // reply begun late, the try says nothing and HeldCase makes it again.
  // slowRequest (counted from 1): the request whose reply the step itself
  // slowed by slowBy.
  void JudgedStep(held::RequestClock& clock, const std::function<void()>& step, size_t slowRequest = 0,
                  std::chrono::milliseconds slowBy = 0ms) {
    const size_t requests = term_.RequestCount();
    term_.ClearLog();
    clock.Clear();
    const held::Try why = held::Judge(step, [&]() -> held::Try {
      sim::HeldBounds bounds = clock.Bounds();
      bounds.slowRequest = slowRequest;
      bounds.slowBy = slowBy;
      return held::HeldOn(term_, requests, bounds);
    });
    if (why) throw HeldTry{*why};
    held::ExpectReadable(term_.Log());
  }

  // The message boxes from now on, each with the requests the terminal had
  // been sent when it showed.
  struct Box {
    String text;
    size_t requestsBefore;
  };
  void RecordBoxes() {
    boxes_.clear();
    const size_t from = term_.RequestCount();
    vcl::SetMessageBoxResponder([this, from](const vcl::MessageBoxRecord& box) {
      boxes_.push_back({box.Text, term_.RequestCount() - from});
      return 0;
    });
  }
  // The function of each request since the log was cleared.
  std::vector<uint8_t> Functions() const {
    std::vector<uint8_t> f;
    for (const sim::Frame& fr : term_.Log())
      if (fr.fromMaster && !fr.garbage && fr.bytes.size() > 1) f.push_back(fr.bytes[1]);
    return f;
  }

  std::vector<Box> boxes_;
};

// The configuration read fails (a reply with a bad CRC: "Терминал не
// отвечает"); the user selects the group-1 tab this long after the worker
// ended, before the read's completion timer has fired. The failure is told
// before the group-1 read goes out, and that read's success tells nothing.
TEST_F(OwedCompletion, AReadFailedJustBeforeTheNextTabIsToldBeforeTheNextReadStarts) {
  HeldCase([&] {
    ASSERT_NO_FATAL_FAILURE(OpenM5());
    TForm1& f = *form_;
    for (const auto delay : {0ms, 2ms, 5ms, 8ms}) {
      SCOPED_TRACE("the next tab " + std::to_string(delay.count()) + " ms after the worker ended");
      ASSERT_EQ(f.PageControl1->ActivePageIndex(), kGroup1Page);
      RecordBoxes();
      held::RequestClock clock;
      JudgedStep(clock, [&] {
        term_.InjectFault({.kind = sim::Fault::BadCrc, .onlyFunction = kRead});
        ASSERT_TRUE(f.PageControl1->SelectPageByUser(kConfigPage));
        const auto ended = WorkerEndUnseen();
        ASSERT_TRUE(f.Timer8->Enabled()) << "the read's completion has run before the next tab";
        std::this_thread::sleep_until(ended + delay);
        ASSERT_TRUE(f.PageControl1->SelectPageByUser(kGroup1Page));
        Settle();
        // The failed read's first request, then the group-1 read's two.
        EXPECT_EQ(Functions(), (std::vector<uint8_t>{kRead, kRead, kRead}));
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, "Терминал не отвечает");
        EXPECT_EQ(boxes_[0].requestsBefore, 1u) << "told after the next read had started";
        EXPECT_EQ(f.ThreadError, 0);
      });
    }
  });
}

// A save whose write the terminal refuses, and a tab clicked while it runs:
// the click waits in the wait dialog, whose look comes right after the
// worker ended, before the save's completion timer has fired. The user is
// told the save failed before the tab's read goes out.
TEST_F(OwedCompletion, AFailedSaveIsToldBeforeATabClickQueuedBehindItStarts) {
  HeldCase([&] {
    ASSERT_NO_FATAL_FAILURE(OpenM5());
    TForm1& f = *form_;
    Exchange([&] {
      ASSERT_TRUE(f.PageControl1->SelectPageByUser(kConfigPage));
      Settle();
    });
    auto* page = f.Page<TM5Page>();
    ASSERT_NE(page, nullptr);
    int waits = 0;
    WriteListHold hold(*f.ModbusThread);
    vcl::SetModalResponder([&](TForm& dialog) -> TModalResult {
      if (dialog.Name() == "Form6") {
        dialog.Find<TEdit>("Parol")->TypeByUser("1234");
        dialog.Find<TButton>("Button1")->Click();
        return mrNone;  // closes itself once the terminal answered
      }
      if (dialog.Name() != "Form11") return window_test::AnswerOk(dialog);
      ++waits;
      hold.Release();
      WorkerEndUnseen();
      EXPECT_TRUE(f.Timer8->Enabled()) << "the save's completion has run before the dialog looked";
      dialog.Find<TTimer>("Timer1")->Fire();
      EXPECT_NE(dialog.ModalResult(), mrNone) << "the wait dialog stayed open on an idle thread";
      return mrNone;
    });
    RecordBoxes();
    JudgedStep(hold, [&] {
      term_.InjectFault({.kind = sim::Fault::Exception, .onlyFunction = kWrite});
      page->M5_KoefTT_T->SetText("600");
      page->SaveConf->Click();
      ASSERT_TRUE(hold.Reached()) << "the save wrote nothing";
      ASSERT_TRUE(f.PageControl1->SelectPageByUser(kGroup1Page));
      hold.Release();  // should the click not have waited
      Settle();
      EXPECT_EQ(waits, 1);
      // The password, the refused write, then the group-1 read.
      EXPECT_EQ(Functions(), (std::vector<uint8_t>{0x21, kWrite, kRead, kRead}));
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0].text, "Терминал не отвечает");
      EXPECT_EQ(boxes_[0].requestsBefore, 2u) << "told after the tab's read had started";
      EXPECT_EQ(f.ThreadError, 0);
    });
  });
}


// ---- a second press -----------------------------------------------------------

// When the second press comes after the first.
enum class Again { AtOnce, WhileTheTerminalAnswers, AfterTheWorkerEnded };
constexpr Again kAgains[] = {Again::AtOnce, Again::WhileTheTerminalAnswers, Again::AfterTheWorkerEnded};
std::string Name(Again a) {
  switch (a) {
    case Again::AtOnce: return "pressed again at once";
    case Again::WhileTheTerminalAnswers: return "pressed again while the terminal answers";
    case Again::AfterTheWorkerEnded: return "pressed again after the worker ended, before the completion";
  }
  return "";
}

class PressedAgain : public OwedCompletion {
 protected:
  void SetUp() override {
    counted_.Install({{PollAllCommand, &Tread_Modbus::PollAll},
                      {ReadDevPasswordCommand, &Tread_Modbus::ReadDevPassword},
                      {ChangeDevPasswordCommand, &Tread_Modbus::ChangeDevPassword}});
    OwedCompletion::SetUp();
  }
  void TearDown() override {
    OwedCompletion::TearDown();
    counted_.Remove();
  }

  // The terminal at address 3 holds 1234.
  void ResetTerminalPassword() {
    auto l = term_.Lock();
    term_.Find(3)->password = {1, 2, 3, 4};
  }
  std::array<uint8_t, 4> TerminalPassword() {
    auto l = term_.Lock();
    return term_.Find(3)->password;
  }

  // Until the second press is due: the command's last request has reached
  // the terminal (whose reply is slowed), or the worker has ended the
  // command unseen by the window. `before`: the terminal's request count
  // before the first press.
  void UntilAgain(Again a, size_t before, size_t commandRequests, const TTimer* done) {
    if (a == Again::WhileTheTerminalAnswers) {
      EXPECT_TRUE(term_.WaitForRequests(before + commandRequests, 20s)) << "the command sent too little";
    } else if (a == Again::AfterTheWorkerEnded) {
      WorkerEndUnseen();
      EXPECT_TRUE(done->Enabled()) << "the completion has run before the second press";
    }
  }
  // Until no command runs and the dialog's completion is done (at most 20 s).
  void UntilTold(const TTimer* done) {
    EXPECT_TRUE(vcl::RunUntil([&] { return !form_->ThreadBusy && !done->Enabled(); }, 20000));
    vcl::ProcessEventsFor(30);
  }
  // What a dialog says: its error label, or "" when it closed with OK.
  static String Says(const TForm& d, const TLabel* error) {
    if (d.ModalResult() == mrOk) return error->Visible() ? "closed, yet says " + error->Caption() : String();
    return error->Visible() ? error->Caption() : String("(says nothing, stays open)");
  }

  e2e::CommandsInWork counted_;
};

// The change-password dialog pressed a second time while its change runs,
// the old password retyped as the terminal holds it: the change running is
// the only one sent, and the dialog tells how it went.
TEST_F(PressedAgain, TheChangePasswordDialogSendsOneChangeAndTellsThatOne) {
  struct Change {
    const char* what;
    const char* old;  // at the first press; the terminal holds 1234
    const char* says;
    std::vector<uint8_t> functions;
    std::array<uint8_t, 4> password;  // the terminal's afterwards
  };
  const Change changes[] = {
      {"a change that succeeds", "1234", "", {kPasswordRead, kPasswordWrite}, {5, 0, 7, 9}},
      {"a change refused for its old password", "4321", "Ошибка пароля", {kPasswordRead}, {1, 2, 3, 4}},
  };
  HeldCase([&] {
    ASSERT_NO_FATAL_FAILURE(OpenM5());
    TForm1& f = *form_;
    for (const Change& c : changes)
      for (const Again again : kAgains) {
        SCOPED_TRACE(std::string(c.what) + ", " + Name(again));
        FreshTry(3);
        ResetTerminalPassword();
        String says;
        held::RequestClock clock;
        JudgedStep(clock, [&] {
          // The change's last request answered late, as on a slow line.
          term_.InjectFault({.kind = sim::Fault::Slow, .count = 1, .delayMs = kSlowMs, .onlyFunction = c.functions.back()});
          vcl::SetModalResponder([&](TForm& dialog) -> TModalResult {
            if (dialog.Name() != "Form9") return window_test::AnswerOk(dialog);
            auto& d = static_cast<TForm9&>(dialog);
            d.Edit2->TypeByUser("5079");
            d.Edit1->TypeByUser("5079");
            d.Parol->TypeByUser(c.old);
            const size_t before = term_.RequestCount();
            d.Button1->Click();
            UntilAgain(again, before, c.functions.size(), d.Timer7);
            d.Parol->TypeByUser("1234");
            d.Button1->Click();
            UntilTold(d.Timer7);
            says = Says(d, d.Label1);
            if (d.ModalResult() == mrNone) d.Button2->Click();
            return mrNone;
          });
          f.New_parolClick(nullptr);
          Settle();
          EXPECT_EQ(Functions(), c.functions);
          EXPECT_EQ(says, c.says);
          EXPECT_EQ(TerminalPassword(), c.password);
        }, c.functions.size(), std::chrono::milliseconds(kSlowMs));
      }
  });
}

// The password dialog pressed a second time while its check runs, by the
// Enter key (the dialog's own key handler) with another password typed: the
// check running is the only one sent, and the dialog judges the password
// entered for it.
TEST_F(PressedAgain, ThePasswordDialogSendsOneCheckAndJudgesItsOwnPassword) {
  struct Check {
    const char* what;
    const char* typed;  // at the first press; the terminal holds 1234
    const char* again;  // typed before the second press
    const char* says;
    uint8_t ok;  // PasswordOk afterwards
  };
  const Check checks[] = {
      {"the right password", "1234", "4321", "", 1},
      {"a wrong password", "4321", "1234", "Ошибка пароля", 0},
  };
  HeldCase([&] {
    ASSERT_NO_FATAL_FAILURE(OpenM5());
    TForm1& f = *form_;
    ResetTerminalPassword();
    for (const Check& c : checks)
      for (const Again again : kAgains) {
        SCOPED_TRACE(std::string(c.what) + ", " + Name(again));
        FreshTry(3);
        String says;
        held::RequestClock clock;
        JudgedStep(clock, [&] {
          term_.InjectFault({.kind = sim::Fault::Slow, .count = 1, .delayMs = kSlowMs, .onlyFunction = kPasswordRead});
          vcl::SetModalResponder([&](TForm& dialog) -> TModalResult {
            if (dialog.Name() != "Form6") return window_test::AnswerOk(dialog);
            auto& d = static_cast<TForm6&>(dialog);
            d.Parol->TypeByUser(c.typed);
            const size_t before = term_.RequestCount();
            d.Button1->Click();
            UntilAgain(again, before, 1, d.Timer1);
            d.Parol->TypeByUser(c.again);
            uint16_t key = VK_RETURN;
            d.OnKeyDown(&d, key, TShiftState{});
            UntilTold(d.Timer1);
            says = Says(d, d.Label1);
            if (d.ModalResult() == mrNone) d.Button2->Click();
            return mrNone;
          });
          f.PasswordOk = 0;
          {
            std::unique_ptr<TForm6> dialog(new TForm6(&f, f.LinkHost));
            dialog->ShowModal();
          }
          Settle();
          EXPECT_EQ(Functions(), std::vector<uint8_t>{kPasswordRead});
          EXPECT_EQ(says, c.says);
          EXPECT_EQ(f.PasswordOk, c.ok);
        }, 1, std::chrono::milliseconds(kSlowMs));
      }
  });
}

// A password change closes its dialog and leaves the page's completion
// (Timer8) to redisplay the page; the refresh pressed at once, before that
// timer came round, starts its full read only after it has run: no
// completion runs while the read does, the watchdog stays armed, and the
// read's own completion runs once, after it.
TEST_F(PressedAgain, TheCompletionAChangeLeavesRunsBeforeTheNextCommand) {
  HeldCase([&] {
    ASSERT_NO_FATAL_FAILURE(OpenM5());
    TForm1& f = *form_;
    ResetTerminalPassword();
    std::vector<e2e::CommandsInWork::Run> page, full;
    counted_.Watch(f.Timer8, PollAllCommand, page);
    counted_.Watch(f.Timer7, PollAllCommand, full);
    const int readsBefore = counted_.Begun(PollAllCommand);
    bool watchdogArmed = true;
    held::RequestClock clock;
    JudgedStep(clock, [&] {
      page.clear();
      full.clear();
      // The full read's first reply late: the read outlasts a 10 ms timer.
      term_.InjectFault({.kind = sim::Fault::Slow, .count = 1, .delayMs = kSlowMs, .onlyFunction = kRead});
      vcl::SetModalResponder([&](TForm& dialog) -> TModalResult {
        if (dialog.Name() != "Form9") return window_test::AnswerOk(dialog);
        auto& d = static_cast<TForm9&>(dialog);
        d.Edit2->TypeByUser("5079");
        d.Edit1->TypeByUser("5079");
        d.Parol->TypeByUser("1234");
        d.Button1->Click();
        return mrNone;  // closes itself on the terminal's answer
      });
      f.New_parolClick(nullptr);
      ASSERT_EQ(TerminalPassword(), (std::array<uint8_t, 4>{5, 0, 7, 9}));
      ASSERT_TRUE(page.empty() && f.Timer8->Enabled()) << "the page's completion ran before the refresh";
      f.SpeedButton11->Click();
      ASSERT_TRUE(vcl::RunUntil([&] { return !page.empty(); }, 20000)) << "the page's completion never ran";
      watchdogArmed = !f.ThreadBusy || f.Timer4->Enabled();
      Settle();
      EXPECT_EQ(Functions(), (std::vector<uint8_t>{kPasswordRead, kPasswordWrite, kRead, kRead, kRead, kRead, kRead,
                                                   kRead, kRead, kRead}));
    }, 3, std::chrono::milliseconds(kSlowMs));
    EXPECT_TRUE(watchdogArmed) << "the watchdog is off while the full read runs";
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].inWork, 0) << "the page's completion ran while the full read ran";
    EXPECT_EQ(page[0].begun, readsBefore) << "the page's completion ran after the full read began";
    ASSERT_EQ(full.size(), 1u) << "the full read's completion ran more than once";
    EXPECT_EQ(full[0].inWork, 0) << "the full read's completion ran while the read ran";
    EXPECT_EQ(full[0].begun, readsBefore + 1);
  });
}

}  // namespace
}  // namespace opening_test
