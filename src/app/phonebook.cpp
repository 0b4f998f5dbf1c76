// Delay mode, the GSM phone book and the modem commands of the main window.
#include "app/mainform.h"
#include "app/pagerequest.h"
#include "link/comport.h"
#include "link/modbus.h"
#include "vcl/inifiles.h"

namespace {
const char* const kNormalMode = "Обычный режим";
const char* const kDelayMode = "Задержка 10 сек";
const char* const kBookLocked = "Редактирование телефонов";
const char* const kBookEditing = "Блокировка";
const char* const kDial = "Связь";
const char* const kHangUp = "Откл. Связь";
}  // namespace

// Works on a copy of the grid options and writes it back, adding or removing only goEditing.
void TForm1::SetPhoneBookEditing(bool on) {
  TGridOptions o = TTelefonsNumber->Options();
  if (on)
    o << goEditing;
  else
    o >> goEditing;
  TTelefonsNumber->SetOptions(o);
}

// Writes the dialled number, its name and all ten rows of the book to section f1 of the settings
// file; the delay mode goes in only when asked.
void TForm1::SavePhoneBook(bool withDelayMode) {
  try {
    TIniFile ini(SettingsIniName);
    if (withDelayMode) ini.WriteString("f1", "Regim_delay", platform::IntToStr(DelayMode));
    ini.WriteString("f1", "Tel_number", CSDConnect_L->Caption());
    ini.WriteString("f1", "Tel_Name", CSDName_L->Caption());
    for (int n = 1; n <= 10; ++n) {
      const String num = platform::IntToStr(n);
      // Column 0 of each row is rewritten with its own row number, 1 to 10, while saving.
      TTelefonsNumber->SetCells(0, n, num);
      ini.WriteString("f1", "Tel_number" + num, TTelefonsNumber->Cells(1, n));
      ini.WriteString("f1", "Tel_name" + num, TTelefonsNumber->Cells(2, n));
    }
  } catch (const std::exception& e) {
    Application->ShowException(e);  // the file and the reason
    Application->MessageBox("File Error", "", MB_OK);
    NumAdrT->SetText("60");
  }
}

// The caption holds the mode: from normal it switches to the 10-second delay and shows the connect
// button, otherwise back to normal and hides it.
void TForm1::ZattrClick(TObject*) {
  if (Zattr->Caption() == kNormalMode) {
    Zattr->SetCaption(kDelayMode);
    CSDConnect_B->SetVisible(true);
    DelayMode = 1;
  } else {
    CSDConnect_B->SetVisible(false);
    Zattr->SetCaption(kNormalMode);
    DelayMode = 0;
  }
  // The open device gets the new mode at once; the file is saved either way.
  if (Device) Device->DelayMode = DelayMode;
  SavePhoneBook(true);
}

// The button caption names the next action; the book is saved only when editing ends, not when it
// starts.
void TForm1::TelefonEditClick(TObject*) {
  if (TelefonEdit->Caption() == kBookLocked) {
    TelefonEdit->SetCaption(kBookEditing);
    SetPhoneBookEditing(true);
  } else {
    TelefonEdit->SetCaption(kBookLocked);
    SetPhoneBookEditing(false);
    SavePhoneBook(true);
  }
}

void TForm1::TTelefonsNumberDblClick(TObject*) {
  // A double-click picks a number only while the book is locked, so it does not clash with cell
  // editing.
  if (TelefonEdit->Caption() != kBookLocked) return;
  const int row = TTelefonsNumber->Row();
  // Row 0 is the header, so only rows 1 to RowCount-1 can be chosen.
  if (row < 1 || row >= TTelefonsNumber->RowCount()) return;
  CSDName_L->SetCaption(TTelefonsNumber->Cells(2, row));
  CSDConnect_L->SetCaption(TTelefonsNumber->Cells(1, row));
}

// Any caption other than "Связь" means a call is up, so the button hangs up; dialling first saves
// the chosen number and name, without the delay mode.
void TForm1::CSDConnectSaveClick(TObject*) {
  if (!ComPortOpen) {
    ShowPortNotOpen();
    return;
  }
  if (CSDConnectSave->Caption() != kDial) {
    StartModemJob(Timer3, CSDConnectL, ModemHangUpCommand);
    return;
  }
  SavePhoneBook(false);
  StartModemJob(Timer3, CSDConnectL, ModemDialCommand);
}

void TForm1::CSDConnectsetClick(TObject*) { StartModemJob(Timer3, CSDConnectL, ModemHangUpCommand); }

// In emulation only the completion timer fires; no command reaches the modem and Timer4 is not
// started.
void TForm1::StartModemJob(TTimer* timer, TLabel* label, int command) {
  if (EmulationMode) {
    timer->SetEnabled(true);
    return;
  }
  // What the command before left is its own completion's to report first.
  RunOwedCompletions(LinkHost);
  if (ThreadBusy) {
    // The user presses the button again once the thread is idle.
    if (WaitForThread) WaitForThread(70);
    return;
  }
  // The error word is cleared before the command so that a later read of it shows only this
  // command's outcome.
  ThreadError = 0;
  if (RunModemCommand) RunModemCommand(timer, label, command, CSDConnect_L->Caption());
  // A 60-second Timer4 is started after each modem command.
  Timer4->SetInterval(60000);
  Timer4->SetEnabled(true);
}

// Runs once per command because it stops itself; on a setup error or no connection the button
// keeps its caption, otherwise it shows hang up while the status label is visible and dial when it
// is not.
void TForm1::Timer3Timer(TObject*) {
  Timer3->SetEnabled(false);
  const String status = CSDConnectL->Caption();
  if (status == "Ошибка настройки" || status == "Нет связи с " + CSDConnect_L->Caption()) return;
  CSDConnectSave->SetCaption(CSDConnectL->Visible() ? kHangUp : kDial);
}
