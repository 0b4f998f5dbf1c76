// The oscillograph page of an MN5 read by an assistive tool over the desktop's
// accessibility bus (AT-SPI): its start boxes are check boxes with their
// captions and states, and the tool's toggle action toggles the control.
// Runs under tests/e2e/atspi_run.sh (an X server and a session bus of its
// own); elsewhere it is skipped.
#include <QGuiApplication>
#include <QProcess>
#include <cstdio>
#include <map>

#include "opening_fixture.h"
#include "support/testhooks.h"

namespace opening_test {
namespace {

// "key=value" lines of the reader's report.
std::map<std::string, std::string> Facts(const QByteArray& out) {
  std::map<std::string, std::string> facts;
  for (const QByteArray& line : out.split('\n')) {
    const qsizetype eq = line.indexOf('=');
    if (eq > 0) facts[line.left(eq).toStdString()] = line.mid(eq + 1).trimmed().toStdString();
  }
  return facts;
}

TEST_F(OpeningWindow, AnAssistiveToolReadsAndTogglesAnOscillographStartBox) {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X display and an accessibility bus: run through tests/e2e/atspi_run.sh";
  TForm1& f = *form_;
  f.Show();
  ASSERT_NO_FATAL_FAILURE(ListEmulatedNodes());
  ASSERT_NO_FATAL_FAILURE(OpenListedNode("MN5"));
  auto* box = dynamic_cast<TCheckBox*>(f.FindComponent("MN5MTZ_1_S_C"));
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->Caption(), "Пуск МТЗ1");
  TWinControl* sheet = box->Parent();
  while (sheet && !dynamic_cast<TTabSheet*>(sheet)) sheet = sheet->Parent();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(f.PageControl1->SelectPageByUser(static_cast<TTabSheet*>(sheet)->PageIndex()));
  Settle();
  const bool before = box->Checked();

  QProcess reader;
  reader.setProcessChannelMode(QProcess::MergedChannels);
  reader.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(RELAYTOOL_SOURCE_DIR "/tests/e2e/atspi_reader.py"),
                QString::number(QCoreApplication::applicationPid()), QStringLiteral("Пуск МТЗ1")});
  ASSERT_TRUE(reader.waitForStarted(30000));
  // The program answers the reader's questions from its own event loop.
  ASSERT_TRUE(vcl::RunUntil([&] { return reader.state() == QProcess::NotRunning; }, 240000)) << "the reader hangs";
  const QByteArray out = reader.readAll();
  if (reader.exitCode() == 77) GTEST_SKIP() << out.toStdString();
  auto facts = Facts(out);
  SCOPED_TRACE(out.toStdString());
  EXPECT_EQ(facts.count("app") ? facts.at("app") : "", "present");
  std::printf("the tree: %s nodes, %s check boxes, %s labels\n", facts["nodes"].c_str(), facts["check_boxes"].c_str(),
              facts["labels"].c_str());
  ASSERT_EQ(facts.count("box") ? facts.at("box") : "", "present");
  EXPECT_EQ(facts.at("role"), "check box");
  EXPECT_EQ(facts.at("checked_before"), before ? "1" : "0");
  EXPECT_NE(facts.at("actions").find("Toggle"), std::string::npos);
  EXPECT_EQ(facts.count("checked_after") ? facts.at("checked_after") : "", before ? "0" : "1");
  EXPECT_EQ(reader.exitCode(), 0);
  EXPECT_EQ(box->Checked(), !before);
}

}  // namespace
}  // namespace opening_test
