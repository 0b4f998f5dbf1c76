#pragma once
// Writing a file so that a failure never costs the old one: the new content
// goes to a temporary file in the target's folder, is flushed to the disk and
// only then renamed over the target.
#include <functional>
#include <string>
#include <string_view>

#include "platform/errortext.h"
#include "platform/text.h"

namespace platform {

// write() gets the temporary's name as the operating system sees it (UTF-8),
// creates or truncates that file and fills it; it returns false, with a
// reason in its second argument, when it failed. On any failure the
// temporary is removed, an existing target stays byte for byte, and the
// result is false with the reason in *error (the system's text where the
// system refused). An existing target that is read-only (no write
// permission, or no write bit at all) is refused. A target that is a symbolic
// link is followed (the link stays); an existing target's permission bits
// are kept. A file size limit of the process (RLIMIT_FSIZE) is reported as
// an error, never as the signal that would end the program.
using TempFileWriter = std::function<bool(const std::string& tempPath, String& error)>;
bool ReplaceFileVia(const String& fileName, const TempFileWriter& write, String* error = nullptr);

// The same with the content in memory. Only when the folder lets no
// temporary file be created at all, an existing regular file is rewritten in
// place, and then only once its room for the whole new content has been
// reserved: a content that does not fit leaves the file as it was.
bool ReplaceFileContent(const String& fileName, std::string_view data, String* error = nullptr);

}  // namespace platform
