// CRC, journal record and oscillogram frame builders.
#include <algorithm>
#include <array>

#include "sim/sim.h"

namespace sim {

namespace {

// This is the reflected CRC-16 table with polynomial 0xA001, the one Modbus RTU uses. It is built
// at compile time, one entry per byte value.
constexpr std::array<uint16_t, 256> MakeCrcTable() {
  std::array<uint16_t, 256> t{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t c = static_cast<uint16_t>(i);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : static_cast<uint16_t>(c >> 1);
    t[i] = c;
  }
  return t;
}
constexpr auto kCrcTable = MakeCrcTable();

// Writes big-endian (high byte first) and grows the buffer when the word would pass its end.
void PutWord(Bytes& b, size_t at, uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}

// Writes seven bytes in the order year, month, day, hour, minute, second, extra, growing the
// buffer as needed.
void PutStamp(Bytes& b, size_t at, const Stamp& t) {
  const uint8_t v[] = {t.year, t.month, t.day, t.hour, t.minute, t.second, t.extra};
  if (b.size() < at + 7) b.resize(at + 7);
  std::copy(std::begin(v), std::end(v), b.begin() + static_cast<long>(at));
}

// Full reply length (CRC included) per fault/switching layout: the layout's
// last field, then the CRC. 36 is sent with the short head; 38 as the
// voltage layout has it (the current layout ends two bytes sooner).
struct FaultLayoutSize {
  uint8_t length;
  size_t head;
  size_t replyBytes;
};
// A body is replyBytes minus the head minus the 2 CRC bytes. Length 36 alone uses the short head.
constexpr FaultLayoutSize kFaultLayouts[] = {
    {14, kLongHead, 21}, {16, kLongHead, 21}, {19, kLongHead, 25}, {30, kLongHead, 36},
    {36, kShortHead, 41}, {38, kLongHead, 44}, {68, kLongHead, 74}, {70, kLongHead, 77},
};

// Offsets inside an oscillogram header reply (-1: not in the layout).
struct OscHeaderOffsets {
  OscLayout layout;
  size_t length;
  int periodCount, scaleI, scaleIHigh, scaleILow, scaleI0, scaleU, preTrigger, year, ms, trigger,
      options;
};
// HeaderOffsets indexes this array by the enum value, not by the layout field, so the rows must
// stay in enum order.
constexpr OscHeaderOffsets kOscHeaders[] = {
    {OscLayout::M5, 24, 4, 6, -1, -1, 8, -1, 10, 12, 18, 20, -1},
    {OscLayout::MN5, 28, 4, 6, -1, -1, 8, 10, 12, 14, 20, 22, 24},
    {OscLayout::M57, 26, 4, 6, -1, -1, 8, -1, 10, 12, 18, 20, 22},
    {OscLayout::FR5, 28, 4, -1, 6, 8, 10, 12, 14, 16, 22, 24, -1},
};
constexpr size_t kOscPeriodLength[] = {34, 58, 34, 68};
// Unused bytes per layout (reply offsets), in the order of OscLayout.
constexpr uint8_t kM5PeriodUnused[] = {28, 29, 30, 31};
constexpr uint8_t kM57PeriodUnused[] = {31};
constexpr uint8_t kMN5HeaderUnused[] = {25};
constexpr uint8_t kM57HeaderUnused[] = {23};
constexpr std::span<const uint8_t> kOscHeaderUnused[] = {{}, kMN5HeaderUnused, kM57HeaderUnused, {}};
constexpr std::span<const uint8_t> kOscPeriodUnused[] = {kM5PeriodUnused, {}, kM57PeriodUnused, {}};
// Digital bytes begin at 8 + 4*pairs. For M5 that is 8 + 16 = 24, inside its 32-byte buffer.
constexpr size_t kOscPairs[] = {4, 9, 4, 12};  // the digital bytes follow them

const OscHeaderOffsets& HeaderOffsets(OscLayout l) {
  return kOscHeaders[static_cast<size_t>(l)];
}

}  // namespace

// Starts at 0xFFFF and folds one byte per step through the table.
uint16_t Crc16(const uint8_t* data, size_t n) {
  uint16_t crc = 0xFFFF;
  for (size_t i = 0; i < n; ++i) crc = static_cast<uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ data[i]) & 0xFF]);
  return crc;
}

// The CRC is appended low byte first, as Modbus sends it.
Bytes WithCrc(Bytes frame) {
  const uint16_t crc = Crc16(frame.data(), frame.size());
  frame.push_back(static_cast<uint8_t>(crc));
  frame.push_back(static_cast<uint8_t>(crc >> 8));
  return frame;
}

bool CrcOk(const Bytes& frame) {
  // A frame needs at least one data byte besides the two CRC bytes.
  if (frame.size() < 3) return false;
  const uint16_t crc = Crc16(frame.data(), frame.size() - 2);
  return frame[frame.size() - 2] == static_cast<uint8_t>(crc) &&
         frame[frame.size() - 1] == static_cast<uint8_t>(crc >> 8);
}

void Record::SetByte(size_t i, uint8_t v) {
  if (body.size() <= i) body.resize(i + 1);
  body[i] = v;
}

void Record::SetWord(size_t i, uint16_t v) { PutWord(body, i, v); }

// For an unlisted length, the body is L - 3 bytes but never under 7. Length 20 gives 17, and
// length 2 gives 7.
size_t FaultBodySize(uint8_t length) {
  for (const auto& l : kFaultLayouts)
    if (l.length == length) return l.replyBytes - l.head - 2;
  // Unknown layout: L + 6 bytes with the long head, at least the stamp.
  return std::max<size_t>(7, length > 3 ? length - 3u : 0u);
}

Record MakeFaultRecord(uint8_t length, const Stamp& t, uint8_t cause, uint16_t inputs, uint16_t outputs) {
  Record r;
  r.length = length;
  r.body.assign(FaultBodySize(length), 0);
  PutStamp(r.body, 0, t);
  r.SetByte(7, cause);
  // Length 30 holds inputs and outputs as single bytes at 8 and 9. Length 16 holds neither, and
  // every other length holds them as words at 8 and 10.
  if (length == 30) {
    r.SetByte(8, static_cast<uint8_t>(inputs));
    r.SetByte(9, static_cast<uint8_t>(outputs));
  } else if (length != 16) {
    r.SetWord(8, inputs);
    r.SetWord(10, outputs);
  }
  return r;
}

// Length 0 marks an event. The words start at odd offsets 7, 9 and 11, right after the stamp.
Record MakeEventRecord(const Stamp& t, uint16_t code, uint16_t value, uint16_t source) {
  Record r;
  r.length = 0;
  PutStamp(r.body, 0, t);
  r.SetWord(7, code);
  r.SetWord(9, value);
  r.SetWord(11, source);
  return r;
}

std::span<const uint8_t> OscUnusedBytes(OscLayout l, bool header) {
  return (header ? kOscHeaderUnused : kOscPeriodUnused)[static_cast<size_t>(l)];
}

size_t OscHeaderLength(OscLayout l) { return HeaderOffsets(l).length; }
size_t OscPeriodLength(OscLayout l) { return kOscPeriodLength[static_cast<size_t>(l)]; }

Bytes MakeOscHeader(OscLayout l, const OscHeaderFields& f) {
  const OscHeaderOffsets& o = HeaderOffsets(l);
  // The buffer is the reply without its CRC. For M5 that is 22 bytes, and the returned frame drops
  // the first 4, leaving 18.
  Bytes reply(o.length - 2, 0);  // offsets below are reply offsets
  auto word = [&](int at, uint16_t v) {
    if (at >= 0) PutWord(reply, static_cast<size_t>(at), v);
  };
  word(o.periodCount, f.periodCount);
  word(o.scaleI, f.scaleI);
  word(o.scaleIHigh, f.scaleIHigh);
  word(o.scaleILow, f.scaleILow);
  word(o.scaleI0, f.scaleI0);
  word(o.scaleU, f.scaleU);
  word(o.preTrigger, f.preTriggerMs);
  Stamp t = f.time;
  // For M5 the stamp fills bytes 12 to 18, and the milliseconds word at 18 then replaces the extra
  // byte.
  PutStamp(reply, static_cast<size_t>(o.year), t);  // the extra byte is overwritten by ms
  word(o.ms, f.milliseconds);
  word(o.trigger, f.triggerCode);
  if (o.options >= 0) reply[static_cast<size_t>(o.options)] = f.options;
  return Bytes(reply.begin() + 4, reply.end());
}

Bytes MakeOscPeriod(OscLayout l, uint16_t frequency, const std::vector<Phasor>& pairs, const Bytes& digital) {
  // Frequency goes at 6 and pairs from 8. Pairs that do not fit are dropped, and the first 6 reply
  // bytes are not returned.
  Bytes reply(OscPeriodLength(l) - 2, 0);
  PutWord(reply, 6, frequency);
  size_t at = 8;
  for (const Phasor& p : pairs) {
    if (at + 4 > reply.size()) break;
    // Negative parts go out as their 16-bit two's complement.
    PutWord(reply, at, static_cast<uint16_t>(p.re));
    PutWord(reply, at + 2, static_cast<uint16_t>(p.im));
    at += 4;
  }
  // Digital bytes start after all the layout's pair slots, however many pairs were given. For FR5
  // they start at 8 + 48 = 56 and stop at the 66-byte end.
  at = 8 + 4 * kOscPairs[static_cast<size_t>(l)];
  for (uint8_t d : digital) {
    if (at >= reply.size()) break;
    reply[at++] = d;
  }
  return Bytes(reply.begin() + 6, reply.end());
}

}  // namespace sim
