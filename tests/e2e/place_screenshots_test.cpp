// Screenshots of the places a person checks for cut or covered captions:
// build/artifacts/pages/place-<name>.png.
#include <filesystem>

#include "opening_fixture.h"
#include "support/testhooks.h"

namespace opening_test {
namespace {

// One screenshot to take: the terminal to open, the page of PageControl1 to select, an optional
// list item to click, and the client size the window has when it is grabbed.
struct Place {
  const char* file;
  const char* node;
  int page;         // page index of PageControl1
  const char* list; // a list whose item is clicked first, or nullptr
  // Index of the list entry chosen as the user would; ignored when list is nullptr.
  int item;
  int width, height;  // client size of the window
};

constexpr Place kPlaces[] = {
    {"mn5-direction-diagram", "MN5", 11, "MN5ListBox", 0, 1029, 562},
    {"fr5-editor-leds", "FR5", 11, "MN5ListBox", 10, 1029, 562},
    {"fr5-editor-relays", "FR5", 11, "MN5ListBox", 2, 1029, 562},
    {"fr5-measurement-whole", "FR5", 1, nullptr, 0, 1700, 1000},
    {"ux-measurement", "UX", 1, nullptr, 0, 1029, 562},
    {"m5-configuration", "M5 2 трансформатора", 2, nullptr, 0, 1029, 562},
    {"m7-configuration", "M7", 13, nullptr, 0, 1029, 562},
    {"m7-functions", "M7", 14, "M57ListBox", 0, 1029, 562},
    {"fr5-oscillograph", "FR5", 19, nullptr, 0, 1029, 562},
    {"j7-tabs-1128", "J7", 1, nullptr, 0, 1128, 562},
    {"fr5-tabs-450-last-selected", "FR5", 19, nullptr, 0, 450, 562},
};

TEST_F(OpeningWindow, ScreenshotsOfThePlacesWithCaptions) {
  const fs::path dir = fs::path(RELAYTOOL_ARTIFACTS_DIR) / "pages";
  fs::create_directories(dir);
  TForm1& f = *form_;
  f.Show();
  // Border and caption sizes, measured once, turn each place's client size into the outer size
  // that UserResizeWindow takes.
  const int frameW = f.Width() - f.ClientWidth(), frameH = f.Height() - f.ClientHeight();
  for (const Place& p : kPlaces) {
    SCOPED_TRACE(p.file);
    // Each place starts from the first page, so the page selected for the previous place does not
    // carry into the next opening.
    f.PageControl1->SelectPageByUser(0);
    ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode(p.node));
    vcl::UserResizeWindow(&f, p.width + frameW, p.height + frameH);
    ASSERT_TRUE(f.PageControl1->SelectPageByUser(p.page));
    Settle();
    if (p.list) {
      auto* list = f.Find<TListBox>(p.list);
      ASSERT_NE(list, nullptr);
      vcl::UserChoose(list, p.item);
      Settle();
    }
    vcl::ProcessEventsFor(20);
    const fs::path png = dir / ("place-" + std::string(p.file) + ".png");
    fs::remove(png);
    ASSERT_TRUE(vcl::GrabToPng(&f, png.string()));
    // A file over 1000 bytes rules out an empty or near-empty picture.
    EXPECT_GT(fs::file_size(png), 1000u);
  }
  // Leaves the window at the 1029 x 562 client size that most places use.
  vcl::UserResizeWindow(&f, 1029 + frameW, 562 + frameH);
}

}  // namespace
}  // namespace opening_test
