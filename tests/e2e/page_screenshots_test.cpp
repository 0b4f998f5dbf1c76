// Screenshots of every visible tab of every emulated variant, for a person
// to look at: build/artifacts/pages/<variant>-<tab index>.png, the window at
// its design size, each tab selected as the user selects it.
#include <filesystem>

#include "app/modeltable.h"
#include "opening_fixture.h"
#include "vcl/comctrls.h"
#include "vcl/testhooks.h"

namespace opening_test {
namespace {

TEST_F(OpeningWindow, ScreenshotOfEveryTabOfEveryEmulatedVariant) {
  const fs::path dir = fs::path(RELAYTOOL_ARTIFACTS_DIR) / "pages";
  fs::create_directories(dir);
  TForm1& f = *form_;
  f.Show();
  const int width = f.ClientWidth(), height = f.ClientHeight();
  const std::vector<String> nodes = ListEmulatedNodes();
  ASSERT_GE(nodes.size(), 10u);
  for (const String& text : nodes) {
    SCOPED_TRACE(text);
    const char* file = FileNameOf(text);
    ASSERT_NE(file, nullptr) << "add the node to kNodeFiles";
    ASSERT_NO_FATAL_FAILURE(OpenListedNode(text));
    int shots = 0;
    for (int i = 0; i < MainPageCount; ++i) {
      if (!f.Sheet(i)->TabVisible()) continue;
      ASSERT_TRUE(f.PageControl1->SelectPageByUser(i));
      Settle();
      ASSERT_EQ(f.ClientWidth(), width);
      ASSERT_EQ(f.ClientHeight(), height);
      const fs::path png = dir / (std::string(file) + "-" + std::to_string(i) + ".png");
      fs::remove(png);
      ASSERT_TRUE(vcl::GrabToPng(&f, png.string()));
      EXPECT_GT(fs::file_size(png), 1000u);
      ++shots;
    }
    // The connection page and the measurement page at least.
    EXPECT_GE(shots, 2);
    EXPECT_EQ(Messages(), std::vector<String>{});
  }
}

}  // namespace
}  // namespace opening_test
