// The start-up bench's yardstick: bare Qt windows in a binary of their own,
// linked with Qt alone. Started by relaytool_startup_bench as it starts the
// program; prints "key value" lines and ends.
//
//   bare          a QMainWindow holding a QTabWidget: exec to its first frame
//                 painted, peak RSS once it is shown
//   splash        a frameless window showing the splash picture (decoded
//                 from its JPEG file), as a plain Qt splash: the same figures
//   idle SECONDS  the bare window shown: the GUI thread's CPU time per second
//                 over SECONDS
#include "clocks.h"
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

using bench::MonotonicMs;
using bench::PeakRssMb;
using bench::ThreadCpuMs;

// Events already queued (and what they post in turn), without waiting.
void DrainEvents() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Notes the watched window's first frame, then runs then() once.
class FirstFrame : public QObject {
 public:
  FirstFrame(QWidget* window, double exec, std::function<void(double)> then)
      : window_(window), exec_(exec), then_(std::move(then)) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (then_ && e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->window() == window_) {
      const double painted = MonotonicMs() - exec_;
      auto then = std::move(then_);
      then_ = nullptr;
      QTimer::singleShot(0, [then, painted] { then(painted); });
    }
    return false;
  }

 private:
  QWidget* window_;
  double exec_;
  std::function<void(double)> then_;
};

}  // namespace

int main(int argc, char** argv) {
  const char* execText = std::getenv("RELAYTOOL_BENCH_EXEC");
  const double exec = execText ? std::atof(execText) : MonotonicMs();
  const char* mode = argc >= 2 ? argv[1] : "bare";
  QApplication app(argc, argv);
  QWidget* window = nullptr;
  if (std::strcmp(mode, "splash") == 0) {
    auto* splash = new QLabel(nullptr, Qt::Window | Qt::FramelessWindowHint);
    splash->setPixmap(QPixmap(QStringLiteral(RELAYTOOL_SPLASH_JPEG)));
    splash->setGeometry(200, 20, 444, 573);
    window = splash;
  } else {
    auto* w = new QMainWindow();
    auto* tabs = new QTabWidget(w);
    tabs->addTab(new QWidget(), "Tab");
    w->setCentralWidget(tabs);
    w->resize(1024, 700);
    window = w;
  }
  const double seconds = std::strcmp(mode, "idle") == 0 && argc >= 3 ? std::atof(argv[2]) : 0;
  FirstFrame watch(window, exec, [seconds](double painted) {
    DrainEvents();
    std::printf("painted %.3f\nrss_shown %.3f\n", painted, PeakRssMb());
    if (seconds > 0) {
      const double c0 = ThreadCpuMs(), t0 = MonotonicMs();
      QEventLoop loop;
      QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
      loop.exec();
      std::printf("gui_cpu_per_s %.4f\n", (ThreadCpuMs() - c0) / ((MonotonicMs() - t0) / 1000));
    }
    std::fflush(stdout);
    _exit(0);
  });
  app.installEventFilter(&watch);
  window->show();
  return app.exec();
}
