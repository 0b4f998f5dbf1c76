// TMODBUS framing, result codes, the link-lost latch and delay mode, against a
// scripted slave on a pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "link/comport.h"
#include "link/crc.h"
#include "link/modbus.h"
#include "peer.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

long ElapsedMs(Clock::time_point t0) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
}

TEST(ModbusCrc, PublishedCheckValues) {
  const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(ModbusCRC16(9, check), 0x4B37);
  // The request frame of the Modbus serial-line guide: 01 03 00 00 00 0A C5 CD.
  const Bytes read = Hex("01 03 00 00 00 0A");
  EXPECT_EQ(ModbusCRC16(6, read.data()), 0xCDC5);
  EXPECT_EQ(ModbusCRC16(0, check), 0xFFFF);
}

class ModbusLink : public ::testing::Test {
 protected:
  ScriptedPeer peer;
  ProgramPort port{peer.Path()};
};

struct FunctionCase {
  const char* name;
  std::function<int(TMODBUS&)> call;
  Bytes request;  // exact bytes on the line
  Bytes reply;    // empty: silence
  int result;
  // Registers 0 and 1 of both images afterwards (they start 0x5555).
  uint16_t reg0 = 0x5555, reg1 = 0x5555;
};

void PrintTo(const FunctionCase& c, std::ostream* os) { *os << c.name; }

Bytes Corrupt(Bytes b) {
  b.back() ^= 0xFF;
  return b;
}
Bytes Cut(Bytes b, size_t n) {
  b.resize(n);
  return b;
}
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Bytes Read2Request = WithCrc(Hex("01 03 00 00 00 02"));
const Bytes Read2Reply = WithCrc(Hex("01 03 04 12 34 AB CD"));
const Bytes WriteRegRequest = WithCrc(Hex("01 06 00 10 02 03"));
const Bytes WriteMultiRequest = WithCrc(Hex("01 10 01 00 00 02 04 00 01 FF FE"));
const Bytes CoilOnRequest = WithCrc(Hex("01 05 30 00 FF 00"));
const Bytes CoilOffRequest = WithCrc(Hex("01 05 30 01 00 00"));
const Bytes GetPwRequest = WithCrc(Hex("01 21 00 00 00 00"));
const Bytes SetPwRequest = WithCrc(Hex("01 22 01 02 03 04"));
const Bytes IdentityRequest = WithCrc(Hex("01 30 00 06 41 42"));
const Bytes EraseRequest = WithCrc(Hex("01 31 00 02 00 00"));

auto ReadRegs = [](TMODBUS& m) { return m.ReadHoldingRegs(0, 2); };
auto WriteReg = [](TMODBUS& m) { return m.WriteSingleReg(0x10, 0x0203); };
auto WriteMulti = [](TMODBUS& m) {
  const uint16_t words[] = {0x0001, 0xFFFE};
  return m.WriteMultipleRegs(0x100, 2, words);
};
auto CoilOn = [](TMODBUS& m) { return m.WriteCoil(0x3000, true); };
auto CoilOff = [](TMODBUS& m) { return m.WriteCoil(0x3001, false); };
auto GetPw = [](TMODBUS& m) { return m.GetDevPassword(0, 0); };
auto SetPw = [](TMODBUS& m) { return m.SetDevPassword(0x0102, 0x0304); };
auto Identity = [](TMODBUS& m) { return m.WriteIdentityReg(6, 0x4142); };
auto Erase = [](TMODBUS& m) { return m.EraseJournal(2); };

const FunctionCase FunctionCases[] = {
    {"ReadOk", ReadRegs, Read2Request, Read2Reply, 1, 0x1234, 0xABCD},
    {"ReadBadCrc", ReadRegs, Read2Request, Corrupt(Read2Reply), -4},
    {"ReadException", ReadRegs, Read2Request, WithCrc(Hex("01 83 02")), -2},
    {"ReadSilence", ReadRegs, Read2Request, {}, -1},
    {"ReadShort", ReadRegs, Read2Request, Cut(Read2Reply, 6), -3},
    {"ReadOneByte", ReadRegs, Read2Request, Hex("01"), -3},
    // Byte count other than 2 x count, CRC right where that count puts it.
    {"ReadByteCountLarger", ReadRegs, Read2Request, WithCrc(Hex("01 03 06 12 34 AB CD 00 00")), -3},
    {"ReadByteCountSmaller", ReadRegs, Read2Request, WithCrc(Hex("01 03 02 12 34")), -3},
    // A byte count pointing far past the reply.
    {"ReadByteCountPastReply", ReadRegs, Read2Request, Hex("01 03 F0 12 34 AB CD 00 00"), -3},
    {"WriteRegEcho", WriteReg, WriteRegRequest, WriteRegRequest, 1},
    {"WriteRegBadEcho", WriteReg, WriteRegRequest, WithCrc(Hex("01 06 00 10 02 04")), -4},
    {"WriteRegException", WriteReg, WriteRegRequest, WithCrc(Hex("01 86 03")), -2},
    {"WriteRegShort", WriteReg, WriteRegRequest, Cut(WriteRegRequest, 7), -3},
    {"WriteMultiOk", WriteMulti, WriteMultiRequest, WithCrc(Hex("01 10 01 00 00 02")), 1},
    {"WriteMultiLong", WriteMulti, WriteMultiRequest, WithCrc(Hex("01 10 01 00 00 02 00")), -3},
    {"WriteMultiBadCrc", WriteMulti, WriteMultiRequest, Corrupt(WithCrc(Hex("01 10 01 00 00 02"))), -4},
    {"WriteMultiException", WriteMulti, WriteMultiRequest, WithCrc(Hex("01 90 04")), -2},
    {"CoilOn", CoilOn, CoilOnRequest, CoilOnRequest, 1},
    {"CoilOff", CoilOff, CoilOffRequest, CoilOffRequest, 1},
    {"CoilException", CoilOn, CoilOnRequest, WithCrc(Hex("01 85 01")), -2},
    {"PasswordRead", GetPw, GetPwRequest, WithCrc(Hex("01 21 01 02 03 04")), 1234},
    {"PasswordLeadingZeros", GetPw, GetPwRequest, WithCrc(Hex("01 21 00 00 00 07")), 7},
    {"PasswordBadCrc", GetPw, GetPwRequest, Corrupt(WithCrc(Hex("01 21 01 02 03 04"))), -4},
    {"PasswordException", GetPw, GetPwRequest, WithCrc(Hex("01 A1 01")), -2},
    {"PasswordSetEcho", SetPw, SetPwRequest, SetPwRequest, 1},
    {"PasswordSetNotEcho", SetPw, SetPwRequest, WithCrc(Hex("01 22 01 02 03 05")), -4},
    {"IdentityEcho", Identity, IdentityRequest, IdentityRequest, 1},
    {"IdentityException", Identity, IdentityRequest, WithCrc(Hex("01 B0 02")), -2},
    {"EraseEcho", Erase, EraseRequest, EraseRequest, 1},
    {"EraseNotEcho", Erase, EraseRequest, WithCrc(Hex("01 31 00 01 00 00")), -4},
    {"EraseSilence", Erase, EraseRequest, {}, -1},
    // Replies are this slave's and this function's, or nobody's.
    {"ReadFromAnotherSlave", ReadRegs, Read2Request, WithCrc(Hex("07 03 04 12 34 AB CD")), -4},
    {"ReadOfAnotherFunction", ReadRegs, Read2Request, WithCrc(Hex("01 04 04 12 34 AB CD")), -4},
    {"ReadAfterAnotherSlavesFrame", ReadRegs, Read2Request, Concat(WithCrc(Hex("07 03 02 55 55")), Read2Reply), 1,
     0x1234, 0xABCD},
    {"ReadAfterGarbage", ReadRegs, Read2Request, Concat(Hex("FF 00 03"), Read2Reply), 1, 0x1234, 0xABCD},
    {"WriteMultiAckOfAnotherFunction", WriteMulti, WriteMultiRequest, WithCrc(Hex("01 03 01 00 00 02")), -4},
    {"WriteMultiAckOtherStart", WriteMulti, WriteMultiRequest, WithCrc(Hex("01 10 01 01 00 02")), -4},
    {"WriteMultiAckOtherCount", WriteMulti, WriteMultiRequest, WithCrc(Hex("01 10 01 00 00 03")), -4},
    {"PasswordOfAnotherSlave", GetPw, GetPwRequest, WithCrc(Hex("02 21 01 02 03 04")), -4},
    {"PasswordFromASetEcho", GetPw, GetPwRequest, SetPwRequest, -4},
    {"PasswordNotDigits", GetPw, GetPwRequest, WithCrc(Hex("01 21 00 BE 03 84")), -3},
    {"PasswordDigitTwelve", GetPw, GetPwRequest, WithCrc(Hex("01 21 00 00 00 0C")), -3},
    {"CoilAckOfAnotherSlave", CoilOn, CoilOnRequest, WithCrc(Hex("02 05 30 00 FF 00")), -4},
};

class FunctionExchange : public ModbusLink, public ::testing::WithParamInterface<FunctionCase> {};

TEST_P(FunctionExchange, RequestReplyAndResult) {
  const FunctionCase& c = GetParam();
  ASSERT_TRUE(port.ok());
  peer.ReplyAlways(c.reply);
  JudgedOnPeer(peer, [&] {
    TMODBUS m(1, 10, ComHandle, 0);  // 10 registers: never latches
    for (int i = 0; i < 2; ++i) m.RegImage[i] = m.DevImage[i] = 0x5555;
    EXPECT_EQ(c.call(m), c.result);
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], c.request);
    EXPECT_EQ(m.RegImage[0], c.reg0);
    EXPECT_EQ(m.RegImage[1], c.reg1);
    EXPECT_EQ(m.DevImage[0], c.reg0);
    EXPECT_EQ(m.DevImage[1], c.reg1);
    EXPECT_EQ(m.LinkLost, 0);
  });
}

INSTANTIATE_TEST_SUITE_P(Functions, FunctionExchange, ::testing::ValuesIn(FunctionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModbusLink, ImageStartsZeroed) {
  TMODBUS m(1, FullImageRegs, ComHandle, 0);
  for (uint32_t i = 0; i < m.RegCount; ++i) {
    ASSERT_EQ(m.RegImage[i], 0) << i;
    ASSERT_EQ(m.DevImage[i], 0) << i;
  }
}

TEST_F(ModbusLink, ReadOutsideImageIsRefusedWithoutTraffic) {
  TMODBUS m(1, 10, ComHandle, 0);
  EXPECT_EQ(m.ReadHoldingRegs(5, 6), -3);
  EXPECT_EQ(m.ReadHoldingRegs(0, 126), -3);
  EXPECT_TRUE(peer.Requests().empty());
}

TEST_F(ModbusLink, SilenceLatchesLinkLostAndLaterReadsSendNothing) {
  // The peer has read each request by the time the silent read ends.
  JudgedOnPeer(peer, [&] {
    TMODBUS m(7, FullImageRegs, ComHandle, 0);
    EXPECT_EQ(m.ReadHoldingRegs(0, 9), -1);
    EXPECT_EQ(m.LinkLost, 1);
    EXPECT_EQ(peer.Requests().size(), 1u);
    EXPECT_EQ(m.ReadHoldingRegs(0, 9), -1);
    EXPECT_EQ(m.WriteSingleReg(1, 1), -1);
    EXPECT_EQ(m.WriteCoil(1, true), -1);
    EXPECT_EQ(m.GetDevPassword(0, 0), -1);
    JournalRecord rec;
    EXPECT_EQ(m.ReadFaultRecord(0, 0, rec), -1);
    uint16_t count = 0;
    EXPECT_EQ(m.ReadOscCount(count), -1);
    EXPECT_EQ(peer.Requests().size(), 1u);
    // The block write and the journal erase still go out.
    const uint16_t w[] = {1};
    EXPECT_EQ(m.WriteMultipleRegs(0, 1, w), -1);
    EXPECT_EQ(m.EraseJournal(1), -1);
    const std::vector<Bytes> sent = peer.Requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1], WithCrc(Hex("07 10 00 00 00 01 02 00 01")));  // whole, as on a live link
  });
}

TEST_F(ModbusLink, LatchSparesSmallImagesAndVtRelays) {
  struct Row {
    const char* name;
    uint16_t regs;
    uint16_t w0, w1;
    int latched;
  };
  const Row rows[] = {
      {"scan object", 10, 0, 0, 0},
      {"VT21", FullImageRegs, 'V' << 8 | 'T', '2' << 8 | '1', 0},
      {"VT22", FullImageRegs, 'V' << 8 | 'T', '2' << 8 | '2', 0},
      {"VT23", FullImageRegs, 'V' << 8 | 'T', '2' << 8 | '3', 1},
      {"11 registers", 11, 0, 0, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TMODBUS m(1, r.regs, ComHandle, 0);
    m.RegImage[0] = r.w0;
    m.RegImage[1] = r.w1;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.ReadHoldingRegs(0, 2), -1);
    EXPECT_EQ(m.LinkLost, r.latched);
  }
}

TEST_F(ModbusLink, FollowsTheReopenedPortAndClosedPortGivesMinusOne) {
  peer.ReplyAlways(Read2Reply);
  TMODBUS m(1, FullImageRegs, ComHandle, 0);
  CloseComPort(nullptr);
  EXPECT_EQ(m.ReadHoldingRegs(0, 2), -1);
  EXPECT_EQ(m.LinkLost, 0) << "a closed port is no silent terminal";
  EXPECT_TRUE(peer.Requests().empty());
  ProgramPort reopened(peer.Path());
  ASSERT_TRUE(reopened.ok());
  JudgedOnPeer(
      peer,
      [&] {
        EXPECT_EQ(m.ReadHoldingRegs(0, 2), 1);
        EXPECT_EQ(m.RegImage[1], 0xABCD);
      },
      nullptr, {}, [&] { m.LinkLost = 0; });  // the held try's latch
}

// Replies that come `ms` late, as the peer's log may show them.
std::function<void(sim::HeldBounds&)> LateBy(std::chrono::milliseconds ms) {
  return [ms](sim::HeldBounds& b) {
    b.slowRequest = 1;
    b.slowBy = ms;
  };
}

TEST_F(ModbusLink, LateReplyIsMissedNormallyAndCaughtInDelayMode) {
  peer.ReplyAlways(Read2Reply, 900);
  // A reader held some 600 ms between the request and its read would hear it.
  JudgedOnPeer(
      peer,
      [&] {
        TMODBUS normal(1, 10, ComHandle, 0);
        EXPECT_EQ(normal.ReadHoldingRegs(0, 2), -1);
      },
      LateBy(900ms), "normal", nullptr, 500ms);
  peer.WaitForLog(2, 5s);  // the late reply has passed: it answers nothing after it
  JudgedOnPeer(
      peer,
      [&] {
        TMODBUS delayed(1, 10, ComHandle, 1);
        EXPECT_EQ(delayed.ReadHoldingRegs(0, 2), 1);
        EXPECT_EQ(delayed.RegImage[0], 0x1234);
      },
      LateBy(900ms), "delay mode");
}

TEST_F(ModbusLink, SwitchingDelayModeAppliesToTheNextExchange) {
  peer.ReplyAlways(WriteRegRequest, 700);
  JudgedOnPeer(
      peer,
      [&] {
        TMODBUS m(1, 10, ComHandle, 0);
        m.DelayMode = 1;
        EXPECT_EQ(m.WriteSingleReg(0x10, 0x0203), 1);
      },
      LateBy(700ms));
}

TEST_F(ModbusLink, SilentReadWaitsForTheFullWindowBeforeGivingUp) {
  // A terminal that starts its reply 200 ms late is still heard: the first
  // read waits as long as a 255-byte read would (305 ms).
  peer.ReplyAlways(Read2Reply, 200);
  JudgedOnPeer(
      peer,
      [&] {
        TMODBUS m(1, 10, ComHandle, 0);
        EXPECT_EQ(m.ReadHoldingRegs(0, 2), 1);
      },
      LateBy(200ms));
  // Silence lasts one 255-byte read whatever the size asked: not cut short for
  // a small read, not doubled for a large one.
  peer.ReplyAlways({});
  for (uint16_t count : {2, 60, 120}) {
    SCOPED_TRACE(count);
    JudgedOnPeer(
        peer,
        [&] {
          TMODBUS fresh(1, FullImageRegs, ComHandle, 0);  // not yet latched
          const auto t0 = Clock::now();
          EXPECT_EQ(fresh.ReadHoldingRegs(0, count), -1);
          const long ms = ElapsedMs(t0);
          EXPECT_GE(ms, 290);
          EXPECT_LT(ms, 500);
        },
        nullptr, "silence, " + std::to_string(count) + " registers", nullptr, 180ms);
  }
}

TEST_F(ModbusLink, GoodReplyEndsTheExchangeWithoutWaitingOutTheInterval) {
  // 120 registers: the exchange ends when the last byte is in, far below the
  // 50 ms interval gap that a read asking for more would add.
  Bytes reply = Hex("01 03 F0");
  for (int i = 0; i < 240; ++i) reply.push_back(static_cast<uint8_t>(i));
  reply = WithCrc(reply);
  peer.ReplyAlways(reply);
  JudgedOnPeer(
      peer,
      [&] {
        TMODBUS m(1, FullImageRegs, ComHandle, 0);
        long best = 1000;
        for (int i = 0; i < 5; ++i) {
          const auto t0 = Clock::now();
          ASSERT_EQ(m.ReadHoldingRegs(0, 120), 1);
          best = std::min(best, ElapsedMs(t0));
        }
        EXPECT_LT(best, 40);
        EXPECT_EQ(m.RegImage[119], 0xEEEF);
      },
      nullptr, {}, nullptr, 35ms);
}

TEST_F(ModbusLink, DelayModeTransactVarGivesUpAfterOneSilentRead) {
  JudgedOnPeer(
      peer,
      [&] {
        TMODBUS m(1, 10, ComHandle, 1);
        JournalRecord rec;
        const auto t0 = Clock::now();
        EXPECT_EQ(m.ReadFaultRecord(1, 1, rec), -1);
        EXPECT_LT(ElapsedMs(t0), 3000);  // not 30 silent reads (10.6 s)
      },
      nullptr, {}, nullptr, 2500ms);
}

TEST_F(ModbusLink, DelayModeWaitsThroughThirtySilentReads) {
  JudgedOnPeer(
      peer,
      [&] {
        TMODBUS m(1, 10, ComHandle, 1);
        const auto t0 = Clock::now();
        EXPECT_EQ(m.WriteSingleReg(1, 1), -1);
        const long ms = ElapsedMs(t0);
        EXPECT_GE(ms, 30 * 305 + 29 * 50 - 200);
        EXPECT_LT(ms, 14000);
      },
      nullptr, {}, nullptr, 3000ms);
}

}  // namespace
