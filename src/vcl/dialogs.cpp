// Open/save dialogs and ShowMessage.
#include "vcl/dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "vcl/forms.h"
#include "vcl/hooks_internal.h"
#include "vcl/qtbridge.h"

TOpenDialog::TOpenDialog(TComponent* owner) : TCommonDialog(owner) {}

TSaveDialog::TSaveDialog(TComponent* owner) : TOpenDialog(owner) {
  save_ = true;
}

// "Text (*.txt)|*.txt|All|*.*" -> Qt's "Text (*.txt) (*.txt);;All (*.*)".
static QStringList QtFilters(const String& filter) {
  QStringList parts = vcl::ToQ(filter).split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString masks = parts[i + 1];
    masks.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << parts[i] + QStringLiteral(" (") + masks + QLatin1Char(')');
  }
  return out;
}

bool TOpenDialog::Execute() {
  if (vcl::TestMode()) return vcl::hooks::AnswerFileDialog(*this);
  const QStringList filters = QtFilters(filter_);
  QString selected = filterIndex_ >= 1 && filterIndex_ <= filters.size() ? filters[filterIndex_ - 1] : QString();
  QString dir = vcl::ToQPath(initialDir_);
  if (!fileName_.empty()) dir = QDir(dir).filePath(vcl::ToQPath(fileName_));
  const QString title = vcl::ToQ(title_);
  QString chosen;
  if (save_) {
    QFileDialog::Options o;
    if (!options_.Contains(ofOverwritePrompt)) o |= QFileDialog::DontConfirmOverwrite;
    chosen = QFileDialog::getSaveFileName(nullptr, title, dir, filters.join(QStringLiteral(";;")), &selected, o);
  } else {
    chosen = QFileDialog::getOpenFileName(nullptr, title, dir, filters.join(QStringLiteral(";;")), &selected);
  }
  if (chosen.isEmpty()) return false;
  if (!defaultExt_.empty() && QFileInfo(chosen).suffix().isEmpty()) {
    chosen += QLatin1Char('.') + vcl::ToQ(defaultExt_);
  }
  filterIndex_ = int(filters.indexOf(selected)) + 1;
  fileName_ = vcl::FromQ(chosen);
  return true;
}

void ShowMessage(const String& text) {
  vcl::EnsureApplication();
  Application->MessageBox(text, Application->Title(), MB_OK);
}
