// The simulated terminal's answers, without the pty.
#include <gtest/gtest.h>

#include "sim/sim.h"

namespace {

using sim::Bytes;

// "123456789" is the usual CRC check string, and 0x4B37 is the Modbus CRC-16 of it. The Modbus
// serial-line guide's read request then pins down the byte order that WithCrc appends.
TEST(SimCrc, KnownVectors) {
  const std::string check = "123456789";
  EXPECT_EQ(sim::Crc16(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0x4B37);
  // Read request of the Modbus serial-line guide, CRC low byte first.
  EXPECT_EQ(sim::WithCrc({0x11, 0x03, 0x00, 0x6B, 0x00, 0x03}),
            (Bytes{0x11, 0x03, 0x00, 0x6B, 0x00, 0x03, 0x76, 0x87}));
  // The same frame with its two CRC bytes swapped must be refused, so CrcOk checks the order of
  // the bytes and not only their values.
  EXPECT_TRUE(sim::CrcOk({0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}));
  EXPECT_FALSE(sim::CrcOk({0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x0A, 0x84}));
}

// One request and the exact reply expected from the slave. Exception rows carry function | 0x80
// and the code, for example 0x03 becoming 0x83.
struct AnswerCase {
  const char* name;
  Bytes request;  // without CRC
  Bytes reply;    // without CRC; empty = silent
};

// Each error kind has its own code. Counts of 0 and 126 give code 3, and so does a byte count that
// disagrees with the register count. An address range that runs past 0xFFFF, an identity word past
// its block, an unknown journal or a missing record gives code 2. An unknown function gives code
// 1.
TEST(SimSlave, AnswersStandardAndOwnFunctions) {
  const AnswerCase cases[] = {
      {"read", {9, 0x03, 0x00, 0x6B, 0x00, 0x02}, {9, 0x03, 4, 0xAE, 0x41, 0x56, 0x52}},
      {"read count 0", {9, 0x03, 0x00, 0x00, 0x00, 0x00}, {9, 0x83, 3}},
      {"read count 126", {9, 0x03, 0x00, 0x00, 0x00, 126}, {9, 0x83, 3}},
      {"read past 65535", {9, 0x03, 0xFF, 0xFF, 0x00, 0x02}, {9, 0x83, 2}},
      {"write single", {9, 0x06, 0x40, 0x00, 0x00, 0x02}, {9, 0x06, 0x40, 0x00, 0x00, 0x02}},
      {"coil on", {9, 0x05, 0x30, 0x10, 0xFF, 0x00}, {9, 0x05, 0x30, 0x10, 0xFF, 0x00}},
      {"coil bad value", {9, 0x05, 0x30, 0x10, 0x12, 0x34}, {9, 0x85, 3}},
      {"write block", {9, 0x10, 0x01, 0x00, 0x00, 0x02, 4, 0, 1, 0, 2}, {9, 0x10, 0x01, 0x00, 0x00, 0x02}},
      {"write block byte count", {9, 0x10, 0x01, 0x00, 0x00, 0x02, 3, 0, 1, 0}, {9, 0x90, 3}},
      {"password", {9, 0x21, 0x00, 0x01, 0x00, 0x00}, {9, 0x21, 0, 7, 0, 9}},
      {"password digit 10", {9, 0x22, 1, 2, 3, 10}, {9, 0xA2, 3}},
      {"identity write", {9, 0x30, 0x00, 0x0D, 0x12, 0x34}, {9, 0x30, 0x00, 0x0D, 0x12, 0x34}},
      {"identity past block", {9, 0x30, 0x00, 0x10, 0x12, 0x34}, {9, 0xB0, 2}},
      {"erase unknown journal", {9, 0x31, 0x00, 0x04, 0x00, 0x00}, {9, 0xB1, 2}},
      {"fault count", {9, 0x20, 0, 0, 0, 0}, {9, 0x20, 0, 0, 0, 0}},
      {"fault record missing", {9, 0x20, 0, 1, 0, 1}, {9, 0xA0, 2}},
      {"osc count", {9, 0x14, 0, 0, 0, 0}, {9, 0x14, 0, 0, 0, 0}},
      {"unknown function", {9, 0x42, 0, 0, 0, 0}, {9, 0xC2, 1}},
  };
  // A fresh slave for every row keeps a write in one row from showing up in the next.
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Slave s(9);
    // The "read" row asks for two registers from 0x6B, so its reply has byte count 4 followed by
    // these two words high byte first: AE 41 56 52.
    s.regs[0x6B] = 0xAE41;
    s.regs[0x6C] = 0x5652;
    s.password = {0, 7, 0, 9};
    // value_or turns a silent answer (nullopt) into empty bytes, which matches a row whose reply
    // is left empty.
    EXPECT_EQ(s.Answer(c.request).value_or(Bytes{}), c.reply);
  }
}

TEST(SimSlave, WritesReachTheImage) {
  sim::Slave s(1);
  // A block write to 0x0100 (256) of two registers, with byte count 4 = 2 × 2.
  s.Answer({1, 0x10, 0x01, 0x00, 0x00, 0x02, 4, 0x12, 0x34, 0xAB, 0xCD});
  s.Answer({1, 0x06, 0x40, 0x00, 0x00, 0x02});
  // Value 0x0000 switches the coil off, where 0xFF00 would switch it on.
  s.Answer({1, 0x05, 0x30, 0x30, 0x00, 0x00});
  // An identity write to word 0x000E lands in regs[14], in the same image that reads use.
  s.Answer({1, 0x30, 0x00, 0x0E, 0xFF, 0xFF});
  EXPECT_EQ(s.regs[256], 0x1234);
  EXPECT_EQ(s.regs[257], 0xABCD);
  EXPECT_EQ(s.regs[0x4000], 2);
  EXPECT_EQ(s.coils.at(0x3030), false);
  EXPECT_EQ(s.regs[14], 0xFFFF);
  // A refused block write changes nothing.
  s.Answer({1, 0x10, 0x01, 0x00, 0x00, 0x02, 2, 0, 0});
  // That frame declared byte count 2 for two registers, which need 4. It is refused before any
  // register is touched.
  EXPECT_EQ(s.regs[256], 0x1234);
}

TEST(SimSlave, PasswordSetThenRead) {
  sim::Slave s(1);
  // Function 0x22 echoes the four digits it stores, and 0x21 then reads back the same digits.
  EXPECT_EQ(s.Answer({1, 0x22, 0, 4, 0, 2}).value(), (Bytes{1, 0x22, 0, 4, 0, 2}));
  EXPECT_EQ(s.Answer({1, 0x21, 0, 1, 0, 0}).value(), (Bytes{1, 0x21, 0, 4, 0, 2}));
}

TEST(SimSlave, EraseClearsOnlyTheNamedJournal) {
  for (uint8_t journal = 1; journal <= 3; ++journal) {
    SCOPED_TRACE(journal);
    sim::Slave s(1);
    // The "VT23-M5" image fills all three journals, so an erase shows only in the journal it
    // names. Journal 1 is faults, 2 is events and 3 is oscillograms.
    sim::FillVariant(s, "VT23-M5");
    s.Answer({1, 0x31, 0, journal, 0, 0});
    EXPECT_EQ(s.faults.empty(), journal == 1);
    EXPECT_EQ(s.events.empty(), journal == 2);
    EXPECT_EQ(s.oscillograms.empty(), journal == 3);
  }
}

TEST(SimSlave, OwnFunctionOverridesBuiltIn) {
  sim::Slave s(1);
  // An entry in functions takes precedence over the built-in handler for that code. Here 0x21 no
  // longer returns the password.
  s.functions[0x21] = [](sim::Slave& self, const Bytes&) -> std::optional<Bytes> {
    return Bytes{self.address, 0x21, 9, 9, 9, 9};
  };
  // A handler that returns nullopt makes the slave stay silent for that code.
  s.functions[0x45] = [](sim::Slave&, const Bytes&) -> std::optional<Bytes> { return std::nullopt; };
  EXPECT_EQ(s.Answer({1, 0x21, 0, 0, 0, 0}).value(), (Bytes{1, 0x21, 9, 9, 9, 9}));
  EXPECT_FALSE(s.Answer({1, 0x45, 0, 0, 0, 0}).has_value());
}

// (0, n) is answered with the short head, (n, 1) with the long one: the year
// byte sits at reply byte 6 or 7 and the frame grows by one.
TEST(SimSlave, JournalHeads) {
  // replyBytes counts the CRC. yearAt is the offset of the year byte, which is 6 after the short
  // head and 7 after the long one.
  struct Case {
    uint8_t function;
    Bytes words;
    size_t replyBytes;  // CRC included
    size_t yearAt;
  };
  const Case cases[] = {
      {0x20, {0, 0, 0, 2}, 20, 6}, {0x20, {0, 2, 0, 1}, 21, 7},
      {0x18, {0, 0, 0, 2}, 21, 6}, {0x18, {0, 2, 0, 1}, 22, 7},
      {0x17, {0, 2, 0, 1}, 21, 7},
  };
  sim::Slave s(4);
  // Stamp fields start with the year. The last field (7 here) comes out as the "extra" byte six
  // places after the year.
  const sim::Stamp first{20, 1, 1, 0, 0, 0, 0}, second{21, 2, 3, 4, 5, 6, 7};
  // Both journals hold the same two records, so whichever journal a fault-style function reads,
  // record 2 carries cause 2 and words 0x0102 and 0x0304.
  for (auto* j : {&s.faults, &s.oltc}) {
    j->push_back(sim::MakeFaultRecord(14, first, 1));
    j->push_back(sim::MakeFaultRecord(14, second, 2, 0x0102, 0x0304));
  }
  s.events.push_back(sim::MakeEventRecord(first, 1, 1, 1));
  s.events.push_back(sim::MakeEventRecord(second, 0x300, 0xBEEF, 2));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "function " << int(c.function) << " word1 " << int(c.words[1]));
    Bytes q{4, c.function};
    q.insert(q.end(), c.words.begin(), c.words.end());
    // WithCrc appends the two CRC bytes so the size can be compared with replyBytes. For example,
    // fault record 2 with the long head gives 21 bytes, and an event record is one byte longer.
    const Bytes r = sim::WithCrc(s.Answer(q).value());
    ASSERT_EQ(r.size(), c.replyBytes);
    EXPECT_EQ(r[c.yearAt], 21);
    EXPECT_EQ(r[c.yearAt + 6], 7);  // extra
    if (c.function == 0x18) {
      EXPECT_EQ(r[c.yearAt + 7] << 8 | r[c.yearAt + 8], 0x300);     // code
      EXPECT_EQ(r[c.yearAt + 9] << 8 | r[c.yearAt + 10], 0xBEEF);   // value
      EXPECT_EQ(r[c.yearAt + 11] << 8 | r[c.yearAt + 12], 2);       // source
    } else {
      EXPECT_EQ(r[3], 14);  // L
      EXPECT_EQ(r[c.yearAt + 7], 2);  // cause
      EXPECT_EQ(r[c.yearAt + 8] << 8 | r[c.yearAt + 9], 0x0102);
      EXPECT_EQ(r[c.yearAt + 10] << 8 | r[c.yearAt + 11], 0x0304);
    }
  }
  // A count request (all four words zero) answers with the number of records in the last word: 2
  // events here.
  EXPECT_EQ(s.Answer({4, 0x18, 0, 0, 0, 0}).value(), (Bytes{4, 0x18, 0, 0, 0, 2}));
}

struct VariantCase {
  const char* model;
  const char* padded;
  uint8_t faultLength;
  size_t faultReply;  // bytes with CRC, in the head the variant's reader asks
  bool shortHead;
  size_t oscHeader, oscPeriod;  // 0 = no oscillograms
  uint8_t fill;                 // what it puts in the bytes nobody reads
};

// Lets gtest print a parameter as just its model name.
void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.model; }

class SimVariant : public testing::TestWithParam<VariantCase> {};

TEST_P(SimVariant, IdentityJournalsAndOscillograms) {
  const VariantCase& c = GetParam();
  sim::Slave s(5);
  sim::FillVariant(s, c.model);
  EXPECT_EQ(s.ModelName(), c.padded);
  // The image keeps the slave's own Modbus address in register 16.
  EXPECT_EQ(s.regs[16], 5);  // own Modbus address

  ASSERT_FALSE(s.faults.empty());
  // A short-head variant is asked in the (0, n) form and the others in the (n, 1) form, as the
  // variant's reader would ask.
  const Bytes q = c.shortHead ? Bytes{5, 0x20, 0, 0, 0, 1} : Bytes{5, 0x20, 0, 1, 0, 1};
  const Bytes r = sim::WithCrc(s.Answer(q).value());
  EXPECT_EQ(r[3], c.faultLength);
  EXPECT_EQ(r.size(), c.faultReply);  // the layout's last field, then the CRC
  EXPECT_EQ(r[c.shortHead ? 6 : 7], 24);  // year byte
  // The record number is not repeated: bytes 2, 4-5 (and 6) hold the fill.
  for (size_t at : {size_t{2}, size_t{4}, size_t{5}, size_t{c.shortHead ? 5u : 6u}}) EXPECT_EQ(r[at], c.fill) << at;
  // The count reply also carries the fill in bytes 2-3, followed by a count of 3.
  EXPECT_EQ(s.Answer({5, 0x20, 0, 0, 0, 0}).value(), (Bytes{5, 0x20, c.fill, c.fill, 0, 3}));

  ASSERT_EQ(s.oscillograms.empty(), c.oscHeader == 0);
  if (c.oscHeader) {
    // (1, 0) asks for the header of oscillogram 1, and (1, 3) for its period 3.
    EXPECT_EQ(sim::WithCrc(s.Answer({5, 0x14, 0, 1, 0, 0}).value()).size(), c.oscHeader);
    const Bytes period = s.Answer({5, 0x14, 0, 1, 0, 3}).value();
    EXPECT_EQ(period.size() + 2, c.oscPeriod);
    // Bytes 2-5 of a period reply hold the fill, not the oscillogram and period numbers.
    EXPECT_EQ(Bytes(period.begin() + 2, period.begin() + 6), Bytes(4, c.fill));
    // Period 4 lies past the end of the oscillogram, so the request gets exception code 2.
    EXPECT_EQ(s.Answer({5, 0x14, 0, 1, 0, 4}).value(), (Bytes{5, 0x94, 2}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    All, SimVariant,
    testing::Values(VariantCase{"VT23-M5", "VT23-M5     ", 36, 41, true, 24, 34, 0x00},
                    VariantCase{"VT23-J3", "VT23-J3     ", 38, 44, false, 0, 0, 0x00},
                    VariantCase{"VT23-J7", "VT23-J7     ", 30, 36, false, 0, 0, 0xA5},
                    VariantCase{"KPDN7L", "KPDN7L      ", 19, 25, false, 0, 0, 0x00},
                    VariantCase{"VT23-MN5", "VT23-MN5    ", 68, 74, false, 28, 58, 0xA5},
                    VariantCase{"VT23-M7", "VT23-M7     ", 16, 21, false, 0, 0, 0x00},
                    VariantCase{"VT23-FR5", "VT23-FR5    ", 70, 77, false, 28, 68, 0xA5},
                    VariantCase{"VT23-M57", "VT23-M57    ", 38, 42, false, 26, 34, 0xA5},
                    VariantCase{"VT23-UX", "VT23-UX     ", 16, 21, false, 0, 0, 0x00},
                    VariantCase{"VT21", "VT21        ", 14, 21, false, 0, 0, 0xA5},
                    VariantCase{"VT22-X", "VT22-X      ", 14, 21, false, 0, 0, 0x00}),
    [](const testing::TestParamInfo<VariantCase>& i) {
      // Test names may hold only letters, digits and underscores, so "VT23-M5" becomes "VT23_M5".
      std::string n = i.param.model;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(SimVariantImage, UnknownNameGetsOnlyTheName) {
  sim::Slave s(2);
  // Register 300 is set before the fill so the test can show that FillVariant clears the whole
  // image first.
  s.regs[300] = 7;
  sim::FillVariant(s, "NONAME");
  // The model name is padded with spaces to 12 characters.
  EXPECT_EQ(s.ModelName(), "NONAME      ");
  EXPECT_EQ(s.regs[300], 0);
  EXPECT_TRUE(s.faults.empty());
}

// Header fields at the reply offsets of each layout (year, trigger code,
// options) and the digital bytes after the layout's last phasor pair.
TEST(SimOscillogram, LayoutOffsets) {
  struct Case {
    sim::OscLayout layout;
    size_t yearAt, triggerAt;
    // A value of -1 marks a layout that has no options field.
    int optionsAt;
    size_t digitalAt;
  };
  const Case cases[] = {
      {sim::OscLayout::M5, 12, 20, -1, 24},
      {sim::OscLayout::MN5, 14, 22, 24, 44},
      {sim::OscLayout::M57, 12, 20, 22, 24},
      {sim::OscLayout::FR5, 16, 24, -1, 56},
  };
  sim::OscHeaderFields f;
  // 0x8001 sets both the top and the bottom bit, so a byte swap or a dropped high byte would show.
  f.periodCount = 0x8001;
  f.time.year = 33;
  f.triggerCode = 0x0102;
  f.options = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(sim::OscHeaderLength(c.layout));
    // Address, function and two bytes come first, so the offsets in the table are reply offsets,
    // and OscHeaderLength counts the CRC.
    Bytes h{1, 0x14, 0, 1};
    const Bytes body = sim::MakeOscHeader(c.layout, f);
    h.insert(h.end(), body.begin(), body.end());
    h = sim::WithCrc(h);
    ASSERT_EQ(h.size(), sim::OscHeaderLength(c.layout));
    EXPECT_EQ(h[4] << 8 | h[5], 0x8001);
    EXPECT_EQ(h[c.yearAt], 33);
    EXPECT_EQ(h[c.triggerAt] << 8 | h[c.triggerAt + 1], 0x0102);
    if (c.optionsAt >= 0) {
      EXPECT_EQ(h[static_cast<size_t>(c.optionsAt)], 4);
    }

    Bytes p{1, 0x14, 0, 1, 0, 1};
    // The sample pair (3, -4) is sent as big-endian 16-bit words, so -4 appears as 0xFFFC. The
    // digital byte 0xA5 follows the layout's last phasor pair.
    const Bytes period = sim::MakeOscPeriod(c.layout, 4998, {{3, -4}}, {0xA5});
    p.insert(p.end(), period.begin(), period.end());
    p = sim::WithCrc(p);
    ASSERT_EQ(p.size(), sim::OscPeriodLength(c.layout));
    EXPECT_EQ(p[6] << 8 | p[7], 4998);
    EXPECT_EQ(p[8] << 8 | p[9], 3);
    EXPECT_EQ(p[10] << 8 | p[11], 0xFFFC);
    EXPECT_EQ(p[c.digitalAt], 0xA5);
  }
}

}  // namespace
