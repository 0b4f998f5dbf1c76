// Every way the platform writes a file, under the conditions a disk can put
// it in: whatever fails, the old file stays byte for byte, no temporary is
// left and the failure comes back with its reason, worded for the user.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <set>

#include "platform/ini.h"
#include "platform/replacefile.h"
#include "support/write_conditions.h"
#include "temp_dir.h"

using namespace platform;
using test_support::WriteCondition;

namespace {

const std::string kOld = "[p]\r\nPort=3\r\n[f1]\r\nTel_number1=+70000000001\r\nTel_name1=Подстанция\r\n";

struct Writer {
  const char* name;
  // Writes the new content to the file; false with a reason when it failed.
  std::function<bool(const String& file, String& reason)> write;
  std::string expected;  // the file after a good write
  bool inPlaceWithoutTemporary;
};

const std::string kNewContent = "new content, longer than the size limit\r\n";

const Writer kWriters[] = {
    {"settings.ini key",
     [](const String& file, String& reason) {
       try {
         TIniFile(file).WriteString("f1", "Number_bits", "60");
         return true;
       } catch (const EIniFileException& e) {
         EXPECT_EQ(e.Message, "Не удалось сохранить файл " + file + ": " + e.Reason);
         reason = e.Reason;
         return false;
       }
     },
     "[p]\r\nPort=3\r\n[f1]\r\nTel_number1=+70000000001\r\nTel_name1=Подстанция\r\nNumber_bits=60\r\n", true},
    {"content in memory",
     [](const String& file, String& reason) { return ReplaceFileContent(file, kNewContent, &reason); },
     kNewContent, true},
    {"content written by a writer",
     [](const String& file, String& reason) {
       return ReplaceFileVia(
           file,
           [](const std::string& temp, String& why) {
             const int fd = ::open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
             size_t done = 0;
             ssize_t w = 0;
             while (fd >= 0 && done < kNewContent.size() &&
                    (w = ::write(fd, kNewContent.data() + done, kNewContent.size() - done)) > 0)
               done += static_cast<size_t>(w);
             const bool ok = fd >= 0 && done == kNewContent.size();
             if (!ok) why = SystemErrorText(errno);
             if (fd >= 0) ::close(fd);
             return ok;
           },
           &reason);
     },
     kNewContent, false},
};

}  // namespace

TEST(Writers, OldFileSurvivesEveryFailure) {
  for (const Writer& w : kWriters) {
    for (const WriteCondition c : test_support::kAllWriteConditions) {
      TempCurrentDir dir;
      test_support::WriteUnder under(c, dir.Path());
      SCOPED_TRACE(std::string(w.name) + ", " + under.How());
      under.Old("settings.ini", kOld);
      const String file = (under.Folder() / "settings.ini").string();
      String reason;
      const bool ok = under.Run([&] { return w.write(file, reason); });
      const bool shouldWrite = c == WriteCondition::Plain ||
                               (c == WriteCondition::NoTempFileWritable && w.inPlaceWithoutTemporary);
      EXPECT_EQ(ok, shouldWrite) << reason;
      if (shouldWrite) {
        EXPECT_EQ(test_support::FileBytes(under.Folder() / "settings.ini"), w.expected);
      } else {
        EXPECT_TRUE(under.OldFilesIntact());
        EXPECT_EQ(reason, under.Reason(w.inPlaceWithoutTemporary));
      }
      EXPECT_TRUE(under.Others({"settings.ini"}).empty());
    }
  }
}

// Every reason is found by its name, worded in Russian, and no two alike; the
// system's failures a save, a read or a port opening meets come to theirs.
TEST(Reasons, FoundByNameInRussian) {
  const struct {
    int err;
    Reason reason;
    const char* text;
  } rows[] = {
      {EACCES, Reason::AccessDenied, "доступ запрещён"},
      {EPERM, Reason::NotPermitted, "операция не разрешена"},
      {ENOENT, Reason::NoSuchFile, "нет такого файла или папки"},
      {ENOTDIR, Reason::NotAFolder, "часть пути не является папкой"},
      {EISDIR, Reason::IsAFolder, "это папка"},
      {ENAMETOOLONG, Reason::NameTooLong, "слишком длинное имя файла"},
      {ELOOP, Reason::TooManyLinkLevels, "слишком много уровней символических ссылок"},
      {EROFS, Reason::ReadOnlyFileSystem, "файловая система доступна только для чтения"},
      {ENOSPC, Reason::NoSpace, "на диске нет места"},
      {EDQUOT, Reason::QuotaExceeded, "превышена дисковая квота"},
      {EFBIG, Reason::FileTooLarge, "файл слишком велик"},
      {ETXTBSY, Reason::FileBusy, "файл занят"},
      {EIO, Reason::InputOutput, "ошибка ввода-вывода"},
      {EMFILE, Reason::TooManyFiles, "открыто слишком много файлов"},
      {EBUSY, Reason::DeviceBusy, "устройство занято"},
      {ENOTTY, Reason::NotASerialPort, "устройство не является последовательным портом"},
      {ENXIO, Reason::NoSuchDeviceOrAddress, "нет такого устройства или адреса"},
      {ENODEV, Reason::NoSuchDevice, "нет такого устройства"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(ReasonText(r.reason), r.text);
    EXPECT_EQ(SystemErrorText(r.err), r.text);
  }
  // A failure the table does not word keeps its code, never the system's English.
  EXPECT_EQ(SystemErrorText(EDOM), "системная ошибка " + IntToStr(EDOM));

  std::set<String> seen;
  for (int i = 0; i <= static_cast<int>(Reason::WorkbookOther); ++i) {
    const String text = ReasonText(static_cast<Reason>(i));
    SCOPED_TRACE(i);
    EXPECT_TRUE(seen.insert(text).second) << text;
    // 1251 Cyrillic, no Latin letter.
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xC0; }))
        << text;
    EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
        << text;
  }
  EXPECT_EQ(ReasonText(Reason::PortBusy), "порт занят другой программой");
  EXPECT_EQ(ReasonText(Reason::NotARegularFile), "это не обычный файл");
}

// The reason is the system's own text, so the window can say why.
TEST(Writers, ReasonIsTheSystemsText) {
  TempCurrentDir dir;
  test_support::WriteUnder under(WriteCondition::SizeLimit, dir.Path());
  under.Old("a.ust", "old");
  String reason;
  EXPECT_FALSE(under.Run([&] { return ReplaceFileContent((under.Folder() / "a.ust").string(), kNewContent, &reason); }));
  EXPECT_EQ(reason, SystemErrorText(EFBIG));
}
