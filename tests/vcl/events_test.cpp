// Which changes fire events: code changes stay silent (except an edit's
// text), the user's actions fire them; exceptions stop at the handler.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/machine_hold.h"
#include "support/testhooks.h"
#include "vcl/vcl.h"

namespace {

// The form owns every control, since each is created with the form as owner, and frees them when
// the fixture ends; log collects event names in firing order.
struct Fixture {
  TForm form{nullptr};
  std::vector<std::string> log;
  TComboBox* combo;
  TListBox* list;
  TCheckBox* check;
  TEdit* edit;

  Fixture() {
    combo = new TComboBox(&form);
    combo->SetParent(&form);
    // The drop-down-list style is what lets the arrow key step the selection in the user-choice
    // test.
    combo->SetStyle(csDropDownList);
    list = new TListBox(&form);
    list->SetParent(&form);
    // Three items make 0 to 2 the valid indexes; 3 and above are out of range in the ItemIndex
    // tests.
    for (const char* s : {"один", "два", "три"}) {
      combo->Items()->Add(s);
      list->Items()->Add(s);
    }
    check = new TCheckBox(&form);
    check->SetParent(&form);
    edit = new TEdit(&form);
    edit->SetParent(&form);
    // Each handler captures this, so the events always log into this fixture's log.
    auto note = [this](const char* what) { return [this, what](TObject*) { log.push_back(what); }; };
    combo->OnChange = note("combo.change");
    combo->OnClick = note("combo.click");
    list->OnClick = note("list.click");
    check->OnClick = note("check.click");
    edit->OnChange = note("edit.change");
    form.Show();
  }
};

struct Step {
  const char* name;
  std::function<void(Fixture&)> act;
  std::vector<std::string> events;
};

// Lets gtest print a failing parameter by its name instead of its raw bytes.
void PrintTo(const Step& c, std::ostream* os) { *os << c.name; }

class EventRules : public testing::TestWithParam<Step> {};

// Events are processed after the step, so an event posted for later is still caught and compared.
TEST_P(EventRules, FireOnlyAsTheOriginal) {
  Fixture f;
  GetParam().act(f);
  vcl::ProcessEventsFor(5);
  EXPECT_EQ(f.log, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EventRules,
    testing::Values(
        Step{"ComboItemIndexFromCode", [](Fixture& f) { f.combo->SetItemIndex(1); }, {}},
        Step{"ListItemIndexFromCode", [](Fixture& f) { f.list->SetItemIndex(2); }, {}},
        Step{"ComboUserChoice", [](Fixture& f) { vcl::UserChoose(f.combo, 1); }, {"combo.click", "combo.change"}},
        Step{"ListUserChoice", [](Fixture& f) { vcl::UserChoose(f.list, 0); }, {"list.click"}},
        Step{"CheckedFromCode", [](Fixture& f) { f.check->SetChecked(true); }, {}},
        Step{"CheckToggledByUser", [](Fixture& f) { f.check->ToggleByUser(); }, {"check.click"}},
        Step{"EditTextFromCodeDiffers", [](Fixture& f) { f.edit->SetText("12"); }, {"edit.change"}},
        Step{"EditTextFromCodeSame",
             [](Fixture& f) {
               // The first SetText fires a change; the log is then cleared so only the repeated,
               // identical SetText is judged.
               f.edit->SetText("12");
               f.log.clear();
               f.edit->SetText("12");
             },
             {}},
        Step{"ComboRealClickOnNothing", [](Fixture& f) { f.combo->SetItemIndex(7); }, {}},
        Step{"EditRealTyping", [](Fixture& f) { vcl::UserKey(f.edit, '5', '5'); }, {"edit.change"}},
        Step{"CheckRealClick", [](Fixture& f) { vcl::UserClick(f.check, 5, 8); }, {"check.click"}},
        // Without a caption only the box itself takes a click.
        Step{"CheckRealClickBesideTheBox", [](Fixture& f) { vcl::UserClick(f.check, 40, 8); }, {}},
        Step{"CheckRealSpace", [](Fixture& f) { vcl::UserKey(f.check, VK_SPACE, ' '); }, {"check.click"}}),
    [](const testing::TestParamInfo<Step>& i) { return i.param.name; });

// An event member reads, assigns, copies and fires as the std::function it
// holds, assigned or not.
struct HandlerCase {
  // name appears in SCOPED_TRACE only; aAssigned and bAssigned are the expected truth of each
  // button's OnClick after act.
  const char* name;
  // Acts on buttons a and b, whose handlers note "a" or "b" in the log.
  std::function<void(TButton* a, TButton* b, std::vector<std::string>& log)> act;
  bool aAssigned, bAssigned;
  std::vector<std::string> fired;  // by firing a, then b
};

TEST(EventMembers, AssignClearCopyAndFireAsTheirHandlers) {
  // Each handler captures the log by reference, so it writes to the log of the loop pass that
  // created it.
  const auto noting = [](std::vector<std::string>& log, const char* what) {
    return [&log, what](TObject*) { log.push_back(what); };
  };
  const HandlerCase cases[] = {
      {"Unassigned", [](TButton*, TButton*, std::vector<std::string>&) {}, false, false, {}},
      {"Assigned",
       [&](TButton* a, TButton*, std::vector<std::string>& log) { a->OnClick = noting(log, "a"); },
       true, false, {"a"}},
      {"ClearedWithNull",
       [&](TButton* a, TButton*, std::vector<std::string>& log) {
         a->OnClick = noting(log, "a");
         a->OnClick = nullptr;
       },
       false, false, {}},
      {"ClearedWithAnEmptyHandler",
       [&](TButton* a, TButton*, std::vector<std::string>& log) {
         a->OnClick = noting(log, "a");
         a->OnClick = TNotifyEvent();
       },
       false, false, {}},
      {"CopiedToAnotherControlThenTheFirstChanged",
       [&](TButton* a, TButton* b, std::vector<std::string>& log) {
         a->OnClick = noting(log, "a");
         // b keeps the handler that logs "a" even after a gets the "a2" handler, which is why
         // firing a then b logs "a2" then "a".
         b->OnClick = a->OnClick;
         a->OnClick = noting(log, "a2");
       },
       true, true, {"a2", "a"}},
      {"UnassignedCopiedOverAnAssigned",
       [&](TButton* a, TButton* b, std::vector<std::string>& log) {
         b->OnClick = noting(log, "b");
         // Copying an empty handler clears b.
         b->OnClick = a->OnClick;
       },
       false, false, {}},
      {"KeptAsAHandlerAndPutBack",
       [&](TButton* a, TButton*, std::vector<std::string>& log) {
         a->OnClick = noting(log, "a");
         const TNotifyEvent was = a->OnClick;
         a->OnClick = nullptr;
         a->OnClick = was;
       },
       true, false, {"a"}},
      {"UnassignedKeptAsAnEmptyHandler",
       [&](TButton* a, TButton* b, std::vector<std::string>& log) {
         const TNotifyEvent was = a->OnClick;
         b->OnClick = noting(log, "b");
         b->OnClick = was;
       },
       false, false, {}},
      {"UnassignedKeptFromAConstControl",
       [&](TButton* a, TButton* b, std::vector<std::string>& log) {
         const TButton* constA = a;
         const TNotifyEvent was = constA->OnClick;
         b->OnClick = noting(log, "b");
         b->OnClick = was;
       },
       false, false, {}},
      {"WrappedByAHandlerThatCallsIt",
       [&](TButton* a, TButton*, std::vector<std::string>& log) {
         a->OnClick = noting(log, "a");
         // The init-capture copies the old handler before the assignment replaces it, so the
         // wrapper logs "before" and then "a".
         a->OnClick = [&log, was = a->OnClick](TObject* s) {
           log.push_back("before");
           was(s);
         };
       },
       true, false, {"before", "a"}},
  };
  for (const HandlerCase& c : cases) {
    SCOPED_TRACE(c.name);
    TForm form(nullptr);
    auto* a = new TButton(&form);
    auto* b = new TButton(&form);
    std::vector<std::string> log;
    c.act(a, b, log);
    // A handler counts as assigned exactly when the held function converts to true.
    EXPECT_EQ(static_cast<bool>(a->OnClick), c.aAssigned);
    EXPECT_EQ(static_cast<bool>(b->OnClick), c.bAssigned);
    // Cases with nothing assigned expect an empty log, so Fire must skip an empty handler rather
    // than throw.
    vcl::Fire(a->OnClick, a);
    vcl::Fire(b->OnClick, b);
    EXPECT_EQ(log, c.fired);
    // Called directly, an unassigned one throws as an empty handler does.
    if (!c.aAssigned) {
      EXPECT_THROW(a->OnClick(a), std::bad_function_call);
    }
  }
}

// Before each bad index, a valid selection is set first, so the test checks a move from item 1 to
// no selection and not a state that was already empty.
TEST(ItemIndex, PastTheItemsMeansNoSelection) {
  Fixture f;
  for (int bad : {3, 100, -5}) {
    SCOPED_TRACE(bad);
    f.combo->SetItemIndex(1);
    f.combo->SetItemIndex(bad);
    EXPECT_EQ(f.combo->ItemIndex(), -1);
    EXPECT_EQ(f.combo->Text(), "");
    EXPECT_EQ(vcl::ViewText(f.combo), "");
    f.list->SetItemIndex(1);
    f.list->SetItemIndex(bad);
    EXPECT_EQ(f.list->ItemIndex(), -1);
  }
}

TEST(ItemIndex, FollowsItemChangesAsTheOriginal) {
  Fixture f;
  f.combo->SetItemIndex(2);
  // Deleting item 0 while item 2 is selected moves the selection to index 1, where "три" now sits.
  vcl::Delete(f.combo->Items(), 0);
  EXPECT_EQ(f.combo->ItemIndex(), 1);
  EXPECT_EQ(f.combo->Text(), "три");
  f.combo->Items()->Clear();
  EXPECT_EQ(f.combo->ItemIndex(), -1);
}

TEST(ItemIndex, UserChoiceInTheRealWidgetUpdatesTheModel) {
  Fixture f;
  f.combo->SetItemIndex(0);
  vcl::UserKey(f.combo, VK_DOWN);  // a drop-down list steps with the arrow keys
  EXPECT_EQ(f.combo->ItemIndex(), 1);
  EXPECT_EQ(f.log, (std::vector<std::string>{"combo.click", "combo.change"}));
}

// Both routes must call OnMouseDown while the box is still unchecked and OnClick after it is
// checked.
TEST(CheckBox, MouseDownRunsBeforeTheToggle) {
  for (bool real : {false, true}) {
    SCOPED_TRACE(real ? "real click" : "ToggleByUser");
    Fixture f;
    std::vector<bool> seenAtMouseDown, seenAtClick;
    f.check->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
      seenAtMouseDown.push_back(f.check->Checked());
    };
    f.check->OnClick = [&](TObject*) { seenAtClick.push_back(f.check->Checked()); };
    if (real) {
      vcl::UserClick(f.check, 5, 8);
    } else {
      f.check->ToggleByUser();
    }
    EXPECT_EQ(seenAtMouseDown, std::vector<bool>{false});
    EXPECT_EQ(seenAtClick, std::vector<bool>{true});
    EXPECT_TRUE(f.check->Checked());
  }
}

// Every way a user toggles a box (the mouse, the keyboard, an assistive
// tool's toggle action, the layer's own user calls) toggles the same way:
// the control follows and OnClick fires once; a disabled box stays.
TEST(CheckBox, EveryUserToggleFollowsTheControlAndClicksOnce) {
  struct Route {
    const char* name;
    std::function<void(TCheckBox*)> act;
  };
  // Uses the accessibility interface's toggle action, as an assistive tool would; a missing
  // interface or action stops this route.
  const auto toolToggle = [](TCheckBox* c) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c->Widget());
    ASSERT_TRUE(a && a->actionInterface());
    a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  };
  const Route routes[] = {
      {"real click", [](TCheckBox* c) { vcl::UserClick(c, 5, 8); }},
      {"real Space", [](TCheckBox* c) { vcl::UserKey(c, VK_SPACE, ' '); }},
      {"assistive toggle", toolToggle},
      {"ToggleByUser", [](TCheckBox* c) { c->ToggleByUser(); }},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.name);
    Fixture f;
    // The first pass checks the box and the second unchecks it; the log is cleared each time so
    // each toggle must log exactly one click.
    for (const bool want : {true, false}) {
      f.log.clear();
      r.act(f.check);
      EXPECT_EQ(f.check->Checked(), want);
      EXPECT_EQ(vcl::ViewText(f.check), want ? "[x] " : "[ ] ");
      EXPECT_EQ(f.log, std::vector<std::string>{"check.click"});
    }
    // After the two passes the box is unchecked, so a disabled box must stay unchecked and log
    // nothing.
    f.check->SetEnabled(false);
    f.log.clear();
    r.act(f.check);
    EXPECT_FALSE(f.check->Checked());
    EXPECT_EQ(f.log, std::vector<std::string>{});
  }
}

TEST(Exceptions, EscapingAHandlerIsShownAndTheProgramGoesOn) {
  Fixture f;
  Application->SetTitle("relaytool");
  // Three handler calls throw: a direct Click, a real click and an edit change, and each must
  // become a recorded box.
  auto* b = new TButton(&f.form);
  b->SetParent(&f.form);
  int after = 0;
  b->OnClick = [](TObject*) { throw std::runtime_error("Сбой"); };
  f.edit->OnChange = [](TObject*) { throw Exception("Ошибка данных!"); };
  b->Click();
  vcl::UserClick(b, 5, 5);
  f.edit->SetText("1");
  // Reaching this increment shows that no exception left the three calls.
  ++after;
  const auto boxes = vcl::MessageBoxes();
  // The count of three assumes the record list is empty when the test starts.
  ASSERT_EQ(boxes.size(), 3u);
  // The std::runtime_error text comes out with a period added, while the Exception text stays
  // exactly as written.
  EXPECT_EQ(boxes[0].Text, "Сбой.");
  EXPECT_EQ(boxes[0].Caption, "relaytool");
  EXPECT_EQ(boxes[0].Flags, MB_OK | MB_ICONSTOP);
  EXPECT_EQ(boxes[2].Text, "Ошибка данных!");
  EXPECT_EQ(after, 1);
}

TEST(Exceptions, FromATimerHandlerToo) {
  TForm form(nullptr);
  auto* t = new TTimer(&form);
  t->SetInterval(5);
  int ticks = 0;
  // The handler throws on every tick, and the timer must keep ticking, since two ticks are
  // awaited.
  t->OnTimer = [&](TObject*) {
    ++ticks;
    throw Exception("tick");
  };
  EXPECT_TRUE(vcl::RunUntil([&] { return ticks >= 2; }, 20000));
  t->SetEnabled(false);
  EXPECT_GE(vcl::MessageBoxes().size(), 2u);
}

// Visible is the label's own flag and stays true while its hidden panel keeps it from Showing.
TEST(Visible, IsTheControlsOwnFlag) {
  TForm form(nullptr);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  auto* label = new TLabel(&form);
  label->SetParent(panel);
  panel->SetVisible(false);
  EXPECT_TRUE(label->Visible());
  EXPECT_FALSE(label->Showing());
  label->SetVisible(false);
  EXPECT_FALSE(label->Visible());
}

TEST(Timer, EnablingAnEnabledTimerDoesNotRestartIt) {
  // The first tick comes 300 ms after the second enabling; a GUI thread held
  // some 250 ms past it would see it as late as a restarted timer's.
  held::JudgeOnMachine("first tick", std::chrono::milliseconds(250), [] {
    TForm form(nullptr);
    auto* t = new TTimer(&form);
    // Disabled before the interval is set, so timing starts only at the first enabling.
    t->SetEnabled(false);
    t->SetInterval(600);
    int ticks = 0;
    auto firstTick = std::chrono::steady_clock::time_point{};
    t->OnTimer = [&](TObject*) {
      if (++ticks == 1) firstTick = std::chrono::steady_clock::now();
    };
    t->SetEnabled(true);
    vcl::ProcessEventsFor(300);
    // A restart would hold the first tick until 600 ms after this call.
    const auto again = std::chrono::steady_clock::now();
    t->SetEnabled(true);
    ASSERT_TRUE(vcl::RunUntil([&] { return ticks > 0; }, 20000));
    // Without a restart the first tick comes about 300 ms after again, since 600 minus 300 is 300;
    // a restart would put it about 600 ms after.
    EXPECT_LT(firstTick - again, std::chrono::milliseconds(600));
    t->SetEnabled(false);
    const int seen = ticks;
    // A disabled timer must not tick during 700 ms, which is longer than the 600 ms interval, yet
    // Fire still runs the handler once.
    vcl::ProcessEventsFor(700);
    EXPECT_EQ(ticks, seen);
    t->Fire();
    EXPECT_EQ(ticks, seen + 1);
  });
}

// SetDown from code fires no click; in a group, a click puts one button down and raises the other;
// a second click leaves it down unless AllowAllUp is set.
TEST(SpeedButton, GroupAndDownAsTheOriginal) {
  TForm form(nullptr);
  auto* a = new TSpeedButton(&form);
  auto* b = new TSpeedButton(&form);
  auto* lone = new TSpeedButton(&form);
  for (TSpeedButton* s : {a, b, lone}) s->SetParent(&form);
  vcl::SetGroupIndex(a, 1);
  vcl::SetGroupIndex(b, 1);
  int clicks = 0;
  a->OnClick = [&](TObject*) { ++clicks; };
  vcl::SetDown(a, true);
  EXPECT_EQ(clicks, 0);
  b->Click();
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  b->Click();  // no AllowAllUp: stays down
  EXPECT_TRUE(b->Down());
  vcl::SetAllowAllUp(b, true);
  b->Click();
  EXPECT_FALSE(b->Down());
  // The lone button has no group index, so SetDown cannot hold it down.
  vcl::SetDown(lone, true);  // not grouped: never down
  EXPECT_FALSE(lone->Down());
  vcl::UserClick(a, 3, 3);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(a->Down());
}

// On the 20x30 button, y=4 lies on the upper arrow and y=25 on the lower one.
TEST(SpinButton, ArrowsFireTheirEvents) {
  TForm form(nullptr);
  auto* s = new TCSpinButton(&form);
  s->SetParent(&form);
  s->SetBounds(0, 0, 20, 30);
  form.Show();
  std::vector<std::string> log;
  s->OnUpClick = [&](TObject*) { log.push_back("up"); };
  s->OnDownClick = [&](TObject*) { log.push_back("down"); };
  s->UpClick();
  vcl::UserClick(s, 10, 25);
  vcl::UserClick(s, 10, 4);
  EXPECT_EQ(log, (std::vector<std::string>{"up", "down", "up"}));
}

// Gestures on a 20x30 spin button: press at a point, move, release.
TEST(SpinButton, PressMoveReleaseAndHold) {
  enum Step { Press, Move, Release, Hold };
  struct Action {
    Step step;
    int y;
  };
  struct Case {
    const char* name;
    std::vector<Action> actions;
    std::vector<std::string> expected;  // empty with atLeast: only that arrow, that often
    // When heldArrow is set, the log is judged by its content and length instead of by expected.
    const char* heldArrow = nullptr;
    bool enabled = true;
  };
  const Case cases[] = {
      {"click up", {{Press, 4}, {Release, 4}}, {"up"}},
      {"click down", {{Press, 25}, {Release, 25}}, {"down"}},
      {"released over the other arrow", {{Press, 4}, {Move, 25}, {Release, 25}}, {}},
      {"moved off and back", {{Press, 25}, {Move, 4}, {Move, 26}, {Release, 26}}, {"down"}},
      {"held down repeats", {{Press, 25}, {Hold, 25}, {Release, 25}}, {}, "down"},
      {"disabled", {{Press, 4}, {Release, 4}}, {}, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm form(nullptr);
    auto* s = new TCSpinButton(&form);
    s->SetParent(&form);
    s->SetBounds(0, 0, 20, 30);
    s->SetEnabled(c.enabled);
    form.Show();
    std::vector<std::string> log;
    s->OnUpClick = [&](TObject*) { log.push_back("up"); };
    s->OnDownClick = [&](TObject*) { log.push_back("down"); };
    QWidget* view = s->Widget();
    // As the window system delivers them: the arrow pressed gets every event
    // until the release.
    QWidget* grabber = nullptr;
    // A press picks the arrow child under the point as grabber, and later events go to it with the
    // point mapped into its coordinates; for example, after a press at y=25, a move to y=4 still
    // goes to the lower arrow.
    auto send = [&](QEvent::Type t, int y) {
      if (t == QEvent::MouseButtonPress) grabber = view->childAt(10, y);
      QWidget* w = grabber ? grabber : view;
      const QPointF at = w->mapFrom(view, QPointF(10, y));
      // A move carries no button but holds the left button down; a release names the left button
      // with no button held.
      QMouseEvent e(t, at, w->mapToGlobal(at), t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &e);
    };
    for (const Action& a : c.actions) {
      switch (a.step) {
        case Press: send(QEvent::MouseButtonPress, a.y); break;
        case Move: send(QEvent::MouseMove, a.y); break;
        case Release: send(QEvent::MouseButtonRelease, a.y); break;
        // Hold waits until the held arrow has fired three times.
        case Hold: EXPECT_TRUE(vcl::RunUntil([&] { return log.size() >= 3; }, 10000)); break;
      }
    }
    if (c.heldArrow) {
      const size_t held = log.size();
      EXPECT_GE(held, 4u);  // three repeats and the release
      for (const std::string& e : log) EXPECT_EQ(e, c.heldArrow);
      // After the release, 150 ms must add no more entries.
      vcl::ProcessEventsFor(150);
      EXPECT_EQ(log.size(), held) << "repeats after the release";
    } else {
      EXPECT_EQ(log, c.expected);
    }
  }
}

TEST(Menu, ItemsClickWhenEnabled) {
  TForm form(nullptr);
  auto* menu = new TMainMenu(&form);
  // Creating the main menu with the form as owner makes it the form's menu.
  EXPECT_EQ(form.Menu(), menu);
  auto* file = new TMenuItem(&form);
  file->SetCaption("Файл");
  auto* open = new TMenuItem(&form);
  open->SetName("N1");
  open->SetCaption("Настройки порта");
  menu->Items()->Add(file);
  file->Add(open);
  int clicks = 0;
  open->OnClick = [&](TObject*) { ++clicks; };
  // The item is found by its name, and the second click, made while it is disabled, must not
  // count.
  form.Find<TMenuItem>("N1")->Click();
  open->SetEnabled(false);
  open->Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(file->Count(), 1);
}

}  // namespace
