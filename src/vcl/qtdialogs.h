#pragma once
// vcl internal: the Qt dialogs behind the message box and the file dialogs,
// built as they are shown, so that a test can look at one without running it.
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "vcl/classes.h"

class QAbstractButton;
class QFileDialog;
class QMessageBox;
class TOpenDialog;

namespace vcl {

struct BuiltMessageBox {
  std::unique_ptr<QMessageBox> Box;
  std::vector<std::pair<QAbstractButton*, int>> Answers;  // button, IDOK/IDYES/...
};
// An empty caption shows the application's title.
BuiltMessageBox BuildMessageBox(const String& text, const String& caption, unsigned flags);

std::unique_ptr<QFileDialog> BuildFileDialog(const TOpenDialog& d);
// The file an accepted dialog of BuildFileDialog chose (empty when it was
// not accepted): a save's typed name is one name, quotes and all.
QString ChosenFile(const QFileDialog& dialog);

// The Qt translations of the user interface's language, once per program.
void LoadTranslations();

}  // namespace vcl
