/*
 * Builds the splash window, the about box and the overwrite confirmation control by control and
 * wires each event through a lambda that calls the matching member handler. Each constructor calls
 * DoCreate last, after its controls and OnCreate handler are set. Form7 and Form8 are single
 * shared instances held in globals: CreateStartupDialogs makes each only once, and each destructor
 * clears its global only while it still points at that object. The two save-failure helpers build
 * and show a one-line error message.
 */
#include "app/dialogs.h"

#include "app/splash_image.h"
#include "platform/systime.h"

TForm7* Form7 = nullptr;
TForm8* Form8 = nullptr;

const char* const ProgramCaption = "Orvel Config v";

namespace {
const char* const kWebAddress = "https://example.org/relaytool";
}

TForm3::TForm3(TComponent* Owner) : TForm(Owner) {
  SetName("Form3");
  SetBorderStyle(bsNone);
  SetBorderIcons({});
  SetPosition(poDesigned);
  SetLeft(200);
  SetTop(20);
  SetClientWidth(444);
  SetClientHeight(573);

  Image1 = new TImage(this);
  Image1->SetName("Image1");
  Image1->SetParent(this);
  Image1->SetBounds(0, 0, 444, 573);
  // The image bounds equal the client size, so the picture covers the whole window.
  LoadSplashPicture(Image1->Picture());
  Image1->OnDblClick = [this](TObject* s) { Image1DblClick(s); };

  Timer1 = new TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetInterval(2000);
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
  // The timer is enabled in the constructor, so the 2000 ms count starts when the form is made,
  // not when it is shown.
  Timer1->SetEnabled(true);
  DoCreate();
}

void TForm3::Timer1Timer(TObject*) {
  // The timer is stopped before Close, so it does not fire again every 2000 ms after the window is
  // gone.
  Timer1->SetEnabled(false);
  Close();
}

void TForm3::Image1DblClick(TObject*) { Close(); }

TForm7::TForm7(TComponent* Owner) : TForm(Owner) {
  SetName("Form7");
  SetCaption("О программе");
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetPosition(poScreenCenter);
  SetClientWidth(270);
  SetClientHeight(181);

  // Places each label at left 16; the callers step the tops by 24 (12, 36, 60, 84, 108).
  const auto label = [this](const char* name, int top) {
    TLabel* l = new TLabel(this);
    l->SetName(name);
    l->SetParent(this);
    l->SetLeft(16);
    l->SetTop(top);
    return l;
  };
  Label1 = label("Label1", 12);
  Label1->SetCaption("Конфигуратор терминалов Orvel");
  Label1->Font()->SetStyle({fsBold});
  Label2 = label("Label2", 36);
  Label3 = label("Label3", 60);
  Label3->SetCaption(kWebAddress);
  Label3->Font()->SetColor(clBlue);
  Label3->OnClick = [this](TObject* s) { Label3Click(s); };
  Label4 = label("Label4", 84);
  Label4->SetCaption("Проект relaytool");
  Label4->Font()->SetStyle({fsBold});
  Label5 = label("Label5", 108);
  Label5->SetCaption("Разработчики проекта relaytool");

  Button1 = new TButton(this);
  Button1->SetName("Button1");
  Button1->SetParent(this);
  Button1->SetBounds(98, 142, 75, 25);
  Button1->SetCaption("OK");
  // Shown modally, the click also ends the dialog with mrOk, and SetDefault lets Enter press it.
  Button1->SetModalResult(mrOk);
  Button1->SetDefault(true);
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };

  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

TForm7::~TForm7() {
  // Compares before clearing, so destroying a second instance leaves the global pointing at the
  // live one.
  if (Form7 == this) Form7 = nullptr;
}

void TForm7::FormCreate(TObject*) {
  // FloatToStr always writes ',', whatever the system's separator.
  Label2->SetCaption(String(ProgramCaption) + platform::FloatToStr(ProgramVersion));
}

// Opens whatever the label shows, so changing the caption changes the target.
void TForm7::Label3Click(TObject*) { platform::OpenUrl(Label3->Caption()); }

void TForm7::Button1Click(TObject*) { Close(); }

TForm8::TForm8(TComponent* Owner) : TForm(Owner) {
  SetName("Form8");
  SetCaption("");
  SetBorderStyle(bsDialog);
  // With no border icons the window has no close box.
  SetBorderIcons({});
  SetPosition(poScreenCenter);
  SetClientWidth(361);
  SetClientHeight(109);

  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(this);
  Label1->SetBounds(104, 16, 160, 24);
  Label1->Font()->SetStyle({fsBold});
  Label1->Font()->SetHeight(-16);
  Label1->SetCaption("Заменить файл?");

  const auto button = [this](const char* name, const char* caption, int left) {
    TButton* b = new TButton(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetBounds(left, 64, 75, 25);
    b->SetCaption(caption);
    return b;
  };
  Button1 = button("Button1", "Да", 88);
  Button2 = button("Button2", "Нет", 198);
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  Button2->OnClick = [this](TObject* s) { Button2Click(s); };
  // Escape presses "Нет", which also sets ReplaceConfirmed to 0.
  Button2->SetCancel(true);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

TForm8::~TForm8() {
  if (Form8 == this) Form8 = nullptr;
}

// Each button handler sets ReplaceConfirmed again before closing, so after a showing closed by a
// button it holds that showing's answer.
void TForm8::FormCreate(TObject*) { ReplaceConfirmed = 0; }

void TForm8::Button1Click(TObject*) {
  ReplaceConfirmed = 1;
  Close();
}

void TForm8::Button2Click(TObject*) {
  ReplaceConfirmed = 0;
  Close();
}

void CreateStartupDialogs(TComponent* owner) {
  if (!Form7) Form7 = new TForm7(owner);
  if (!Form8) Form8 = new TForm8(owner);
}

// Adds a final '.' only when the reason lacks one: reason "нет доступа" gives "...: нет доступа.",
// while "нет доступа." is left as it is.
String SaveFailureText(const String& what, const String& reason) {
  String text = "Не удалось сохранить " + what + ": " + reason;
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

// MB_OK with MB_ICONERROR gives a single OK button and the error icon.
void ShowSaveFailure(const String& message) { Application->MessageBox(message, "", MB_OK | MB_ICONERROR); }
