// Open/save dialogs and ShowMessage.
#include "vcl/dialogs.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QStringList>
#include <QStyle>
#include <QTranslator>

#include "vcl/forms.h"
#include "vcl/hooks_internal.h"
#include "vcl/qtbridge.h"
#include "vcl/qtdialogs.h"

TOpenDialog::TOpenDialog(TComponent* owner) : TCommonDialog(owner) {}

TSaveDialog::TSaveDialog(TComponent* owner) : TOpenDialog(owner) {
  // The save flag makes IsSave true, so BuildFileDialog picks save mode, lets the user type any
  // name, and applies the overwrite-prompt option.
  save_ = true;
}

// "Text (*.txt)|*.txt|All|*.*" -> Qt's "Text (*.txt) (*.txt);;All (*.*)";
// the dialog shows only the part before the masks, as the user gave it.
static QStringList QtFilters(const String& filter) {
  QStringList parts = vcl::ToQ(filter).split(QLatin1Char('|'));
  QStringList out;
  // Parts are read in label and mask pairs, so a trailing label with no masks is dropped; for
  // example, "Text|*.txt|All" gives one filter.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString masks = parts[i + 1];
    // Masks are separated by semicolons in the Filter text, and Qt takes them separated by spaces
    // inside the parentheses.
    masks.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << parts[i] + QStringLiteral(" (") + masks + QLatin1Char(')');
  }
  return out;
}

namespace {

// Icons and type names from the directory entry alone: a file is never
// opened to guess its type (a special file such as /proc/kmsg would block).
class EntryOnlyIcons : public QAbstractFileIconProvider {
 public:
  // Icons come from the current style by kind alone, so no file is read to choose one.
  QIcon icon(IconType type) const override {
    QStyle* style = QApplication::style();
    switch (type) {
      case Computer: return style->standardIcon(QStyle::SP_ComputerIcon);
      case Desktop: return style->standardIcon(QStyle::SP_DesktopIcon);
      case Trashcan: return style->standardIcon(QStyle::SP_TrashIcon);
      case Network: return style->standardIcon(QStyle::SP_DriveNetIcon);
      case Drive: return style->standardIcon(QStyle::SP_DriveHDIcon);
      case Folder: return style->standardIcon(QStyle::SP_DirIcon);
      case File: break;
    }
    return style->standardIcon(QStyle::SP_FileIcon);
  }
  // Only isRoot and isDir of the entry are consulted; every other entry gets the plain file icon.
  QIcon icon(const QFileInfo& info) const override {
    if (info.isRoot()) return icon(Drive);
    return icon(info.isDir() ? Folder : File);
  }
  // The type texts use Qt's own translation contexts, so the qtbase translation that
  // LoadTranslations installs also covers them.
  QString type(const QFileInfo& info) const override {
    if (info.isRoot()) return QCoreApplication::translate("QAbstractFileIconProvider", "Drive");
    if (info.isDir())
      return QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QCoreApplication::translate("QFileDialog", "File")
                            : QCoreApplication::translate("QFileDialog", "%1 File").arg(suffix);
  }
};

// One provider serves every dialog for the life of the process, because setIconProvider keeps only
// a pointer to it.
EntryOnlyIcons& TheIcons() {
  static EntryOnlyIcons icons;
  return icons;
}

// Qt reads quotes in the typed name as a list of names ('"a" "b"' is a and
// b, 'q "a" c' is a alone): a save takes what is typed as one name.
class FileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  const QString& TypedPath() const { return typedPath_; }

  // Qt's own accept handles everything except a save whose typed name contains a quote.
  void accept() override {
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // With no edit found, the text is empty and holds no quote, so Qt's accept runs; the edit is
    // therefore never null further down.
    const QString text = edit ? edit->text() : QString();
    if (acceptMode() != AcceptSave || !text.contains(QLatin1Char('"'))) {
      QFileDialog::accept();
      return;
    }
    // A relative name is resolved against the folder being shown, and an absolute one is kept as
    // it is.
    const QFileInfo info(directory().absoluteFilePath(text));
    // A typed folder opens that folder and clears the name, and the dialog stays open.
    if (info.isDir()) {
      setDirectory(info.absoluteFilePath());
      edit->clear();
      return;
    }
    if (info.exists() && !testOption(DontConfirmOverwrite)) {
      const QString question =
          QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
              .arg(info.fileName());
      // No is the default button, and any answer but Yes keeps the dialog open.
      if (QMessageBox::warning(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) != QMessageBox::Yes)
        return;
    }
    // The path is stored for ChosenFile, and QDialog::accept closes the dialog without Qt's
    // parsing of the name into several names.
    typedPath_ = info.absoluteFilePath();
    QDialog::accept();
  }

 private:
  QString typedPath_;  // a quoted name taken as typed
};

}  // namespace

namespace vcl {

std::unique_ptr<QFileDialog> BuildFileDialog(const TOpenDialog& d) {
  // Built on the root, whose entries are folders, so that Qt's own icon
  // provider (which reads files) sees no file before it is replaced.
  auto dialog = std::make_unique<FileDialog>(nullptr, ToQ(d.Title()), QStringLiteral("/"));
  // The dialog is Qt's own rather than the platform's, so the accept override and the icon
  // provider above take effect.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setIconProvider(&TheIcons());
  // Folders get the default icon, with no lookup of a custom icon set for each folder.
  dialog->setOption(QFileDialog::DontUseCustomDirectoryIcons);
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  dialog->setAcceptMode(d.IsSave() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(d.IsSave() ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The default options lack ofOverwritePrompt, so by default a save replaces an existing file
  // without asking.
  if (d.IsSave() && !d.Options().Contains(ofOverwritePrompt))
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
  const QStringList filters = QtFilters(d.Filter());
  dialog->setNameFilters(filters);
  // FilterIndex counts from 1. An index out of range leaves Qt's default, the first filter; with
  // the example filter, 2 selects "All (*.*)".
  if (d.FilterIndex() >= 1 && d.FilterIndex() <= filters.size())
    dialog->selectNameFilter(filters[d.FilterIndex() - 1]);
  QString dir = ToQPath(d.InitialDir());
  // An empty InitialDir falls back to the process's working directory.
  if (dir.isEmpty()) dir = QDir::currentPath();
  if (d.FileName().empty()) {
    dialog->setDirectory(dir);
  } else {
    // FileName is resolved against that folder, and may carry its own subfolder or be absolute.
    // For example, dir /home/a and "sub/x.txt" open /home/a/sub with x.txt selected.
    const QFileInfo chosen(QDir(dir).filePath(ToQPath(d.FileName())));
    dialog->setDirectory(chosen.absolutePath());
    dialog->selectFile(chosen.fileName());
  }
  return dialog;
}

QString ChosenFile(const QFileDialog& dialog) {
  // A cancelled dialog yields an empty string, which Execute reads as no choice.
  if (dialog.result() != QDialog::Accepted) return {};
  // A quoted name taken as typed wins over Qt's selection.
  if (const auto* ours = dynamic_cast<const FileDialog*>(&dialog); ours && !ours->TypedPath().isEmpty())
    return ours->TypedPath();
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.constFirst();
}

void LoadTranslations() {
  static bool loaded = false;
  // This runs once per process and only once an application exists; the translator's parent is the
  // application, which owns it.
  if (loaded || !QCoreApplication::instance()) return;
  loaded = true;
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  auto* qt = new QTranslator(QCoreApplication::instance());
  // The translator is installed only if the qtbase file for the default locale loads; otherwise
  // Qt's English texts remain.
  if (qt->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
}

}  // namespace vcl

bool TOpenDialog::Execute() {
  // With test hooks installed, the responder answers and no dialog is shown.
  if (vcl::hooks::Responder* h = vcl::hooks::Installed()) return h->AnswerFileDialog(*this);
  std::unique_ptr<QFileDialog> dialog = vcl::BuildFileDialog(*this);
  dialog->exec();
  QString chosen = vcl::ChosenFile(*dialog);
  if (chosen.isEmpty()) return false;
  // The default extension is added only when the chosen name has no suffix: "report" with "txt"
  // becomes "report.txt", while "a.b" stays as it is.
  if (!defaultExt_.empty() && QFileInfo(chosen).suffix().isEmpty()) {
    chosen += QLatin1Char('.') + vcl::ToQ(defaultExt_);
  }
  // The index is rebuilt from the filter the user left selected; a filter not in the list gives -1
  // + 1, that is 0.
  filterIndex_ = int(QtFilters(filter_).indexOf(dialog->selectedNameFilter())) + 1;
  // FileName and FilterIndex change only on success; a cancel keeps their previous values.
  fileName_ = vcl::FromQ(chosen);
  return true;
}

void ShowMessage(const String& text) {
  // The application is created first if needed, since the message box goes through Application.
  vcl::EnsureApplication();
  Application->MessageBox(text, Application->Title(), MB_OK);
}
