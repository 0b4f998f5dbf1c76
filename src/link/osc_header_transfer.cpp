// Oscillogram count and header transfers (0x14 with (0, 0) and (n, 0)), and
// the sample container.
#include <span>

#include "link/frame.h"
#include "link/modbus.h"

using link_frame::BuildRequest8;
using link_frame::CrcMatches;
using link_frame::WordAt;

// Owns every array it allocates. Each analog channel gets a zeroed Magnitude row and a zeroed
// Phase row of periodCount doubles, and each digital channel gets a zeroed int32 row. With a count
// of zero the outer array is empty and its loop allocates nothing.
TComtrade_dat_MODBUS::TComtrade_dat_MODBUS(uint32_t analogCount, uint32_t digitalCount, uint32_t periodCount)
    : Magnitude(new double*[analogCount]),
      Phase(new double*[analogCount]),
      Frequency(new double[periodCount]()),
      Digital(new int32_t*[digitalCount]),
      AnalogCount(analogCount),
      DigitalCount(digitalCount),
      PeriodCount(periodCount) {
  for (uint32_t c = 0; c < analogCount; ++c) {
    Magnitude[c] = new double[periodCount]();
    Phase[c] = new double[periodCount]();
  }
  for (uint32_t d = 0; d < digitalCount; ++d) Digital[d] = new int32_t[periodCount]();
}

// Frees the rows first and the outer arrays after, using the counts stored at construction. This
// is correct only because the container is never resized.
TComtrade_dat_MODBUS::~TComtrade_dat_MODBUS() {
  for (uint32_t c = 0; c < AnalogCount; ++c) {
    delete[] Magnitude[c];
    delete[] Phase[c];
  }
  for (uint32_t d = 0; d < DigitalCount; ++d) delete[] Digital[d];
  delete[] Magnitude;
  delete[] Phase;
  delete[] Digital;
  delete[] Frequency;
}

// Fills {AnalogCount, DigitalCount, PeriodLength, HeaderLength}. For example, type 8 with Options
// 0x04 gives 12 analog and 66 digital channels, 58-byte periods and a 28-byte header; without bit
// 2 it gives 9 analog channels. The header read passes options 0, which changes nothing but the
// analog count.
bool OscShapeFor(int deviceType, uint8_t options, OscVariantShape& shape) {
  switch (deviceType) {
    case 0: shape = {4, 16, 34, 24}; return true;                          // M5
    case 8: shape = {(options & 0x04) ? 12u : 9u, 66, 58, 28}; return true;  // MN5
    case 10: shape = {12, 56, 68, 28}; return true;                        // FR5
    case 11: shape = {4, 41, 34, 26}; return true;                         // M57
    default: return false;
  }
}

namespace {

// Marks a field that a variant does not send; DecodeHeader leaves that field at its previous
// value.
constexpr int8_t Absent = -1;

// Byte offsets of the header fields; the time stamp runs on from Year:
// Month +1, Day +2, Hour +3, Minute +4, Second +5, Milliseconds +6..7,
// TriggerCode +8..9.
struct HeaderLayout {
  // The header reply length, which is the only key FindHeaderLayout matches on.
  uint8_t length;
  int8_t periodCount, scaleI, scaleIHigh, scaleILow, scaleI0, scaleU, preTrigger, year, options;
};

// A layout is chosen by reply length, not by type. The M5 reader serves both M5 (24 bytes) and MN5
// (28 bytes); the FR5 reader serves M57 (26 bytes) and FR5 (28 bytes).
constexpr HeaderLayout M5HeaderLayouts[] = {
    {24, 4, 6, Absent, Absent, 8, Absent, 10, 12, Absent},  // M5
    {28, 4, 6, Absent, Absent, 8, 10, 12, 14, 24},          // MN5
};
constexpr HeaderLayout FR5HeaderLayouts[] = {
    {26, 4, 6, Absent, Absent, 8, Absent, 10, 12, 22},  // M57
    {28, 4, Absent, 6, 8, 10, 12, 14, 16, Absent},      // FR5
};

// A time field outside its range becomes 1.
uint16_t InRangeOr1(unsigned v, unsigned lo, unsigned hi) { return v >= lo && v <= hi ? static_cast<uint16_t>(v) : 1; }

// Every layout has a year offset, so the time stamp is always decoded. An out-of-range field
// becomes 1, so a month byte of 13 gives Month 1. Minute and Second accept 60, and Milliseconds
// accepts 0..1000.
void DecodeHeader(const uint8_t* b, const HeaderLayout& l, OscHeader& h) {
  auto word = [b](int8_t at, uint32_t& field) {
    if (at != Absent) field = WordAt(b, static_cast<unsigned>(at));
  };
  word(l.periodCount, h.PeriodCount);
  word(l.scaleI, h.ScaleI);
  word(l.scaleIHigh, h.ScaleIHigh);
  word(l.scaleILow, h.ScaleILow);
  word(l.scaleI0, h.ScaleI0);
  word(l.scaleU, h.ScaleU);
  word(l.preTrigger, h.PreTriggerMs);
  const unsigned y = static_cast<unsigned>(l.year);
  h.Year = static_cast<uint16_t>(2000 + b[y]);
  h.Month = InRangeOr1(b[y + 1], 1, 12);
  h.Day = InRangeOr1(b[y + 2], 1, 31);
  h.Hour = InRangeOr1(b[y + 3], 0, 23);
  h.Minute = InRangeOr1(b[y + 4], 0, 60);
  h.Second = InRangeOr1(b[y + 5], 0, 60);
  h.Milliseconds = InRangeOr1(WordAt(b, y + 6), 0, 1000);
  h.TriggerCode = WordAt(b, y + 8);
  if (l.options != Absent) h.Options = b[l.options];
}

// Returns the first layout with this length, or nullptr when none has it.
const HeaderLayout* FindHeaderLayout(std::span<const HeaderLayout> layouts, int length) {
  for (const HeaderLayout& l : layouts)
    if (l.length == length) return &l;
  return nullptr;
}

}  // namespace

// One 0x14 exchange whose reply must be exactly `length` bytes: 1 with the
// reply in Reply, else -1 .. -4. The reads ask for just the bytes missing, so
// a download of many periods never waits out a read interval per period.
int TMODBUS::OscReply(uint16_t word1, uint16_t word2, int length, uint16_t& received) {
  // Cleared first, so every early return reports 0 bytes received.
  received = 0;
  if (LinkLost) return ModbusNoAnswer;
  if (length < 4 || length > 255) return ModbusBadLength;  // no frame of that size
  uint8_t req[8];
  BuildRequest8(req, SlaveAddr, 0x14, word1, word2);
  Transact(req, received, 8, static_cast<uint16_t>(length));
  // The function and exception code are checked before the length, so a device exception reply
  // reports its own code and not a bad length.
  if (int r = CheckReplyHead(received, 0x94); r != ModbusOk) return r;
  if (received != length) return ModbusBadLength;
  // The CRC covers all but the last two bytes, which hold it.
  return CrcMatches(Reply, static_cast<uint16_t>(length - 2)) ? ModbusOk : ModbusBadCheck;
}

// Sends (0, 0) and accepts any reply of at least 8 bytes. The CRC is checked over bytes 0..5 only,
// and the count is the word at byte 4.
int TMODBUS::ReadOscCount(uint16_t& count) {
  if (LinkLost) return ModbusNoAnswer;
  uint8_t req[8];
  BuildRequest8(req, SlaveAddr, 0x14, 0, 0);
  uint16_t received = 0;
  Transact(req, received, 8, 8);
  if (int r = CheckReplyHead(received, 0x94); r != ModbusOk) return r;
  if (received < 8) return ModbusBadLength;
  if (!CrcMatches(Reply, 6)) return ModbusBadCheck;
  count = WordAt(Reply, 4);
  return ModbusOk;
}

// Returns 1 even when no layout has this length or header is null; in both cases the header is
// left as it was.
int TMODBUS::ReadOscHeader_M5(int n, OscHeader* header, int length) {
  uint16_t received = 0;
  if (int r = OscReply(static_cast<uint16_t>(n), 0, length, received); r != ModbusOk) return r;
  if (const HeaderLayout* l = FindHeaderLayout(M5HeaderLayouts, length); l && header) DecodeHeader(Reply, *l, *header);
  return ModbusOk;
}

int TMODBUS::ReadOscHeader_FR5(int n, OscHeader* header, int length) {
  uint16_t received = 0;
  if (int r = OscReply(static_cast<uint16_t>(n), 0, length, received); r != ModbusOk) return r;
  if (const HeaderLayout* l = FindHeaderLayout(FR5HeaderLayouts, length); l && header) DecodeHeader(Reply, *l, *header);
  return ModbusOk;
}
