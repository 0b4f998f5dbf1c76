/*
 * Builds a temporary folder holding a Cyrillic-named file, a subfolder and a dangling symlink,
 * then checks which names FileExistsAt reports as existing before removing the folder.
 */
#include "app/fileexists.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(FileExistsAt, FilesFoldersAndLinksCountOthersDoNot) {
  std::string tmpl = (fs::temp_directory_path() / "relaytool-exists-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  std::ofstream(dir / reinterpret_cast<const char*>(u8"Уставки.ust")) << "x";
  fs::create_directory(dir / "folder.ust");
  // The link points at nothing yet is expected to count as existing, so the check does not need
  // the target to exist.
  fs::create_symlink(dir / "gone", dir / "dangling.ust");
  const String base = dir.string() + "/";
  struct Case {
    String name;
    bool exists;
  } cases[] = {
      {"Уставки.ust", true},  // 1251 name, UTF-8 on disk
      {"folder.ust", true},
      {"dangling.ust", true},
      {"Уставки", false},
      {"missing.ust", false},
      {"folder.ust/inner", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileExistsAt(base + c.name), c.exists);
  }
  fs::remove_all(dir);
}
