// The program read by an assistive tool over the desktop's accessibility bus
// (AT-SPI), as a screen reader reads it: every focus stop of every page of
// every emulated terminal has a name of its own, and a caption that repeats
// on a page is told apart by the groups around it; a check box's toggle
// action toggles the control.
// Runs under tests/e2e/atspi_run.sh (an X server and a session bus of its
// own); elsewhere it is skipped.
#include <QGuiApplication>
#include <QProcess>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>

#include "opening_fixture.h"
#include "platform/text.h"
#include "support/testhooks.h"

namespace opening_test {
namespace {

// A focus stop as the tool reads it.
struct Stop {
  std::string role, name, description, value;
  std::vector<std::string> groups;  // innermost first
};

// The reader, one command at a time; the program answers the reader's
// questions from its own event loop while the test waits.
class Reader {
 public:
  // Skips the test (returns false) when no accessibility bus is reachable.
  bool Start() {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(RELAYTOOL_SOURCE_DIR "/tests/e2e/atspi_reader.py"),
                    QString::number(QCoreApplication::applicationPid())});
    if (!process_.waitForStarted(30000)) return false;
    const std::vector<std::string> hello = Answer();
    return std::find(hello.begin(), hello.end(), "app=present") != hello.end();
  }
  ~Reader() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.write("quit\n");
    vcl::RunUntil([&] { return process_.state() == QProcess::NotRunning; }, 30000);
    if (process_.state() != QProcess::NotRunning) process_.kill();
    process_.waitForFinished(10000);
  }
  std::vector<std::string> Ask(const std::string& command) {
    process_.write((command + "\n").c_str());
    return Answer();
  }
  // "key=value" lines of an answer.
  static std::map<std::string, std::string> Facts(const std::vector<std::string>& lines) {
    std::map<std::string, std::string> facts;
    for (const std::string& line : lines)
      if (const size_t eq = line.find('='); eq != std::string::npos && eq > 0)
        facts[line.substr(0, eq)] = line.substr(eq + 1);
    return facts;
  }
  std::string Output() const { return all_; }

 private:
  // The lines up to "end".
  std::vector<std::string> Answer() {
    std::vector<std::string> lines;
    bool ended = false;
    EXPECT_TRUE(vcl::RunUntil(
        [&] {
          while (process_.canReadLine()) {
            std::string line = process_.readLine().toStdString();
            all_ += line;
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            if (line == "end") return ended = true;
            lines.push_back(line);
          }
          return process_.state() == QProcess::NotRunning;
        },
        240000))
        << "the reader hangs";
    if (!ended) {
      const QByteArray rest = process_.readAll();
      all_ += rest.toStdString();
      ADD_FAILURE() << "the reader ended: " << all_;
    }
    return lines;
  }
  QProcess process_;
  std::string all_;
};

// The program's text as the tool reads it.
std::string U8(const String& s) { return platform::Cp1251ToUtf8(s); }

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t at; (at = s.find(sep, from)) != std::string::npos; from = at + 1) out.push_back(s.substr(from, at - from));
  out.push_back(s.substr(from));
  return out;
}

std::vector<Stop> Stops(const std::vector<std::string>& answer) {
  std::vector<Stop> stops;
  for (const std::string& line : answer) {
    if (line.rfind("stop=", 0) != 0) continue;
    const std::vector<std::string> f = Split(line.substr(5), '\t');
    if (f.size() < 5) continue;
    Stop s{f[0], f[1], f[2], f[3], {}};
    if (!f[4].empty()) s.groups = Split(f[4], '|');
    stops.push_back(s);
  }
  return stops;
}

// What a screen reader's user cannot tell on one page, by kind.
struct Faults {
  int groupOnly = 0;  // named only by the title of a group around it
  int unnamed = 0;    // a focus stop without a name
  int repeated = 0;   // a name and description an earlier stop of the page has
  int valueOnly = 0;  // the name is only the value it holds
  std::vector<std::string> lines;
  bool None() const { return groupOnly + unnamed + repeated + valueOnly == 0; }
  void Add(const Faults& o) {
    groupOnly += o.groupOnly;
    unnamed += o.unnamed;
    repeated += o.repeated;
    valueOnly += o.valueOnly;
    lines.insert(lines.end(), o.lines.begin(), o.lines.end());
  }
};

// One stop's faults into f; seen holds the pairs read before it on its page.
void CountFaults(const Stop& s, const std::string& line, Faults& f,
                 std::map<std::pair<std::string, std::string>, int>& seen) {
  if (s.name.empty()) {
    ++f.unnamed;
    f.lines.push_back("unnamed " + line);
    return;
  }
  if (std::find(s.groups.begin(), s.groups.end(), s.name) != s.groups.end()) {
    ++f.groupOnly;
    f.lines.push_back("group title " + line);
  }
  if (s.name == s.value) {
    ++f.valueOnly;
    f.lines.push_back("value " + line);
  }
  if (seen[{s.name, s.description}]++) {
    ++f.repeated;
    f.lines.push_back("repeated " + line);
  }
}

Faults Judge(const std::string& where, const std::vector<Stop>& stops) {
  Faults f;
  std::map<std::pair<std::string, std::string>, int> seen;
  for (const Stop& s : stops) {
    const std::string line = where + ": " + s.role + " \"" + s.name + "\" \"" + s.description + "\" in \"" +
                             (s.groups.empty() ? "" : s.groups.front()) + "\"";
    CountFaults(s, line, f, seen);
  }
  return f;
}

class ScreenReader : public OpeningWindow {
 protected:
  // Starts the reader; false (with the test skipped) without a bus.
  bool StartReader() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    return reader_.Start();
  }
  std::vector<Stop> Walk() { return Stops(reader_.Ask("walk")); }
  // The section of the configuration page of the MN5 family, as the user picks it.
  void ShowConfigSection(const String& section) {
    auto* list = form_->Find<TListBox>("MN5_ConfBox");
    ASSERT_NE(list, nullptr);
    const int i = list->Items()->IndexOf(section);
    ASSERT_GE(i, 0) << section;
    vcl::UserChoose(list, i);
    Settle();
  }
  Reader reader_;
};

#define START_READER_OR_SKIP()                                                                       \
  if (!StartReader())                                                                                \
  GTEST_SKIP() << "needs an X display and an accessibility bus: run through tests/e2e/atspi_run.sh " \
               << reader_.Output()

TEST_F(ScreenReader, TogglesAnOscillographStartBox) {
  TForm1& f = *form_;
  f.Show();
  ASSERT_NO_FATAL_FAILURE(ListEmulatedNodes());
  ASSERT_NO_FATAL_FAILURE(OpenListedNode("MN5"));
  START_READER_OR_SKIP();
  auto* box = dynamic_cast<TCheckBox*>(f.FindComponent("MN5MTZ_1_S_C"));
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->Caption(), "Пуск МТЗ1");
  TWinControl* sheet = box->Parent();
  while (sheet && !dynamic_cast<TTabSheet*>(sheet)) sheet = sheet->Parent();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(f.PageControl1->SelectPageByUser(static_cast<TTabSheet*>(sheet)->PageIndex()));
  Settle();
  const bool before = box->Checked();

  const std::map<std::string, std::string> facts = Reader::Facts(reader_.Ask("toggle " + platform::Cp1251ToUtf8(box->Caption())));
  SCOPED_TRACE(reader_.Output());
  const auto fact = [&](const char* key) { return facts.count(key) ? facts.at(key) : std::string(); };
  ASSERT_EQ(fact("box"), "present");
  EXPECT_EQ(fact("role"), "check box");
  EXPECT_EQ(fact("checked_before"), before ? "1" : "0");
  EXPECT_NE(fact("actions").find("Toggle"), std::string::npos);
  EXPECT_EQ(fact("checked_after"), before ? "0" : "1");
  EXPECT_EQ(box->Checked(), !before);
}

// The relay boxes of the MN5's discrete inputs and of a protection function
// of its first setting group: each read with the groups around it.
TEST_F(ScreenReader, TellsRepeatedCaptionsApartByTheirGroups) {
  form_->Show();
  START_READER_OR_SKIP();
  const auto boxesNamed = [](const std::vector<Stop>& stops, const std::string& name) {
    std::vector<Stop> out;
    for (const Stop& s : stops)
      if (s.role == "check box" && s.name == name) out.push_back(s);
    return out;
  };
  const auto distinct = [](const std::vector<Stop>& boxes) {
    std::set<std::string> seen;
    for (const Stop& s : boxes) seen.insert(s.description);
    return seen.size();
  };
  ASSERT_NO_FATAL_FAILURE(ShowEmulatedSheet("MN5", "TabSheet17"));
  ASSERT_NO_FATAL_FAILURE(ShowConfigSection("Входы DI"));
  std::vector<Stop> stops = Walk();
  SCOPED_TRACE(reader_.Output());
  for (const char* relay : {"KL3", "KL6"}) {
    const std::vector<Stop> boxes = boxesNamed(stops, relay);
    EXPECT_EQ(boxes.size(), 28u) << relay;  // work and start relays of 14 inputs
    EXPECT_EQ(distinct(boxes), boxes.size()) << relay;
  }
  const std::vector<Stop> kl3 = boxesNamed(stops, "KL3");
  ASSERT_FALSE(kl3.empty());
  EXPECT_EQ(kl3.front().description, U8("Назначение выходных реле на работу, Вход DI 3, Входы DI"));
  // The tool finds each input's group by its own title around the box.
  std::set<std::string> inputs;
  for (const Stop& s : kl3)
    for (const std::string& g : s.groups)
      if (g.rfind(U8("Вход DI "), 0) == 0) inputs.insert(g);
  EXPECT_EQ(inputs.size(), 14u);

  ASSERT_NO_FATAL_FAILURE(ShowEmulatedSheet("MN5", "TabSheet18"));
  stops = Walk();
  const std::vector<Stop> work = boxesNamed(stops, "KL3");
  ASSERT_EQ(work.size(), 2u);  // work and start (ЛЗШ)
  EXPECT_NE(work[0].description, work[1].description);
  EXPECT_NE(work[1].description.find(U8("ЛЗШ")), std::string::npos) << work[1].description;
  EXPECT_EQ(work[1].groups.front(), work[1].description.substr(0, work[1].description.find(", ")));

  ASSERT_NO_FATAL_FAILURE(ShowEmulatedSheet("MN5", "TabSheet7"));
  stops = Walk();
  const std::vector<Stop> start = boxesNamed(stops, U8("Пуск МТЗ1"));
  ASSERT_FALSE(start.empty());
  EXPECT_EQ(start.front().groups.front(), U8("Старт осциллографа по:"));
}

// A drop-down list reads by its own name, not by the item it shows (which
// Qt reads as its name on Linux): a colour list by its phasor, a list by its
// caption. The item it shows is its value and follows a choice by key.
TEST_F(ScreenReader, ReadsADropDownListByItsNameAndTheItemItShows) {
  form_->Show();
  START_READER_OR_SKIP();
  ASSERT_NO_FATAL_FAILURE(ShowEmulatedSheet("MN5", "TabSheet2"));
  const auto named = [](const std::vector<Stop>& stops, const std::string& name) {
    for (const Stop& s : stops)
      if (s.name == name) return s;
    return Stop{};
  };
  TColorBox* colour = nullptr;
  for (int i = 0; i < vcl::ComponentCount(form_.get()) && !colour; ++i) {
    auto* box = dynamic_cast<TColorBox*>(vcl::Components(form_.get(), i));
    if (box && box->AccessibleName() == "Цвет IA") colour = box;
  }
  ASSERT_NE(colour, nullptr);
  auto* group = form_->Find<TComboBox>("SettingGroup");
  ASSERT_NE(group, nullptr);

  std::vector<Stop> stops = Walk();
  SCOPED_TRACE(reader_.Output());
  const Stop setting = named(stops, U8("Активная группа уставок"));
  EXPECT_EQ(setting.role, "combo box");
  EXPECT_EQ(setting.value, U8(group->Text()));
  const Stop before = named(stops, U8("Цвет IA"));
  EXPECT_EQ(before.role, "combo box");
  EXPECT_EQ(before.value, U8(colour->Text()));
  EXPECT_EQ(before.groups.front(), U8("Векторная диаграмма"));

  const int was = colour->ItemIndex();
  ASSERT_TRUE(vcl::UserTabFocus(colour));
  vcl::UserKeyToFocus(was + 1 < colour->Items()->Count() ? VK_DOWN : VK_UP);
  Settle();
  ASSERT_NE(colour->ItemIndex(), was);
  const Stop after = named(Walk(), U8("Цвет IA"));
  EXPECT_EQ(after.role, "combo box");
  EXPECT_EQ(after.value, U8(colour->Text()));
  EXPECT_NE(after.value, before.value);
}

// Every tab of every emulated terminal, and every section of the MN5 family's
// configuration page. The counts per terminal are printed and kept in
// build/artifacts/atspi/.
TEST_F(ScreenReader, EveryFocusStopOfEveryPageHasANameOfItsOwn) {
  TForm1& f = *form_;
  f.Show();
  ASSERT_NO_FATAL_FAILURE(ListEmulatedNodes());
  START_READER_OR_SKIP();
  const fs::path dir = fs::path(RELAYTOOL_ARTIFACTS_DIR) / "atspi";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::map<std::string, Faults> byTerminal;
  int stops = 0;
  const auto visit = [&](const std::string& terminal, const std::string& where, std::ofstream& dump) {
    const std::vector<Stop> seen = Walk();
    stops += int(seen.size());
    dump << "== " << where << "\n";
    for (const Stop& s : seen) {
      dump << s.role << "\t" << s.name << "\t" << s.description << "\t" << s.value << "\t";
      for (const std::string& g : s.groups) dump << g << "|";
      dump << "\n";
    }
    byTerminal[terminal].Add(Judge(where, seen));
  };
  ASSERT_NO_FATAL_FAILURE(ForEveryTabOfEveryTerminal([&](const std::string& where, TTabSheet* sheet) {
    const std::string terminal = where.substr(0, where.find(' '));
    std::ofstream dump(dir / (terminal + ".txt"), std::ios::app);
    auto* sections = f.Find<TListBox>("MN5_ConfBox");
    TWinControl* parent = sections ? sections->Parent() : nullptr;
    while (parent && parent != sheet) parent = parent->Parent();
    if (!parent || !sections->Visible()) return visit(terminal, where, dump);
    for (int i = 0; i < sections->Items()->Count(); ++i) {
      vcl::UserChoose(sections, i);
      Settle();
      visit(terminal, where + " " + platform::Cp1251ToUtf8(sections->Items()->Strings(i)), dump);
    }
  }));
  EXPECT_GT(stops, 1000);
  // One line per terminal, in the log and in the test's XML report.
  std::printf("%-10s %12s %8s %9s %11s\n", "terminal", "group title", "unnamed", "repeated", "value only");
  std::string report;
  for (const auto& [terminal, faults] : byTerminal) {
    std::printf("%-10s %12d %8d %9d %11d\n", terminal.c_str(), faults.groupOnly, faults.unnamed, faults.repeated,
                faults.valueOnly);
    RecordProperty("faults_" + terminal, std::to_string(faults.groupOnly) + " " + std::to_string(faults.unnamed) + " " +
                                             std::to_string(faults.repeated) + " " + std::to_string(faults.valueOnly));
    for (const std::string& line : faults.lines) report += line + "\n";
  }
  std::fflush(stdout);
  std::ofstream(dir / "findings.txt") << report;
  for (const auto& [terminal, faults] : byTerminal) EXPECT_TRUE(faults.None()) << terminal << "\n" << report;
}

}  // namespace
}  // namespace opening_test
