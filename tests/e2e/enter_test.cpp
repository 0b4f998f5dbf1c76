// Return and keypad Enter on the pages of emulated terminals, and on the
// configuration page of a simulated one, with real key events: where a
// field's key handler takes Enter it runs the page's save once and nothing
// else (no button pressed, no row activated, no dialog but the password);
// elsewhere Return presses the focused button. The oscillogram list keeps
// Space for its download.
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "app/dialogs.h"
#include "link/password.h"
#include "opening_fixture.h"
#include "osc_fixture.h"
#include "platform/text.h"
#include "support/testhooks.h"
#include "vcl/extctrls.h"

namespace opening_test {
namespace {

std::string U(const String& s) { return platform::Cp1251ToUtf8(s); }

// Return as the main keyboard gives it, or Enter of the keypad.
void PressEnterKey(bool keypad) {
  QWidget* target = QApplication::focusWidget();
  if (!target) return;
  const int key = keypad ? Qt::Key_Enter : Qt::Key_Return;
  const Qt::KeyboardModifiers m = keypad ? Qt::KeypadModifier : Qt::NoModifier;
  QKeyEvent press(QEvent::KeyPress, key, m, QStringLiteral("\r"));
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, m, QStringLiteral("\r"));
  QApplication::sendEvent(target, &release);
}

bool Shown(TControl* c) { return c->Widget() && c->Widget()->isVisible() && c->Widget()->isEnabled(); }

bool HasKeyHandler(TControl* c) {
  auto* w = dynamic_cast<TWinControl*>(c);
  return w && w->OnKeyDown;
}

// Every control that the pages bind Enter to (its page's save), by terminal
// (in UTF-8) and page: tests/e2e/enter_bound.txt. Every other control of
// these pages takes Enter for nothing.
using BoundControls = std::map<std::pair<std::string, std::string>, std::set<std::string>>;
BoundControls ReadBound() {
  BoundControls bound;
  std::ifstream in(std::string(RELAYTOOL_SOURCE_DIR) + "/tests/e2e/enter_bound.txt");
  const auto trim = [](std::string t) {
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  };
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t a = line.find('|'), b = line.find('|', a + 1);
    if (b == std::string::npos) continue;
    std::istringstream names(line.substr(b + 1));
    auto& set = bound[{trim(line.substr(0, a)), trim(line.substr(a + 1, b - a - 1))}];
    for (std::string name; names >> name;) set.insert(name);
  }
  return bound;
}

class EnterOnPages : public OpeningWindow {
 protected:
  // Every click and double click of the form's controls while armed_ is
  // noted by name. Controls made since the last call are taken in too.
  void WatchClicks() {
    std::vector<TControl*> all;
    AllControls(form_.get(), all);
    for (TControl* c : all) {
      if (!watched_.insert(c).second) continue;
      for (vcl::Event<TNotifyEvent>* e : {&c->OnClick, &c->OnDblClick}) {
        if (!*e) continue;
        *e = [this, c, was = *e](TObject* s) {
          if (armed_) effects_.push_back(U(c->Name()) + " clicked");
          was(s);
        };
      }
    }
  }

  // Return (or keypad Enter) on c, which has the focus: what it did, "" for
  // "saved once and nothing else" where the handler takes Enter and "nothing"
  // elsewhere.
  std::string EnterOn(TWinControl* c, bool bound, bool keypad) {
    TForm1& f = *form_;
    if (!vcl::UserTabFocus(c)) return "takes no focus";
    int handled = 0;
    const TKeyEvent was = c->OnKeyDown;
    if (was)
      c->OnKeyDown = [&](TObject* s, uint16_t& key, TShiftState sh) {
        if (key == VK_RETURN) ++handled;
        was(s, key, sh);
      };
    f.Timer8->SetEnabled(false);
    const size_t boxes = vcl::MessageBoxes().size();
    const size_t modals = vcl::ModalForms().size();
    const size_t fileDialogs = vcl::FileDialogs().size();
    effects_.clear();
    armed_ = true;
    PressEnterKey(keypad);
    armed_ = false;
    // The save's write in emulation arms its completion at once; the
    // re-read that follows is not waited for.
    const bool wrote = f.Timer8->Enabled();
    f.Timer8->SetEnabled(false);
    if (was) c->OnKeyDown = was;
    std::vector<vcl::MessageBoxRecord> shown = vcl::MessageBoxes();
    shown.erase(shown.begin(), shown.begin() + std::ptrdiff_t(boxes));
    std::vector<vcl::ModalRecord> dialogs = vcl::ModalForms();
    dialogs.erase(dialogs.begin(), dialogs.begin() + std::ptrdiff_t(modals));
    // On a terminal the save asks for its password first (the test's answer
    // cancels it, so nothing is written); emulation asks for none.
    const auto isPassword = [&f](const vcl::ModalRecord& d) { return !f.EmulationMode && d.FormName == "Form6"; };
    const long passwords = std::count_if(dialogs.begin(), dialogs.end(), isPassword);
    dialogs.erase(std::remove_if(dialogs.begin(), dialogs.end(), isPassword), dialogs.end());
    // The save ran: it wrote, asked for the password, or its check refused a
    // value the terminal holds.
    const bool refused = shown.size() == 1 && shown[0].Text == "Ошибка данных!";
    if (refused) shown.clear();
    const bool saved = wrote || refused || passwords > 0;
    std::string out;
    const auto note = [&out](const std::string& s) { out += (out.empty() ? "" : ", ") + s; };
    if (was && handled != 1) note("handler ran " + std::to_string(handled) + " times");
    if (bound != saved) note(saved ? "saved" : "did not save");
    if (passwords > 1) note("password asked " + std::to_string(passwords) + " times");
    for (const std::string& e : effects_) note(e);
    for (const vcl::MessageBoxRecord& m : shown) note("message " + U(m.Text));
    if (!dialogs.empty()) note("a dialog opened");
    if (vcl::FileDialogs().size() != fileDialogs) note("a file dialog opened");
    return out;
  }

  // Enter on every shown control of the sheet that takes the focus (buttons
  // that nothing binds press themselves and are left out) when the page binds
  // Enter anywhere: findings noted by where, the controls tried in met.
  void WalkSheet(const std::string& where, const std::set<std::string>& boundHere, TTabSheet* sheet,
                 std::map<std::string, std::set<std::string>>& findings, std::set<std::string>& met) {
    WatchClicks();
    std::vector<TControl*> all;
    AllControls(sheet, all);
    bool bound = !boundHere.empty();
    for (TControl* c : all) bound = bound || (HasKeyHandler(c) && Shown(c));
    if (!bound) return;
    for (TControl* c : all) {
      auto* w = dynamic_cast<TWinControl*>(c);
      const bool listed = w && boundHere.count(U(w->Name())) > 0;
      // Containers and pictures take no focus.
      if (!w || !Shown(w) || !vcl::TakesTabFocus(w) || (!listed && !HasKeyHandler(w) && dynamic_cast<TButton*>(w)))
        continue;
      met.insert(U(w->Name()));
      const std::string r = EnterOn(w, listed, ++pressed_ % 2 == 0);
      if (!r.empty()) findings[U(w->Name()) + ": " + r].insert(where);
    }
  }

  std::set<TControl*> watched_;
  std::vector<std::string> effects_;
  bool armed_ = false;
  int pressed_ = 0;  // Return and keypad Enter by turns
};

bool IsEmulatedNode(const std::string& utf8) {
  for (const NodeFile& nf : kNodeFiles)
    if (U(nf.node) == utf8) return true;
  return false;
}

// Every control of every page that has one bound to Enter (and the other
// fields of those pages), each section of the pages that show one section
// or one function at a time: Return and keypad Enter run the page's save
// once where a handler takes Enter, nothing where none does, and never a
// click, a double click, a message or a dialog.
TEST_F(EnterOnPages, EnterRunsTheBoundSaveAloneOnEveryPage) {
  std::map<std::string, std::set<std::string>> findings;  // finding -> where
  const BoundControls boundControls = ReadBound();
  ASSERT_GE(boundControls.size(), 20u) << "tests/e2e/enter_bound.txt not read";
  std::map<std::pair<std::string, std::string>, std::set<std::string>> met;  // controls walked
  const auto walkShown = [&](const std::string& where, const String& node, TTabSheet* sheet) {
    const std::pair<std::string, std::string> key{U(node), U(sheet->Name())};
    const auto page = boundControls.find(key);
    WalkSheet(where, page == boundControls.end() ? std::set<std::string>{} : page->second, sheet, findings, met[key]);
  };
  ASSERT_NO_FATAL_FAILURE(ForEveryTabOfEveryTerminal([&](const std::string& where, TTabSheet* sheet) {
    String node;
    for (const NodeFile& nf : kNodeFiles)
      if (where.rfind(nf.file + std::string(" "), 0) == 0) node = nf.node;
    walkShown(where, node, sheet);
    // Pages that show one section or function at a time: each of them.
    std::vector<TControl*> all;
    AllControls(sheet, all);
    for (TControl* c : all) {
      auto* list = dynamic_cast<TListBox*>(c);
      if (!list || !Shown(list) || list->Items()->Count() < 2) continue;
      for (int row = 1; row < list->Items()->Count(); ++row) {
        ASSERT_TRUE(vcl::UserTabFocus(list));
        vcl::UserKeyToFocus(VK_DOWN);
        Settle();
        walkShown(where + " " + U(list->Items()->Strings(row)), node, sheet);
      }
      ASSERT_TRUE(vcl::UserTabFocus(list));
      while (list->ItemIndex() > 0) vcl::UserKeyToFocus(VK_UP);
      Settle();
    }
  }));
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << FindingsReport(findings);
  // Every bound control of an emulated terminal was reached and tried.
  for (const auto& [page, names] : boundControls) {
    if (!IsEmulatedNode(page.first)) continue;
    for (const std::string& name : names)
      EXPECT_TRUE(met[page].count(name)) << page.first << " " << page.second << " " << name << ": not met";
  }
}

// The configuration page on a terminal, where the RS-485 rows show (register
// 18 is 0): Return and keypad Enter in each field bound to the save ask for
// the password once (cancelled: nothing is written), in every other field
// they do nothing, and never a click, a message or another dialog.
class EnterOnATerminal : public EnterOnPages, public ::testing::WithParamInterface<const char*> {};

// Values the save accepts, so that each Enter gets as far as the password.
constexpr std::pair<uint16_t, uint16_t> kLinkRows[] = {{16, 3}, {17, 5}, {18, 0}, {128, 0}, {129, 1}};

TEST_P(EnterOnATerminal, TheConfigurationFieldsRunTheSaveAlone) {
  const std::string model = GetParam();
  const BoundControls boundControls = ReadBound();
  const auto bound = boundControls.find({model, "TabSheet3"});
  ASSERT_NE(bound, boundControls.end()) << model << " not in tests/e2e/enter_bound.txt";
  TForm1& f = *form_;
  f.Show();
  HeldCase([&] {
    sim::Slave& s = term_.AddVariant(3, model);
    {
      auto lock = term_.Lock();
      for (const auto& [reg, value] : kLinkRows) s.regs[reg] = value;
    }
    OpenAddress(3);
    ASSERT_EQ(f.EmulationMode, 0);
    const int config = SheetIndex(f, "TabSheet3");
    ASSERT_GE(config, 0);
    Exchange([&] {
      ASSERT_TRUE(f.PageControl1->SelectPageByUser(config));
      Settle();
    });
    term_.ClearLog();
    AnswerPassword("");
    std::map<std::string, std::set<std::string>> findings;
    std::set<std::string> met;
    WalkSheet(model, bound->second, f.Sheet(config), findings, met);
    EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << FindingsReport(findings);
    for (const std::string& name : bound->second) EXPECT_TRUE(met.count(name)) << name << ": not met";
    EXPECT_EQ(passwordDialogs_, static_cast<int>(bound->second.size()));
    EXPECT_TRUE(WriteFrames(term_).empty());
  });
}

INSTANTIATE_TEST_SUITE_P(Models, EnterOnATerminal, ::testing::Values("VT23-M5", "VT23-J3"),
                         [](const auto& info) { return std::string(info.param).substr(5); });

// The oscillograph page of a terminal: Return on the list button or on the
// list saves the settings (a refused entry is said once and kept), reads no
// list and opens no file dialog; Space on a row of the list and the row's
// accessibility Press action download it.
class EnterOnTerminal : public OscPage {};

TEST_F(EnterOnTerminal, TheOscillogramListSavesOnEnterAndDownloadsOnSpace) {
  HeldCase([&] {
    sim::Slave& s = OpenSimulated(8);
    {
      auto lock = term_.Lock();
      sim::OscHeaderFields h;
      h.periodCount = 50;
      h.time = {12, 1, 2, 3, 4, 5};
      s.oscillograms = {{sim::MakeOscHeader(sim::OscLayout::MN5, h), {}}};
    }
    TForm1& f = *form_;
    f.Show();
    TOscPage& p = Page();
    TStringGrid* list = f.Oscillog;
    // The list read by Space on its button.
    ASSERT_TRUE(vcl::UserTabFocus(p.OscButton));
    Exchange([&] {
      vcl::UserKeyToFocus(VK_SPACE);
      Settle();
    });
    ASSERT_EQ(list->RowCount(), 2);
    const String row = list->Cells(1, 1);
    ASSERT_FALSE(row.empty());
    ASSERT_TRUE(vcl::UserTabFocus(p.Oscillog_all_T));
    p.Oscillog_all_T->TypeByUser("99");
    for (TWinControl* c : {static_cast<TWinControl*>(p.OscButton), static_cast<TWinControl*>(list)}) {
      for (const bool keypad : {false, true}) {
        SCOPED_TRACE(U(c->Name()) + (keypad ? " keypad Enter" : " Return"));
        vcl::ResetTestHooks();
        ASSERT_TRUE(vcl::UserTabFocus(c));
        list->SetCells(1, 1, row + " ");  // a list read would write it again
        PressEnterKey(keypad);
        Settle();
        EXPECT_EQ(Messages(), std::vector<String>{"Ошибка данных!"});
        EXPECT_EQ(U(p.Oscillog_all_T->Text()), "99");
        EXPECT_EQ(U(list->Cells(1, 1)), U(row + " "));
        EXPECT_TRUE(vcl::FileDialogs().empty());
      }
    }
    list->SetCells(1, 1, row);
    // Space on the row and the row's accessibility Press action download it
    // and save nothing ("99" stays unsaid).
    const std::function<void()> downloads[] = {
        [&] {
          ASSERT_TRUE(vcl::UserTabFocus(list));
          ASSERT_TRUE(list->SelectCellByUser(1, 1));
          vcl::UserKeyToFocus(VK_SPACE);
        },
        [&] {
          QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(list->Widget());
          ASSERT_NE(grid, nullptr);
          QAccessibleInterface* cell = grid->child((1 + 1) * (list->ColCount() + 1) + 1 + 1);
          ASSERT_NE(cell, nullptr);
          EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), U(row));
          ASSERT_NE(cell->actionInterface(), nullptr);
          cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        },
    };
    for (const auto& download : downloads) {
      SCOPED_TRACE(&download == &downloads[0] ? "Space" : "Press");
      vcl::ResetTestHooks();
      download();
      ASSERT_EQ(vcl::FileDialogs().size(), 1u);
      EXPECT_TRUE(vcl::FileDialogs()[0].Save);
      EXPECT_EQ(U(vcl::FileDialogs()[0].Filter), "COMTRADE|*.cfg");
      EXPECT_EQ(Messages(), std::vector<String>{});
      EXPECT_EQ(U(p.Oscillog_all_T->Text()), "99");
    }
  });
}

// The password dialog: Return in the edit, on "Ввод " or on "Отмена" runs
// "Ввод " (the terminal's password is read and the text compared); Escape
// cancels.
TEST_F(EnterOnTerminal, ReturnInThePasswordDialogEntersFromEveryControl) {
  if (!HeldCase([&] { OpenSimulated(8); })) return;
  TForm1& f = *form_;
  f.Show();
  for (const char* focus : {"Parol", "Button1", "Button2"}) {
    SCOPED_TRACE(focus);
    vcl::ResetTestHooks();
    vcl::SetModalTimeoutMs(20000);
    std::unique_ptr<TForm6> dialog(new TForm6(&f, f.LinkHost));
    bool entered = false, stayed = false;
    vcl::SetModalResponder([&](TForm& d) -> TModalResult {
      d.Find<TEdit>("Parol")->SetText("12a4");  // no number: "Ввод " says so and stays
      if (!vcl::UserTabFocus(d.Find<TWinControl>(focus))) return mrNone;
      PressEnterKey(false);
      stayed = d.Visible() && d.ModalResult() == mrNone;
      auto* error = d.Find<TLabel>("Label1");
      entered = vcl::RunUntil([&] { return error->Visible(); }, 15000) && error->Caption() == "Ошибка ввода";
      vcl::UserKeyToFocus(VK_ESCAPE);
      return mrNone;
    });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(entered);
    ASSERT_FALSE(vcl::ModalForms().empty());
    EXPECT_FALSE(vcl::ModalForms().back().TimedOut);
    EXPECT_EQ(f.PasswordOk, 0);
  }
}

// The buttons of the top panel and a button of a page: Return and keypad
// Enter press the focused one, once each.
TEST_F(EnterOnPages, ReturnPressesTheFocusedButton) {
  TForm1& f = *form_;
  f.Show();
  struct Case {
    const char* name;
    std::function<bool()> done;  // what its press does, seen after it
  };
  const Case cases[] = {
      {"Emul_Worck", [&] { return f.EmulationMode == 1 && f.Emul_Worck->Caption() == "Откл. Эмуляция"; }},
      {"SearchDev", [&] { return f.TreeView1->Items()->Count() > 0; }},
      {"Zattr", [&] { return f.Zattr->Caption() != "Обычный режим"; }},
      {"SpeedButton1", [] { return ComPortOpen == 0; }},
  };
  bool keypad = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* b = f.Find<TControl>(c.name);
    ASSERT_NE(b, nullptr);
    int clicks = 0;
    const TNotifyEvent was = b->OnClick;
    b->OnClick = [&](TObject* s) {
      ++clicks;
      if (was) was(s);
    };
    ASSERT_TRUE(Shown(b));
    b->Widget()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(vcl::RunUntil([&] { return b->Widget()->hasFocus(); }, 10000));
    PressEnterKey(keypad = !keypad);
    Settle();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(c.done());
    b->OnClick = was;
  }
  // A button of a page: the oscillograph settings' "Сохранить".
  ASSERT_NO_FATAL_FAILURE(ShowEmulatedSheet("MN5", "TabSheet7"));
  auto* save = f.Find<TButton>("SaveOsc");
  ASSERT_TRUE(vcl::UserTabFocus(save));
  f.Find<TEdit>("Oscillog_all_T")->SetText("99");
  vcl::ResetTestHooks();
  PressEnterKey(false);
  EXPECT_EQ(Messages(), std::vector<String>{"Ошибка данных!"});
}

}  // namespace
}  // namespace opening_test
