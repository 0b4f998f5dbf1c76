#pragma once
// Private to src/vcl: where tests answer in place of the user. The layer only
// asks; the answers live in the test hooks library (relaytool_vcl_testhooks),
// which only tests and benchmarks link, and which installs itself in test
// mode. The program has none installed.
#include "vcl/testhooks.h"

namespace vcl::hooks {

class Responder {
 public:
  virtual ~Responder() = default;
  // Records a message box and returns its answer.
  virtual int AnswerMessageBox(const String& text, const String& caption, unsigned flags) = 0;
  // The modal responder's answer for the form; mrNone: the form runs its own
  // loop. HasModalResponder: whether a test set one.
  virtual bool HasModalResponder() = 0;
  virtual TModalResult AskModalResponder(TForm& form) = 0;
  virtual void RecordModal(const ModalRecord& r) = 0;
  virtual int ModalTimeoutMs() = 0;
  // Answers a file dialog (records it).
  virtual bool AnswerFileDialog(TOpenDialog& d) = 0;
};

// The installed responder, or null (always in the program).
Responder* Installed();
void Install(Responder* r);

// The answer of a message box's default button.
int DefaultMessageBoxAnswer(unsigned flags);

}  // namespace vcl::hooks
