// Page control: hidden tabs keep page indices; events on the user's choice.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <functional>
#include <string>
#include <vector>

#include "vcl/qtbridge.h"
#include "support/testhooks.h"
#include "vcl/vcl.h"

namespace {

// Builds a shown form holding a page control with n sheets named TabSheet1 upward and captioned
// Стр0 upward. log records OnChanging with the page index before the change and OnChange with the
// index after it. Most tests expect the log to stay empty after changes the program makes itself.
struct Pages {
  TForm form{nullptr};
  TPageControl* pc;
  std::vector<TTabSheet*> sheets;
  std::vector<std::string> log;

  explicit Pages(int n) {
    pc = new TPageControl(&form);
    pc->SetParent(&form);
    pc->SetBounds(0, 0, 400, 300);
    for (int i = 0; i < n; ++i) {
      // Each sheet is owned by the form and joins the page control only through SetPageControl.
      auto* s = new TTabSheet(&form);
      s->SetName("TabSheet" + std::to_string(i + 1));
      s->SetCaption("Стр" + std::to_string(i));
      s->SetPageControl(pc);
      sheets.push_back(s);
    }
    pc->OnChange = [this](TObject*) { log.push_back("change " + std::to_string(pc->ActivePageIndex())); };
    pc->OnChanging = [this](TObject*, bool&) { log.push_back("changing " + std::to_string(pc->ActivePageIndex())); };
    // The form is shown so that tests can check which page widgets are visible.
    form.Show();
  }
};

TEST(PageControl, HiddenTabsKeepEveryPageIndex) {
  Pages p(5);
  // Hides tabs 1 and 3. Page indices stay 0 to 4, while tab indices count only visible tabs: sheet
  // 4 is the third visible tab, so its TabIndex is 2, and a hidden sheet has -1.
  p.sheets[1]->SetTabVisible(false);
  p.sheets[3]->SetTabVisible(false);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p.sheets[size_t(i)]->PageIndex(), i);
    EXPECT_EQ(p.pc->Pages(i), p.sheets[size_t(i)]);
  }
  EXPECT_EQ(p.sheets[4]->TabIndex(), 2);
  EXPECT_EQ(p.sheets[3]->TabIndex(), -1);
  EXPECT_EQ(vcl::ViewText(p.pc), "Стр0|Стр2|Стр4");
  // A hidden-tab gap does not stop page 4 from becoming active by page index.
  vcl::SetActivePageIndex(p.pc, 4);
  EXPECT_EQ(p.pc->ActivePage(), p.sheets[4]);
  // Showing tab 3 again moves neither page 4's index nor the active page.
  p.sheets[3]->SetTabVisible(true);
  EXPECT_EQ(p.sheets[4]->PageIndex(), 4);
  EXPECT_EQ(p.pc->ActivePageIndex(), 4);
  // None of these programmatic changes fires OnChanging or OnChange.
  EXPECT_TRUE(p.log.empty());
}

TEST(PageControl, HidingTheActiveTabSelectsTheOneAtItsPlace) {
  struct Case {
    std::vector<int> hideFirst;
    int active;
    int expected;
  };
  const Case cases[] = {
      {{}, 1, 2},      // the next tab moves into its place
      {{}, 3, 2},      // the last tab: the one before
      {{2}, 1, 3},     // skips hidden tabs
      {{0, 2, 3}, 1, -1},  // nothing left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.active);
    Pages p(4);
    for (int h : c.hideFirst) p.sheets[size_t(h)]->SetTabVisible(false);
    vcl::SetActivePageIndex(p.pc, c.active);
    // Hiding the active tab picks the next visible tab at its place, else the one before it, else
    // none. In case three, tab 2 is already hidden, so hiding 1 leaves 3. With 0, 2 and 3 hidden,
    // nothing visible is left and the index is -1.
    p.sheets[size_t(c.active)]->SetTabVisible(false);
    EXPECT_EQ(p.pc->ActivePageIndex(), c.expected);
    EXPECT_TRUE(p.log.empty());
  }
}

// After any mix of changes the view shows the visible tabs in page order, the
// active page as the current tab and no other page's contents.
TEST(PageControl, ViewFollowsEachChange) {
  // what names the step in the trace, and act applies it to the fixture.
  struct Step {
    const char* what;
    std::function<void(Pages&)> act;
  };
  // Each factory captures the index by value, so a step keeps its own index.
  const auto hide = [](size_t i) { return [i](Pages& p) { p.sheets[i]->SetTabVisible(false); }; };
  const auto show = [](size_t i) { return [i](Pages& p) { p.sheets[i]->SetTabVisible(true); }; };
  const auto activate = [](int i) { return [i](Pages& p) { vcl::SetActivePageIndex(p.pc, i); }; };
  const Step steps[] = {
      {"activate 3", activate(3)},
      {"hide 3 (active)", hide(3)},
      {"hide 0", hide(0)},
      {"show 3", show(3)},
      {"activate 3 again", activate(3)},
      {"delete 1", [](Pages& p) {
         // Deleting a sheet takes it out of the page control. Erasing it from sheets keeps vector
         // positions in line with page indices.
         delete p.sheets[1];
         p.sheets.erase(p.sheets.begin() + 1);
       }},
      {"add a hidden one", [](Pages& p) {
         auto* s = new TTabSheet(&p.form);
         s->SetCaption("Новая");
         s->SetTabVisible(false);
         // Visibility is set before the sheet joins, so it arrives without a tab.
         s->SetPageControl(p.pc);
         p.sheets.push_back(s);
       }},
      {"show the new one", [](Pages& p) { p.sheets.back()->SetTabVisible(true); }},
      {"hide all", [](Pages& p) {
         for (TTabSheet* s : p.sheets) s->SetTabVisible(false);
       }},
      {"show 0", show(0)},
      {"move 0 to another control", [](Pages& p) {
         auto* other = new TPageControl(&p.form);
         other->SetParent(&p.form);
         // The sheet leaves p.pc for the other control, so p.pc's page count drops by one.
         p.sheets[0]->SetPageControl(other);
         p.sheets.erase(p.sheets.begin());
       }},
      {"show 1", show(1)},
  };
  Pages p(5);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(p);
    // The expected tab text is built from the model: visible sheets in page order, captions joined
    // with "|".
    String expected;
    for (int i = 0; i < p.pc->PageCount(); ++i) {
      TTabSheet* s = p.pc->Pages(i);
      if (!s->TabVisible()) continue;
      if (!expected.empty()) expected += "|";
      expected += s->Caption();
    }
    EXPECT_EQ(vcl::ViewText(p.pc), expected);
    // The page control's widget is a QTabWidget, whose current widget must be the active sheet's.
    auto* tw = static_cast<QTabWidget*>(p.pc->Widget());
    TTabSheet* active = p.pc->ActivePage();
    // After hide all there may be no active page, so the current widget is compared only when one
    // exists.
    if (active) {
      EXPECT_EQ(tw->currentWidget(), active->Widget());
    }
    for (int i = 0; i < p.pc->PageCount(); ++i) {
      TTabSheet* s = p.pc->Pages(i);
      // Only the active sheet's widget is visible. Every other page stays hidden, including sheets
      // whose tab is shown.
      EXPECT_EQ(s->Widget()->isVisible(), s == active) << s->Caption();
    }
  }
  // None of these steps fires change events.
  EXPECT_TRUE(p.log.empty());
}

TEST(PageControl, ChangeEventsOnlyOnTheUsersChoice) {
  Pages p(3);
  // SetActivePageIndex and SetActivePage change the page without events.
  vcl::SetActivePageIndex(p.pc, 2);
  p.pc->SetActivePage(p.sheets[1]);
  EXPECT_TRUE(p.log.empty());
  // A user choice fires OnChanging while page 1 is still active, then OnChange on page 0.
  EXPECT_TRUE(p.pc->SelectPageByUser(0));
  EXPECT_EQ(p.log, (std::vector<std::string>{"changing 1", "change 0"}));
  p.sheets[2]->SetTabVisible(false);
  EXPECT_FALSE(p.pc->SelectPageByUser(2));  // a hidden tab cannot be clicked
  EXPECT_EQ(p.pc->ActivePageIndex(), 0);
}

TEST(PageControl, ChangingMayRefuse) {
  Pages p(3);
  // This handler replaces the logging one, so only OnChange would log. The empty log shows that
  // OnChange did not run once the change was refused.
  p.pc->OnChanging = [](TObject*, bool& allow) { allow = false; };
  EXPECT_FALSE(p.pc->SelectPageByUser(2));
  EXPECT_EQ(p.pc->ActivePageIndex(), 0);
  EXPECT_TRUE(p.log.empty());
}

TEST(PageControl, RealTabClickFiresTheEvents) {
  Pages p(3);
  p.sheets[1]->SetTabVisible(false);
  // Find the second visible tab by clicking along the tab bar.
  for (int x = 5; x < 300 && p.pc->ActivePageIndex() == 0; x += 10) vcl::UserClick(p.pc, x, 10);
  EXPECT_EQ(p.pc->ActivePageIndex(), 2);
  EXPECT_EQ(p.log, (std::vector<std::string>{"changing 0", "change 2"}));
}

TEST(PageControl, ControlsOnAHiddenTabStayVisible) {
  Pages p(2);
  auto* l = new TLabel(&p.form);
  l->SetName("M5IA");
  l->SetParent(p.sheets[1]);
  p.sheets[1]->SetTabVisible(false);
  // Hiding the tab does not change the label's own Visible, and the sheet is still found by name.
  EXPECT_TRUE(p.form.Find<TLabel>("M5IA")->Visible());
  EXPECT_EQ(p.form.Find<TTabSheet>("TabSheet2"), p.sheets[1]);
}

// Controls changed on a page behind another show their state when the page
// comes to the front; a hidden label still sizes itself to its caption.
TEST(PageControl, ControlsChangedBehindShowTheirStateInFront) {
  Pages p(2);
  // Puts each control on the second page, behind page 0, so their widgets are not showing while
  // they change.
  auto on = [&p](auto* c) {
    c->SetParent(p.sheets[1]);
    c->SetBounds(10, 10, 100, 21);
    return c;
  };
  auto* label = on(new TLabel(&p.form));
  auto* edit = on(new TEdit(&p.form));
  auto* box = on(new TCheckBox(&p.form));
  auto* combo = on(new TComboBox(&p.form));
  auto* group = on(new TGroupBox(&p.form));
  label->SetCaption("МТЗ 1-1 I сраб.");
  // The label sizes itself to its caption while hidden, so the longer caption must make it wider.
  const int shortWidth = label->Width();
  label->SetCaption("МТЗ 1-1 I сраб. от 1 до 120 A ш. 0,1 A");
  EXPECT_GT(label->Width(), shortWidth);
  edit->SetText("0,25");
  box->SetCaption("KL3");
  box->SetChecked(true);
  combo->SetStyle(csDropDownList);
  combo->Items()->Add("ОТКЛ");
  combo->Items()->Add("ВКЛ");
  combo->SetItemIndex(1);
  group->SetCaption("ЗНЗ 1-1");
  EXPECT_EQ(vcl::ViewText(edit), "0,25");  // an inspected view is brought up to date

  // Brings page 1 to the front and processes events so that the widgets can show the model's
  // state.
  vcl::SetActivePageIndex(p.pc, 1);
  vcl::ProcessEventsFor(20);
  EXPECT_EQ(vcl::FromQ(static_cast<QLabel*>(label->Widget())->text()), label->Caption());
  EXPECT_EQ(vcl::FromQ(static_cast<QLineEdit*>(edit->Widget())->text()), "0,25");
  EXPECT_TRUE(static_cast<QCheckBox*>(box->Widget())->isChecked());
  EXPECT_EQ(vcl::FromQ(static_cast<QCheckBox*>(box->Widget())->text()), "KL3");
  EXPECT_EQ(vcl::FromQ(static_cast<QComboBox*>(combo->Widget())->currentText()), "ВКЛ");
  EXPECT_EQ(vcl::FromQ(static_cast<QGroupBox*>(group->Widget())->title()), "ЗНЗ 1-1");

  // In front, a change shows at once.
  label->SetCaption("АПВ 1");
  // With the page in front, the caption reaches the widget without processing events.
  EXPECT_EQ(vcl::FromQ(static_cast<QLabel*>(label->Widget())->text()), "АПВ 1");
}

TEST(PageControl, SheetsFillThePageAndFollowResizes) {
  Pages p(2);
  int resized = 0;
  p.sheets[0]->OnResize = [&](TObject*) { ++resized; };
  const int w = p.sheets[0]->Width();
  // Widening the page control by 200 widens the sheet by 200 and fires its OnResize once.
  p.pc->SetWidth(600);
  EXPECT_EQ(p.sheets[0]->Width(), w + 200);
  EXPECT_EQ(resized, 1);
}

}  // namespace
