// The COMTRADE writer without a window: file texts, synthesis, time stamps,
// and the file set on disk. Files are checked by the independent reader.
#include "oscillograph/comtrade.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "comtrade_reader.h"
#include "support/write_conditions.h"

namespace {

namespace fs = std::filesystem;
using comtrade::Samples;

// Samples owned by the test.
struct TestSamples {
  // Every channel vector holds one value per period: mag and phase are analog × periods, dig is
  // digital × periods of zeros, and freq holds 50 for every period until a test overwrites it.
  TestSamples(uint32_t analog, uint32_t digital, uint32_t periods)
      : mag(analog, std::vector<double>(periods)),
        phase(analog, std::vector<double>(periods)),
        freq(periods, 50),
        dig(digital, std::vector<int32_t>(periods)) {}
  // The pointer arrays are cleared first so that a second call does not append to them. The
  // returned Samples points into this object's vectors, so it is valid only while the object lives
  // and its vectors are not resized. Its third count is freq's length.
  Samples View() {
    magP.clear(), phaseP.clear(), digP.clear();
    for (auto& v : mag) magP.push_back(v.data());
    for (auto& v : phase) phaseP.push_back(v.data());
    for (auto& v : dig) digP.push_back(v.data());
    return {static_cast<uint32_t>(mag.size()), static_cast<uint32_t>(dig.size()),
            static_cast<uint32_t>(freq.size()), magP.data(), phaseP.data(), freq.data(), digP.data()};
  }
  // Indexed [channel][period], so s.mag[1][0] is channel 1 in period 0.
  std::vector<std::vector<double>> mag, phase;
  std::vector<double> freq;
  std::vector<std::vector<int32_t>> dig;
  // These are members rather than locals so that the arrays View hands out still exist after it
  // returns.
  std::vector<const double*> magP, phaseP;
  std::vector<const int32_t*> digP;
};

// Builds a 256-register block. The first 13 registers pack the 26 identity characters two at a
// time, registers 13 and 14 hold the serial halves, and 240 to 255 are filled with 0x2020. ident26
// must have at least 26 characters; the default is 7 + 5 + 1 + 13 = 26.
std::array<uint16_t, 256> Regs(const std::string& ident26 = "VT23-M5" + std::string(5, ' ') + "2" +
                                                              std::string(13, ' '),
                                uint16_t serialHigh = 0, uint16_t serialLow = 1234) {
  std::array<uint16_t, 256> r{};
  // The even-indexed character goes in the high byte. The bytes are cast to uint8_t first so that
  // a byte above 0x7F is not sign-extended into the high byte.
  for (int i = 0; i < 13; ++i)
    r[i] = static_cast<uint16_t>(static_cast<uint8_t>(ident26[2 * i]) << 8 | static_cast<uint8_t>(ident26[2 * i + 1]));
  r[13] = serialHigh;
  r[14] = serialLow;
  // Each of these registers holds two spaces, which gives blank station and feeder names;
  // NamesOfTheMN5Family overwrites some of them.
  for (int i = 240; i < 256; ++i) r[i] = 0x2020;
  return r;
}

// The defaults give a trigger at 15 June 2012, 10:20:30.250 with a 300 ms pre-trigger. M5WholeFile
// therefore expects a first sample at 10:20:29.950000, which is 30.250 − 0.300.
OscHeader Header(uint32_t periods, uint16_t y = 2012, uint16_t mo = 6, uint16_t d = 15, uint16_t h = 10,
                 uint16_t mi = 20, uint16_t s = 30, uint16_t ms = 250, uint32_t pre = 300) {
  OscHeader hd;
  hd.Year = y, hd.Month = mo, hd.Day = d, hd.Hour = h, hd.Minute = mi, hd.Second = s, hd.Milliseconds = ms;
  hd.PeriodCount = periods;
  hd.PreTriggerMs = pre;
  return hd;
}

// The text must end every line, including the last, with CR LF. A trailing CR LF yields no empty
// last element, because the loop stops once at reaches the size.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t e = text.find("\r\n", at);
    out.push_back(text.substr(at, e - at));
    at = e + 2;
  }
  return out;
}

// A failed BuildFileSet is recorded as a non-fatal expectation, and the set is returned either way
// so the test can continue.
comtrade::FileSet Build(int type, const OscHeader& h, TestSamples& s,
                        const std::array<uint16_t, 256>& regs = Regs()) {
  comtrade::FileSet set;
  // The argument holds pointers to h and regs, which both outlive the call; s.View() is rebuilt on
  // each call.
  EXPECT_TRUE(comtrade::BuildFileSet({type, &h, regs.data(), s.View()}, set));
  return set;
}

// Parses the texts with the separate reader, not with the writer's own code. On failure the
// reader's error string is attached to the expectation.
comtrade_reader::Record ReadBack(const comtrade::FileSet& set) {
  comtrade_reader::Record r;
  std::string error;
  EXPECT_TRUE(comtrade_reader::Read(set.Cfg, set.Dat, r, error)) << error;
  return r;
}

TEST(ComtradeCfg, M5WholeFile) {
  OscHeader h = Header(2);
  h.ScaleI = 12345;
  h.ScaleI0 = 7;
  TestSamples s(4, 16, 2);
  const comtrade::FileSet set = Build(0, h, s);
  // The identity line is the 26 register characters, then ",SN ", then the serial padded to six
  // digits, so 1234 becomes 001234.
  std::string want = "VT23-M5" + std::string(5, ' ') + "2" + std::string(13, ' ') + ",SN 001234\r\n20,4A,16D\r\n";
  for (const char* n : {"01,Ток Ia", "02,Ток Ib", "03,Ток Ic"})
    want += std::string(n) + ",,,A,123.450000,0.000000,0,-32768,32767\r\n";
  want += "04,Ток Io,,,A,0.070000,0.000000,0,-32768,32767\r\n";
  for (int i = 1; i <= 8; ++i) want += std::to_string(i) + ",Вход " + std::to_string(i) + ",0\r\n";
  for (int i = 1; i <= 8; ++i) want += std::to_string(8 + i) + ",Реле " + std::to_string(i) + ",0\r\n";
  // Dates are in the 1991 mm/dd/yy form; the line after the format line is absent, so there is no
  // timemult.
  want += "50\r\n1\r\n1600,64\r\n06/15/12,10:20:29.950000\r\n06/15/12,10:20:30.250000\r\nASCII\r\n";
  EXPECT_EQ(set.Cfg, want);
  EXPECT_EQ(set.Hdr, "Пуск МТЗ 1-1     \r\n");
  // 2 periods × 32 samples.
  EXPECT_EQ(ReadBack(set).samples.size(), 64u);
}

// Channel counts, first and last analog line, last digital line per variant.
struct VariantCase {
  const char* name;
  int type;
  uint8_t options;
  // Placed at identity character 12, the position where the default identity holds "2". The
  // M57Spec2 case shows that this character changes the Io scale from 1.000000 to 2.000000.
  char specFirst;
  const char* counts;
  const char* analog4;
  const char* lastAnalog;
  const char* lastDigital;
};

// Makes gtest print only the case name in messages instead of the struct's bytes.
void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.name; }

class ComtradeVariant : public ::testing::TestWithParam<VariantCase> {};

TEST_P(ComtradeVariant, ChannelTable) {
  const VariantCase& c = GetParam();
  OscHeader h = Header(3);
  h.Options = c.options;
  // Every scale is distinct, so each expected channel line shows which scale it took; for example,
  // M5's Io with ScaleI0 2000 is written as 20.000000.
  h.ScaleI = 100, h.ScaleI0 = 2000, h.ScaleU = 300, h.ScaleIHigh = 400, h.ScaleILow = 500;
  comtrade::ChannelCounts n{};
  ASSERT_TRUE(comtrade::ChannelCountsFor(c.type, c.options, n));
  TestSamples s(n.Analog, n.Digital, 3);
  // 6 + 6 + 1 + 13 = 26 characters, as Regs needs.
  std::string ident = "VT23-X" + std::string(6, ' ') + std::string(1, c.specFirst) + std::string(13, ' ');
  const comtrade::FileSet set = Build(c.type, h, s, Regs(ident));
  const std::vector<std::string> lines = Lines(set.Cfg);
  EXPECT_EQ(lines[1], c.counts);
  EXPECT_EQ(lines[2 + 3], c.analog4);
  EXPECT_EQ(lines[1 + n.Analog], c.lastAnalog);
  EXPECT_EQ(lines[1 + n.Analog + n.Digital], c.lastDigital);
  const comtrade_reader::Record r = ReadBack(set);
  EXPECT_EQ(r.analogCount, static_cast<int>(n.Analog));
  EXPECT_EQ(r.digitalCount, static_cast<int>(n.Digital));
  // Every analog line must carry one of the two unit strings the writer uses.
  for (const auto& a : r.analogs) EXPECT_TRUE(a.unit == "A" || a.unit == "B") << a.name;
}

// For type 8, options 0 and 3 give 9 analog channels, while 4 and 0xFF give 12. The last lambda
// turns each case name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Variants, ComtradeVariant,
    ::testing::Values(
        VariantCase{"M5", 0, 0, ' ', "20,4A,16D", "04,Ток Io,,,A,20.000000,0.000000,0,-32768,32767",
                    "04,Ток Io,,,A,20.000000,0.000000,0,-32768,32767", "16,Реле 8,0"},
        VariantCase{"M57", 11, 0, ' ', "45,4A,41D", "04,Ток Io,,,A,1.000000,0.000000,0,-32768,32767",
                    "04,Ток Io,,,A,1.000000,0.000000,0,-32768,32767", "41,Раб. группа уст,0"},
        VariantCase{"M57Spec2", 11, 0, '2', "45,4A,41D", "04,Ток Io,,,A,2.000000,0.000000,0,-32768,32767",
                    "04,Ток Io,,,A,2.000000,0.000000,0,-32768,32767", "41,Раб. группа уст,0"},
        VariantCase{"FR5", 10, 0, ' ', "68,12A,56D", "04,Ток Ia нн,,,A,5.000000,0.000000,0,-32768,32767",
                    "12,Ток Idc,,,A,0.010000,0.000000,0,-32768,32767", "56,Группа уставок,0"},
        VariantCase{"MN5Options0", 8, 0, ' ', "75,9A,66D", "04,Ток Io и.,,,A,0.100000,0.000000,0,-32768,32767",
                    "09,Напр. Uo,,,B,3.000000,0.000000,0,-32768,32767", "66,ЗОЦН,0"},
        VariantCase{"MN5Options3", 8, 3, ' ', "75,9A,66D", "04,Ток Io и.,,,A,0.100000,0.000000,0,-32768,32767",
                    "09,Напр. Uo,,,B,3.000000,0.000000,0,-32768,32767", "66,ЗОЦН,0"},
        VariantCase{"MN5Options4", 8, 4, ' ', "78,12A,66D", "04,Ток Io и.,,,A,0.100000,0.000000,0,-32768,32767",
                    "12,Напр. Uo,,,B,3.000000,0.000000,0,-32768,32767", "66,ЗОЦН,0"},
        VariantCase{"MN5OptionsFF", 8, 0xFF, ' ', "78,12A,66D",
                    "04,Ток Io и.,,,A,0.100000,0.000000,0,-32768,32767",
                    "12,Напр. Uo,,,B,3.000000,0.000000,0,-32768,32767", "66,ЗОЦН,0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Type 4 is refused, and so is an M5 whose samples hold only 3 analog channels where the case
// above shows 4.
TEST(ComtradeCfg, UnknownVariantOrShortContainerWritesNothing) {
  OscHeader h = Header(1);
  TestSamples s(4, 16, 1);
  comtrade::FileSet set;
  const auto regs = Regs();
  EXPECT_FALSE(comtrade::BuildFileSet({4, &h, regs.data(), s.View()}, set));
  TestSamples small(3, 16, 1);
  EXPECT_FALSE(comtrade::BuildFileSet({0, &h, regs.data(), small.View()}, set));
}

// In the first case the comma and the bytes 0, 1 and 0x7F all come out as spaces: three plus the
// three written spaces gives the six expected. The serial is hi × 65536 + lo, so 0x12, 0xD687
// gives 1234567, and the six-digit padding does not cut longer numbers.
TEST(ComtradeCfg, IdentityLineAndSerial) {
  struct Case {
    std::string ident;
    uint16_t hi, lo;
    std::string line;
  } cases[] = {
      {std::string("VT23,M5\0\x01\x7F   2", 14) + std::string(12, ' '), 0, 1234,
       "VT23 M5" + std::string(6, ' ') + "2" + std::string(12, ' ') + ",SN 001234"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ,SN 000000"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0x12, 0xD687, "ABCDEFGHIJKLMNOPQRSTUVWXYZ,SN 1234567"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0xFFFF, 0xFFFB, "ABCDEFGHIJKLMNOPQRSTUVWXYZ,SN 4294967291"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    OscHeader h = Header(0);
    TestSamples s(4, 16, 0);
    const comtrade::FileSet set = Build(0, h, s, Regs(c.ident, c.hi, c.lo));
    EXPECT_EQ(Lines(set.Cfg)[0], c.line);
    // Reading back checks that the cleaned name still parses; a comma left in it would add a
    // field.
    ReadBack(set);
  }
}

TEST(ComtradeCfg, EmptyRecord) {
  OscHeader h = Header(0);
  TestSamples s(4, 16, 0);
  const comtrade::FileSet set = Build(0, h, s);
  EXPECT_TRUE(set.Dat.empty());
  EXPECT_EQ(Lines(set.Cfg)[24], "1600,0");
  EXPECT_TRUE(ReadBack(set).samples.empty());
}

// First-sample and trigger lines: the trigger normalised, then moved back by
// the pre-trigger time with the real calendar.
TEST(ComtradeCfg, TimeStamps) {
  // 2012 is a leap year, so March 1 minus 100 ms falls on 02/29, while 2013 gives 02/28. 31
  // February 2012 carries to 2 March (31 − 29). 1000 ms carries one second, and 10:60:60 becomes
  // 11:01:00. 2099-12-31 23:59:60 rolls into 2100, printed with the two-digit year 00.
  struct Case {
    uint16_t y, mo, d, h, mi, s, ms;
    uint32_t pre;
    const char* first;
    const char* trigger;
  } cases[] = {
      {2012, 6, 15, 10, 20, 30, 250, 1000, "06/15/12,10:20:29.250000", "06/15/12,10:20:30.250000"},
      {2012, 3, 1, 0, 0, 0, 0, 100, "02/29/12,23:59:59.900000", "03/01/12,00:00:00.000000"},
      {2012, 1, 1, 0, 0, 0, 100, 500, "12/31/11,23:59:59.600000", "01/01/12,00:00:00.100000"},
      {2013, 3, 1, 0, 0, 0, 50, 100, "02/28/13,23:59:59.950000", "03/01/13,00:00:00.050000"},
      {2012, 4, 30, 23, 59, 59, 5, 0, "04/30/12,23:59:59.005000", "04/30/12,23:59:59.005000"},
      // Fields the header reader lets through: carried into the next field.
      {2012, 2, 31, 12, 0, 0, 0, 0, "03/02/12,12:00:00.000000", "03/02/12,12:00:00.000000"},
      {2012, 6, 15, 10, 20, 60, 0, 300, "06/15/12,10:20:59.700000", "06/15/12,10:21:00.000000"},
      {2012, 6, 15, 10, 60, 59, 1000, 0, "06/15/12,11:01:00.000000", "06/15/12,11:01:00.000000"},
      {2099, 12, 31, 23, 59, 60, 0, 0, "01/01/00,00:00:00.000000", "01/01/00,00:00:00.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    OscHeader h = Header(0, c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms, c.pre);
    TestSamples s(4, 16, 0);
    const std::vector<std::string> lines = Lines(Build(0, h, s).Cfg);
    EXPECT_EQ(lines[25], c.first);
    EXPECT_EQ(lines[26], c.trigger);
  }
}

TEST(ComtradeDat, TimeFollowsEachPeriodsFrequency) {
  TestSamples s(4, 16, 4);
  s.freq = {50, 49, 0, 49.98};
  OscHeader h = Header(4);
  const comtrade_reader::Record r = ReadBack(Build(0, h, s));
  ASSERT_EQ(r.samples.size(), 128u);
  // Timestamps are microseconds from the first sample; 1e6 / (32 × 50) = 625 µs a sample at 50 Hz.
  EXPECT_EQ(r.samples[0].t, 0u);
  EXPECT_EQ(r.samples[1].t, 625u);
  EXPECT_EQ(r.samples[2].t, 1250u);
  EXPECT_EQ(r.samples[3].t, 1875u);
  // Sample 32 opens the second period: 32 × 625 = 20000.
  EXPECT_EQ(r.samples[32].t, 20000u);
  // 49 Hz: 637.755 µs a sample, kept as a double: the period lasts 20408 µs.
  EXPECT_EQ(r.samples[33].t, 20637u);
  // 20000 + 32 × 637.755 = 40408.16, written as 40408.
  EXPECT_EQ(r.samples[64].t, 40408u);
  // 0 Hz counts as 50 Hz.
  EXPECT_EQ(r.samples[96].t, 60408u);
  // 49.98 Hz: 625.25 µs, no loss of a quarter microsecond per sample.
  EXPECT_EQ(r.samples[127].t, 60408u + static_cast<unsigned>(31 * 1e6 / (32 * 49.98)));
}

// Only channel 0 has magnitude 1, and every phase is 0. The expected values are 100 × sin(2πk/32)
// truncated toward zero: k = 1 gives 19.5, written as 19, and k = 8 gives 100.
TEST(ComtradeDat, SineOfMagnitudeOneAndItsFormat) {
  TestSamples s(4, 16, 1);
  s.mag[0][0] = 1.0;
  OscHeader h = Header(1);
  const comtrade::FileSet set = Build(0, h, s);
  const int want[32] = {0,   19,  38,  55,  70,  83,  92,  98,  100, 98,  92,  83,  70,  55,  38,  19,
                        0,   -19, -38, -55, -70, -83, -92, -98, -100, -98, -92, -83, -70, -55, -38, -19};
  const comtrade_reader::Record r = ReadBack(set);
  for (int k = 0; k < 32; ++k) EXPECT_EQ(r.samples[k].analog[0], want[k]) << k;
  const std::vector<std::string> lines = Lines(set.Dat);
  // Fields are an 8-digit sample number, a 10-digit time, and analog values 8 characters wide with
  // the sign taking one of them; digital values are bare.
  EXPECT_EQ(lines[0], "00000001,0000000000,00000000,00000000,00000000,00000000,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  EXPECT_EQ(lines[17].substr(0, 29), "00000018,0000010625,-0000019,");
}

// Magnitude 500 gives a peak of 500 × 100 = 50000, beyond the default −32768 to 32767, so channel
// 1's limits widen. Channel 0 is all zero and keeps the default.
TEST(ComtradeDat, MinMaxWidenToTheSamples) {
  TestSamples s(4, 16, 1);
  s.mag[1][0] = 500.0;  // ±50000
  OscHeader h = Header(1);
  const comtrade_reader::Record r = ReadBack(Build(0, h, s));
  EXPECT_EQ(r.analogs[0].min, -32768);
  EXPECT_EQ(r.analogs[1].min, -50000);
  EXPECT_EQ(r.analogs[1].max, 50000);
}

// A magnitude of 1 in the listed periods, phase 0.1 × period; which phase
// each period's samples use (-1: all zero).
struct RunCase {
  const char* name;
  int type;
  uint32_t periods;
  std::vector<uint32_t> nonZero;
  // An entry of p means the period's samples use the phase 0.1 × p; −1 means the samples must all
  // be zero.
  std::vector<int> phaseOf;  // per period
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class ComtradeSynthesis : public ::testing::TestWithParam<RunCase> {};

// In every type 8 and 10 case, a run of non-zero periods takes the phase of its second period, a
// lone period comes out zero, and the record's last two periods are zero. Types 0 and 11 keep each
// period's own phase.
TEST_P(ComtradeSynthesis, RunsKeepThePhaseOfTheirSecondPeriod) {
  const RunCase& c = GetParam();
  comtrade::ChannelCounts n{};
  // Options 4 is used both here and in the header, so type 8 gets its 12-analog layout; only
  // channel 0 is checked.
  ASSERT_TRUE(comtrade::ChannelCountsFor(c.type, 4, n));
  TestSamples s(n.Analog, n.Digital, c.periods);
  for (uint32_t p = 0; p < c.periods; ++p)
    for (uint32_t ch = 0; ch < n.Analog; ++ch) s.phase[ch][p] = 0.1 * p;
  // Magnitude 100 becomes an amplitude of 10000 in the data file.
  for (uint32_t p : c.nonZero) s.mag[0][p] = 100.0;
  OscHeader h = Header(c.periods);
  h.Options = 4;
  const comtrade_reader::Record r = ReadBack(Build(c.type, h, s));
  for (uint32_t p = 0; p < c.periods; ++p) {
    for (int k = 0; k < 32; ++k) {
      const double want = c.phaseOf[p] < 0 ? 0 : 100.0 * std::sin(k * 6.283185307179586 / 32 + 0.1 * c.phaseOf[p]);
      // The expected value is truncated as the writer does; the tolerance of 1 absorbs
      // floating-point differences next to an integer boundary.
      EXPECT_NEAR(r.samples[p * 32 + k].analog[0], std::trunc(want * 100), 1) << "period " << p << " k " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ComtradeSynthesis,
    ::testing::Values(
        RunCase{"FR5Run5to9", 10, 20, {5, 6, 7, 8, 9},
                {-1, -1, -1, -1, -1, 6, 6, 6, 6, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        RunCase{"FR5SinglePeriod", 10, 20, {7}, std::vector<int>(20, -1)},
        RunCase{"MN5ConstantLastTwoZero", 8, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 1, 1, 1, 1, 1, 1, 1, -1, -1}},
        RunCase{"MN5TwoRuns", 8, 12, {1, 2, 3, 6, 7}, {-1, 2, 2, 2, -1, -1, 7, 7, -1, -1, -1, -1}},
        RunCase{"FR5TwoPeriods", 10, 2, {0, 1}, {-1, -1}},
        RunCase{"M5OwnPhase", 0, 6, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
        RunCase{"M57OwnPhaseSingle", 11, 6, {3}, {-1, -1, -1, 3, -1, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Inputs 1 and 2 are both set in period 0. Types 8 and 10 write input 2 as 0 there, while types 0
// and 11 keep it.
TEST(ComtradeDat, Input2ClearedWhereInput1IsSet) {
  struct Case {
    int type;
    const char* want;
  } cases[] = {{0, "1,1"}, {11, "1,1"}, {10, "1,0"}, {8, "1,0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    comtrade::ChannelCounts n{};
    ASSERT_TRUE(comtrade::ChannelCountsFor(c.type, 0, n));
    TestSamples s(n.Analog, n.Digital, 2);
    s.dig[0] = {1, 0};
    s.dig[1] = {1, 1};
    OscHeader h = Header(2);
    const comtrade_reader::Record r = ReadBack(Build(c.type, h, s));
    // Sample 5 lies in period 0 (samples 0 to 31).
    const std::string first = std::to_string(r.samples[5].digital[0]) + "," + std::to_string(r.samples[5].digital[1]);
    EXPECT_EQ(first, c.want);
    EXPECT_EQ(r.samples[40].digital[1], 1);  // input 1 clear: input 2 as stored
  }
}

// The mapping depends on the type and is no plain offset. Type 0 names codes 131 and 141 but not
// 133; 255 gives the same text for all four types; codes above 255 are unknown.
TEST(ComtradeHdr, CauseTexts) {
  struct Case {
    int type;
    uint32_t code;
    const char* text;
  } cases[] = {
      {0, 0, "Пуск МТЗ 1-1"},     {0, 8, "Пуск МТЗ 1-2"},       {0, 32, "Работа МТЗ 1-1"},
      {0, 47, "Работа ОБР 2-2"},  {0, 16, "Неизвесно"},         {0, 131, "Дискретный вход 3"},
      {0, 133, "Неизвесно"},      {0, 141, "Дискретный вход 13"}, {0, 142, "Неизвесно"},
      {8, 8, "Пуск ЗМН 1-1"},     {10, 8, "Пуск ДО 1-1"},       {11, 8, "Неизвесно"},
      {8, 48, "Работа МТЗ 1-2"},  {10, 57, "Работа ДТ 1-2"},    {8, 25, "Работа ЗМН 2-1"},
      {8, 10, "Неизвесно"},       {8, 58, "Неизвесно"},         {11, 142, "Неизвесно"},
      {11, 141, "Дискретный вход 13"}, {10, 146, "Дискретный вход 18"}, {8, 130, "Неизвесно"},
      {0, 255, "Сеть"},           {8, 255, "Сеть"},             {10, 255, "Сеть"},
      {11, 255, "Сеть"},          {0, 256, "Неизвесно"},        {8, 384, "Неизвесно"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.code));
    EXPECT_EQ(comtrade::CauseText(c.type, c.code), c.text);
  }
}

// Registers 240 to 247 hold the station name (16 characters, all spaces here), and 248 to 255 hold
// the feeder name, whose last 12 characters stay spaces.
TEST(ComtradeHdr, NamesOfTheMN5Family) {
  OscHeader h = Header(0);
  h.TriggerCode = 48;
  TestSamples s(9, 66, 0);
  auto regs = Regs();
  regs[248] = 0xA0A1;  // display codes of "БГ"
  regs[249] = 0x4142;
  const std::string feeder = "БГAB" + std::string(12, ' ');
  EXPECT_EQ(Build(8, h, s, regs).Hdr,
            "Работа МТЗ 1-2 назв станц: " + std::string(16, ' ') + " назв прис: " + feeder + "     \r\n");
  // A zero byte ends that name only.
  regs[241] = 0x4100;
  // Only the station name ends at the zero byte, so it shrinks to three characters while the
  // feeder stays sixteen.
  EXPECT_EQ(Build(8, h, s, regs).Hdr, "Работа МТЗ 1-2 назв станц:   A назв прис: " + feeder + "     \r\n");
}

// -------------------------------------------------------------- on disk

class ComtradeFiles : public ::testing::Test {
 protected:
  // mkdtemp fills in the XXXXXX in place, which needs tmpl's writable buffer. Each test gets its
  // own fresh directory, and TearDown removes it with its contents.
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "relaytool-comtrade-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Binary mode keeps CR LF as written, so the comparison is byte for byte.
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // An M5 set with the default header; the texts are already built, so the samples may go out of
  // scope.
  comtrade::FileSet Set(uint32_t periods) {
    OscHeader h = Header(periods);
    TestSamples s(4, 16, periods);
    return Build(0, h, s);
  }
  // Counts every entry, so a temporary left behind by a write would raise the count.
  size_t FileCount() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++n;
    return n;
  }
  fs::path dir_;
};

TEST_F(ComtradeFiles, WritesTheThreeFiles) {
  const comtrade::FileSet set = Set(2);
  // The path is a base name, and the three extensions are added to it.
  ASSERT_TRUE(comtrade::WriteFileSet((dir_ / "rec").string(), set));
  EXPECT_EQ(Slurp(dir_ / "rec.hdr"), set.Hdr);
  EXPECT_EQ(Slurp(dir_ / "rec.cfg"), set.Cfg);
  EXPECT_EQ(Slurp(dir_ / "rec.dat"), set.Dat);
  EXPECT_EQ(FileCount(), 3u);
  comtrade_reader::Record r;
  std::string error;
  EXPECT_TRUE(comtrade_reader::ReadFiles((dir_ / "rec.cfg").string(), (dir_ / "rec.dat").string(), r, error))
      << error;
}

TEST_F(ComtradeFiles, MissingFolderLeavesNothing) {
  // The parent folder "no" does not exist, so the write fails and nothing appears in dir_.
  EXPECT_FALSE(comtrade::WriteFileSet((dir_ / "no" / "rec").string(), Set(1)));
  EXPECT_EQ(FileCount(), 0u);
}

// A full disk: the file size limit makes the write of the data file fail.
TEST_F(ComtradeFiles, FullDiskKeepsTheOlderSet) {
  const comtrade::FileSet old = Set(1);
  ASSERT_TRUE(comtrade::WriteFileSet((dir_ / "rec").string(), old));
  const comtrade::FileSet bigger = Set(200);
  // 200 periods of 32 data lines each exceed the 16384-byte limit set below, while the one-period
  // set fits.
  ASSERT_GT(bigger.Dat.size(), 16384u);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // With SIGXFSZ ignored, going over the size limit makes the write return an error instead of
  // ending the process.
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 16384;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = comtrade::WriteFileSet((dir_ / "rec").string(), bigger);
  // The limit and the handler are restored before any expectation, so later tests run without
  // them.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_EQ(FileCount(), 3u);
  EXPECT_EQ(Slurp(dir_ / "rec.hdr"), old.Hdr);
  EXPECT_EQ(Slurp(dir_ / "rec.cfg"), old.Cfg);
  EXPECT_EQ(Slurp(dir_ / "rec.dat"), old.Dat);
}

// Under every condition of the disk: a set is replaced whole or not at all,
// and a failure leaves no temporary and says why.
TEST_F(ComtradeFiles, OlderSetSurvivesEveryFailure) {
  // Each condition gets its own subfolder named by the condition's number, seeded with the three
  // older files.
  const comtrade::FileSet old = Set(1);
  const comtrade::FileSet bigger = Set(3);
  test_support::RefusedFolderAccess::MakeTraversable(dir_.string());
  for (const test_support::WriteCondition c : test_support::kAllWriteConditions) {
    const fs::path parent = dir_ / std::to_string(static_cast<int>(c));
    fs::create_directories(parent);
    test_support::WriteUnder under(c, parent);
    SCOPED_TRACE(under.How());
    under.Old("rec.hdr", old.Hdr);
    under.Old("rec.cfg", old.Cfg);
    under.Old("rec.dat", old.Dat);
    String reason;
    const bool ok = under.Run([&] { return comtrade::WriteFileSet((under.Folder() / "rec").string(), bigger, &reason); });
    // Only the Plain condition is expected to succeed. Every other condition must fail, keep the
    // older files and give the reason the helper predicts.
    EXPECT_EQ(ok, c == test_support::WriteCondition::Plain) << reason;
    if (ok) {
      EXPECT_EQ(Slurp(under.Folder() / "rec.dat"), bigger.Dat);
      EXPECT_EQ(Slurp(under.Folder() / "rec.cfg"), bigger.Cfg);
      EXPECT_EQ(Slurp(under.Folder() / "rec.hdr"), bigger.Hdr);
    } else {
      EXPECT_TRUE(under.OldFilesIntact());
      EXPECT_EQ(reason, under.Reason(false));
    }
    // No file other than the three may remain in the folder, whether the write succeeded or
    // failed.
    EXPECT_TRUE(under.Others({"rec.hdr", "rec.cfg", "rec.dat"}).empty());
  }
}

// The reader itself refuses what the standard forbids.
TEST(ComtradeReader, RejectsWhatTheStandardForbids) {
  // A magnitude of 1 puts non-zero analog values in the data, so an altered min or max can be
  // exceeded.
  OscHeader h = Header(1);
  TestSamples s(4, 16, 1);
  s.mag[0][0] = 1.0;
  const comtrade::FileSet good = Build(0, h, s);
  const auto replaced = [](std::string t, const std::string& from, const std::string& to) {
    // Only the first occurrence is replaced, so each case changes a single line.
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  struct Case {
    const char* what;
    std::string cfg, dat;
  } cases[] = {
      {"TT not A + D", replaced(good.Cfg, "20,4A", "21,4A"), good.Dat},
      {"analog field count", replaced(good.Cfg, "0,-32768,32767\r\n02", "0,-32768\r\n02"), good.Dat},
      {"digital field count", replaced(good.Cfg, "1,Вход 1,0", "1,Вход 1"), good.Dat},
      {"missing CR", replaced(good.Cfg, "50\r\n", "50\n"), good.Dat},
      {"sample numbers", good.Cfg, replaced(good.Dat, "00000002,", "00000003,")},
      {"outside min/max", replaced(good.Cfg, "01,Ток Ia,,,A,0.000000,0.000000,0,-32768,32767",
                                   "01,Ток Ia,,,A,0.000000,0.000000,0,-32768,50"),
       good.Dat},
      {"sample count", good.Cfg, good.Dat.substr(0, good.Dat.rfind("00000032,"))},
  };
  comtrade_reader::Record r;
  std::string error;
  // The unaltered set must read cleanly first, so each later rejection comes from its one
  // alteration. In "outside min/max", channel 0 reaches 100 against a max of 50; in "sample
  // count", 31 data lines remain where endsamp is 32.
  ASSERT_TRUE(comtrade_reader::Read(good.Cfg, good.Dat, r, error)) << error;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(comtrade_reader::Read(c.cfg, c.dat, r, error));
  }
}

}  // namespace
