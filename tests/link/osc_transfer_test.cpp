// Oscillogram count, header and period transfers (function 0x14).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>

#include "link/comport.h"
#include "link/modbus.h"
#include "peer.h"

namespace {

// Adds nothing to PeerLink: `peer`, `m` and `Judged` come from that fixture, and `peer` answers
// each request with the bytes given to ReplyAlways.
class OscLink : public PeerLink {};

// Result codes used throughout this file: 1 success, -1 silence, -2 exception reply, -3 wrong
// length, -4 bad CRC or frame. The count is read as a big-endian word from bytes 4-5, so "80 00"
// gives 0x8000.
TEST_F(OscLink, CountRequestAndResultCodes) {
  // A correct eight-byte frame with two extra bytes after it. The CRC at bytes 6-7 still matches,
  // yet the row expects -3, so a reply longer than expected is refused as a length fault.
  Bytes tenBytes = WithCrc(Hex("01 14 00 07 00 2A"));
  tenBytes.insert(tenBytes.end(), {0xEE, 0xEE});
  struct Row {
    const char* name;
    Bytes reply;
    int result;
    uint16_t count;
  };
  // Silence is the final row, matching the header test, where the silence row is marked as
  // latching.
  const Row rows[] = {
      {"eight bytes", WithCrc(Hex("01 14 00 07 80 00")), 1, 0x8000},
      {"ten bytes, CRC at 6-7: longer than the reply", tenBytes, -3, 5},
      {"seven bytes", Hex("01 14 00 07 00 2A 00"), -3, 5},
      {"exception", WithCrc(Hex("01 94 01")), -2, 5},
      {"bad crc", Hex("01 14 00 07 00 2A 00 00"), -4, 5},
      {"silence", {}, -1, 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    peer.ReplyAlways(r.reply);
    Judged([&] {
      // The count starts at 5, so each failure row expecting 5 shows that a failed read leaves the
      // caller's value unchanged.
      uint16_t count = 5;
      EXPECT_EQ(m.ReadOscCount(count), r.result);
      EXPECT_EQ(count, r.count);
      // Whatever the reply, exactly one request goes out, with zeros in bytes 2-5.
      EXPECT_EQ(peer.Requests(), std::vector<Bytes>{WithCrc(Hex("01 14 00 00 00 00"))});
    });
  }
}

// Header frames of oscillogram n (bytes 2-3): PeriodCount 0x8000, the scale
// words 0x0101 * k, PreTrigger 0x00C8, time 24-06-30 22:59:60.1000, trigger
// 0x0033, options 0x04.
Bytes HeaderFrame(int length, std::initializer_list<int> scaleAt, int preAt, int yearAt, int optionsAt,
                  uint16_t n = 1) {
  // The frame is `length` bytes in total, including the CRC. That is why a 27-byte HeaderFrame is
  // one short of the 28 the reader expects.
  FrameBuilder f(static_cast<size_t>(length), 0x14);
  f.Word(2, n).Word(4, 0x8000);
  uint16_t k = 1;
  // Scale words are numbered in offset order, so the field that ends up with 0x0202 identifies the
  // second offset. For example, {6, 8, 10} puts 0x0101 at 6, 0x0202 at 8 and 0x0303 at 10.
  for (int at : scaleAt) f.Word(static_cast<size_t>(at), static_cast<uint16_t>(0x0101 * k++));
  f.Word(static_cast<size_t>(preAt), 200);
  const size_t y = static_cast<size_t>(yearAt);
  // The year byte 24 is read back as 2024. Second 60 and millisecond 1000 are the highest values
  // the range test keeps, and the trigger word follows at y + 8.
  f.Byte(y, 24).Byte(y + 1, 6).Byte(y + 2, 30).Byte(y + 3, 22).Byte(y + 4, 59).Byte(y + 5, 60).Word(y + 6, 1000)
      .Word(y + 8, 0x33);
  // A negative optionsAt writes no options byte. The M5 and FR5 rows then expect StaleHeader's
  // 0xAA to survive.
  if (optionsAt >= 0) f.Byte(static_cast<size_t>(optionsAt), 0x04);
  return f.Done();
}

// A scale field that still holds this value after a read shows that the layout does not write that
// field.
constexpr uint32_t Untouched = 0xDEAD;

OscHeader StaleHeader() {
  OscHeader h;
  // Every scale field starts at the sentinel, and Options starts at 0xAA. This tells a field the
  // reader left alone apart from one it wrote with zero.
  h.ScaleI = h.ScaleI0 = h.ScaleU = h.ScaleIHigh = h.ScaleILow = Untouched;
  h.Options = 0xAA;
  return h;
}

// fr5Op selects ReadOscHeader_FR5 instead of ReadOscHeader_M5. `length` is passed to the reader,
// and the remaining fields are the values expected afterwards.
struct HeaderCase {
  const char* name;
  bool fr5Op;
  int length;
  Bytes reply;
  uint32_t scaleI, scaleIHigh, scaleILow, scaleI0, scaleU;
  uint8_t options;
};

TEST_F(OscLink, HeaderLayouts) {
  // Each reader picks the field layout from the length. With the M5 reader, 24 gives ScaleI and
  // ScaleI0, and 28 adds ScaleU and options at 24. With the FR5 reader, 26 gives the two-scale
  // layout with options at 22, and 28 fills ScaleIHigh, ScaleILow, ScaleI0 and ScaleU but never
  // ScaleI.
  const HeaderCase cases[] = {
      {"M5", false, 24, HeaderFrame(24, {6, 8}, 10, 12, -1, 3), 0x0101, Untouched, Untouched, 0x0202, Untouched, 0xAA},
      {"MN5", false, 28, HeaderFrame(28, {6, 8, 10}, 12, 14, 24, 3), 0x0101, Untouched, Untouched, 0x0202, 0x0303, 4},
      {"M57", true, 26, HeaderFrame(26, {6, 8}, 10, 12, 22, 3), 0x0101, Untouched, Untouched, 0x0202, Untouched, 4},
      {"FR5", true, 28, HeaderFrame(28, {6, 8, 10, 12}, 14, 16, -1, 3), Untouched, 0x0101, 0x0202, 0x0303, 0x0404, 0xAA},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    peer.ReplyAlways(c.reply);
    Judged([&] {
      OscHeader h = StaleHeader();
      // Header number 3 appears in bytes 2-3 of both the request and the reply.
      EXPECT_EQ(c.fr5Op ? m.ReadOscHeader_FR5(3, &h, c.length) : m.ReadOscHeader_M5(3, &h, c.length), 1);
      EXPECT_EQ(peer.Requests(), std::vector<Bytes>{WithCrc(Hex("01 14 00 03 00 00"))});
      EXPECT_EQ(h.PeriodCount, 32768u);
      EXPECT_EQ(h.ScaleI, c.scaleI);
      EXPECT_EQ(h.ScaleIHigh, c.scaleIHigh);
      EXPECT_EQ(h.ScaleILow, c.scaleILow);
      EXPECT_EQ(h.ScaleI0, c.scaleI0);
      EXPECT_EQ(h.ScaleU, c.scaleU);
      EXPECT_EQ(h.Options, c.options);
      EXPECT_EQ(h.PreTriggerMs, 200u);
      EXPECT_EQ(h.Year, 2024);
      EXPECT_EQ(h.Month, 6);
      EXPECT_EQ(h.Day, 30);
      EXPECT_EQ(h.Hour, 22);
      EXPECT_EQ(h.Minute, 59);
      EXPECT_EQ(h.Second, 60);
      EXPECT_EQ(h.Milliseconds, 1000);
      EXPECT_EQ(h.TriggerCode, 0x33u);
    });
  }
}

// Offsets count from the year byte at 12 in the 24-byte layout. From the rows: the year has no
// check (255 gives 2255), month must be 1-12, day 1-31 and hour 0-23, while minute and second
// accept up to 60 and milliseconds up to 1000. Any value out of range is stored as 1.
TEST_F(OscLink, HeaderTimeFieldsOutOfRangeBecomeOne) {
  struct Row {
    int offset;  // from the year byte
    uint16_t raw;
    bool word;
    // A pointer to the OscHeader field that the row checks, read back through `h.*r.field`.
    uint16_t OscHeader::*field;
    uint16_t expected;
  };
  const Row rows[] = {
      {0, 255, false, &OscHeader::Year, 2255}, {1, 0, false, &OscHeader::Month, 1},
      {1, 13, false, &OscHeader::Month, 1},    {1, 12, false, &OscHeader::Month, 12},
      {2, 0, false, &OscHeader::Day, 1},       {2, 32, false, &OscHeader::Day, 1},
      {3, 24, false, &OscHeader::Hour, 1},     {3, 0, false, &OscHeader::Hour, 0},
      {4, 60, false, &OscHeader::Minute, 60},  {4, 61, false, &OscHeader::Minute, 1},
      {5, 60, false, &OscHeader::Second, 60},  {5, 61, false, &OscHeader::Second, 1},
      {6, 1000, true, &OscHeader::Milliseconds, 1000},
      {6, 1001, true, &OscHeader::Milliseconds, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "offset " << r.offset << " raw " << r.raw);
    FrameBuilder f(24, 0x14);
    f.Word(2, 1).Byte(13, 5).Byte(14, 5);  // a valid month and day unless the row says otherwise
    // Milliseconds is the only two-byte field; every other time field is a single byte.
    if (r.word)
      f.Word(12 + static_cast<size_t>(r.offset), r.raw);
    else
      f.Byte(12 + static_cast<size_t>(r.offset), static_cast<uint8_t>(r.raw));
    peer.ReplyAlways(f.Done());
    Judged([&] {
      OscHeader h;
      ASSERT_EQ(m.ReadOscHeader_M5(1, &h, 24), 1);
      EXPECT_EQ(h.*r.field, r.expected);
    });
  }
}

// PeriodCount keeps its initial 0 and ScaleI keeps the sentinel, showing that a failed read writes
// no field of the record.
TEST_F(OscLink, HeaderResultCodesLeaveTheRecord) {
  Bytes shortByOne = HeaderFrame(27, {6, 8, 10}, 12, 14, 24);  // right CRC, 27 bytes
  Bytes badCrc = HeaderFrame(28, {6, 8, 10}, 12, 14, 24);
  // Flipping one bit of the PeriodCount word breaks the CRC, so this row expects -4 rather than a
  // changed count.
  badCrc[5] ^= 1;
  struct Row {
    const char* name;
    Bytes reply;
    int result;
  };
  const Row rows[] = {
      {"27 bytes for 28", shortByOne, -3},
      {"29-byte frame for 28", HeaderFrame(29, {6, 8, 10}, 12, 14, 24), -3},
      {"bad crc", badCrc, -4},
      {"exception", WithCrc(Hex("01 94 02")), -2},
      {"another slave's header", [] { Bytes b = HeaderFrame(28, {6, 8, 10}, 12, 14, 24); b[0] = 2;
                                      b.resize(26); return WithCrc(b); }(), -4},
      {"silence", {}, -1},  // latches: last
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    peer.ReplyAlways(r.reply);
    Judged([&] {
      OscHeader h = StaleHeader();
      EXPECT_EQ(m.ReadOscHeader_M5(1, &h, 28), r.result);
      EXPECT_EQ(h.PeriodCount, 0u);
      EXPECT_EQ(h.ScaleI, Untouched);
    });
  }
}

TEST(OscContainer, ZeroedAndShapedPerVariant) {
  // The constructor arguments are analog channels, digital channels and periods, and every array
  // starts at zero.
  TComtrade_dat_MODBUS data(12, 66, 5);
  for (uint32_t p = 0; p < 5; ++p) {
    EXPECT_EQ(data.Frequency[p], 0.0);
    for (uint32_t c = 0; c < 12; ++c) EXPECT_EQ(data.Magnitude[c][p] + data.Phase[c][p], 0.0);
    for (uint32_t d = 0; d < 66; ++d) EXPECT_EQ(data.Digital[d][p], 0);
  }
  struct Row {
    int deviceType;
    uint8_t options;
    bool known;
    OscVariantShape shape;
  };
  // Options only matter for type 8. Bit 2 (0x04) gives 12 analog channels, while 0x03 still gives
  // 9. Type 4 returns false, and the shape is then not checked. The period and header lengths
  // match the frame lengths the reader tests pass for each layout.
  const Row rows[] = {
      {0, 0, true, {4, 16, 34, 24}},   {8, 0x00, true, {9, 66, 58, 28}}, {8, 0x03, true, {9, 66, 58, 28}},
      {8, 0x04, true, {12, 66, 58, 28}}, {10, 0, true, {12, 56, 68, 28}}, {11, 0, true, {4, 41, 34, 26}},
      {4, 0, false, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "type " << r.deviceType << " options " << int(r.options));
    OscVariantShape s{};
    ASSERT_EQ(OscShapeFor(r.deviceType, r.options, s), r.known);
    if (!r.known) continue;
    EXPECT_EQ(s.AnalogCount, r.shape.AnalogCount);
    EXPECT_EQ(s.DigitalCount, r.shape.DigitalCount);
    EXPECT_EQ(s.PeriodLength, r.shape.PeriodLength);
    EXPECT_EQ(s.HeaderLength, r.shape.HeaderLength);
  }
}

// Period p of oscillogram n (bytes 2-5).
Bytes PeriodFrame(int length, uint16_t freq, std::initializer_list<std::pair<int, int>> pairs,
                  std::initializer_list<std::pair<size_t, uint16_t>> words = {}, uint16_t n = 1, uint16_t p = 1) {
  FrameBuilder f(static_cast<size_t>(length), 0x14);
  // Words at 2, 4 and 6 hold the oscillogram number, period number and frequency. Phasor pairs
  // start at byte 8, four bytes each, and `words` are written last so they can overwrite any
  // offset.
  f.Word(2, n).Word(4, p).Word(6, freq);
  size_t at = 8;
  for (auto [re, im] : pairs) {
    // Negative values become two's-complement words; for example -32768 becomes 0x8000. The "most
    // negative" row then expects phase pi, which shows the reader treats them as signed.
    f.Word(at, static_cast<uint16_t>(re)).Word(at + 2, static_cast<uint16_t>(im));
    at += 4;
  }
  for (auto [pos, w] : words) f.Word(pos, w);
  return f.Done();
}

constexpr double Sqrt2 = std::numbers::sqrt2;
constexpr double Pi = std::numbers::pi;

TEST_F(OscLink, PhasorsAndFrequency) {
  struct Row {
    const char* name;
    uint16_t freq;
    int re, im;
    double frequency, magnitude, phase;
  };
  // Frequency is the word divided by 100, so 4998 gives 49.98. Magnitude is hypot(re, im) * sqrt2
  // * 0.01; for example 3+4j gives 5 * 1.41421 * 0.01 ≈ 0.0707. Phase is atan2(im, re), and the
  // zero phasor gives 0.
  const Row rows[] = {
      {"3+4j", 5000, 3, 4, 50.0, 5 * Sqrt2 * 0.01, std::atan2(4.0, 3.0)},
      {"on +imaginary axis", 4998, 0, 100, 49.98, Sqrt2, Pi / 2},
      {"on -imaginary axis", 4999, 0, -100, 49.99, Sqrt2, -Pi / 2},
      {"zero phasor", 0, 0, 0, 0.0, 0.0, 0.0},
      {"most negative", 5000, -32768, 0, 50.0, 32768 * Sqrt2 * 0.01, Pi},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Pair 0 and pair 3 are identical, so channel 3's smaller scale stands out. Oscillogram 2,
    // period 3 lands at index 2.
    peer.ReplyAlways(PeriodFrame(34, r.freq, {{r.re, r.im}, {0, 0}, {0, 0}, {r.re, r.im}}, {}, 2, 3));
    Judged([&] {
      TComtrade_dat_MODBUS data(4, 16, 3);
      EXPECT_EQ(m.ReadOscPeriod_M5(2, 3, &data, 34), 1);
      EXPECT_EQ(peer.Requests(), std::vector<Bytes>{WithCrc(Hex("01 14 00 02 00 03"))});
      EXPECT_DOUBLE_EQ(data.Frequency[2], r.frequency);
      EXPECT_NEAR(data.Magnitude[0][2], r.magnitude, 1e-9);
      EXPECT_NEAR(data.Phase[0][2], r.phase, 1e-12);
      EXPECT_NEAR(data.Magnitude[3][2], r.magnitude / 10, 1e-9);  // zero-sequence channel: 0.001
      EXPECT_EQ(data.Frequency[0] + data.Frequency[1], 0.0);     // only index p - 1 written
    });
  }
}

TEST_F(OscLink, M5AndM57DigitalChannels) {
  Judged([&] {
    TComtrade_dat_MODBUS m5(4, 16, 1);
    peer.ReplyAlways(PeriodFrame(34, 5000, {}, {{24, 0xFF81}, {26, 0x0140}}));
    ASSERT_EQ(m.ReadOscPeriod_M5(1, 1, &m5, 34), 1);
    // Only the low byte of each word counts. 0xFF81 gives channels 0 and 7, and 0x0140 gives bit 6
    // of the second word, which is channel 14.
    const int m5Expected[16] = {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0};  // bits 8+ of the words ignored
    for (int d = 0; d < 16; ++d) EXPECT_EQ(m5.Digital[d][0], m5Expected[d]) << d;

    TComtrade_dat_MODBUS m57(4, 41, 1);
    FrameBuilder f(34, 0x14);
    f.Word(2, 1).Word(4, 1).Word(24, 0x0401).Word(26, 0x0801).Byte(28, 0x9C).Byte(29, 0x85).Byte(30, 0x19);
    peer.ReplyAlways(f.Done());
    // M57 reads the same 34-byte period length as M5 but decodes 41 digital channels.
    ASSERT_EQ(m.ReadOscPeriod_M57(1, 1, &m57, 34), 1);
    std::vector<int> on;
    for (int d = 0; d < 41; ++d)
      if (m57.Digital[d][0]) on.push_back(d);
    // word24 bits 0,10; word26 bits 0,11; byte28 0x9C: bit 2 -> 25, bits 4,7 -> 26,29;
    // byte29 0x85: bits 0,2 -> 30,32, bit 7 -> 36; byte30 0x19: bits 0,3 -> 37,40.
    EXPECT_EQ(on, (std::vector<int>{0, 10, 11, 22, 25, 26, 29, 30, 32, 36, 37, 40}));
    // No phasor words were set, so channel 3 reads as zero.
    EXPECT_NEAR(m57.Magnitude[3][0], 0.0, 1e-12);
  });
}

TEST_F(OscLink, MN5ChannelsFollowOptionsBit2) {
  Judged([&] {
    // Pairs 0..8: currents, then the phase voltages Ua, Ub, Uc and 3U0.
    const Bytes frame = PeriodFrame(58, 5000,
                                    {{10, 0}, {0, 10}, {-10, 0}, {1000, 0}, {20, 0}, {100, 0}, {-50, 87}, {-50, -87},
                                     {7, 0}},
                                    {{44, 0x8001}, {46, 0x0002}, {48, 0x0200}, {50, 0x0001}, {52, 0x0300}, {54, 0x0008}});
    peer.ReplyAlways(frame);

    OscHeader twelve;
    twelve.Options = 0x04;
    TComtrade_dat_MODBUS d12(12, 66, 1);
    ASSERT_EQ(m.ReadOscPeriod_MN5(1, 1, &d12, 58, &twelve), 1);
    struct Ch {
      int channel;
      double re, im;
      double scale;
    };
    // In the 12-channel layout, channels 5-7 are line voltages built from the phase pairs. For
    // example, channel 5 = Ua - Ub = (100 + 50, 0 - 87) = (150, -87). Channels 8-10 are Ua, Ub and
    // Uc, and channel 11 is 3U0.
    const Ch expect12[] = {
        {0, 10, 0, 0.01},    {3, 1000, 0, 0.001},  {4, 20, 0, 0.01},   {5, 150, -87, 0.01}, {6, 0, 174, 0.01},
        {7, -150, -87, 0.01}, {8, 100, 0, 0.01},   {9, -50, 87, 0.01}, {10, -50, -87, 0.01}, {11, 7, 0, 0.01},
    };
    for (const Ch& c : expect12) {
      SCOPED_TRACE(c.channel);
      EXPECT_NEAR(d12.Magnitude[c.channel][0], std::hypot(c.re, c.im) * Sqrt2 * c.scale, 1e-9);
      EXPECT_NEAR(d12.Phase[c.channel][0], std::atan2(c.im, c.re), 1e-12);
    }

    OscHeader nine;
    nine.Options = 0x03;  // other bits do not make 12 channels
    TComtrade_dat_MODBUS d9(9, 66, 1);
    ASSERT_EQ(m.ReadOscPeriod_MN5(1, 1, &d9, 58, &nine), 1);
    // With 9 channels there are no line voltages: channels 5-7 are Ua, Ub and Uc, and channel 8 is
    // 3U0. Channel 3 still uses the 0.001 scale.
    const Ch expect9[] = {{3, 1000, 0, 0.001}, {5, 100, 0, 0.01}, {6, -50, 87, 0.01}, {8, 7, 0, 0.01}};
    for (const Ch& c : expect9) {
      SCOPED_TRACE(c.channel);
      EXPECT_NEAR(d9.Magnitude[c.channel][0], std::hypot(c.re, c.im) * Sqrt2 * c.scale, 1e-9);
      EXPECT_NEAR(d9.Phase[c.channel][0], std::atan2(c.im, c.re), 1e-12);
    }
    std::vector<int> on;
    for (int d = 0; d < 66; ++d)
      if (d9.Digital[d][0]) on.push_back(d);
    // 44: bits 0,15; 46: bit 1; 48: bit 9; 50: bit 0; 52: bits 8,9; 54: bit 3.
    EXPECT_EQ(on, (std::vector<int>{0, 15, 17, 41, 42, 60, 61, 65}));
  });
}

TEST_F(OscLink, FR5TwelveChannelsAndDigital) {
  Judged([&] {
    FrameBuilder f(68, 0x14);
    f.Word(2, 1).Word(4, 2).Word(6, 5012);
    // The twelve pairs have re = 100 * (k + 1) and im = 0. At scale 0.01 each magnitude is (k + 1)
    // * sqrt2, so none of the twelve channels uses the 0.001 scale.
    for (int k = 0; k < 12; ++k) f.Word(8 + 4 * static_cast<size_t>(k), static_cast<uint16_t>(100 * (k + 1)));
    f.Word(56, 0x8000).Word(58, 0x0001).Word(60, 0x0300).Word(62, 0x0001).Word(64, 0x0009);
    peer.ReplyAlways(f.Done());
    TComtrade_dat_MODBUS data(12, 56, 2);
    // A null header is accepted, and period 2 is written to index 1.
    ASSERT_EQ(m.ReadOscPeriod_FR5(1, 2, &data, 68, nullptr), 1);
    EXPECT_DOUBLE_EQ(data.Frequency[1], 50.12);
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(data.Magnitude[k][1], (k + 1) * Sqrt2, 1e-9) << k;
    std::vector<int> on;
    for (int d = 0; d < 56; ++d)
      if (data.Digital[d][1]) on.push_back(d);
    EXPECT_EQ(on, (std::vector<int>{15, 16, 40, 41, 42, 52, 55}));
  });
}

TEST_F(OscLink, FailedPeriodWritesNothing) {
  // Only 57 bytes against the 58 the reader expects, so the result is -3.
  Bytes short57 = PeriodFrame(57, 5000, {{3, 4}});
  struct Row {
    const char* name;
    Bytes reply;
    int result;
  };
  const Row rows[] = {
      {"57 bytes", short57, -3},
      {"bad crc", [] { Bytes b = PeriodFrame(58, 5000, {{3, 4}}); b[9] ^= 1; return b; }(), -4},
      {"exception", WithCrc(Hex("01 94 03")), -2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    peer.ReplyAlways(r.reply);
    Judged([&] {
      TComtrade_dat_MODBUS data(9, 66, 1);
      EXPECT_EQ(m.ReadOscPeriod_MN5(1, 1, &data, 58, nullptr), r.result);
      // Frequency and magnitude stay at their constructed zero on every failure path.
      EXPECT_EQ(data.Frequency[0], 0.0);
      EXPECT_EQ(data.Magnitude[0][0], 0.0);
    });
  }
}

TEST_F(OscLink, PeriodReplyEndsTheExchangeWithoutWaitingOutTheInterval) {
  Judged(
      [&] {
        // A download asks hundreds of periods: each must end when its last byte is
        // in, not after the 50 ms read interval.
        peer.ReplyAlways(PeriodFrame(68, 5000, {{3, 4}}));
        TComtrade_dat_MODBUS data(12, 56, 1);
        long best = 1000;
        // The best of five runs is kept, so one slow exchange does not fail the test, while even
        // the best must beat the 50 ms interval.
        for (int i = 0; i < 5; ++i) {
          const auto t0 = std::chrono::steady_clock::now();
          ASSERT_EQ(m.ReadOscPeriod_FR5(1, 1, &data, 68, nullptr), 1);
          best = std::min<long>(
              best,
              std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
        }
        EXPECT_LT(best, 40);
      },
      nullptr, {}, std::chrono::milliseconds(35));
}

TEST_F(OscLink, PeriodOutsideTheContainerIsRefusedWithoutTraffic) {
  Judged([&] {
    peer.ReplyAlways(PeriodFrame(34, 5000, {{3, 4}}));
    TComtrade_dat_MODBUS data(4, 16, 2);
    // Periods are numbered from 1: 0, and 3 for a two-period container, are refused. So are a null
    // container and a length too short for the layout; all four return -3 before any request is
    // sent.
    EXPECT_EQ(m.ReadOscPeriod_M5(1, 0, &data, 34), -3);
    EXPECT_EQ(m.ReadOscPeriod_M5(1, 3, &data, 34), -3);
    EXPECT_EQ(m.ReadOscPeriod_M5(1, 1, nullptr, 34), -3);
    EXPECT_EQ(m.ReadOscPeriod_M5(1, 1, &data, 20), -3);  // too short for the layout
    EXPECT_TRUE(peer.Requests().empty());
    // A container with fewer channels than the layout: the rest is skipped.
    peer.ReplyAlways(PeriodFrame(58, 5000, {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}));
    OscHeader twelve;
    twelve.Options = 0x04;
    TComtrade_dat_MODBUS nine(9, 10, 1);
    // Nine analog and ten digital channels against a 12-channel layout still return 1.
    EXPECT_EQ(m.ReadOscPeriod_MN5(1, 1, &nine, 58, &twelve), 1);
  });
}

}  // namespace
