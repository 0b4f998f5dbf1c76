// A small form read as a person reads it: Tab goes row by row, each left to
// right, a group at once and its save button last; each edit or list is
// named by the caption that stands before it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/text.h"
#include "support/testhooks.h"
#include "vcl/vcl.h"

namespace {

template <class T>
T* Place(TWinControl* parent, const char* name, int left, int top, int width = 80, int height = 21) {
  auto* c = new T(parent->ParentForm() ? static_cast<TComponent*>(parent->ParentForm()) : parent);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(left, top, width, height);
  return c;
}

TLabel* Label(TWinControl* parent, const char* name, const char* caption, int left, int top) {
  auto* l = Place<TLabel>(parent, name, left, top, 60, 13);
  l->SetCaption(caption);
  return l;
}

// Made in an order unlike the one they are read in.
struct ReadingForm {
  TForm form{nullptr};
  ReadingForm() {
    form.SetBounds(0, 0, 500, 400);
    Place<TEdit>(&form, "Second", 120, 40);
    auto* group = Place<TGroupBox>(&form, "Group", 8, 100, 300, 150);
    group->SetCaption("Связь");
    auto* save = Place<TButton>(group, "SaveGroup", 200, 16, 80, 25);
    save->SetCaption("Сохранить");
    save->SetSavesSection(true);
    Place<TEdit>(group, "Lone", 8, 90);
    Label(group, "SpeedL", "Скорость", 8, 16);
    Place<TComboBox>(group, "Speed", 8, 32);
    Label(&form, "PortL", "&Порт", 8, 44);
    Place<TEdit>(&form, "Third", 220, 40);
    Place<TEdit>(&form, "First", 8, 8);
    Place<TEdit>(&form, "Last", 8, 300);
    form.Show();
    vcl::ProcessEventsFor(1);
  }
};

std::string U(const QString& s) { return s.toStdString(); }
std::string U(const char* s) { return platform::Cp1251ToUtf8(s); }

TEST(Reading, TabGoesRowByRowAndThroughAGroupAtOnce) {
  ReadingForm r;
  std::vector<std::string> chain;
  QWidget* start = r.form.Find<TWinControl>("First")->Widget();
  QWidget* w = start;
  do {
    for (const char* name : {"First", "Second", "Third", "Speed", "Lone", "SaveGroup", "Last"})
      if (r.form.Find<TWinControl>(name)->Widget() == w) chain.push_back(name);
    w = w->nextInFocusChain();
  } while (w != start);
  EXPECT_EQ(chain, (std::vector<std::string>{"First", "Second", "Third", "Speed", "Lone", "SaveGroup", "Last"}));
  // TabOrder tells the place among the parent's controls.
  EXPECT_EQ(vcl::TabOrder(r.form.Find<TWinControl>("First")), 0);
  EXPECT_EQ(vcl::TabOrder(r.form.Find<TWinControl>("Group")), 3);
  EXPECT_EQ(vcl::TabOrder(r.form.Find<TWinControl>("SaveGroup")), 2);
}

TEST(Reading, AMovedControlTakesItsNewPlace) {
  ReadingForm r;
  r.form.Find<TWinControl>("Last")->SetBounds(8, 70, 80, 21);
  vcl::ProcessEventsFor(1);
  EXPECT_EQ(r.form.Find<TWinControl>("Third")->Widget()->nextInFocusChain(), r.form.Find<TWinControl>("Last")->Widget());
}

// The names of the form's fields in the order Tab goes through them.
std::vector<std::string> TabChain(TForm& form, const std::vector<const char*>& fields) {
  std::vector<std::string> chain;
  QWidget* start = form.Find<TControl>(fields.front())->Widget();
  QWidget* w = start;
  do {
    for (const char* name : fields)
      if (form.Find<TControl>(name)->Widget() == w) chain.push_back(name);
    w = w->nextInFocusChain();
  } while (w != start);
  return chain;
}

// A column of fields with groups beside it whose frames begin a little
// above its first row (less than half the row's height), their bodies below
// it: the column whole first.
TEST(Reading, AColumnOfFieldsIsReadBeforeTheGroupsBesideIt) {
  TForm form{nullptr};
  form.SetBounds(0, 0, 700, 400);
  auto* right = Place<TGroupBox>(&form, "Right", 400, 33, 200, 100);
  Place<TEdit>(right, "InRight", 8, 20);
  auto* middle = Place<TGroupBox>(&form, "Middle", 200, 33, 180, 100);
  Place<TEdit>(middle, "InMiddle", 8, 20);
  for (int row = 0; row < 4; ++row) {
    static const char* const names[] = {"Column1", "Column2", "Column3", "Column4"};
    static const char* const labels[] = {"Label1", "Label2", "Label3", "Label4"};
    Label(&form, labels[row], "Поле", 8, 43 + 24 * row);
    Place<TEdit>(&form, names[row], 100, 40 + 24 * row);
  }
  form.Show();
  vcl::ProcessEventsFor(1);
  const std::vector<const char*> fields = {"Column1", "Column2", "Column3", "Column4", "InMiddle", "InRight"};
  EXPECT_EQ(TabChain(form, fields),
            (std::vector<std::string>{"Column1", "Column2", "Column3", "Column4", "InMiddle", "InRight"}));
}

// Fields standing in two columns are read column by column, the left one
// first; a column of one field per row beside labels is one column.
TEST(Reading, FieldsInColumnsAreReadColumnByColumn) {
  TForm form{nullptr};
  form.SetBounds(0, 0, 700, 400);
  std::vector<const char*> fields;
  static const char* const names[2][3] = {{"Left1", "Left2", "Left3"}, {"Right1", "Right2", "Right3"}};
  for (int column = 1; column >= 0; --column)
    for (int row = 0; row < 3; ++row) {
      Label(&form, "", "Поле", 16 + 200 * column, 12 + 44 * row);
      Place<TEdit>(&form, names[column][row], 16 + 200 * column, 28 + 44 * row, 121, 21);
    }
  for (const auto& column : names)
    for (const char* name : column) fields.push_back(name);
  form.Show();
  vcl::ProcessEventsFor(1);
  EXPECT_EQ(TabChain(form, fields),
            (std::vector<std::string>{"Left1", "Left2", "Left3", "Right1", "Right2", "Right3"}));
}

// A group framed up to 4 pixels above a column of fields, at its right, is
// read after the column; a save button after the fields it saves, and a
// picture button standing below it after the save button: both under the
// group, the column shorter than the group or running on below it, or both
// under a short column.
TEST(Reading, ASaveButtonComesAfterItsFieldsAndBeforeWhatStandsBelowIt) {
  struct Layout {
    const char* name;
    int rows, rowStep;
    int buttonsLeft, saveTop;
  };
  constexpr Layout kLayouts[] = {
      {"under the group, a short column", 3, 30, 300, 130},
      {"under the group, the column running on below it", 8, 44, 300, 230},
      {"under a short column", 2, 44, 8, 130},
  };
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    TForm form{nullptr};
    form.SetBounds(0, 0, 700, 450);
    std::vector<const char*> stops;
    for (int row = 0; row < l.rows; ++row) {
      static const char* const names[] = {"Column1", "Column2", "Column3", "Column4",
                                          "Column5", "Column6", "Column7", "Column8"};
      Place<TEdit>(&form, names[row], 8, 12 + l.rowStep * row);
      stops.push_back(names[row]);
    }
    auto* link = Place<TGroupBox>(&form, "Link", 300, 8, 200, 100);
    Place<TEdit>(link, "InLink", 8, 20);
    auto* save = Place<TButton>(&form, "Save", l.buttonsLeft, l.saveTop, 80, 25);
    save->SetCaption("Сохранить");
    save->SetSavesSection(true);
    Place<TSpeedButton>(&form, "Password", l.buttonsLeft, l.saveTop + 40, 120, 25)->SetCaption("Изменение пароля");
    form.Show();
    vcl::ProcessEventsFor(1);
    std::vector<std::string> expected(stops.begin(), stops.end());
    for (const char* name : {"InLink", "Save", "Password"}) {
      stops.push_back(name);
      expected.push_back(name);
    }
    EXPECT_EQ(TabChain(form, stops), expected);
  }
}

// A field wholly outside a group that does not scroll (a group cut to its
// first row) is not shown, so Tab passes it; it shows again when the group
// grows to hold it. Its own Visible stays.
TEST(Reading, AFieldCutOffByItsGroupTakesNoFocus) {
  TForm form{nullptr};
  form.SetBounds(0, 0, 500, 300);
  auto* group = Place<TGroupBox>(&form, "Group", 8, 8, 300, 41);
  Place<TEdit>(group, "Row", 8, 16);
  auto* cut = Place<TComboBox>(group, "Below", 8, 42);
  Place<TEdit>(&form, "After", 8, 100);
  form.Show();
  vcl::ProcessEventsFor(1);
  EXPECT_TRUE(cut->Visible());
  EXPECT_FALSE(vcl::TakesTabFocus(cut));
  ASSERT_TRUE(vcl::UserTabFocus(form.Find<TWinControl>("Row")));
  vcl::UserKeyToFocus(VK_TAB);
  EXPECT_TRUE(vcl::HasViewFocus(form.Find<TControl>("After")));
  group->SetHeight(70);
  vcl::ProcessEventsFor(1);
  EXPECT_TRUE(vcl::TakesTabFocus(cut));
  // Moved out again.
  cut->SetLeft(310);
  vcl::ProcessEventsFor(1);
  EXPECT_FALSE(vcl::TakesTabFocus(cut));
}

struct NameCase {
  const char* control;
  const char* name;
};

TEST(Reading, FieldsAreNamedByTheCaptionBeforeThem) {
  ReadingForm r;
  const NameCase cases[] = {
      {"Second", "Порт"},   // the label to its left, without its mnemonic mark
      {"Third", ""},        // a field stands between it and the label
      {"Speed", "Скорость"},  // the label above it
      {"Lone", "Связь"},    // no label: its group's title
      {"Last", ""},         // a group stands between it and the label above
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.control);
    EXPECT_EQ(U(r.form.Find<TWinControl>(c.control)->Widget()->accessibleName()), U(c.name));
  }
  // A list's label is its buddy: the label relation names it, and the
  // mnemonic goes to the field.
  auto* port = qobject_cast<QLabel*>(r.form.Find<TLabel>("PortL")->Widget());
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->buddy(), r.form.Find<TWinControl>("Second")->Widget());
  // The name follows the caption.
  r.form.Find<TLabel>("SpeedL")->SetCaption("Скорость обмена");
  vcl::ProcessEventsFor(1);
  EXPECT_EQ(U(r.form.Find<TWinControl>("Speed")->Widget()->accessibleName()), U("Скорость обмена"));
}

}  // namespace

// A measurement-page corner: a picture button with its caption to its right,
// and a list below the caption above it on the button's row.
TEST(Reading, ALabelThatCaptionsAButtonNamesNothingElse) {
  TForm form{nullptr};
  form.SetBounds(0, 0, 500, 300);
  auto* group = Place<TGroupBox>(&form, "Group", 8, 8, 420, 150);
  group->SetCaption("Время");
  auto* start = Place<TSpeedButton>(group, "Start", 8, 100, 23, 23);
  Label(group, "StartL", "Пуск", 40, 104);
  Label(group, "SettingL", "Группа", 228, 76);
  auto* setting = Place<TComboBox>(group, "Setting", 228, 96, 120, 21);
  auto* day = Place<TEdit>(group, "Day", 8, 28, 30, 21);
  form.Show();
  vcl::ProcessEventsFor(1);
  EXPECT_EQ(U(setting->Widget()->accessibleName()), U("Группа"));
  EXPECT_EQ(U(start->Widget()->accessibleName()), U("Пуск"));
  // No caption: its group's title, until the program names it.
  EXPECT_EQ(U(day->Widget()->accessibleName()), U("Время"));
  day->SetAccessibleName("день");
  vcl::ProcessEventsFor(1);
  EXPECT_EQ(U(day->Widget()->accessibleName()), U("день"));
}

// Inputs with the same relay boxes: each group reads its own title, and a
// box whose caption repeats on the page is told by the groups around it.
TEST(Reading, ARepeatedCaptionIsToldByItsGroups) {
  TForm form{nullptr};
  form.SetBounds(0, 0, 600, 400);
  auto* inputs = Place<TGroupBox>(&form, "Inputs", 8, 8, 500, 300);
  inputs->SetCaption("Входы DI");
  std::vector<TCheckBox*> boxes;
  for (int n = 0; n < 2; ++n) {
    auto* input = Place<TGroupBox>(inputs, n ? "Input4" : "Input3", 8, 20 + 120 * n, 480, 110);
    input->SetCaption(n ? "Вход DI 4" : "Вход DI 3");
    auto* relays = Place<TGroupBox>(input, n ? "Relays4" : "Relays3", 8, 20, 300, 40);
    relays->SetCaption("Реле");
    auto* box = Place<TCheckBox>(relays, n ? "KL3of4" : "KL3of3", 8, 16, 50, 17);
    box->SetCaption("KL3");
    boxes.push_back(box);
    Place<TCheckBox>(input, n ? "Inv4" : "Inv3", 8, 70, 80, 17)->SetCaption(n ? "Инверсия 4" : "Инверсия 3");
  }
  form.Show();
  vcl::ProcessEventsFor(1);
  for (const char* name : {"Inputs", "Input3", "Input4"}) {
    SCOPED_TRACE(name);
    auto* g = form.Find<TGroupBox>(name);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(g->Widget());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(U(a->text(QAccessible::Name)), platform::Cp1251ToUtf8(g->Caption()));
  }
  const auto description = [](TControl* c) {
    return U(QAccessible::queryAccessibleInterface(c->Widget())->text(QAccessible::Description));
  };
  EXPECT_EQ(description(boxes[0]), U("Реле, Вход DI 3, Входы DI"));
  EXPECT_EQ(description(boxes[1]), U("Реле, Вход DI 4, Входы DI"));
  EXPECT_EQ(description(form.Find<TControl>("Inv3")), "");
  // Once the caption is its own, the groups are not read.
  boxes[1]->SetCaption("KL6");
  vcl::ProcessEventsFor(1);
  EXPECT_EQ(description(boxes[0]), "");
  // A description the program gives wins.
  boxes[0]->SetAccessibleDescription("вкл");
  vcl::ProcessEventsFor(1);
  EXPECT_EQ(description(boxes[0]), U("вкл"));
}

// What was read again, as "container what" in order.
std::vector<std::string> ReadAgain() {
  std::vector<std::string> out;
  for (const vcl::ReadingWorkRecord& r : vcl::TakeReadingWork()) out.push_back(r.Container->Name() + " " + r.Work);
  return out;
}

// A refresh shows values: a lamp's state, a number growing its label. The
// form reads nothing again for them. A caption that names a field, and a
// field moved, are read again in their own group alone.
TEST(Reading, AValueShownIsNotReadAgainALayoutChangeOnlyInItsGroup) {
  TForm form{nullptr};
  form.SetName("Form");
  form.SetBounds(0, 0, 600, 400);
  auto* lamps = Place<TGroupBox>(&form, "Lamps", 8, 8, 250, 100);
  auto* lamp = Place<TPaintBox>(lamps, "Lamp", 8, 20, 23, 23);
  Label(lamps, "LampL", "Пуск", 40, 24);
  auto* values = Place<TGroupBox>(&form, "Values", 270, 8, 250, 100);
  Label(values, "IaL", "Ia", 8, 20);
  TLabel* ia = Label(values, "Ia", "0", 64, 20);
  Label(values, "IaUnit", "А", 138, 20);
  Place<TEdit>(values, "Limit", 8, 60);
  auto* link = Place<TGroupBox>(&form, "Link", 8, 120, 300, 120);
  TLabel* speedL = Label(link, "SpeedL", "Скорость", 8, 16);
  auto* speed = Place<TComboBox>(link, "Speed", 8, 32);
  Place<TEdit>(link, "Address", 120, 32);
  form.Show();
  vcl::ProcessEventsFor(1);
  ReadAgain();
  for (const char* value : {"12.5", "1234.56", "7"}) {
    lamp->SetAccessibleDescription(value[0] == '1' ? "вкл" : "откл");
    ia->SetCaption(value);
    vcl::ProcessEventsFor(1);
  }
  EXPECT_EQ(ReadAgain(), std::vector<std::string>{});
  EXPECT_EQ(U(lamp->Widget()->accessibleName()), U("Пуск"));

  speedL->SetCaption("Скорость обмена");
  vcl::ProcessEventsFor(1);
  EXPECT_EQ(U(speed->Widget()->accessibleName()), U("Скорость обмена"));
  EXPECT_EQ(ReadAgain(), (std::vector<std::string>{"Link names", "Form descriptions"}));

  EXPECT_EQ(TabChain(form, {"Limit", "Address", "Speed"}), (std::vector<std::string>{"Limit", "Speed", "Address"}));
  // Below the address now: read after it, by the same caption above it.
  speed->SetTop(70);
  vcl::ProcessEventsFor(1);
  EXPECT_EQ(ReadAgain(), (std::vector<std::string>{"Link names", "Link order"}));
  EXPECT_EQ(TabChain(form, {"Limit", "Address", "Speed"}), (std::vector<std::string>{"Limit", "Address", "Speed"}));
}
