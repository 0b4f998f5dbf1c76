#pragma once
// The main window on the simulated terminal with the real worker thread: a
// fresh current directory whose settings.ini points COM7 at the simulator.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "link/exchange_hold.h"
#include "link/modbus.h"
#include "link/password.h"
#include "sim/sim.h"
#include "support/held_retry.h"
#include "support/main_window.h"
#include "support/testhooks.h"
#include "vcl/comctrls.h"
#include "wiring.h"

namespace thread_test {

namespace fs = std::filesystem;
using window_test::Messages;

// The tree as "root: child, child" lines.
inline std::vector<std::string> TreeLines(TTreeView* tree) {
  std::vector<std::string> lines;
  TTreeNodes* nodes = tree->Items();
  for (int n = 0; n < nodes->Count(); ++n) {
    const TTreeNode* root = nodes->Item(n);
    if (root->Parent()) continue;
    std::string line = root->Text();
    for (int i = 0; i < root->Count(); ++i) line += (i ? ", " : ": ") + root->Item(i)->Text();
    lines.push_back(line);
  }
  return lines;
}

inline std::vector<uint8_t> Functions(const sim::Terminal& term) {
  std::vector<uint8_t> f;
  for (const sim::Frame& fr : term.Log())
    if (fr.fromMaster && !fr.garbage && fr.bytes.size() > 1) f.push_back(fr.bytes[1]);
  return f;
}

// The password-change dialog as the user fills it: the new password twice,
// the old one, "Ввод "; it waits for the answer and cancels a refusal.
// label gets the error shown, "" when the dialog closed without one.
inline TModalResult TypePasswordChange(TForm& dialog, const String& password, const String& old,
                                       String& label) {
  auto& d = static_cast<TForm9&>(dialog);
  d.Edit2->TypeByUser(password);
  d.Edit1->TypeByUser(password);
  d.Parol->TypeByUser(old);
  d.Button1->Click();
  vcl::RunUntil([&d] { return d.Label1->Visible() || d.ModalResult() != mrNone; }, 10000);
  label = d.Label1->Visible() ? d.Label1->Caption() : String();
  if (d.ModalResult() == mrNone) d.Button2->Click();
  return mrNone;
}

// Keeps the worker before the write of its first request until Open() (or
// for 30 s): a launched command is still running when the test looks, on
// any machine, once Reached() says the worker waits there. Passes every
// step on to the hold it replaces.
class WorkerGate : public link_hold::ExchangeHold {
 public:
  WorkerGate() : next_(link_hold::Installed()) { link_hold::Install(this); }
  ~WorkerGate() override {
    Open();
    link_hold::Install(next_);
  }
  WorkerGate(const WorkerGate&) = delete;
  WorkerGate& operator=(const WorkerGate&) = delete;

  void At(link_hold::ExchangeStep step, uint32_t n) override {
    if (next_) next_->At(step, n);
    if (step != link_hold::ExchangeStep::BeforeWrite) return;
    std::unique_lock<std::mutex> lock(m_);
    reached_ = true;
    reach_.notify_all();
    open_.wait_for(lock, std::chrono::seconds(30), [this] { return opened_; });
  }
  // Until the worker waits at the write (at most 10 s); whether it does.
  bool Reached() {
    std::unique_lock<std::mutex> lock(m_);
    return reach_.wait_for(lock, std::chrono::seconds(10), [this] { return reached_ || opened_; }) && !opened_;
  }
  void Open() {
    {
      std::lock_guard<std::mutex> lock(m_);
      opened_ = true;
    }
    open_.notify_all();
  }

 private:
  link_hold::ExchangeHold* next_;
  std::mutex m_;
  std::condition_variable open_, reach_;
  bool opened_ = false, reached_ = false;
};

class ThreadWindow : public window_test::MainWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
    WriteSettings(window_test::PortSettings(PortPath()) +
                  "[f1]\r\nNumber_bits=1\r\nRegim_delay=0\r\n");
    vcl::SetModalResponder([this](TForm& f) -> TModalResult {
      auto it = answers_.find(f.Name());
      if (it != answers_.end()) return it->second(f);
      return f.Name() == "Form11" ? mrNone : mrOk;  // the wait dialog runs its own loop
    });
    RegisterAllPages();
    OpenWindow();
    ASSERT_TRUE(ComPortOpen);
    ASSERT_NE(form_->ModbusThread, nullptr);
    form_->OnClose = [this](TObject*, TCloseAction&) { ++closed_; };
  }

  // Whatever a case made of the replies, the terminal could read the
  // program's frames (those of the last try, where tries were judged).
  void TearDown() override {
    held::ExpectReadable(term_.Log());
    MainWindowTest::TearDown();
  }

  // The device COM7 leads to: the terminal's own link, which follows a
  // replug and leads nowhere while the terminal is hung up.
  std::string PortPath() { return term_.StablePath(); }

  // The open terminal at this address, as opening leaves it.
  void UseTerminal(uint8_t address, int deviceType = 0) {
    delete form_->Device;
    form_->Device = new TMODBUS(address, FullImageRegs, ComHandle.load(), 0);
    form_->DeviceType = deviceType;
  }
  // Until the thread and the completion timers are done.
  bool Settle(int timeoutMs = 20000) { return WaitUntilIdle(timeoutMs, 30); }

  // Runs `body`, exchanges with the terminal and their checks, until a try
  // is judged: one whose checks failed while the terminal was held up (its
  // log shows a request read late or not at all) says nothing and is made
  // again, with the try's message boxes forgotten and no error pending. The
  // case is skipped with the reason when every try was held. allow: what
  // the case's own faults may take (a reply it slowed).
  void Judged(const std::function<void()>& body, const std::function<void(sim::HeldBounds&)>& allow = nullptr) {
    const size_t boxes = vcl::MessageBoxes().size();
    held::JudgeWhileHeld(::testing::UnitTest::GetInstance()->current_test_info()->name(), term_,
                         [&] {
                           EXPECT_TRUE(Settle()) << "the worker thread is still busy";
                           vcl::ForgetMessageBoxesFrom(boxes);
                           form_->ThreadError = 0;
                         },
                         body, allow);
  }
  // Runs `body` until a try is judged: one whose checks failed while the
  // machine held a thread of the test for `slack` or more says nothing and
  // is made again, its message boxes forgotten.
  void JudgedOnMachine(std::chrono::milliseconds slack, const std::function<void()>& body) {
    const size_t boxes = vcl::MessageBoxes().size();
    bool again = false;
    held::JudgeOnMachine(::testing::UnitTest::GetInstance()->current_test_info()->name(), slack, [&] {
      if (std::exchange(again, true)) {
        EXPECT_TRUE(Settle()) << "the worker thread is still busy";
        vcl::ForgetMessageBoxesFrom(boxes);
        form_->ThreadError = 0;
      }
      body();
    });
  }

  sim::Terminal term_;
  std::map<String, std::function<TModalResult(TForm&)>> answers_;
  int closed_ = 0;
};

}  // namespace thread_test
