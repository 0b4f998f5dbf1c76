// Start-up as the program runs it, next to bare Qt windows started the same
// way by relaytool_startup_anchor (a binary of its own, linked with Qt alone).
//
// Cold start, a fresh process per run: the program's start-up
// (StartMainWindow(), then the message loop), its splash closed by a double
// click on its picture as soon as it is painted (--splash-wait: by its own
// timer). Exec to the splash painted, exec to the main window painted, peak
// RSS once the main window is shown; then in the same process, emulation on,
// one emulated terminal opened first, every other one after it and the first
// one again: that terminal's first and later opening, and the peak RSS with
// every emulated terminal opened. Each run starts one such process per
// emulated terminal, so that every terminal is once the first opened.
// Offscreen; with DISPLAY set (e.g. under xvfb-run) the start-up on the
// display as well.
//
// Then the GUI thread's CPU time per second with MN5's and FR5's
// "Измерения и Контроль" page shown in emulation, auto-update on, over
// --seconds (default 60), against the bare window shown as long.
//
// Figures are min / median / max in milliseconds (RSS in MB); the goals are
// judged on the medians.
#include "clocks.h"
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/mainform.h"
#include "app/modeltable.h"
#include "platform/text.h"
#include "startup.h"
#include "support/testhooks.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using bench::MonotonicMs;
using bench::PeakRssMb;
using bench::ThreadCpuMs;

double ProcessCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Row(const std::string& what, std::vector<double> v) {
  if (v.empty()) return;
  std::sort(v.begin(), v.end());
  std::printf("  %-50s %9.1f %9.1f %9.1f\n", what.c_str(), v.front(), v[v.size() / 2], v.back());
}

// UTF-8 text padded to `width` characters.
std::string Padded(std::string text, size_t width) {
  size_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  if (chars < width) text.append(width - chars, ' ');
  return text;
}

void Goal(const char* what, double value, double limit, const char* how) {
  std::printf("goal: %s %.2f <= %.2f (%s): %s\n", what, value, limit, how, value <= limit ? "met" : "NOT met");
}

// Events already queued (and what they post in turn), without waiting.
void DrainEvents() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Runs events until pred() holds (no polling interval adds to the figure);
// false when it still does not after a minute.
bool RunEventsUntil(const std::function<bool()>& pred) {
  bool late = false;
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, [&late] { late = true; });
  bound.start(60000);
  while (!pred() && !late) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
  return pred();
}

// ---- in the child: the program -------------------------------------------

bool Idle(TForm1* f) { return !f->ThreadBusy && !f->Timer7->Enabled() && !f->Timer8->Enabled(); }

TTreeNode* NodeNamed(TForm1* f, const String& name) {
  for (TTreeNode* n = f->TreeView1->Items()->GetFirstNode(); n; n = n->GetNext())
    if (vcl::Level(n) == 1 && n->Text() == name) return n;
  return nullptr;
}

// Double click on the node, until the window is idle and what that queued
// (its painting included) has run; ms, or -1 when the node is not there or
// the window stays busy.
double Open(TForm1* f, const String& node) {
  TTreeNode* n = NodeNamed(f, node);
  if (!n) return -1;
  const double t0 = MonotonicMs();
  vcl::DblClickNodeByUser(f->TreeView1, n);
  if (!RunEventsUntil([f] { return Idle(f); })) return -1;
  DrainEvents();
  return MonotonicMs() - t0;
}

// A user's double click at the middle of the window.
void DoubleClick(QWidget* window) {
  const QPoint mid = window->rect().center();
  QWidget* target = window->childAt(mid);
  if (!target) target = window;
  const QPoint at = target->mapFrom(window, mid), global = window->mapToGlobal(mid);
  for (QEvent::Type type :
       {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  }
}

// Notes the first frame of the splash (any window painted while the main
// window is made) and of the main window.
class StartWatch : public QObject {
 public:
  StartWatch(double exec, bool splashWait) : exec_(exec), splashWait_(splashWait) {}
  void MainWindowMade(QWidget* main, std::function<void()> then) {
    main_ = main;
    then_ = std::move(then);
  }
  double splashPainted = -1, mainPainted = -1, cpuAtMain = 0;

  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Paint || !o->isWidgetType()) return false;
    QWidget* window = static_cast<QWidget*>(o)->window();
    if (!main_) {
      if (splashPainted < 0) {
        splashPainted = MonotonicMs() - exec_;
        if (!splashWait_) {
          QPointer<QWidget> splash = window;
          QTimer::singleShot(0, [splash] {
            if (splash) DoubleClick(splash);
          });
        }
      }
    } else if (window == main_ && then_) {
      mainPainted = MonotonicMs() - exec_;
      cpuAtMain = ProcessCpuMs();
      QTimer::singleShot(0, std::move(then_));
      then_ = nullptr;
    }
    return false;
  }

 private:
  double exec_;
  bool splashWait_;
  QWidget* main_ = nullptr;
  std::function<void()> then_;
};

void Print(const char* key, double value) { std::printf("%s %.4f\n", key, value); }

// Emulation on and the scan run: the nodes that open a terminal.
std::vector<String> ListEmulated(TForm1* f) {
  if (!f->EmulationMode) f->Emul_Worck->Click();
  f->SearchDev->Click();
  DrainEvents();
  std::vector<String> nodes;
  for (TTreeNode* n = f->TreeView1->Items()->GetFirstNode(); n; n = n->GetNext())
    if (vcl::Level(n) == 1) nodes.push_back(n->Text());
  return nodes;
}

// After the main window's first frame: the openings of `terminal` (an index
// of the emulated terminals, -1 for none), or with `seconds` > 0 the GUI
// thread's CPU time on that terminal's measurement page.
void AfterShown(TForm1* f, const StartWatch& watch, int terminal, double seconds) {
  DrainEvents();
  if (watch.splashPainted >= 0) Print("splash_painted", watch.splashPainted);
  Print("main_painted", watch.mainPainted);
  Print("cpu_main", watch.cpuAtMain);
  Print("rss_shown", PeakRssMb());
  vcl::EnableTestMode();
  vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
  vcl::SetMessageBoxResponder([](const vcl::MessageBoxRecord&) { return IDOK; });
  constexpr int count = int(std::size(EmulatedOpeningTable));
  if (terminal >= 0 && terminal < count) {
    const std::vector<String> nodes = ListEmulated(f);
    const String first = EmulatedOpeningTable[terminal].text;
    if (std::find(nodes.begin(), nodes.end(), first) == nodes.end()) {
      Print("absent", 1);  // opened by the program, not listed in its emulated tree
      std::fflush(stdout);
      _exit(0);
    }
    if (seconds > 0) {
      if (Open(f, first) < 0) Print("error", 1);
      f->PageControl1->SelectPageByUser(1);
      if (!f->AutoUpdate) f->Auto->Click();
      RunEventsUntil([f] { return Idle(f); });
      DrainEvents();
      const double c0 = ThreadCpuMs(), t0 = MonotonicMs();
      QEventLoop loop;
      QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
      loop.exec();
      Print("gui_cpu_per_s", (ThreadCpuMs() - c0) / ((MonotonicMs() - t0) / 1000));
    } else {
      Print("first_open", Open(f, first));
      for (const String& node : nodes)
        if (node != first) Open(f, node);
      Print("later_open", Open(f, first));
      Print("rss_all", PeakRssMb());
    }
  }
  std::fflush(stdout);
  _exit(0);
}

// The program's start-up as main() runs it, watched.
int Child(int argc, char** argv, double exec) {
  const int terminal = argc > 2 ? std::atoi(argv[2]) : -1;
  const double seconds = argc > 3 ? std::atof(argv[3]) : 0;
  vcl::InitApplication(argc, argv);
  StartWatch watch(exec, std::getenv("RELAYTOOL_BENCH_SPLASH_WAIT") != nullptr);
  qApp->installEventFilter(&watch);
  TForm1* f = StartMainWindow();
  watch.MainWindowMade(f->Widget(), [f, &watch, terminal, seconds] { AfterShown(f, watch, terminal, seconds); });
  return Application->Run();
}

// ---- in the parent ----------------------------------------------------------

using Result = std::map<std::string, double>;

// Runs `args` (args[0] the binary) with its own QT_QPA_PLATFORM and the
// time it was started; the "key value" lines it printed.
Result Spawn(const std::vector<std::string>& args, const char* platformName, bool splashWait) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 && std::strncmp(*e, "RELAYTOOL_BENCH_", 16) != 0)
      env.emplace_back(*e);
  env.emplace_back(std::string("QT_QPA_PLATFORM=") + platformName);
  if (splashWait) env.emplace_back("RELAYTOOL_BENCH_SPLASH_WAIT=1");
  char exec[64];
  std::snprintf(exec, sizeof exec, "%.3f", MonotonicMs());
  env.emplace_back(std::string("RELAYTOOL_BENCH_EXEC=") + exec);
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> owned = args;
  std::vector<char*> argv;
  for (std::string& s : owned) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  Result r;
  if (rc == 0) {
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
    int status = 0;
    waitpid(pid, &status, 0);
    std::istringstream lines(out);
    std::string key;
    double value = 0;
    while (lines >> key >> value) r[key] = value;
  }
  close(fds[0]);
  return r;
}

struct Figures {
  std::map<std::string, std::vector<double>> values;
  void Add(const Result& r) {
    for (const auto& [k, v] : r) values[k].push_back(v);
  }
  const std::vector<double>& operator[](const std::string& k) { return values[k]; }
  double Mid(const std::string& k) { return Median(values[k]); }
};

struct Binaries {
  std::string self, anchor;
};

void ColdStart(const Binaries& bin, const char* platformName, int runs, bool openings, bool splashWait) {
  constexpr int count = int(std::size(EmulatedOpeningTable));
  Figures bare, splash, program;
  std::vector<Figures> terminals(count);
  std::vector<bool> absent(count, false);
  bool failed = false;
  for (int run = 0; run < runs; ++run) {
    for (int t = 0; t < (openings ? count : 1); ++t) {
      if (absent[t]) continue;
      const Result b = Spawn({bin.anchor, "bare"}, platformName, false);
      const Result s = Spawn({bin.anchor, "splash"}, platformName, false);
      const Result p = Spawn({bin.self, "--child", std::to_string(openings ? t : -1)}, platformName, splashWait);
      if (p.count("absent")) absent[t] = true;
      else if (!b.count("painted") || !s.count("painted") || !p.count("main_painted") ||
          (openings && (!p.count("first_open") || p.at("first_open") < 0 || p.at("later_open") < 0)))
        failed = true;
      bare.Add(b);
      splash.Add(s);
      program.Add(p);
      terminals[t].Add(p);
    }
  }
  std::printf("\ncold start, %s, a fresh process per run, %d processes       min    median       max\n",
              platformName, int(program["main_painted"].size()));
  if (failed) std::printf("  (some processes gave no or incomplete figures)\n");
  std::printf("  splash closed %s\n", splashWait ? "by its own timer" : "by a double click once painted");
  Row("bare window: exec to painted (ms)", bare["painted"]);
  Row("splash-like bare window: exec to painted (ms)", splash["painted"]);
  Row("program: exec to splash painted (ms)", program["splash_painted"]);
  Row("program: exec to main window painted (ms)", program["main_painted"]);
  Row("program: CPU to main window painted (ms)", program["cpu_main"]);
  Row("bare window: peak RSS shown (MB)", bare["rss_shown"]);
  Row("program: peak RSS, main window shown (MB)", program["rss_shown"]);
  if (openings) Row("program: peak RSS, every emulated terminal opened", program["rss_all"]);
  if (!program["splash_painted"].empty())
    Goal("exec to splash painted", program.Mid("splash_painted"), 1.5 * splash.Mid("painted"),
         "1.5x the splash-like bare window, ms");
  Goal("peak RSS, main window shown", program.Mid("rss_shown"), 1.3 * bare.Mid("rss_shown"),
       "1.3x the bare window, MB");
  if (openings)
    Goal("peak RSS, every emulated terminal opened", program.Mid("rss_all"), 1.6 * bare.Mid("rss_shown"),
         "1.6x the bare window, MB");
  if (!openings) return;
  std::printf("\nopening an emulated terminal, %s, until idle and painted (ms)  first   later  first-later\n",
              platformName);
  std::printf("  (first: the first opening in a fresh program; later: again after every other; medians)\n");
  double worst = -1e9;
  std::string worstName;
  for (int t = 0; t < count; ++t) {
    if (absent[t]) continue;
    const double first = terminals[t].Mid("first_open"), later = terminals[t].Mid("later_open");
    const std::string name = platform::Cp1251ToUtf8(EmulatedOpeningTable[t].text);
    std::printf("  %s %9.1f %9.1f %9.1f\n", Padded(name, 24).c_str(), first, later, first - later);
    if (first - later > worst) worst = first - later, worstName = name;
  }
  Goal(("first opening over a later one, worst (" + worstName + ")").c_str(), worst, 100, "ms");
}

void MeasurementPages(const Binaries& bin, double seconds) {
  std::printf("\nGUI thread CPU per second, offscreen, over %.0f s       ms/s\n", seconds);
  const Result bare = Spawn({bin.anchor, "idle", std::to_string(seconds)}, "offscreen", false);
  std::printf("  %-40s %9.3f\n", "bare window shown", bare.count("gui_cpu_per_s") ? bare.at("gui_cpu_per_s") : -1);
  constexpr int count = int(std::size(EmulatedOpeningTable));
  for (int code : {int(DevMN5), int(DevFR5)}) {
    int t = 0;
    while (t < count && EmulatedOpeningTable[t].code != code) ++t;
    if (t == count) continue;
    const Result r = Spawn({bin.self, "--child", std::to_string(t), std::to_string(seconds)}, "offscreen", false);
    const std::string name = platform::Cp1251ToUtf8(EmulatedOpeningTable[t].text);
    if (!r.count("gui_cpu_per_s") || r.count("error")) {
      std::printf("  %s: no figure\n", name.c_str());
      continue;
    }
    // Literals are Windows-1251; the terminal reads UTF-8.
    const std::string page = name + " \"" + platform::Cp1251ToUtf8("Измерения и Контроль") + "\", auto-update";
    std::printf("  %s %9.3f\n", Padded(page, 40).c_str(), r.at("gui_cpu_per_s"));
    Goal((name + " measurement page, GUI thread per second").c_str(), r.at("gui_cpu_per_s"), 3, "ms/s");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--child") == 0) {
    const char* exec = std::getenv("RELAYTOOL_BENCH_EXEC");
    return Child(argc, argv, exec ? std::atof(exec) : MonotonicMs());
  }
  int runs = 5;
  double seconds = 60;
  bool cold = true, openings = true, measure = true, splashWait = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::max(1.0, std::atof(argv[++i]));
    if (std::strcmp(argv[i], "--cold-only") == 0) measure = false;
    if (std::strcmp(argv[i], "--no-openings") == 0) openings = false;
    if (std::strcmp(argv[i], "--measure-only") == 0) cold = false;
    if (std::strcmp(argv[i], "--splash-wait") == 0) splashWait = true;
  }
  const fs::path self = fs::canonical("/proc/self/exe");
  const Binaries bin{self.string(), (self.parent_path() / "relaytool_startup_anchor").string()};
  if (!fs::exists(bin.anchor)) {
    std::fprintf(stderr, "%s not found: build relaytool_startup_anchor\n", bin.anchor.c_str());
    return 2;
  }
  const fs::path dir = fs::temp_directory_path() / ("relaytool-startup-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  // No port to open; the rest of start-up as on a user's machine.
  std::ofstream("settings.ini", std::ios::binary) << "[p]\r\nPort=99\r\nBaudRate=19200\r\nStopBits=0\r\nDataBits=8\r\nParity=No\r\n[f1]\r\nNumber_bits=5\r\nRegim_delay=0\r\n";

  if (cold) {
    ColdStart(bin, "offscreen", runs, openings, splashWait);
    if (std::getenv("DISPLAY"))
      ColdStart(bin, "xcb", runs, false, splashWait);
    else
      std::printf("no DISPLAY: the start-up on a display skipped (run under xvfb-run -a)\n");
  }
  if (measure) MeasurementPages(bin, seconds);
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return 0;
}
