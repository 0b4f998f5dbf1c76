// Keys: Enter reaches the controls' own handlers; KeyPreview, Default and
// Cancel buttons; Return on a grid's or a tree's row opens it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/testhooks.h"
#include "vcl/vcl.h"

namespace {

// One parameter of EnterKey: make builds the control under test on the given form, and name gives
// the test its name and its printed label.
struct KeyCase {
  const char* name;
  std::function<TWinControl*(TForm*)> make;
};

// gtest finds this overload by argument-dependent lookup and prints the case by its name in
// failure messages, instead of dumping the struct's bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class EnterKey : public testing::TestWithParam<KeyCase> {};

TEST_P(EnterKey, ReachesOnKeyDown) {
  const KeyCase& kind = GetParam();
  TForm form(nullptr);
  TWinControl* c = kind.make(&form);
  c->SetParent(&form);
  auto* def = new TButton(&form);
  def->SetParent(&form);
  def->SetDefault(true);
  int defaultClicks = 0;
  def->OnClick = [&](TObject*) { ++defaultClicks; };
  form.Show();
  std::vector<std::string> log;
  // The handler checks that the sender is the control itself, and logs the key code it received;
  // VK_RETURN is 13, so one Enter gives "down 13".
  c->OnKeyDown = [&](TObject* s, uint16_t& key, TShiftState) {
    EXPECT_EQ(s, c);
    log.push_back("down " + std::to_string(key));
  };
  const auto enter = [&] { vcl::UserKey(c, VK_RETURN, '\r'); };
  // A key handler: Enter is its alone, though not eaten.
  enter();
  EXPECT_EQ(log, (std::vector<std::string>{"down 13"}));
  EXPECT_EQ(defaultClicks, 0);
  // No key handler: Enter clicks the Default button.
  c->OnKeyDown = nullptr;
  enter();
  EXPECT_EQ(defaultClicks, 1);
}

// The naming lambda turns each case's name into the test name suffix, such as
// ReachesOnKeyDown/ComboList. These names must be unique and made only of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Controls, EnterKey,
    testing::Values(KeyCase{"Edit", [](TForm* f) { return new TEdit(f); }},
                                     KeyCase{"ComboList",
                                             [](TForm* f) {
                                               auto* c = new TComboBox(f);
                                               c->SetStyle(csDropDownList);
                                               return c;
                                             }},
                                     KeyCase{"ComboEdit", [](TForm* f) { return new TComboBox(f); }},
                                     KeyCase{"CheckBox", [](TForm* f) { return new TCheckBox(f); }},
                                     KeyCase{"ListBox", [](TForm* f) { return new TListBox(f); }}),
    [](const testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

TEST(Keys, KeyPreviewRunsTheFormFirstAndCanEatTheKey) {
  TForm form(nullptr);
  auto* e = new TEdit(&form);
  e->SetParent(&form);
  form.SetKeyPreview(true);
  auto* def = new TButton(&form);
  def->SetParent(&form);
  def->SetDefault(true);
  int defaultClicks = 0;
  def->OnClick = [&](TObject*) { ++defaultClicks; };
  form.Show();
  std::vector<std::string> log;
  // With KeyPreview the form's handler runs before the edit's. Setting the key to 0 for Escape
  // keeps it from the edit, which gives the expected log: Return yields "form", "edit", and Escape
  // yields "form" only.
  form.OnKeyDown = [&](TObject*, uint16_t& k, TShiftState) {
    log.push_back("form");
    if (k == VK_ESCAPE) k = 0;
  };
  e->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { log.push_back("edit"); };
  vcl::UserKey(e, VK_RETURN, '\r');
  vcl::UserKey(e, VK_ESCAPE, 27);
  EXPECT_EQ(log, (std::vector<std::string>{"form", "edit", "form"}));
  // Return went to the handlers alone.
  EXPECT_EQ(defaultClicks, 0);
}

// Return on the current row of a grid or a tree does what a double click
// does, once, and nothing else: the form's Default button stays out of it.
TEST(Keys, ReturnOnAGridOrATreeRowOpensIt) {
  // Each kind gets a fresh form, so the counts from the grid run cannot leak into the tree run.
  for (const bool tree : {false, true}) {
    SCOPED_TRACE(tree ? "tree" : "grid");
    TForm form(nullptr);
    TWinControl* c = nullptr;
    if (tree) {
      auto* t = new TTreeView(&form);
      t->Items()->Add(nullptr, "M5");
      c = t;
    } else {
      auto* g = new TStringGrid(&form);
      g->SetRowCount(3);
      // The fixed header row leaves data rows below it, so the grid's current row is one a double
      // click could open.
      g->SetFixedRows(1);
      c = g;
    }
    c->SetParent(&form);
    auto* def = new TButton(&form);
    def->SetParent(&form);
    def->SetTop(150);
    def->SetDefault(true);
    int defaultClicks = 0, opened = 0;
    def->OnClick = [&](TObject*) { ++defaultClicks; };
    c->OnDblClick = [&](TObject*) { ++opened; };
    form.Show();
    // Return must arrive while the control holds the focus, as it would for a user, so that it is
    // read as a press on the current row.
    ASSERT_TRUE(vcl::UserTabFocus(c));
    vcl::UserKey(c, VK_RETURN, '\r');
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(defaultClicks, 0);
  }
}

TEST(Keys, EscapeClicksOnlyACancelButton) {
  TForm form(nullptr);
  auto* e = new TEdit(&form);
  e->SetParent(&form);
  auto* cancel = new TButton(&form);
  cancel->SetParent(&form);
  int clicks = 0;
  cancel->OnClick = [&](TObject*) { ++clicks; };
  // The first press shows that a plain button ignores Escape. After SetCancel, the same key from
  // the edit clicks it exactly once.
  vcl::UserKey(e, VK_ESCAPE, 27);
  EXPECT_EQ(clicks, 0);
  cancel->SetCancel(true);
  vcl::UserKey(e, VK_ESCAPE, 27);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
