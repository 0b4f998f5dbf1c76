#pragma once
// Whether a name is taken on disk: the settings-file save and the
// oscillogram download ask before they replace anything.
#include "platform/text.h"

// True when the attributes of the path can be read: a file or a folder of
// that name exists (a dangling symbolic link counts too). path is 1251.
bool FileExistsAt(const String& path);
