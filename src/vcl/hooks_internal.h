#pragma once
// Private to src/vcl: the state behind the test hooks.
#include "vcl/testhooks.h"

namespace vcl::hooks {

// Answer for a message box in test mode (records it).
int AnswerMessageBox(const String& text, const String& caption, unsigned flags);
// Asks the modal responder; returns its answer (0 when none or no responder).
bool HasModalResponder();
TModalResult AskModalResponder(TForm& form);
void RecordModal(const ModalRecord& r);
int ModalTimeoutMs();
// File dialog in test mode.
bool AnswerFileDialog(TOpenDialog& d);

}  // namespace vcl::hooks
