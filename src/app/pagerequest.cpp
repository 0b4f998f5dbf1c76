/*
 * Turns a page's read command into one of three paths, emulation, the worker thread on an open
 * port, or the closed-port messages, and turns a worker's error word into the matching message
 * box; the closed-port message always shows the last opening failure first.
 */
#include "app/pagerequest.h"

#include "app/mainform.h"
#include "link/comport.h"
#include "link/thread.h"
#include "vcl/dialogs.h"

void RequestPageRead(TForm1& form, int command, bool stopBusyTimer) {
  if (form.EmulationMode) {
    form.Timer8->SetEnabled(true);
  } else if (ComPortOpen) {
    if (form.StartRequest) form.StartRequest(form.Timer8, command);
  } else {
    // Stopped only here because on the other two paths Timer8's completion still has to run.
    if (stopBusyTimer) form.Timer2->SetEnabled(false);
    ShowPortNotOpen();
  }
}

void ShowPortOpenFailure() {
  const String why = PortOpenFailure();
  // An empty reason means the last opening did not fail, so no error box is shown.
  if (!why.empty()) Application->MessageBox(why, "", MB_OK | MB_ICONERROR);
}

void ShowPortNotOpen() {
  ShowPortOpenFailure();
  Application->MessageBox("COM not open", "", MB_OK);
}

void ShowCommandError(int error) {
  if (error == 0) return;
  if (error == PortNotOpenError)
    ShowPortNotOpen();
  else
    Application->MessageBox(error == TerminalSilentError ? "Терминал не отвечает" : "Ошибка СОМ порта", "", MB_OK);
}
