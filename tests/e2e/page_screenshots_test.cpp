// Screenshots of every visible tab of every emulated variant, for a person
// to look at: build/artifacts/pages/<variant>-<tab index>-<size>.png, each tab
// selected as the user selects it, the window at its smallest size ("min"),
// its design size ("default") and 1450 x 950 ("1450x950"). Each picture holds
// the whole client area, each tab's page is drawn (more than a bare
// background) and the window shows the tab selected.
#include <filesystem>
#include <map>
#include <set>

#include "app/modeltable.h"
#include "opening_fixture.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "support/testhooks.h"

namespace opening_test {
namespace {

struct ShotSize {
  const char* name;
  int width, height;  // the window's client area; 0: as small as it goes
};
constexpr ShotSize kShotSizes[] = {{"min", 0, 0}, {"default", 1029, 562}, {"1450x950", 1450, 950}};

// A picture's colours on a grid 8 pixels apart.
std::vector<TColor> Sample(const std::unique_ptr<TBitmap>& shot) {
  std::vector<TColor> sample;
  for (int y = 0; y < shot->Height(); y += 8)
    for (int x = 0; x < shot->Width(); x += 8) sample.push_back(shot->Canvas()->Pixels(x, y));
  return sample;
}

TEST_F(OpeningWindow, ScreenshotOfEveryTabOfEveryEmulatedVariant) {
  const fs::path dir = fs::path(RELAYTOOL_ARTIFACTS_DIR) / "pages";
  fs::create_directories(dir);
  TForm1& f = *form_;
  f.Show();
  // Shots per terminal ("MN5"), at every size.
  std::map<std::string, int> shots;
  std::map<std::string, std::vector<TColor>> lastShot;  // per terminal
  for (const ShotSize& size : kShotSizes) {
    SCOPED_TRACE(size.name);
    ResizeClient(size.width, size.height);
    const int width = f.ClientWidth(), height = f.ClientHeight();
    if (size.width > 0) {
      ASSERT_EQ(width, size.width);
      ASSERT_EQ(height, size.height);
    }
    // where: "MN5 tab 3".
    lastShot.clear();
    ASSERT_NO_FATAL_FAILURE(ForEveryTabOfEveryTerminal([&](const std::string& where, TTabSheet* sheet) {
      ASSERT_EQ(f.ClientWidth(), width);
      ASSERT_EQ(f.ClientHeight(), height);
      const std::string terminal = where.substr(0, where.find(" tab "));
      const fs::path png = dir / (terminal + "-" + where.substr(where.rfind(' ') + 1) + "-" + size.name + ".png");
      fs::remove(png);
      ASSERT_TRUE(vcl::GrabToPng(&f, png.string()));
      const std::unique_ptr<TBitmap> whole = vcl::Grab(&f);
      EXPECT_EQ(whole->Width(), width) << where;
      EXPECT_GE(whole->Height(), height) << where;  // with the menu bar above the client area
      const std::vector<TColor> page = Sample(vcl::Grab(sheet));
      EXPECT_GE(std::set<TColor>(page.begin(), page.end()).size(), 3u) << where << ": a blank page";
      // Two setting groups may hold the same values; the tab bar still shows
      // which one is selected.
      std::vector<TColor> window = Sample(whole);
      EXPECT_NE(window, lastShot[terminal]) << where << ": the window still shows the tab before it";
      lastShot[terminal] = std::move(window);
      ++shots[terminal];
    }));
  }
  ResizeClient(1029, 562);
  ASSERT_GE(shots.size(), 10u);
  // The connection page and the measurement page at least, at each size.
  for (const auto& [terminal, n] : shots) EXPECT_GE(n, 6) << terminal;
  EXPECT_EQ(Messages(), std::vector<String>{});
}

}  // namespace
}  // namespace opening_test
