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

// Every reason a save, a read or a port opening meets is worded in Russian;
// any other is the system's own text.
TEST(Reasons, InRussianForFilesAndPorts) {
  const int common[] = {EROFS,  ENOSPC, EDQUOT, EACCES, EPERM, EFBIG, ENOENT, ENOTDIR, ENAMETOOLONG,
                        EIO,    EBUSY,  EISDIR, ENOTTY, ENXIO, ENODEV, ELOOP, EMFILE, ETXTBSY};
  for (const int err : common) {
    SCOPED_TRACE(std::strerror(err));
    const String text = SystemErrorText(err);
    EXPECT_FALSE(text.empty());
    // 1251 Cyrillic only, no Latin letter of the system's English text.
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xC0; }))
        << text;
    EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
        << text;
  }
  EXPECT_EQ(SystemErrorText(EDOM), Utf8ToCp1251(std::strerror(EDOM)));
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
