#pragma once
// The whole main window on a simulated terminal: a fresh current directory
// whose settings.ini points COM7 at the simulator, the splash answered, every
// page registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/modeltable.h"
#include "link/activity.h"
#include "link/comport.h"
#include "link/modbus.h"
#include "platform/portlist.h"
#include "sim/sim.h"
#include "support/held_retry.h"
#include "support/main_window.h"
#include "vcl/comctrls.h"
#include "vcl/stdctrls.h"
#include "support/testhooks.h"
#include "wiring.h"

namespace opening_test {

namespace fs = std::filesystem;
using window_test::Messages;

// Sheet numbers (TabSheetN) whose tabs show.
inline std::set<int> VisibleTabs(const TForm1& f) {
  std::set<int> shown;
  for (int i = 0; i < MainPageCount; ++i) {
    const TTabSheet* t = f.Sheet(i);
    if (t->TabVisible()) shown.insert(std::stoi(t->Name().substr(8)));
  }
  return shown;
}

// The emulated nodes and the short names their files get.
struct NodeFile {
  const char* node;
  const char* file;
};
inline constexpr NodeFile kNodeFiles[] = {
    {"M5 2 трансформатора", "M5-2T"}, {"M5 3 трансформатора", "M5-3T"}, {"MN8", "MN8"},
    {"M7 v1", "M7v1"},               {"UX", "UX"},                     {"MN5", "MN5"},
    {"M7", "M7"},                    {"M57", "M57"},                   {"FR5", "FR5"},
    {"7L", "KPDN7L"},                {"J3 100 В", "J3-100V"},          {"J3 200 В", "J3-200V"},
    {"J7", "J7"},
};

inline const char* FileNameOf(const String& node) {
  for (const NodeFile& nf : kNodeFiles)
    if (node == nf.node) return nf.file;
  return nullptr;
}

inline std::vector<String> MemoLines(TForm1& f) { return f.Memo2->Lines()->ToVector(); }

// Register and value of every 0x06 request since the log was cleared.
inline std::vector<std::pair<int, int>> WriteFrames(const sim::Terminal& term) {
  std::vector<std::pair<int, int>> out;
  for (const sim::Frame& f : term.Log())
    if (f.fromMaster && !f.garbage && f.bytes.size() >= 6 && f.bytes[1] == 0x06)
      out.emplace_back(f.bytes[2] << 8 | f.bytes[3], f.bytes[4] << 8 | f.bytes[5]);
  return out;
}

// Findings, one a line, each with the first page it was seen on.
inline std::string FindingsReport(const std::map<std::string, std::set<std::string>>& findings) {
  std::string report;
  for (const auto& [finding, where] : findings) {
    report += finding + "   [" + *where.begin();
    if (where.size() > 1) report += " and " + std::to_string(where.size() - 1) + " more";
    report += "]\n";
  }
  return report;
}

// Page index of the sheet of that name, -1 when none.
inline int SheetIndex(const TForm1& f, const String& name) {
  for (int i = 0; i < MainPageCount; ++i)
    if (f.Sheet(i)->Name() == name) return i;
  return -1;
}

// Every control under parent, depth first.
inline void AllControls(TWinControl* parent, std::vector<TControl*>& out) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    out.push_back(c);
    if (auto* w = dynamic_cast<TWinControl*>(c)) AllControls(w, out);
  }
}

class OpeningWindow : public window_test::MainWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
    // The terminal's own link, not the pty it leads to now: a reopen after a
    // hang-up finds this terminal or nothing.
    WriteSettings(window_test::PortSettings(term_.StablePath()) +
                  "[f1]\r\nNumber_bits=5\r\nRegim_delay=0\r\n");
    vcl::SetModalResponder(window_test::AnswerOk);
    RegisterAllPages();
    OpenWindow();
    ASSERT_TRUE(ComPortOpen) << term_.StablePath() << (fs::exists(term_.StablePath()) ? "" : " (gone)")
                             << " not opened as COM7 (mapped to \"" << platform::ComPortPath(7) << "\" in "
                             << fs::current_path() << "): \"" << PortOpenFailure() << "\", " << Messages().size()
                             << " messages" << (Messages().empty() ? "" : ", the first: ")
                             << (Messages().empty() ? String() : Messages().front());
    if (!form_->StartRequest) StandInForTheWorkerThread();
  }

  // Until the worker thread is wired in: the full read done at once, its
  // completion refreshing the window.
  void StandInForTheWorkerThread() {
    TForm1* f = form_.get();
    f->StartRequest = [f](TTimer* done, int command) {
      if (!f->EmulationMode && command == 0 && f->Device)
        for (uint16_t start = 0; start < FullImageRegs; start += 100)
          f->Device->ReadHoldingRegs(start, std::min<uint16_t>(100, FullImageRegs - start));
      done->SetEnabled(true);
    };
    if (!f->Timer7->OnTimer)
      f->Timer7->OnTimer = [f](TObject*) {
        f->Timer7->SetEnabled(false);
        f->RefreshDevice();
        f->Data_Input->SetVisible(false);
      };
    if (!f->Timer8->OnTimer)
      f->Timer8->OnTimer = [f](TObject*) {
        f->Timer8->SetEnabled(false);
        f->Data_Input->SetVisible(false);
        if (f->PageControl1->ActivePageIndex() == 0) f->RefreshDevice();
      };
  }

  // Double-clicks a scan node "Address <addr>" and waits for the full read.
  // An opening that failed while a loaded machine held the terminal up says
  // nothing and is made again, as the user would; false when every try was
  // held up: the test is then skipped and must return. Inside HeldCase the
  // case is made again instead.
  bool OpenAddress(int addr) {
    const auto open = [&] {
      ClickAddress(addr);
      Settle();
    };
    if (inHeldCase_) {
      Exchange(open);
      return true;
    }
    bool again = false;
    return held::TryWhileHeld("the opening of address " + std::to_string(addr), [&] {
      if (std::exchange(again, true)) UntilTerminalDone();
      return HeldStep(open);
    });
  }

  // Runs `step`, an exchange with the terminal and the wait for it. When it
  // failed ("Терминал не отвечает", or a modal form such as the password
  // dialog left open until its time ran out) and the terminal's log shows a
  // request of the step read late or a reply begun late, returns why and
  // forgets the step's message boxes: such a try says nothing of the
  // program. Else nothing, and the test judges what the step did; so also
  // when a request never reached the terminal. A frame the terminal could
  // not read fails the test. A step with faults injected (the test's own
  // failure) is judged unless a fault was left untaken while the log shows
  // the terminal held up: it failed an earlier request instead. A step
  // inside a try that clocks the requests itself (a hold installed) is only
  // run and its frames looked at: its test bounds the terminal itself. A
  // hold that is a request clock itself times the step.
  held::Try HeldStep(const std::function<void()>& step) {
    const size_t logFrom = term_.Log().size(), requestsFrom = term_.RequestCount();
    auto* outerClock = dynamic_cast<held::RequestClock*>(link_hold::Installed());
    if (link_hold::Installed() && !outerClock) {
      step();
      held::ExpectReadable(term_.Log(), logFrom);
      return std::nullopt;
    }
    const bool planted = term_.PendingFaults() > 0;
    const size_t boxesFrom = vcl::MessageBoxes().size(), modalsFrom = vcl::ModalForms().size();
    sim::HeldBounds bounds;
    if (outerClock) {
      const size_t from = outerClock->Written();
      step();
      bounds = outerClock->Bounds(0, from);
    } else {
      held::RequestClock clock;
      step();
      bounds = clock.Bounds();
    }
    held::ExpectReadable(term_.Log(), logFrom);
    if (planted && term_.PendingFaults() == 0) return std::nullopt;
    const std::vector<String> messages = Messages();
    const std::vector<vcl::ModalRecord> modals = vcl::ModalForms();
    const bool noAnswer =
        std::find(messages.begin() + static_cast<std::ptrdiff_t>(std::min(boxesFrom, messages.size())),
                  messages.end(), String("Терминал не отвечает")) != messages.end();
    const bool timedOut =
        std::any_of(modals.begin() + static_cast<std::ptrdiff_t>(std::min(modalsFrom, modals.size())), modals.end(),
                    [](const vcl::ModalRecord& m) { return m.TimedOut; });
    if (!planted && !noAnswer && !timedOut) return std::nullopt;
    held::Received(term_, requestsFrom + bounds.requests, logFrom);
    // What it read, it has answered: a reply begun late shows in the log.
    term_.WaitForRequestsDone(term_.RequestCount(), std::chrono::seconds(5));
    std::vector<sim::Frame> log = term_.Log();
    log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(std::min(logFrom, log.size())));
    held::Try why = sim::HeldUp(log, bounds);
    if (why) vcl::ForgetMessageBoxesFrom(boxesFrom);
    return why;
  }

  // A case that opens the terminal and exchanges with it: `body` is made
  // again from the start when one of its exchanges (OpenAddress, Exchange)
  // was held up, and the test skipped with the reason when every try was.
  // False then. Checks made before the held exchange stand.
  bool HeldCase(const std::function<void()>& body) {
    return HeldCase(::testing::UnitTest::GetInstance()->current_test_info()->name(), body);
  }
  bool HeldCase(const std::string& what, const std::function<void()>& body) {
    if (inHeldCase_) {
      body();
      return true;
    }
    inHeldCase_ = true;
    bool again = false;
    const bool judged = held::TryWhileHeld(what, [&]() -> held::Try {
      // A fault a held try planted and the terminal never took is no later try's.
      if (std::exchange(again, true)) {
        UntilTerminalDone();
        term_.ClearFaults();
      }
      // A held try says nothing: its message boxes too are forgotten.
      const size_t boxes = vcl::MessageBoxes().size();
      try {
        body();
      } catch (const HeldTry& held) {
        vcl::ForgetMessageBoxesFrom(boxes);
        return held.why;
      }
      return std::nullopt;
    });
    inHeldCase_ = false;
    return judged;
  }
  // An exchange with the terminal and the wait for it: inside HeldCase a
  // held one ends the try. A frame the terminal could not read fails.
  void Exchange(const std::function<void()>& step) {
    if (!inHeldCase_) {
      const size_t logFrom = term_.Log().size();
      step();
      held::ExpectReadable(term_.Log(), logFrom);
      return;
    }
    if (held::Try why = HeldStep(step)) throw HeldTry{*why};
  }

  // Until the terminal has read what the program wrote and finished every
  // write it began, and 200 ms have brought it no new request (at most 5 s):
  // what a held try left on the line reaches no later try.
  void UntilTerminalDone() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      const size_t requests = term_.RequestCount();
      held::Settled(term_, requests);
      if (!term_.WaitForRequests(requests + 1, std::chrono::milliseconds(200))) return;
      if (std::chrono::steady_clock::now() >= end) return;
    }
  }
  // Before a try is made again after a held one: the terminal done with it,
  // and a link that a reply past its window left latched as lost opened
  // again at that address, as the user would. Whether it was opened.
  bool FreshTry(int address) {
    UntilTerminalDone();
    if (!form_->Device || !form_->Device->LinkLost) return false;
    OpenAddress(address);
    return true;
  }

  // The double click alone.
  void ClickAddress(int addr) {
    TTreeNodes* nodes = form_->TreeView1->Items();
    nodes->Clear();
    TTreeNode* group = nodes->Add(nullptr, "Terminal");
    static int mark = 1;
    TTreeNode* node = nodes->AddChildObject(group, "Address " + std::to_string(addr), &mark);
    vcl::DblClickNodeByUser(form_->TreeView1, node);
  }

  // Emulation on, the emulated tree listed, the node of that text opened.
  // Call through ASSERT_NO_FATAL_FAILURE.
  void OpenEmulatedNode(const String& nodeText) {
    TForm1& f = *form_;
    if (!f.EmulationMode) f.Emul_Worck->Click();
    f.SearchDev->Click();
    TTreeNode* node = nullptr;
    for (TTreeNode* n = f.TreeView1->Items()->GetFirstNode(); n && !node; n = n->GetNext())
      if (n->Text() == nodeText) node = n;
    ASSERT_NE(node, nullptr) << nodeText;
    vcl::DblClickNodeByUser(f.TreeView1, node);
    Settle();
    ASSERT_EQ(f.EmulationMode, 1);
    ASSERT_NE(f.Device, nullptr);
    shownNode_ = nodeText;
  }

  // Emulation on and the scan run: the texts of the emulated nodes.
  std::vector<String> ListEmulatedNodes() {
    TForm1& f = *form_;
    if (!f.EmulationMode) f.Emul_Worck->Click();
    f.SearchDev->Click();
    std::vector<String> nodes;
    for (TTreeNode* n = f.TreeView1->Items()->GetFirstNode(); n; n = n->GetNext())
      if (FindEmulatedNode(n->Text())) nodes.push_back(n->Text());
    return nodes;
  }
  // From the connection page, as the user: the scan, then a double click on
  // the node of that text. Call through ASSERT_NO_FATAL_FAILURE.
  void OpenListedNode(const String& text) {
    TForm1& f = *form_;
    shownNode_.clear();
    f.PageControl1->SelectPageByUser(0);
    f.SearchDev->Click();
    TTreeNode* node = nullptr;
    for (TTreeNode* n = f.TreeView1->Items()->GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == text) node = n;
    ASSERT_NE(node, nullptr) << text;
    vcl::DblClickNodeByUser(f.TreeView1, node);
    Settle();
  }

  // The emulated node opened (unless it is the one open) and the sheet of
  // that name shown, as the user. Call through ASSERT_NO_FATAL_FAILURE.
  void ShowEmulatedSheet(const String& node, const String& sheet) {
    if (shownNode_ != node) {
      ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode(node));
      shownNode_ = node;
    }
    const int i = SheetIndex(*form_, sheet);
    ASSERT_GE(i, 0) << sheet;
    ASSERT_TRUE(form_->PageControl1->SelectPageByUser(i)) << sheet;
    Settle();
  }

  // Every emulated terminal opened as the user opens it, each of its visible
  // tabs shown in turn: visit(where, sheet) inspects the page ("MN5 tab 3").
  // Call through ASSERT_NO_FATAL_FAILURE.
  template <class Visit>
  void ForEveryTabOfEveryTerminal(Visit visit) {
    TForm1& f = *form_;
    f.Show();
    const std::vector<String> nodes = ListEmulatedNodes();
    ASSERT_GE(nodes.size(), 10u);
    for (const String& text : nodes) {
      SCOPED_TRACE(text);
      ASSERT_NE(FileNameOf(text), nullptr) << "add the node to kNodeFiles";
      ASSERT_NO_FATAL_FAILURE(OpenListedNode(text));
      for (int i = 0; i < MainPageCount; ++i) {
        if (!f.Sheet(i)->TabVisible()) continue;
        ASSERT_TRUE(f.PageControl1->SelectPageByUser(i));
        Settle();
        visit(std::string(FileNameOf(text)) + " tab " + std::to_string(i), f.Sheet(i));
      }
    }
  }

  // The window's client area resized as the user drags its border.
  void ResizeClient(int width, int height) {
    TForm1& f = *form_;
    vcl::UserResizeWindow(&f, width + f.Width() - f.ClientWidth(), height + f.Height() - f.ClientHeight());
    vcl::ProcessEventsFor(1);
  }

  // Until the completion timers and the worker thread are done: on as long
  // as the link makes progress (a busy machine reads a long journal slowly),
  // so at most 30 s without an exchange and 10 minutes in all.
  void Settle() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    for (;;) {
      const uint64_t activity = LastLinkActivityMs();
      if (WaitUntilIdle(30000, 50)) return;
      if (LastLinkActivityMs() == activity || std::chrono::steady_clock::now() >= end) break;
    }
    ADD_FAILURE() << "the worker thread is still busy";
  }
  // The terminal takes `passed` single-register writes, then falls silent to
  // the next one.
  void SilenceWritesAfter(int passed) {
    sim::FaultSpec pass;
    pass.count = passed;
    pass.onlyFunction = 0x06;
    term_.InjectFault(pass);
    sim::FaultSpec silence;
    silence.kind = sim::Fault::Silence;
    silence.onlyFunction = 0x06;
    term_.InjectFault(silence);
  }

  // Modal forms: the password dialog gets the text and OK (an empty text
  // cancels it), counted from 0 in passwordDialogs_; the wait dialog waits.
  void AnswerPassword(const String& text) {
    passwordDialogs_ = 0;
    vcl::SetModalResponder([this, text](TForm& f) -> TModalResult {
      if (f.Name() != "Form6") return window_test::AnswerOk(f);
      ++passwordDialogs_;
      if (text.empty()) {
        f.Find<TButton>("Button2")->Click();
        return mrCancel;
      }
      f.Find<TEdit>("Parol")->TypeByUser(text);
      f.Find<TButton>("Button1")->Click();
      return 0;  // closes itself once the terminal answered
    });
  }

  // What ends a try of HeldCase.
  struct HeldTry {
    std::string why;
  };

  sim::Terminal term_;
  bool inHeldCase_ = false;
  int passwordDialogs_ = 0;
  String shownNode_;  // the node ShowEmulatedSheet opened
};

}  // namespace opening_test
