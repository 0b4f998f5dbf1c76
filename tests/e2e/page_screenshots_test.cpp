// Screenshots of every visible tab of every emulated variant, for a person
// to look at: build/artifacts/pages/<variant>-<tab index>-<size>.png, each tab
// selected as the user selects it, the window at its smallest size ("min"),
// its design size ("default") and 1450 x 950 ("1450x950").
#include <filesystem>
#include <map>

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

TEST_F(OpeningWindow, ScreenshotOfEveryTabOfEveryEmulatedVariant) {
  const fs::path dir = fs::path(RELAYTOOL_ARTIFACTS_DIR) / "pages";
  fs::create_directories(dir);
  TForm1& f = *form_;
  f.Show();
  // Shots per terminal ("MN5"), at every size.
  std::map<std::string, int> shots;
  for (const ShotSize& size : kShotSizes) {
    SCOPED_TRACE(size.name);
    ResizeClient(size.width, size.height);
    const int width = f.ClientWidth(), height = f.ClientHeight();
    if (size.width > 0) {
      ASSERT_EQ(width, size.width);
      ASSERT_EQ(height, size.height);
    }
    // where: "MN5 tab 3".
    ASSERT_NO_FATAL_FAILURE(ForEveryTabOfEveryTerminal([&](const std::string& where, TTabSheet*) {
      ASSERT_EQ(f.ClientWidth(), width);
      ASSERT_EQ(f.ClientHeight(), height);
      const std::string terminal = where.substr(0, where.find(" tab "));
      const fs::path png = dir / (terminal + "-" + where.substr(where.rfind(' ') + 1) + "-" + size.name + ".png");
      fs::remove(png);
      ASSERT_TRUE(vcl::GrabToPng(&f, png.string()));
      EXPECT_GT(fs::file_size(png), 1000u);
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
