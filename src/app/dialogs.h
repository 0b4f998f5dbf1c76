#pragma once
// The small dialogs of the main window: the splash window, the about box and
// the "Заменить файл?" confirmation.
#include <cstdint>

#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

// Splash: the picture fills the window; it closes itself after 2000 ms or
// on a double click.
class TForm3 : public TForm {
 public:
  explicit TForm3(TComponent* Owner);

  TImage* Image1;
  TTimer* Timer1;

  void Timer1Timer(TObject* Sender);
  void Image1DblClick(TObject* Sender);
};

// About box "О программе".
class TForm7 : public TForm {
 public:
  explicit TForm7(TComponent* Owner);
  ~TForm7() override;

  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label3;  // web address; a click opens it
  TLabel* Label4;
  TLabel* Label5;
  TButton* Button1;

  void FormCreate(TObject* Sender);
  void Label3Click(TObject* Sender);
  void Button1Click(TObject* Sender);
};

// Overwrite confirmation: closes only through "Да" or "Нет".
class TForm8 : public TForm {
 public:
  explicit TForm8(TComponent* Owner);
  ~TForm8() override;

  TLabel* Label1;
  TButton* Button1;  // "Да"
  TButton* Button2;  // "Нет"
  uint8_t ReplaceConfirmed = 0;  // 1: the last answer was "Да"

  void FormCreate(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
};

// The instances made at start-up and used for every showing (null before).
extern TForm7* Form7;
extern TForm8* Form8;
// Creates Form7 and Form8 (hidden) unless they exist.
void CreateStartupDialogs(TComponent* owner);

// Why a save failed, shown before the user is asked again: "Не удалось
// сохранить <what>: <reason>." with the error icon and the program's title.
String SaveFailureText(const String& what, const String& reason);
void ShowSaveFailure(const String& message);

// Program name and version as the caption and the about box show them.
extern const char* const ProgramCaption;  // "Orvel Config v"
constexpr double ProgramVersion = 4.95;
