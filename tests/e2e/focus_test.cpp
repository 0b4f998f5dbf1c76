// Where the keyboard focus goes, as an assistive tool hears it: the focus
// events Qt sends are recorded while a person opens a terminal by Return and
// goes from page to page by Ctrl+Tab. Every focused control shows and is in
// view, and a page change announces the new page's first control and
// nothing before it. The menu bar is reached by keyboard alone: a lone Alt,
// F10, and every menu and item by its letter. And the whole window from its
// opening to a saved setting and an exported journal, by keys alone.
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "support/pixels.h"
#include "e2e/workbook_window.h"
#include "link/portdialog.h"
#include "opening_fixture.h"
#include "platform/text.h"
#include "support/testhooks.h"
#include "vcl/menus.h"
#include "vcl/qtbridge.h"

namespace opening_test {
namespace {

std::string U(const String& s) { return platform::Cp1251ToUtf8(s); }
std::string U(const QString& s) { return s.toStdString(); }

// One control the focus came to.
struct Heard {
  QPointer<QObject> object;
  int child = -1;
  std::string name;
};

// Records each control the keyboard focus comes to while it lives, with the
// name an assistive tool reads for it: Qt announces the focus to assistive
// tools as it gives it.
class FocusRecorder : public QObject {
 public:
  FocusRecorder() { qApp->installEventFilter(this); }
  ~FocusRecorder() override { qApp->removeEventFilter(this); }
  std::vector<Heard> Take() { return std::exchange(heard_, {}); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::FocusIn && o->isWidgetType()) {
      Heard h{o, -1, {}};
      if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o)) h.name = U(i->text(QAccessible::Name));
      heard_.push_back(h);
    }
    return false;
  }

 private:
  std::vector<Heard> heard_;
};

// What of the widget shows in the window: its rectangle clipped by every
// widget around it.
QRect ShownPart(QWidget* w) {
  QRect r = w->rect();
  QPoint at(0, 0);
  for (QWidget* p = w; !p->isWindow(); p = p->parentWidget()) {
    at += p->pos();
    r &= p->parentWidget()->rect().translated(-at);
  }
  return r;
}

// "" when the heard control shows (an item: its view shows) and is in view,
// else what is wrong with it.
std::string NotShown(const Heard& h) {
  auto* w = qobject_cast<QWidget*>(h.object.data());
  const std::string what = "\"" + h.name + "\"" + (h.child >= 0 ? " (item)" : "");
  if (!w) return h.object ? std::string() : what + ": gone";
  if (!w->isVisible()) return what + ": not shown";
  if (ShownPart(w).isEmpty()) return what + ": out of view";
  return {};
}

std::string Names(const std::vector<Heard>& heard) {
  std::string s;
  for (const Heard& h : heard) s += (s.empty() ? "\"" : ", \"") + h.name + "\"";
  return s;
}

// The first control Tab reaches from the tab bar: the page's first control.
QWidget* FirstAfterTabBar(TPageControl* pc) {
  QWidget* bar = static_cast<QTabWidget*>(pc->Widget())->tabBar();
  for (QWidget* w = bar->nextInFocusChain(); w != bar; w = w->nextInFocusChain())
    if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) return w;
  return nullptr;
}

class Focus : public OpeningWindow {
 protected:
  // The tree row of that text chosen, the tree focused by Tab.
  void FocusTreeRow(const String& text) {
    TForm1& f = *form_;
    ASSERT_TRUE(f.PageControl1->SelectPageByUser(0));
    Settle();
    TTreeNode* node = nullptr;
    for (TTreeNode* n = f.TreeView1->Items()->GetFirstNode(); n && !node; n = n->GetNext())
      if (n->Text() == text) node = n;
    ASSERT_NE(node, nullptr) << U(text);
    vcl::SetSelected(f.TreeView1, node);
    vcl::ProcessEventsFor(1);
    ASSERT_TRUE(vcl::UserTabFocus(f.TreeView1));
  }
  // The window shown, emulation on and the emulated terminals listed.
  std::vector<String> ShowEmulatedTerminals() {
    form_->Show();
    std::vector<String> nodes = ListEmulatedNodes();
    EXPECT_GE(nodes.size(), 10u);
    return nodes;
  }
  // Return on the focused tree row, and the terminal open.
  void OpenByReturn() {
    vcl::UserKeyToFocus(VK_RETURN);
    Settle();
    ASSERT_NE(form_->Device, nullptr) << "Return opened nothing";
  }
};

// Return on each terminal's row: the pages built and the terminal's page
// shown announce no control that does not show.
TEST_F(Focus, OpeningATerminalByReturnAnnouncesOnlyWhatShows) {
  std::map<std::string, std::set<std::string>> findings;
  for (const String& node : ShowEmulatedTerminals()) {
    SCOPED_TRACE(U(node));
    ASSERT_NO_FATAL_FAILURE(FocusTreeRow(node));
    FocusRecorder recorder;
    ASSERT_NO_FATAL_FAILURE(OpenByReturn());
    const std::vector<Heard> heard = recorder.Take();
    for (const Heard& h : heard)
      if (const std::string s = NotShown(h); !s.empty()) findings[s].insert(FileNameOf(node));
  }
  EXPECT_TRUE(findings.empty()) << FindingsReport(findings);
}

// Ctrl+Tab through every page of every terminal: each change announces the
// new page's first control alone, and it shows in view.
TEST_F(Focus, APageKeyAnnouncesTheNewPagesFirstControlAlone) {
  TForm1& f = *form_;
  std::map<std::string, std::set<std::string>> findings;
  for (const String& node : ShowEmulatedTerminals()) {
    SCOPED_TRACE(U(node));
    ASSERT_NO_FATAL_FAILURE(FocusTreeRow(node));
    ASSERT_NO_FATAL_FAILURE(OpenByReturn());
    int tabs = 0;
    for (int i = 0; i < MainPageCount; ++i) tabs += f.Sheet(i)->TabVisible();
    for (int i = 0; i < tabs; ++i) {
      FocusRecorder recorder;
      vcl::UserKeyToFocus(VK_TAB, {ssCtrl});
      Settle();
      const std::string where = std::string(FileNameOf(node)) + " " + U(f.PageControl1->ActivePage()->Caption());
      const std::vector<Heard> heard = recorder.Take();
      QWidget* first = FirstAfterTabBar(f.PageControl1);
      ASSERT_NE(first, nullptr) << where;
      if (heard.size() != 1 || heard[0].object != first)
        findings["heard " + Names(heard) + ", not the first control alone"].insert(where);
      if (QApplication::focusWidget() != first) findings["the focus is not on the first control"].insert(where);
      for (const Heard& h : heard)
        if (const std::string s = NotShown(h); !s.empty()) findings[s].insert(where);
      if (first->isVisible() && ShownPart(first) != first->rect())
        findings["the first control is not whole in view"].insert(where);
    }
  }
  EXPECT_TRUE(findings.empty()) << FindingsReport(findings);
}

// A rectangle in the window's coordinates.
QRect InWindow(QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// Every configuration and measurement page of every terminal is read from
// its top left: no control the user can tab to stands wholly left of the
// page's first one, level with it or above.
TEST_F(Focus, ConfigurationAndMeasurementPagesAreReadFromTheirTopLeft) {
  TForm1& f = *form_;
  std::map<std::string, std::set<std::string>> findings;
  ASSERT_NO_FATAL_FAILURE(ForEveryTabOfEveryTerminal([&](const std::string& where, TTabSheet* sheet) {
    const String caption = sheet->Caption();
    if (caption.rfind("Конфигурация", 0) != 0 && caption.rfind("Измерения", 0) != 0) return;
    QWidget* first = FirstAfterTabBar(f.PageControl1);
    if (!first || !sheet->Widget()->isAncestorOf(first)) return;
    const QRect r = InWindow(first);
    std::vector<TControl*> all;
    AllControls(sheet, all);
    for (TControl* c : all) {
      if (!vcl::TakesTabFocus(c) || c->Widget() == first) continue;
      const QRect o = InWindow(c->Widget());
      if (o.right() < r.left() && o.top() < r.bottom())
        findings[U(c->Name()) + " stands left of the first control " + U(sheet->Caption())].insert(where);
    }
  }));
  EXPECT_TRUE(findings.empty()) << FindingsReport(findings);
}

// The next control Tab reaches from w.
QWidget* NextStop(QWidget* w) {
  for (QWidget* n = w->nextInFocusChain(); n != w; n = n->nextInFocusChain())
    if (n->isVisible() && n->isEnabled() && (n->focusPolicy() & Qt::TabFocus) && !n->focusProxy()) return n;
  return nullptr;
}

// Groups stacked in a column on the measurement page are read down the
// column: relay KL13, in the group below KL12's, comes right after it, not
// after the groups beside them (the vector diagram).
TEST_F(Focus, TheMeasurementPageReadsItsStackedGroupsDownTheColumn) {
  TForm1& f = *form_;
  int seen = 0;
  ASSERT_NO_FATAL_FAILURE(ForEveryTabOfEveryTerminal([&](const std::string& where, TTabSheet* sheet) {
    if (sheet != f.TabSheet2) return;
    auto* k12 = f.Find<TControl>("M5K12");
    auto* k13 = f.Find<TControl>("M5K13");
    if (!k12 || !k13 || !vcl::TakesTabFocus(k12) || !vcl::TakesTabFocus(k13)) return;
    ++seen;
    QWidget* next = NextStop(k12->Widget());
    EXPECT_EQ(next, k13->Widget()) << where << ": after KL12 comes "
                                   << (next ? U(next->accessibleName()) + " " + next->metaObject()->className() : "");
  }));
  EXPECT_GT(seen, 0);
}

// Tab into the tree of terminals shows where the focus is: a current row,
// announced, even when no row was chosen.
TEST_F(Focus, TabIntoTheTreeMakesARowCurrent) {
  TForm1& f = *form_;
  f.Show();
  ASSERT_GE(ListEmulatedNodes().size(), 10u);
  auto* tree = static_cast<QTreeWidget*>(f.TreeView1->Widget());
  ASSERT_EQ(f.TreeView1->Selected(), nullptr);
  ASSERT_FALSE(tree->currentIndex().isValid());
  FocusRecorder recorder;
  ASSERT_TRUE(vcl::UserTabFocus(f.TreeView1));
  EXPECT_TRUE(tree->currentIndex().isValid());
  const std::vector<Heard> heard = recorder.Take();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back().object, tree);
  // The row is what is read.
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(tree);
  ASSERT_NE(i, nullptr);
  ASSERT_NE(i->focusChild(), nullptr);
  EXPECT_FALSE(i->focusChild()->text(QAccessible::Name).isEmpty());
}

using pixels::SeenDifference;

QImage Picture(TControl* c) {
  vcl::ProcessEventsFor(1);
  return c->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The focus shows on the window's lists: the tree of terminals before a
// scan (nothing in it) and an opened terminal's oscillogram list; and on the
// connection log beside the tree, a Tab stop of its own.
TEST_F(Focus, TheTreeTheOscillogramListAndTheConnectionLogShowTheFocus) {
  TForm1& f = *form_;
  f.Show();
  struct Case {
    const char* what;
    std::function<TWinControl*()> show;
  };
  const Case cases[] = {
      {"empty tree",
       [&]() -> TWinControl* {
         EXPECT_EQ(f.TreeView1->Items()->Count(), 0);
         return f.PageControl1->SelectPageByUser(0) ? f.TreeView1 : nullptr;
       }},
      {"oscillogram list",
       [&]() -> TWinControl* {
         ShowEmulatedSheet("MN5", "TabSheet7");
         TTabSheet* page = f.PageControl1->ActivePage();
         return page && page->Name() == "TabSheet7" ? f.Oscillog : nullptr;
       }},
      {"connection log",
       [&]() -> TWinControl* {
         f.Memo2->Lines()->Add("Поиск устройств");
         return f.PageControl1->SelectPageByUser(0) ? f.Memo2 : nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TWinControl* list = c.show();
    ASSERT_NE(list, nullptr);
    Settle();
    ASSERT_TRUE(list->Showing());
    ASSERT_TRUE(vcl::UserTabFocus(f.PageControl1));
    const QImage before = Picture(list);
    ASSERT_TRUE(vcl::UserTabFocus(list));
    EXPECT_GE(SeenDifference(before, Picture(list)), 40) << "the focus does not show";
  }
}

// The connection log shows the focus as the tree beside it does while it
// holds nothing: a frame around what it shows that stands out (3:1) from
// what it covers, in the same colour.
TEST_F(Focus, TheConnectionLogShowsItsFocusAsTheEmptyTreeDoes) {
  TForm1& f = *form_;
  f.Show();
  ASSERT_EQ(f.TreeView1->Items()->Count(), 0);
  f.Memo2->Lines()->Add("Поиск устройств");
  ASSERT_TRUE(f.PageControl1->SelectPageByUser(0));
  Settle();
  TWinControl* const controls[] = {f.TreeView1, f.Memo2};
  std::map<QRgb, int> colours[2];
  for (int i = 0; i < 2; ++i) {
    TWinControl* c = controls[i];
    SCOPED_TRACE(c->Name());
    ASSERT_TRUE(c->Showing());
    ASSERT_TRUE(vcl::UserTabFocus(f.PageControl1));
    const QImage before = Picture(c);
    ASSERT_TRUE(vcl::UserTabFocus(c));
    const QImage focused = Picture(c);
    ASSERT_EQ(before.size(), focused.size());
    int strong = 0;
    for (int y = 0; y < before.height(); ++y)
      for (int x = 0; x < before.width(); ++x)
        if (pixels::Contrast(before.pixel(x, y), focused.pixel(x, y)) >= 3) {
          ++strong;
          ++colours[i][focused.pixel(x, y)];
        }
    auto* area = qobject_cast<QAbstractScrollArea*>(c->Widget());
    ASSERT_NE(area, nullptr);
    const QSize shows = area->viewport()->size();
    EXPECT_GE(strong, (shows.width() + shows.height()) / 2) << "no frame that stands out";
  }
  ASSERT_FALSE(colours[0].empty());
  ASSERT_FALSE(colours[1].empty());
  const auto most = [](const std::map<QRgb, int>& m) {
    return std::max_element(m.begin(), m.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  };
  EXPECT_EQ(most(colours[1]), most(colours[0])) << "not the lists' focus frame";
}

// The chosen row or cell of the window's lists and grids looks focused only
// while its list has the focus, and more than by a thin frame: the MN5
// function list of a setting group, the MN5 configuration's sections, the
// oscillogram list and the phone book, each with a row chosen.
TEST_F(Focus, TheChosenRowOfTheWindowsListsLooksFocusedOnlyWithTheFocus) {
  TForm1& f = *form_;
  f.Show();
  struct Case {
    const char* what;
    const char* sheet;  // of the emulated MN5, else of the connection page
    const char* control;
    int col, row;  // the cell chosen by the user; a list's row when col < 0
  };
  constexpr Case kCases[] = {
      {"MN5 functions", "TabSheet18", "MN5ListBox", -1, 1},
      {"MN5 sections", "TabSheet17", "MN5_ConfBox", -1, 1},
      {"oscillogram list", "TabSheet7", "Oscillog", 1, 1},
      {"phone book", nullptr, "TTelefonsNumber", 1, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.sheet) {
      ASSERT_NO_FATAL_FAILURE(ShowEmulatedSheet("MN5", c.sheet));
    } else {
      ASSERT_TRUE(f.PageControl1->SelectPageByUser(0));
      if (!f.TTelefonsNumber->Showing()) f.Zattr->Click();  // the book shows in the delay mode
    }
    auto* control = f.Find<TWinControl>(c.control);
    ASSERT_NE(control, nullptr);
    if (auto* grid = dynamic_cast<TStringGrid*>(control)) {
      grid->SetCells(c.col, c.row, "+70001112233");
      ASSERT_TRUE(grid->SelectCellByUser(c.col, c.row));
    } else {
      auto* list = dynamic_cast<TListBox*>(control);
      ASSERT_NE(list, nullptr);
      ASSERT_GT(list->Count(), c.row);
      list->SetItemIndex(c.row);
    }
    Settle();
    ASSERT_TRUE(control->Showing());
    ASSERT_TRUE(vcl::UserTabFocus(f.PageControl1));
    auto* view = qobject_cast<QAbstractItemView*>(control->Widget());
    ASSERT_NE(view, nullptr);
    const QImage before = Picture(control);
    ASSERT_TRUE(vcl::UserTabFocus(control));
    const QImage focused = Picture(control);
    const QRect item = view->visualRect(view->currentIndex()).translated(view->viewport()->pos()) & view->rect();
    ASSERT_FALSE(item.isEmpty());
    EXPECT_GE(SeenDifference(before.copy(item), focused.copy(item)), item.width() * item.height() / 2)
        << "the chosen row looks the same with and without the focus";
    ASSERT_TRUE(vcl::UserTabFocus(f.PageControl1));
    EXPECT_EQ(SeenDifference(before, Picture(control)), 0) << "the focus gone, it still shows";
  }
}

// ---- The menu bar --------------------------------------------------------------

QMenuBar* BarOf(TForm& f) { return f.Widget()->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly); }

// The key of an item's letter: Alt+letter or the letter alone, as Qt
// matches it (the upper case letter's code).
int LetterKey(const QString& text) { return QKeySequence::mnemonic(text)[0].key(); }

// A key as the window system delivers it: through the shortcuts first.
// The "Функции" lists mark a function that is on in red. The focused
// current row is drawn on the highlight: its text reads there (4.5:1) and is
// still red in hue; a marked row that is not current stays plain red.
TEST_F(Focus, TheMarkedFunctionRowReadsWhenItIsTheFocusedRow) {
  TForm1& f = *form_;
  f.Show();
  struct Case {
    const char* node;
    const char* sheet;
    const char* list;
    int reg;  // set to 1: the row is marked
    int row;
  };
  constexpr Case kCases[] = {
      {"MN5", "TabSheet18", "MN5ListBox", 256, 0},
      {"FR5", "TabSheet18", "MN5ListBox", 384, 0},
      {"M57", "TabSheet18", "MN5ListBox", 256, 0},
      {"M5 2 трансформатора", "TabSheet4", "ListBox1", 256, 0},
      {"M7", "TabSheet21", "M57ListBox", 256, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.node);
    ASSERT_NO_FATAL_FAILURE(ShowEmulatedSheet(c.node, c.sheet));
    auto* list = f.Find<TListBox>(c.list);
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->Count(), c.row + 1);
    f.Device->RegImage[c.reg] = 1;
    auto* view = qobject_cast<QAbstractItemView*>(list->Widget());
    ASSERT_NE(view, nullptr);
    // The row's text, inside the focus frame drawn on its edge.
    const auto rowText = [&](int row, QRgb& fill) {
      const QImage shown = Picture(list);
      const QModelIndex index = view->model()->index(row, 0);
      const QRect r = view->visualRect(index).translated(view->viewport()->pos()).adjusted(1, 1, -1, -1);
      fill = pixels::MostCommon(shown, r);
      return pixels::MostDistinct(shown, r, fill);
    };
    const auto red = [](QRgb c) { return qRed(c) > 2 * std::max(qGreen(c), qBlue(c)); };

    list->SetItemIndex(c.row);
    ASSERT_TRUE(vcl::UserTabFocus(list));
    QRgb fill = 0;
    QRgb text = rowText(c.row, fill);
    EXPECT_GE(pixels::Contrast(text, fill), 4.5)
        << "text " << std::hex << text << " on " << fill << ": " << pixels::Contrast(text, fill) << ":1";
    EXPECT_TRUE(red(text)) << std::hex << text;

    list->SetItemIndex(c.row + 1);
    Settle();
    text = rowText(c.row, fill);
    EXPECT_EQ(text & 0xFFFFFFu, 0xFF0000u) << "a marked row out of the focus, on " << std::hex << fill;
    f.Device->RegImage[c.reg] = 0;
  }
}

void Press(QWidget* to, int key, Qt::KeyboardModifiers m = {}) {
  QTest::keyPress(to, Qt::Key(key), m);
  QTest::keyRelease(to, Qt::Key(key), m);
}
// A letter key, with the letter it types.
void PressLetter(QWidget* to, int key, Qt::KeyboardModifiers m = {}) {
  QTest::sendKeyEvent(QTest::Click, to, Qt::Key(key), QString(QChar(key)).toLower(), m);
}

QWidget* KeyTarget() {
  if (QWidget* p = QApplication::activePopupWidget()) return p;
  return QApplication::focusWidget();
}

// Every menu and item has a letter of its own in its menu; the caption
// reads as the system's text, on the screen and to an assistive tool.
TEST_F(Focus, EveryMenuAndItemHasALetterOfItsOwn) {
  TForm1& f = *form_;
  f.Show();
  QMenuBar* bar = BarOf(f);
  ASSERT_NE(bar, nullptr);
  struct Item {
    const char* name;
    const char* caption;
  };
  constexpr Item kItems[] = {
      {"N1", "Программа"}, {"N5", "Загрузка уставок в устройство"}, {"N6", "Сохранение уставок в ПК"},
      {"Excel1", "Сохранение уставок в  Excel"}, {"N4", "Выход"}, {"N2", "Настройки"},
      {"N3", "Настройки порта"}, {"N7", "Помощь"}, {"N8", "О программе"},
  };
  for (const Item& item : kItems) {
    SCOPED_TRACE(item.name);
    auto* m = dynamic_cast<TMenuItem*>(f.FindComponent(item.name));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(U(m->Caption()), U(String(item.caption)));
  }
  const auto check = [&](const QList<QAction*>& actions, const std::string& where) {
    std::set<int> letters;
    for (QAction* a : actions) {
      if (a->isSeparator()) continue;
      SCOPED_TRACE(where + " " + U(a->text()));
      const int key = LetterKey(a->text());
      EXPECT_NE(key, 0) << "no letter";
      EXPECT_TRUE(letters.insert(key).second) << "letter used twice";
    }
  };
  check(bar->actions(), "bar");
  for (QAction* a : bar->actions()) {
    ASSERT_NE(a->menu(), nullptr);
    check(a->menu()->actions(), U(a->text()));
    // Read without the mark.
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(a->menu());
    ASSERT_NE(i, nullptr);
    for (int c = 0; c < i->childCount(); ++c) {
      const QString name = i->child(c)->text(QAccessible::Name);
      EXPECT_FALSE(name.contains(u'&')) << U(name);
    }
  }
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(bar);
  ASSERT_NE(i, nullptr);
  for (int c = 0; c < i->childCount(); ++c) EXPECT_FALSE(i->child(c)->text(QAccessible::Name).contains(u'&'));
}

// A lone Alt and F10 move to the menu bar, as the bar's keyboard mode;
// Alt+letter opens a menu, the letter in it runs the item: "Настройки порта" opens the port dialog.
TEST_F(Focus, TheMenuBarIsReachedByKeyboardAlone) {
  TForm1& f = *form_;
  f.Show();
  QMenuBar* bar = BarOf(f);
  ASSERT_NE(bar, nullptr);
  QAction* first = bar->actions().value(0);
  ASSERT_NE(first, nullptr);
  const auto reset = [&] {
    while (QWidget* p = QApplication::activePopupWidget()) p->close();
    ASSERT_TRUE(vcl::UserTabFocus(f.NumAdrT));
  };

  // A lone Alt, and F10 alike: the bar takes the keyboard with its first
  // menu chosen and none open.
  struct Way {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
  };
  for (const Way& way : {Way{"Alt", Qt::Key_Alt, Qt::AltModifier}, Way{"F10", Qt::Key_F10, {}}}) {
    SCOPED_TRACE(way.name);
    ASSERT_NO_FATAL_FAILURE(reset());
    Press(QApplication::focusWidget(), way.key, way.modifiers);
    EXPECT_TRUE(bar->hasFocus());
    EXPECT_EQ(bar->activeAction(), first);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Right chooses the next menu, still none open.
    Press(bar, Qt::Key_Right);
    EXPECT_EQ(bar->activeAction(), bar->actions().value(1));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    Press(bar, Qt::Key_Left);
    // Down opens it, Escape twice goes back to where the focus was.
    Press(bar, Qt::Key_Down);
    EXPECT_TRUE(vcl::RunUntil([&] { return first->menu()->isVisible(); }, 5000));
    Press(KeyTarget(), Qt::Key_Escape);
    Press(KeyTarget(), Qt::Key_Escape);
    EXPECT_TRUE(vcl::RunUntil([&] { return vcl::HasViewFocus(f.NumAdrT); }, 5000));
  }

  // Alt+letter of "Настройки", then the letter of "Настройки порта".
  ASSERT_NO_FATAL_FAILURE(reset());
  QAction* settings = nullptr;
  for (QAction* a : bar->actions())
    if (vcl::FromQ(a->text().remove(u'&')) == "Настройки") settings = a;
  ASSERT_NE(settings, nullptr);
  PressLetter(QApplication::focusWidget(), LetterKey(settings->text()), Qt::AltModifier);
  ASSERT_TRUE(vcl::RunUntil([&] { return settings->menu()->isVisible(); }, 5000));
  std::vector<String> shown;
  vcl::SetModalResponder([&](TForm& d) -> TModalResult {
    shown.push_back(d.Name());
    return mrCancel;
  });
  QAction* port = settings->menu()->actions().value(0);
  ASSERT_NE(port, nullptr);
  PressLetter(settings->menu(), LetterKey(port->text()));
  EXPECT_TRUE(vcl::RunUntil([&] { return !shown.empty(); }, 10000));
  EXPECT_EQ(shown, std::vector<String>{"Form2"});
}

// ---- The whole window without a mouse -------------------------------------------

// A person without a mouse, from the window just opened: emulation on and its
// terminals listed by Tab and Space, one opened by the arrows and Return, a
// setting typed and saved by Return; then emulation off, the line scanned,
// the terminal found opened, a setting saved with the password typed into
// its dialog, the fault journal read and exported to a workbook (emulation
// asks no password and shows no journal). Every key goes to the focused
// widget, which is a shown, enabled control of the page in front before
// each key.
class KeyboardJourney : public WorkbookWindow {
 protected:
  // The focus is on a shown, enabled control of the window, and on the shown
  // page when it is on the page control. "" when so, else what is wrong.
  std::string FocusNotOnShownControl() {
    QWidget* w = QApplication::focusWidget();
    if (!w) return "no focus";
    const std::string name = U(w->accessibleName()) + " (" + w->metaObject()->className() + ")";
    if (w->window() != form_->Widget()) return name + ": not in the main window";
    if (!w->isVisible() || !w->isEnabled()) return name + ": not shown and enabled";
    if (ShownPart(w).isEmpty()) return name + ": out of view";
    QWidget* pages = form_->PageControl1->Widget();
    QWidget* bar = static_cast<QTabWidget*>(pages)->tabBar();
    if (pages->isAncestorOf(w) && w != bar && !form_->PageControl1->ActivePage()->Widget()->isAncestorOf(w))
      return name + ": not on the shown page";
    return {};
  }

  // Tab until the control has the focus (at most `limit` presses), the focus
  // checked before every press.
  bool TabTo(TControl* c, int limit = 300) {
    for (int i = 0; i < limit && QApplication::focusWidget() != c->Widget(); ++i) {
      const std::string wrong = FocusNotOnShownControl();
      EXPECT_EQ(wrong, "") << "before Tab " << i;
      if (!wrong.empty()) return false;
      Press(KeyTarget(), Qt::Key_Tab);
    }
    return QApplication::focusWidget() == c->Widget();
  }

  // Ctrl+Tab until the sheet is in front, the focus checked after each.
  bool PageKeysTo(TTabSheet* sheet) {
    for (int i = 0; i < MainPageCount && form_->PageControl1->ActivePage() != sheet; ++i) {
      EXPECT_EQ(FocusNotOnShownControl(), "") << "before Ctrl+Tab " << i;
      Press(KeyTarget(), Qt::Key_Tab, Qt::ControlModifier);
      Settle();
    }
    return form_->PageControl1->ActivePage() == sheet;
  }

  // In the tree that has the focus: the arrow keys to the row of that text
  // (Right opens a model's row, Down goes on), then Return.
  void OpenTreeRowByKeys(const String& text) {
    auto* tree = static_cast<QTreeWidget*>(form_->TreeView1->Widget());
    ASSERT_EQ(QApplication::focusWidget(), tree);
    ASSERT_TRUE(tree->currentItem() != nullptr);
    for (int i = 0; i < 100 && vcl::FromQ(tree->currentItem()->text(0)) != text; ++i) {
      QTreeWidgetItem* row = tree->currentItem();
      Press(tree, row->childCount() > 0 && !row->isExpanded() ? Qt::Key_Right : Qt::Key_Down);
      ASSERT_NE(tree->currentItem(), nullptr);
    }
    ASSERT_EQ(U(vcl::FromQ(tree->currentItem()->text(0))), U(text));
    ASSERT_EQ(FocusNotOnShownControl(), "");
    Press(tree, Qt::Key_Return);
    Settle();
  }

  // The field's text replaced by typing (Tab selected it), saved by Return.
  void TypeAndReturn(TEdit* field, const QString& text) {
    ASSERT_EQ(QApplication::focusWidget(), field->Widget());
    ASSERT_EQ(FocusNotOnShownControl(), "");
    QTest::keyClicks(field->Widget(), text);
    ASSERT_EQ(U(field->Text()), text.toStdString()) << "Tab did not select the field's text";
    Press(field->Widget(), Qt::Key_Return);
    Settle();
  }

  // The sheet that holds the control.
  static TTabSheet* SheetOf(TControl* c) {
    for (TWinControl* p = c->Parent(); p; p = p->Parent())
      if (auto* t = dynamic_cast<TTabSheet*>(p)) return t;
    return nullptr;
  }
};

TEST_F(KeyboardJourney, FromTheOpenWindowToASavedSettingAndAnExportedJournal) {
  constexpr int kRecords = 3;
  sim::Slave& s = term_.AddVariant(3, "VT23-M5");
  {
    auto lock = term_.Lock();
    // Link rows a save of the configuration page accepts.
    for (const auto& [reg, value] : {std::pair{16, 3}, {17, 5}, {128, 0}, {129, 1}}) s.regs[reg] = uint16_t(value);
    s.faults.clear();
    for (int n = 0; n < kRecords; ++n)
      s.faults.push_back(sim::MakeFaultRecord(36, sim::Stamp{24, 3, 11, 12, 30, uint8_t(n), 0}, uint8_t(1 + n),
                                              uint16_t(n), uint16_t(0x5 << n)));
  }
  const uint16_t ratioBefore = [&] {
    auto lock = term_.Lock();
    return s.regs[80];
  }();
  TForm1& f = *form_;
  f.Show();
  // The window system gives the new window the keyboard.
  QWidget* window = f.Widget();
  window->activateWindow();
  ASSERT_TRUE(vcl::RunUntil([&] { return QApplication::activeWindow() == window; }, 10000));
  vcl::ResetTestHooks();
  automation::testing::Reset();
  int passwordDialogs = 0;
  std::string passwordFocus;  // where the focus was in the dialog, when not in its edit
  vcl::SetModalResponder([&](TForm& d) -> TModalResult {
    if (d.Name() != "Form6") return window_test::AnswerOk(d);
    ++passwordDialogs;
    // The dialog takes the keyboard with its edit: the password typed, and
    // Return enters it; the dialog closes itself once the terminal answered.
    auto* edit = d.Find<TEdit>("Parol");
    if (!vcl::RunUntil([&] { return QApplication::focusWidget() == edit->Widget(); }, 10000)) {
      QWidget* w = QApplication::focusWidget();
      passwordFocus = w ? w->metaObject()->className() : "nothing";
      return mrCancel;
    }
    QTest::keyClicks(edit->Widget(), QStringLiteral("1234"));
    Press(edit->Widget(), Qt::Key_Return);
    return 0;
  });
  const fs::path book = dir_ / "journal.xlsx";
  vcl::SetFileDialogResponder([&](TOpenDialog& d) {
    d.SetFileName((dir_ / "journal").string());
    return true;
  });

  // 1. Emulation on, its terminals listed, one opened: Tab, Space, Tab,
  // Space, Tab into the tree, the arrows, Return.
  ASSERT_TRUE(TabTo(f.Emul_Worck)) << "Tab never reaches \"Эмуляция\"";
  EXPECT_EQ(U(f.Emul_Worck->Caption()), U(String("Эмуляция")));
  Press(KeyTarget(), Qt::Key_Space);
  ASSERT_EQ(f.EmulationMode, 1);
  ASSERT_TRUE(TabTo(f.SearchDev)) << "Tab never reaches \"Поиск устройств\"";
  Press(KeyTarget(), Qt::Key_Space);
  ASSERT_GT(f.TreeView1->Items()->Count(), 0);
  ASSERT_TRUE(TabTo(f.TreeView1));
  ASSERT_NO_FATAL_FAILURE(OpenTreeRowByKeys("M5 2 трансформатора"));
  ASSERT_NE(f.Device, nullptr) << "Return opened nothing";

  // 2. Ctrl+Tab to the configuration page, Tab to the ratio, "600", Return:
  // in emulation the save skips the password and goes into the image.
  auto* ratio = f.Find<TEdit>("M5_KoefTT_T");
  ASSERT_NE(ratio, nullptr);
  ASSERT_TRUE(PageKeysTo(SheetOf(ratio)));
  ASSERT_TRUE(TabTo(ratio));
  ASSERT_NO_FATAL_FAILURE(TypeAndReturn(ratio, QStringLiteral("600")));
  EXPECT_EQ(f.Device->RegImage[80].load(), 600);
  EXPECT_EQ(U(ratio->Text()), "600");
  EXPECT_EQ(passwordDialogs, 0);
  // Emulation shows no journal.
  auto* faultSheet = SheetOf(f.Reestr);
  ASSERT_NE(faultSheet, nullptr);
  EXPECT_FALSE(faultSheet->TabVisible());

  // Emulation off from here on: every exchange with the terminal runs inside
  // the held judgement. A try made again starts as the first did: emulation
  // on, the terminal's ratio as it was, no workbook.
  const size_t boxes = vcl::MessageBoxes().size();
  held::JudgeWhileHeld(
      "the journey on the terminal", term_,
      [&] {
        Settle();
        vcl::ForgetMessageBoxesFrom(boxes);
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      },
      [&] {
        if (!f.EmulationMode) f.Emul_Worck->Click();
        {
          auto lock = term_.Lock();
          s.regs[80] = ratioBefore;
        }
        fs::remove(book);
        f.PasswordOk = 0;
        passwordDialogs = 0;
        passwordFocus.clear();
        const size_t dialogsFrom = vcl::FileDialogs().size();
        // Emulation off, the line scanned, the terminal found opened: Tab to
        // "Откл. Эмуляция", Space, Tab, Space, Tab into the tree, the arrows, Return.
        ASSERT_TRUE(TabTo(f.Emul_Worck));
        EXPECT_EQ(U(f.Emul_Worck->Caption()), U(String("Откл. Эмуляция")));
        Press(KeyTarget(), Qt::Key_Space);
        ASSERT_EQ(f.EmulationMode, 0);
        ASSERT_TRUE(TabTo(f.SearchDev));
        Press(KeyTarget(), Qt::Key_Space);
        Settle();
        ASSERT_TRUE(TabTo(f.TreeView1));
        OpenTreeRowByKeys("Address 3");
        ASSERT_NE(f.Device, nullptr) << "Return opened nothing";
        ASSERT_EQ(f.EmulationMode, 0);

        // The configuration page again: "750", Return, the password dialog: "1234"
        // and Return.
        ratio = f.Find<TEdit>("M5_KoefTT_T");
        ASSERT_TRUE(PageKeysTo(SheetOf(ratio)));
        ASSERT_TRUE(TabTo(ratio));
        const size_t logFrom = term_.Log().size();
        TypeAndReturn(ratio, QStringLiteral("750"));
        EXPECT_EQ(passwordFocus, "");
        EXPECT_EQ(passwordDialogs, 1);
        // The dialog closed, the keyboard is back in the field.
        EXPECT_EQ(QApplication::focusWidget(), ratio->Widget());
        std::vector<std::pair<int, int>> writes;
        const std::vector<sim::Frame> log = term_.Log();
        for (size_t i = logFrom; i < log.size(); ++i)
          if (log[i].fromMaster && !log[i].garbage && log[i].bytes.size() >= 6 && log[i].bytes[1] == 0x06)
            writes.emplace_back(log[i].bytes[2] << 8 | log[i].bytes[3], log[i].bytes[4] << 8 | log[i].bytes[5]);
        EXPECT_EQ(writes, (std::vector<std::pair<int, int>>{{80, 750}}));
        EXPECT_EQ(f.Device->RegImage[80].load(), 750);
        EXPECT_EQ(U(ratio->Text()), "750");

        // 3. Ctrl+Tab to the fault journal, Tab to its read button, Space; once
        // the rows are in, Tab to its export button, Space.
        ASSERT_TRUE(faultSheet->TabVisible());
        ASSERT_TRUE(PageKeysTo(faultSheet));
        auto* read = f.Find<TButton>("Reestr_Load");
        auto* save = f.Find<TButton>("SaveExcel");
        ASSERT_TRUE(TabTo(read));
        Press(KeyTarget(), Qt::Key_Space);
        Settle();
        ASSERT_EQ(f.Reestr->RowCount(), kRecords + 1);
        ASSERT_TRUE(vcl::RunUntil([&] { return save->Enabled(); }, 10000));
        ASSERT_TRUE(TabTo(save));
        Press(KeyTarget(), Qt::Key_Space);
        ASSERT_EQ(vcl::FileDialogs().size(), dialogsFrom + 1);
        EXPECT_EQ(Messages(), std::vector<String>{});
        ASSERT_TRUE(fs::exists(book));
        const workbook_test::Sheet sheet = FirstSheet(book);
        // The rows under the journal's titles (sheet row 8), one a record.
        for (int r = 1; r <= kRecords; ++r)
          for (int c = 0; c < f.Reestr->ColCount(); ++c)
            EXPECT_EQ(sheet.Text(8 + r, c + 1), U(f.Reestr->Cells(c, r))) << "row " << r << " column " << c;
        EXPECT_EQ(sheet.Text(8 + kRecords + 1, 1), "");
      });
}

}  // namespace
}  // namespace opening_test
