// The keyboard alone on the main window, as a screen reader user meets it
// over the desktop's accessibility bus (AT-SPI): the windows are read as a
// frame and dialogs, a terminal's row in the tree offers a press action that
// opens it, a phone book row's cell one that takes its number, Return on the row opens it too, and Ctrl+Tab goes from page to
// page up to the oscillograph, the focus on a control of each page with the
// page's caption read around it. Runs under tests/e2e/atspi_run.sh (an X
// server and a session bus of its own); elsewhere it is skipped.
#include <QGuiApplication>
#include <QProcess>
#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include "opening_fixture.h"
#include "platform/text.h"
#include "support/testhooks.h"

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

}  // namespace
}  // namespace opening_test
