#pragma once
// Reading a file as a whole (its writing counterpart: platform/replacefile.h).
#include <string>

#include "platform/text.h"

namespace platform {

// The bytes of a regular file; fileName is 1251 (UTF-8 for the system).
// false when it does not exist, is a folder or cannot be read; out is then
// empty.
bool ReadFileContents(const String& fileName, std::string& out);

}  // namespace platform
