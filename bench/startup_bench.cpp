// Start-up and terminal opening, next to a minimal Qt window (a QMainWindow
// holding a QTabWidget) built by the same binary.
//
// Cold start, a fresh process of this binary per run and window (--runs runs,
// default 7), the minimal window and the main window started the same way
// (the splash answered at once), the main window also with its pages built
// in the constructor: the window's construction, exec to the
// window's first frame painted, CPU time and peak RSS there, and exec to the
// terminals' pages built after that frame with what they queued run.
// Offscreen; with DISPLAY set (e.g. under xvfb-run) on the display as well.
// Then, offscreen in this process: opening every emulated terminal of the
// tree, the double click alone and until the window is idle (completion
// timers included).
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
#include <QTimer>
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
#include "platform/startheap.h"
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

// CPU time of the calling thread in ms: what a loaded machine does not inflate.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

void Row(const char* what, std::vector<double> v, double scale = 1.0) {
  if (v.empty()) return;
  std::sort(v.begin(), v.end());
  std::printf("  %-56s %8.1f %8.1f %8.1f\n", what, v.front() * scale, v[v.size() / 2] * scale, v.back() * scale);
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

// Opening every emulated terminal of the tree in one main window, offscreen.
void Openings(int runs) {
  vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
  vcl::SetMessageBoxResponder([](const vcl::MessageBoxRecord&) { return IDOK; });
  RegisterAllPages();

  std::vector<std::string> nodes;
  std::vector<std::vector<double>> handler, idle;
  for (int run = 0; run < runs; ++run) {
    auto* f = new TForm1(nullptr);
    f->Show();
    DrainEvents();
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

  std::printf("opening an emulated terminal, offscreen, %d runs   min   median      max (ms)\n", runs);
  std::printf("  (the double click alone | until idle)\n");
  double worst = 0;
  for (size_t i = 0; i < nodes.size(); ++i) {
    Row(("  " + platform::Cp1251ToUtf8(nodes[i])).c_str(), handler[i]);
    Row("    until idle", idle[i]);
    worst = std::max(worst, Median(handler[i]));
  }
  std::printf("goal: slowest opening median %.1f <= 20 ms: %s\n", worst, worst <= 20 ? "met" : "NOT met");
}

// ---- a fresh process per run ---------------------------------------------

struct ChildResult {
  double construction = 0;     // the window's constructor (ms)
  double constructionCpu = 0;  // its CPU time (ms)
  double shown = 0;            // exec to the window's first frame painted (ms)
  double cpuMs = 0;
  double rssMb = 0;
  double ready = 0;            // exec to everything built and settled (ms)
  double readyCpu = 0;
  bool ok = false;
};

double ProcessCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// In the child: notes when the watched window paints its first frame, then,
// once built() holds and the events queued by then have run, prints the
// figures and ends at once.
class FirstFrame : public QObject {
 public:
  explicit FirstFrame(double exec) : exec_(exec) {}
  QWidget* window = nullptr;
  std::function<bool()> built = [] { return true; };
  double construction = 0, constructionCpu = 0;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (shown_ < 0 && e->type() == QEvent::Paint && o == window) {
      shown_ = MonotonicMs() - exec_;
      cpu_ = ProcessCpuMs();
      rusage u{};
      getrusage(RUSAGE_SELF, &u);
      rss_ = double(u.ru_maxrss) / 1024.0;
    }
    if (shown_ >= 0 && !waiting_ && built()) {
      waiting_ = true;
      QTimer::singleShot(0, [this] {
        std::printf("%.3f %.3f %.3f %.3f %.3f %.3f %.3f\n", construction, constructionCpu, shown_, cpu_, rss_,
                    MonotonicMs() - exec_, ProcessCpuMs());
        std::fflush(stdout);
        _exit(0);
      });
    }
    return false;
  }

 private:
  double exec_;
  double shown_ = -1, cpu_ = 0, rss_ = 0;
  bool waiting_ = false;
};

// The windows as the program starts its own: the application object, the
// window constructed, then the event loop shows it. "program" builds the
// main window as the program does (its pages after the first frame),
// "in-constructor" with every page built in the constructor.
int Child(int argc, char** argv, const char* mode, double exec) {
  const bool inConstructor = std::strcmp(mode, "in-constructor") == 0;
  if (inConstructor || std::strcmp(mode, "program") == 0) {
    platform::PrepareStartHeap();
    vcl::InitApplication(argc, argv);
    FirstFrame watch(exec);
    // The splash (built, not shown) answered at once: its 2 s are a wait,
    // not start-up work.
    vcl::EnableTestMode();
    vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
    qApp->installEventFilter(&watch);
    RegisterAllPages();
    const double t0 = MonotonicMs(), c0 = ThreadCpuMs();
    TForm1* f = Application->CreateForm<TForm1>(inConstructor ? TForm1::PageBuild::InConstructor
                                                              : TForm1::PageBuild::AfterFirstFrame);
    watch.construction = MonotonicMs() - t0;
    watch.constructionCpu = ThreadCpuMs() - c0;
    watch.window = f->Widget();
    static bool pagesBuilt = false;
    pagesBuilt = !f->Pages().empty();
    if (pagesBuilt) platform::EndStartHeap();
    f->OnPagesBuilt = [](TObject*) {
      platform::EndStartHeap();
      pagesBuilt = true;
    };
    watch.built = [] { return pagesBuilt; };
    return Application->Run();
  }
  QApplication app(argc, argv);
  FirstFrame watch(exec);
  app.installEventFilter(&watch);
  const double t0 = MonotonicMs(), c0 = ThreadCpuMs();
  QMainWindow* w = MinimalWindow();
  watch.construction = MonotonicMs() - t0;
  watch.constructionCpu = ThreadCpuMs() - c0;
  watch.window = w;
  w->show();
  return app.exec();
}

ChildResult Spawn(const char* self, const char* mode, const char* platformName) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) env.emplace_back(*e);
  env.emplace_back(std::string("QT_QPA_PLATFORM=") + platformName);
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
    r.ok = std::sscanf(out.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &r.construction, &r.constructionCpu, &r.shown,
                       &r.cpuMs, &r.rssMb, &r.ready, &r.readyCpu) == 7;
  }
  close(fds[0]);
  return r;
}

struct Figures {
  std::vector<double> ctor, ctorCpu, shown, cpu, rss, ready, readyCpu;
  void Add(const ChildResult& r) {
    ctor.push_back(r.construction);
    ctorCpu.push_back(r.constructionCpu);
    shown.push_back(r.shown);
    cpu.push_back(r.cpuMs);
    rss.push_back(r.rssMb);
    ready.push_back(r.ready);
    readyCpu.push_back(r.readyCpu);
  }
  void Print(const std::string& who, bool pages) const {
    Row((who + ": construction (ms)").c_str(), ctor);
    Row((who + ": construction CPU (ms)").c_str(), ctorCpu);
    Row((who + ": exec to shown (ms)").c_str(), shown);
    Row((who + ": CPU to shown (ms)").c_str(), cpu);
    Row((who + ": peak RSS (MB)").c_str(), rss);
    if (!pages) return;
    Row((who + ": exec to every page built (ms)").c_str(), ready);
    Row((who + ": CPU to every page built (ms)").c_str(), readyCpu);
  }
};

// Returns false when the goals are not met.
bool ColdStart(const char* self, const char* platformName, int runs) {
  Figures bare, program, inConstructor;
  for (int run = 0; run < runs; ++run) {
    const ChildResult b = Spawn(self, "minimal", platformName);
    const ChildResult p = Spawn(self, "program", platformName);
    const ChildResult c = Spawn(self, "in-constructor", platformName);
    if (!b.ok || !p.ok || !c.ok) {
      std::printf("%s: a child process gave no figures\n", platformName);
      return false;
    }
    bare.Add(b);
    program.Add(p);
    inConstructor.Add(c);
  }
  std::printf("cold start, %s, a fresh process per run, %d runs    min   median      max\n", platformName, runs);
  bare.Print("minimal window", false);
  program.Print("main window", true);
  inConstructor.Print("pages in the constructor", true);
  const double ctorLimit = 2 * Median(bare.ctor) + 100, shownLimit = 2 * Median(bare.shown);
  const double ctor = Median(program.ctor), shown = Median(program.shown);
  const bool ctorMet = ctor <= ctorLimit, shownMet = shown <= shownLimit;
  std::printf("goal: construction %.1f <= %.1f ms (2x minimal + 100): %s\n", ctor, ctorLimit,
              ctorMet ? "met" : "NOT met");
  std::printf("goal: exec to shown %.1f <= %.1f ms (2x minimal): %s\n", shown, shownLimit,
              shownMet ? "met" : "NOT met");
  const double rssLimit = 1.6 * Median(bare.rss);
  std::printf("goal: peak RSS %.1f <= %.1f MB (1.6x minimal): %s\n", Median(program.rss), rssLimit,
              Median(program.rss) <= rssLimit ? "met" : "NOT met");
  return ctorMet && shownMet;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
    const char* exec = std::getenv("RELAYTOOL_BENCH_EXEC");
    return Child(argc, argv, argv[2], exec ? std::atof(exec) : MonotonicMs());
  }
  int runs = 7;
  bool cold = true, openings = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    if (std::strcmp(argv[i], "--cold-only") == 0) openings = false;
    if (std::strcmp(argv[i], "--openings-only") == 0) cold = false;
  }
  const fs::path self = fs::canonical("/proc/self/exe");
  const fs::path dir = fs::temp_directory_path() / ("relaytool-startup-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  // No port to open; the rest of start-up as on a user's machine.
  std::ofstream("settings.ini", std::ios::binary) << "[p]\r\nPort=99\r\nBaudRate=19200\r\nStopBits=0\r\nDataBits=8\r\nParity=No\r\n[f1]\r\nNumber_bits=5\r\nRegim_delay=0\r\n";

  bool met = true;
  if (cold) {
    met = ColdStart(self.c_str(), "offscreen", runs) && met;
    if (std::getenv("DISPLAY"))
      met = ColdStart(self.c_str(), "xcb", runs) && met;
    else
      std::printf("no DISPLAY: the cold start on a display skipped (run under xvfb-run -a)\n");
  }
  if (openings) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    vcl::InitApplication(argc, argv);
    vcl::EnableTestMode();
    Openings(runs);
  }
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return met ? 0 : 1;
}
