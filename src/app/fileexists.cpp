/*
 * Checks with lstat whether anything on disk has that name.
 */
#include "app/fileexists.h"

#include <sys/stat.h>

bool FileExistsAt(const String& path) {
  struct stat st{};
  return ::lstat(platform::Cp1251ToUtf8(path).c_str(), &st) == 0;
}
