// The window as the program starts it: the terminals' pages built after the
// first frame make the same window as pages built in the constructor, and a
// terminal opens on it alike.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <typeinfo>

#include "describe_window.h"
#include "opening_fixture.h"
#include "platform/text.h"
#include "support/testhooks.h"
#include "vcl/comctrls.h"

namespace opening_test {
namespace {

std::string U(const String& s) { return platform::Cp1251ToUtf8(s); }

// The captions of the tabs shown.
std::vector<std::string> Tabs(TForm1& f) {
  std::vector<std::string> tabs;
  for (int i = 0; i < MainPageCount; ++i)
    if (f.Sheet(i)->TabVisible()) tabs.push_back(U(f.Sheet(i)->Caption()));
  return tabs;
}

// Notes whether the window had painted a frame.
class FramePainted : public QObject {
 public:
  QWidget* window = nullptr;
  bool painted = false;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == window && e->type() == QEvent::Paint) painted = true;
    return false;
  }
};

class PagesAfterTheFirstFrame : public OpeningWindow {};

TEST_F(PagesAfterTheFirstFrame, MakeTheWindowThePagesOfTheConstructorMake) {
  // The window a test builds: every page in the constructor.
  form_->Show();
  vcl::ProcessEventsFor(50);
  const std::vector<std::string> inConstructor = Describe(*form_);
  ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode("MN5"));
  const std::vector<std::string> mn5Tabs = Tabs(*form_);
  ASSERT_GT(mn5Tabs.size(), 3u);

  // The window the program builds, its splash answered at once (the pages
  // come after the window's first frame) or shown (they come while it shows).
  for (const bool splashShown : {false, true}) {
    SCOPED_TRACE(splashShown ? "splash shown" : "splash answered at once");
    form_.reset();
    CloseComPort(nullptr);
    vcl::SetModalResponder([splashShown](TForm& f) -> TModalResult {
      if (f.Name() != "Form3" || !splashShown) return window_test::AnswerOk(f);
      f.Find<TTimer>("Timer1")->SetInterval(300);
      return mrNone;  // its own loop, until its timer closes it
    });
    FramePainted frame;
    qApp->installEventFilter(&frame);
    form_.reset(new TForm1(nullptr, TForm1::PageBuild::AfterFirstFrame));
    frame.window = form_->Widget();
    bool paintedFirst = false, built = !form_->Pages().empty();
    EXPECT_EQ(built, splashShown);
    if (!built) {
      EXPECT_EQ(Tabs(*form_), std::vector<std::string>{U("Связь с устройством")});
    }
    form_->OnPagesBuilt = [&](TObject*) {
      paintedFirst = frame.painted;
      built = true;
    };
    form_->Show();
    EXPECT_TRUE(vcl::RunUntil([&] { return built; }, TForm1::PagesAtTheLatestMs + 5000));
    qApp->removeEventFilter(&frame);
    if (!splashShown) {
      EXPECT_TRUE(paintedFirst) << "the pages came before the window's first frame";
    }
    vcl::ProcessEventsFor(50);
    const std::vector<std::string> afterFrame = Describe(*form_);
    EXPECT_EQ(afterFrame.size(), inConstructor.size());
    for (size_t i = 0; i < std::min(afterFrame.size(), inConstructor.size()); ++i)
      ASSERT_EQ(afterFrame[i], inConstructor[i]) << "first difference at " << i;

    ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode("MN5"));
    EXPECT_EQ(Tabs(*form_), mn5Tabs);
  }
}

}  // namespace
}  // namespace opening_test
