// Every emulated terminal, opened as the user opens it and refreshed as the
// window refreshes it, leaves the window as the golden description says:
// every component, where it sits and what it shows (tests/e2e/golden).
// RELAYTOOL_WRITE_GOLDEN=1 writes the description the window gives instead.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "describe_window.h"
#include "opening_fixture.h"

namespace opening_test {
namespace {

const fs::path kGolden = fs::path(RELAYTOOL_SOURCE_DIR) / "tests/e2e/golden/emulated_variants.txt";

// The first state whole; every later one as the lines it removes ("-") and
// adds ("+") against the state before it.
void AppendState(std::ostringstream& out, const std::string& title, const std::vector<std::string>& now,
                 std::vector<std::string>& before) {
  out << "== " << title << '\n';
  if (before.empty()) {
    for (const std::string& l : now) out << l << '\n';
  } else {
    std::vector<std::string> gone, added;
    std::set_difference(before.begin(), before.end(), now.begin(), now.end(), std::back_inserter(gone));
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(added));
    for (const std::string& l : gone) out << "- " << l << '\n';
    for (const std::string& l : added) out << "+ " << l << '\n';
  }
  before = now;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

class EmulatedVariants : public OpeningWindow {
 protected:
  // The pages come as the program builds them: with each family's first opening.
  void SetUp() override {
    buildFamilies_ = false;
    OpeningWindow::SetUp();
  }
  // Sorted with the Tab chain among the lines, so that states compare as
  // sets; the clock's fields, which show the time of the run, without it.
  std::vector<std::string> Now() {
    vcl::ProcessEventsFor(20);
    std::vector<std::string> d = Describe(*form_, TabChain::Shown);
    MaskClock(d);
    std::sort(d.begin(), d.end());
    return d;
  }
};

TEST_F(EmulatedVariants, LeaveTheWindowAsTheGoldenDescriptionAfterOpeningAndAfterEachRefresh) {
  TForm1& f = *form_;
  f.Show();
  const std::vector<String> nodes = ListEmulatedNodes();
  ASSERT_GE(nodes.size(), 10u);
  // Every terminal once first: the pages of every family are there.
  for (const String& text : nodes) ASSERT_NO_FATAL_FAILURE(OpenListedNode(text));

  std::ostringstream out;
  std::vector<std::string> before;
  for (const String& text : nodes) {
    SCOPED_TRACE(text);
    ASSERT_NE(FileNameOf(text), nullptr) << "add the node to kNodeFiles";
    const std::string name = FileNameOf(text);
    ASSERT_NO_FATAL_FAILURE(OpenListedNode(text));
    AppendState(out, name + " opened", Now(), before);
    for (int i = 1; i <= 2; ++i) {
      f.SpeedButton11Click(&f);  // the refresh of an emulated terminal
      Settle();
      AppendState(out, name + " refresh " + std::to_string(i), Now(), before);
    }
  }

  if (const char* w = std::getenv("RELAYTOOL_WRITE_GOLDEN"); w && *w == '1') {
    std::ofstream(kGolden, std::ios::binary) << out.str();
    GTEST_SKIP() << "written " << kGolden;
  }
  std::ifstream in(kGolden, std::ios::binary);
  ASSERT_TRUE(in) << kGolden;
  std::stringstream golden;
  golden << in.rdbuf();
  const std::vector<std::string> want = Lines(golden.str()), got = Lines(out.str());
  const fs::path actual = fs::path(RELAYTOOL_ARTIFACTS_DIR) / "emulated_variants.txt";
  std::ofstream(actual, std::ios::binary) << out.str();
  std::string state;
  for (size_t i = 0; i < std::min(want.size(), got.size()); ++i) {
    if (want[i].rfind("== ", 0) == 0) state = want[i];
    ASSERT_EQ(got[i], want[i]) << "line " << i + 1 << " in " << state << "; the whole description: " << actual;
  }
  EXPECT_EQ(got.size(), want.size()) << "the whole description: " << actual;
}

}  // namespace
}  // namespace opening_test
