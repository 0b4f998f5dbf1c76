// The message box and the file dialogs as they are built for the user: in
// Russian, titled, each file filter shown once, and no file read to show a
// folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractFileIconProvider>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/errortext.h"
#include "vcl/qtbridge.h"
#include "vcl/qtdialogs.h"
#include "support/testhooks.h"
#include "vcl/vcl.h"

namespace {

namespace fs = std::filesystem;

// Returns true when any character lies in the Cyrillic block U+0400 to U+04FF; for example, "Да"
// passes and "OK" does not.
bool HasCyrillic(const QString& s) {
  for (QChar c : s)
    if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) return true;
  return false;
}

// Only ASCII letters count here, so a label that mixes Cyrillic with an English word such as
// "Name" fails the check.
bool HasLatinLetter(const QString& s) {
  for (QChar c : s)
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return true;
  return false;
}

// Drops the '&' mnemonic markers from a copy of the button's text, so "&Да" compares as "Да".
QString Shown(QAbstractButton* b) { return b->text().remove(QLatin1Char('&')); }

// For a person to look at: build/artifacts/pages/<name>.png.
void KeepPicture(QWidget& w, const char* name, QSize least) {
  // create_directories does nothing when the folder already exists and throws if it cannot be
  // made.
  const fs::path dir = fs::path(RELAYTOOL_ARTIFACTS_DIR) / "pages";
  fs::create_directories(dir);
  // expandedTo takes the larger value in each dimension; for example, a hint of 300x90 with least
  // 360x120 gives 360x120, and a hint of 400x90 gives 400x120.
  w.resize(w.sizeHint().expandedTo(least));
  // A failed save is only an EXPECT, so the remaining checks still run.
  EXPECT_TRUE(w.grab().save(QString::fromStdString((dir / name).string())));
}

// answers lists the expected ids in button order; texts may be shorter than answers and only the
// first texts.size() buttons are compared word for word, so an empty list leaves only the
// Cyrillic-or-OK check.
struct BoxCase {
  unsigned flags;
  std::vector<int> answers;
  std::vector<const char*> texts;
};

TEST(MessageBoxView, ButtonsAreWordedInRussianAndAnswerAsTheirIds) {
  const BoxCase cases[] = {
      {MB_OK, {IDOK}, {}},
      {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, {"Да", "Нет"}},
      {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, {"Да", "Нет", "Отмена"}},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, {}},
      {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, {}},
      {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, {}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.flags);
    // Answers pairs each built button with the id it returns, in the order the buttons are laid
    // out.
    vcl::BuiltMessageBox built = vcl::BuildMessageBox("Заменить?", "Ошибка", c.flags);
    ASSERT_EQ(built.Answers.size(), c.answers.size());
    for (size_t i = 0; i < c.answers.size(); ++i) {
      EXPECT_EQ(built.Answers[i].second, c.answers[i]);
      const QString text = Shown(built.Answers[i].first);
      // "OK" is the one Latin wording accepted; every other button must carry Cyrillic text.
      EXPECT_TRUE(HasCyrillic(text) || text == QStringLiteral("OK")) << text.toStdString();
      if (i < c.texts.size()) {
        EXPECT_EQ(text, vcl::ToQ(c.texts[i]));
      }
    }
    EXPECT_EQ(built.Box->windowTitle(), vcl::ToQ("Ошибка"));
    // Only the yes/no/cancel box is saved as a picture, at least 360x120.
    if (c.flags == MB_YESNOCANCEL) KeepPicture(*built.Box, "dialog-message-box-yes-no-cancel.png", QSize(360, 120));
  }
}

// The menu bar's overflow icon is read when first drawn, and is the style's own.
TEST(MessageBoxView, StyleIconsReadLaterAreTheStylesOwn) {
  // The application's style must be a QProxyStyle, and the test stops here otherwise.
  auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
  ASSERT_NE(proxy, nullptr);
  for (const QStyle::StandardPixmap which :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
    SCOPED_TRACE(int(which));
    const QIcon ours = proxy->standardIcon(which);
    const QIcon base = proxy->baseStyle()->standardIcon(which);
    ASSERT_FALSE(ours.isNull());
    for (const int size : {16, 32}) {
      // Size and pixels are both compared at 16 and 32, so an override that differs at either size
      // fails.
      EXPECT_EQ(ours.actualSize(QSize(size, size)), base.actualSize(QSize(size, size)));
      EXPECT_EQ(ours.pixmap(size).toImage(), base.pixmap(size).toImage());
    }
  }
  // Dialog buttons carry their text only.
  vcl::BuiltMessageBox built = vcl::BuildMessageBox("Заменить?", "", MB_YESNO);
  for (const auto& answer : built.Answers) EXPECT_TRUE(answer.first->icon().isNull());
}

TEST(MessageBoxView, WithoutACaptionTheProgramsTitleShows) {
  // The title is saved here and restored at the end so later tests see the original one.
  const String old = Application->Title();
  Application->SetTitle("Orvel Config v4,95");
  // An empty caption makes both the built box and the recorded call take the application title.
  vcl::BuiltMessageBox built = vcl::BuildMessageBox("COM not open", "", MB_OK);
  EXPECT_EQ(built.Box->windowTitle(), QStringLiteral("Orvel Config v4,95"));
  Application->MessageBox("COM not open", "", MB_OK);
  // Exactly one record is expected, so the record list must hold nothing from before this test.
  ASSERT_EQ(vcl::MessageBoxes().size(), 1u);
  EXPECT_EQ(vcl::MessageBoxes()[0].Caption, "Orvel Config v4,95");
  vcl::BuiltMessageBox reason = vcl::BuildMessageBox(
      "Не удалось сохранить файл /proc/protocol.xlsx: " + platform::SystemErrorText(EACCES) + ".", "",
      MB_OK | MB_ICONERROR);
  KeepPicture(*reason.Box, "dialog-save-failure-reason.png", QSize(360, 100));
  vcl::BuiltMessageBox port = vcl::BuildMessageBox(
      "Не удалось открыть порт COM7 (/dev/zero): устройство не является последовательным портом.", "",
      MB_OK | MB_ICONERROR);
  KeepPicture(*port.Box, "dialog-port-open-failure.png", QSize(360, 100));
  Application->SetTitle(old);
}

// A private folder with two files without an extension whose contents a type
// guess would tell apart.
class FileDialogView : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the trailing XXXXXX in place, which is why it gets the string's writable
    // buffer, and it returns nullptr on failure.
    std::string tmpl = (fs::temp_directory_path() / "relaytool-dialog-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    // The explicit length of 16 is needed because the bytes contain NULs; without it the string
    // would stop at the first NUL.
    std::ofstream(dir_ / "picture", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    std::ofstream(dir_ / "notes", std::ios::binary) << "plain words\n";
  }
  // remove_all also deletes any folders and files that a test adds under dir_.
  void TearDown() override { fs::remove_all(dir_); }

  // Looks the label up by its Qt object name and returns an empty string when it is missing, so
  // the Cyrillic check then fails instead of crashing.
  static QString LabelText(QFileDialog& d, const char* name) {
    auto* l = d.findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QString();
  }

  fs::path dir_;
};

TEST_F(FileDialogView, SpeaksRussianAndShowsEachFilterOnce) {
  // filter uses pairs of the form description|pattern, and shown lists the combo entries expected
  // for it, one per pair.
  struct Case {
    bool save;
    const char* filter;
    std::vector<const char*> shown;
  };
  const Case cases[] = {
      {true, "Сохранение уставок (*.ust)|*ust", {"Сохранение уставок (*.ust)"}},
      {false, "File (*.ust)|*ust", {"File (*.ust)"}},
      {true, "Excel (*.xls)|*.xls|Excel (*.xlsx)|*.xlsx", {"Excel (*.xls)", "Excel (*.xlsx)"}},
      {true, "COMTRADE|*.cfg;*.dat", {"COMTRADE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    // The save dialog is used through a TOpenDialog pointer, so both kinds go through the same
    // build path.
    TOpenDialog* d = c.save ? new TSaveDialog(nullptr) : new TOpenDialog(nullptr);
    d->SetFilter(c.filter);
    vcl::SetInitialDir(*d, vcl::FromQ(QString::fromStdString(dir_.string())));
    std::unique_ptr<QFileDialog> q = vcl::BuildFileDialog(*d);
    // The source dialog is deleted before any check, so the built QFileDialog must not depend on
    // it afterwards.
    delete d;
    // The label and combo lookups by object name only work on Qt's own widget dialog, not on a
    // native one.
    EXPECT_TRUE(q->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_TRUE(HasCyrillic(q->windowTitle())) << q->windowTitle().toStdString();
    for (const char* label : {"fileNameLabel", "lookInLabel", "fileTypeLabel"}) {
      const QString text = LabelText(*q, label);
      EXPECT_TRUE(HasCyrillic(text) && !HasLatinLetter(text)) << label << ": " << text.toStdString();
    }
    auto* types = q->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    // Each pair gives one entry; for example, "COMTRADE|*.cfg;*.dat" yields the single entry
    // "COMTRADE", and the two Excel pairs yield two entries.
    ASSERT_EQ(types->count(), int(c.shown.size()));
    for (int i = 0; i < types->count(); ++i) {
      EXPECT_EQ(types->itemText(i), vcl::ToQ(c.shown[size_t(i)]));
    }
    EXPECT_EQ(q->directory().absolutePath(), QString::fromStdString(dir_.string()));
    // Comparing addresses picks out the first case, since c refers into the array.
    if (&c == &cases[0]) KeepPicture(*q, "dialog-save-settings-file.png", QSize(640, 400));
  }
}

TEST_F(FileDialogView, TellsFilesApartByTheirNamesOnly) {
  TSaveDialog d(nullptr);
  vcl::SetInitialDir(d, vcl::FromQ(QString::fromStdString(dir_.string())));
  std::unique_ptr<QFileDialog> q = vcl::BuildFileDialog(d);
  // The provider the dialog uses decides icons and type names for every listed entry.
  QAbstractFileIconProvider* icons = q->iconProvider();
  ASSERT_NE(icons, nullptr);
  const QFileInfo picture(QString::fromStdString((dir_ / "picture").string()));
  const QFileInfo notes(QString::fromStdString((dir_ / "notes").string()));
  // A guess from the contents would call one an image and the other text.
  EXPECT_EQ(icons->type(picture), icons->type(notes));
  // The 16-pixel icons must match pixel for pixel as well as the type names.
  EXPECT_EQ(icons->icon(picture).pixmap(16).toImage(), icons->icon(notes).pixmap(16).toImage());
  // The folder must get a different type from a file, so the provider cannot simply return one
  // constant for everything.
  EXPECT_NE(icons->type(QFileInfo(QString::fromStdString(dir_.string()))), icons->type(notes));
}

// /proc holds files that block whoever reads them (kmsg): the dialog lists
// the folder and closes without reading one.
TEST_F(FileDialogView, ListsProcAndCloses) {
  // Without /proc/self the test is skipped rather than failed.
  if (!fs::is_directory("/proc/self")) GTEST_SKIP() << "no /proc";
  TSaveDialog d(nullptr);
  vcl::SetInitialDir(d, "/proc");
  d.SetFileName("protocol.xlsx");
  std::unique_ptr<QFileDialog> q = vcl::BuildFileDialog(d);
  // This is the model the dialog lists folders through; its worker thread is what must never block
  // on a read.
  auto* model = q->findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);
  bool loaded = false;
  // directoryLoaded fires for each path the model finishes, and only /proc sets the flag.
  QObject::connect(model, &QFileSystemModel::directoryLoaded, [&loaded](const QString& path) {
    if (path == QStringLiteral("/proc")) loaded = true;
  });
  q->show();
  // The test fails if the listing of /proc has not arrived within RunUntil's limit.
  EXPECT_TRUE(vcl::RunUntil([&loaded] { return loaded; }, 30000));
  const QModelIndex kmsg = model->index(QStringLiteral("/proc/kmsg"));
  // kmsg may be missing or hidden, so its icon and type are only requested when the model has an
  // index for it.
  if (kmsg.isValid()) {
    (void)model->data(kmsg, Qt::DecorationRole);
    (void)model->type(kmsg);
  }
  // Gives queued model work a short time to run before the dialog closes.
  vcl::ProcessEventsFor(50);
  q->hide();
  q.reset();  // waits for the model's worker thread: it must not be stuck in a read
  SUCCEED();
}

// Qt's file dialog reads quotes in a typed name as a list of names ('q "a" c'
// saves a in the folder shown): a save takes the typed name as one name.
TEST_F(FileDialogView, SaveTakesATypedNameWithQuotesAsOneName) {
  // The name contains spaces and both kinds of quote; it is created as a folder holding a file
  // named "old".
  const std::string quoted = "q \"a\" 'b' c";
  fs::create_directory(dir_ / quoted);
  std::ofstream(dir_ / quoted / "old") << "old";
  const QString here = QString::fromStdString(dir_.string());
  // chosen and shownFolder are relative to dir_; an empty shownFolder means dir_ itself.
  struct Case {
    std::string typed;
    bool overwritePrompt;
    bool replace;  // the answer to the overwrite question
    std::string chosen;  // "" when the dialog stays open
    std::string shownFolder;
  };
  // Typing the existing folder's name opens that folder and leaves the dialog open, while typing
  // an existing file is accepted unless asked and answered No.
  const Case cases[] = {
      {quoted + "/quoted", false, false, quoted + "/quoted", ""},
      {"\"a\" \"b\"", false, false, "\"a\" \"b\"", ""},
      {dir_.string() + "/" + quoted + "/x \"y\"", false, false, quoted + "/x \"y\"", ""},
      {"plain name", false, false, "plain name", ""},
      {quoted, false, false, "", quoted},
      {quoted + "/old", false, false, quoted + "/old", ""},
      {quoted + "/old", true, false, "", ""},
      {quoted + "/old", true, true, quoted + "/old", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed + (c.overwritePrompt ? ", asked" : ""));
    TSaveDialog d(nullptr);
    vcl::SetInitialDir(d, vcl::FromQ(here));
    if (c.overwritePrompt) {
      TOpenOptions options = d.Options();
      // The flag is added to a copy of the options, which is then written back.
      d.SetOptions(options << ofOverwritePrompt);
    }
    std::unique_ptr<QFileDialog> q = vcl::BuildFileDialog(d);
    q->show();
    auto* edit = q->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = q->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(edit && buttons);
    // The accept button can carry either the Open or the Save role, so both are tried.
    QPushButton* save = buttons->button(QDialogButtonBox::Open);
    if (!save) save = buttons->button(QDialogButtonBox::Save);
    ASSERT_NE(save, nullptr);
    edit->setText(QString::fromStdString(c.typed));
    // The overwrite question runs its own loop: answer it from there.
    bool asked = false;
    // The timer checks every 10 ms from inside the question's loop and answers Yes or No on
    // whichever QMessageBox is the active modal widget.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        asked = true;
        box->button(c.replace ? QMessageBox::Yes : QMessageBox::No)->click();
      }
    });
    answer.start(10);
    // click() returns only after the dialog has accepted the name or stayed open, including any
    // overwrite question.
    save->click();
    // Stopped at once so the timer cannot answer a box in a later case.
    answer.stop();
    EXPECT_EQ(asked, c.overwritePrompt);
    EXPECT_EQ(q->result() == QDialog::Accepted, !c.chosen.empty());
    // ChosenFile must give an empty string whenever the dialog was not accepted.
    EXPECT_EQ(vcl::ChosenFile(*q).toStdString(), c.chosen.empty() ? "" : (dir_ / c.chosen).string());
    EXPECT_EQ(q->directory().absolutePath().toStdString(),
              c.shownFolder.empty() ? dir_.string() : (dir_ / c.shownFolder).string());
    q->hide();
  }
}

}  // namespace
