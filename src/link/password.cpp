#include "link/password.h"

#include "link/launchers.h"
#include "link/thread.h"

namespace {

template <class T>
T* Make(TForm* form, const char* name, int left, int top, int width, int height) {
  T* c = new T(form);
  c->SetName(name);
  c->SetParent(form);
  c->SetBounds(left, top, width, height);
  return c;
}

TLabel* MakeLabel(TForm* form, const char* name, const char* caption, int left, int top) {
  TLabel* l = new TLabel(form);
  l->SetName(name);
  l->SetParent(form);
  l->SetLeft(left);
  l->SetTop(top);
  l->SetCaption(caption);
  return l;
}

TLabel* MakeRedLabel(TForm* form, const char* name, const char* caption, int left, int top) {
  TLabel* l = MakeLabel(form, name, caption, left, top);
  l->Font()->SetColor(clRed);
  l->Font()->SetStyle({fsBold});
  l->SetVisible(false);
  return l;
}

TEdit* MakePasswordEdit(TForm* form, const char* name, int top) {
  TEdit* e = Make<TEdit>(form, name, 150, top, 80, 21);
  e->SetPasswordChar('*');
  e->SetText("");
  return e;
}

void MakeButtons(TForm* form, TButton*& enter, TButton*& cancel, int top) {
  enter = Make<TButton>(form, "Button1", 30, top, 90, 25);
  enter->SetCaption("Ввод ");
  enter->SetDefault(true);  // Enter anywhere on the dialog
  cancel = Make<TButton>(form, "Button2", 140, top, 90, 25);
  cancel->SetCaption("Отмена");
  cancel->SetCancel(true);  // Esc anywhere on the dialog
}

TTimer* MakeTimer(TForm* form, const char* name) {
  TTimer* t = new TTimer(form);
  t->SetName(name);
  t->SetEnabled(false);
  t->SetInterval(10);
  return t;
}

bool IsNumber(const String& text) {
  int v = 0;
  return platform::TryStrToInt(text, v);
}

}  // namespace

bool IsFourDigitPassword(const String& text) {
  if (text.size() != 4) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// ---- TForm6 ----------------------------------------------------------------

TForm6::TForm6(TComponent* Owner, TLinkHost& host) : TForm(Owner), host_(host) {
  SetName("Form6");
  SetCaption("Ввод пароля");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(260);
  SetClientHeight(130);
  MakeLabel(this, "Label3", "Пароль", 30, 22);
  Parol = MakePasswordEdit(this, "Parol", 18);
  Label1 = MakeRedLabel(this, "Label1", "", 30, 50);
  Label2 = MakeRedLabel(this, "Label2", "Загрузка данных", 30, 70);
  MakeButtons(this, Button1, Button2, 95);
  Timer1 = MakeTimer(this, "Timer1");
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  Button2->OnClick = [this](TObject* s) { Button2Click(s); };
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
  // Enter in the edit or anywhere on the form is "Ввод ", on "Отмена" too.
  SetKeyPreview(true);
  OnKeyDown = [this](TObject* s, uint16_t& key, TShiftState) {
    if (key == VK_RETURN) Button1Click(s);
  };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  // The worker writes into this dialog until its completion has fired.
  OnCloseQuery = [this](TObject*, bool& canClose) { canClose = !running_; };
  DoCreate();
}

TForm6::~TForm6() { ForgetDoneTimer(host_, Timer1); }

void TForm6::FormCreate(TObject*) {
  if (host_.PasswordOk) *host_.PasswordOk = 0;
}

void TForm6::Button1Click(TObject*) {
  // One check per press (Enter comes here too): the check running answers,
  // and a dialog that has its answer is closing.
  if (running_ || ModalResult() != mrNone) return;
  running_ = true;
  if (!WaitForIdleThread(host_, this)) {
    running_ = false;
    return;
  }
  // Taken after the wait: what the completion judges is what was entered
  // for this check.
  entered_ = Parol->Text();
  DevPassword = UnreadablePassword;
  Label2->SetVisible(true);
  if (!ResumeWorker(host_, [this](Tread_Modbus& t) {
        FillBusyRequest(host_, t, ReadDevPasswordCommand, Timer1);
        t.PasswordResult = &DevPassword;
      }))
    return CloseUnasked();
  ArmWatchdog(host_, WatchdogMs);
}

void TForm6::CloseUnasked() {
  running_ = false;
  Label2->SetVisible(false);
  Close();
}

void TForm6::Timer1Timer(TObject*) {
  Timer1->SetEnabled(false);
  running_ = false;
  Label2->SetVisible(false);
  const String text = entered_;
  int typed = 0;
  if (!platform::TryStrToInt(text, typed)) {
    Label1->SetCaption("Ошибка ввода");
    Label1->SetVisible(true);
    return;
  }
  // Four digits exactly: "123" is refused although it equals 0123.
  if (IsFourDigitPassword(text) && typed == DevPassword) {
    Label1->SetVisible(false);
    if (host_.PasswordOk) *host_.PasswordOk = 1;
    SetModalResult(mrOk);
    Close();
    return;
  }
  Label1->SetCaption("Ошибка пароля");
  Label1->SetVisible(true);
}

void TForm6::Button2Click(TObject*) {
  if (host_.PasswordOk) *host_.PasswordOk = 0;
  Close();
}

// ---- TForm9 ----------------------------------------------------------------

TForm9::TForm9(TComponent* Owner, TLinkHost& host) : TForm(Owner), host_(host) {
  SetName("Form9");
  SetCaption("Смена пароля");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(260);
  SetClientHeight(180);
  Label2 = MakeLabel(this, "Label2", "Новый пароль", 16, 20);
  Edit2 = MakePasswordEdit(this, "Edit2", 16);
  Label3 = MakeLabel(this, "Label3", "Новый пароль(повтор)", 16, 48);
  Edit1 = MakePasswordEdit(this, "Edit1", 44);
  Label4 = MakeLabel(this, "Label4", "Старый пароль", 16, 76);
  Parol = MakePasswordEdit(this, "Parol", 72);
  Label1 = MakeRedLabel(this, "Label1", "", 16, 102);
  Label5 = MakeRedLabel(this, "Label5", "Загрузка данных", 16, 122);
  MakeButtons(this, Button1, Button2, 145);
  Timer7 = MakeTimer(this, "Timer7");
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  Button2->OnClick = [this](TObject* s) { Button2Click(s); };
  Timer7->OnTimer = [this](TObject* s) { Timer7Timer(s); };
  OnCloseQuery = [this](TObject*, bool& canClose) { canClose = !running_; };
  DoCreate();
}

TForm9::~TForm9() { ForgetDoneTimer(host_, Timer7); }

void TForm9::ShowError(const char* text) {
  Label1->SetCaption(text);
  Label1->SetVisible(true);
}

void TForm9::Button1Click(TObject*) {
  // One change per press: the change running answers, and a dialog that
  // has its answer is closing.
  if (running_ || ModalResult() != mrNone) return;
  const String repeat = Edit1->Text();
  const String first = Edit2->Text();
  int a = 0, b = 0;
  if (!platform::TryStrToInt(repeat, a) || !platform::TryStrToInt(first, b)) return ShowError("Ошибка ввода");
  if (a != b || repeat.size() != 4 || first.size() != 4) return ShowError("Новый пароль не совпадает");
  // A sign or a blank passes the number conversion but is no digit.
  if (!IsFourDigitPassword(repeat) || !IsFourDigitPassword(first))
    return ShowError("Неправильный новый пароль");
  const String old = Parol->Text();
  if (old.size() != 4) return ShowError("Неправильный новый пароль");
  if (!IsFourDigitPassword(old) || !IsNumber(old)) return ShowError("Ошибка ввода");
  running_ = true;
  if (!WaitForIdleThread(host_, this)) {
    running_ = false;
    return;
  }
  // What the worker is handed is set only now: the command before has ended
  // and its completion has run.
  for (int i = 0; i < 4; ++i) NewPasswordDigits[i] = static_cast<uint8_t>(repeat[static_cast<size_t>(i)] - '0');
  const int oldPassword = platform::StrToInt(old);
  PasswordChange = 0;
  Label5->SetVisible(true);
  if (!ResumeWorker(host_, [this, oldPassword](Tread_Modbus& t) {
        FillBusyRequest(host_, t, ChangeDevPasswordCommand, Timer7);
        t.PasswordResult = &PasswordChange;
        t.OldPassword = oldPassword;
        t.NewPassword = NewPasswordDigits;
      }))
    return CloseUnasked();
  ArmWatchdog(host_, WatchdogMs);
}

void TForm9::CloseUnasked() {
  running_ = false;
  Label5->SetVisible(false);
  Close();
}

void TForm9::Button2Click(TObject*) { Close(); }

void TForm9::Timer7Timer(TObject*) {
  Timer7->SetEnabled(false);
  running_ = false;
  // The dialog itself says how the change went: nothing is left for the
  // completion of a later command.
  if (host_.ThreadError) *host_.ThreadError = 0;
  if (PasswordChange != 0) {
    PassOnCompletion(host_, host_.PageDone);
    SetModalResult(mrOk);
    Close();
    return;
  }
  ShowError("Ошибка пароля");
  Label5->SetVisible(false);
}
