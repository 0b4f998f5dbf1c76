// The terminal's answers to one request: standard functions and its own.
#include <algorithm>

#include "sim/sim.h"

namespace sim {

namespace {

// Codes for the third byte of an exception reply, which is built as [address, function | 0x80,
// code].
constexpr uint8_t kIllegalFunction = 1;
constexpr uint8_t kIllegalAddress = 2;
constexpr uint8_t kIllegalValue = 3;

// Only the low 16 bits are kept, so a journal or oscillogram count above 65535 wraps in a count
// reply.
uint8_t Hi(unsigned v) { return static_cast<uint8_t>(v >> 8); }
uint8_t Lo(unsigned v) { return static_cast<uint8_t>(v); }

}  // namespace

// 65536 registers let any 16-bit register number index regs directly; the 0x06 and 0x30 writes
// rely on this.
Slave::Slave(uint8_t addr) : address(addr), regs(65536, 0) {}

// Two characters per register, padded with blanks; an odd `chars` leaves the last low byte zero.
// For example, chars 3 and "AB" give 0x4142 and then 0x2000. Register numbers past 65535 wrap to
// 0.
void Slave::SetText(uint16_t firstReg, std::string_view text, size_t chars) {
  for (size_t i = 0; i < chars; i += 2) {
    const uint8_t h = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
    const uint8_t l = i + 1 < chars ? (i + 1 < text.size() ? static_cast<uint8_t>(text[i + 1]) : ' ') : 0;
    regs[(firstReg + i / 2) & 0xFFFF] = static_cast<uint16_t>(h << 8 | l);
  }
}

// Returns exactly `chars` bytes, padding included, with nothing trimmed; an odd `chars` takes only
// the high byte of the last register.
std::string Slave::Text(uint16_t firstReg, size_t chars) const {
  std::string s;
  for (size_t i = 0; i < chars; ++i) {
    const uint16_t w = regs[(firstReg + i / 2) & 0xFFFF];
    s.push_back(static_cast<char>(i % 2 == 0 ? w >> 8 : w & 0xFF));
  }
  return s;
}

// A custom function gets the request whatever its length; built-in functions need six bytes, and a
// shorter request gets exception 3. Fewer than two bytes gets no reply.
std::optional<Bytes> Slave::Answer(const Bytes& q) {
  if (q.size() < 2) return std::nullopt;
  const uint8_t fn = q[1];
  if (auto it = functions.find(fn); it != functions.end()) return it->second(*this, q);

  auto exception = [&](uint8_t code) { return Bytes{address, static_cast<uint8_t>(fn | 0x80), code}; };
  if (q.size() < 6) return exception(kIllegalValue);
  const unsigned w1 = static_cast<unsigned>(q[2] << 8 | q[3]);
  const unsigned w2 = static_cast<unsigned>(q[4] << 8 | q[5]);
  // The reply to the write functions: address, function and both words, as received.
  const Bytes echo(q.begin(), q.begin() + 6);
  // A byte the master does not examine: `unexamined`, or what an echoing
  // terminal puts there.
  auto pad = [this](uint8_t echoed) { return echoNumbers ? echoed : unexamined; };

  switch (fn) {
    case 0x03: {
      // w1 + w2 is checked against 65536. For example, start 65535 with count 2 reaches 65537 and
      // gets exception 2.
      if (w2 < 1 || w2 > 125) return exception(kIllegalValue);
      if (w1 + w2 > regs.size()) return exception(kIllegalAddress);
      Bytes r{address, fn, static_cast<uint8_t>(2 * w2)};
      for (unsigned i = 0; i < w2; ++i) {
        r.push_back(Hi(regs[w1 + i]));
        r.push_back(Lo(regs[w1 + i]));
      }
      return r;
    }
    case 0x05:
      if (w2 != 0xFF00 && w2 != 0x0000) return exception(kIllegalValue);
      // Only FF00 (on) and 0000 (off) are accepted; the last write per coil number is kept.
      coils[static_cast<uint16_t>(w1)] = w2 == 0xFF00;
      return echo;
    case 0x06:
      regs[w1] = static_cast<uint16_t>(w2);
      return echo;
    case 0x10: {
      // The byte count must be twice the register count, and the frame exactly 7 + count bytes.
      // For example, 2 registers need count 4 and an 11-byte request.
      const size_t byteCount = q.size() > 6 ? q[6] : 0;
      if (w2 < 1 || w2 > 123 || byteCount != 2 * w2 || q.size() != 7 + byteCount)
        return exception(kIllegalValue);
      if (w1 + w2 > regs.size()) return exception(kIllegalAddress);
      for (unsigned i = 0; i < w2; ++i) regs[w1 + i] = static_cast<uint16_t>(q[7 + 2 * i] << 8 | q[8 + 2 * i]);
      return echo;
    }
    case 0x21:  // password as four digit values, most significant first
      return Bytes{address, fn, password[0], password[1], password[2], password[3]};
    case 0x22:
      // All four password bytes must be digit values 0..9.
      if (std::any_of(q.begin() + 2, q.begin() + 6, [](uint8_t d) { return d > 9; }))
        return exception(kIllegalValue);
      std::copy(q.begin() + 2, q.begin() + 6, password.begin());
      return echo;
    case 0x30:  // identity block only
      if (w1 >= 16) return exception(kIllegalAddress);
      regs[w1] = static_cast<uint16_t>(w2);
      return echo;
    case 0x31:
      // Only faults, events and oscillograms can be cleared; the tap-changer journal has no code
      // here.
      switch (w1) {
        case 1: faults.clear(); break;
        case 2: events.clear(); break;
        case 3: oscillograms.clear(); break;
        default: return exception(kIllegalAddress);
      }
      return echo;
    case 0x14: {
      // (0, 0) asks for the count. Otherwise w1 picks oscillogram n from 1, and w2 = 0 picks its
      // header or w2 picks period w2.
      if (w1 == 0 && w2 == 0)
        return Bytes{address, fn, pad(0), pad(0), Hi(oscillograms.size()), Lo(oscillograms.size())};
      if (w1 < 1 || w1 > oscillograms.size()) return exception(kIllegalAddress);
      const Oscillogram& o = oscillograms[w1 - 1];
      const bool header = w2 == 0;
      if (!header && w2 > o.periods.size()) return exception(kIllegalAddress);
      Bytes r{address, fn, pad(Hi(w1)), pad(Lo(w1))};
      if (!header) {
        r.push_back(pad(Hi(w2)));
        r.push_back(pad(Lo(w2)));
      }
      const Bytes& body = header ? o.header : o.periods[w2 - 1];
      r.insert(r.end(), body.begin(), body.end());
      // Unused layout offsets are overwritten after the body is in place; an offset beyond a short
      // reply is skipped.
      if (oscLayout && !echoNumbers)
        for (uint8_t at : OscUnusedBytes(*oscLayout, header))
          if (at < r.size()) r[at] = unexamined;
      return r;
    }
    case 0x17:
    case 0x18:
    case 0x20: {
      const std::vector<Record>& journal = fn == 0x20 ? faults : fn == 0x18 ? events : oltc;
      if (w1 == 0 && w2 == 0) return Bytes{address, fn, pad(0), pad(0), Hi(journal.size()), Lo(journal.size())};
      // (0, n) asks record n with the short head, (n, k) with the long head.
      const bool longHead = w1 != 0;
      const unsigned n = longHead ? w1 : w2;
      if (n < 1 || n > journal.size()) return exception(kIllegalAddress);
      const Record& rec = journal[n - 1];
      // An event reply has no length byte.
      const uint8_t byte3 = fn == 0x18 ? pad(rec.length) : rec.length;
      Bytes r{address, fn, pad(0), byte3, pad(Hi(n)), pad(Lo(n))};
      if (longHead) r.push_back(pad(0));
      r.insert(r.end(), rec.body.begin(), rec.body.end());
      return r;
    }
    default:
      return exception(kIllegalFunction);
  }
}

}  // namespace sim
