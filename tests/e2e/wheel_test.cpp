// The mouse wheel over a list or a spin button of an emulated terminal's
// page: without the keyboard focus it leaves the value alone and scrolls the
// page under the pointer; with the focus a list still steps through its items
// when the pointer came to it. Over the tab bar the wheel does nothing.
#include <QPoint>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "opening_fixture.h"
#include "vcl/comctrls.h"
#include "vcl/extctrls.h"
#include "support/testhooks.h"

namespace opening_test {
namespace {

struct WheelCase {
  const char* node;
  const char* sheet;
  const char* control;  // a list, or a spin button
  const char* edit;     // the spin button's edit (nullptr for a list)
  bool inScrollArea;    // the page scrolls (the stage pages have no scroll area)
};

constexpr WheelCase kCases[] = {
    {"M5 2 трансформатора", "TabSheet4", "MTZ_Behaviour_B", nullptr, false},
    {"M5 2 трансформатора", "TabSheet4", "MTZ_T_T_G", "MTZ_T_T", false},
    {"M5 2 трансформатора", "TabSheet3", "M5_KL3_B", nullptr, true},
    {"MN5", "TabSheet17", "MNPcvet_B", nullptr, true},
    {"MN5", "TabSheet17", "MN5_KoefTT_G", "MN5_KoefTT_T", true},
    {"MN5", "TabSheet2", "MN5IIAEn_B", nullptr, true},
};

std::vector<TScrollBox*> ScrollBoxesAbove(TControl* c) {
  std::vector<TScrollBox*> boxes;
  for (TWinControl* p = c->Parent(); p; p = p->Parent())
    if (auto* box = dynamic_cast<TScrollBox*>(p)) boxes.push_back(box);
  return boxes;
}

std::vector<int> Positions(const std::vector<TScrollBox*>& boxes) {
  std::vector<int> out;
  for (TScrollBox* b : boxes) out.push_back(b->VertScrollBar()->Position());
  return out;
}

String ValueOf(TForm1& f, const WheelCase& c) {
  if (c.edit) return f.Find<TEdit>(c.edit)->Text();
  return std::to_string(f.Find<TComboBox>(c.control)->ItemIndex());
}

class WheelOverControls : public OpeningWindow {};

TEST_F(WheelOverControls, WithoutFocusTheValueStaysAndThePageScrolls) {
  TForm1& f = *form_;
  f.Show();
  // Smaller than the design size: every page has to scroll.
  vcl::UserResizeWindow(&f, f.Width(), 360);
  for (const WheelCase& c : kCases) {
    SCOPED_TRACE(std::string(c.node) + " " + c.control);
    ASSERT_NO_FATAL_FAILURE(ShowEmulatedSheet(c.node, c.sheet));
    auto* control = f.Find<TWinControl>(c.control);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->Showing());
    const std::vector<TScrollBox*> boxes = ScrollBoxesAbove(control);
    ASSERT_EQ(boxes.empty(), !c.inScrollArea);
    if (c.inScrollArea) vcl::ScrollInView(boxes.front(), control);
    vcl::ProcessEventsFor(20);
    // Down while the page can go down, else up.
    const std::vector<int> before = Positions(boxes);
    bool anyAtTop = true;
    for (int p : before) anyAtTop = anyAtTop && p == 0;
    const String value = ValueOf(f, c);

    vcl::UserWheel(control, control->Width() / 2, control->Height() / 2, anyAtTop ? -1 : 1);
    vcl::ProcessEventsFor(20);

    EXPECT_EQ(ValueOf(f, c), value);
    if (c.inScrollArea) {
      EXPECT_NE(Positions(boxes), before) << "the page did not scroll";
    }
    EXPECT_FALSE(vcl::HasViewFocus(control)) << "the wheel gave the focus";
    EXPECT_EQ(Messages(), std::vector<String>{});
  }
  const fs::path dir = fs::path(RELAYTOOL_ARTIFACTS_DIR) / "pages";
  fs::create_directories(dir);
  EXPECT_TRUE(vcl::GrabToPng(&f, (dir / "wheel-MN5-measurement-scrolled.png").string()));
}

TEST_F(WheelOverControls, WithFocusAListStillTakesTheWheel) {
  TForm1& f = *form_;
  f.Show();
  for (const WheelCase& c : kCases) {
    if (c.edit) continue;
    SCOPED_TRACE(std::string(c.node) + " " + c.control);
    ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode(c.node));
    ASSERT_TRUE(f.PageControl1->SelectPageByUser(SheetIndex(f, c.sheet)));
    Settle();
    auto* list = f.Find<TComboBox>(c.control);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->Items()->Count(), 2);
    list->SetItemIndex(0);
    ASSERT_TRUE(vcl::UserTabFocus(list));
    // Towards the user: the next item.
    vcl::UserWheel(list, list->Width() / 2, list->Height() / 2, -1);
    vcl::ProcessEventsFor(20);
    EXPECT_EQ(list->ItemIndex(), 1);
  }
}

// Where a control's centre is in the scroll box's view now.
QPoint CentreInBox(TScrollBox* box, TControl* c) {
  return c->Widget()->mapTo(box->Widget(), QPoint(c->Width() / 2, c->Height() / 2));
}

bool Under(TScrollBox* box, TControl* c, QPoint pointer) {
  const QPoint centre = CentreInBox(box, c);
  return std::abs(pointer.x() - centre.x()) < c->Width() / 2 && std::abs(pointer.y() - centre.y()) < c->Height() / 2;
}

// The pointer stays where it is; the page scrolls a focused list under it.
// Whether the notches come fast, slowly, or more than a second apart, the
// turn does not change the list: a list takes the wheel only when the
// pointer came to it.
TEST_F(WheelOverControls, ATurnThatScrollsThePagePassesOverTheFocusedListItBringsUnderTheStillPointer) {
  TForm1& f = *form_;
  f.Show();
  vcl::UserResizeWindow(&f, f.Width(), 360);
  ASSERT_NO_FATAL_FAILURE(ShowEmulatedSheet("M5 2 трансформатора", "TabSheet3"));
  auto* focused = f.Find<TComboBox>("M5_KL3_B");
  ASSERT_NE(focused, nullptr);
  ASSERT_TRUE(focused->Showing());
  const std::vector<TScrollBox*> boxes = ScrollBoxesAbove(focused);
  ASSERT_FALSE(boxes.empty());
  TScrollBox* box = boxes.front();
  TControlScrollBar* bar = box->VertScrollBar();
  // How far one notch towards the user scrolls the page, away from the list.
  bar->SetPosition(0);
  vcl::ScrollInView(box, focused);
  const int start = bar->Position();
  ASSERT_GT(start, 0) << "the page does not scroll";
  vcl::UserWheel(box, box->Width() - 4, 4, 1);
  const int notch = start - bar->Position();
  ASSERT_GT(notch, 0);
  for (const int pause : {60, 600, 1500}) {
    SCOPED_TRACE("notches " + std::to_string(pause) + " ms apart");
    bar->SetPosition(start);
    focused->SetItemIndex(0);
    ASSERT_TRUE(vcl::UserTabFocus(focused));
    // Where the list will be once the page scrolled by one notch away from
    // the user: the pointer rests there from the first notch on.
    QPoint pointer = CentreInBox(box, focused);
    pointer.ry() -= notch;
    ASSERT_GT(pointer.y(), 0);
    vcl::UserWheel(box, pointer.x(), pointer.y(), -1);
    ASSERT_TRUE(Under(box, focused, pointer)) << "the page did not bring the list under the pointer";
    for (int i = 0; i < 3; ++i) vcl::UserWheel(box, pointer.x(), pointer.y(), -1, pause);
    vcl::ProcessEventsFor(20);
    EXPECT_EQ(focused->ItemIndex(), 0) << "the turn changed the list it brought";
    EXPECT_GT(bar->Position(), start + notch) << "the page stopped scrolling";
    EXPECT_TRUE(vcl::HasViewFocus(focused));
  }
  // The pointer moved to the focused list: its own turn steps it.
  vcl::UserWheel(focused, focused->Width() / 2 + 1, focused->Height() / 2, -1);
  vcl::ProcessEventsFor(20);
  EXPECT_EQ(focused->ItemIndex(), 1);
  EXPECT_EQ(Messages(), std::vector<String>{});
}

TEST_F(WheelOverControls, TheWheelOverTheTabBarChangesNoPage) {
  TForm1& f = *form_;
  f.Show();
  ASSERT_NO_FATAL_FAILURE(ShowEmulatedSheet("MN5", "TabSheet7"));
  const int sheet = SheetIndex(f, "TabSheet7");
  int changes = 0;
  f.PageControl1->OnChanging = [&](TObject*, bool&) { ++changes; };
  const vcl::TabBarPlaces places = vcl::TabBarPlacesOf(f.PageControl1, sheet);
  ASSERT_GT(places.Tab.Width(), 0);
  for (const int notches : {1, -1, 3, -3}) {
    SCOPED_TRACE(notches);
    vcl::UserWheel(f.PageControl1, (places.Tab.Left + places.Tab.Right) / 2, (places.Tab.Top + places.Tab.Bottom) / 2,
                   notches);
    vcl::ProcessEventsFor(20);
    EXPECT_EQ(f.PageControl1->ActivePageIndex(), sheet);
  }
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Messages(), std::vector<String>{});
}

}  // namespace
}  // namespace opening_test
