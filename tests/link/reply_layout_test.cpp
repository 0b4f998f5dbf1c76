// Journal and oscillogram replies read as their layouts give them: the bytes
// no layout reads change nothing, and a fault record is as long as its
// layout needs, not as its length byte suggests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "link/comport.h"
#include "link/decoded_state.h"
#include "link/modbus.h"
#include "peer.h"
#include "sim/sim.h"

namespace {

using decoded::Decoded;
using decoded::Snapshot;

using Call = std::function<int(TMODBUS&, Decoded&)>;

Bytes Strip(const Bytes& frame) { return Bytes(frame.begin(), frame.end() - 2); }

// ------------------------------------------------------------ not examined

struct UnexaminedCase {
  const char* name;
  const char* model;  // the simulated terminal whose reply is the frame
  Call call;
  std::vector<uint8_t> unexamined;  // reply offsets
};

void PrintTo(const UnexaminedCase& c, std::ostream* os) { *os << c.name; }

const UnexaminedCase UnexaminedCases[] = {
    {"FaultCount", "VT23-M5", [](TMODBUS& m, Decoded& d) { return m.ReadFaultRecord(0, 0, d.rec); }, {2, 3}},
    {"FaultShortHeadM5", "VT23-M5", [](TMODBUS& m, Decoded& d) { return m.ReadFaultRecord(0, 2, d.rec); },
     {2, 4, 5}},
    {"FaultLongHeadMN5", "VT23-MN5", [](TMODBUS& m, Decoded& d) { return m.ReadFaultRecord(2, 1, d.rec); },
     {2, 4, 5, 6}},
    {"FaultLongHeadJ3", "VT23-J3", [](TMODBUS& m, Decoded& d) { return m.ReadFaultRecord(3, 1, d.rec); },
     {2, 4, 5, 6}},
    {"FaultLongHeadKPDN7L", "KPDN7L", [](TMODBUS& m, Decoded& d) { return m.ReadFaultRecord(1, 1, d.rec); },
     {2, 4, 5, 6}},
    {"FaultLongHeadJ7", "VT23-J7", [](TMODBUS& m, Decoded& d) { return m.ReadFaultRecord(2, 1, d.rec); },
     {2, 4, 5, 6}},
    {"FaultLongHeadM7", "VT23-M7", [](TMODBUS& m, Decoded& d) { return m.ReadFaultRecord(2, 1, d.rec); },
     {2, 4, 5, 6}},
    {"FaultLongHeadFR5", "VT23-FR5", [](TMODBUS& m, Decoded& d) { return m.ReadFaultRecord_FR5(2, 1, d.rec); },
     {2, 4, 5, 6}},
    {"FaultLongHeadM57", "VT23-M57", [](TMODBUS& m, Decoded& d) { return m.ReadFaultRecord_M57(2, 1, d.rec); },
     {2, 4, 5, 6}},
    {"FaultLongHeadUX", "VT23-UX", [](TMODBUS& m, Decoded& d) { return m.ReadFaultRecord_M57(2, 1, d.rec); },
     {2, 4, 5, 6}},
    {"FaultHead14", "VT21", [](TMODBUS& m, Decoded& d) { return m.ReadFaultRecord(2, 1, d.rec); }, {2, 4, 5, 6}},
    {"SwitchingCount", "VT23-J7", [](TMODBUS& m, Decoded& d) { return m.ReadOltcRecord(0, 0, d.rec); }, {2, 3}},
    {"Switching", "VT23-J7", [](TMODBUS& m, Decoded& d) { return m.ReadOltcRecord(2, 1, d.rec); }, {2, 4, 5, 6}},
    {"EventCount", "VT23-M5", [](TMODBUS& m, Decoded& d) { return m.ReadEventRecord(0, 0, d.ev); }, {2, 3}},
    {"EventShortHead", "VT23-M5", [](TMODBUS& m, Decoded& d) { return m.ReadEventRecord(0, 2, d.ev); },
     {2, 3, 4, 5}},
    {"EventLongHead", "VT23-MN5", [](TMODBUS& m, Decoded& d) { return m.ReadEventRecord(2, 1, d.ev); },
     {2, 3, 4, 5, 6}},
    {"OscCount", "VT23-M5", [](TMODBUS& m, Decoded& d) { return m.ReadOscCount(d.count); }, {2, 3}},
    {"HeaderM5", "VT23-M5", [](TMODBUS& m, Decoded& d) { return m.ReadOscHeader_M5(2, &d.header, 24); }, {2, 3}},
    {"HeaderMN5", "VT23-MN5", [](TMODBUS& m, Decoded& d) { return m.ReadOscHeader_M5(2, &d.header, 28); },
     {2, 3, 25}},
    {"HeaderFR5", "VT23-FR5", [](TMODBUS& m, Decoded& d) { return m.ReadOscHeader_FR5(2, &d.header, 28); },
     {2, 3}},
    {"HeaderM57", "VT23-M57", [](TMODBUS& m, Decoded& d) { return m.ReadOscHeader_FR5(2, &d.header, 26); },
     {2, 3, 23}},
    {"PeriodM5", "VT23-M5", [](TMODBUS& m, Decoded& d) { return m.ReadOscPeriod_M5(2, 3, d.data.get(), 34); },
     {2, 3, 4, 5, 28, 29, 30, 31}},
    {"PeriodM57", "VT23-M57", [](TMODBUS& m, Decoded& d) { return m.ReadOscPeriod_M57(2, 3, d.data.get(), 34); },
     {2, 3, 4, 5, 31}},
    {"PeriodMN5", "VT23-MN5",
     [](TMODBUS& m, Decoded& d) { return m.ReadOscPeriod_MN5(2, 3, d.data.get(), 58, &d.header); }, {2, 3, 4, 5}},
    {"PeriodFR5", "VT23-FR5",
     [](TMODBUS& m, Decoded& d) { return m.ReadOscPeriod_FR5(2, 3, d.data.get(), 68, nullptr); }, {2, 3, 4, 5}},
};

class UnexaminedBytes : public PeerLink, public ::testing::WithParamInterface<UnexaminedCase> {};

// The frame a terminal that repeats the request's numbers sends, then the
// same with the unexamined bytes all zeros and all 0xFF: one decoded result.
TEST_P(UnexaminedBytes, DecodeAlike) {
  const UnexaminedCase& c = GetParam();
  ASSERT_TRUE(port.ok());
  Judged([&] {
    sim::Slave slave(1);
    sim::FillVariant(slave, c.model);
    slave.echoNumbers = true;
    peer.SetResponder([s = slave](const Bytes& request) mutable {
      return PeerReply{WithCrc(*s.Answer(Strip(request)))};
    });
    Decoded first;
    ASSERT_EQ(c.call(m, first), 1);
    const Bytes echoing = WithCrc(*slave.Answer(Strip(peer.Requests().at(0))));
    const Bytes expected = Snapshot(first);
    ASSERT_NE(expected, Snapshot(Decoded{})) << "the frame decodes to nothing";
    for (int fill : {-1, 0x00, 0xFF}) {
      SCOPED_TRACE(fill < 0 ? std::string("request's numbers") : "filled with " + std::to_string(fill));
      Bytes frame = Strip(echoing);
      for (uint8_t at : c.unexamined) {
        ASSERT_LT(at, frame.size());
        if (fill >= 0) frame[at] = static_cast<uint8_t>(fill);
      }
      peer.ReplyAlways(WithCrc(frame));
      Decoded d;
      EXPECT_EQ(c.call(m, d), 1);
      EXPECT_EQ(Snapshot(d), expected);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Link, UnexaminedBytes, ::testing::ValuesIn(UnexaminedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------- record length

struct LengthCase {
  const char* name;
  Call call;
  uint8_t function;
  uint8_t length;   // L
  size_t exact;     // the reply that ends with the layout's last field, CRC included
  bool padded;      // two bytes more decode alike
  bool oneShortFails;
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

Call Fault(uint16_t w1, uint16_t w2) {
  return [=](TMODBUS& m, Decoded& d) { return m.ReadFaultRecord(w1, w2, d.rec); };
}
Call FaultFR5() {
  return [](TMODBUS& m, Decoded& d) { return m.ReadFaultRecord_FR5(3, 1, d.rec); };
}
Call FaultM57(uint16_t w1, uint16_t w2) {
  return [=](TMODBUS& m, Decoded& d) { return m.ReadFaultRecord_M57(w1, w2, d.rec); };
}

// Length 14 of the general and M57 operations picks its head by the byte
// count: 22 bytes decode nothing and 20 are the short head, so neither the
// padded nor the one-short frame of the long head is the same record.
const LengthCase LengthCases[] = {
    {"Head14Short", Fault(0, 3), 0x20, 14, 20, false, true},
    {"Head14Long", Fault(3, 1), 0x20, 14, 21, false, false},
    {"Layout16Ratio", Fault(3, 1), 0x20, 16, 21, true, true},
    {"Layout19", Fault(3, 1), 0x20, 19, 25, true, true},
    {"Layout30", Fault(3, 1), 0x20, 30, 36, true, true},
    {"Layout36", Fault(0, 3), 0x20, 36, 41, true, true},
    {"Layout38Voltages", Fault(3, 1), 0x20, 38, 44, true, true},
    {"Layout68", Fault(3, 1), 0x20, 68, 74, true, true},
    {"FR5Head14", FaultFR5(), 0x20, 14, 21, true, true},
    {"Layout70", FaultFR5(), 0x20, 70, 76, true, true},
    {"M57Head14Short", FaultM57(0, 3), 0x20, 14, 20, false, true},
    {"Layout16Plain", FaultM57(3, 1), 0x20, 16, 21, true, true},
    {"Layout38Currents", FaultM57(3, 1), 0x20, 38, 42, true, true},
    // The CRC of a switching record sits at L + 4 whatever follows.
    {"Switching30", [](TMODBUS& m, Decoded& d) { return m.ReadOltcRecord(3, 1, d.rec); }, 0x17, 30, 36, false, true},
};

// A frame of `total` bytes: the record's bytes from 4 on a pattern (never
// all zero), zeros from `zeroFrom` on, CRC last.
Bytes RecordFrame(uint8_t function, uint8_t length, size_t total, size_t zeroFrom) {
  Bytes b(total - 2, 0);
  b[0] = 1;
  b[1] = function;
  b[3] = length;
  for (size_t i = 4; i < std::min(zeroFrom, b.size()); ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
  return WithCrc(b);
}

class RecordLengthRule : public PeerLink, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(RecordLengthRule, ExactPaddedAndOneShort) {
  const LengthCase& c = GetParam();
  ASSERT_TRUE(port.ok());
  Judged([&] {
    const uint8_t function = c.function;
    const size_t body = c.exact - 2;
    peer.ReplyAlways(RecordFrame(function, c.length, c.exact, body));
    Decoded exact;
    ASSERT_EQ(c.call(m, exact), 1);
    EXPECT_NE(Snapshot(exact), Snapshot(Decoded{}));
    if (c.padded) {
      SCOPED_TRACE("padded");
      peer.ReplyAlways(RecordFrame(function, c.length, c.exact + 2, body));
      Decoded padded;
      EXPECT_EQ(c.call(m, padded), 1);
      EXPECT_EQ(Snapshot(padded), Snapshot(exact));
    }
    if (c.oneShortFails) {
      SCOPED_TRACE("one byte short");
      peer.ReplyAlways(RecordFrame(function, c.length, c.exact - 1, body));
      Decoded shortOne;
      const Bytes before = Snapshot(shortOne);
      EXPECT_EQ(c.call(m, shortOne), -3);
      EXPECT_EQ(Snapshot(shortOne), before);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Link, RecordLengthRule, ::testing::ValuesIn(LengthCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A length byte with no layout still needs the L + 6 bytes it announces: an
// 8-byte frame saying 99 is no record.
TEST_F(PeerLink, UnknownLengthKeepsLPlusSix) {
  struct Row {
    const char* name;
    Bytes reply;
    int result;
  };
  const Row rows[] = {
      {"eight bytes announcing 99", RecordFrame(0x20, 99, 8, 8), -3},
      {"L + 5 bytes of length 50", RecordFrame(0x20, 50, 55, 55), -3},
      {"L + 6 bytes of length 50", RecordFrame(0x20, 50, 56, 56), 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    peer.ReplyAlways(r.reply);
    Judged([&] {
      JournalRecord rec;
      rec.Year = 1999;
      EXPECT_EQ(m.ReadFaultRecord(3, 1, rec), r.result);
      EXPECT_EQ(rec.Year, r.result == 1 ? 0 : 1999);
    });
  }
}

}  // namespace
