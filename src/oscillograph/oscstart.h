#pragma once
// The oscillograph's start bits: registers 1282 to 1285, bits 0 to 15, each
// the check box that stands for the bit, or null where the open variant has
// none. SetupConfigPages fills it per variant; the oscillograph page reads and
// writes the bits through it.
#include <array>
#include <cstdint>

class TCheckBox;

class OscStartTable {
 public:
  static constexpr int FirstReg = 1282;
  static constexpr int RegCount = 4;
  static constexpr int Bits = 16;

  // Null outside 1282..1285 x 0..15 too.
  TCheckBox* At(int reg, int bit) const {
    return Inside(reg, bit) ? boxes_[reg - FirstReg][bit] : nullptr;
  }
  void Set(int reg, int bit, TCheckBox* box) {
    if (Inside(reg, bit)) boxes_[reg - FirstReg][bit] = box;
  }
  void Clear() { boxes_ = {}; }
  bool Empty() const {
    for (const auto& row : boxes_)
      for (const TCheckBox* b : row)
        if (b) return false;
    return true;
  }

 private:
  static bool Inside(int reg, int bit) {
    return reg >= FirstReg && reg < FirstReg + RegCount && bit >= 0 && bit < Bits;
  }
  std::array<std::array<TCheckBox*, Bits>, RegCount> boxes_{};
};
