// Oscillogram period transfers (0x14 with (n, p)): per period the frequency,
// one phasor per analog channel and the digital states.
#include <cmath>
#include <span>

#include "link/frame.h"
#include "link/modbus.h"

using link_frame::WordAt;

namespace {

constexpr int8_t NoPair = -1;

// Analog channel from phasor pair `pair` (bytes 8 + 4 × pair: re, im as signed
// words), or from pair minus pairMinus taken on re and im separately.
struct PhasorRule {
  uint8_t channel;
  uint8_t pair;
  double scale;
  int8_t pairMinus = NoPair;
};

// `count` digital channels from bit firstBit on of a byte or a big-endian word.
struct DigitalRule {
  uint8_t firstChannel;
  uint8_t at;
  uint8_t bytes;  // 1 or 2
  uint8_t firstBit;
  uint8_t count;
};

struct PeriodLayout {
  std::span<const PhasorRule> analog;
  std::span<const DigitalRule> digital;
  int bytesNeeded;  // last byte decoded + 1, plus the CRC
};

constexpr PhasorRule M5Analog[] = {
    {0, 0, 0.01}, {1, 1, 0.01}, {2, 2, 0.01},
    {3, 3, 0.001},  // zero-sequence current
};
constexpr DigitalRule M5Digital[] = {
    {0, 24, 2, 0, 8},  // inputs 1-8
    {8, 26, 2, 0, 8},  // relays 1-8
};

constexpr PhasorRule M57Analog[] = {{0, 0, 0.01}, {1, 1, 0.01}, {2, 2, 0.01}, {3, 3, 0.01}};
constexpr DigitalRule M57Digital[] = {
    {0, 24, 2, 0, 11},   // inputs 1-11
    {11, 26, 2, 0, 12},  // relays 1-12
    {23, 28, 1, 0, 3},  {26, 28, 1, 4, 4},  // stage starts
    {30, 29, 1, 0, 3},  {33, 29, 1, 4, 4},  // stage operations
    {37, 30, 1, 0, 4},
};

constexpr PhasorRule MN5Analog9[] = {
    {0, 0, 0.01}, {1, 1, 0.01}, {2, 2, 0.01},
    {3, 3, 0.001},  // measured zero-sequence current
    {4, 4, 0.01},   // calculated zero-sequence current
    {5, 5, 0.01}, {6, 6, 0.01}, {7, 7, 0.01},  // Uab Ubc Uca
    {8, 8, 0.01},                              // 3U0
};
// Phase voltages sent: line voltages are their differences. The measured
// zero-sequence current keeps the scale it has in the 9-channel record.
constexpr PhasorRule MN5Analog12[] = {
    {0, 0, 0.01}, {1, 1, 0.01}, {2, 2, 0.01}, {3, 3, 0.001}, {4, 4, 0.01},
    {5, 5, 0.01, 6}, {6, 6, 0.01, 7}, {7, 7, 0.01, 5},  // Ua-Ub, Ub-Uc, Uc-Ua
    {8, 5, 0.01}, {9, 6, 0.01}, {10, 7, 0.01},            // Ua Ub Uc
    {11, 8, 0.01},                                        // 3U0
};
constexpr DigitalRule MN5Digital[] = {
    {0, 44, 2, 0, 16},  {16, 46, 2, 0, 16}, {32, 48, 2, 0, 10},
    {42, 50, 2, 0, 10}, {52, 52, 2, 0, 10}, {62, 54, 2, 0, 4},
};

constexpr PhasorRule FR5Analog[] = {
    {0, 0, 0.01}, {1, 1, 0.01}, {2, 2, 0.01},   {3, 3, 0.01},   {4, 4, 0.01},   {5, 5, 0.01},
    {6, 6, 0.01}, {7, 7, 0.01}, {8, 8, 0.01},   {9, 9, 0.01},   {10, 10, 0.01}, {11, 11, 0.01},
};
constexpr DigitalRule FR5Digital[] = {
    {0, 56, 2, 0, 16}, {16, 58, 2, 0, 16}, {32, 60, 2, 0, 10}, {42, 62, 2, 0, 10}, {52, 64, 2, 0, 4},
};

enum PeriodFlavour { M5, M57, MN5, FR5 };

constexpr PeriodLayout M5Layout{M5Analog, M5Digital, 30};
constexpr PeriodLayout M57Layout{M57Analog, M57Digital, 33};
constexpr PeriodLayout MN5Layout9{MN5Analog9, MN5Digital, 58};
constexpr PeriodLayout MN5Layout12{MN5Analog12, MN5Digital, 58};
constexpr PeriodLayout FR5Layout{FR5Analog, FR5Digital, 68};

const PeriodLayout& LayoutFor(int flavour, const OscHeader* header) {
  switch (flavour) {
    case M5: return M5Layout;
    case M57: return M57Layout;
    case MN5: return header && (header->Options & 0x04) ? MN5Layout12 : MN5Layout9;
    default: return FR5Layout;
  }
}

void DecodePeriod(const uint8_t* b, const PeriodLayout& l, unsigned period, TComtrade_dat_MODBUS& data) {
  // Hundredths of a hertz on the wire.
  data.Frequency[period] = WordAt(b, 6) / 100.0;
  auto pairRe = [b](int pair) { return static_cast<int16_t>(WordAt(b, 8 + 4 * pair)); };
  auto pairIm = [b](int pair) { return static_cast<int16_t>(WordAt(b, 10 + 4 * pair)); };
  for (const PhasorRule& r : l.analog) {
    if (r.channel >= data.AnalogCount) continue;
    int re = pairRe(r.pair), im = pairIm(r.pair);
    if (r.pairMinus != NoPair) {
      re -= pairRe(r.pairMinus);
      im -= pairIm(r.pairMinus);
    }
    data.Magnitude[r.channel][period] = std::sqrt(double(re) * re + double(im) * im) * std::sqrt(2.0) * r.scale;
    data.Phase[r.channel][period] = std::atan2(double(im), double(re));  // 0 for a zero phasor
  }
  for (const DigitalRule& r : l.digital) {
    const unsigned bits = r.bytes == 2 ? WordAt(b, r.at) : b[r.at];
    for (unsigned i = 0; i < r.count; ++i) {
      const unsigned channel = r.firstChannel + i;
      if (channel >= data.DigitalCount) continue;
      data.Digital[channel][period] = (bits >> (r.firstBit + i)) & 1;
    }
  }
}

}  // namespace

int TMODBUS::OscPeriod(int n, int p, TComtrade_dat_MODBUS* data, int length, int flavour, const OscHeader* header) {
  if (LinkLost) return ModbusNoAnswer;
  const PeriodLayout& layout = LayoutFor(flavour, header);
  // Nothing to write into, or a reply too short for the layout: refuse before
  // sending rather than write outside the container or decode stale bytes.
  if (!data || p < 1 || static_cast<uint32_t>(p) > data->PeriodCount || length < layout.bytesNeeded)
    return ModbusBadLength;
  uint16_t received = 0;
  if (int r = OscReply(static_cast<uint16_t>(n), static_cast<uint16_t>(p), length, received); r != ModbusOk) return r;
  DecodePeriod(Reply, layout, static_cast<unsigned>(p - 1), *data);
  return ModbusOk;
}

int TMODBUS::ReadOscPeriod_M5(int n, int p, TComtrade_dat_MODBUS* data, int length) {
  return OscPeriod(n, p, data, length, M5, nullptr);
}

int TMODBUS::ReadOscPeriod_M57(int n, int p, TComtrade_dat_MODBUS* data, int length) {
  return OscPeriod(n, p, data, length, M57, nullptr);
}

int TMODBUS::ReadOscPeriod_MN5(int n, int p, TComtrade_dat_MODBUS* data, int length, const OscHeader* header) {
  return OscPeriod(n, p, data, length, MN5, header);
}

int TMODBUS::ReadOscPeriod_FR5(int n, int p, TComtrade_dat_MODBUS* data, int length, const OscHeader* header) {
  (void)header;  // the FR5 layout does not depend on it
  return OscPeriod(n, p, data, length, FR5, nullptr);
}
