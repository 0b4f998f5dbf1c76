// The keyboard focus shows: a grid, a list and a tree that Tab came to draw
// where the focus is (their current cell or row, or a focus frame while they
// hold nothing), and the menu bar shows the menu a lone Alt, F10 or an
// Escape from an open menu left it on. Judged on the rendered widgets: their
// pixels with and without the focus.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <string>

#include "support/pixels.h"
#include "support/testhooks.h"
#include "vcl/vcl.h"

namespace {

QImage Picture(QWidget* w) {
  QApplication::processEvents();
  return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What the window shows of w: the parts it has painted, not a fresh picture.
QImage Shown(QWidget* w) {
  QApplication::processEvents();
  const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
  return w->window()->windowHandle()->screen()->grabWindow(w->window()->winId(), at.x(), at.y(), w->width(),
                                                          w->height()).toImage().convertToFormat(QImage::Format_RGB32);
}

using pixels::SeenDifference;

// The form shown with an edit above the control `make` gives, as the user
// meets it: the edit is where Tab starts.
TWinControl* ShownBelowAnEdit(TForm& form, TEdit*& edit, const std::function<TWinControl*(TForm*)>& make) {
  form.SetBounds(0, 0, 480, 320);
  edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->SetBounds(8, 8, 100, 21);
  TWinControl* c = make(&form);
  c->SetParent(&form);
  c->SetBounds(8, 40, 420, 200);
  form.Show();
  return c;
}
// At least a frame around a small cell.
constexpr int kShown = 40;

struct DrawnCase {
  const char* name;
  std::function<TWinControl*(TForm*)> make;
};

void PrintTo(const DrawnCase& c, std::ostream* os) { *os << c.name; }

class FocusDrawn : public testing::TestWithParam<DrawnCase> {};

// From the edit above it, Tab to the control, as the user goes.
TEST_P(FocusDrawn, TabToTheControlChangesItsPicture) {
  TForm form(nullptr);
  TEdit* edit = nullptr;
  TWinControl* c = ShownBelowAnEdit(form, edit, GetParam().make);
  ASSERT_TRUE(vcl::UserTabFocus(edit));
  const QImage before = Picture(c->Widget());
  vcl::UserKeyToFocus(VK_TAB);
  ASSERT_TRUE(vcl::RunUntil([&] { return vcl::HasViewFocus(c); }, 10000)) << "Tab did not reach it";
  const QImage focused = Picture(c->Widget());
  ASSERT_EQ(before.size(), focused.size());
  EXPECT_GE(SeenDifference(before, focused), kShown) << "the focus does not show";
}

TStringGrid* JournalGrid(TForm* f, int rows) {
  auto* g = new TStringGrid(f);
  g->SetColCount(6);
  g->SetRowCount(rows);
  g->SetFixedRows(1);
  g->SetFixedCols(3);
  g->SetColumnsFollowText(true);
  TGridOptions o = g->Options();
  o << goColSizing;
  g->SetOptions(o);
  for (int c = 0; c < 6; ++c) g->SetCells(c, 0, "Колонка " + std::to_string(c));
  for (int r = 1; r < rows; ++r)
    for (int c = 0; c < 6; ++c) g->SetCells(c, r, std::to_string(r * 10 + c));
  return g;
}

INSTANTIATE_TEST_SUITE_P(
    Controls, FocusDrawn,
    testing::Values(DrawnCase{"JournalGrid", [](TForm* f) { return JournalGrid(f, 4); }},
                    DrawnCase{"EmptyJournalGrid", [](TForm* f) { return JournalGrid(f, 2); }},
                    DrawnCase{"List",
                              [](TForm* f) {
                                auto* l = new TListBox(f);
                                l->Items()->Add("Первая");
                                l->Items()->Add("Вторая");
                                return l;
                              }},
                    DrawnCase{"EmptyList", [](TForm* f) { return new TListBox(f); }},
                    DrawnCase{"Tree",
                              [](TForm* f) {
                                auto* t = new TTreeView(f);
                                t->Items()->Add(nullptr, "M5");
                                t->Items()->Add(nullptr, "MN5");
                                return t;
                              }},
                    DrawnCase{"EmptyTree", [](TForm* f) { return new TTreeView(f); }}),
    [](const testing::TestParamInfo<DrawnCase>& i) { return std::string(i.param.name); });

// A list or grid with a row or cell chosen: the chosen one is drawn as
// focused only while the view has the focus. More than a thin frame: most of
// its pixels change as Tab comes to the view.
struct ChosenCase {
  const char* name;
  std::function<TWinControl*(TForm*)> make;
  std::function<void(TWinControl*)> choose;
};

void PrintTo(const ChosenCase& c, std::ostream* os) { *os << c.name; }

class CurrentItemDrawn : public testing::TestWithParam<ChosenCase> {};

TEST_P(CurrentItemDrawn, LooksFocusedOnlyWithTheFocus) {
  TForm form(nullptr);
  TEdit* edit = nullptr;
  TWinControl* c = ShownBelowAnEdit(form, edit, GetParam().make);
  ASSERT_TRUE(vcl::UserTabFocus(edit));
  GetParam().choose(c);
  auto* view = qobject_cast<QAbstractItemView*>(c->Widget());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->currentIndex().isValid());
  const QImage before = Picture(view);
  vcl::UserKeyToFocus(VK_TAB);
  ASSERT_TRUE(vcl::RunUntil([&] { return vcl::HasViewFocus(c); }, 10000)) << "Tab did not reach it";
  const QImage focused = Picture(view);
  // The current item's place in the view's picture.
  const QRect item = view->visualRect(view->currentIndex()).translated(view->viewport()->pos()) & view->rect();
  ASSERT_FALSE(item.isEmpty());
  EXPECT_GE(SeenDifference(before.copy(item), focused.copy(item)), item.width() * item.height() / 2)
      << "the current item looks the same with and without the focus";
  // And back without it.
  ASSERT_TRUE(vcl::UserTabFocus(edit));
  EXPECT_EQ(SeenDifference(before, Picture(view)), 0);
}

void DrawRow(TListBox* l, int index, TRect r) {
  TCanvas* canvas = l->Canvas();
  canvas->FillRect(r);
  canvas->TextOut(r.Left + 2, r.Top, l->Items()->Strings(index));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, CurrentItemDrawn,
    testing::Values(ChosenCase{"JournalGrid", [](TForm* f) { return JournalGrid(f, 4); },
                               [](TWinControl* c) { static_cast<TStringGrid*>(c)->SelectCellByUser(4, 2); }},
                    ChosenCase{"List",
                               [](TForm* f) {
                                 auto* l = new TListBox(f);
                                 l->Items()->Add("Первая");
                                 l->Items()->Add("Вторая");
                                 return l;
                               },
                               [](TWinControl* c) { static_cast<TListBox*>(c)->SetItemIndex(1); }},
                    ChosenCase{"OwnerDrawnList",
                               [](TForm* f) {
                                 auto* l = new TListBox(f);
                                 l->SetStyle(lbOwnerDrawFixed);
                                 l->SetItemHeight(24);
                                 l->Font()->SetStyle(TFontStyles{fsBold});
                                 l->OnDrawItem = [l](TWinControl*, int i, TRect r, TOwnerDrawState) { DrawRow(l, i, r); };
                                 l->Items()->Add("Первая");
                                 l->Items()->Add("Вторая");
                                 return l;
                               },
                               [](TWinControl* c) { static_cast<TListBox*>(c)->SetItemIndex(1); }},
                    ChosenCase{"Tree",
                               [](TForm* f) {
                                 auto* t = new TTreeView(f);
                                 t->Items()->Add(nullptr, "M5");
                                 t->Items()->Add(nullptr, "MN5");
                                 return t;
                               },
                               [](TWinControl* c) {
                                 auto* t = static_cast<TTreeView*>(c);
                                 vcl::SetSelected(t, t->Items()->GetFirstNode()->GetNextSibling());
                               }}),
    [](const testing::TestParamInfo<ChosenCase>& i) { return std::string(i.param.name); });

// A grid with the focus draws its current cell in the highlight only where
// it holds something to choose, or a cell the keys type into: a grid of
// blank cells shows the focus around itself instead.
struct GridHighlightCase {
  const char* name;
  std::function<TStringGrid*(TForm*)> make;
  bool highlighted;
  std::function<void(TStringGrid*)> thenFill = nullptr;  // once it has the focus
};

void PrintTo(const GridHighlightCase& c, std::ostream* os) { *os << c.name; }

class GridHighlight : public testing::TestWithParam<GridHighlightCase> {};

TEST_P(GridHighlight, OnlyACellThatHoldsSomethingIsHighlighted) {
  TForm form(nullptr);
  TEdit* edit = nullptr;
  auto* grid = static_cast<TStringGrid*>(ShownBelowAnEdit(form, edit, GetParam().make));
  ASSERT_TRUE(vcl::UserTabFocus(edit));
  const QImage before = Picture(grid->Widget());
  vcl::UserKeyToFocus(VK_TAB);
  ASSERT_TRUE(vcl::RunUntil([&] { return vcl::HasViewFocus(grid); }, 10000)) << "Tab did not reach it";
  auto* view = qobject_cast<QAbstractItemView*>(grid->Widget());
  ASSERT_NE(view, nullptr);
  Shown(view);
  if (GetParam().thenFill) GetParam().thenFill(grid);
  const QImage focused = Shown(view);
  const QRgb highlight = view->palette().color(QPalette::Active, QPalette::Highlight).rgb();
  int lit = 0;
  for (int y = 0; y < focused.height(); ++y)
    for (int x = 0; x < focused.width(); ++x) lit += (focused.pixel(x, y) | 0xFF000000u) == (highlight | 0xFF000000u);
  if (GetParam().highlighted) {
    const QRect cell = view->visualRect(view->currentIndex());
    EXPECT_GE(lit, cell.width() * cell.height() / 2) << "the current cell is not highlighted";
  } else {
    EXPECT_EQ(lit, 0) << "a blank cell is highlighted";
    EXPECT_GE(SeenDifference(before, focused), kShown) << "the focus does not show";
  }
}

TStringGrid* BlankGrid(TForm* f, int fixedRows, int fixedCols) {
  auto* g = new TStringGrid(f);
  g->SetColCount(4);
  g->SetRowCount(3);
  g->SetFixedRows(fixedRows);
  g->SetFixedCols(fixedCols);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < fixedRows; ++r) g->SetCells(c, r, "Колонка " + std::to_string(c));
  return g;
}

INSTANTIATE_TEST_SUITE_P(
    Grids, GridHighlight,
    testing::Values(GridHighlightCase{"JournalGrid", [](TForm* f) { return JournalGrid(f, 4); }, true},
                    GridHighlightCase{"NoDataRows", [](TForm* f) { return BlankGrid(f, 1, 1); }, false},
                    GridHighlightCase{"NoCells", [](TForm* f) { return BlankGrid(f, 0, 0); }, false},
                    GridHighlightCase{"FilledWithTheFocus", [](TForm* f) { return BlankGrid(f, 1, 1); }, true,
                                      [](TStringGrid* g) { g->SetCells(3, 2, "Запись"); }},
                    GridHighlightCase{"BlankForEditing",
                                      [](TForm* f) {
                                        TStringGrid* g = BlankGrid(f, 1, 1);
                                        TGridOptions o = g->Options();
                                        o << goEditing;
                                        g->SetOptions(o);
                                        return g;
                                      },
                                      true}),
    [](const testing::TestParamInfo<GridHighlightCase>& i) { return std::string(i.param.name); });

// A key as the window system sends it, to whoever has the keyboard.
void Press(int key, Qt::KeyboardModifiers m = {}) {
  QWidget* to = QApplication::activePopupWidget();
  if (!to) to = QApplication::focusWidget();
  ASSERT_NE(to, nullptr);
  QKeyEvent press(QEvent::KeyPress, key, m);
  QApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, key, key == Qt::Key_Alt ? Qt::NoModifier : m);
  QApplication::sendEvent(to, &release);
}

// The menu bar after a lone Alt or F10, and after Escape from the menu Down
// opened: its chosen menu is drawn apart from the others, and none is open.
TEST(FocusDrawnMenuBar, TheChosenMenuShows) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 200);
  auto* menu = new TMainMenu(&form);
  for (const char* caption : {"&Программа", "&Настройки", "По&мощь"}) {
    auto* m = new TMenuItem(&form);
    m->SetCaption(caption);
    auto* item = new TMenuItem(&form);
    item->SetCaption("&Пункт");
    m->Add(item);
    menu->Items()->Add(m);
  }
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  form.Show();
  QMenuBar* bar = form.Widget()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(vcl::UserTabFocus(edit));
  const QImage plain = Picture(bar);

  struct Way {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
  };
  for (const Way& way : {Way{"Alt", Qt::Key_Alt, Qt::AltModifier}, Way{"F10", Qt::Key_F10, {}}}) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(vcl::UserTabFocus(edit));
    Press(way.key, way.modifiers);
    ASSERT_TRUE(bar->hasFocus()) << "the key did not reach the bar";
    ASSERT_NE(bar->activeAction(), nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_GE(SeenDifference(Picture(bar), plain), kShown) << "after the key";

    Press(Qt::Key_Down);
    QMenu* open = bar->activeAction()->menu();
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(vcl::RunUntil([&] { return open->isVisible(); }, 5000));
    // The window system's word of the menu's window shown comes while it shows.
    QApplication::processEvents();
    Press(Qt::Key_Escape);
    ASSERT_TRUE(vcl::RunUntil([&] { return !open->isVisible(); }, 5000));
    ASSERT_TRUE(bar->hasFocus());
    EXPECT_GE(SeenDifference(Picture(bar), plain), kShown) << "after Escape from the menu";
    // Right goes to the next menu, which shows where it is.
    QAction* first = bar->activeAction();
    Press(Qt::Key_Right);
    ASSERT_NE(bar->activeAction(), first);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_GE(SeenDifference(Picture(bar), plain), kShown) << "after Right";
    Press(Qt::Key_Escape);
    EXPECT_TRUE(vcl::RunUntil([&] { return vcl::HasViewFocus(edit); }, 5000));
  }
}

}  // namespace
