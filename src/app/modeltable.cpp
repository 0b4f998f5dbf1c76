/*
 * Turns a terminal's identity registers into text and variant codes. Model names are read two
 * characters per register, high byte first, and matched against ModelNameTable; serial number and
 * version come from registers 13-15. The save gate compares register 18 with a control register
 * that depends on the variant.
 */
#include "app/modeltable.h"

#include <cstring>

#include "link/regword.h"

String ModelNameOf(const RegWord* regs) {
  String name;
  for (int k = 0; k < 6; ++k) {
    const uint16_t w = regs[k];
    const char bytes[2] = {static_cast<char>(w >> 8), static_cast<char>(w & 0xFF)};
    for (char b : bytes) {
      // A zero byte in either half of a register ends the name, even mid-register; with no zero
      // byte, all 12 characters of registers 0-5 are kept.
      if (b == '\0') return name;
      name.push_back(b);
    }
  }
  return name;
}

std::optional<int> IdentifyModel(const String& modelName) {
  for (const ModelNameRow& row : ModelNameTable)
    if (!row.firstFourOnly && modelName == row.name) return row.code;
  // Full-name rows are tried first, so a 4-character prefix row matches only when no exact row
  // does; a name shorter than 4 is compared whole.
  const String head = modelName.substr(0, 4);
  for (const ModelNameRow& row : ModelNameTable)
    if (row.firstFourOnly && head == row.name) return row.code;
  return std::nullopt;
}

const EmulatedNodeRow* FindEmulatedNode(const String& nodeText) {
  for (const EmulatedNodeRow& row : EmulatedOpeningTable)
    if (nodeText == row.text) return &row;
  return nullptr;
}

String RegsText(const RegWord* regs, int first, int last) {
  String s;
  if (!regs) return s;
  for (int r = first; r <= last; ++r) {
    const uint16_t w = regs[r];
    s.push_back(static_cast<char>(w >> 8));
    s.push_back(static_cast<char>(w & 0xFF));
  }
  return s;
}

String UpToZero(const String& s) { return s.substr(0, s.find('\0')); }

String IdentityLine(const RegWord* regs) { return RegsText(regs, 0, 4) + RegsText(regs, 6, 12); }

String SerialNumberText(const RegWord* regs) {
  // Example: regs[13]=1 and regs[14]=2 give 65538.
  const uint32_t n = (static_cast<uint32_t>(regs[13]) << 16) | static_cast<uint16_t>(regs[14]);
  return std::to_string(n);
}

String VersionText(uint16_t reg15, bool padMinor) {
  const int major = reg15 >> 8;
  const int minor = reg15 & 0xFF;
  // Example: 0x0205 gives "2.05" with padMinor and "2.5" without.
  return std::to_string(major) + "." + (padMinor && minor < 10 ? "0" : "") + std::to_string(minor);
}

int NetControlRegister(int deviceType) {
  if (deviceType >= 0 && deviceType <= 4) return 129;
  if (deviceType >= 8 && deviceType <= 12) return 88;
  return -1;
}

bool SaveGateOpen(int deviceType, const RegWord* regs) {
  const int net = NetControlRegister(deviceType);
  // A variant with no control register, or no image, leaves saving allowed.
  if (net < 0 || !regs) return true;
  return regs[18] == 0 || regs[net] != 0;
}
