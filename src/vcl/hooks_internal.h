#pragma once
// Private to src/vcl: where tests answer in place of the user. The layer only
// asks the installed responder; the program installs none. The test hooks
// (tests/support) install one, and read what the layer keeps private through
// vcl::hooks::Access, which only they define.
#include "vcl/classes.h"

class TForm;
class TOpenDialog;

namespace vcl::hooks {

class Responder {
 public:
  virtual ~Responder() = default;
  // Records a message box and returns its answer.
  virtual int AnswerMessageBox(const String& text, const String& caption, unsigned flags) = 0;
  // A modal form is shown (after OnShow). A non-zero answer becomes its
  // ModalResult unless the form set one; mrNone: the form runs its own loop.
  virtual TModalResult ModalShown(TForm& form) = 0;
  // The modal form closed with r (not called when the form was destroyed).
  virtual void ModalEnded(TForm& form, TModalResult r) = 0;
  // Answers a file dialog.
  virtual bool AnswerFileDialog(TOpenDialog& d) = 0;
  // A lookup of a component or an operation by name found nothing.
  virtual void LookupMissed(const String& name) = 0;
};

// The installed responder, or null (always in the program).
Responder* Installed();
void Install(Responder* r);

// The answer of a message box's default button.
int DefaultMessageBoxAnswer(unsigned flags);

}  // namespace vcl::hooks
