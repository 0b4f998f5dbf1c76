/*
 * Warns the user to wait while the worker thread is busy. Timer1 checks the host's busy flag every
 * 500 ms and closes the dialog once the flag is missing or zero. Link activity or delay mode
 * resets TickCount; more idle checks than TickLimit set GaveUp and close the host window too.
 */
#include "link/waitdialog.h"

#include "link/activity.h"
#include "link/launchers.h"

TForm11::TForm11(TComponent* Owner, TLinkHost& host) : TForm(Owner), host_(host) {
  SetName("Form11");
  SetCaption("Предупреждение");
  SetBorderIcons({});
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(260);
  SetClientHeight(60);
  Writte_1 = new TLabel(this);
  Writte_1->SetName("Writte_1");
  Writte_1->SetParent(this);
  Writte_1->SetLeft(24);
  Writte_1->SetTop(22);
  Writte_1->Font()->SetColor(clRed);
  Writte_1->Font()->SetStyle({fsBold});
  Writte_1->SetCaption("Подождите окончание загрузки");
  Timer1 = new TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetEnabled(false);
  Timer1->SetInterval(500);
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
  TickCount = 0;
  TickLimit = 40;
  lastActivity_ = LastLinkActivityMs();
  DoCreate();
}

void TForm11::Timer1Timer(TObject*) {
  // The timer stays off for the whole tick, so a tick that closes or throws leaves it off; only a
  // tick that keeps waiting turns it back on.
  Timer1->SetEnabled(false);
  try {
    if (!host_.ThreadBusy || *host_.ThreadBusy == 0) {
      Close();
      return;
    }
    // A command that keeps exchanging is long, not hung; delay mode never
    // closes the program.
    const uint64_t activity = LastLinkActivityMs();
    if (activity != lastActivity_ || DelayModeShown(host_)) {
      lastActivity_ = activity;
      TickCount = 0;
    } else {
      ++TickCount;
    }
    // At 500 ms and a limit of 40, the 41st check without progress (about 20 s) gives up.
    if (TickCount > TickLimit) {
      GaveUp = true;
      Close();
      if (host_.Window) host_.Window->Close();
      return;
    }
    Timer1->SetEnabled(true);
  } catch (...) {
    Timer1->SetEnabled(false);
    Close();
  }
}
