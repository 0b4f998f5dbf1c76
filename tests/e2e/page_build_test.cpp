// The window as the program starts it: no terminal's pages until one of the
// family's terminals is first opened; that opening leaves the window as it
// leaves a window whose every family was built beforehand, and a later
// opening builds nothing.
#include <algorithm>
#include <string>
#include <vector>

#include "describe_window.h"
#include "opening_fixture.h"

namespace opening_test {
namespace {

class FamilyFirstOpening : public OpeningWindow, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    buildFamilies_ = false;
    OpeningWindow::SetUp();
  }
  std::vector<std::string> Now() {
    vcl::ProcessEventsFor(20);
    std::vector<std::string> d = Describe(*form_, TabChain::Shown);
    MaskClock(d);
    std::sort(d.begin(), d.end() - 1);
    return d;
  }
};

TEST_P(FamilyFirstOpening, BuildsTheFamilyAndLeavesTheWindowAsEveryFamilyBuiltBeforehand) {
  const String node = GetParam();
  TForm1& first = *form_;
  first.Show();
  EXPECT_TRUE(first.Pages().empty()) << "a terminal's page built at start-up";
  std::vector<int> tabs;
  for (int i = 0; i < MainPageCount; ++i)
    if (first.Sheet(i)->TabVisible()) tabs.push_back(i);
  EXPECT_EQ(tabs, std::vector<int>{0});

  ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode(node));
  const std::vector<std::string> lazy = Now();
  const size_t built = first.Pages().size();
  EXPECT_GT(built, 0u);
  ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode(node));
  EXPECT_EQ(first.Pages().size(), built) << "a later opening built pages again";

  // The same terminal on a window whose every family was built first.
  form_.reset();
  CloseComPort(nullptr);
  buildFamilies_ = true;
  OpenWindow();
  if (!form_->StartRequest) StandInForTheWorkerThread();
  form_->Show();
  ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode(node));
  const std::vector<std::string> every = Now();

  // The Tab chain (last line) is the same, every component that shows is
  // alike, and every component the opening built is there with every family.
  // (A hidden control's name for assistive tools comes when its container
  // first shows, so hidden ones compare by name, kind and parent.)
  ASSERT_FALSE(lazy.empty());
  ASSERT_FALSE(every.empty());
  EXPECT_EQ(lazy.back(), every.back());
  const auto shown = [](const std::vector<std::string>& d) {
    std::vector<std::string> out;
    for (auto it = d.begin(); it != d.end() - 1; ++it)
      if (it->find(" shows ") != std::string::npos) out.push_back(*it);
    return out;
  };
  const std::vector<std::string> shownLazy = shown(lazy), shownEvery = shown(every);
  EXPECT_EQ(shownLazy.size(), shownEvery.size());
  for (size_t i = 0; i < std::min(shownLazy.size(), shownEvery.size()); ++i)
    ASSERT_EQ(shownLazy[i], shownEvery[i]) << "first difference among the shown components";
  const auto where = [](const std::vector<std::string>& d) {
    std::vector<std::string> out;
    for (auto it = d.begin(); it != d.end() - 1; ++it) {
      const size_t at = it->find(" at ");
      out.push_back(it->substr(0, at));
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::vector<std::string> builtLazy = where(lazy), builtEvery = where(every);
  for (const std::string& c : builtLazy)
    EXPECT_TRUE(std::binary_search(builtEvery.begin(), builtEvery.end(), c)) << "only after the first opening: " << c;
}

// One terminal of each family and the ones that share families.
INSTANTIATE_TEST_SUITE_P(Families, FamilyFirstOpening,
                         ::testing::Values("M5 2 трансформатора", "MN5", "FR5", "M7", "UX", "J7", "7L",
                                           "J3 100 В"));

}  // namespace
}  // namespace opening_test
