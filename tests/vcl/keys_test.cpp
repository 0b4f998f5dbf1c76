// Keys: Enter reaches the controls' own handlers; KeyPreview, Default and
// Cancel buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/testhooks.h"
#include "vcl/vcl.h"

namespace {

struct KeyCase {
  const char* name;
  std::function<TWinControl*(TForm*)> make;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class EnterKey : public testing::TestWithParam<KeyCase> {};

TEST_P(EnterKey, ReachesOnKeyDownAndOnKeyPress) {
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
  c->OnKeyDown = [&](TObject* s, uint16_t& key, TShiftState) {
    EXPECT_EQ(s, c);
    log.push_back("down " + std::to_string(key));
  };
  c->OnKeyPress = [&](TObject*, char& key) {
    log.push_back("press " + std::to_string(int(key)));
    key = 0;  // handled: the form's default button stays out of it
  };
  vcl::UserKey(c, VK_RETURN, '\r');
  EXPECT_EQ(log, (std::vector<std::string>{"down 13", "press 13"}));
  EXPECT_EQ(defaultClicks, 0);
  const auto enter = [&] { vcl::UserKey(c, VK_RETURN, '\r'); };
  // A key handler left: Enter is still its alone, though not eaten.
  c->OnKeyPress = nullptr;
  enter();
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(defaultClicks, 0);
  // No key handler: Enter clicks the Default button.
  c->OnKeyDown = nullptr;
  enter();
  EXPECT_EQ(defaultClicks, 1);
}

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
  std::vector<std::string> log;
  form.OnKeyPress = [&](TObject*, char& k) {
    log.push_back("form");
    if (k == 'x') k = 0;
  };
  e->OnKeyPress = [&](TObject*, char&) { log.push_back("edit"); };
  vcl::UserKey(e, '1', '1');
  vcl::UserKey(e, 'X', 'x');
  EXPECT_EQ(log, (std::vector<std::string>{"form", "edit", "form"}));
  EXPECT_EQ(e->Text(), "1");
}

TEST(Keys, HandlerMayReplaceTheCharacter) {
  TForm form(nullptr);
  auto* e = new TEdit(&form);
  e->SetParent(&form);
  form.Show();
  e->OnKeyPress = [](TObject*, char& k) {
    if (k == '.') k = ',';
  };
  vcl::UserKey(e, '1', '1');
  vcl::UserKey(e, 0xBE, '.');
  vcl::UserKey(e, '5', '5');
  vcl::UserKey(e, 0xBE, '.');
  EXPECT_EQ(e->Text(), "1,5,");
  EXPECT_EQ(vcl::ViewText(e), "1,5,");
}

TEST(Keys, EscapeClicksOnlyACancelButton) {
  TForm form(nullptr);
  auto* e = new TEdit(&form);
  e->SetParent(&form);
  auto* cancel = new TButton(&form);
  cancel->SetParent(&form);
  int clicks = 0;
  cancel->OnClick = [&](TObject*) { ++clicks; };
  vcl::UserKey(e, VK_ESCAPE, 27);
  EXPECT_EQ(clicks, 0);
  cancel->SetCancel(true);
  vcl::UserKey(e, VK_ESCAPE, 27);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
