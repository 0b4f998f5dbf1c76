#pragma once
// The settings file class, from the platform layer.
#include "platform/ini.h"

using TIniFile = platform::TIniFile;
