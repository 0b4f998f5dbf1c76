// Emulation: every node of the emulated tree opens without serial traffic;
// the active group shows; switching empties the window.
#include "opening_fixture.h"

#include "pages/m5/m5page.h"
#include "pages/measure/measurepage.h"
#include "vcl/extctrls.h"

namespace opening_test {
namespace {

struct EmulatedCase {
  const char* node;
  int deviceType;
  std::set<int> tabs;
  String secondLine;
};

const EmulatedCase kNodes[] = {
    {"M5 2 трансформатора", 0, {1, 2, 3, 4, 5, 7}, "M5 Количество трансформаторов 2"},
    {"M5 3 трансформатора", 0, {1, 2, 3, 4, 5, 7}, "M5 Количество трансформаторов 3"},
    {"MN5", 8, {1, 2, 7, 17, 18, 19}, "MN5"},
    {"FR5", 10, {1, 2, 7, 17, 18, 19}, "FR5"},
    {"J3 100 В", 2, {1, 2, 3, 4}, "Номинальное напряжение 100 В"},
    {"J3 200 В", 2, {1, 2, 3, 4}, "Номинальное напряжение 220 В"},
    {"J7", 4, {1, 2, 8, 9, 13}, "J7"},
    {"7L", 7, {1, 2, 15, 16}, "KPDN7L"},
    {"M7", 9, {1, 2, 20, 21}, "M7"},
    {"M57", 11, {1, 2, 7, 17, 18, 19}, "M5.7"},
    {"UX", 12, {1, 2, 22}, "VT23-UX"},
};

class Emulation : public OpeningWindow {
 protected:
  void SetUp() override {
    OpeningWindow::SetUp();
    term_.AddVariant(1, "VT23-M5");
    term_.AddVariant(2, "VT23-MN5");
    form_->Emul_Worck->Click();
    ASSERT_EQ(form_->EmulationMode, 1);
    // The scan button lists the emulated terminals.
    form_->SearchDev->Click();
    ASSERT_GT(form_->TreeView1->Items()->Count(), 0);
    term_.ClearLog();
  }

  TTreeNode* Node(const String& text) {
    for (TTreeNode* n = form_->TreeView1->Items()->GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == text) return n;
    return nullptr;
  }

  void Open(const String& text) {
    TTreeNode* node = Node(text);
    ASSERT_NE(node, nullptr) << text;
    vcl::DblClickNodeByUser(form_->TreeView1, node);
    Settle();
  }
};

TEST_F(Emulation, EveryNodeOpensWithoutSendingAFrame) {
  TForm1& f = *form_;
  for (const EmulatedCase& c : kNodes) {
    SCOPED_TRACE(c.node);
    Open(c.node);
    EXPECT_EQ(f.DeviceType, c.deviceType);
    EXPECT_EQ(VisibleTabs(f), c.tabs);
    const std::vector<String> memo = MemoLines(f);
    ASSERT_GE(memo.size(), 2u);
    EXPECT_EQ(memo[0], "Версия Эмуляция");
    EXPECT_EQ(memo[1], c.secondLine);
    EXPECT_FALSE(f.Auto->Enabled());
    EXPECT_FALSE(f.SpeedButton11->Enabled());
    EXPECT_TRUE(f.N5->Enabled());
    EXPECT_TRUE(f.Excel1->Enabled());
    ASSERT_NE(f.Device, nullptr);
    EXPECT_EQ(f.Device->RegImage[16], 1);
  }
  EXPECT_TRUE(term_.Log().empty());
  EXPECT_EQ(Messages(), std::vector<String>{});
}

// The first refresh of a fresh M57 or FR5 finds the active group of its
// register (1 gives "1-я") in the group list, not the error caption of a
// list that is not filled yet.
struct FreshGroupCase {
  const char* node;
  int deviceType;
  int reg;
};

void PrintTo(const FreshGroupCase& c, std::ostream* os) { *os << c.node; }

class FreshGroup : public Emulation, public ::testing::WithParamInterface<FreshGroupCase> {};

TEST_P(FreshGroup, ShowsTheActiveGroup) {
  const FreshGroupCase& c = GetParam();
  TForm1& f = *form_;
  Open(c.node);
  ASSERT_EQ(f.DeviceType, c.deviceType);
  ASSERT_EQ(f.Device->RegImage[c.reg], 1);
  auto* label = f.Find<TLabel>("M5_GroupLabel");
  auto* group = f.Find<TComboBox>("SettingGroup");
  ASSERT_NE(label, nullptr);
  ASSERT_NE(group, nullptr);
  // Index 0 is the page's start value: the label keeps its design caption.
  EXPECT_EQ(label->Caption(), "Активная группа уставок: ");
  EXPECT_NE(label->Font()->Color(), 0x0000FFu);
  EXPECT_EQ(group->Text(), "1-я");
  EXPECT_EQ(Messages(), std::vector<String>{});
}

INSTANTIATE_TEST_SUITE_P(Emulation, FreshGroup,
                         ::testing::Values(FreshGroupCase{"M57", 11, 83}, FreshGroupCase{"FR5", 10, 84}),
                         [](const auto& info) { return std::string(info.param.node); });

TEST_F(Emulation, RootNodesOpenNothing) {
  TForm1& f = *form_;
  Open("MN5");
  ASSERT_EQ(f.DeviceType, 8);
  Open("VT23-M5");
  EXPECT_EQ(f.DeviceType, 8);
  EXPECT_EQ(VisibleTabs(f), std::set<int>{1});
  EXPECT_TRUE(term_.Log().empty());
}

// A root node names no terminal, and the opening still ends as a terminal's
// does: the password button goes, and an image that is open gets the clock.
TEST_F(Emulation, ARootNodeStillEndsTheOpening) {
  TForm1& f = *form_;
  TM5Page& m5 = *f.Page<TM5Page>();
  TMeasurePage& measure = *f.Page<TMeasurePage>();
  ASSERT_EQ(f.Device, nullptr);
  ASSERT_TRUE(m5.New_parol->Visible());
  Open("VT23-M5");
  EXPECT_FALSE(m5.New_parol->Visible());
  EXPECT_FALSE(m5.New_parol->Enabled());
  EXPECT_EQ(f.Device, nullptr);

  Open("MN5");
  ASSERT_NE(f.Device, nullptr);
  // The clock typed by hand, 2031-05-06 07:08:09.
  measure.HandleSynchr->SetChecked(true);
  const std::pair<TEdit*, const char*> edits[] = {{measure.M5_Year, "2031"}, {measure.M5_Month, "5"},
                                                  {measure.M5_Day, "6"},     {measure.M5_Hour, "7"},
                                                  {measure.M5_Minute, "8"},  {measure.M5_Second, "9"}};
  for (const auto& [edit, text] : edits) edit->SetText(text);
  for (int r = 40; r <= 42; ++r) f.Device->RegImage[r] = 0;
  Open("VT23-MN5");
  EXPECT_EQ(f.DeviceType, 8);
  EXPECT_EQ(f.Device->RegImage[40], 31 * 256 + 5);
  EXPECT_EQ(f.Device->RegImage[41], 6 * 256 + 7);
  EXPECT_EQ(f.Device->RegImage[42], 8 * 256 + 9);
  EXPECT_FALSE(m5.New_parol->Visible());
  EXPECT_TRUE(term_.Log().empty());
  EXPECT_EQ(Messages(), std::vector<String>{});
}

TEST_F(Emulation, SwitchingEmptiesTheWindowAndKeepsTheVT21Tab) {
  TForm1& f = *form_;
  Open("J7");
  f.TabSheet12->SetTabVisible(true);
  TMODBUS* device = f.Device;
  f.Emul_Worck->Click();
  EXPECT_EQ(f.EmulationMode, 0);
  EXPECT_EQ(f.Emul_Worck->Caption(), "Эмуляция");
  EXPECT_EQ(VisibleTabs(f), (std::set<int>{1, 12}));
  EXPECT_EQ(f.TreeView1->Items()->Count(), 0);
  EXPECT_TRUE(MemoLines(f).empty());
  EXPECT_FALSE(f.N5->Enabled());
  EXPECT_EQ(f.Device, device);
  EXPECT_EQ(f.DeviceType, 4);
}

}  // namespace
}  // namespace opening_test
