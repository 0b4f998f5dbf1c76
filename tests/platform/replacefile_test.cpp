/*
 * Checks replacing a file's content as one step. ReplaceFileContent stores a byte string, and
 * ReplaceFileVia hands a writer callback a temporary path and a reason string. A false return or a
 * throw from the writer keeps the old file, and no temporary is left behind. DirEntries lists the
 * directory, sorted, to prove that nothing else remains.
 */
#include "platform/replacefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The names are sorted so the comparison does not depend on directory order.
std::vector<std::string> DirEntries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReplaceFile, NewAndExistingFilesGetTheNewContent) {
  TempCurrentDir dir;
  String error;
  ASSERT_TRUE(platform::ReplaceFileContent("a.txt", "one", &error)) << error;
  EXPECT_EQ(ReadFileBytes("a.txt"), "one");
  ::chmod("a.txt", 0640);
  // Replacing an existing file keeps its 0640 mode, and the directory ends with only a.txt.
  ASSERT_TRUE(platform::ReplaceFileContent("a.txt", "two", &error)) << error;
  EXPECT_EQ(ReadFileBytes("a.txt"), "two");
  struct stat st{};
  ASSERT_EQ(::stat("a.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(DirEntries(dir.Path()), std::vector<std::string>{"a.txt"});
}

// The writer fills the temporary partly and then reports failure; its reason must come back as the
// error.
TEST(ReplaceFile, FailingWriterLeavesTheOldFileAndNoTemporary) {
  TempCurrentDir dir;
  WriteFileBytes("keep.txt", "old content");
  String error;
  bool ok = platform::ReplaceFileVia(
      "keep.txt",
      [](const std::string& temp, String& reason) {
        WriteFileBytes(temp, "half");
        reason = "disk full";
        return false;
      },
      &error);
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, "disk full");
  EXPECT_EQ(ReadFileBytes("keep.txt"), "old content");
  EXPECT_EQ(DirEntries(dir.Path()), std::vector<std::string>{"keep.txt"});
}

// A throw from the writer still removes the temporary, and no target file is created.
TEST(ReplaceFile, WriterThrowingRemovesTheTemporary) {
  TempCurrentDir dir;
  EXPECT_THROW(platform::ReplaceFileVia("x.txt",
                                        [](const std::string& temp, String&) -> bool {
                                          WriteFileBytes(temp, "half");
                                          throw std::runtime_error("stop");
                                        }),
               std::runtime_error);
  EXPECT_TRUE(DirEntries(dir.Path()).empty());
}

// The link is followed: the target gets the new bytes and the link stays a link.
TEST(ReplaceFile, SymbolicLinkIsFollowedAndKept) {
  TempCurrentDir dir;
  fs::create_directory("real");
  WriteFileBytes("real/target.txt", "old");
  fs::create_symlink("real/target.txt", "link.txt");
  ASSERT_TRUE(platform::ReplaceFileContent("link.txt", "new"));
  EXPECT_TRUE(fs::is_symlink("link.txt"));
  EXPECT_EQ(ReadFileBytes("real/target.txt"), "new");
}

// An empty name, a directory and a path in a missing directory are refused with a non-empty
// reason, and no file is created.
TEST(ReplaceFile, RefusedTargetsReportAReason) {
  TempCurrentDir dir;
  fs::create_directory("sub");
  struct Case {
    const char* name;
    String fileName;
  } cases[] = {
      {"empty name", ""},
      {"a directory", "sub"},
      {"missing directory", "nowhere/a.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    String error;
    EXPECT_FALSE(platform::ReplaceFileContent(c.fileName, "x", &error));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(DirEntries(dir.Path()), std::vector<std::string>{"sub"});
  EXPECT_TRUE(fs::is_empty("sub"));
}

// A 250-byte name still succeeds and leaves no other entry behind.
TEST(ReplaceFile, NameNearTheLengthLimit) {
  TempCurrentDir dir;
  const String name(250, 'n');
  String error;
  ASSERT_TRUE(platform::ReplaceFileContent(name, "x", &error)) << error;
  EXPECT_EQ(DirEntries(dir.Path()), std::vector<std::string>{name});
}

// The expected name is the UTF-8 byte form of the Cyrillic part, followed by the unchanged ASCII
// tail.
TEST(ReplaceFile, CyrillicNameBecomesUtf8OnDisk) {
  TempCurrentDir dir;
  ASSERT_TRUE(platform::ReplaceFileContent("журнал 05.03.2024.txt", "x"));
  EXPECT_EQ(DirEntries(dir.Path()),
            std::vector<std::string>{"\xD0\xB6\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB 05.03.2024.txt"});
}

}  // namespace
