// TThread life, and control changes made by a worker.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/testhooks.h"
#include "vcl/vcl.h"

namespace {

// Runs one "command" per Resume and suspends itself, as the link's worker.
class CommandThread : public TThread {
 public:
  CommandThread() : TThread(true) {}
  ~CommandThread() override {
    Terminate();
    Resume();
    vcl::WaitFor(*this);
  }
  std::atomic<int> runs{0};

 protected:
  void Execute() override {
    while (!Terminated()) {
      ++runs;
      Suspend();
    }
  }
};

TEST(Thread, CreatedSuspendedRunsOnResumeAndSuspendsItself) {
  CommandThread t;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(t.runs, 0);
  EXPECT_TRUE(vcl::Suspended(t));
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    t.Resume();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (t.runs < i && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    EXPECT_EQ(t.runs, i);
  }
}

TEST(Thread, ResumeBeforeTheThreadSuspendsIsNotLost) {
  class Slow : public TThread {
   public:
    Slow() : TThread(true) {}
    ~Slow() override {
      Terminate();
      Resume();
      vcl::WaitFor(*this);
    }
    std::atomic<int> runs{0};
    std::atomic<bool> busy{false};

   protected:
    void Execute() override {
      while (!Terminated()) {
        busy = true;
        ++runs;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        busy = false;  // the GUI may resume now, before Suspend is reached
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Suspend();
      }
    }
  } t;
  t.Resume();
  while (t.runs < 1) std::this_thread::yield();
  while (t.busy) std::this_thread::yield();
  t.Resume();  // arrives before the worker's Suspend
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (t.runs < 2 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  EXPECT_EQ(t.runs, 2);
}

TEST(Thread, NotSuspendedStartsAfterConstruction) {
  class Quick : public TThread {
   public:
    Quick() : TThread(false) {}
    std::atomic<bool> ran{false};

   protected:
    void Execute() override { ran = true; }
  } t;
  EXPECT_TRUE(vcl::RunUntil([&] { return t.ran.load(); }, 20000));
  vcl::WaitFor(t);
}

TEST(Thread, SynchronizeRunsOnTheGuiThreadWhileItKeepsWorking) {
  class Sync : public TThread {
   public:
    Sync() : TThread(true) {}
    std::atomic<bool> onGui{false};
    std::atomic<bool> done{false};

   protected:
    void Execute() override {
      Synchronize([this] { onGui = vcl::IsGuiThread(); });
      done = true;
    }
  } t;
  auto* timer = new TTimer(nullptr);
  timer->SetInterval(1);
  std::atomic<int> ticks{0};
  timer->OnTimer = [&](TObject*) { ++ticks; };
  t.Resume();
  EXPECT_TRUE(vcl::RunUntil([&] { return t.done.load(); }, 20000));
  EXPECT_TRUE(t.onGui);
  EXPECT_GT(ticks, 0);
  delete timer;
  vcl::WaitFor(t);
}

// The worker changes controls while the GUI thread does not look: it never
// waits, reads back what it wrote, and the GUI ends up showing everything in
// the order it was done.
TEST(Thread, WorkerControlChangesReachTheGuiInOrderWithoutBlocking) {
  TForm form(nullptr);
  auto* grid = new TStringGrid(&form);
  grid->SetParent(&form);
  grid->SetColCount(3);
  grid->SetRowCount(1);
  grid->SetFixedRows(0);
  auto* label = new TLabel(&form);
  label->SetParent(&form);
  auto* bar = new TProgressBar(&form);
  bar->SetParent(&form);
  auto* tree = new TTreeView(&form);
  tree->SetParent(&form);
  auto* done = new TTimer(&form);
  done->SetEnabled(false);
  done->SetInterval(1);
  std::vector<std::string> seenAtDone;
  done->OnTimer = [&](TObject*) {
    done->SetEnabled(false);
    seenAtDone.push_back(vcl::ViewText(label));
    seenAtDone.push_back(vcl::ViewText(bar));
  };
  form.Show();

  class Worker : public TThread {
   public:
    Worker() : TThread(true) {}
    TStringGrid* grid;
    TLabel* label;
    TProgressBar* bar;
    TTreeView* tree;
    TTimer* done;
    std::atomic<bool> finished{false};
    std::vector<std::string> mismatches;

   protected:
    void Execute() override {
      TTreeNode* root = tree->Items()->AddChild(nullptr, "MN5");
      for (int r = 0; r < 200; ++r) {
        grid->SetRowCount(r + 1);
        for (int c = 0; c < 3; ++c) {
          const String s = std::to_string(r) + ":" + std::to_string(c);
          grid->SetCells(c, r, s);
          if (grid->Cells(c, r) != s) mismatches.push_back(s);
        }
        label->SetCaption("Запись " + std::to_string(r));
        bar->SetPosition(r / 2);
        if (r % 50 == 0) tree->Items()->AddChildObject(root, "Адрес " + std::to_string(r), reinterpret_cast<void*>(intptr_t(r)));
      }
      label->Font()->SetColor(clRed);
      done->SetEnabled(true);
      finished = true;
    }
  } w;
  w.grid = grid;
  w.label = label;
  w.bar = bar;
  w.tree = tree;
  w.done = done;
  w.Resume();
  // The GUI thread does not process events here: the worker must finish.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!w.finished && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(w.finished);
  EXPECT_TRUE(w.mismatches.empty());
  EXPECT_EQ(grid->RowCount(), 200);  // the model is current at once

  EXPECT_TRUE(vcl::RunUntil([&] { return !seenAtDone.empty(); }, 20000));
  // The timer was enabled last, so everything before it had been shown.
  EXPECT_EQ(seenAtDone, (std::vector<std::string>{"Запись 199", "99"}));
  const String view = vcl::ViewText(grid);
  EXPECT_EQ(view.substr(0, view.find('\n')), "200x3");
  EXPECT_NE(view.find("\n199:0|199:1|199:2"), String::npos);
  EXPECT_EQ(vcl::ViewText(tree), "MN5\n  Адрес 0\n  Адрес 50\n  Адрес 100\n  Адрес 150");
  EXPECT_EQ(tree->Items()->Item(2)->Data(), reinterpret_cast<void*>(intptr_t(50)));
  vcl::WaitFor(w);
}

// A picture kept for later and a size without pixels are made once, whole,
// by whichever thread first needs them; a thread that asks meanwhile waits.
TEST(Thread, PicturesAreMadeOnceByWhicheverThreadFirstNeedsThem) {
  static std::atomic<int> made{0};
  vcl::RegisterBitmapResource("VCLTEST_THREADED", [](TBitmap& b) {
    ++made;
    b.SetSize(64, 48);
    TCanvas* c = b.Canvas();
    c->Brush()->SetColor(clLime);
    c->FillRect(Rect(0, 0, 64, 48));
    c->Pen()->SetColor(clRed);
    c->Brush()->SetColor(clBlue);
    c->Rectangle(0, 40, 10, 48);
  });
  TBitmap().Canvas()->TextWidth("x");  // the font set-up belongs to the GUI thread
  struct Seen {
    int w = 0;
    TColor corner = clNone, inside = clNone, plain = clNone;
    bool operator==(const Seen&) const = default;
  };
  const Seen whole{64, clRed, clBlue, clWhite};
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    made = 0;
    TBitmap pic, plain;
    pic.LoadFromResourceName("VCLTEST_THREADED");
    plain.SetSize(30, 30);
    std::atomic<bool> go{false};
    auto look = [&] {
      while (!go) std::this_thread::yield();
      Seen s;
      s.w = pic.Width();
      s.corner = pic.TransparentColor();
      s.inside = pic.Canvas()->Pixels(5, 44);
      s.plain = plain.Canvas()->Pixels(29, 29);
      return s;
    };
    Seen byWorker;
    std::thread worker([&] { byWorker = look(); });
    go = true;
    const Seen byGui = look();
    worker.join();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(byGui == whole);
    EXPECT_TRUE(byWorker == whole);
  }
}

}  // namespace

namespace {

// What a worker writes before it posts a call is seen by the call, also under
// ThreadSanitizer (the hand-over marks the order Qt's queue keeps).
TEST(ThreadHandOver, WritesBeforePostingAreSeenByThePostedCall) {
  int handedOver = 0;  // plain int: the hand-over alone orders it
  std::atomic<bool> ran{false};
  std::thread worker([&] {
    handedOver = 42;
    vcl::PostToGui([&] {
      EXPECT_EQ(handedOver, 42);
      ran = true;
    });
  });
  worker.join();
  EXPECT_TRUE(vcl::RunUntil([&] { return ran.load(); }, 5000));
}

// A planted race through the queue: a write after posting, read inside the
// posted call. Only run on purpose (RELAYTOOL_PLANT_RACE=1): scripts/test
// checks that ThreadSanitizer reports it, i.e. that nothing hides races in
// project code that pass through Qt.
TEST(ThreadHandOver, PlantedRaceAfterPosting) {
  if (!std::getenv("RELAYTOOL_PLANT_RACE")) GTEST_SKIP() << "run by scripts/test under ThreadSanitizer";
  int racy = 0;
  std::atomic<bool> ran{false};
  std::thread worker([&] {
    vcl::PostToGui([&] {
      volatile int seen = racy;
      (void)seen;
      ran = true;
    });
    racy = 1;  // after posting: unordered against the read
  });
  EXPECT_TRUE(vcl::RunUntil([&] { return ran.load(); }, 5000));
  worker.join();
}

}  // namespace
