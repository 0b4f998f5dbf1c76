// Which changes fire events: code changes stay silent (except an edit's
// text), the user's actions fire them; exceptions stop at the handler.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "vcl/vcl.h"

namespace {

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
    combo->SetStyle(csDropDownList);
    list = new TListBox(&form);
    list->SetParent(&form);
    for (const char* s : {"один", "два", "три"}) {
      combo->Items()->Add(s);
      list->Items()->Add(s);
    }
    check = new TCheckBox(&form);
    check->SetParent(&form);
    edit = new TEdit(&form);
    edit->SetParent(&form);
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

class EventRules : public testing::TestWithParam<Step> {};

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
        Step{"ComboUserChoice", [](Fixture& f) { f.combo->SelectItem(1); }, {"combo.click", "combo.change"}},
        Step{"ListUserChoice", [](Fixture& f) { f.list->SelectItem(0); }, {"list.click"}},
        Step{"CheckedFromCode", [](Fixture& f) { f.check->SetChecked(true); }, {}},
        Step{"CheckToggledByUser", [](Fixture& f) { f.check->ToggleByUser(); }, {"check.click"}},
        Step{"EditTextFromCodeDiffers", [](Fixture& f) { f.edit->SetText("12"); }, {"edit.change"}},
        Step{"EditTextFromCodeSame",
             [](Fixture& f) {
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
  f.combo->Items()->Delete(0);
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

// The box's view against a QCheckBox beside it on the same form: each gesture
// toggles, draws and passes events on to the form exactly as it does there.
TEST(CheckBox, GesturesAsAQCheckBox) {
  enum Kind { Press, Move, Release, DblClick, Hover, KeyDown, KeyUp };
  struct Act {
    Kind kind;
    int arg;  // x on the box (y is 8), or the key
  };
  struct Case {
    const char* name;
    std::vector<Act> acts;
    int clicks;
    bool enabled = true;
    bool focused = false;
  };
  // A 120x17 box captioned "Пуск": its click area ends a few pixels past the
  // caption, far short of the right edge.
  const Case cases[] = {
      {"click on the box", {{Press, 6}, {Release, 6}}, 1},
      {"click on the caption", {{Press, 25}, {Release, 25}}, 1},
      {"click right of the caption", {{Press, 100}, {Release, 100}}, 0},
      {"press, move out, release", {{Press, 6}, {Move, 100}, {Release, 100}}, 0},
      {"press, move out and back, release", {{Press, 6}, {Move, 100}, {Move, 25}, {Release, 25}}, 1},
      {"double click", {{Press, 6}, {Release, 6}, {DblClick, 6}, {Release, 6}}, 2},
      {"hover over the caption", {{Hover, 25}, {Hover, 100}}, 0},
      {"Space", {{KeyDown, Qt::Key_Space}, {KeyUp, Qt::Key_Space}}, 1, true, true},
      {"Space, Tab away, release", {{KeyDown, Qt::Key_Space}, {KeyDown, Qt::Key_Tab}, {KeyUp, Qt::Key_Space}}, 0, true,
       true},
      {"right arrow moves the focus", {{KeyDown, Qt::Key_Right}}, 0, true, true},
      {"left arrow moves the focus", {{KeyDown, Qt::Key_Left}}, 0, true, true},
      {"disabled", {{Press, 6}, {Release, 6}, {KeyDown, Qt::Key_Space}, {KeyUp, Qt::Key_Space}}, 0, false},
  };
  struct Trace {
    std::vector<QImage> frames;
    std::vector<std::string> formEvents;
    int clicks = 0;
    bool checked = false;
    bool focusedAtEnd = false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* box = new TCheckBox(&form);
    box->SetParent(&form);
    box->SetBounds(8, 8, 120, 17);
    box->SetCaption("Пуск");
    box->SetEnabled(c.enabled);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(8, 100, 80, 21);
    form.Show();
    QWidget* view = box->Widget();
    vcl::ProcessEventsFor(5);
    auto* ref = new QCheckBox(QStringLiteral("Пуск"), view->parentWidget());
    ref->setFont(view->font());
    ref->setPalette(view->palette());
    ref->setGeometry(view->geometry().translated(0, 40));
    ref->setEnabled(c.enabled);
    ref->show();
    Trace traces[2];
    std::vector<std::string>* formLog = nullptr;
    form.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { formLog->push_back("mouse down"); };
    form.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { formLog->push_back("mouse up"); };
    form.OnKeyDown = [&](TObject*, uint16_t& vk, TShiftState) { formLog->push_back("key " + std::to_string(vk)); };
    QObject::connect(ref, &QCheckBox::clicked, ref, [&] { ++traces[1].clicks; });
    box->OnClick = [&](TObject*) { ++traces[0].clicks; };
    for (int run = 0; run < 2; ++run) {
      QWidget* w = run == 0 ? view : static_cast<QWidget*>(ref);
      Trace& t = traces[run];
      formLog = &t.formEvents;
      // The focus frame shows once the keyboard moved the focus.
      w->window()->setAttribute(Qt::WA_KeyboardFocusChange, c.focused);
      if (!c.focused) {
        view->clearFocus();
      } else {
        w->window()->activateWindow();
        ASSERT_TRUE(vcl::RunUntil([w] { return w->window()->isActiveWindow(); }, 10000));
        w->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(vcl::RunUntil([w] { return w->hasFocus(); }, 10000));
      }
      Qt::MouseButtons held;
      for (const Act& a : c.acts) {
        const QPointF at(a.arg, 8);
        auto mouse = [&](QEvent::Type type, Qt::MouseButton button) {
          QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
          QApplication::sendEvent(w, &e);
        };
        auto key = [&](QEvent::Type type) {
          QKeyEvent e(type, a.arg, Qt::NoModifier, a.arg == Qt::Key_Space ? QStringLiteral(" ") : QString());
          QApplication::sendEvent(w, &e);
        };
        switch (a.kind) {
          case Press: held = Qt::LeftButton; mouse(QEvent::MouseButtonPress, Qt::LeftButton); break;
          case DblClick: held = Qt::LeftButton; mouse(QEvent::MouseButtonDblClick, Qt::LeftButton); break;
          case Move: mouse(QEvent::MouseMove, Qt::NoButton); break;
          case Release: held = Qt::NoButton; mouse(QEvent::MouseButtonRelease, Qt::LeftButton); break;
          case Hover:
            w->setAttribute(Qt::WA_UnderMouse, true);  // as the pointer entering
            mouse(QEvent::MouseMove, Qt::NoButton);
            break;
          case KeyDown: key(QEvent::KeyPress); break;
          case KeyUp: key(QEvent::KeyRelease); break;
        }
        t.frames.push_back(w->grab().toImage());
      }
      w->setAttribute(Qt::WA_UnderMouse, false);
      t.checked = run == 0 ? box->Checked() : ref->isChecked();
      t.focusedAtEnd = w->hasFocus();
      if (c.focused) w->clearFocus();
    }
    EXPECT_EQ(traces[0].clicks, c.clicks);
    EXPECT_EQ(traces[1].clicks, c.clicks);
    EXPECT_EQ(traces[0].checked, c.clicks % 2 == 1);
    EXPECT_EQ(vcl::ViewText(box), std::string(c.clicks % 2 ? "[x] " : "[ ] ") + "Пуск");
    EXPECT_EQ(traces[0].checked, traces[1].checked);
    EXPECT_EQ(traces[0].focusedAtEnd, traces[1].focusedAtEnd);
    EXPECT_EQ(traces[0].formEvents, traces[1].formEvents);
    ASSERT_EQ(traces[0].frames.size(), traces[1].frames.size());
    for (size_t i = 0; i < traces[0].frames.size(); ++i)
      EXPECT_TRUE(traces[0].frames[i] == traces[1].frames[i]) << "drawn differently after step " << i;
  }
}

TEST(Exceptions, EscapingAHandlerIsShownAndTheProgramGoesOn) {
  Fixture f;
  Application->SetTitle("relaytool");
  auto* b = new TButton(&f.form);
  b->SetParent(&f.form);
  int after = 0;
  b->OnClick = [](TObject*) { throw std::runtime_error("Сбой"); };
  f.edit->OnChange = [](TObject*) { throw Exception("Ошибка данных!"); };
  b->Click();
  vcl::UserClick(b, 5, 5);
  f.edit->SetText("1");
  ++after;
  const auto boxes = vcl::MessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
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
  t->OnTimer = [&](TObject*) {
    ++ticks;
    throw Exception("tick");
  };
  EXPECT_TRUE(vcl::RunUntil([&] { return ticks >= 2; }, 20000));
  t->SetEnabled(false);
  EXPECT_GE(vcl::MessageBoxes().size(), 2u);
}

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
  TForm form(nullptr);
  auto* t = new TTimer(&form);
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
  EXPECT_LT(firstTick - again, std::chrono::milliseconds(600));
  t->SetEnabled(false);
  const int seen = ticks;
  vcl::ProcessEventsFor(700);
  EXPECT_EQ(ticks, seen);
  t->Fire();
  EXPECT_EQ(ticks, seen + 1);
}

TEST(SpeedButton, GroupAndDownAsTheOriginal) {
  TForm form(nullptr);
  auto* a = new TSpeedButton(&form);
  auto* b = new TSpeedButton(&form);
  auto* lone = new TSpeedButton(&form);
  for (TSpeedButton* s : {a, b, lone}) s->SetParent(&form);
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  int clicks = 0;
  a->OnClick = [&](TObject*) { ++clicks; };
  a->SetDown(true);
  EXPECT_EQ(clicks, 0);
  b->Click();
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  b->Click();  // no AllowAllUp: stays down
  EXPECT_TRUE(b->Down());
  b->SetAllowAllUp(true);
  b->Click();
  EXPECT_FALSE(b->Down());
  lone->SetDown(true);  // not grouped: never down
  EXPECT_FALSE(lone->Down());
  vcl::UserClick(a, 3, 3);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(a->Down());
}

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
    QWidget* w = s->Widget();
    auto send = [&](QEvent::Type t, int y) {
      const QPointF at(10, y);
      QMouseEvent e(t, at, w->mapToGlobal(at), t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &e);
    };
    for (const Action& a : c.actions) {
      switch (a.step) {
        case Press: send(QEvent::MouseButtonPress, a.y); break;
        case Move: send(QEvent::MouseMove, a.y); break;
        case Release: send(QEvent::MouseButtonRelease, a.y); break;
        case Hold: EXPECT_TRUE(vcl::RunUntil([&] { return log.size() >= 3; }, 10000)); break;
      }
    }
    if (c.heldArrow) {
      const size_t held = log.size();
      EXPECT_GE(held, 4u);  // three repeats and the release
      for (const std::string& e : log) EXPECT_EQ(e, c.heldArrow);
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
  form.Find<TMenuItem>("N1")->Click();
  open->SetEnabled(false);
  open->Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(file->Count(), 1);
}

}  // namespace
