#include "settingsfile/uploadform.h"

#include "app/pagehost.h"
#include "link/launchers.h"
#include "link/modbus.h"
#include "settingsfile/uploadlist.h"

TForm5::TForm5(TComponent* Owner, TPageHost& host) : TForm(Owner), host_(host) {
  SetName("Form5");
  SetCaption("Загрузка в устройство");
  SetBorderIcons({});
  SetBorderStyle(bsSingle);
  SetPosition(poScreenCenter);
  SetClientWidth(477);
  SetClientHeight(139);
  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(this);
  Label1->SetBounds(120, 24, 260, 20);
  Label1->Font()->SetName("MS Sans Serif");
  Label1->Font()->SetHeight(-16);
  Label1->Font()->SetColor(clRed);
  Label1->Font()->SetStyle({fsBold});
  ProgressBar1 = new TProgressBar(this);
  ProgressBar1->SetName("ProgressBar1");
  ProgressBar1->SetParent(this);
  ProgressBar1->SetBounds(18, 72, 441, 17);
  ProgressBar1->SetMin(0);
  ProgressBar1->SetMax(100);
  Timer1 = new TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetInterval(100);
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnCloseQuery = [this](TObject*, bool& canClose) { canClose = !running_; };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

TForm5::~TForm5() { ForgetDoneTimer(host_.Link(), Timer1); }

void TForm5::FormCreate(TObject*) {
  Timer1->SetEnabled(false);
  ProgressBar1->SetPosition(0);
  Label1->SetCaption("Не отключайте устройство ");
}

void TForm5::CollectChangedSettings() {
  TMODBUS* device = host_.Terminal();
  if (device) {
    for (uint16_t r : ustfile::UploadRegisters(host_.TerminalType())) {
      if (r >= device->RegCount) continue;
      host_.QueueWrite(r, device->RegImage[r]);
    }
  }
  host_.StartQueuedLoad(Timer1, ProgressBar1);
  // Started: the thread is busy, or already done and has switched Timer1 on
  // (it does that before it clears ThreadBusy).
  running_ = host_.WorkerBusy() || Timer1->Enabled();
}

// A job that never started (the wait for the thread gave up) or has already
// ended closes the window at once instead of leaving it open.
void TForm5::FormShow(TObject*) {
  if (!running_ || Timer1->Enabled()) Timer1Timer(this);
}

void TForm5::Timer1Timer(TObject*) {
  Timer1->SetEnabled(false);
  running_ = false;
  // Reported by the settings file's load, not by the redisplay on Timer7.
  error_ = host_.TakeWorkerError();
  host_.CompleteFullRead();
  Close();
}
