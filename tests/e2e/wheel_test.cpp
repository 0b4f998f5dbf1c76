// The mouse wheel over a list or a spin button of an emulated terminal's
// page: without the keyboard focus it leaves the value alone and scrolls the
// page under the pointer; with the focus a list still steps through its items.
#include <filesystem>
#include <vector>

#include "opening_fixture.h"
#include "vcl/comctrls.h"
#include "vcl/extctrls.h"
#include "vcl/testhooks.h"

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

int SheetIndex(TForm1& f, const String& name) {
  for (int i = 0; i < MainPageCount; ++i)
    if (f.Sheet(i)->Name() == name) return i;
  return -1;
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
  String opened;
  for (const WheelCase& c : kCases) {
    SCOPED_TRACE(std::string(c.node) + " " + c.control);
    if (opened != c.node) {
      ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode(c.node));
      opened = c.node;
    }
    const int sheet = SheetIndex(f, c.sheet);
    ASSERT_GE(sheet, 0);
    ASSERT_TRUE(f.PageControl1->SelectPageByUser(sheet));
    Settle();
    auto* control = f.Find<TWinControl>(c.control);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->Showing());
    const std::vector<TScrollBox*> boxes = ScrollBoxesAbove(control);
    ASSERT_EQ(boxes.empty(), !c.inScrollArea);
    if (c.inScrollArea) boxes.front()->ScrollInView(control);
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

}  // namespace
}  // namespace opening_test
