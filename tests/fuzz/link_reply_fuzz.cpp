// Every TMODBUS operation against raw and mutated replies, through an
// in-process port (platform::SerialOpenSeam) with a clock that lets read
// windows pass at once.
//
// Input: byte 0 picks the operation, byte 1 the delivery (bits 0-2: 0 the
// whole reply in one read, k pieces of k bytes; bit 3: put a correct CRC on
// the reply first; bit 4: delay mode; bit 5: the device hangs up after the
// bytes), the rest is the reply.
//
// Oracles: every request carries its CRC; a failed operation changes no
// image, record, header or sample; the result and everything written are
// the same whatever the receive buffer held before (two fillings); the same
// bytes received in pieces give the same as in one read; and a journal or
// oscillogram reply that decoded decodes the same with the bytes its layout
// leaves unread changed (CRC put right).
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "fuzz.h"
#include "link/comport.h"
#include "link/crc.h"
#include "link/decoded_state.h"
#include "link/modbus.h"
#include "platform/systime.h"
#include "sim/sim.h"

namespace {

using fuzz::Bytes;

// ------------------------------------------------------------ time and port

uint64_t g_now = 1000;
uint64_t FakeTick() { return g_now; }
void FakeSleep(unsigned ms) { g_now += ms; }

// Replies from a script: a read gets at most the rest of one piece (the pieces
// come as separate chunks within the read interval); a read that finds
// nothing left is a silent read and moves the clock by its total timeout.
class ScriptSeam : public platform::SerialSeam {
 public:
  std::vector<Bytes> pieces;
  bool hangUpAfter = false;
  std::function<Bytes(const Bytes&)> answer;  // when set: replies to each request
  Bytes lastRequest;
  bool unreadable = false;  // a request whose CRC does not match was written

  bool Read(uint8_t* buf, size_t n, size_t& received, const platform::SerialTimeouts& t) override {
    received = 0;
    while (piece_ < pieces.size() && at_ >= pieces[piece_].size()) {
      ++piece_;
      at_ = 0;
    }
    if (piece_ >= pieces.size()) {
      if (hangUpAfter) {
        lost_ = true;
        return false;
      }
      g_now += uint64_t{t.ReadTotalMultiplier} * n + t.ReadTotalConstant;  // a silent read
      return true;
    }
    const Bytes& p = pieces[piece_];
    received = std::min(n, p.size() - at_);
    std::memcpy(buf, p.data() + at_, received);
    at_ += received;  // a read with bytes takes no time: only silence moves the clock
    return true;
  }
  bool Write(const uint8_t* buf, size_t n, size_t& written) override {
    lastRequest.assign(buf, buf + n);
    const uint16_t crc = n >= 4 ? ModbusCRC16(static_cast<uint16_t>(n - 2), buf) : 0;
    unreadable = unreadable || n < 4 || buf[n - 2] != static_cast<uint8_t>(crc) || buf[n - 1] != (crc >> 8);
    if (answer) {
      pieces = {answer(lastRequest)};
      piece_ = at_ = 0;
    }
    written = n;
    return true;
  }
  bool DeviceLost() const override { return lost_; }
  // No time passes while bytes come: every byte of the script not yet read
  // is waiting.
  size_t BytesWaiting() const override {
    size_t left = 0;
    for (size_t i = piece_; i < pieces.size(); ++i) left += pieces[i].size() - (i == piece_ ? at_ : 0);
    return left;
  }
  bool ConsumedAll() const { return BytesWaiting() == 0; }

 private:
  size_t piece_ = 0, at_ = 0;
  bool lost_ = false;
};

// ---------------------------------------------------------------- operations

using Context = decoded::Decoded;

// Which long-head byte 6 a fault or switching reply leaves unread: the
// layout that its length byte selects decides the head.
enum class Head6 { Never, Fault, FaultFR5, FaultM57, Switching };

// Reply bytes of an operation that no layout reads.
struct Unread {
  uint8_t function = 0;  // 0: the operation has none
  std::vector<uint8_t> at{};
  Head6 head6 = Head6::Never;
};

struct Operation {
  const char* model;  // the simulated terminal whose replies start the mutations
  int (*run)(TMODBUS& m, Context& c);
  Unread unread{};
};

const uint16_t Words4[] = {0x0102, 0xFFFF, 0x0000, 0x8000};
const Unread FaultRecordUnread{0x20, {2, 4, 5}, Head6::Fault};

const Operation Operations[] = {
    {"VT23-M5", [](TMODBUS& m, Context&) { return m.ReadHoldingRegs(0, 9); }},
    {"VT23-M5", [](TMODBUS& m, Context&) { return m.ReadHoldingRegs(1500, 116); }},
    {"VT23-M5", [](TMODBUS& m, Context&) { return m.WriteMultipleRegs(0x100, 4, Words4); }},
    {"VT23-M5", [](TMODBUS& m, Context&) { return m.WriteSingleReg(0x10, 0x0203); }},
    {"VT23-M5", [](TMODBUS& m, Context&) { return m.WriteCoil(0x3000, true); }},
    {"VT23-M5", [](TMODBUS& m, Context&) { return m.GetDevPassword(0, 0); }},
    {"VT23-M5", [](TMODBUS& m, Context&) { return m.SetDevPassword(0x0102, 0x0304); }},
    {"VT23-M5", [](TMODBUS& m, Context&) { return m.WriteIdentityReg(6, 0x4142); }},
    {"VT23-M5", [](TMODBUS& m, Context&) { return m.EraseJournal(2); }},
    {"VT23-M5", [](TMODBUS& m, Context& c) { return m.ReadFaultRecord(0, 0, c.rec); }, {0x20, {2, 3}}},
    {"VT23-M5", [](TMODBUS& m, Context& c) { return m.ReadFaultRecord(0, 2, c.rec); }, FaultRecordUnread},
    {"VT23-MN5", [](TMODBUS& m, Context& c) { return m.ReadFaultRecord(2, 1, c.rec); }, FaultRecordUnread},
    {"VT23-J3", [](TMODBUS& m, Context& c) { return m.ReadFaultRecord(1, 1, c.rec); }, FaultRecordUnread},
    {"VT23-J7", [](TMODBUS& m, Context& c) { return m.ReadFaultRecord(1, 1, c.rec); }, FaultRecordUnread},
    {"KPDN7L", [](TMODBUS& m, Context& c) { return m.ReadFaultRecord(1, 1, c.rec); }, FaultRecordUnread},
    {"VT23-M7", [](TMODBUS& m, Context& c) { return m.ReadFaultRecord(1, 1, c.rec); }, FaultRecordUnread},
    {"VT23-FR5", [](TMODBUS& m, Context& c) { return m.ReadFaultRecord_FR5(1, 1, c.rec); },
     {0x20, {2, 4, 5}, Head6::FaultFR5}},
    {"VT23-M57", [](TMODBUS& m, Context& c) { return m.ReadFaultRecord_M57(1, 1, c.rec); },
     {0x20, {2, 4, 5}, Head6::FaultM57}},
    {"VT23-UX", [](TMODBUS& m, Context& c) { return m.ReadFaultRecord_M57(1, 1, c.rec); },
     {0x20, {2, 4, 5}, Head6::FaultM57}},
    {"VT23-J7", [](TMODBUS& m, Context& c) { return m.ReadOltcRecord(0, 0, c.rec); }, {0x17, {2, 3}}},
    {"VT23-J7", [](TMODBUS& m, Context& c) { return m.ReadOltcRecord(1, 1, c.rec); },
     {0x17, {2, 4, 5}, Head6::Switching}},
    {"VT23-M5", [](TMODBUS& m, Context& c) { return m.ReadEventRecord(0, 0, c.ev); }, {0x18, {2, 3}}},
    {"VT23-M5", [](TMODBUS& m, Context& c) { return m.ReadEventRecord(0, 1, c.ev); }, {0x18, {2, 3, 4, 5}}},
    {"VT23-MN5", [](TMODBUS& m, Context& c) { return m.ReadEventRecord(1, 1, c.ev); }, {0x18, {2, 3, 4, 5, 6}}},
    {"VT23-M5", [](TMODBUS& m, Context& c) { return m.ReadOscCount(c.count); }, {0x14, {2, 3}}},
    {"VT23-M5", [](TMODBUS& m, Context& c) { return m.ReadOscHeader_M5(1, &c.header, 24); }, {0x14, {2, 3}}},
    {"VT23-MN5", [](TMODBUS& m, Context& c) { return m.ReadOscHeader_M5(1, &c.header, 28); }, {0x14, {2, 3, 25}}},
    {"VT23-FR5", [](TMODBUS& m, Context& c) { return m.ReadOscHeader_FR5(1, &c.header, 28); }, {0x14, {2, 3}}},
    {"VT23-M57", [](TMODBUS& m, Context& c) { return m.ReadOscHeader_FR5(2, &c.header, 26); }, {0x14, {2, 3, 23}}},
    {"VT23-M5", [](TMODBUS& m, Context& c) { return m.ReadOscPeriod_M5(1, 2, c.data.get(), 34); },
     {0x14, {2, 3, 4, 5, 28, 29, 30, 31}}},
    {"VT23-M57", [](TMODBUS& m, Context& c) { return m.ReadOscPeriod_M57(1, 1, c.data.get(), 34); },
     {0x14, {2, 3, 4, 5, 31}}},
    {"VT23-MN5", [](TMODBUS& m, Context& c) { return m.ReadOscPeriod_MN5(1, 3, c.data.get(), 58, &c.header); },
     {0x14, {2, 3, 4, 5}}},
    {"VT23-FR5", [](TMODBUS& m, Context& c) { return m.ReadOscPeriod_FR5(2, 1, c.data.get(), 68, nullptr); },
     {0x14, {2, 3, 4, 5}}},
};
constexpr size_t OperationCount = std::size(Operations);

// ------------------------------------------------------------------- state

// The images, records, header, samples and count an operation may write,
// field by field (no padding bytes).
Bytes State(const TMODBUS& m, const Context& c) {
  Bytes s(4 * m.RegCount);
  for (uint32_t i = 0; i < m.RegCount; ++i) {
    const uint16_t words[2] = {m.RegImage[i], m.DevImage[i]};
    std::memcpy(&s[4 * i], words, sizeof words);
  }
  s.reserve(s.size() + 8192);
  decoded::Append(s, c);
  return s;
}

// Earlier contents that a failed operation must leave as they are.
void Stale(TMODBUS& m, Context& c) {
  for (uint32_t i = 0; i < m.RegCount; ++i) {
    m.RegImage[i] = static_cast<uint16_t>(i * 7 + 3);
    m.DevImage[i] = static_cast<uint16_t>(i * 5 + 1);
  }
  c.rec.Count = 77;
  c.rec.Year = 1999;
  for (double& v : c.rec.Values) v = -9;
  c.ev.Count = 66;
  c.ev.Code = 9;
  c.header.ScaleI = 0xDEAD;
  c.header.PeriodCount = 3;
  c.header.Options = 0x04;  // the MN5 period reads 12 channels
  c.count = 55;
}

struct Outcome {
  int result;
  Bytes state;
  int linkLost;
  bool consumedAll;
  bool operator==(const Outcome& o) const { return result == o.result && state == o.state && linkLost == o.linkLost; }
};

Outcome RunOnce(const Operation& op, const std::vector<Bytes>& pieces, uint8_t bufferFill, bool delayMode,
                bool hangUp, const uint8_t* input, size_t inputSize) {
  ScriptSeam seam;
  seam.pieces = pieces;
  seam.hangUpAfter = hangUp;
  const platform::SerialHandle h = platform::SerialOpenSeam(&seam);
  platform::SerialSetTimeouts(h, PortTimeouts());
  ComHandle = h;
  ComPortOpen = 1;
  Outcome out{};
  {
    auto m = std::make_unique<TMODBUS>(1, FullImageRegs, h, delayMode ? 1 : 0);
    Context c;
    Stale(*m, c);
    std::memset(m->Reply, bufferFill, sizeof m->Reply);
    const Bytes before = State(*m, c);
    out.result = op.run(*m, c);
    out.state = State(*m, c);
    if (out.result < 0 && out.state != before)
      fuzz::Fail("link_reply", "a failed operation changed what it fills", input, inputSize);
    out.linkLost = m->LinkLost.load();
    if (out.result > 0 && out.result != 1 && op.run != Operations[5].run)
      fuzz::Fail("link_reply", "a result other than 1 from an operation that returns 1", input, inputSize);
    if (op.run == Operations[5].run && out.result > 9999)
      fuzz::Fail("link_reply", "a password above 9999", input, inputSize);
  }
  out.consumedAll = seam.ConsumedAll();
  if (seam.unreadable) fuzz::Fail("link_reply", "a request whose CRC does not match", input, inputSize);
  if (ComHandle.load() == h) {
    ComHandle = platform::InvalidSerialHandle;
    platform::SerialClose(h);
  } else if (!hangUp) {
    fuzz::Fail("link_reply", "the port was closed without a lost device", input, inputSize);
  }
  return out;
}

void PutCrc(Bytes& b) {
  if (b.size() < 3) return;
  const uint16_t crc = ModbusCRC16(static_cast<uint16_t>(b.size() - 2), b.data());
  b[b.size() - 2] = static_cast<uint8_t>(crc);
  b[b.size() - 1] = static_cast<uint8_t>(crc >> 8);
}

std::vector<Bytes> Split(const Bytes& reply, size_t k) {
  std::vector<Bytes> pieces;
  for (size_t at = 0; at < reply.size(); at += k)
    pieces.emplace_back(reply.begin() + static_cast<long>(at),
                        reply.begin() + static_cast<long>(std::min(reply.size(), at + k)));
  return pieces;
}

// Byte 6 is unread when the layout that the length byte 3 selects has the
// long head (length 14 of the general and M57 operations: by the byte count).
bool Byte6Unread(Head6 rule, const Bytes& reply) {
  if (reply.size() < 8) return false;
  const uint8_t length = reply[3];
  switch (rule) {
    case Head6::Never: return false;
    case Head6::FaultFR5: return length == 14 || length == 70;
    case Head6::Switching: return length == 30;
    case Head6::Fault:
      if (length == 19 || length == 30 || length == 38 || length == 68) return true;
      [[fallthrough]];
    case Head6::FaultM57:
      return length == 16 || (length == 38 && rule == Head6::FaultM57) || (length == 14 && reply.size() == 21);
  }
  return false;
}

// Ends of the frames inside the reply: every k with the CRC of bytes
// 0 .. k - 3 in bytes k - 2, k - 1.
std::vector<size_t> CrcEnds(const Bytes& b) {
  std::vector<size_t> ends;
  for (size_t k = 3; k <= b.size(); ++k) {
    const uint16_t crc = ModbusCRC16(static_cast<uint16_t>(k - 2), b.data());
    if (b[k - 2] == static_cast<uint8_t>(crc) && b[k - 1] == static_cast<uint8_t>(crc >> 8)) ends.push_back(k);
  }
  return ends;
}

// A decoded journal or oscillogram reply with the bytes no layout reads
// changed, and its CRC put right, decodes the same. Skipped where the
// change would move where a frame may end (a CRC that matches at another
// length), which the reception rightly looks at.
void CheckUnread(const Operation& op, const Bytes& reply, const Outcome& whole, bool delayMode, const uint8_t* data,
                 size_t size) {
  const Unread& u = op.unread;
  if (u.function == 0 || whole.result != 1 || reply.size() < 8 || reply[0] != 1 || reply[1] != u.function) return;
  const std::vector<size_t> ends = CrcEnds(reply);
  if (ends.size() != 1) return;
  std::vector<uint8_t> at = u.at;
  if (Byte6Unread(u.head6, Bytes(reply.begin(), reply.begin() + static_cast<long>(ends[0])))) at.push_back(6);
  if (ends[0] < *std::max_element(at.begin(), at.end()) + 3u) return;
  Bytes changed = reply;
  for (uint8_t i : at) changed[i] = static_cast<uint8_t>(changed[i] ^ (0x5A + 17 * i + data[1]) ^ 0x01);
  const uint16_t crc = ModbusCRC16(static_cast<uint16_t>(ends[0] - 2), changed.data());
  changed[ends[0] - 2] = static_cast<uint8_t>(crc);
  changed[ends[0] - 1] = static_cast<uint8_t>(crc >> 8);
  if (CrcEnds(changed) != ends) return;
  const Outcome again = RunOnce(op, {changed}, 0x00, delayMode, false, data, size);
  if (!(again == whole)) fuzz::Fail("link_reply", "a byte no layout reads changed the decoded reply", data, size);
}

void ClockOn() {
  static bool done = false;
  if (!done) platform::SetClockForTesting(FakeTick, FakeSleep);
  done = true;
}

void RunLinkReply(const uint8_t* data, size_t size) {
  if (size < 2) return;
  ClockOn();
  const Operation& op = Operations[data[0] % OperationCount];
  const uint8_t how = data[1];
  Bytes reply(data + 2, data + size);
  if (how & 0x08) PutCrc(reply);
  const size_t k = how & 0x07;
  const bool delayMode = how & 0x10, hangUp = how & 0x20;

  const Outcome whole = RunOnce(op, {reply}, 0x00, delayMode, hangUp, data, size);
  const Outcome filled = RunOnce(op, {reply}, 0xA5, delayMode, hangUp, data, size);
  if (!(whole == filled))
    fuzz::Fail("link_reply", "the outcome depends on bytes left in the receive buffer", data, size);
  if (!hangUp) CheckUnread(op, reply, whole, delayMode, data, size);
  if (k == 0) return;
  const Outcome split = RunOnce(op, Split(reply, k), 0x5A, delayMode, hangUp, data, size);
  if (whole.consumedAll && split.consumedAll && !(whole == split))
    fuzz::Fail("link_reply", "the same bytes in pieces give another outcome", data, size);
}

// The simulated terminals' correct replies to each operation, as the
// terminal fills the bytes nobody reads and as one that repeats the request
// there.
std::vector<Bytes> LinkReplyStartInputs() {
  ClockOn();
  std::vector<Bytes> inputs;
  for (size_t run = 0; run < 2 * OperationCount; ++run) {
    const size_t i = run % OperationCount;
    sim::Slave slave(1);
    sim::FillVariant(slave, Operations[i].model);
    slave.echoNumbers = run >= OperationCount;
    ScriptSeam seam;
    Bytes reply;
    seam.answer = [&](const Bytes& request) {
      auto a = slave.Answer(Bytes(request.begin(), request.end() - 2));
      reply = a ? sim::WithCrc(*a) : Bytes{};
      return reply;
    };
    const platform::SerialHandle h = platform::SerialOpenSeam(&seam);
    platform::SerialSetTimeouts(h, PortTimeouts());
    ComHandle = h;
    {
      TMODBUS m(1, FullImageRegs, h, 0);
      Context c;
      Stale(m, c);
      Operations[i].run(m, c);
    }
    ComHandle = platform::InvalidSerialHandle;
    platform::SerialClose(h);
    for (uint8_t how : {0x00, 0x03, 0x08, 0x11}) {
      Bytes in{static_cast<uint8_t>(i), how};
      in.insert(in.end(), reply.begin(), reply.end());
      inputs.push_back(std::move(in));
    }
  }
  return inputs;
}

}  // namespace

FUZZ_TARGET(link_reply, RunLinkReply, LinkReplyStartInputs);
