// Every way the platform writes a file, under the conditions a disk can put
// it in: whatever fails, the old file stays byte for byte, no temporary is
// left and the failure comes back with the system's reason.
#include <gtest/gtest.h>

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
         EXPECT_EQ(e.Message, "Unable to write to " + file);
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
             std::ofstream f(temp, std::ios::binary);
             f << kNewContent;
             f.flush();
             if (!f) why = "short write";
             return bool(f);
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
        EXPECT_FALSE(reason.empty());
      }
      EXPECT_TRUE(under.Others({"settings.ini"}).empty());
    }
  }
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
