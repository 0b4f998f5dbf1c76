/*
 * Checks the lookups that turn a register block into identity facts: a model code from the 12-byte
 * name in registers 0-5, the version and serial number texts, the identity line, the save gate for
 * each model code, and the emulated-opening table keyed by node text. Each test packs its input
 * the way the terminal lays it out, with two characters per register and the high byte first, and
 * then compares the result.
 */
#include "app/modeltable.h"

#include <gtest/gtest.h>

#include <vector>

#include "link/regword.h"

namespace {

// Registers 0-5 holding `bytes` (12 bytes, high byte first).
std::vector<RegWord> NameRegs(const std::string& bytes) {
  // Sixteen registers, so that everything past the six name words reads as zero.
  std::vector<RegWord> regs(16);
  for (int k = 0; k < 6; ++k)
    regs[k] = static_cast<uint16_t>(static_cast<uint8_t>(bytes[2 * k]) << 8 |
                                    static_cast<uint8_t>(bytes[2 * k + 1]));
  return regs;
}

struct NameCase {
  std::string bytes;  // exactly 12
  int code;           // -1: no variant
};

TEST(ModelNameTable, IdentifiesEachNameAndRejectsNearMisses) {
  const NameCase cases[] = {
      {"VT23-M5     ", 0},  {"KPDN7L      ", 7},  {"VT23-M57    ", 11},
      {"VT23-M7     ", 9},  {"VT23-UX     ", 12}, {"VT23-FR5    ", 10},
      {"VT23-MN5    ", 8},  {"VT23-J7     ", 4},  {"VT23-J3     ", 2},
      {"VT22-any    ", 5},  {"VT21xyz     ", 6},  {"VT21", 6},
      // Zero padding instead of blanks matches no full-length name.
      {std::string("VT23-M5\0\0\0\0\0", 12), -1},
      {"VT23-MN5x   ", -1}, {"vt23-m5     ", -1}, {"            ", -1},
      {std::string("\0\0\0\0\0\0\0\0\0\0\0\0", 12), -1},
  };
  for (const NameCase& c : cases) {
    std::string padded = c.bytes;
    // Short texts are padded with zero bytes to 12. The "VT21" row shows that the VT21 prefix
    // still matches under zero padding, while the zero-padded VT23-M5 row does not.
    padded.resize(12, '\0');
    SCOPED_TRACE(padded);
    const auto regs = NameRegs(padded);
    // A row with -1 must give no value at all; every other row must give exactly its code. The
    // lower-case row shows that the match is case-sensitive.
    const std::optional<int> code = IdentifyModel(ModelNameOf(regs.data()));
    if (c.code < 0)
      EXPECT_FALSE(code.has_value());
    else
      EXPECT_EQ(code, c.code);
  }
}

TEST(IdentityBlock, VersionAndSerialNumberTexts) {
  struct {
    uint16_t reg15;
    bool pad;
    const char* text;
  } const versions[] = {
      {0x0205, true, "2.05"}, {0x0205, false, "2.5"},  {0x0A07, true, "10.07"},
      {0x010C, true, "1.12"}, {0x0103, false, "1.3"},  {0x020C, true, "2.12"},
      {0x0000, true, "0.00"}, {0xFFFF, true, "255.255"},
  };
  for (const auto& v : versions) {
    SCOPED_TRACE(v.text);
    // The high byte is the major number and the low byte the minor. 0x0A07 gives 10.07 and 0x010C
    // gives 1.12; padding keeps two minor digits, so 0x0205 gives 2.05 padded and 2.5 without.
    EXPECT_EQ(VersionText(v.reg15, v.pad), v.text);
  }

  std::vector<RegWord> regs(16);
  regs[13] = 0xFFFF;
  regs[14] = 0xFFFF;
  EXPECT_EQ(SerialNumberText(regs.data()), "4294967295");
  // Registers 13 and 14 form one unsigned 32-bit number, high word first: 1 and 0x86A3 (34467)
  // give 65536 + 34467 = 100003.
  regs[13] = 1;
  regs[14] = 0x86A3;
  EXPECT_EQ(SerialNumberText(regs.data()), "100003");
}

TEST(IdentityBlock, IdentityLineSkipsTheLastTwoNameCharacters) {
  // Name (registers 0-5), then the specification text (registers 6-12).
  const std::string text = "VT23-M5 xxYY3-5A-220V-50Hz";
  std::vector<RegWord> regs(16);
  for (int k = 0; k < 13; ++k)
    regs[k] = static_cast<uint16_t>(static_cast<uint8_t>(text[2 * k]) << 8 |
                                    static_cast<uint8_t>(text[2 * k + 1]));
  // The 26 characters fill registers 0-12, and the name's last two characters, YY, are dropped.
  EXPECT_EQ(IdentityLine(regs.data()), "VT23-M5 xx3-5A-220V-50Hz");
}

TEST(SaveGate, ClosedOnlyOverRs485WithSavingOff) {
  struct {
    int code;
    uint16_t r18, r88, r129;
    bool open;
  } const cases[] = {
      {0, 1, 0, 0, false}, {0, 1, 0, 1, true},  {0, 0, 0, 0, true},  {2, 1, 1, 0, false},
      {4, 1, 0, 0, false}, {4, 1, 0, 5, true},  {8, 1, 0, 1, false}, {8, 1, 1, 0, true},
      {9, 1, 0, 0, false}, {12, 1, 0, 0, false}, {10, 0, 0, 0, true}, {11, 2, 0, 0, false},
      // No gate for the cabinet monitor and the relays.
      {7, 1, 0, 0, true},  {5, 1, 0, 0, true},  {6, 1, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code " << c.code << " r18 " << c.r18 << " r88 " << c.r88
                                      << " r129 " << c.r129);
    std::vector<RegWord> regs(200);
    regs[18] = c.r18;
    regs[88] = c.r88;
    regs[129] = c.r129;
    // In these rows, register 18 at 0 opens the gate. Otherwise code 8 opens on register 88 and
    // ignores register 129, while codes 0 and 4 open on a nonzero register 129.
    EXPECT_EQ(SaveGateOpen(c.code, regs.data()), c.open);
  }
}

TEST(EmulatedOpeningTable, NodeTextsAreExact) {
  ASSERT_NE(FindEmulatedNode("J3 200 В"), nullptr);
  EXPECT_EQ(FindEmulatedNode("J3 200 В")->code, 2);
  EXPECT_EQ(FindEmulatedNode("M5 2 трансформатора")->slave, 1);
  EXPECT_EQ(FindEmulatedNode("M5 3 трансформатора")->slave, 2);
  EXPECT_EQ(FindEmulatedNode("M7 v1")->code, 9);
  // Latin B instead of the Cyrillic one, and the root nodes, open nothing.
  EXPECT_EQ(FindEmulatedNode("J3 200 B"), nullptr);
  EXPECT_EQ(FindEmulatedNode("VT23-M5"), nullptr);
}

}  // namespace
