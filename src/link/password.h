#pragma once
// The password dialogs: TForm6 checks the terminal's four-digit password
// (command 24) before a write; TForm9 changes it (command 26). Each is
// created for one showing; the caller reads PasswordOk of the main window
// after TForm6 closes.
#include <atomic>
#include <cstdint>

#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

struct TLinkHost;

// Exactly four characters, each a decimal digit.
bool IsFourDigitPassword(const String& text);

class TForm6 : public TForm {
 public:
  TForm6(TComponent* Owner, TLinkHost& host);
  ~TForm6() override;

  TEdit* Parol;
  TLabel* Label1;  // error text
  TLabel* Label2;  // "Загрузка данных"
  TButton* Button1;
  TButton* Button2;
  TTimer* Timer1;  // completion of command 24

  void FormCreate(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Timer1Timer(TObject* Sender);

 private:
  // No terminal to ask (emulation): the dialog closes without a word, and
  // PasswordOk stays 0.
  void CloseUnasked();
  TLinkHost& host_;
  std::atomic<int> DevPassword{0};
  // From the press until the completion: command 24 holds pointers into
  // this dialog, and a second press starts nothing.
  bool running_ = false;
  String entered_;  // the password of the check running
};

class TForm9 : public TForm {
 public:
  TForm9(TComponent* Owner, TLinkHost& host);
  ~TForm9() override;

  TEdit* Edit2;  // new password
  TEdit* Edit1;  // new password again
  TEdit* Parol;  // old password
  TLabel *Label2, *Label3, *Label4;
  TLabel* Label1;  // error text
  TLabel* Label5;  // "Загрузка данных"
  TButton* Button1;
  TButton* Button2;
  TTimer* Timer7;  // completion of command 26

  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Timer7Timer(TObject* Sender);

 private:
  void ShowError(const char* text);
  // No terminal to ask (emulation): the dialog closes without a word.
  void CloseUnasked();
  TLinkHost& host_;
  std::atomic<int> PasswordChange{0};  // the worker's outcome: 0 refused or failed
  // From the press until the completion: command 26 holds pointers into
  // this dialog, and a second press starts nothing.
  bool running_ = false;
  uint8_t NewPasswordDigits[4] = {};
};
