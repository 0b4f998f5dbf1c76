// The window read as a person reads it: the Tab chain of every page of
// every emulated terminal (the journal pages on simulated ones) against the
// rules in a table; and a measurement page at rest reads nothing again.
#include <QWidget>
#include <set>
#include <string>

#include "opening_fixture.h"
#include "platform/text.h"
#include "support/testhooks.h"

namespace opening_test {
namespace {

// The next control Tab reaches from w, enabled or not (an export button
// waits disabled for its journal).
QWidget* NextInChain(QWidget* w) {
  for (QWidget* n = w->nextInFocusChain(); n != w; n = n->nextInFocusChain())
    if (n->isVisible() && (n->focusPolicy() & Qt::TabFocus) && !n->focusProxy()) return n;
  return nullptr;
}

struct ChainRule {
  const char* terminal;  // the terminal's file name, or "" for every one
  const char* control;
  const char* next;  // the control Tab reaches right after it
  bool follows;      // false: `next` must not come right after it
  const char* rule;
};
constexpr ChainRule kChainRules[] = {
    // The settings group's frame begins a few pixels above the button; its
    // body lies below the button's row.
    {"", "OscButton", "Oscillog", true, "the oscillogram list follows its button"},
    {"", "Reestr_Load", "SaveExcel", true, "the export button follows the load button on its row"},
    {"", "Reestr_Sb_Load", "SaveExcel_Sb", true, "the export button follows the load button on its row"},
    {"", "Reestr_RPN_Load", "SaveExcel_RPN", true, "the export button follows the load button on its row"},
    {"J7", "J7_K1tn_T", "J7_K1tt_T", true, "a column of fields is read down"},
    {"J7", "J7_Dempf_TIme_T", "J7_I1nom_B", true, "a column of fields is read down"},
    {"J7", "J7_Synchr_Time_B", "J7_Per_Time_B", true, "the next column is read from its top"},
    {"J7", "J7_Chanel_control_B", "J7_Conf_save", true, "the save button after the last field"},
    {"M7", "M57_KoefTT_T", "M57_KoefTTO_T", true, "a column of fields is read down"},
    {"M7", "M57_KoefTT_T", "M57_RarrPerTime_B", false, "a column of fields is read down"},
    {"M7", "M57NCVO_OutputReleKL3", "M57NCVO_OutputReleKL4", true, "boxes laid out row by row are read by rows"},
    // The measurement groups' frame meets the time group's by a pixel, and
    // the stage group below reaches under the time group.
    {"MN5", "M5K16", "MN5IAEn_c", true, "the left column of groups is read down"},
    {"MN5", "MN5GraffSumm", "M5_Day", true, "the right column of groups is read after the left one"},
    {"MN5", "M5K16", "M5_Day", false, "the right column of groups is read after the left one"},
};

bool Concerns(const ChainRule& r, const std::string& terminal) {
  return std::string(r.terminal).empty() || terminal == r.terminal;
}

class ReadingOrder : public OpeningWindow {
 protected:
  // Checks the rules whose controls show on the sheet; counts each checked.
  void CheckRules(const std::string& terminal, const std::string& where, TTabSheet* sheet) {
    for (size_t i = 0; i < std::size(kChainRules); ++i) {
      const ChainRule& r = kChainRules[i];
      if (!Concerns(r, terminal)) continue;
      auto* c = form_->Find<TControl>(r.control);
      auto* next = form_->Find<TControl>(r.next);
      vcl::TakeMissedLookups();
      if (!c || !next || !c->Widget() || !next->Widget() || !c->Widget()->isVisible() ||
          !sheet->Widget()->isAncestorOf(c->Widget()))
        continue;
      ++checked_[i];
      QWidget* after = NextInChain(c->Widget());
      EXPECT_EQ(after == next->Widget(), r.follows)
          << where << ": " << platform::Cp1251ToUtf8(r.rule) << " (" << r.control << (r.follows ? " -> " : " -/-> ")
          << r.next << ")";
    }
  }
  std::map<size_t, int> checked_;
};

// Every page of every emulated terminal, then the journal pages of simulated
// terminals: each rule holds wherever its controls show, and each is met.
TEST_F(ReadingOrder, TheTabChainFollowsTheReadingRulesOnEveryPage) {
  HeldCase([&] {
    TForm1& f = *form_;
    ASSERT_NO_FATAL_FAILURE(ForEveryTabOfEveryTerminal([&](const std::string& where, TTabSheet* sheet) {
      CheckRules(where.substr(0, where.find(' ')), where, sheet);
    }));
    if (f.EmulationMode) f.Emul_Worck->Click();
    int address = 3;
    for (const char* model : {"VT23-M5", "VT23-J7"}) {
      SCOPED_TRACE(model);
      term_.AddVariant(address, model);
      ASSERT_NO_FATAL_FAILURE(OpenAddress(address++));
      for (const char* name : {"TabSheet6", "TabSheet11", "TabSheet14"}) {
        const int i = SheetIndex(f, name);
        if (i < 0 || !f.Sheet(i)->TabVisible()) continue;
        bool shown = false;
        Exchange([&] {
          shown = f.PageControl1->SelectPageByUser(i);
          Settle();
        });
        ASSERT_TRUE(shown);
        CheckRules(model, std::string(model) + " " + name, f.Sheet(i));
      }
    }
    for (size_t i = 0; i < std::size(kChainRules); ++i)
      EXPECT_GT(checked_[i], 0) << "never shown: " << kChainRules[i].control << " and " << kChainRules[i].next;
  });
}

// What the window read again, as "container what".
std::vector<std::string> ReadAgain() {
  std::vector<std::string> out;
  for (const vcl::ReadingWorkRecord& r : vcl::TakeReadingWork()) out.push_back(r.Container->Name() + " " + r.Work);
  return out;
}

// The measurement page refreshed every second shows numbers and lamps: the
// window reads no order, no names and no descriptions again. A button moved
// in the clock group is read again in that group alone.
TEST_F(ReadingOrder, TheMeasurementPageAtRestReadsNothingAgain) {
  // What the windows of earlier tests left, unread: their controls are gone.
  vcl::TakeReadingWork();
  for (const char* node : {"MN5", "FR5"}) {
    SCOPED_TRACE(node);
    ASSERT_NO_FATAL_FAILURE(ShowEmulatedSheet(node, "TabSheet2"));
    TForm1& f = *form_;
    const std::function<void()> refresh = f.InputOutput;
    ASSERT_TRUE(refresh);
    int refreshes = 0;
    f.InputOutput = [&refreshes, refresh] {
      refresh();
      ++refreshes;
    };
    if (!f.AutoUpdate) f.Auto->Click();
    ReadAgain();
    // The emulated terminal blinks its even lamps.
    auto* lamp = f.Find<TControl>("M5LED2");
    ASSERT_NE(lamp, nullptr);
    std::set<String> states;
    const bool done = vcl::RunUntil(
        [&] {
          states.insert(lamp->AccessibleDescription());
          return refreshes >= 4;
        },
        60000);
    vcl::ProcessEventsFor(1);
    if (f.AutoUpdate) f.Auto->Click();
    f.InputOutput = refresh;
    ASSERT_TRUE(done) << refreshes << " refreshes";
    EXPECT_GE(states.size(), 2u) << "no lamp changed";
    EXPECT_EQ(ReadAgain(), std::vector<std::string>{});
    Settle();
    ReadAgain();

    auto* button = f.Find<TControl>("Button2");
    ASSERT_NE(button, nullptr);
    button->SetTop(button->Top() + 2);
    vcl::ProcessEventsFor(1);
    const std::vector<std::string> work = ReadAgain();
    EXPECT_NE(std::find(work.begin(), work.end(), "GroupBox3 order"), work.end());
    for (const std::string& w : work) EXPECT_EQ(w.rfind("GroupBox3 ", 0), 0u) << w;
    button->SetTop(button->Top() - 2);
    vcl::ProcessEventsFor(1);
  }
}

}  // namespace
}  // namespace opening_test
