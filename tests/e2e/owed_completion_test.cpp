// A command's failure reaches its own completion whatever starts next: a
// tab clicked right after a read failed, before the read's 10 ms completion
// timer came round, and a tab click that waited in the wait dialog behind a
// save that failed. Through the window, on the simulated terminal.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "link/thread.h"
#include "opening_fixture.h"
#include "pages/m5/m5page.h"

namespace opening_test {
namespace {

using namespace std::chrono_literals;

constexpr int kConfigPage = 2;  // "Конфигурация": reads 0(120), 80(120)
constexpr int kGroup1Page = 3;  // "1-я Группа уставок": reads 256(100), 356(100)
constexpr uint8_t kRead = 0x03, kWrite = 0x06;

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
  void JudgedStep(held::RequestClock& clock, const std::function<void()>& step) {
    const size_t requests = term_.RequestCount();
    term_.ClearLog();
    clock.Clear();
    const held::Try why =
        held::Judge(step, [&]() -> held::Try { return held::HeldOn(term_, requests, clock.Bounds()); });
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

}  // namespace
}  // namespace opening_test
