// The keyboard on the main window of emulated terminals, with real key
// events: Tab goes through every page as a person reads it, Up and Down step
// an edit as its spin arrows do, Ctrl+Tab and its kin change the page from
// any control, and Escape answers every dialog as its cancelling button does.
#include <QAccessible>
#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "app/dialogs.h"
#include "link/comport.h"
#include "link/password.h"
#include "link/portdialog.h"
#include "opening_fixture.h"
#include "pages/measure/colordialog.h"
#include "pages/mn5/mn5page.h"
#include "platform/text.h"
#include "vcl/extctrls.h"
#include "support/testhooks.h"

namespace opening_test {
namespace {

std::string U(const String& s) { return platform::Cp1251ToUtf8(s); }

TControl* FocusedControl(TForm& f) {
  std::vector<TControl*> all;
  AllControls(&f, all);
  for (TControl* c : all)
    if (vcl::HasViewFocus(c)) return c;
  return nullptr;
}

bool Inside(const TControl* c, const TWinControl* container) {
  for (const TWinControl* p = c->Parent(); p; p = p->Parent())
    if (p == container) return true;
  return false;
}

String Caption(TControl* c) { return c->Caption(); }

bool IsSaveButton(TControl* c) {
  if (!dynamic_cast<TButton*>(c)) return false;
  const String t = Caption(c);
  return t.rfind("Сохран", 0) == 0 || t.rfind("Запис", 0) == 0;
}

// b follows a in reading order among the children of one parent: a lower
// row, the same row further right, or a column to the right.
bool ReadsAfter(const TRect& a, const TRect& b) {
  const int half = std::max(4, std::min(a.Height(), b.Height()) / 2);
  if (b.Top >= a.Top + half || b.Left >= a.Right) return true;
  return std::abs(b.Top - a.Top) < half && b.Left > a.Left;
}

// Findings about one Tab walk that starts at the tab bar of the page shown.
std::vector<std::string> CheckWalk(TForm1& f, const std::vector<TControl*>& walk) {
  std::vector<std::string> out;
  std::vector<TControl*> all;
  AllControls(&f, all);
  std::map<TControl*, int> at;
  for (size_t i = 0; i < walk.size(); ++i) {
    if (at.count(walk[i])) out.push_back(U(walk[i]->Name()) + " visited twice");
    at[walk[i]] = int(i);
  }
  for (TControl* c : all) {
    if (dynamic_cast<TCSpinButton*>(c) && at.count(c)) out.push_back(U(c->Name()) + ": spin arrows take the focus");
    // Pictures only decorate or show a state.
    if ((dynamic_cast<TImage*>(c) || dynamic_cast<TPaintBox*>(c)) && (at.count(c) || vcl::TakesTabFocus(c)))
      out.push_back(U(c->Name()) + ": a picture takes the focus");
    // Pages and scroll areas hold controls; they are no stop of their own.
    if ((dynamic_cast<TTabSheet*>(c) || dynamic_cast<TScrollBox*>(c)) && (at.count(c) || vcl::TakesTabFocus(c)))
      out.push_back(U(c->Name()) + ": a page or scroll area takes the focus");
    if (vcl::TakesTabFocus(c) && !at.count(c)) out.push_back(U(c->Name()) + " never reached");
  }
  for (size_t i = 1; i < walk.size(); ++i) {
    TControl* a = walk[i - 1];
    TControl* b = walk[i];
    if (a->Parent() == b->Parent() && !ReadsAfter(a->BoundsRect(), b->BoundsRect()) &&
        !(IsSaveButton(b) && !IsSaveButton(a)))
      out.push_back(U(b->Name()) + " after " + U(a->Name()) + " reads backwards");
  }
  // A container is gone through at once, and its save buttons come after its
  // fields (buttons of either kind may follow them).
  for (TControl* c : all) {
    auto* box = dynamic_cast<TWinControl*>(c);
    if (!box || dynamic_cast<TForm*>(c)) continue;
    int first = -1, last = -1, count = 0, lastField = -1, firstSave = -1;
    for (size_t i = 0; i < walk.size(); ++i) {
      if (!Inside(walk[i], box)) continue;
      if (first < 0) first = int(i);
      last = int(i);
      ++count;
      if (walk[i]->Parent() != box) continue;
      if (IsSaveButton(walk[i])) {
        if (firstSave < 0) firstSave = int(i);
      } else if (!dynamic_cast<TButton*>(walk[i]) && !dynamic_cast<TSpeedButton*>(walk[i])) {
        lastField = int(i);
      }
    }
    if (count > 0 && last - first + 1 != count) out.push_back(U(box->Name()) + " left and entered again");
    if (firstSave >= 0 && lastField > firstSave)
      out.push_back(U(walk[size_t(firstSave)]->Name()) + " before the field " + U(walk[size_t(lastField)]->Name()));
  }
  return out;
}

class Keyboard : public OpeningWindow {
 protected:
  // From the tab bar, Tab until the focus is back on it.
  // Each control is handed to step while it has the focus.
  std::vector<TControl*> WalkFromTabBar(const std::function<void(TControl*)>& step = nullptr) {
    TForm1& f = *form_;
    std::vector<TControl*> walk;
    if (!vcl::UserTabFocus(f.PageControl1)) return walk;
    walk.push_back(f.PageControl1);
    for (int i = 0; i < 3000; ++i) {
      vcl::UserKeyToFocus(VK_TAB);
      TControl* c = FocusedControl(f);
      if (!c || c == f.PageControl1) break;
      walk.push_back(c);
      if (step) step(c);
    }
    return walk;
  }
};

TEST_F(Keyboard, TabFollowsTheReadingOrderOfEveryPage) {
  TForm1& f = *form_;
  const fs::path dir = fs::path(RELAYTOOL_ARTIFACTS_DIR) / "tab-order";
  fs::create_directories(dir);
  std::map<std::string, std::set<std::string>> findings;  // finding -> where
  ASSERT_NO_FATAL_FAILURE(ForEveryTabOfEveryTerminal([&](const std::string& where, TTabSheet*) {
    const std::vector<TControl*> walk = WalkFromTabBar();
    std::ofstream list(dir / (where + ".txt"));
    for (TControl* c : walk) list << U(c->Name()) << "  " << U(Caption(c)) << "\n";
    ASSERT_GT(walk.size(), 1u) << where;
    for (const std::string& s : CheckWalk(f, walk)) findings[s].insert(where);
  }));
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << FindingsReport(findings);
}

// What of the widget shows, in its own coordinates: its rectangle clipped by
// every widget around it up to the window.
QRect ShownPart(QWidget* w) {
  QRect r = w->rect();
  QPoint at(0, 0);  // w's origin in the coordinates of p
  for (QWidget* p = w; !p->isWindow(); p = p->parentWidget()) {
    at += p->pos();
    r &= p->parentWidget()->rect().translated(-at);
  }
  return r;
}

// The focus widget is in view: whole, or filling the part of the window
// that shows of it when larger. "" when it is, else what is wrong.
std::string OutOfView(TControl* c) {
  QWidget* w = QApplication::focusWidget();
  if (!w) return {};
  const QRect shown = ShownPart(w);
  const std::string name = U(c ? c->Name() : String("?"));
  if (shown.isEmpty()) return name + " takes the focus out of view";
  if (shown != w->rect() && shown.width() < w->width() && shown.height() < w->height())
    return name + " takes the focus partly out of view";
  return {};
}

// Every page of every emulated terminal, and each section of the MN5-family
// configuration page: Tab stops only on a control the user sees, so the
// arrow keys never change a setting out of sight.
TEST_F(Keyboard, NoControlTakesTheFocusOutOfView) {
  TForm1& f = *form_;
  std::map<std::string, std::set<std::string>> findings;  // finding -> where
  const auto walk = [&](const std::string& where) {
    WalkFromTabBar([&](TControl* c) {
      const std::string finding = OutOfView(c);
      if (!finding.empty()) findings[finding].insert(where);
    });
  };
  ASSERT_NO_FATAL_FAILURE(ForEveryTabOfEveryTerminal([&](const std::string& where, TTabSheet* sheet) {
    walk(where);
    auto* p = f.Page<TMN5Page>();
    if (sheet != f.TabSheet17 || !p) return;
    for (int row = 1; row < p->MN5_ConfBox->Items()->Count(); ++row) {
      ASSERT_TRUE(vcl::UserTabFocus(p->MN5_ConfBox));
      vcl::UserKeyToFocus(VK_DOWN);
      Settle();
      ASSERT_EQ(p->MN5_ConfBox->ItemIndex(), row);
      walk(where + " " + U(p->MN5_ConfBox->Items()->Strings(row)));
    }
    // The list back on its first row, for the next terminal's walk.
    ASSERT_TRUE(vcl::UserTabFocus(p->MN5_ConfBox));
    while (p->MN5_ConfBox->ItemIndex() > 0) vcl::UserKeyToFocus(VK_UP);
    Settle();
  }));
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << FindingsReport(findings);
}

// Pages laid out in columns and in rows: the M5 configuration reads its left
// column of loose fields whole before the groups beside it (on every M5
// terminal, whichever of its rows are hidden); the J7 configuration, two
// columns of fields, reads column by column.
TEST_F(Keyboard, AColumnOfFieldsIsReadWholeBeforeTheGroupsBesideIt) {
  TForm1& f = *form_;
  f.Show();
  for (const char* node : {"M5 2 трансформатора", "M5 3 трансформатора", "J3 100 В"}) {
    SCOPED_TRACE(node);
    ASSERT_NO_FATAL_FAILURE(ShowEmulatedSheet(node, "TabSheet3"));
    auto* column = f.Find<TWinControl>("ScrollBox2");
    ASSERT_NE(column, nullptr);
    int lastLoose = -1, firstInGroup = -1, i = 0;
    for (TControl* c : WalkFromTabBar()) {
      if (c->Parent() == column && !IsSaveButton(c)) lastLoose = i;
      if (c->Parent() != column && Inside(c, column) && firstInGroup < 0) firstInGroup = i;
      ++i;
    }
    ASSERT_GE(lastLoose, 0);
    ASSERT_GE(firstInGroup, 0);
    EXPECT_LT(lastLoose, firstInGroup);
  }
  ASSERT_NO_FATAL_FAILURE(ShowEmulatedSheet("J7", "TabSheet13"));
  const std::vector<TControl*> walk = WalkFromTabBar();
  std::vector<String> names;
  // After the tab bar (the page itself takes no focus).
  for (size_t i = 1; i < std::min<size_t>(walk.size(), 5); ++i) names.push_back(walk[i]->Name());
  EXPECT_EQ(names, (std::vector<String>{"J7_K1tn_T", "J7_K1tt_T", "J7_K2tn_T", "J7_K2tt_T"}));
}

TEST_F(Keyboard, TabFromTheLastFieldOfTheOscillographSettingsGoesToTheStartBoxes) {
  TForm1& f = *form_;
  f.Show();
  ASSERT_NO_FATAL_FAILURE(ShowEmulatedSheet("MN5", "TabSheet7"));
  auto* first = f.Find<TEdit>("Oscillog_all_T");
  ASSERT_TRUE(vcl::UserTabFocus(first));
  std::vector<String> names;
  for (int i = 0; i < 4; ++i) {
    vcl::UserKeyToFocus(VK_TAB);
    TControl* c = FocusedControl(f);
    names.push_back(c ? c->Name() : "");
  }
  EXPECT_EQ(names[0], "Oscillog_Befor_T");
  EXPECT_EQ(names[1], "OScPovtStart_B");
  EXPECT_NE(names[2], "SaveOsc");
  ASSERT_NE(f.Find<TControl>(names[2]), nullptr);
  EXPECT_EQ(f.Find<TControl>(names[2])->Parent()->Name(), "MN5OscEv_GROUP");
}

// An edit with spin arrows and the sheet it is on.
struct SpinCase {
  const char* node;
  const char* sheet;
  const char* edit;
  const char* spin;
};
constexpr SpinCase kSpinCases[] = {
    {"MN5", "TabSheet7", "Oscillog_all_T", "Oscillog_all_G"},      // the arrows name their edit
    {"MN5", "TabSheet17", "MN5_KoefTT_T", "MN5_KoefTT_G"},         // the arrows stand beside it
    {"M5 2 трансформатора", "TabSheet4", "MTZ_T_T", "MTZ_T_T_G"},  // a stage editor
    {"7L", "TabSheet16", "KPDN_avar_Umin_T", "CSpinButton2"},
};

TEST_F(Keyboard, UpAndDownStepAnEditAsItsArrowsDo) {
  TForm1& f = *form_;
  f.Show();
  for (const SpinCase& c : kSpinCases) {
    SCOPED_TRACE(std::string(c.node) + " " + c.edit);
    ASSERT_NO_FATAL_FAILURE(ShowEmulatedSheet(c.node, c.sheet));
    auto* edit = f.Find<TEdit>(c.edit);
    auto* spin = f.Find<TCSpinButton>(c.spin);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(spin, nullptr);
    ASSERT_TRUE(vcl::UserTabFocus(edit));
    for (const bool up : {true, false}) {
      const String start = edit->Text();
      vcl::UserKeyToFocus(up ? VK_UP : VK_DOWN);
      const String byKey = edit->Text();
      edit->SetText(start);
      if (up)
        spin->UpClick();
      else
        spin->DownClick();
      EXPECT_EQ(U(byKey), U(edit->Text())) << (up ? "Up" : "Down");
      EXPECT_TRUE(vcl::HasViewFocus(edit));
    }
    // The arrows stepped something: two steps up are not the start.
    const String start = edit->Text();
    vcl::UserKeyToFocus(VK_DOWN);
    vcl::UserKeyToFocus(VK_DOWN);
    vcl::UserKeyToFocus(VK_UP);
    vcl::UserKeyToFocus(VK_UP);
    vcl::UserKeyToFocus(VK_UP);
    EXPECT_NE(U(edit->Text()), U(start)) << "Up did not step";
  }
  EXPECT_EQ(Messages(), std::vector<String>{});
}

// The control that has the focus (open: its drop-down list) when a page key
// comes, on the KPDN configuration and settings pages.
struct FocusCase {
  const char* sheet;
  const char* control;
  bool open;
};
constexpr FocusCase kFocusCases[] = {
    {"TabSheet15", "Time_trans_KPDN_B", false},
    {"TabSheet15", "Time_trans_KPDN_B", true},
    {"TabSheet16", "KPDN_avar_Umin_T", false},
    {"TabSheet15", "TreeView1", false},
};
struct PageKeyCase {
  const char* what;
  uint16_t vk;
  TShiftState shift;
  int step;
};
const PageKeyCase kPageKeys[] = {
    {"Ctrl+Tab", VK_TAB, {ssCtrl}, 1},
    {"Ctrl+Shift+Tab", VK_TAB, {ssCtrl, ssShift}, -1},
    {"Ctrl+PgDn", VK_NEXT, {ssCtrl}, 1},
    {"Ctrl+PgUp", VK_PRIOR, {ssCtrl}, -1},
};

TEST_F(Keyboard, PageKeysChangeThePageFromAnyControl) {
  TForm1& f = *form_;
  f.Show();
  ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode("7L"));
  std::vector<int> tabs;  // page indexes of the tabs shown
  for (int i = 0; i < MainPageCount; ++i)
    if (f.Sheet(i)->TabVisible()) tabs.push_back(i);
  ASSERT_GE(tabs.size(), 3u);
  const int n = int(tabs.size());
  for (const FocusCase& fc : kFocusCases) {
    for (const PageKeyCase& k : kPageKeys) {
      SCOPED_TRACE(std::string(k.what) + " from " + fc.control + (fc.open ? " open" : ""));
      const int sheet = SheetIndex(f, fc.sheet);
      const auto at = std::find(tabs.begin(), tabs.end(), sheet);
      ASSERT_NE(at, tabs.end());
      ASSERT_TRUE(f.PageControl1->SelectPageByUser(sheet));
      Settle();
      auto* control = f.Find<TWinControl>(fc.control);
      ASSERT_NE(control, nullptr);
      auto* list = dynamic_cast<TComboBox*>(control);
      auto* edit = dynamic_cast<TEdit*>(control);
      const int item = list ? list->ItemIndex() : 0;
      const String text = edit ? edit->Text() : String();
      ASSERT_TRUE(vcl::UserTabFocus(control));
      if (fc.open) {
        vcl::UserDropDown(list);
        ASSERT_TRUE(vcl::RunUntil([&] { return vcl::DroppedDown(list); }, 10000));
      }
      vcl::UserKeyToFocus(k.vk, k.shift);
      Settle();
      EXPECT_EQ(f.PageControl1->ActivePageIndex(), tabs[size_t((int(at - tabs.begin()) + k.step + n) % n)]);
      // The focus is on the new page, on a control of it.
      TControl* focus = FocusedControl(f);
      ASSERT_NE(focus, nullptr);
      EXPECT_TRUE(Inside(focus, f.PageControl1->ActivePage())) << U(focus->Name());
      if (list) {
        EXPECT_FALSE(vcl::DroppedDown(list));
        EXPECT_EQ(list->ItemIndex(), item) << "the key changed the list";
      }
      if (edit) {
        EXPECT_EQ(U(edit->Text()), U(text));
      }
    }
  }
  EXPECT_EQ(Messages(), std::vector<String>{});
}

int colours[2] = {3, 5};  // what the phasor colour dialog edits
String chosenRate;       // the rate the port dialog case chose
int okClicks = 0;        // presses of the about box's "OK"

// A dialog, the control that has the focus when the key comes, what is set
// before, and what the key is to leave behind.
struct DialogKeyCase {
  const char* name;
  std::function<TForm*(TForm1&)> make;
  const char* focus;
  std::function<void(TForm1&, TForm&)> before;
  TModalResult result;
  std::function<bool(TForm1&, TForm&)> after;
};

void Text(TForm& d, const char* edit, const String& text) { d.Find<TEdit>(edit)->SetText(text); }
bool Shows(TForm& d, const char* label) { return d.Find<TLabel>(label)->Visible(); }

// The dialog shown modally, the key pressed where the case puts the focus.
void PressInDialog(TForm1& f, const DialogKeyCase& c, uint16_t key) {
  vcl::ResetTestHooks();
  vcl::SetModalTimeoutMs(3000);
  std::unique_ptr<TForm> dialog(c.make(f));
  if (c.before) c.before(f, *dialog);
  bool pressed = false;
  vcl::SetModalResponder([&](TForm& d) -> TModalResult {
    auto* target = d.Find<TWinControl>(c.focus);
    if (!target || !vcl::UserTabFocus(target)) return mrNone;
    pressed = true;
    vcl::UserKeyToFocus(key);
    return mrNone;
  });
  EXPECT_EQ(dialog->ShowModal(), c.result);
  EXPECT_TRUE(pressed);
  ASSERT_FALSE(vcl::ModalForms().empty());
  EXPECT_FALSE(vcl::ModalForms().back().TimedOut);
  EXPECT_FALSE(dialog->Visible());
  EXPECT_TRUE(c.after(f, *dialog));
}

TEST_F(Keyboard, EscapeAnswersEveryDialogAsItsCancellingButton) {
  TForm1& f = *form_;
  f.Show();
  ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode("FR5"));
  const DialogKeyCase cases[] = {
      {"password", [](TForm1& m) -> TForm* { return new TForm6(&m, m.LinkHost); }, "Parol",
       [](TForm1& m, TForm& d) {
         m.PasswordOk = 1;
         Text(d, "Parol", "1234");
       },
       mrCancel, [](TForm1& m, TForm& d) { return m.PasswordOk == 0 && !Shows(d, "Label2"); }},
      // Two new passwords that differ: its OK button would say so and stay.
      {"password change", [](TForm1& m) -> TForm* { return new TForm9(&m, m.LinkHost); }, "Edit2",
       [](TForm1&, TForm& d) {
         Text(d, "Edit2", "1234");
         Text(d, "Edit1", "4321");
       },
       mrCancel,
       [](TForm1&, TForm& d) {
         return !Shows(d, "Label1") && !Shows(d, "Label5") && d.Find<TEdit>("Edit2")->Text() == "1234";
       }},
      {"port", [](TForm1& m) -> TForm* { return new TForm2(&m, m.SpeedButton1); }, "COMM", nullptr, mrCancel,
       [](TForm1&, TForm&) { return ComPortOpen != 0; }},
      // Its "Нет": the answer is no, whatever the last one was.
      {"replace file", [](TForm1& m) -> TForm* { return new TForm8(&m); }, "Button1",
       [](TForm1&, TForm& d) { static_cast<TForm8&>(d).ReplaceConfirmed = 1; }, mrCancel,
       [](TForm1&, TForm& d) { return static_cast<TForm8&>(d).ReplaceConfirmed == 0; }},
      // Only "OK" (mrOk): Escape closes it as its close box does.
      {"about", [](TForm1& m) -> TForm* { return new TForm7(&m); }, "Button1", nullptr, mrCancel,
       [](TForm1&, TForm& d) { return d.ModalResult() == mrCancel; }},
      // Only "Ок": Escape closes it as its close box does, the colours unchanged.
      {"phasor colours", [](TForm1& m) -> TForm* { return new TForm12(&m, &colours[0], &colours[1]); }, "FR5Ivn_B",
       [](TForm1&, TForm& d) {
         auto* list = d.Find<TComboBox>("FR5Ivn_B");
         list->SetItemIndex((list->ItemIndex() + 1) % list->Items()->Count());
       },
       mrCancel, [](TForm1&, TForm&) { return colours[0] == 3 && colours[1] == 5; }},
  };
  for (const DialogKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(PressInDialog(f, c, VK_ESCAPE));
  }
  EXPECT_EQ(Messages(), std::vector<String>{});
}

TEST_F(Keyboard, ReturnPressesTheDefaultButtonOrTheFocusedOne) {
  TForm1& f = *form_;
  f.Show();
  ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode("FR5"));
  const DialogKeyCase cases[] = {
      // Another rate chosen: "Ok" keeps it and opens the port again.
      {"port, from a list", [](TForm1& m) -> TForm* { return new TForm2(&m, m.SpeedButton1); }, "COMM",
       [](TForm1&, TForm& d) {
         auto* rate = d.Find<TComboBox>("BautRate");
         rate->SetItemIndex((rate->ItemIndex() + 1) % rate->Items()->Count());
         chosenRate = rate->Text();
       },
       mrOk,
       [](TForm1&, TForm&) { return platform::IntToStr(int(PortSettings.BaudRate)) == chosenRate && ComPortOpen != 0; }},
      // Its "OK" pressed once.
      {"about", [](TForm1& m) -> TForm* { return new TForm7(&m); }, "Button1",
       [](TForm1&, TForm& d) {
         auto* ok = d.Find<TButton>("Button1");
         okClicks = 0;
         ok->OnClick = [ok, was = ok->OnClick](TObject* s) {
           ++okClicks;
           was(s);
         };
       },
       mrOk, [](TForm1&, TForm&) { return okClicks == 1; }},
      // No default button: the focused "Да" is pressed.
      {"replace file, on its yes", [](TForm1& m) -> TForm* { return new TForm8(&m); }, "Button1", nullptr, mrCancel,
       [](TForm1&, TForm& d) { return static_cast<TForm8&>(d).ReplaceConfirmed == 1; }},
      {"password change, on its cancel", [](TForm1& m) -> TForm* { return new TForm9(&m, m.LinkHost); }, "Button2",
       [](TForm1&, TForm& d) {
         Text(d, "Edit2", "1234");
         Text(d, "Edit1", "4321");
       },
       mrCancel, [](TForm1&, TForm& d) { return !Shows(d, "Label1"); }},
  };
  for (const DialogKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(PressInDialog(f, c, VK_RETURN));
  }
  EXPECT_EQ(Messages(), std::vector<String>{});
}

// Without a mouse: Return on a terminal in the tree opens it, and the page
// keys go from page to page up to the oscillograph, the focus always on a
// control of the page shown.
TEST_F(Keyboard, ReturnOnATreeRowOpensTheTerminalAndThePageKeysReachEveryPage) {
  TForm1& f = *form_;
  f.Show();
  ASSERT_FALSE(ListEmulatedNodes().empty());
  TTreeNode* node = nullptr;
  for (TTreeNode* n = f.TreeView1->Items()->GetFirstNode(); n && !node; n = n->GetNext())
    if (n->Text() == "MN5") node = n;
  ASSERT_NE(node, nullptr);
  vcl::SetSelected(f.TreeView1, node);
  vcl::ProcessEventsFor(1);
  ASSERT_TRUE(vcl::UserTabFocus(f.TreeView1));
  vcl::UserKeyToFocus(VK_RETURN);
  Settle();
  ASSERT_NE(f.Device, nullptr) << "Return opened nothing";
  const int osc = SheetIndex(f, "TabSheet7");
  ASSERT_TRUE(f.Sheet(osc)->TabVisible());
  for (int i = 0; i < MainPageCount && f.PageControl1->ActivePageIndex() != osc; ++i) {
    vcl::UserKeyToFocus(VK_TAB, {ssCtrl});
    Settle();
    TControl* focus = FocusedControl(f);
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(Inside(focus, f.PageControl1->ActivePage())) << U(focus->Name());
  }
  EXPECT_EQ(f.PageControl1->ActivePageIndex(), osc);
  EXPECT_EQ(Messages(), std::vector<String>{});
}

// Return on a row of the phone book takes its number as a double click does;
// so does the accessibility Press action of any cell of the row.
TEST_F(Keyboard, ReturnOnAPhoneBookRowTakesItsNumber) {
  TForm1& f = *form_;
  f.Show();
  TStringGrid* book = f.TTelefonsNumber;
  TWinControl* sheet = book->Parent();
  while (sheet && !dynamic_cast<TTabSheet*>(sheet)) sheet = sheet->Parent();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(f.PageControl1->SelectPageByUser(static_cast<TTabSheet*>(sheet)->PageIndex()));
  book->SetCells(1, 3, "+70001112233");
  book->SetCells(2, 3, "Подстанция");
  const auto taken = [&] {
    return f.CSDConnect_L->Caption() == "+70001112233" && f.CSDName_L->Caption() == "Подстанция";
  };
  ASSERT_TRUE(vcl::UserTabFocus(book));
  ASSERT_TRUE(book->SelectCellByUser(1, 3));
  vcl::UserKeyToFocus(VK_RETURN);
  EXPECT_TRUE(taken());
  QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(book->Widget());
  ASSERT_NE(grid, nullptr);
  for (int col = 0; col < book->ColCount(); ++col) {
    SCOPED_TRACE("Press on column " + std::to_string(col));
    f.CSDConnect_L->SetCaption("");
    f.CSDName_L->SetCaption("");
    ASSERT_TRUE(book->SelectCellByUser(1, 1));
    QAccessibleInterface* cell = grid->child(4 * (3 + 1) + col + 1);  // after the hidden headers
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), U(book->Cells(col, 3)));
    ASSERT_NE(cell->actionInterface(), nullptr);
    cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(taken());
    EXPECT_EQ(book->Row(), 3);
  }
  EXPECT_EQ(Messages(), std::vector<String>{});
}

}  // namespace
}  // namespace opening_test
