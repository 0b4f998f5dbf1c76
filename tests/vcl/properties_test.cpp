// Geometry, colours, names, lists: the plain properties pages rely on.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "platform/text.h"
#include "support/testhooks.h"
#include "vcl/vcl.h"

namespace {

// name labels the case, and make creates a control owned by the form.
struct GeometryCase {
  const char* name;
  std::function<TControl*(TForm*)> make;
};

void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class Geometry : public testing::TestWithParam<GeometryCase> {};

// BoundsRect takes left+width and top+height as right and bottom: 17+91 = 108 and 23+37 = 60.
TEST_P(Geometry, LeftTopWidthHeightAreAbsoluteAndShown) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 500, 400);
  TControl* c = GetParam().make(&form);
  c->SetParent(&form);
  c->SetLeft(17);
  c->SetTop(23);
  c->SetWidth(91);
  c->SetHeight(37);
  EXPECT_EQ(c->Left(), 17);
  EXPECT_EQ(c->Top(), 23);
  EXPECT_EQ(c->Width(), 91);
  EXPECT_EQ(c->Height(), 37);
  EXPECT_EQ(c->BoundsRect(), Rect(17, 23, 108, 60));
  c->SetBounds(5, 6, 70, 30);
  // After SetBounds(5, 6, 70, 30), right and bottom are 5+70 = 75 and 6+30 = 36.
  EXPECT_EQ(c->BoundsRect(), Rect(5, 6, 75, 36));
  // The widget stands where the model says; no layout moves it.
  form.Show();
  vcl::ProcessEventsFor(10);
  // The grabbed image has the model's size, and showing the form moved nothing.
  const auto shot = vcl::Grab(c);
  EXPECT_EQ(shot->Width(), 70);
  EXPECT_EQ(shot->Height(), 30);
  EXPECT_EQ(c->Left(), 5);
  EXPECT_EQ(c->Top(), 6);
}

// Test names come from the case names.
INSTANTIATE_TEST_SUITE_P(
    Controls, Geometry,
    testing::Values(GeometryCase{"Edit", [](TForm* f) { return new TEdit(f); }},
                    GeometryCase{"Button", [](TForm* f) { return new TButton(f); }},
                    GeometryCase{"ComboBox", [](TForm* f) { return new TComboBox(f); }},
                    GeometryCase{"Panel", [](TForm* f) { return new TPanel(f); }},
                    GeometryCase{"Grid", [](TForm* f) { return new TStringGrid(f); }},
                    GeometryCase{"PaintBox", [](TForm* f) { return new TPaintBox(f); }},
                    GeometryCase{"SpeedButton", [](TForm* f) { return new TSpeedButton(f); }},
                    GeometryCase{"SpinButton", [](TForm* f) { return new TCSpinButton(f); }}),
    [](const testing::TestParamInfo<GeometryCase>& i) { return i.param.name; });

// Red is in the low byte and blue in the third: RGB(255, 0, 0) equals clRed, 0x0000FF. ColorToRGB
// turns the system colour clWindow into white.
TEST(Colors, AreBgr) {
  EXPECT_EQ(clRed, 0x0000FFu);
  EXPECT_EQ(clBlue, 0xFF0000u);
  EXPECT_EQ(RGB(255, 0, 0), clRed);
  EXPECT_EQ(GetRValue(clRed), 255);
  EXPECT_EQ(GetBValue(clRed), 0);
  EXPECT_EQ(ColorToRGB(clWindow), clWhite);
}

TEST(Colors, RedPanelShowsRedPixels) {
  TForm form(nullptr);
  auto* p = new TPanel(&form);
  p->SetParent(&form);
  p->SetBounds(0, 0, 40, 40);
  // No bevel, so the pixel read at the centre (20, 20) is the panel's own colour.
  vcl::SetBevelOuter(p, bvNone);
  p->SetColor(clRed);
  form.Show();
  auto shot = vcl::Grab(p);
  ASSERT_FALSE(shot->Empty());
  EXPECT_EQ(shot->Canvas()->Pixels(20, 20), clRed);
}

// A control whose colour equals what it inherits keeps it when the parent's
// colour changes later, whenever its own colour was set.
TEST(Colors, OwnColourStaysWhenTheParentChangesItsColour) {
  // own is the box's colour: clBtnFace equals the parent panel's colour, clYellow differs.
  // setBeforeParent says whether it is set before or after SetParent.
  struct Case {
    const char* name;
    TColor own;
    bool setBeforeParent;
  };
  const Case cases[] = {
      {"same as the parent, set before placing", clBtnFace, true},
      {"same as the parent, set after placing", clBtnFace, false},
      {"own colour, set before placing", clYellow, true},
      {"own colour, set after placing", clYellow, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 120, 80);
    vcl::SetBevelOuter(panel, bvNone);
    // The parent starts as clBtnFace, so the first two cases set a colour equal to the inherited
    // one.
    panel->SetColor(clBtnFace);
    auto* box = new TPanel(&form);
    vcl::SetBevelOuter(box, bvNone);
    if (c.setBeforeParent) box->SetColor(c.own);
    box->SetParent(panel);
    box->SetBounds(10, 10, 100, 60);
    if (!c.setBeforeParent) box->SetColor(c.own);
    form.Show();
    vcl::ProcessEventsFor(10);
    // (50, 40) lies inside the 100 by 60 box.
    EXPECT_EQ(vcl::Grab(box)->Canvas()->Pixels(50, 40), ColorToRGB(c.own));
    // Only the parent changes colour. The box must keep its own, even one equal to what it
    // inherited.
    panel->SetColor(clRed);
    vcl::ProcessEventsFor(10);
    // (5, 5) lies in the panel outside the box, which starts at (10, 10).
    EXPECT_EQ(vcl::Grab(panel)->Canvas()->Pixels(5, 5), clRed);
    EXPECT_EQ(vcl::Grab(box)->Canvas()->Pixels(50, 40), ColorToRGB(c.own));
  }
}

// A control whose view is made in its parent (vcl::MadeIn) looks as one made
// apart and moved there: the font, text colour and colours it keeps against
// what the parent gives, and every pixel.
TEST(Placing, AViewMadeInItsParentShowsWhatAMovedOneShows) {
  // name labels the case, and make creates a control with some content, owned by the form.
  struct Case {
    const char* name;
    std::function<TControl*(TForm*)> make;
  };
  const Case cases[] = {
      {"Label", [](TForm* f) { auto* l = new TLabel(f); l->SetCaption("Уставка"); return l; }},
      {"Edit", [](TForm* f) { auto* e = new TEdit(f); e->SetText("12,5"); return e; }},
      {"ComboBox", [](TForm* f) { auto* c = new TComboBox(f); c->Items()->Add("Вкл"); c->SetItemIndex(0); return c; }},
      {"CheckBox", [](TForm* f) { auto* c = new TCheckBox(f); c->SetCaption("DI3"); return c; }},
      {"Button", [](TForm* f) { auto* b = new TButton(f); b->SetCaption("Записать"); return b; }},
      {"ListBox", [](TForm* f) { auto* l = new TListBox(f); l->Items()->Add("МТЗ"); return l; }},
      {"Memo", [](TForm* f) { return new TMemo(f); }},
      {"SpinButton", [](TForm* f) { return new TCSpinButton(f); }},
      {"Panel", [](TForm* f) { return new TPanel(f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 340);
    // Takes the focus, so that neither control shows it.
    auto* anchor = new TButton(&form);
    anchor->SetParent(&form);
    anchor->SetBounds(0, 0, 60, 25);
    // A bold group with its own text colour: what a child inherits differs
    // from what it keeps.
    auto* group = new TGroupBox(&form);
    group->SetParent(&form);
    group->SetBounds(0, 30, 400, 300);
    group->SetCaption("Защиты");
    // The group's bold blue font is what a child inherits, as opposed to the font and colour the
    // child keeps.
    group->Font()->SetStyle(TFontStyles() << fsBold);
    group->Font()->SetColor(clBlue);
    // moved gets its view made apart and is then placed in the group.
    TControl* moved = c.make(&form);
    moved->SetParent(group);
    moved->SetBounds(10, 20, 110, 40);
    TControl* made;
    {
      // Inside this scope the new control's view is made in the group. The scope ends before
      // SetParent, which then only confirms the place.
      vcl::MadeIn here(group);
      made = c.make(&form);
    }
    made->SetParent(group);
    made->SetBounds(150, 20, 110, 40);
    // Shows that the view was made in the group's client widget.
    ASSERT_EQ(made->Widget()->parentWidget(), group->ClientWidget());
    form.Show();
    // Focus goes to the anchor, so neither compared control draws a focus mark.
    anchor->SetFocus();
    vcl::ProcessEventsFor(10);
    // Font, palette, width and then every pixel must match between the two ways of placing.
    EXPECT_EQ(made->Widget()->font(), moved->Widget()->font());
    EXPECT_EQ(made->Widget()->palette(), moved->Widget()->palette());
    EXPECT_EQ(made->BoundsRect().Width(), moved->BoundsRect().Width());
    const auto a = vcl::Grab(made), b = vcl::Grab(moved);
    // Asserted so that the pixel loop below stays inside both images.
    ASSERT_EQ(a->Width(), b->Width());
    ASSERT_EQ(a->Height(), b->Height());
    int differing = 0;
    for (int y = 0; y < a->Height(); ++y)
      for (int x = 0; x < a->Width(); ++x) differing += a->Canvas()->Pixels(x, y) != b->Canvas()->Pixels(x, y);
    EXPECT_EQ(differing, 0);
  }
}

// The drop-down list of a combo box: a frame the box makes for it.
QFrame* ListContainer(QComboBox* box) {
  // Takes the first direct QFrame child of the box. nullptr means the drop-down list has not been
  // built yet.
  const QList<QFrame*> frames = box->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly);
  return frames.isEmpty() ? nullptr : frames.front();
}

// A combo box in a group box of another font shows its own font; its list is
// made when it first opens (a page holds many), in that font, and reads its
// items.
TEST(GroupFont, AListInAGroupOfAnotherFontBuildsItsDropDownOnlyWhenOpened) {
  struct Case {
    const char* name;
    // fontAfterShown says the group's font is made bold only after the form is shown.
    bool madeInGroup;  // made in place, as the pages make controls; else moved there
    bool fontAfterShown;
  };
  constexpr Case kCases[] = {
      {"made in the group", true, false},
      {"moved into the group", false, false},
      {"group font changed when shown", true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* group = new TGroupBox(&form);
    group->SetParent(&form);
    group->SetBounds(0, 0, 400, 300);
    group->SetCaption("Ступени");
    // Sets the group's font to height -15 and bold.
    const auto boldGroup = [&] {
      group->Font()->SetHeight(-15);
      group->Font()->SetStyle({fsBold});
    };
    if (!c.fontAfterShown) boldGroup();
    TComboBox* combo;
    // Both branches make the same combo box. Only the MadeIn scope differs.
    if (c.madeInGroup) {
      vcl::MadeIn here(group);
      combo = new TComboBox(&form);
    } else {
      combo = new TComboBox(&form);
    }
    combo->SetParent(group);
    combo->SetBounds(20, 40, 145, 21);
    combo->SetStyle(csDropDownList);
    combo->Items()->Add("Выведено");
    combo->Items()->Add("Введено");
    combo->SetItemIndex(1);
    form.Show();
    vcl::ProcessEventsFor(10);
    if (c.fontAfterShown) {
      boldGroup();
      vcl::ProcessEventsFor(10);
    }
    auto* box = qobject_cast<QComboBox*>(combo->Widget());
    ASSERT_NE(box, nullptr);
    // std::as_const calls the const overload of Font().
    const QFont own = std::as_const(*combo).Font()->ToQFont();
    EXPECT_EQ(box->font(), own);
    // The list is not built before the box first opens.
    EXPECT_EQ(ListContainer(box), nullptr);

    // Opening builds the list. Both the view and its frame must carry the combo's own font, not
    // the group's.
    box->showPopup();
    ASSERT_TRUE(vcl::RunUntil([&] { return box->view()->isVisible(); }, 10000));
    ASSERT_NE(ListContainer(box), nullptr);
    EXPECT_EQ(box->view()->font(), own);
    EXPECT_EQ(ListContainer(box)->font(), own);
    box->hidePopup();

    // Accessibility reports a combo box whose value is the current item. The source strings are
    // 1251, so the expected UTF-8 text is converted with Cp1251ToUtf8.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::ComboBox);
    EXPECT_EQ(a->text(QAccessible::Value).toStdString(), platform::Cp1251ToUtf8("Введено"));
    // The first child is the list, and its children are the items in order.
    QAccessibleInterface* list = a->child(0);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> items;
    for (int i = 0; i < list->childCount(); ++i)
      if (QAccessibleInterface* item = list->child(i)) items.push_back(item->text(QAccessible::Name).toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{platform::Cp1251ToUtf8("Выведено"), platform::Cp1251ToUtf8("Введено")}));
  }
}

// A group box's title looks and measures as Qt draws a group box given that
// font, and its frame makes room for it, whenever the font is set.
TEST(GroupFont, ATitleIsDrawnAsQtDrawsAGroupBoxOfThatFont) {
  struct Case {
    const char* name;
    int height;
    TFontStyles style;
    bool fontAfterShown;
  };
  // Covers the font set before or after showing, bold, italic and the default style.
  const Case kCases[] = {
      {"bold, before shown", -15, {fsBold}, false},
      {"bold, when shown", -15, {fsBold}, true},
      {"italic small", -9, {fsItalic}, true},
      {"default", -11, {}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TForm form(nullptr);
    form.SetBounds(0, 0, 500, 200);
    auto* group = new TGroupBox(&form);
    group->SetParent(&form);
    group->SetBounds(0, 0, 240, 120);
    group->SetCaption("Ступени МТЗ");
    auto* edit = new TEdit(&form);
    edit->SetParent(group);
    edit->SetBounds(16, 60, 100, 21);
    // Applies the case's height and style to the group's font.
    const auto setFont = [&] {
      group->Font()->SetHeight(c.height);
      group->Font()->SetStyle(c.style);
    };
    if (!c.fontAfterShown) setFont();
    // Beside it: Qt's own group box with the font on the widget.
    QGroupBox stock(form.ClientWidget());
    stock.setGeometry(250, 0, 240, 120);
    // Captions are held in 1251, so the title is converted to UTF-8 for Qt.
    stock.setTitle(QString::fromStdString(platform::Cp1251ToUtf8(group->Caption())));
    form.Show();
    vcl::ProcessEventsFor(10);
    if (c.fontAfterShown) setFont();
    // The stock box takes the font only after showing, in every case.
    stock.setFont(std::as_const(*group).Font()->ToQFont());
    stock.show();
    vcl::ProcessEventsFor(10);
    auto* view = static_cast<QGroupBox*>(group->Widget());
    // Equal contents margins mean the frame leaves the same room for the title.
    EXPECT_EQ(view->contentsMargins(), stock.contentsMargins());
    // Both label rectangles are asked of each widget's own style, built from identical options.
    QStyleOptionGroupBox opt;
    opt.initFrom(view);
    opt.text = view->title();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    QStyleOptionGroupBox stockOpt;
    stockOpt.initFrom(&stock);
    stockOpt.text = stock.title();
    stockOpt.subControls = opt.subControls;
    EXPECT_EQ(view->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, view),
              stock.style()->subControlRect(QStyle::CC_GroupBox, &stockOpt, QStyle::SC_GroupBoxLabel, &stock));
    // The edit stands over the frame only, below the title.
    edit->SetVisible(false);
    // The edit is hidden first, so the pixel comparison covers only the frame and the title.
    vcl::ProcessEventsFor(10);
    const QImage a = view->grab().toImage(), b = stock.grab().toImage();
    ASSERT_EQ(a.size(), b.size());
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
    EXPECT_EQ(differing, 0);
    // What it holds keeps the font it inherits: nothing set on it.
    EXPECT_EQ(edit->Widget()->font(), std::as_const(*edit).Font()->ToQFont());
  }
}

// label is owned by the panel, which is owned by the form, so the search reaches components owned
// at any depth.
TEST(Names, FindComponentSearchesOwnedComponentsDeeply) {
  TForm form(nullptr);
  auto* owner2 = new TPanel(&form);
  owner2->SetName("Panel1");
  auto* label = new TLabel(owner2);
  label->SetName("M5IA");
  auto* timer = new TTimer(&form);
  timer->SetName("Timer4");
  EXPECT_EQ(form.FindComponent("M5IA"), label);
  EXPECT_EQ(form.Find<TLabel>("M5IA"), label);
  // Find<T> returns nullptr when the name matches but the type does not.
  EXPECT_EQ(form.Find<TEdit>("M5IA"), nullptr);
  EXPECT_EQ(form.Find<TTimer>("Timer4"), timer);
  EXPECT_EQ(form.FindComponent("Nothing"), nullptr);
  // An empty name finds nothing.
  EXPECT_EQ(form.FindComponent(""), nullptr);
  delete label;  // a deleted component leaves its owner's list
  EXPECT_EQ(form.FindComponent("M5IA"), nullptr);
  EXPECT_EQ(vcl::ComponentCount(owner2), 0);
}

TEST(Names, FindComponentIgnoresCaseAndOtherWindowsAndFollowsRenames) {
  TForm a(nullptr), b(nullptr);
  auto* inA = new TLabel(&a);
  inA->SetName("MN5Blok_DI3");
  auto* inB = new TLabel(&b);
  inB->SetName("MN5Blok_DI3");
  auto* cyr = new TLabel(&a);
  // The source is 1251, so this letter is one byte.
  cyr->SetName("Метка\xA8");  // Ё upper case
  EXPECT_EQ(a.FindComponent("mn5blok_di3"), inA);
  EXPECT_EQ(b.FindComponent("MN5BLOK_DI3"), inB);
  // Matching ignores case in Cyrillic too.
  EXPECT_EQ(a.FindComponent("МЕТКА\xB8"), cyr);  // ё
  inA->SetName("Other");
  EXPECT_EQ(a.FindComponent("MN5Blok_DI3"), nullptr);
  EXPECT_EQ(a.FindComponent("other"), inA);
  // Each form searches only its own components, and a rename takes the old name out of the search.
  EXPECT_EQ(b.FindComponent("MN5Blok_DI3"), inB);
  EXPECT_EQ(inB->FindComponent("MN5Blok_DI3"), nullptr);  // not below itself
}

TEST(Names, TheSameNameTwiceInOneWindowFindsTheDepthFirstOne) {
  TForm form(nullptr);
  auto* panel = new TPanel(&form);
  auto* deep = new TLabel(panel);
  deep->SetName("Twice");
  auto* direct = new TLabel(&form);
  direct->SetName("Twice");
  // Owned components first, then theirs.
  EXPECT_EQ(form.FindComponent("Twice"), direct);
  // Searching from the panel sees only what the panel owns.
  EXPECT_EQ(panel->FindComponent("Twice"), deep);
  delete direct;
  // With the direct one gone, the one owned through the panel is found.
  EXPECT_EQ(form.FindComponent("Twice"), deep);
}

TEST(Names, ManyComponentsCreatedAndDeletedStayFoundByName) {
  TForm form(nullptr);
  const auto name = [](int i, const char* prefix) {
    String n = prefix;
    n += std::to_string(i);
    return n;
  };
  std::vector<TComponent*> made;
  for (int i = 0; i < 3000; ++i) {
    // i = 0 goes to the form because made is empty. After that, each i divisible by 3 is owned by
    // T0, made[0], and every other i by the form.
    auto* t = new TTimer(i % 3 || made.empty() ? static_cast<TComponent*>(&form) : made[0]);
    t->SetName(name(i, "T"));
    made.push_back(t);
  }
  // Deletes every odd index, from 2999 down to 1. Some of them are owned by T0, such as T3.
  for (int i = 2999; i > 0; i -= 2) delete made[static_cast<size_t>(i)];
  for (int i = 0; i < 3000; ++i)
    EXPECT_EQ(form.FindComponent(name(i, "t")), i % 2 ? nullptr : made[static_cast<size_t>(i)]) << i;
}

TEST(Names, OwnerDeletesComponentsWithoutTouchingThemAfterwards) {
  auto* form = new TForm(nullptr);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  // Owner and parent differ, so deleting the form reaches the edit both as owner and through the
  // panel.
  auto* edit = new TEdit(form);  // owned by the form, placed on the panel
  edit->SetParent(panel);
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  auto* pc = new TPageControl(form);
  pc->SetParent(form);
  auto* sheet = new TTabSheet(form);
  sheet->SetPageControl(pc);
  int pageChanges = 0;
  pc->OnChange = [&](TObject*) { ++pageChanges; };
  form->Show();
  delete form;
  // Deleting the form fires neither the edit's OnChange nor the page control's OnChange.
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(pageChanges, 0);
}

TEST(Strings, TextAndIndexErrors) {
  TStringList s;
  s.Add("a");
  s.Add("b");
  // Text ends every line with CR LF, the last one included.
  EXPECT_EQ(s.Text(), "a\r\nb\r\n");
  // SetText splits on CR LF and on a bare LF, giving three items.
  s.SetText("x\r\ny\nz");
  ASSERT_EQ(s.Count(), 3);
  EXPECT_EQ(s[2], "z");
  EXPECT_EQ(s.IndexOf("y"), 1);
  EXPECT_EQ(s.IndexOf("q"), -1);
  // Index 3 is one past the last item, and a negative index to Delete also throws EListError.
  EXPECT_THROW(s.Strings(3), EListError);
  EXPECT_THROW(vcl::Delete(&s, -1), EListError);
}

TEST(Strings, CyrillicTextReachesTheWidgetIntact) {
  TForm form(nullptr);
  auto* e = new TEdit(&form);
  e->SetParent(&form);
  e->SetText("Ошибка данных!");
  EXPECT_EQ(vcl::ViewText(e), "Ошибка данных!");
  // Six letters, a space, six letters and "!" make 14.
  EXPECT_EQ(e->Text().size(), 14u);  // one byte per letter: 1251
}

TEST(Label, AutoSizeFollowsTheCaption) {
  TForm form(nullptr);
  auto* l = new TLabel(&form);
  l->SetParent(&form);
  l->SetCaption("x");
  const int narrow = l->Width();
  l->SetCaption("Подождите окончание загрузки");
  // With AutoSize on, a 28-letter caption must come out more than ten times the width of "x".
  EXPECT_GT(l->Width(), narrow * 10);
  EXPECT_GT(l->Height(), 5);
  l->SetAutoSize(false);
  l->SetWidth(30);
  l->SetCaption("Подождите окончание загрузки");
  // With AutoSize off, the set width of 30 stays whatever the caption.
  EXPECT_EQ(l->Width(), 30);
}

TEST(Align, ClientFillsTheParentAndFollowsItsSize) {
  TForm form(nullptr);
  auto* sheet = new TPanel(&form);
  sheet->SetParent(&form);
  sheet->SetBounds(0, 0, 300, 200);
  auto* top = new TPanel(&form);
  top->SetParent(sheet);
  top->SetHeight(40);
  top->SetAlign(alTop);
  auto* box = new TScrollBox(&form);
  box->SetParent(sheet);
  box->SetAlign(alClient);
  // alTop takes the top 40 pixels across the full 300. alClient takes the rest, from 40 down to
  // 200.
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 300, 40));
  EXPECT_EQ(box->BoundsRect(), Rect(0, 40, 300, 200));
  int resized = 0;
  box->OnResize = [&](TObject*) { ++resized; };
  sheet->SetWidth(500);
  EXPECT_EQ(box->Width(), 500);
  // Widening the parent to 500 widens the client-aligned box and fires OnResize once.
  EXPECT_EQ(resized, 1);
}

}  // namespace

namespace {

// A scroll box shows a scroll bar only where its children do not fit.
TEST(ScrollBox, ScrollBarsOnlyWhereTheChildrenDoNotFit) {
  struct Case {
    const char* name;
    TRect child;
    bool vertical, horizontal;
  };
  // The box is 300 by 250. A child of 200 by 150 fits. One reaching 410 down is too tall only. One
  // reaching 510 across is too wide only.
  const Case cases[] = {
      {"fits", Rect(10, 10, 210, 160), false, false},
      {"too tall", Rect(10, 10, 210, 410), true, false},
      {"too wide", Rect(10, 10, 510, 110), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm form(nullptr);
    form.SetBounds(0, 0, 408, 327);
    auto* box = new TScrollBox(&form);
    box->SetParent(&form);
    box->SetBounds(0, 0, 300, 250);
    auto* panel = new TPanel(&form);
    panel->SetParent(box);
    panel->SetBounds(c.child.Left, c.child.Top, c.child.Width(), c.child.Height());
    form.Show();
    vcl::ProcessEventsFor(10);
    // A scroll box's widget is a QScrollArea, whose bars are checked directly.
    auto* area = static_cast<QScrollArea*>(box->Widget());
    EXPECT_EQ(area->verticalScrollBar()->isVisible(), c.vertical);
    EXPECT_EQ(area->horizontalScrollBar()->isVisible(), c.horizontal);
  }
}

TEST(Form, UserResizingTheWindowUpdatesTheModelAndAlignedChildren) {
  TForm form(nullptr);
  form.SetBounds(10, 10, 408, 327);
  auto* pc = new TPageControl(&form);
  pc->SetParent(&form);
  pc->SetAlign(alClient);
  int resizes = 0;
  pc->OnResize = [&](TObject*) { ++resizes; };
  form.Show();
  // A 408-wide form has a 400-wide client area, which the client-aligned page control fills.
  EXPECT_EQ(form.ClientWidth(), 400);
  EXPECT_EQ(pc->Width(), 400);
  // Reset after Show, so only the user's resize is counted.
  resizes = 0;
  vcl::UserResizeWindow(&form, 608, 427);
  EXPECT_EQ(form.Width(), 608);
  EXPECT_EQ(form.Height(), 427);
  // A window of 608 by 427 leaves the client-aligned control 600 by 400, the same 8 across and 27
  // down taken by the frame as in 408 by 327.
  EXPECT_EQ(pc->Width(), 600);
  EXPECT_EQ(pc->Height(), 400);
  // One user resize gives exactly one OnResize.
  EXPECT_EQ(resizes, 1);
}

}  // namespace
