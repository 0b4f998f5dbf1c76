// Modal forms, message boxes, file dialogs and the end of the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <string>

#include "support/testhooks.h"
#include "vcl/vcl.h"

namespace {

// A dialog that closes itself from its own timer, as the wait dialog does.
class SelfClosing : public TForm {
 public:
  // Sets a name and caption so that the modal-form record can be checked against them, and gives
  // the form no border icons, so it has no close box. The test of the window close and Esc depends
  // on that.
  explicit SelfClosing(TComponent* owner, int ticksToClose) : TForm(owner), left_(ticksToClose) {
    SetName("Form11");
    SetCaption("Предупреждение");
    SetBorderIcons({});
    timer = new TTimer(this);
    timer->SetInterval(10);
    // Each tick lowers left_, and the tick that brings it to zero or below disables the timer
    // before closing. With ticksToClose 3 the ticks leave 2, 1 and 0, so the third tick closes the
    // form.
    timer->OnTimer = [this](TObject*) {
      if (--left_ <= 0) {
        timer->SetEnabled(false);
        Close();
      }
    };
  }
  // Public so that a test can change its interval or replace OnTimer. The countdown lives only in
  // the handler set here.
  TTimer* timer;

 private:
  // Ticks still to go before the form closes itself.
  int left_;
};

TEST(Modal, ReturnsWhenTheFormsOwnCodeClosesIt) {
  SelfClosing f(nullptr, 3);
  // The form closes through Close with no modal result set, and ShowModal gives mrCancel for that.
  EXPECT_EQ(f.ShowModal(), mrCancel);
  EXPECT_FALSE(f.Visible());
  const auto modals = vcl::ModalForms();
  ASSERT_EQ(modals.size(), 1u);
  EXPECT_EQ(modals[0].FormName, "Form11");
  EXPECT_EQ(modals[0].Caption, "Предупреждение");
  // TimedOut stays false because the form's own timer ended it, not the safety timeout.
  EXPECT_FALSE(modals[0].TimedOut);
}

TEST(Modal, ResponderAnswersThroughTheFormsControls) {
  TForm f(nullptr);
  f.SetName("Form6");
  auto* parol = new TEdit(&f);
  parol->SetName("Parol");
  parol->SetParent(&f);
  parol->SetPasswordChar('*');
  auto* ok = new TButton(&f);
  ok->SetName("Button1");
  ok->SetParent(&f);
  ok->SetModalResult(mrOk);
  String typed;
  // Reads the edit when the click happens, so it sees what the responder typed just before.
  ok->OnClick = [&](TObject*) { typed = parol->Text(); };
  // The responder acts as the user while the form is modal. Returning mrNone leaves the result to
  // the clicked button, whose ModalResult mrOk becomes what ShowModal returns.
  vcl::SetModalResponder([](TForm& form) {
    form.Find<TEdit>("Parol")->TypeByUser("0123");
    form.Find<TButton>("Button1")->Click();
    return mrNone;
  });
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_EQ(typed, "0123");
}

// The window the keyboard was in has it back when a modal form closes, a
// form over a form included, with its focus where it was: no window
// manager hands it back here (the window system's activation comes as an
// event).
TEST(Modal, TheWindowTheKeyboardWasInHasItBackWhenTheFormCloses) {
  TForm main(nullptr);
  auto* edit = new TEdit(&main);
  edit->SetParent(&main);
  main.Show();
  // Asserted so that the final focus check means the focus came back, not that it never got there.
  ASSERT_TRUE(vcl::UserTabFocus(edit));
  TForm outer(nullptr), inner(nullptr);
  outer.SetName("Outer");
  inner.SetName("Inner");
  bool outerBack = false;
  // One responder serves both forms. For inner, the pointer test fails and it returns mrOk at
  // once, which ends the nested form.
  vcl::SetModalResponder([&](TForm& f) -> TModalResult {
    if (&f == &outer) {
      // The window system makes it the active one first.
      if (!vcl::RunUntil([&] { return QApplication::activeWindow() == outer.Widget(); }, 10000)) return mrCancel;
      // The nested form runs its own loop inside outer's responder, so outer is still open when
      // inner closes.
      inner.ShowModal();
      // Only activation handed back by the program itself can make outer active again here.
      outerBack = vcl::RunUntil([&] { return QApplication::activeWindow() == outer.Widget(); }, 10000);
    }
    return mrOk;
  });
  EXPECT_EQ(outer.ShowModal(), mrOk);
  EXPECT_TRUE(outerBack);
  // Once outer is closed, activation must fall back to main, the window that had the keyboard
  // before either form opened.
  EXPECT_TRUE(vcl::RunUntil([&] { return QApplication::activeWindow() == main.Widget(); }, 10000));
  // The edit given focus before the modal forms opened has it again.
  EXPECT_TRUE(vcl::HasViewFocus(edit));
}

// The user went to another program while the form was open (the form closes
// itself on its timer): closing it pulls no window of ours over that program.
TEST(Modal, AFormClosingWhileAnotherProgramIsActiveActivatesNothing) {
  TForm main(nullptr);
  auto* edit = new TEdit(&main);
  edit->SetParent(&main);
  main.Show();
  ASSERT_TRUE(vcl::UserTabFocus(edit));
  // A million ticks means the form's own timer will not close it during the test, so only the
  // responder closes it.
  SelfClosing wait(nullptr, 1000000);
  bool away = false;
  vcl::SetModalResponder([&](TForm& f) -> TModalResult {
    // Gives up with mrCancel if the form never becomes active, so the test cannot hang here.
    if (!vcl::RunUntil([&] { return QApplication::activeWindow() == f.Widget(); }, 10000)) return mrCancel;
    // The window system tells the program that another one has the keyboard.
    QApplication::setActiveWindow(nullptr);
    away = QApplication::activeWindow() == nullptr;
    // The form closes while no window of the program is active.
    f.Close();
    return mrNone;
  });
  wait.ShowModal();
  ASSERT_TRUE(away);
  // An activation asked for at the close would arrive with the next events.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  // Closing the form while no window was active leaves every window inactive.
  EXPECT_EQ(QApplication::activeWindow(), nullptr);
}

TEST(Modal, OnClickMayTakeBackTheButtonsModalResult) {
  TForm f(nullptr);
  auto* ok = new TButton(&f);
  ok->SetParent(&f);
  ok->SetModalResult(mrOk);
  int clicks = 0;
  ok->OnClick = [&](TObject*) {
    // Setting mrNone on the form cancels the close the button's ModalResult began. The second
    // click is not refused, so ShowModal returns mrOk with clicks at 2.
    if (++clicks == 1) f.SetModalResult(mrNone);  // first try refused
  };
  auto* t = new TTimer(&f);
  t->SetInterval(5);
  // The timer keeps firing every 5 until a click closes the form.
  t->OnTimer = [&](TObject*) { ok->Click(); };
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_EQ(clicks, 2);
}

TEST(Modal, ResponderReturnValueBecomesTheResult) {
  TForm f(nullptr);
  // A result other than mrNone ends the form at once with that value.
  vcl::SetModalResponder([](TForm&) { return mrYes; });
  EXPECT_EQ(f.ShowModal(), mrYes);
}

TEST(Modal, NoCloseBoxIgnoresTheWindowCloseAndEsc) {
  // Thirty ticks of 20 give the probe time to try its closes before the form's own timer ends it.
  SelfClosing f(nullptr, 30);
  f.timer->SetInterval(20);
  bool closeSeen = false;
  auto* probe = new TTimer(&f);
  probe->SetInterval(5);
  probe->OnTimer = [&](TObject*) {
    // Disabled first, so the probe runs only once.
    probe->SetEnabled(false);
    f.CloseRequestedByWindowInternal();  // the window manager's close
    vcl::UserKey(&f, VK_ESCAPE, 27);
    // Neither the window close nor Esc may set a modal result on a form without a close box.
    closeSeen = f.ModalResult() != mrNone;
  };
  EXPECT_EQ(f.ShowModal(), mrCancel);
  EXPECT_FALSE(closeSeen);
}

TEST(Modal, SafetyTimeoutEndsAFormThatNeverCloses) {
  // Neither a responder nor code of its own closes this form. The 50 ms limit ends it with
  // mrCancel and marks the record TimedOut.
  vcl::SetModalTimeoutMs(50);
  TForm f(nullptr);
  EXPECT_EQ(f.ShowModal(), mrCancel);
  ASSERT_EQ(vcl::ModalForms().size(), 1u);
  EXPECT_TRUE(vcl::ModalForms()[0].TimedOut);
}

TEST(Modal, ClosingTheMainWindowFromANestedLoopEndsTheProgram) {
  auto* main = new TForm(nullptr);
  Application->SetMainForm(main);
  main->Show();
  bool mainClosed = false;
  main->OnClose = [&](TObject*, TCloseAction&) { mainClosed = true; };
  // OnTimer is replaced, so the countdown never runs. The dialog's first tick closes the main form
  // from inside the dialog's modal loop.
  SelfClosing dlg(nullptr, 1000000);
  dlg.timer->OnTimer = [&](TObject*) { main->Close(); };
  // The dialog's loop ends with mrCancel once the program is terminating.
  EXPECT_EQ(dlg.ShowModal(), mrCancel);
  EXPECT_TRUE(mainClosed);
  EXPECT_TRUE(Application->Terminated());
  // Nothing runs any more, and nothing blocks.
  TForm later(nullptr);
  // After termination ShowModal returns at once with mrCancel instead of running a loop.
  EXPECT_EQ(later.ShowModal(), mrCancel);
  Application->ProcessMessagesFor(1000);
  EXPECT_EQ(Application->Run(), 0);
  // main was made with no owner, so the test deletes it itself after unsetting it as the main
  // form.
  Application->SetMainForm(nullptr);
  delete main;
}

// name gives the test its name, flags go to MessageBox, and answer is the reply expected when no
// responder is set.
struct BoxCase {
  const char* name;
  unsigned flags;
  int answer;
};

// Lets gtest print a case by its name alone.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class MessageBoxDefaults : public testing::TestWithParam<BoxCase> {};

// With no responder, the box is answered with its default button: the first button unless
// MB_DEFBUTTON2 or MB_DEFBUTTON3 picks the second or third. So MB_YESNO | MB_DEFBUTTON2 gives IDNO
// and MB_YESNOCANCEL | MB_DEFBUTTON3 gives IDCANCEL.
TEST_P(MessageBoxDefaults, AnsweredWithTheDefaultButtonAndRecorded) {
  const int a = Application->MessageBox("Терминал не отвечает", "Ошибка", GetParam().flags);
  EXPECT_EQ(a, GetParam().answer);
  const auto boxes = vcl::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "Терминал не отвечает");
  EXPECT_EQ(boxes[0].Caption, "Ошибка");
  EXPECT_EQ(boxes[0].Flags, GetParam().flags);
  EXPECT_EQ(boxes[0].Answer, a);
}

// The name generator turns each BoxCase name into the test's name.
INSTANTIATE_TEST_SUITE_P(Flags, MessageBoxDefaults,
                         testing::Values(BoxCase{"Ok", MB_OK, IDOK}, BoxCase{"OkCancel", MB_OKCANCEL, IDOK},
                                         BoxCase{"YesNoQuestion", MB_YESNO | MB_ICONQUESTION, IDYES},
                                         BoxCase{"YesNoSecondDefault", MB_YESNO | MB_DEFBUTTON2, IDNO},
                                         BoxCase{"YesNoCancelThirdDefault", MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                                         BoxCase{"RetryCancel", MB_RETRYCANCEL, IDRETRY}),
                         [](const testing::TestParamInfo<BoxCase>& i) { return std::string(i.param.name); });

TEST(MessageBox, ResponderChoosesTheAnswer) {
  // A responder reply of 0 falls back to the default button. So the second box gets IDYES, the
  // first button of MB_YESNO.
  vcl::SetMessageBoxResponder([](const vcl::MessageBoxRecord& r) { return r.Text == "Перезаписать?" ? IDNO : 0; });
  EXPECT_EQ(Application->MessageBox("Перезаписать?", "", MB_YESNO), IDNO);
  EXPECT_EQ(Application->MessageBox("Другое", "", MB_YESNO), IDYES);
  // ShowMessage is recorded in the same list as MessageBox.
  ShowMessage("COM not open");
  EXPECT_EQ(vcl::MessageBoxes().back().Text, "COM not open");
}

TEST(MessageBox, FromAWorkerThreadIsShownByTheGuiThread) {
  class Worker : public TThread {
   public:
    // true creates the thread suspended, and Resume at 235 starts it.
    Worker() : TThread(true) {}
    int answer = 0;

   protected:
    void Execute() override { answer = Application->MessageBox("Из потока", "", MB_YESNO); }
  } w;
  w.Resume();
  // RunUntil keeps the GUI thread processing events, which lets it show the worker's box. Without
  // that the worker would wait.
  EXPECT_TRUE(vcl::RunUntil([&] { return vcl::Finished(w); }, 20000));
  EXPECT_EQ(w.answer, IDYES);
  ASSERT_EQ(vcl::MessageBoxes().size(), 1u);
}

// Without a responder, Execute returns false but is still recorded, which is why two records are
// expected.
TEST(FileDialogs, AnsweredByTheResponderWithTheDefaultExtension) {
  TForm f(nullptr);
  auto* save = new TSaveDialog(&f);
  vcl::SetDefaultExt(*save, "xls");
  save->SetFilter("Excel|*.xls");
  EXPECT_FALSE(save->Execute());  // no responder: cancelled
  // The responder sets a name with no extension, and the dialog adds the default extension:
  // "/tmp/протокол" becomes "/tmp/протокол.xls".
  vcl::SetFileDialogResponder([](TOpenDialog& d) {
    d.SetFileName("/tmp/протокол");
    return true;
  });
  EXPECT_TRUE(save->Execute());
  EXPECT_EQ(save->FileName(), "/tmp/протокол.xls");
  const auto rec = vcl::FileDialogs();
  ASSERT_EQ(rec.size(), 2u);
  // rec[1] is the second Execute, the accepted one. rec[0] is the cancelled call made before the
  // responder was set.
  EXPECT_TRUE(rec[1].Save);
  EXPECT_TRUE(rec[1].Accepted);
}

}  // namespace
