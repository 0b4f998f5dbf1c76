// The main window at other sizes than its design: the page control fills the
// client area under the top panel, the scroll boxes aligned to their tab
// sheet follow it, and the mouse reaches every visible tab.
#include <QScrollArea>
#include <QScrollBar>
#include <sstream>

#include "opening_fixture.h"
#include "pages/mn5/mn5page.h"
#include "platform/text.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/graphics.h"
#include "support/testhooks.h"

namespace opening_test {
namespace {

struct ClientSize {
  int width, height;
};

// The design size first: there nothing may move.
constexpr ClientSize kSizes[] = {{1029, 562}, {1400, 800}, {1128, 562}, {1029, 700}, {800, 450}, {1029, 562}};

bool Contains(const TRect& outer, const TRect& inner) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

std::string Text(const TRect& r) {
  std::ostringstream s;
  s << '(' << r.Left << ',' << r.Top << ")-(" << r.Right << ',' << r.Bottom << ')';
  return s.str();
}

// As the user: the tab bar's arrows until the page's tab shows whole, then
// the tab. False when an arrow the user needs is greyed or missing.
bool ClickTabWithTheMouse(TPageControl* pc, int page, int& arrowClicks) {
  for (int step = 0; step < 2 * pc->PageCount(); ++step) {
    const vcl::TabBarPlaces p = vcl::TabBarPlacesOf(pc, page);
    if (p.Tab.Width() <= 0) return false;
    // The arrows stand over the bar's right end.
    TRect shown = p.Bar;
    for (const TRect& arrow : {p.LeftArrow, p.RightArrow})
      if (arrow.Width() > 0) shown.Right = std::min(shown.Right, arrow.Left);
    if (Contains(shown, p.Tab)) {
      vcl::UserClick(pc, (p.Tab.Left + p.Tab.Right) / 2, (p.Tab.Top + p.Tab.Bottom) / 2);
      vcl::ProcessEventsFor(1);
      return pc->ActivePageIndex() == page;
    }
    const bool left = p.Tab.Left < shown.Left;
    const TRect arrow = left ? p.LeftArrow : p.RightArrow;
    if (arrow.Width() <= 0 || !(left ? p.LeftEnabled : p.RightEnabled)) {
      ADD_FAILURE() << "tab " << Text(p.Tab) << " outside the bar " << Text(shown) << ", its arrow "
                    << Text(arrow) << (arrow.Width() > 0 ? " greyed" : " missing");
      return false;
    }
    vcl::UserClick(pc, (arrow.Left + arrow.Right) / 2, (arrow.Top + arrow.Bottom) / 2);
    vcl::ProcessEventsFor(1);
    ++arrowClicks;
  }
  return false;
}

std::string U(const String& s) { return platform::Cp1251ToUtf8(s); }

// The one visible child of the box: the section shown.
TRect SoleVisibleChild(const TWinControl* box) {
  TRect r{0, 0, 0, 0};
  int shown = 0;
  for (int i = 0; i < box->ControlCount(); ++i)
    if (box->Controls(i)->Visible()) {
      r = box->Controls(i)->BoundsRect();
      ++shown;
    }
  EXPECT_EQ(shown, 1);
  return r;
}

// The sheet's size as it shows, from a grab of its view.
std::pair<int, int> ShownSize(TTabSheet* sheet) {
  auto shot = vcl::Grab(sheet);
  return {shot->Width(), shot->Height()};
}

TEST_F(OpeningWindow, PagesFollowTheWindowAtEverySize) {
  TForm1& f = *form_;
  f.Show();
  ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode("MN5"));
  auto* measure = f.Find<TScrollBox>("MeasureScroll");
  auto* conf = f.Find<TScrollBox>("ScrollBox3");
  ASSERT_NE(measure, nullptr);
  ASSERT_NE(conf, nullptr);
  for (const ClientSize& size : kSizes) {
    SCOPED_TRACE(Text(TRect{0, 0, size.width, size.height}));
    ResizeClient(size.width, size.height);
    ASSERT_EQ(f.ClientWidth(), size.width);
    ASSERT_EQ(f.ClientHeight(), size.height);
    EXPECT_EQ(f.Panel1->Width(), size.width);
    const TRect pages = f.PageControl1->BoundsRect();
    EXPECT_EQ(Text(pages), Text(TRect{0, 25, size.width, size.height}));
    if (size.width == 1029 && size.height == 562) {
      EXPECT_EQ(f.TabSheet2->Width(), 1021);
      EXPECT_EQ(f.TabSheet2->Height(), 509);
    }
    for (TTabSheet* sheet : {f.TabSheet2, f.TabSheet17}) {
      SCOPED_TRACE(sheet->Name());
      ASSERT_TRUE(f.PageControl1->SelectPageByUser(sheet->PageIndex()));
      vcl::ProcessEventsFor(1);
      // The sheet takes the page control less its tabs and border.
      EXPECT_EQ(sheet->Width(), size.width - 8);
      EXPECT_EQ(sheet->Height(), size.height - 25 - 28);
      // The view's frame is a little thinner than the sheet's border.
      const auto [w, h] = ShownSize(sheet);
      EXPECT_GE(w, sheet->Width());
      EXPECT_LE(w, sheet->Width() + 4);
      EXPECT_EQ(h, sheet->Height());
      TScrollBox* box = sheet == f.TabSheet2 ? measure : conf;
      EXPECT_EQ(Text(box->BoundsRect()), Text(TRect{0, 0, sheet->ClientWidth(), sheet->ClientHeight()}));
    }
    // The section area beside the section list: the tab less the list and 20,
    // less the bar of the tab's box when the list needs one.
    auto* view = static_cast<QScrollArea*>(conf->Widget());
    auto* area = f.Find<TScrollBox>("ScrollBox9");
    if (view->verticalScrollBar()->isVisible())
      EXPECT_LE(area->BoundsRect().Right, view->viewport()->width());
    else
      EXPECT_EQ(area->Width(), f.TabSheet17->Width() - 185 - 20);
  }
}

// The configuration page of the MN5 family, each section chosen as the user
// chooses it: the page scrolls just as far as the list and the shown section
// reach, so no section scrolls into blank grey, and a section that fits the
// area beside the list makes no bar across.
TEST_F(OpeningWindow, TheConfigurationPageScrollsAsFarAsTheShownSectionNeeds) {
  TForm1& f = *form_;
  f.Show();
  for (const char* node : {"MN5", "FR5", "M57"}) {
    SCOPED_TRACE(node);
    ASSERT_NO_FATAL_FAILURE(ShowEmulatedSheet(node, "TabSheet17"));
    auto* p = f.Page<TMN5Page>();
    ASSERT_NE(p, nullptr);
    auto* view = static_cast<QScrollArea*>(p->ScrollBox3->Widget());
    TScrollBox* area = p->ScrollBox9;
    for (const ClientSize size : {ClientSize{1029, 562}, ClientSize{1450, 950}}) {
      SCOPED_TRACE(Text(TRect{0, 0, size.width, size.height}));
      ResizeClient(size.width, size.height);
      ASSERT_TRUE(vcl::UserTabFocus(p->MN5_ConfBox));
      while (p->MN5_ConfBox->ItemIndex() > 0) vcl::UserKeyToFocus(VK_UP);
      for (int row = 0; row < p->MN5_ConfBox->Items()->Count(); ++row) {
        SCOPED_TRACE(U(p->MN5_ConfBox->Items()->Strings(row)));
        if (row > 0) vcl::UserKeyToFocus(VK_DOWN);
        Settle();
        vcl::ProcessEventsFor(1);
        ASSERT_EQ(p->MN5_ConfBox->ItemIndex(), row);
        const TRect section = SoleVisibleChild(area);
        const int frame = area->Width() - area->ClientWidth();
        const int needRight = std::max({p->MN5_ConfBox->BoundsRect().Right, p->MN5SaveConf->BoundsRect().Right,
                                        area->Left() + section.Right + frame});
        const int needBottom = std::max({p->MN5_ConfBox->BoundsRect().Bottom, p->MN5SaveConf->BoundsRect().Bottom,
                                         area->Top() + section.Bottom + frame});
        const QSize room = view->viewport()->size();
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), std::max(0, needRight - room.width()));
        EXPECT_EQ(view->verticalScrollBar()->maximum(), std::max(0, needBottom - room.height()));
        // The rule of the area's width leaves the section that room.
        if (area->Left() + section.Right + frame <= f.TabSheet17->Width() - 185 - 20) {
          EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
        }
      }
    }
  }
  ResizeClient(1029, 562);
}

// A terminal first opened in a small window, then another opened after the
// window has grown: the measurement page still takes the whole sheet.
TEST_F(OpeningWindow, AnOpeningKeepsThePageAtTheWindowsSize) {
  TForm1& f = *form_;
  f.Show();
  auto* measure = f.Find<TScrollBox>("MeasureScroll");
  ASSERT_NE(measure, nullptr);
  ResizeClient(700, 420);
  ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode("MN5"));
  ResizeClient(1029, 562);
  ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode("J7"));
  ASSERT_TRUE(f.PageControl1->SelectPageByUser(f.TabSheet2->PageIndex()));
  vcl::ProcessEventsFor(1);
  EXPECT_EQ(Text(measure->BoundsRect()), Text(TRect{0, 0, f.TabSheet2->ClientWidth(), f.TabSheet2->ClientHeight()}));
}

TEST_F(OpeningWindow, TheMouseReachesEveryVisibleTabAtEveryWidth) {
  TForm1& f = *form_;
  // Narrower than the window goes, so that the tab bar needs its arrows.
  f.SetMinClientSize(0, 0);
  f.Show();
  for (const char* node : {"J7", "FR5"}) {
    SCOPED_TRACE(node);
    ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode(node));
    for (int width : {1029, 1128, 900, 700, 450, 1400}) {
      SCOPED_TRACE(width);
      int arrowClicks = 0;
      ResizeClient(width, 562);
      // Right to left and back, from whichever tab was selected.
      std::vector<int> order;
      for (int i = MainPageCount - 1; i >= 0; --i)
        if (f.Sheet(i)->TabVisible()) order.push_back(i);
      for (int i = 0; i < MainPageCount; ++i)
        if (f.Sheet(i)->TabVisible()) order.push_back(i);
      for (int page : order) EXPECT_TRUE(ClickTabWithTheMouse(f.PageControl1, page, arrowClicks)) << "page " << page;
      // Too narrow for all tabs: the arrows were needed.
      if (width == 450) {
        EXPECT_GT(arrowClicks, 0);
      }
    }
    ResizeClient(1029, 562);
  }
}

}  // namespace
}  // namespace opening_test
