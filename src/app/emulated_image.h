#pragma once
// Default register image of an emulated terminal: the status, configuration
// and setting-group words the program shows in emulation mode, and the
// simulated terminal serves. Plain C++: the simulator compiles this file on
// its own.
#include <cstdint>
#include <vector>

// Words the image covers (registers 0 to 1615).
constexpr uint16_t EmulatedImageWords = 1616;

// The image of a terminal of the DeviceType code: EmulatedImageWords words,
// the common status words (32-71) and the variant's own; zero elsewhere. The
// identity block (registers 0-16) is the caller's. j3Class100 picks the J3's
// 100 V stage limits over the 220 V ones. An unknown code gets the common
// words only.
std::vector<uint16_t> EmulatedImage(int deviceType, bool j3Class100);
