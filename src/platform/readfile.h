#pragma once
// Reading a file as a whole (its writing counterpart: platform/replacefile.h).
#include <cstddef>
#include <string>

#include "platform/text.h"

namespace platform {

enum class ReadFileStatus {
  Ok,
  Missing,     // no such file
  Unreadable,  // not a regular file (folder, FIFO, device), no access, or a read error
  TooLarge,    // larger than the limit given
};

// The bytes of a regular file; fileName is 1251 (UTF-8 for the system). The
// path is checked to be a regular file before it is opened, and it is opened
// without blocking, so a FIFO or a device never stalls the caller. On any
// status but Ok, out is empty.
ReadFileStatus ReadRegularFile(const String& fileName, std::string& out,
                               size_t maxSize = static_cast<size_t>(-1));

// The same as a yes or no.
bool ReadFileContents(const String& fileName, std::string& out);

}  // namespace platform
