// The COMTRADE writer against any header, identity registers and samples.
//
// Oracles: the independent reader (tests/oscillograph, written from the
// standard) accepts every configuration and data file the writer builds; the
// data file holds 32 samples per period; the header file is one line.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "comtrade_reader.h"
#include "fuzz.h"
#include "oscillograph/comtrade.h"

namespace {

using fuzz::Bytes;

// Takes bytes from the input, zeros once it is used up.
struct Source {
  // Cursor over the fuzz input: `p` is the next unread byte and `n` is how many remain. Once `n`
  // reaches 0, every read yields zeros, so short inputs still give a full, repeatable header and
  // sample set.
  const uint8_t* p;
  size_t n;
  uint8_t U8() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  uint16_t U16() { return static_cast<uint16_t>(U8() << 8 | U8()); }
  uint32_t U32() { return static_cast<uint32_t>(U16()) << 16 | U16(); }
  // Assembles eight bytes, the first taken as the most significant, and reinterprets them as a
  // double. Any bit pattern can come out, including NaN, infinities and subnormals.
  double Raw() {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | U8();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
};

constexpr int kTypes[] = {0, 8, 10, 11};

// Takes the type selector, the raw-doubles flag, the header, eleven identity registers and then
// each period's samples, all in that fixed order. It builds the file set and reads it back with
// the independent reader. Any broken oracle aborts through fuzz::Fail.
void RunComtrade(const uint8_t* data, size_t size) {
  Source in{data, size};
  const int type = kTypes[in.U8() % 4];
  const bool rawDoubles = in.U8() & 1;
  OscHeader h;
  h.Year = in.U16(), h.Month = in.U16(), h.Day = in.U16(), h.Hour = in.U16(), h.Minute = in.U16();
  h.Second = in.U16(), h.Milliseconds = in.U16();
  h.ScaleI = in.U32(), h.ScaleI0 = in.U32(), h.ScaleU = in.U32(), h.ScaleIHigh = in.U32(), h.ScaleILow = in.U32();
  h.PreTriggerMs = in.U32();
  h.TriggerCode = in.U32();
  h.Options = in.U8();
  // Keeps 0 to 3 periods, so the data stays small. With 0 periods the reader must return no
  // samples at all.
  h.PeriodCount = in.U8() % 4;
  std::vector<uint16_t> regs(comtrade::IdentityRegCount);
  // Only these register indexes get input; every other identity register stays 0.
  for (int r : {0, 3, 6, 12, 13, 14, 240, 241, 247, 248, 255}) regs[r] = in.U16();

  comtrade::ChannelCounts counts{};
  // The type comes from kTypes, so a missing channel table for any of the four types counts as a
  // failure, whatever the options byte holds.
  if (!comtrade::ChannelCountsFor(type, h.Options, counts)) fuzz::Fail("comtrade", "no channel table", data, size);
  const uint32_t periods = h.PeriodCount;
  std::vector<std::vector<double>> mag(counts.Analog, std::vector<double>(periods));
  std::vector<std::vector<double>> phase(counts.Analog, std::vector<double>(periods));
  std::vector<double> freq(periods);
  std::vector<std::vector<int32_t>> dig(counts.Digital, std::vector<int32_t>(periods));
  for (uint32_t p = 0; p < periods; ++p) {
    // Without raw doubles the frequency is a word in hundredths, e.g. 5000 gives 50.0.
    freq[p] = rawDoubles ? in.Raw() : in.U16() / 100.0;
    for (uint32_t c = 0; c < counts.Analog; ++c) {
      if (rawDoubles) {
        mag[c][p] = in.Raw();
        phase[c][p] = in.Raw();
      } else {
        // The real and imaginary parts are signed 16-bit values. For example, re = 1000 and im = 0
        // gives magnitude 1000 × 1.41421 × 0.01 ≈ 14.14 and phase 0 rad.
        const double re = static_cast<int16_t>(in.U16()), im = static_cast<int16_t>(in.U16());
        mag[c][p] = std::sqrt(re * re + im * im) * std::sqrt(2.0) * 0.01;
        phase[c][p] = std::atan2(im, re);
      }
    }
    const uint16_t bits = in.U16();
    // Digital channel d takes bit d % 16 of the period's word, so channels 16 and above repeat the
    // lower bits.
    for (uint32_t d = 0; d < counts.Digital; ++d) dig[d][p] = bits >> (d % 16) & 1;
  }
  // These pointer tables point into `mag`, `phase` and `dig`, which must not be resized while
  // `samples` is in use.
  std::vector<const double*> magP, phaseP;
  std::vector<const int32_t*> digP;
  for (auto& v : mag) magP.push_back(v.data());
  for (auto& v : phase) phaseP.push_back(v.data());
  for (auto& v : dig) digP.push_back(v.data());
  const comtrade::Samples samples{counts.Analog, counts.Digital, periods, magP.data(), phaseP.data(),
                                  freq.data(), digP.data()};

  comtrade::FileSet set;
  if (!comtrade::BuildFileSet({type, &h, regs.data(), samples}, set))
    fuzz::Fail("comtrade", "a known variant was refused", data, size);
  comtrade_reader::Record record;
  std::string error;
  if (!comtrade_reader::Read(set.Cfg, set.Dat, record, error))
    fuzz::Fail("comtrade", ("the reader refused the set: " + error).c_str(), data, size);
  // The expected count is 32 per period, e.g. 3 periods must read back as 96 samples.
  if (record.samples.size() != periods * 32u) fuzz::Fail("comtrade", "not 32 samples a period", data, size);
  // `find` returns the first occurrence, so an LF or CR anywhere earlier in the header also fails
  // this check.
  if (set.Hdr.size() < 7 || set.Hdr.compare(set.Hdr.size() - 7, 7, "     \r\n") != 0 ||
      set.Hdr.find('\n') != set.Hdr.size() - 1 || set.Hdr.find('\r') != set.Hdr.size() - 2)
    fuzz::Fail("comtrade", "the header file is not one line ending in five blanks", data, size);
}

// Gives one input per type selector 0 to 3, laid out in RunComtrade's read order. The 22 letters
// fill the eleven identity registers. Each period holds a frequency word, twelve four-byte re/im
// pairs and a digital word.
std::vector<Bytes> ComtradeStartInputs() {
  std::vector<Bytes> inputs;
  for (uint8_t type = 0; type < 4; ++type) {
    // 31 Feb 2012 10:20:60.1000, pre-trigger 300 ms, three periods at 50 Hz.
    Bytes b = {type, 0, 0x07, 0xDC, 0, 2, 0, 31, 0, 10, 0, 20, 0, 60, 0x03, 0xE8};
    for (int i = 0; i < 5; ++i) b.insert(b.end(), {0, 0, 0x30, 0x39});
    b.insert(b.end(), {0, 0, 0x01, 0x2C, 0, 0, 0, 48, 4, 3});
    for (int i = 0; i < 22; ++i) b.push_back(static_cast<uint8_t>('A' + i));
    for (int p = 0; p < 3; ++p) {
      b.insert(b.end(), {0x13, 0x88});
      for (int c = 0; c < 12; ++c) b.insert(b.end(), {0x03, 0xE8, 0x00, static_cast<uint8_t>(p * 10)});
      b.insert(b.end(), {0x00, 0x03});
    }
    inputs.push_back(b);
  }
  return inputs;
}

}  // namespace

FUZZ_TARGET(comtrade, RunComtrade, ComtradeStartInputs);
