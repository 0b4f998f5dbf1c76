#pragma once
// Identity block of a terminal (registers 0-15), the model names the program
// knows, the emulated terminals and the J3 voltage limits.
#include <array>
#include <cstdint>
#include <optional>

#include "platform/text.h"

class RegWord;

// Variant codes of DeviceType.
enum DeviceCode : int {
  DevM5 = 0,
  DevMN8 = 1,
  DevJ3 = 2,
  DevM5Alias = 3,  // never assigned; pages treat it as M5
  DevJ7 = 4,
  DevVT22 = 5,
  DevVT21 = 6,
  DevKPDN7L = 7,
  DevMN5 = 8,
  DevM7 = 9,
  DevFR5 = 10,
  DevM57 = 11,
  DevUX = 12,
};

struct ModelNameRow {
  const char* name;  // compared over all 12 characters, or over the first 4
  int code;
  bool firstFourOnly;
};

// In the order of comparison.
inline constexpr ModelNameRow ModelNameTable[] = {
    {"VT23-M5     ", DevM5, false},   {"KPDN7L      ", DevKPDN7L, false},
    {"VT23-M57    ", DevM57, false},  {"VT23-M7     ", DevM7, false},
    {"VT23-UX     ", DevUX, false},   {"VT23-FR5    ", DevFR5, false},
    {"VT23-MN5    ", DevMN5, false},  {"VT23-J7     ", DevJ7, false},
    {"VT23-J3     ", DevJ3, false},   {"VT22", DevVT22, true},
    {"VT21", DevVT21, true},
};

struct EmulatedNodeRow {
  const char* text;
  int code;
  uint8_t slave;
};

// Node texts of the emulated tree that open a terminal, in this order.
inline constexpr EmulatedNodeRow EmulatedOpeningTable[] = {
    {"M5 2 трансформатора", DevM5, 1}, {"M5 3 трансформатора", DevM5, 2},
    {"MN8", DevMN8, 2},                {"M7 v1", DevM7, 2},
    {"UX", DevUX, 2},                  {"MN5", DevMN5, 2},
    {"M7", DevM7, 2},                  {"M57", DevM57, 2},
    {"FR5", DevFR5, 2},                {"7L", DevKPDN7L, 2},
    {"J3 100 В", DevJ3, 2},            {"J3 200 В", DevJ3, 2},
    {"J7", DevJ7, 2},
};

// The model name of registers 0-5 as the terminal sends it; a zero byte ends it.
String ModelNameOf(const RegWord* regs);
// The variant of a model name, or nothing when no row matches.
std::optional<int> IdentifyModel(const String& modelName);
const EmulatedNodeRow* FindEmulatedNode(const String& nodeText);

// Characters of registers [first, last], two per register, high byte first.
String RegsText(const RegWord* regs, int first, int last);
// A text as a text control shows it: up to its first zero byte.
String UpToZero(const String& s);
// Ten characters of the model name and the 14 of the specification text.
String IdentityLine(const RegWord* regs);
// Registers 13 (high) and 14 (low), unsigned decimal.
String SerialNumberText(const RegWord* regs);
// Register 15: major "." minor; the minor has a leading "0" below 10 unless
// padMinor is false (J7).
String VersionText(uint16_t reg15, bool padMinor);

// (max, min) of stages 4+, 2-3 and 0-1.
using J3Limits = std::array<double, 6>;
inline constexpr J3Limits J3Limits100V{100, 10, 120, 40, 100, 20};
inline constexpr J3Limits J3Limits220V{220, 20, 260, 80, 220, 40};

// Save gate: closed when the terminal is reached over RS-485 (register 18)
// and its setting that allows saving over RS-485 is off (129 for codes 0-4,
// 88 for codes 8-12). Other codes have no gate.
int NetControlRegister(int deviceType);
bool SaveGateOpen(int deviceType, const RegWord* regs);
