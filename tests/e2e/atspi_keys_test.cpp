// The keyboard alone on the main window, as a screen reader user meets it
// over the desktop's accessibility bus (AT-SPI): the windows are read as a
// frame and dialogs, a terminal's row in the tree offers a press action that
// opens it, a phone book row's cell one that takes its number, Return on the
// row opens it too, and Ctrl+Tab goes from page to page up to the
// oscillograph, the focus on a control of each page with the page's caption
// read around it. Heard through a listener of the focus events: opening a
// terminal announces nothing that does not show, a page change announces a
// control of the new page first, a password button comes right after its
// page's save button, a list that holds nothing is heard as the list alone,
// and the menus are heard without the controls beneath them. Runs under tests/e2e/atspi_run.sh (an X server and
// a session bus of its own); elsewhere it is skipped.
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "opening_fixture.h"
#include "platform/text.h"
#include "support/testhooks.h"
#include "vcl/qtbridge.h"

namespace opening_test {
namespace {

std::string U(const String& s) { return platform::Cp1251ToUtf8(s); }

// The reader: one command, its "key=value" lines up to "end".
class Reader {
 public:
  Reader() {
    process_.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(RELAYTOOL_SOURCE_DIR "/tests/e2e/atspi_reader.py"),
                    QString::number(QCoreApplication::applicationPid())});
  }
  ~Reader() {
    process_.write("quit\n");
    process_.closeWriteChannel();
    if (!vcl::RunUntil([&] { return process_.state() == QProcess::NotRunning; }, 30000)) process_.kill();
    process_.waitForFinished(5000);
  }
  bool Started() { return process_.waitForStarted(30000); }
  // The answer to the command, or (with no command) the greeting.
  std::multimap<std::string, std::string> Ask(const std::string& command) {
    if (!command.empty()) process_.write((command + "\n").c_str());
    // The program answers the reader's questions from its own event loop.
    vcl::RunUntil([&] { return Ended() || process_.state() == QProcess::NotRunning; }, 120000);
    std::multimap<std::string, std::string> facts;
    const qsizetype end = buffer_.indexOf("end\n");
    const QByteArray answer = end < 0 ? buffer_ : buffer_.left(end);
    buffer_ = end < 0 ? QByteArray() : buffer_.mid(end + 4);
    for (const QByteArray& line : answer.split('\n')) {
      last_ += line.toStdString() + "\n";
      const qsizetype eq = line.indexOf('=');
      if (eq > 0) facts.emplace(line.left(eq).toStdString(), line.mid(eq + 1).toStdString());
    }
    return facts;
  }
  const std::string& Said() const { return last_; }

 private:
  bool Ended() {
    buffer_ += process_.readAll();
    return buffer_.contains("end\n") || buffer_.startsWith("SKIP");
  }
  QProcess process_;
  QByteArray buffer_;
  std::string last_;
};

// One focus event as the reader heard it.
struct HeardFocus {
  std::string role, name, shows;  // shows: "1", "0" or "gone"
  std::vector<std::string> around;  // innermost first
};

std::vector<std::string> SplitAt(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, sep);) out.push_back(part);
  return out;
}

std::vector<HeardFocus> Heard(const std::multimap<std::string, std::string>& facts) {
  std::vector<HeardFocus> heard;
  const auto [from, to] = facts.equal_range("heard");
  for (auto it = from; it != to; ++it) {
    std::vector<std::string> f = SplitAt(it->second, '\t');
    f.resize(4);
    heard.push_back({f[0], f[1], f[2], SplitAt(f[3], '|')});
  }
  return heard;
}

std::string Fact(const std::multimap<std::string, std::string>& facts, const std::string& key) {
  const auto it = facts.find(key);
  return it == facts.end() ? "" : it->second;
}

TEST_F(OpeningWindow, AScreenReaderUserOpensATerminalAndReachesItsOscillographWithKeysAlone) {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X display and an accessibility bus: run through tests/e2e/atspi_run.sh";
  TForm1& f = *form_;
  f.Show();
  ASSERT_FALSE(ListEmulatedNodes().empty());
  // The models that hold the two terminals opened (as the Right key does).
  for (TTreeNode* n = f.TreeView1->Items()->GetFirstNode(); n; n = n->GetNext())
    if ((n->Text() == "J7" || n->Text() == "MN5") && n->Parent()) n->Parent()->Expand(false);
  vcl::ProcessEventsFor(1);
  Reader reader;
  ASSERT_TRUE(reader.Started());
  const auto hello = reader.Ask("");
  if (reader.Said().rfind("SKIP", 0) == 0) GTEST_SKIP() << reader.Said();
  ASSERT_EQ(Fact(hello, "app"), "present") << reader.Said();

  const auto windows = reader.Ask("windows");
  std::string frame = "frame\t";
  frame += U(f.Caption());
  EXPECT_EQ(Fact(windows, "window"), frame) << reader.Said();

  // The row's own action opens a terminal, as a double click does.
  const auto j7 = reader.Ask("press J7");
  ASSERT_NE(Fact(j7, "row"), "absent") << reader.Said();
  EXPECT_NE(Fact(j7, "actions").find("Press"), std::string::npos) << reader.Said();
  ASSERT_TRUE(vcl::RunUntil([&] { return f.Device != nullptr; }, 30000)) << "the press action opened nothing";
  Settle();
  const int j7Type = f.DeviceType;

  // A phone book row taken by its cell's own action, as a double click does.
  TStringGrid* book = f.TTelefonsNumber;
  TWinControl* bookSheet = book->Parent();
  while (bookSheet && !dynamic_cast<TTabSheet*>(bookSheet)) bookSheet = bookSheet->Parent();
  ASSERT_NE(bookSheet, nullptr);
  ASSERT_TRUE(f.PageControl1->SelectPageByUser(static_cast<TTabSheet*>(bookSheet)->PageIndex()));
  f.Zattr->Click();  // the book shows in the delay mode
  ASSERT_TRUE(book->Showing());
  book->SetCells(1, 4, "+70009998877");
  book->SetCells(2, 4, "Подстанция Юг");
  vcl::ProcessEventsFor(1);
  const auto phone = reader.Ask("cell " + U("Подстанция Юг"));
  ASSERT_NE(Fact(phone, "row"), "absent") << reader.Said();
  EXPECT_NE(Fact(phone, "actions").find("Press"), std::string::npos) << reader.Said();
  EXPECT_TRUE(vcl::RunUntil([&] { return f.CSDConnect_L->Caption() == "+70009998877"; }, 30000))
      << "the press action took no number";
  EXPECT_EQ(f.CSDName_L->Caption(), "Подстанция Юг");
  f.Zattr->Click();

  // Return on the MN5 row.
  ASSERT_TRUE(f.PageControl1->SelectPageByUser(0));
  f.SearchDev->Click();
  TTreeNode* node = nullptr;
  for (TTreeNode* n = f.TreeView1->Items()->GetFirstNode(); n && !node; n = n->GetNext())
    if (n->Text() == "MN5") node = n;
  ASSERT_NE(node, nullptr);
  vcl::SetSelected(f.TreeView1, node);
  vcl::ProcessEventsFor(1);
  ASSERT_TRUE(vcl::UserTabFocus(f.TreeView1));
  vcl::UserKeyToFocus(VK_RETURN);
  Settle();
  ASSERT_NE(f.DeviceType, j7Type) << "Return opened nothing";

  // Page by page to the oscillograph: the focus on a control of the page,
  // read within the page's caption.
  const int osc = SheetIndex(f, "TabSheet7");
  ASSERT_TRUE(f.Sheet(osc)->TabVisible());
  for (int i = 0; i < MainPageCount && f.PageControl1->ActivePageIndex() != osc; ++i) {
    vcl::UserKeyToFocus(VK_TAB, {ssCtrl});
    Settle();
    TTabSheet* page = f.PageControl1->ActivePage();
    SCOPED_TRACE(U(page->Caption()));
    const auto heard = reader.Ask("focus");
    const std::string focus = Fact(heard, "focus");
    EXPECT_FALSE(focus.empty() || focus == "none") << reader.Said();
    EXPECT_EQ(focus.find("filler"), std::string::npos) << reader.Said();
    std::vector<std::string> around;
    std::stringstream names(Fact(heard, "around"));
    for (std::string name; std::getline(names, name, '|');) around.push_back(name);
    EXPECT_NE(std::find(around.begin(), around.end(), U(page->Caption())), around.end()) << reader.Said();
  }
  EXPECT_EQ(f.PageControl1->ActivePageIndex(), osc);
  EXPECT_EQ(Messages(), std::vector<String>{});
}

// The reader listening to the focus events, and the program sending them:
// it learns of the listener through the bus, so the tree taking the focus is
// heard once it has. False when nothing is heard.
bool Listen(Reader& reader, TForm1& f) {
  if (Fact(reader.Ask("listen"), "listening") != "1") return false;
  return vcl::RunUntil(
      [&] {
        vcl::UserTabFocus(f.NumAdrT);
        vcl::UserTabFocus(f.TreeView1);
        for (const HeardFocus& h : Heard(reader.Ask("heard")))
          if (h.role == "tree" || h.role == "tree table") return true;
        return false;
      },
      60000);
}

// The page an object stands on, as read around it: the outermost name
// around it that is a page's caption; "" when none is.
std::string PageOf(const HeardFocus& h, const std::set<std::string>& captions) {
  for (auto it = h.around.rbegin(); it != h.around.rend(); ++it)
    if (captions.count(*it)) return *it;
  return {};
}

std::string Described(const HeardFocus& h, const std::string& page) {
  return h.role + " \"" + h.name + "\"" + (page.empty() ? "" : " on \"" + page + "\"");
}

// Every emulated terminal chosen in the tree by the arrow keys and opened by
// Return, then page after page by Ctrl+Tab, with a listener of the focus
// events on the bus: opening announces nothing that does not show or stands
// on a page not shown, and a page change announces a control of the new page
// first.
TEST_F(OpeningWindow, OpeningATerminalAndChangingPagesAnnounceOnlyWhatShows) {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X display and an accessibility bus: run through tests/e2e/atspi_run.sh";
  TForm1& f = *form_;
  f.Show();
  const std::vector<String> nodes = ListEmulatedNodes();
  ASSERT_GE(nodes.size(), 10u);
  // The pages' captions: an opened terminal names its own.
  const auto captions = [&f] {
    std::set<std::string> all;
    for (int i = 0; i < MainPageCount; ++i) all.insert(U(f.Sheet(i)->Caption()));
    return all;
  };
  auto* tree = static_cast<QTreeWidget*>(f.TreeView1->Widget());
  Reader reader;
  ASSERT_TRUE(reader.Started());
  reader.Ask("");
  if (reader.Said().rfind("SKIP", 0) == 0) GTEST_SKIP() << reader.Said();
  ASSERT_TRUE(Listen(reader, f)) << "no focus event heard: " << reader.Said();

  std::map<std::string, std::set<std::string>> findings;
  std::map<std::string, std::pair<int, int>> counts;  // per terminal: opening, page changes
  for (const String& node : nodes) {
    const char* file = FileNameOf(node);
    const std::string name = file ? file : U(node);
    SCOPED_TRACE(name);
    counts[name] = {0, 0};
    ASSERT_TRUE(f.PageControl1->SelectPageByUser(0));
    Settle();
    ASSERT_TRUE(vcl::UserTabFocus(f.TreeView1));
    // Down the tree to the terminal's row, a model's rows opened by Right.
    const auto onRow = [&] { return tree->currentItem() && tree->currentItem()->text(0).toStdString() == U(node); };
    vcl::UserKeyToFocus(VK_HOME);
    for (int i = 0; i < 200 && tree->currentItem() && !onRow(); ++i) {
      const QTreeWidgetItem* row = tree->currentItem();
      vcl::UserKeyToFocus(row->childCount() > 0 && !row->isExpanded() ? VK_RIGHT : VK_DOWN);
    }
    ASSERT_TRUE(onRow());
    const std::vector<HeardFocus> chosen = Heard(reader.Ask("heard"));
    ASSERT_FALSE(chosen.empty()) << reader.Said();
    EXPECT_EQ(chosen.back().name, U(node)) << "the row chosen is read";

    vcl::UserKeyToFocus(VK_RETURN);
    Settle();
    ASSERT_NE(f.Device, nullptr) << "Return opened nothing";
    const std::string shown = U(f.PageControl1->ActivePage()->Caption());
    const std::set<std::string> pages = captions();
    for (const HeardFocus& h : Heard(reader.Ask("heard"))) {
      const std::string page = PageOf(h, pages);
      if (h.shows == "1" && (page.empty() || page == shown)) continue;
      ++counts[name].first;
      findings["opening: " + Described(h, page) + (h.shows == "1" ? "" : h.shows == "0" ? ", not shown" : ", gone")]
          .insert(name);
    }

    int tabs = 0;
    for (int i = 0; i < MainPageCount; ++i) tabs += f.Sheet(i)->TabVisible();
    for (int i = 0; i < tabs; ++i) {
      vcl::UserKeyToFocus(VK_TAB, {ssCtrl});
      Settle();
      const std::string now = U(f.PageControl1->ActivePage()->Caption());
      const std::vector<HeardFocus> heard = Heard(reader.Ask("heard"));
      std::string first = "nothing";
      if (!heard.empty()) {
        const std::string page = PageOf(heard.front(), pages);
        if (page == now && heard.front().shows == "1") continue;
        first = Described(heard.front(), page);
      }
      ++counts[name].second;
      findings["page change: " + first + " heard first"].insert(name + " " + now);
    }
  }
  std::string perTerminal;
  for (const auto& [name, c] : counts)
    perTerminal += name + ": " + std::to_string(c.first) + " on opening, " + std::to_string(c.second) +
                   " page changes\n";
  EXPECT_TRUE(findings.empty()) << FindingsReport(findings) << perTerminal;
  EXPECT_EQ(Messages(), std::vector<String>{});
}

// The password change button on a configuration page is the Tab stop right
// after the page's "Сохранить", both ways, as the reader hears the focus.
TEST_F(OpeningWindow, ThePasswordButtonIsTheTabStopAfterSave) {
  HeldCase([&] {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X display and an accessibility bus: run through tests/e2e/atspi_run.sh";
    // KPDN7L shows its button only with a terminal connected: the simulated
    // one; J7 in emulation.
    struct Case {
      const char* name;
      const char* model;  // simulated, else emulated
      const char* sheet;
      const char* save;
      const char* button;
    };
    constexpr Case kCases[] = {
        {"7L", "KPDN7L", "TabSheet15", "Save_Conf_KPDN", "SpeedButton3"},
        {"J7", nullptr, "TabSheet13", "J7_Conf_save", "SpeedButton2"},
    };
    TForm1& f = *form_;
    f.Show();
    Reader reader;
    ASSERT_TRUE(reader.Started());
    reader.Ask("");
    if (reader.Said().rfind("SKIP", 0) == 0) GTEST_SKIP() << reader.Said();
    ASSERT_TRUE(Listen(reader, f)) << "no focus event heard: " << reader.Said();
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.name);
      if (c.model) {
        term_.AddVariant(3, c.model);
        OpenAddress(3);
        ASSERT_NE(f.Device, nullptr);
        bool shown = false;
        Exchange([&] {
          shown = f.PageControl1->SelectPageByUser(SheetIndex(f, c.sheet));
          Settle();
        });
        ASSERT_TRUE(shown);
      } else {
        ASSERT_NO_FATAL_FAILURE(ShowEmulatedSheet(c.name, c.sheet));
      }
      const std::string page = U(f.PageControl1->ActivePage()->Caption());
      auto* save = f.Find<TButton>(c.save);
      ASSERT_NE(save, nullptr);
      ASSERT_NE(f.Find<TControl>(c.button), nullptr);
      ASSERT_TRUE(vcl::UserTabFocus(save));
      reader.Ask("heard");
      // The control the focus came to, heard on this page.
      const auto heardAt = [&](const std::string& caption) {
        const std::vector<HeardFocus> heard = Heard(reader.Ask("heard"));
        ASSERT_FALSE(heard.empty()) << reader.Said();
        EXPECT_EQ(heard.back().name, caption) << reader.Said();
        EXPECT_EQ(PageOf(heard.back(), {page}), page) << reader.Said();
      };
      vcl::UserKeyToFocus(VK_TAB);
      EXPECT_TRUE(vcl::RunUntil([&] { return vcl::HasViewFocus(f.Find<TControl>(c.button)); }, 10000))
          << "Tab after the save button went elsewhere";
      heardAt(U("Изменение пароля"));
      vcl::UserKeyToFocus(VK_TAB, {ssShift});
      EXPECT_TRUE(vcl::RunUntil([&] { return vcl::HasViewFocus(save); }, 10000));
      heardAt(U("Сохранить"));
    }
  });
}

// Tab into the tree of terminals with a terminal's row chosen: the row is
// heard after the tree, so the user hears where the keyboard is.
TEST_F(OpeningWindow, TabbingIntoTheTreeAnnouncesItsCurrentRow) {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X display and an accessibility bus: run through tests/e2e/atspi_run.sh";
  TForm1& f = *form_;
  f.Show();
  ASSERT_FALSE(ListEmulatedNodes().empty());
  Reader reader;
  ASSERT_TRUE(reader.Started());
  reader.Ask("");
  if (reader.Said().rfind("SKIP", 0) == 0) GTEST_SKIP() << reader.Said();
  ASSERT_TRUE(Listen(reader, f)) << "no focus event heard: " << reader.Said();
  TTreeNode* node = nullptr;
  for (TTreeNode* n = f.TreeView1->Items()->GetFirstNode(); n && !node; n = n->GetNext())
    if (n->Text() == "MN5") node = n;
  ASSERT_NE(node, nullptr);
  // The row shows, as the user left it.
  if (node->Parent()) node->Parent()->Expand(false);
  vcl::SetSelected(f.TreeView1, node);
  vcl::ProcessEventsFor(1);
  ASSERT_TRUE(vcl::UserTabFocus(f.NumAdrT));
  reader.Ask("heard");
  ASSERT_TRUE(vcl::UserTabFocus(f.TreeView1));
  std::vector<HeardFocus> heard;
  vcl::RunUntil(
      [&] {
        for (const HeardFocus& h : Heard(reader.Ask("heard"))) heard.push_back(h);
        return !heard.empty() && heard.back().name == "MN5";
      },
      30000);
  ASSERT_FALSE(heard.empty()) << reader.Said();
  EXPECT_EQ(heard.back().name, "MN5") << reader.Said();
  EXPECT_NE(heard.back().role, "tree") << reader.Said();
}

// A grid that holds nothing below its header row and beside its fixed
// columns: every such cell blank.
bool HoldsNothing(const TStringGrid* g) {
  for (int r = g->FixedRows(); r < g->RowCount(); ++r)
    for (int c = g->FixedCols(); c < g->ColCount(); ++c)
      if (!g->Cells(c, r).empty()) return false;
  return true;
}

// Tab into a list that holds nothing yet: the phone book, the oscillogram
// list before its read, each journal before its load. The reader hears the
// list by its name and no nameless row or cell; once its current cell holds
// something, that cell after the list.
TEST_F(OpeningWindow, TabbingIntoAnEmptyListAnnouncesTheListAlone) {
  HeldCase([&] {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X display and an accessibility bus: run through tests/e2e/atspi_run.sh";
    struct Case {
      const char* what;
      const char* model;  // the simulated terminal opened first, if any
      const char* sheet;
      const char* grid;
    };
    constexpr Case kCases[] = {
        {"phone book", nullptr, "TabSheet1", "TTelefonsNumber"},
        {"oscillogram list", "VT23-MN5", "TabSheet7", "Oscillog"},
        {"fault journal", "VT23-MN5", "TabSheet6", "Reestr"},
        {"event journal", "VT23-M5", "TabSheet11", "ReestrSb"},
        {"switching journal", "VT23-J7", "TabSheet14", "Reestr_RPN"},
    };
    TForm1& f = *form_;
    f.Show();
    Reader reader;
    ASSERT_TRUE(reader.Started());
    reader.Ask("");
    if (reader.Said().rfind("SKIP", 0) == 0) GTEST_SKIP() << reader.Said();
    ASSERT_TRUE(Listen(reader, f)) << "no focus event heard: " << reader.Said();
    std::string opened;
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.what);
      if (c.model && opened != c.model) {
        term_.AddVariant(3, c.model);
        OpenAddress(3);
        ASSERT_NE(f.Device, nullptr);
        opened = c.model;
      }
      const int sheet = SheetIndex(f, c.sheet);
      ASSERT_TRUE(f.Sheet(sheet)->TabVisible());
      bool shown = false;
      Exchange([&] {
        shown = f.PageControl1->SelectPageByUser(sheet);
        Settle();
      });
      ASSERT_TRUE(shown);
      auto* grid = f.Find<TStringGrid>(c.grid);
      ASSERT_NE(grid, nullptr);
      const bool delayMode = !grid->Showing() && c.grid == std::string("TTelefonsNumber");
      if (delayMode) f.Zattr->Click();  // the book shows in the delay mode
      ASSERT_TRUE(grid->Showing());
      ASSERT_TRUE(HoldsNothing(grid));
      const std::string name = U(vcl::FromQ(grid->Widget()->accessibleName()));

      ASSERT_TRUE(vcl::UserTabFocus(f.PageControl1));
      reader.Ask("heard");
      ASSERT_TRUE(vcl::UserTabFocus(grid));
      std::vector<HeardFocus> heard;
      const auto listHeard = [&] {
        return std::any_of(heard.begin(), heard.end(), [&](const HeardFocus& h) { return h.name == name; });
      };
      vcl::RunUntil(
          [&] {
            for (const HeardFocus& h : Heard(reader.Ask("heard"))) heard.push_back(h);
            return listHeard();
          },
          30000);
      // What the view tells once it has the focus comes too.
      vcl::ProcessEventsFor(100);
      for (const HeardFocus& h : Heard(reader.Ask("heard"))) heard.push_back(h);
      EXPECT_TRUE(listHeard()) << reader.Said();
      std::string nameless;
      for (const HeardFocus& h : heard)
        if (h.name.empty()) nameless += " " + h.role;
      EXPECT_EQ(nameless, "") << reader.Said();

      // With something in its current cell, that cell is heard after it.
      const String marker = "+70001112233";
      grid->SetCells(grid->Col(), grid->Row(), marker);
      ASSERT_TRUE(vcl::UserTabFocus(f.PageControl1));
      reader.Ask("heard");
      ASSERT_TRUE(vcl::UserTabFocus(grid));
      heard.clear();
      vcl::RunUntil(
          [&] {
            for (const HeardFocus& h : Heard(reader.Ask("heard"))) heard.push_back(h);
            return !heard.empty() && heard.back().name == U(marker);
          },
          30000);
      ASSERT_FALSE(heard.empty()) << reader.Said();
      EXPECT_EQ(heard.back().name, U(marker)) << reader.Said();
      EXPECT_EQ(heard.back().role, "table cell") << reader.Said();
      grid->SetCells(grid->Col(), grid->Row(), "");
      if (delayMode) f.Zattr->Click();
    }
    EXPECT_EQ(Messages(), std::vector<String>{});
  });
}

// A key as the window system sends it, to the open menu or the focus: a
// press sent by the program goes through the shortcuts first, as a typed one.
void PressKey(int key, Qt::KeyboardModifiers m = {}, const QString& text = {}) {
  QWidget* to = QApplication::activePopupWidget();
  if (!to) to = QApplication::focusWidget();
  if (!to) return;
  QKeyEvent press(QEvent::KeyPress, key, m, text);
  QApplication::sendEvent(to, &press);
  if (!(to = QApplication::activePopupWidget())) to = QApplication::focusWidget();
  if (!to) return;
  // Alt let go: no Alt held any more.
  QKeyEvent release(QEvent::KeyRelease, key, key == Qt::Key_Alt ? Qt::NoModifier : m, text);
  QApplication::sendEvent(to, &release);
}

const std::set<std::string> kMenuRoles = {"menu", "menu item", "menu bar", "popup menu"};

// What of the window (by its name) other than its menus is among `heard`:
// "" when nothing.
std::string WindowControlsIn(const std::vector<HeardFocus>& heard, const std::string& window) {
  std::string found;
  for (const HeardFocus& h : heard) {
    if (kMenuRoles.count(h.role)) continue;
    if (h.name == window || std::find(h.around.begin(), h.around.end(), window) != h.around.end())
      found += " " + h.role + " \"" + h.name + "\"";
  }
  return found;
}

// What the reader heard of the window since it was last asked, other than
// its menus: "" when nothing.
std::string WindowControlsHeard(Reader& reader, const std::string& window) {
  return WindowControlsIn(Heard(reader.Ask("heard")), window);
}

// The bar's menu `index` open, within a generous bound.
bool MenuOpen(QMenuBar* bar, int index) {
  QAction* a = bar->actions().value(index);
  QMenu* m = a ? a->menu() : nullptr;
  return m && vcl::RunUntil([&] { return m->isVisible(); }, 10000);
}

// A way to the menu bar from the focused control; false when it did not
// get there.
struct MenuWay {
  const char* name;
  std::function<bool(QMenuBar*)> enter;
};

// The first menu's letter with Alt: the menu opens.
bool AltAndLetter(QMenuBar* bar) {
  QAction* first = bar->actions().value(0);
  const int key = QKeySequence::mnemonic(first->text())[0].key();
  PressKey(key, Qt::AltModifier, QString(QChar(key)).toLower());
  return MenuOpen(bar, 0);
}

const MenuWay kMenuWays[] = {
    {"F10",
     [](QMenuBar* bar) {
       PressKey(Qt::Key_F10);
       return vcl::RunUntil([&] { return bar->activeAction() != nullptr; }, 10000);
     }},
    {"Alt",
     [](QMenuBar* bar) {
       PressKey(Qt::Key_Alt, Qt::AltModifier);
       return vcl::RunUntil([&] { return bar->activeAction() != nullptr; }, 10000);
     }},
    {"Alt and the first menu's letter", AltAndLetter},
};

// From the focused control: the way to the bar, then Right over every menu of
// the bar and Left back to the first; what was heard of the window after
// each key, "" when nothing. Escape leaves the bar.
std::string WalkTheMenus(Reader& reader, QMenuBar* bar, const std::string& window, const MenuWay& way) {
  reader.Ask("heard");
  std::string findings;
  if (!way.enter(bar)) return std::string(way.name) + " did not reach the menu bar\n";
  if (const std::string w = WindowControlsHeard(reader, window); !w.empty())
    findings += std::string(way.name) + ":" + w + "\n";
  const int menus = int(bar->actions().size());
  for (int step = 1; step < 2 * menus - 1; ++step) {
    const bool right = step < menus;
    QAction* was = bar->activeAction();
    PressKey(right ? Qt::Key_Right : Qt::Key_Left);
    if (!vcl::RunUntil([&] { return bar->activeAction() != was; }, 10000))
      return findings + (right ? "Right" : "Left") + " moved nowhere\n";
    if (const std::string w = WindowControlsHeard(reader, window); !w.empty())
      findings += std::string(right ? "Right" : "Left") + " to menu " +
                  std::to_string(bar->actions().indexOf(bar->activeAction())) + ":" + w + "\n";
  }
  for (int i = 0; i < 3 && (QApplication::activePopupWidget() || bar->hasFocus()); ++i) PressKey(Qt::Key_Escape);
  while (QWidget* p = QApplication::activePopupWidget()) p->close();
  return findings;
}

// F10, a lone Alt, or Alt with a menu's letter, then Right from menu to menu
// and Left back, and a dialog opened from a menu: the reader hears the menus
// and the dialog, and no control of the window beneath them.
TEST_F(OpeningWindow, MovingBetweenMenusAnnouncesNoControlOfTheWindow) {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X display and an accessibility bus: run through tests/e2e/atspi_run.sh";
  TForm1& f = *form_;
  f.Show();
  Reader reader;
  ASSERT_TRUE(reader.Started());
  reader.Ask("");
  if (reader.Said().rfind("SKIP", 0) == 0) GTEST_SKIP() << reader.Said();
  ASSERT_TRUE(Listen(reader, f)) << "no focus event heard: " << reader.Said();
  QMenuBar* bar = f.Widget()->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(bar, nullptr);
  const std::string window = U(f.Caption());

  // "Настройки порта" from its menu: Qt gives the keyboard back to the
  // control it came from as the menu closes, then the dialog takes it; from
  // the dialog's first word on, nothing of the window is heard.
  ASSERT_TRUE(vcl::UserTabFocus(f.NumAdrT));
  const std::string left = U(vcl::FromQ(f.NumAdrT->Widget()->accessibleName()));
  reader.Ask("heard");
  std::vector<HeardFocus> heardUntilDialog;
  bool dialogShown = false;
  std::string dialog;
  vcl::SetModalResponder([&](TForm& d) -> TModalResult {
    vcl::RunUntil([&] { return QApplication::activeWindow() == d.Widget(); }, 10000);
    dialog = U(d.Caption());
    heardUntilDialog = Heard(reader.Ask("heard"));
    dialogShown = true;
    return mrCancel;
  });
  PressKey(Qt::Key_F10);
  ASSERT_TRUE(bar->hasFocus());
  PressKey(Qt::Key_Right);
  PressKey(Qt::Key_Down);
  ASSERT_TRUE(MenuOpen(bar, 1));
  QMenu* settings = bar->actions().value(1)->menu();
  ASSERT_NE(settings->activeAction(), nullptr);
  ASSERT_EQ(U(vcl::FromQ(settings->activeAction()->text().remove(u'&'))), U(String("Настройки порта")));
  reader.Ask("heard");
  PressKey(Qt::Key_Return);
  EXPECT_TRUE(vcl::RunUntil([&] { return dialogShown; }, 30000)) << "no dialog opened";
  const auto ofDialog = [&](const HeardFocus& h) {
    return h.name == dialog || std::find(h.around.begin(), h.around.end(), dialog) != h.around.end();
  };
  const auto first = std::find_if(heardUntilDialog.begin(), heardUntilDialog.end(), ofDialog);
  EXPECT_NE(first, heardUntilDialog.end()) << "the dialog was not heard: " << reader.Said();
  std::vector<HeardFocus> before(heardUntilDialog.begin(), first);
  std::erase_if(before, [&](const HeardFocus& h) { return h.name == left; });
  EXPECT_EQ(WindowControlsIn(before, window), "") << "before the port dialog: " << reader.Said();
  EXPECT_EQ(WindowControlsIn({first, heardUntilDialog.end()}, window), "") << "the port dialog: " << reader.Said();

  for (const MenuWay& way : kMenuWays) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(vcl::UserTabFocus(f.NumAdrT));
    EXPECT_EQ(WalkTheMenus(reader, bar, window, way), "") << reader.Said();
  }
}

}  // namespace
}  // namespace opening_test
