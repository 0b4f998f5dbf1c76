#pragma once
// Writing a file so that a failure never leaves it half written: the new
// content goes to a temporary file in the target's directory, which is
// renamed over the target only once it is complete.
#include <functional>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace platform {

// write() gets the temporary's name as the operating system sees it (UTF-8),
// creates or truncates that file and fills it; it returns false, with a
// reason in its second argument, when it failed. On any failure the
// temporary is removed, an existing target stays as it was, and the result
// is false with the reason in *error. A target that is a symbolic link is
// followed (the link stays); an existing target's permission bits are kept.
using TempFileWriter = std::function<bool(const std::string& tempPath, String& error)>;
bool ReplaceFileVia(const String& fileName, const TempFileWriter& write, String* error = nullptr);

// The same with the content in memory.
bool ReplaceFileContent(const String& fileName, std::string_view data, String* error = nullptr);

}  // namespace platform
