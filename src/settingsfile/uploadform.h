#pragma once
// TForm5, the upload window "Загрузка в устройство": queues the registers of
// the variant's upload list that differ from the terminal, hands them to the
// worker thread (command 16, with a progress bar and a full read after it)
// and closes itself when the job ends.
#include "vcl/comctrls.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

class TPageHost;

class TForm5 : public TForm {
 public:
  TForm5(TComponent* Owner, TPageHost& host);
  ~TForm5() override;

  TLabel* Label1;
  TProgressBar* ProgressBar1;  // moved by the worker thread
  TTimer* Timer1;              // switched on by the worker thread at the end

  void FormCreate(TObject* Sender);
  // Queues the changed registers and starts the job; call before ShowModal.
  void CollectChangedSettings();
  void Timer1Timer(TObject* Sender);
  // True until Timer1 has fired: the worker may still write into the bar.
  bool JobRunning() const { return running_; }
  // The error the job ended with (ThreadError, taken when it ended); 0 when
  // it ended well.
  int JobError() const { return error_; }

 private:
  void FormShow(TObject* Sender);
  TPageHost& host_;
  // The worker writes into ProgressBar1 until Timer1 has fired.
  bool running_ = false;
  int error_ = 0;
};
