// Screenshots of every visible tab of every emulated variant, for a person
// to look at: build/artifacts/pages/<variant>-<tab index>-<size>.png, each tab
// selected as the user selects it, the window at its smallest size ("min"),
// its design size ("default") and 1450 x 950 ("1450x950").
#include <filesystem>

#include "app/modeltable.h"
#include "opening_fixture.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "vcl/testhooks.h"

namespace opening_test {
namespace {

struct ShotSize {
  const char* name;
  int width, height;  // the window's client area; 0: as small as it goes
};
constexpr ShotSize kShotSizes[] = {{"min", 0, 0}, {"default", 1029, 562}, {"1450x950", 1450, 950}};

void ResizeClient(TForm1& f, int width, int height) {
  vcl::UserResizeWindow(&f, width + f.Width() - f.ClientWidth(), height + f.Height() - f.ClientHeight());
  vcl::ProcessEventsFor(1);
}

TEST_F(OpeningWindow, ScreenshotOfEveryTabOfEveryEmulatedVariant) {
  const fs::path dir = fs::path(RELAYTOOL_ARTIFACTS_DIR) / "pages";
  fs::create_directories(dir);
  TForm1& f = *form_;
  f.Show();
  const std::vector<String> nodes = ListEmulatedNodes();
  ASSERT_GE(nodes.size(), 10u);
  for (const String& text : nodes) {
    SCOPED_TRACE(text);
    const char* file = FileNameOf(text);
    ASSERT_NE(file, nullptr) << "add the node to kNodeFiles";
    ASSERT_NO_FATAL_FAILURE(OpenListedNode(text));
    int shots = 0;
    for (const ShotSize& size : kShotSizes) {
      SCOPED_TRACE(size.name);
      ResizeClient(f, size.width, size.height);
      const int width = f.ClientWidth(), height = f.ClientHeight();
      if (size.width > 0) {
        ASSERT_EQ(width, size.width);
        ASSERT_EQ(height, size.height);
      }
      for (int i = 0; i < MainPageCount; ++i) {
        if (!f.Sheet(i)->TabVisible()) continue;
        ASSERT_TRUE(f.PageControl1->SelectPageByUser(i));
        Settle();
        ASSERT_EQ(f.ClientWidth(), width);
        ASSERT_EQ(f.ClientHeight(), height);
        const fs::path png = dir / (std::string(file) + "-" + std::to_string(i) + "-" + size.name + ".png");
        fs::remove(png);
        ASSERT_TRUE(vcl::GrabToPng(&f, png.string()));
        EXPECT_GT(fs::file_size(png), 1000u);
        ++shots;
      }
    }
    ResizeClient(f, 1029, 562);
    // The connection page and the measurement page at least, at each size.
    EXPECT_GE(shots, 6);
    EXPECT_EQ(Messages(), std::vector<String>{});
  }
}

}  // namespace
}  // namespace opening_test
