// Where the keyboard focus goes, as an assistive tool hears it: the focus
// events Qt sends are recorded while a person opens a terminal by Return and
// goes from page to page by Ctrl+Tab. Every focused control shows and is in
// view, and a page change announces the new page's first control and
// nothing before it. The menu bar is reached by keyboard alone: a lone Alt,
// F10, and every menu and item by its letter.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <map>
#include <set>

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
};

// Return on each terminal's row: the pages built and the terminal's page
// shown announce no control that does not show.
TEST_F(Focus, OpeningATerminalByReturnAnnouncesOnlyWhatShows) {
  TForm1& f = *form_;
  f.Show();
  const std::vector<String> nodes = ListEmulatedNodes();
  ASSERT_GE(nodes.size(), 10u);
  std::map<std::string, std::set<std::string>> findings;
  for (const String& node : nodes) {
    SCOPED_TRACE(U(node));
    ASSERT_NO_FATAL_FAILURE(FocusTreeRow(node));
    FocusRecorder recorder;
    vcl::UserKeyToFocus(VK_RETURN);
    Settle();
    ASSERT_NE(f.Device, nullptr) << "Return opened nothing";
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
  f.Show();
  const std::vector<String> nodes = ListEmulatedNodes();
  ASSERT_GE(nodes.size(), 10u);
  std::map<std::string, std::set<std::string>> findings;
  for (const String& node : nodes) {
    SCOPED_TRACE(U(node));
    ASSERT_NO_FATAL_FAILURE(FocusTreeRow(node));
    vcl::UserKeyToFocus(VK_RETURN);
    Settle();
    ASSERT_NE(f.Device, nullptr);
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

// ---- The menu bar --------------------------------------------------------------

QMenuBar* BarOf(TForm& f) { return f.Widget()->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly); }

// The key of an item's letter: Alt+letter or the letter alone, as Qt
// matches it (the upper case letter's code).
int LetterKey(const QString& text) { return QKeySequence::mnemonic(text)[0].key(); }

// A key as the window system delivers it: through the shortcuts first.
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

// A lone Alt and F10 move to the menu bar; Alt+letter opens a menu, the
// letter in it runs the item: "Настройки порта" opens the port dialog.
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

  // A lone Alt: the bar takes the keyboard with its first menu chosen.
  ASSERT_NO_FATAL_FAILURE(reset());
  Press(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
  EXPECT_TRUE(bar->hasFocus());
  EXPECT_EQ(bar->activeAction(), first);
  // Down opens it, Escape twice goes back to where the focus was.
  Press(bar, Qt::Key_Down);
  EXPECT_TRUE(vcl::RunUntil([&] { return first->menu()->isVisible(); }, 5000));
  Press(KeyTarget(), Qt::Key_Escape);
  Press(KeyTarget(), Qt::Key_Escape);
  EXPECT_TRUE(vcl::RunUntil([&] { return vcl::HasViewFocus(f.NumAdrT); }, 5000));

  // F10 opens the first menu.
  ASSERT_NO_FATAL_FAILURE(reset());
  Press(QApplication::focusWidget(), Qt::Key_F10);
  EXPECT_TRUE(vcl::RunUntil([&] { return first->menu()->isVisible(); }, 5000));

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

}  // namespace
}  // namespace opening_test
