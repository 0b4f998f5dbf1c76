// Start-up and terminal opening, next to a minimal Qt window (a QMainWindow
// holding a QTabWidget) built by the same binary.
//
// Offscreen, in this process, over --runs runs (default 7):
//   - construction: the window's constructor (the splash answered at once),
//     then shown until its first frame is painted;
//   - opening every emulated terminal of the tree: the double click alone, and
//     the double click until the window is idle (completion timers included).
// With a display (DISPLAY set, e.g. under xvfb-run), each run a fresh process
// of this binary: exec to splash visible, exec to main window (the splash's
// 2 s included), CPU time and peak RSS at the main window; the same for the
// minimal window (exec to window visible).
//
// Figures are min / median / max in milliseconds (RSS in MB).
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QTabWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/mainform.h"
#include "link/comport.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "support/testhooks.h"
#include "wiring.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CLOCK_MONOTONIC in ms: comparable between this process and its children.
double MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

void Row(const char* what, std::vector<double> v, double scale = 1.0) {
  if (v.empty()) return;
  std::sort(v.begin(), v.end());
  std::printf("  %-44s %8.1f %8.1f %8.1f\n", what, v.front() * scale, v[v.size() / 2] * scale, v.back() * scale);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Runs events until pred() holds: no polling interval adds to the figure.
void RunEventsUntil(const std::function<bool()>& pred) {
  while (!pred()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
}

// Events already queued (and what they post in turn), without waiting.
void DrainEvents() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The first frame of a shown window: its backing store flushed once.
class FramePainted : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && qobject_cast<QWidget*>(o) && static_cast<QWidget*>(o)->isWindow())
      painted = true;
    return false;
  }
  bool painted = false;
};

double ShowUntilPainted(QWidget* w, const std::function<void()>& show) {
  FramePainted f;
  w->installEventFilter(&f);
  const auto t0 = Clock::now();
  show();
  RunEventsUntil([&] { return f.painted; });
  const double ms = Ms(Clock::now() - t0);
  w->removeEventFilter(&f);
  return ms;
}

QMainWindow* MinimalWindow() {
  auto* w = new QMainWindow();
  auto* tabs = new QTabWidget(w);
  tabs->addTab(new QWidget(), "Tab");
  w->setCentralWidget(tabs);
  w->resize(1024, 700);
  return w;
}

bool Idle(TForm1* f) { return !f->ThreadBusy && !f->Timer7->Enabled() && !f->Timer8->Enabled(); }

std::vector<std::string> EmulatedNodes(TForm1* f) {
  if (!f->EmulationMode) f->Emul_Worck->Click();
  f->SearchDev->Click();
  std::vector<std::string> names;
  for (TTreeNode* n = f->TreeView1->Items()->GetFirstNode(); n; n = n->GetNext())
    if (vcl::Level(n) == 1) names.push_back(n->Text());
  return names;
}

TTreeNode* NodeNamed(TForm1* f, const std::string& name) {
  for (TTreeNode* n = f->TreeView1->Items()->GetFirstNode(); n; n = n->GetNext())
    if (vcl::Level(n) == 1 && n->Text() == name) return n;
  return nullptr;
}

void Offscreen(int runs) {
  vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
  vcl::SetMessageBoxResponder([](const vcl::MessageBoxRecord&) { return IDOK; });
  RegisterAllPages();

  // Qt's own first-use costs (style, fonts) paid before either is timed.
  delete MinimalWindow();

  std::vector<double> minCtor, minShown, ctor, shown;
  std::vector<std::string> nodes;
  std::vector<std::vector<double>> handler, idle;
  for (int run = 0; run < runs; ++run) {
    {
      const auto t0 = Clock::now();
      QMainWindow* w = MinimalWindow();
      minCtor.push_back(Ms(Clock::now() - t0));
      minShown.push_back(minCtor.back() + ShowUntilPainted(w, [w] { w->show(); }));
      delete w;
      DrainEvents();
    }
    const auto t0 = Clock::now();
    auto* f = new TForm1(nullptr);
    ctor.push_back(Ms(Clock::now() - t0));
    shown.push_back(ctor.back() + ShowUntilPainted(f->Widget(), [f] { f->Show(); }));

    if (nodes.empty()) {
      nodes = EmulatedNodes(f);
      handler.resize(nodes.size());
      idle.resize(nodes.size());
    } else {
      EmulatedNodes(f);
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
      TTreeNode* n = NodeNamed(f, nodes[i]);
      if (!n) continue;
      const auto t1 = Clock::now();
      vcl::DblClickNodeByUser(f->TreeView1, n);
      handler[i].push_back(Ms(Clock::now() - t1));
      RunEventsUntil([f] { return Idle(f); });
      idle[i].push_back(Ms(Clock::now() - t1));
      DrainEvents();
    }
    delete f;
    CloseComPort(nullptr);
    DrainEvents();
  }

  std::printf("offscreen, %d runs                              min   median      max (ms)\n", runs);
  Row("minimal window: constructor", minCtor);
  Row("minimal window: constructor to first frame", minShown);
  Row("main window: constructor", ctor);
  Row("main window: constructor to first frame", shown);
  std::printf("opening an emulated terminal (double click alone | until idle)\n");
  double worst = 0;
  for (size_t i = 0; i < nodes.size(); ++i) {
    Row(("  " + platform::Cp1251ToUtf8(nodes[i])).c_str(), handler[i]);
    Row("    until idle", idle[i]);
    worst = std::max(worst, Median(handler[i]));
  }
  const double limit = 2 * Median(minShown) + 100;
  std::printf("goal: constructor to first frame %.1f <= %.1f ms (2x minimal + 100): %s\n", Median(shown), limit,
              Median(shown) <= limit ? "met" : "NOT met");
  std::printf("goal: slowest opening median %.1f <= 20 ms: %s\n", worst, worst <= 20 ? "met" : "NOT met");
}

// ---- a fresh process per run, on a display -------------------------------

struct ChildResult {
  double firstVisible = 0;  // exec to the first window exposed (ms)
  double mainVisible = 0;   // exec to the main window exposed (ms)
  double cpuMs = 0;
  double rssMb = 0;
  bool ok = false;
};

// In the child: notes when windows are first exposed and reports on the
// window it waits for, then ends at once.
class ExposeWatch : public QObject {
 public:
  ExposeWatch(double exec, bool program) : exec_(exec), program_(program) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* w = qobject_cast<QWindow*>(o);
    if (e->type() != QEvent::Expose || !w || !w->isExposed()) return false;
    const double now = MonotonicMs() - exec_;
    if (!first_) {
      first_ = w;
      firstMs_ = now;
      if (program_) return false;
    } else if (w == first_) {
      return false;
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const double cpu = double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
                       double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    std::printf("%.3f %.3f %.3f %.3f\n", firstMs_, now, cpu, double(u.ru_maxrss) / 1024.0);
    std::fflush(stdout);
    _exit(0);
  }

 private:
  double exec_;
  bool program_;
  QWindow* first_ = nullptr;
  double firstMs_ = 0;
};

int Child(int argc, char** argv, const char* mode, double exec) {
  const bool program = std::strcmp(mode, "program") == 0;
  if (program) {
    vcl::InitApplication(argc, argv);
    ExposeWatch watch(exec, true);
    qApp->installEventFilter(&watch);
    RegisterAllPages();
    Application->CreateForm<TForm1>();
    return Application->Run();
  }
  QApplication app(argc, argv);
  ExposeWatch watch(exec, false);
  app.installEventFilter(&watch);
  QMainWindow* w = MinimalWindow();
  w->show();
  return app.exec();
}

ChildResult Spawn(const char* self, const char* mode) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) env.emplace_back(*e);
  env.emplace_back("QT_QPA_PLATFORM=xcb");
  char exec[64];
  std::snprintf(exec, sizeof exec, "%.3f", MonotonicMs());
  env.emplace_back(std::string("RELAYTOOL_BENCH_EXEC=") + exec);
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string m = mode;
  std::string flag = "--child";
  char* args[] = {const_cast<char*>(self), flag.data(), m.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, self, &fa, nullptr, args, envp.data());
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  ChildResult r;
  if (rc == 0) {
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
    int status = 0;
    waitpid(pid, &status, 0);
    r.ok = std::sscanf(out.c_str(), "%lf %lf %lf %lf", &r.firstVisible, &r.mainVisible, &r.cpuMs, &r.rssMb) == 4;
  }
  close(fds[0]);
  return r;
}

void OnDisplay(const char* self, int runs) {
  std::vector<double> minVisible, minCpu, minRss, splash, main, cpu, rss;
  for (int run = 0; run < runs; ++run) {
    const ChildResult m = Spawn(self, "minimal");
    const ChildResult p = Spawn(self, "program");
    if (!m.ok || !p.ok) {
      std::printf("a child process gave no figures (is the display reachable?)\n");
      return;
    }
    minVisible.push_back(m.mainVisible);
    minCpu.push_back(m.cpuMs);
    minRss.push_back(m.rssMb);
    splash.push_back(p.firstVisible);
    main.push_back(p.mainVisible);
    cpu.push_back(p.cpuMs);
    rss.push_back(p.rssMb);
  }
  std::printf("display %s, a fresh process per run, %d runs          min   median      max\n",
              std::getenv("DISPLAY"), runs);
  Row("minimal window: exec to visible (ms)", minVisible);
  Row("minimal window: CPU to visible (ms)", minCpu);
  Row("minimal window: peak RSS (MB)", minRss);
  Row("program: exec to splash visible (ms)", splash);
  Row("program: exec to main window (ms)", main);
  Row("program: CPU to main window (ms)", cpu);
  Row("program: peak RSS at main window (MB)", rss);
  const double splashLimit = 2 * Median(minVisible);
  std::printf("goal: exec to splash %.1f <= %.1f ms (2x minimal): %s\n", Median(splash), splashLimit,
              Median(splash) <= splashLimit ? "met" : "NOT met");
  const double rssLimit = 1.6 * Median(minRss);
  std::printf("goal: peak RSS %.1f <= %.1f MB (1.6x minimal): %s\n", Median(rss), rssLimit,
              Median(rss) <= rssLimit ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
    const char* exec = std::getenv("RELAYTOOL_BENCH_EXEC");
    return Child(argc, argv, argv[2], exec ? std::atof(exec) : MonotonicMs());
  }
  int runs = 7;
  bool offscreen = true, display = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    if (std::strcmp(argv[i], "--offscreen-only") == 0) display = false;
    if (std::strcmp(argv[i], "--display-only") == 0) offscreen = false;
  }
  const fs::path self = fs::canonical("/proc/self/exe");
  const fs::path dir = fs::temp_directory_path() / ("relaytool-startup-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  // No port to open; the rest of start-up as on a user's machine.
  std::ofstream("settings.ini", std::ios::binary) << "[p]\r\nPort=99\r\nBaudRate=19200\r\nStopBits=0\r\nDataBits=8\r\nParity=No\r\n[f1]\r\nNumber_bits=5\r\nRegim_delay=0\r\n";

  if (display && std::getenv("DISPLAY")) {
    OnDisplay(self.c_str(), runs);
  } else if (display) {
    std::printf("no DISPLAY: exec-to-window figures skipped (run under xvfb-run -a)\n");
  }
  if (offscreen) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    vcl::InitApplication(argc, argv);
    vcl::EnableTestMode();
    Offscreen(runs);
  }
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return 0;
}
