#pragma once
// TForm11, the wait dialog: shown modally by a starter while the worker
// thread is busy; looks every 500 ms and closes once the thread is idle.
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

struct TLinkHost;

class TForm11 : public TForm {
 public:
  TForm11(TComponent* Owner, TLinkHost& host);

  TLabel* Writte_1;
  TTimer* Timer1;  // 500 ms, enabled by the starter

  void Timer1Timer(TObject* Sender);

  // Looks that found the thread busy without progress on the link, and the
  // number allowed before the program is closed.
  int TickCount = 0;
  int TickLimit = 40;
  // Set when the dialog closed the main window.
  bool GaveUp = false;

 private:
  TLinkHost& host_;
  uint64_t lastActivity_ = 0;
};
