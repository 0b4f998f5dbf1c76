#pragma once
// The operating system's reason for a failure, worded for the user.
#include "platform/text.h"

namespace platform {

// The reason for an errno value, as 1251 text: in Russian for the failures
// files and ports meet, the system's own text for any other.
String SystemErrorText(int err);

// The user interface may word the other reasons in its own language; without
// a source the C library's text is used.
using ErrorTextSource = String (*)(int err);
void SetErrorTextSource(ErrorTextSource source);

}  // namespace platform
