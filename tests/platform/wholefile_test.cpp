/*
 * Checks the whole-file helpers. A replacement that fails leaves the old file and no temporary.
 * ReadFileContents accepts only regular files and empties its output otherwise. ReadRegularFile
 * reports why a path was refused, including a size limit.
 */
#include "platform/readfile.h"
#include "platform/replacefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "support/refused_folder.h"
#include "temp_dir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Names in the folder other than the ones given.
std::vector<std::string> Leftovers(const std::string& folder, std::initializer_list<std::string> keep) {
  // Lists each entry not among the kept names; an empty result shows that no temporary file was
  // left behind.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string n = e.path().filename().string();
    if (std::find(keep.begin(), keep.end(), n) == keep.end()) names.push_back(n);
  }
  return names;
}

}  // namespace

// A folder that refuses new files refuses root too (the settings file relies
// on it: the old file stays).
TEST(WholeFile, RefusedFolderLeavesTheOldFileAndNoTemporary) {
  TempCurrentDir dir;
  test_support::RefusedFolderAccess::MakeTraversable(dir.Path());
  fs::create_directory("locked");
  WriteFileBytes("locked/a.ust", "old");
  fs::create_directory("folder.ust");
  {
    // The refusal ends with this block, so the later reads and listings can see into the folder.
    test_support::RefusedFolderAccess refuse(dir.Path() + "/locked");
    EXPECT_FALSE(ReplaceFileContent("locked/a.ust", "new"));
  }
  // A target that is a directory and a target whose folder does not exist both fail without
  // creating anything.
  EXPECT_FALSE(ReplaceFileContent("folder.ust", "new"));
  EXPECT_FALSE(ReplaceFileContent("no-such-dir/a.ust", "new"));
  EXPECT_EQ(ReadFileBytes("locked/a.ust"), "old");
  EXPECT_TRUE(fs::is_directory("folder.ust"));
  EXPECT_TRUE(Leftovers(dir.Path() + "/locked", {"a.ust"}).empty());
  EXPECT_TRUE(Leftovers(dir.Path(), {"locked", "folder.ust"}).empty());
}

TEST(WholeFile, ReadsRegularFilesOnly) {
  TempCurrentDir dir;
  // The explicit length keeps the NUL and the 0xC0 byte, so the read must be byte for byte.
  const std::string bytes("[a]\r\nk=\xC0\0z\r\n", 13);
  WriteFileBytes("f.ust", bytes);
  fs::create_directory("d.ust");
  // Opening a FIFO without a writer would wait for one.
  ASSERT_EQ(::mkfifo("fifo.ust", 0644), 0);
  // Starting as "stale" shows that the call replaces the output instead of appending to it.
  std::string out = "stale";
  EXPECT_TRUE(ReadFileContents("f.ust", out));
  EXPECT_EQ(out, bytes);
  // A directory, a missing name, a FIFO and character devices are all refused, and each leaves the
  // output empty.
  for (const char* name : {"d.ust", "missing.ust", "fifo.ust", "/dev/null", "/dev/zero"}) {
    SCOPED_TRACE(name);
    out = "stale";
    EXPECT_FALSE(ReadFileContents(name, out));
    EXPECT_TRUE(out.empty());
  }
}

TEST(WholeFile, StatusOfEachKindOfPath) {
  TempCurrentDir dir;
  WriteFileBytes("f.ust", "0123456789");
  ASSERT_EQ(::mkfifo("fifo.ust", 0644), 0);
  fs::create_directory("d.ust");
  struct Case {
    const char* name;
    size_t limit;
    ReadFileStatus status;
  } cases[] = {
      {"f.ust", 10, ReadFileStatus::Ok},          {"f.ust", 9, ReadFileStatus::TooLarge},
      {"missing.ust", 10, ReadFileStatus::Missing}, {"d.ust/x.ust", 10, ReadFileStatus::Missing},
      {"fifo.ust", 10, ReadFileStatus::Unreadable}, {"d.ust", 10, ReadFileStatus::Unreadable},
      {"/dev/null", 10, ReadFileStatus::Unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.limit));
    std::string out = "stale";
    EXPECT_EQ(ReadRegularFile(c.name, out, c.limit), c.status);
    // The output holds data only on Ok.
    EXPECT_EQ(out.empty(), c.status != ReadFileStatus::Ok);
  }
}
