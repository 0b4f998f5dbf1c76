// Exchanges with the simulated terminal: the request bytes on the line, the
// image or terminal state after, and the result code under each injected fault.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "link/comport.h"
#include "link/exchange_hold.h"
#include "link/modbus.h"
#include "peer.h"
#include "platform/serial.h"
#include "sim/held.h"
#include "sim/sim.h"
#include "support/held_retry.h"

namespace {

using sim::Fault;

struct SimCase {
  const char* name;
  Fault fault;
  std::function<int(TMODBUS&)> call;
  const char* request;  // hex, without the CRC
  int result;
  std::function<void(sim::Slave&, TMODBUS&)> check;
  int delayMs = 0;  // of the fault
};

void PrintTo(const SimCase& c, std::ostream* os) { *os << c.name; }

void Nothing(sim::Slave&, TMODBUS&) {}

auto Read4 = [](TMODBUS& m) { return m.ReadHoldingRegs(4, 3); };
void ImageHolds4To6(sim::Slave& s, TMODBUS& m) {
  for (int i = 4; i < 7; ++i) {
    EXPECT_EQ(m.RegImage[i], s.regs[i]) << i;
    EXPECT_EQ(m.DevImage[i], s.regs[i]) << i;
  }
}
void ImageUnchanged(sim::Slave&, TMODBUS& m) {
  for (int i = 4; i < 7; ++i) EXPECT_EQ(m.RegImage[i], 0) << i;
}

auto WriteReg = [](TMODBUS& m) { return m.WriteSingleReg(0x20, 0xBEEF); };
auto WriteBlock = [](TMODBUS& m) {
  const uint16_t w[] = {0x1111, 0x2222, 0x3333};
  return m.WriteMultipleRegs(0x30, 3, w);
};

const SimCase SimCases[] = {
    {"Read", Fault::None, Read4, "01 03 00 04 00 03", 1, ImageHolds4To6},
    {"ReadSilence", Fault::Silence, Read4, "01 03 00 04 00 03", -1, ImageUnchanged},
    {"ReadException", Fault::Exception, Read4, "01 03 00 04 00 03", -2, ImageUnchanged},
    {"ReadBadCrc", Fault::BadCrc, Read4, "01 03 00 04 00 03", -4, ImageUnchanged},
    {"ReadShort", Fault::ShortReply, Read4, "01 03 00 04 00 03", -3, ImageUnchanged},
    {"ReadWrongByteCount", Fault::WrongByteCount, Read4, "01 03 00 04 00 03", -3, ImageUnchanged},
    {"ReadSplitByAGap", Fault::SplitGap, Read4, "01 03 00 04 00 03", 1, ImageHolds4To6},
    // Far past the read window: a read that starts late cannot take it in.
    {"ReadTooSlow", Fault::Slow, Read4, "01 03 00 04 00 03", -1, ImageUnchanged, 1000},
    {"WriteReg", Fault::None, WriteReg, "01 06 00 20 BE EF", 1,
     [](sim::Slave& s, TMODBUS&) { EXPECT_EQ(s.regs[0x20], 0xBEEF); }},
    {"WriteRegBadEcho", Fault::BadCrc, WriteReg, "01 06 00 20 BE EF", -4, Nothing},
    {"WriteRegException", Fault::Exception, WriteReg, "01 06 00 20 BE EF", -2, Nothing},
    {"WriteBlock", Fault::None, WriteBlock, "01 10 00 30 00 03 06 11 11 22 22 33 33", 1,
     [](sim::Slave& s, TMODBUS&) {
       EXPECT_EQ(s.regs[0x30], 0x1111);
       EXPECT_EQ(s.regs[0x32], 0x3333);
     }},
    {"WriteBlockShort", Fault::ShortReply, WriteBlock, "01 10 00 30 00 03 06 11 11 22 22 33 33", -3, Nothing},
    {"WriteBlockBadCrc", Fault::BadCrc, WriteBlock, "01 10 00 30 00 03 06 11 11 22 22 33 33", -4, Nothing},
    {"CoilOn", Fault::None, [](TMODBUS& m) { return m.WriteCoil(0x3002, true); }, "01 05 30 02 FF 00", 1,
     [](sim::Slave& s, TMODBUS&) { EXPECT_TRUE(s.coils.at(0x3002)); }},
    {"CoilOff", Fault::None, [](TMODBUS& m) { return m.WriteCoil(0x3002, false); }, "01 05 30 02 00 00", 1,
     [](sim::Slave& s, TMODBUS&) { EXPECT_FALSE(s.coils.at(0x3002)); }},
    {"PasswordRead", Fault::None, [](TMODBUS& m) { return m.GetDevPassword(0, 0); }, "01 21 00 00 00 00", 1234,
     Nothing},
    {"PasswordReadBadCrc", Fault::BadCrc, [](TMODBUS& m) { return m.GetDevPassword(0, 0); }, "01 21 00 00 00 00", -4,
     Nothing},
    {"PasswordSet", Fault::None, [](TMODBUS& m) { return m.SetDevPassword(0x0009, 0x0001); }, "01 22 00 09 00 01", 1,
     [](sim::Slave& s, TMODBUS&) { EXPECT_EQ(s.password, (std::array<uint8_t, 4>{0, 9, 0, 1})); }},
    {"PasswordReadShort", Fault::ShortReply, [](TMODBUS& m) { return m.GetDevPassword(0, 0); }, "01 21 00 00 00 00",
     -3, Nothing},
    // A digit value above 9: the terminal refuses and keeps its password.
    {"PasswordSetRefused", Fault::None, [](TMODBUS& m) { return m.SetDevPassword(0x0A00, 0x0000); },
     "01 22 0A 00 00 00", -2,
     [](sim::Slave& s, TMODBUS&) { EXPECT_EQ(s.password, (std::array<uint8_t, 4>{1, 2, 3, 4})); }},
    {"IdentityWrite", Fault::None, [](TMODBUS& m) { return m.WriteIdentityReg(13, 0x0102); }, "01 30 00 0D 01 02", 1,
     [](sim::Slave& s, TMODBUS&) { EXPECT_EQ(s.regs[13], 0x0102); }},
    {"IdentityWriteRefused", Fault::None, [](TMODBUS& m) { return m.WriteIdentityReg(16, 1); }, "01 30 00 10 00 01",
     -2, Nothing},
    {"EraseFaults", Fault::None, [](TMODBUS& m) { return m.EraseJournal(1); }, "01 31 00 01 00 00", 1,
     [](sim::Slave& s, TMODBUS&) { EXPECT_TRUE(s.faults.empty()); }},
    {"EraseSilence", Fault::Silence, [](TMODBUS& m) { return m.EraseJournal(1); }, "01 31 00 01 00 00", -1,
     [](sim::Slave& s, TMODBUS&) { EXPECT_EQ(s.faults.size(), 2u); }},
    {"FaultCount", Fault::None,
     [](TMODBUS& m) {
       JournalRecord r;
       const int result = m.ReadFaultRecord(0, 0, r);
       EXPECT_EQ(r.Count, 2);
       return result;
     },
     "01 20 00 00 00 00", 1, Nothing},
    {"FaultRecordMN5", Fault::None,
     [](TMODBUS& m) {
       JournalRecord r;
       const int result = m.ReadFaultRecord(2, 1, r);
       EXPECT_EQ(r.Year, 2023);
       EXPECT_EQ(r.Day, 9);
       EXPECT_EQ(r.Cause, 5);
       EXPECT_EQ(r.Inputs, 0x0101);
       EXPECT_DOUBLE_EQ(r.Values[0], 12.0);  // 1200 x 0.01 x ratio 1
       return result;
     },
     "01 20 00 02 00 01", 1, Nothing},
    {"FaultRecordShortHead", Fault::None,
     [](TMODBUS& m) {
       JournalRecord r;
       const int result = m.ReadFaultRecord(0, 1, r);
       EXPECT_EQ(r.Year, 2024);
       EXPECT_EQ(r.Month, 2);
       EXPECT_EQ(r.Outputs, 0x0003);
       return result;
     },
     "01 20 00 00 00 01", 1, Nothing},
    {"FaultRecordSplit", Fault::SplitGap,
     [](TMODBUS& m) {
       JournalRecord r;
       const int result = m.ReadFaultRecord(2, 1, r);
       EXPECT_EQ(r.Cause, 5);
       return result;
     },
     "01 20 00 02 00 01", 1, Nothing},
    {"FaultRecordShort", Fault::ShortReply,
     [](TMODBUS& m) {
       JournalRecord r;
       r.Year = 1999;
       const int result = m.ReadFaultRecord(2, 1, r);
       EXPECT_EQ(r.Year, 1999);
       return result;
     },
     "01 20 00 02 00 01", -3, Nothing},
    {"FaultRecordBadCrc", Fault::BadCrc,
     [](TMODBUS& m) {
       JournalRecord r;
       return m.ReadFaultRecord(2, 1, r);
     },
     "01 20 00 02 00 01", -4, Nothing},
    {"FaultRecordException", Fault::Exception,
     [](TMODBUS& m) {
       JournalRecord r;
       return m.ReadFaultRecord(2, 1, r);
     },
     "01 20 00 02 00 01", -2, Nothing},
    {"EventRecord", Fault::None,
     [](TMODBUS& m) {
       EventRecord e;
       const int result = m.ReadEventRecord(1, 1, e);
       EXPECT_EQ(e.Code, 41);
       EXPECT_EQ(e.Value, 1);
       EXPECT_EQ(e.Source, 3);
       EXPECT_EQ(e.Minute, 30);
       return result;
     },
     "01 18 00 01 00 01", 1, Nothing},
    {"EventRecordShort", Fault::ShortReply,
     [](TMODBUS& m) {
       EventRecord e;
       return m.ReadEventRecord(1, 1, e);
     },
     "01 18 00 01 00 01", -3, Nothing},
    {"OltcRecord", Fault::None,
     [](TMODBUS& m) {
       JournalRecord r;
       const int result = m.ReadOltcRecord(1, 1, r);
       EXPECT_EQ(r.Cause, 0x12);
       EXPECT_EQ(r.Inputs, 0x05);
       return result;
     },
     "01 17 00 01 00 01", 1, Nothing},
    {"OscCount", Fault::None,
     [](TMODBUS& m) {
       uint16_t n = 0;
       const int result = m.ReadOscCount(n);
       EXPECT_EQ(n, 1);
       return result;
     },
     "01 14 00 00 00 00", 1, Nothing},
    {"OscHeaderMN5", Fault::None,
     [](TMODBUS& m) {
       OscHeader h;
       const int result = m.ReadOscHeader_M5(1, &h, 28);
       EXPECT_EQ(h.PeriodCount, 2u);
       EXPECT_EQ(h.ScaleU, 100u);
       EXPECT_EQ(h.Options, 4);
       EXPECT_EQ(h.Milliseconds, 250);
       return result;
     },
     "01 14 00 01 00 00", 1, Nothing},
    {"OscHeaderBadCrc", Fault::BadCrc,
     [](TMODBUS& m) {
       OscHeader h;
       const int result = m.ReadOscHeader_M5(1, &h, 28);
       EXPECT_EQ(h.PeriodCount, 0u);
       return result;
     },
     "01 14 00 01 00 00", -4, Nothing},
    {"OscPeriodMN5", Fault::None,
     [](TMODBUS& m) {
       OscHeader h;
       h.Options = 4;
       TComtrade_dat_MODBUS data(12, 66, 2);
       const int result = m.ReadOscPeriod_MN5(1, 2, &data, 58, &h);
       EXPECT_DOUBLE_EQ(data.Frequency[1], 49.98);
       EXPECT_NEAR(data.Magnitude[0][1], 5 * std::sqrt(2.0) * 0.01, 1e-12);
       EXPECT_EQ(data.Digital[0][1], 1);
       return result;
     },
     "01 14 00 01 00 02", 1, Nothing},
    {"OscPeriodShort", Fault::ShortReply,
     [](TMODBUS& m) {
       TComtrade_dat_MODBUS data(9, 66, 2);
       return m.ReadOscPeriod_MN5(1, 1, &data, 58, nullptr);
     },
     "01 14 00 01 00 01", -3, Nothing},
    // Replies that are not this request's: never taken, never decoded.
    {"ReadFromAnotherAddress", Fault::OtherAddress, Read4, "01 03 00 04 00 03", -4, ImageUnchanged},
    {"ReadOfAnotherFunction", Fault::OtherFunction, Read4, "01 03 00 04 00 03", -4, ImageUnchanged},
    {"ReadAfterGarbage", Fault::GarbageBefore, Read4, "01 03 00 04 00 03", 1, ImageHolds4To6},
    {"ReadWithAGapAfterEveryByte", Fault::ByteGaps, Read4, "01 03 00 04 00 03", 1, ImageHolds4To6},
    {"ReadAnsweredAfterTheWindow", Fault::Late, Read4, "01 03 00 04 00 03", -1, ImageUnchanged, 600},
    {"ReadHungUp", Fault::HangUp, Read4, "01 03 00 04 00 03", -1,
     [](sim::Slave& s, TMODBUS& m) {
       ImageUnchanged(s, m);
       EXPECT_FALSE(ComPortOpen);  // the lost device closed the port
       EXPECT_EQ(m.LinkLost, 0);
     }},
    {"WriteBlockAckFromAnotherAddress", Fault::OtherAddress, WriteBlock, "01 10 00 30 00 03 06 11 11 22 22 33 33",
     -4, Nothing},
    {"PasswordOfAnotherFunction", Fault::OtherFunction, [](TMODBUS& m) { return m.GetDevPassword(0, 0); },
     "01 21 00 00 00 00", -4, Nothing},
    // The number bytes of these replies are not examined: bumped, they
    // change nothing.
    {"FaultRecordWithOtherNumberBytes", Fault::OtherNumber,
     [](TMODBUS& m) {
       JournalRecord r;
       const int result = m.ReadFaultRecord(1, 1, r);
       EXPECT_EQ(r.Year, 2024);
       EXPECT_EQ(r.Cause, 3);
       return result;
     },
     "01 20 00 01 00 01", 1, Nothing},
    {"EventRecordWithOtherNumberBytes", Fault::OtherNumber,
     [](TMODBUS& m) {
       EventRecord r;
       const int result = m.ReadEventRecord(0, 1, r);
       EXPECT_EQ(r.Code, 41);
       return result;
     },
     "01 18 00 00 00 01", 1, Nothing},
    {"OscHeaderWithOtherNumberBytes", Fault::OtherNumber,
     [](TMODBUS& m) {
       OscHeader h;
       const int result = m.ReadOscHeader_M5(1, &h, 28);
       EXPECT_EQ(h.PeriodCount, 2u);
       return result;
     },
     "01 14 00 01 00 00", 1, Nothing},
    {"OscPeriodWithOtherNumberBytes", Fault::OtherNumber,
     [](TMODBUS& m) {
       TComtrade_dat_MODBUS data(9, 66, 2);
       const int result = m.ReadOscPeriod_MN5(1, 1, &data, 58, nullptr);
       EXPECT_DOUBLE_EQ(data.Frequency[0], 49.98);
       return result;
     },
     "01 14 00 01 00 01", 1, Nothing},
};

class SimExchange : public ::testing::TestWithParam<SimCase> {
 protected:
  void SetUp() override {
    sim::Slave& s = term.AddSlave(1);
    auto lock = term.Lock();  // the serving thread already runs
    for (int i = 0; i < 10; ++i) s.regs[i] = static_cast<uint16_t>(0x1000 + i * 0x0101);
    sim::Record mn5 = sim::MakeFaultRecord(68, {23, 4, 9, 10, 11, 12, 0}, 5, 0x0101, 0x0202);
    mn5.SetWord(12, 1200);  // reply bytes 19-20: phase A current
    mn5.SetWord(50, 1);     // bytes 57-58: CT ratio
    s.faults = {sim::MakeFaultRecord(14, {24, 2, 1, 0, 0, 0, 0}, 3, 0x0001, 0x0003), mn5};
    s.events = {sim::MakeEventRecord({24, 1, 1, 12, 30, 0, 0}, 41, 1, 3)};
    s.oltc = {sim::MakeFaultRecord(30, {24, 1, 1, 0, 0, 0, 0}, 0x12, 0x05, 0x06)};
    sim::OscHeaderFields hf;
    hf.periodCount = 2;
    hf.scaleU = 100;
    hf.options = 4;
    hf.milliseconds = 250;
    sim::Oscillogram osc;
    osc.header = sim::MakeOscHeader(sim::OscLayout::MN5, hf);
    for (int p = 0; p < 2; ++p) osc.periods.push_back(sim::MakeOscPeriod(sim::OscLayout::MN5, 4998, {{3, 4}}, {0, 1}));
    s.oscillograms = {osc};
  }
  // The terminal's writes, each once it has gone out.
  std::vector<sim::Frame> WrittenReplies() {
    std::vector<sim::Frame> out;
    size_t writes = 0;
    for (const sim::Frame& f : term.Log()) writes += f.fromMaster ? 0 : 1;
    EXPECT_TRUE(term.WaitForWrites(writes, std::chrono::seconds(10)));
    for (const sim::Frame& f : term.Log())
      if (!f.fromMaster && f.written) out.push_back(f);
    return out;
  }
  static long long Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
  }

  sim::Terminal term;
  ProgramPort port{term.DevicePath()};
};

TEST_P(SimExchange, RequestResultAndState) {
  const SimCase& c = GetParam();
  ASSERT_TRUE(port.ok());
  size_t written = 0;  // requests of the tries before
  held::TryWhileHeld(c.name, [&]() -> held::Try {
    // What a held try left on the line is not this try's.
    term.WaitForRequestsDone(written, std::chrono::seconds(5));
    WrittenReplies();
    platform::SerialPurge(ComHandle, true, false);
    term.ClearFaults();
    term.ClearLog();
    if (c.fault != Fault::None) term.InjectFault({.kind = c.fault, .delayMs = c.delayMs});
    TMODBUS m(1, FullImageRegs, ComHandle, 0);
    // A reply past the read window is heard by a reader held that much
    // after its request: the reply's delay (a late one's is 400 ms more)
    // less the window (305 ms) and some.
    const bool pastTheWindow = c.fault == Fault::Slow || c.fault == Fault::Late;
    const std::chrono::milliseconds delay(c.delayMs + (c.fault == Fault::Late ? 400 : 0));
    std::optional<held::MachineWatch> watch;
    if (pastTheWindow) watch.emplace();
    const auto sent = std::chrono::steady_clock::now();
    sim::HeldBounds bounds;
    int result;
    // The call's own checks count only once the simulator is known to have
    // been in time.
    ::testing::TestPartResultArray callChecks;
    {
      ::testing::ScopedFakeTestPartResultReporter capture(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &callChecks);
      held::RequestClock clock;
      result = c.call(m);
      bounds = clock.Bounds();
    }
    if (watch) watch->Stop();
    written += bounds.requests;
    // Every request answered: the log holds all the try did.
    term.WaitForRequestsDone(written, std::chrono::seconds(5));
    if (result != c.result) {
      if (c.fault == Fault::SplitGap || c.fault == Fault::ByteGaps) {
        // The read window (305 ms) opens after the request is sent: a reply
        // whose every part was on the line well inside it must have been
        // taken. Later parts mean the machine held the simulator back.
        for (const sim::Frame& f : WrittenReplies())
          if (*f.written - sent > std::chrono::milliseconds(280))
            return "a reply part went out " + std::to_string(Ms(*f.written - sent)) + " ms after the request";
      } else if (pastTheWindow) {
        if (auto why = watch->HeldBy(delay - std::chrono::milliseconds(350))) return why;
      } else if (c.fault != Fault::HangUp) {
        // A request read late or a reply begun late; one never read (or
        // not readable) is the program's.
        held::Received(term, written);
        WrittenReplies();
        if (auto why = sim::HeldUp(term.Log(), bounds)) return why;
      }
    }
    for (int i = 0; i < callChecks.size(); ++i) {
      const ::testing::TestPartResult& r = callChecks.GetTestPartResult(i);
      ADD_FAILURE_AT(r.file_name() ? r.file_name() : "", r.line_number()) << r.message();
    }
    EXPECT_EQ(result, c.result);
    sim::Slave* slave = term.Find(1);
    auto lock = term.Lock();
    c.check(*slave, m);
    lock.unlock();
    std::vector<Bytes> requests;
    for (const sim::Frame& f : term.Log())
      if (f.fromMaster && !f.garbage) requests.push_back(f.bytes);
    EXPECT_EQ(requests.size(), 1u);
    if (!requests.empty()) {
      EXPECT_EQ(requests[0], WithCrc(Hex(c.request)));
    }
    return std::nullopt;
  });
}

INSTANTIATE_TEST_SUITE_P(Sim, SimExchange, ::testing::ValuesIn(SimCases),
                         [](const auto& info) { return std::string(info.param.name); });

// held::JudgeWhileHeld on `term`, the program's side drained before each try.
void Judged(sim::Terminal& term, const std::string& what, const std::function<void()>& body,
            const std::function<void(sim::HeldBounds&)>& allow = nullptr, uint32_t baud = 0,
            std::optional<std::chrono::microseconds> slack = std::nullopt) {
  held::JudgeWhileHeld(what, term, [] { platform::SerialPurge(ComHandle, true, false); }, body, allow, baud, slack);
}

class SimTerminal : public ::testing::Test {
 protected:
  void SetUp() override { term.AddVariant(1, "VT23-M5"); }
  sim::Terminal term;
  ProgramPort port{term.DevicePath()};
};

TEST_F(SimTerminal, SilentTerminalLatchesTheOpenedTerminal) {
  Judged(term, "latch", [&] {
    const size_t before = term.RequestCount();
    term.InjectFault({Fault::Silence});
    TMODBUS m(1, FullImageRegs, ComHandle, 0);
    EXPECT_EQ(m.ReadHoldingRegs(0, 20), -1);
    EXPECT_EQ(m.LinkLost, 1);
    EXPECT_EQ(m.ReadHoldingRegs(0, 20), -1);  // the terminal would answer now
    EXPECT_EQ(term.RequestCount(), before + 1);
    const uint16_t w[] = {7};
    EXPECT_EQ(m.WriteMultipleRegs(300, 1, w), 1);  // still sent, and answered
    EXPECT_EQ(term.RequestCount(), before + 2);
  });
}

// A complete, valid 8-byte reply (or exception reply) ends the exchange:
// no silent read of 305 ms after it.
TEST_F(SimTerminal, EightByteRepliesEndTheExchangeAtOnce) {
  TMODBUS m(1, FullImageRegs, ComHandle, 0);
  const uint16_t words[] = {1, 2, 3, 4};
  struct Row {
    const char* name;
    std::function<int()> call;
    int result;
  };
  const Row rows[] = {
      {"password", [&] { return m.GetDevPassword(0, 0); }, 1234},
      {"coil", [&] { return m.WriteCoil(0x3000, true); }, 1},
      {"block write", [&] { return m.WriteMultipleRegs(0x100, 4, words); }, 1},
      {"identity", [&] { return m.WriteIdentityReg(13, 7); }, 1},
      {"erase", [&] { return m.EraseJournal(2); }, 1},
      {"refused identity", [&] { return m.WriteIdentityReg(16, 7); }, -2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Judged(
        term, r.name,
        [&] {
          long best = 10000;
          for (int i = 0; i < 3; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            EXPECT_EQ(r.call(), r.result);
            const auto took = std::chrono::steady_clock::now() - t0;
            best = std::min<long>(best, static_cast<long>(
                                            std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
          }
          EXPECT_LT(best, 150);  // a silent read alone is 305 ms
        },
        nullptr, 0, std::chrono::milliseconds(130));
  }
}

TEST_F(SimTerminal, DelayModeCatchesALateReply) {
  constexpr int DelayMs = 1500;
  Judged(
      term, "1500 ms",
      [&] {
        sim::FaultSpec slow{Fault::Slow};
        slow.delayMs = DelayMs;
        term.InjectFault(slow);
        TMODBUS m(1, FullImageRegs, ComHandle, 1);
        EXPECT_EQ(m.ReadHoldingRegs(0, 6), 1);
        EXPECT_EQ(m.LinkLost, 0);
        sim::Slave* slave = term.Find(1);
        auto lock = term.Lock();
        EXPECT_EQ(m.RegImage[0], slave->regs[0]);
      },
      [&](sim::HeldBounds& b) {
        b.slowRequest = 1;
        b.slowBy = std::chrono::milliseconds(DelayMs);
      });
}

// A reply followed by more bytes in the same burst (the reply sent twice, a
// stray byte after a count) is a reply longer than its layout: -3 for every
// exchange kind, and nothing it would fill is written.
class RepeatedReply : public ::testing::Test {
 protected:
  void SetUp() override {
    term.AddSlave(1);
    Fill();
  }
  // Registers, two records of each journal and one oscillogram of two
  // periods (the erase takes the oscillograms away).
  void Fill() {
    auto lock = term.Lock();
    sim::Slave& s = *term.Find(1);
    s.faults.clear();
    s.oltc.clear();
    s.events.clear();
    for (int i = 0; i < 10; ++i) s.regs[i] = static_cast<uint16_t>(0x1000 + i * 0x0101);
    for (uint8_t n = 1; n <= 2; ++n) {
      const sim::Stamp t{24, 2, n, 0, 0, 0, 0};
      s.faults.push_back(sim::MakeFaultRecord(68, t, n));
      s.oltc.push_back(sim::MakeFaultRecord(30, t, n));
      s.events.push_back(sim::MakeEventRecord(t, n, 0, 0));
    }
    sim::OscHeaderFields hf;
    hf.periodCount = 2;
    sim::Oscillogram osc;
    osc.header = sim::MakeOscHeader(sim::OscLayout::M5, hf);
    for (uint16_t p = 1; p <= 2; ++p)
      osc.periods.push_back(sim::MakeOscPeriod(sim::OscLayout::M5, static_cast<uint16_t>(5000 + 100 * p), {}));
    s.oscillograms = {osc};
  }
  sim::Terminal term;
  ProgramPort port{term.DevicePath()};
};

// A journal read into a fresh record whose `field` a failed read must leave
// at 0.
template <class Record>
std::function<int(TMODBUS&)> JournalRead(int (TMODBUS::*read)(uint16_t, uint16_t, Record&), uint16_t word1,
                                         uint16_t word2, uint16_t Record::*field) {
  return [=](TMODBUS& m) {
    Record r;
    const int result = (m.*read)(word1, word2, r);
    if (result != ModbusOk) {
      EXPECT_EQ(r.*field, 0);
    }
    return result;
  };
}

// Each call that fails leaves what it fills as it was: the terminal's state
// is not looked at (a write has been done by then; only its reply is wrong).
const std::pair<const char*, std::function<int(TMODBUS&)>> EveryExchangeKind[] = {
    {"read", [](TMODBUS& m) {
       const int r = m.ReadHoldingRegs(4, 3);
       if (r != ModbusOk) {
         EXPECT_EQ(m.RegImage[4], 0);
         EXPECT_EQ(m.DevImage[4], 0);
       }
       return r;
     }},
    {"block write", WriteBlock},
    {"register write", WriteReg},
    {"coil", [](TMODBUS& m) { return m.WriteCoil(0x3000, true); }},
    {"password read", [](TMODBUS& m) { return m.GetDevPassword(0, 0); }},
    {"password set", [](TMODBUS& m) { return m.SetDevPassword(0x0102, 0x0304); }},
    {"identity write", [](TMODBUS& m) { return m.WriteIdentityReg(13, 7); }},
    {"fault count", JournalRead(&TMODBUS::ReadFaultRecord, 0, 0, &JournalRecord::Count)},
    {"fault record", JournalRead(&TMODBUS::ReadFaultRecord, 1, 1, &JournalRecord::Year)},
    {"switching count", JournalRead(&TMODBUS::ReadOltcRecord, 0, 0, &JournalRecord::Count)},
    {"switching record", JournalRead(&TMODBUS::ReadOltcRecord, 1, 1, &JournalRecord::Year)},
    {"event count", JournalRead(&TMODBUS::ReadEventRecord, 0, 0, &EventRecord::Count)},
    {"event record", JournalRead(&TMODBUS::ReadEventRecord, 1, 1, &EventRecord::Year)},
    {"oscillogram count", [](TMODBUS& m) {
       uint16_t n = 77;
       const int res = m.ReadOscCount(n);
       if (res != ModbusOk) {
         EXPECT_EQ(n, 77);
       }
       return res;
     }},
    {"oscillogram header", [](TMODBUS& m) {
       OscHeader h;
       const int res = m.ReadOscHeader_M5(1, &h, 24);
       if (res != ModbusOk) {
         EXPECT_EQ(h.PeriodCount, 0u);
       }
       return res;
     }},
    {"oscillogram period", [](TMODBUS& m) {
       TComtrade_dat_MODBUS data(4, 16, 2);
       const int res = m.ReadOscPeriod_M5(1, 1, &data, 34);
       if (res != ModbusOk) {
         EXPECT_EQ(data.Frequency[0], 0.0);
       }
       return res;
     }},
    {"erase", [](TMODBUS& m) { return m.EraseJournal(3); }},  // last: the oscillograms go
};

TEST_F(RepeatedReply, AReplyTwiceInOneBurstIsRefused) {
  ASSERT_TRUE(port.ok());
  for (const auto& [name, call] : EveryExchangeKind) {
    SCOPED_TRACE(name);
    Judged(term, name, [&] {
      term.InjectFault({.kind = Fault::Twice});
      TMODBUS m(1, FullImageRegs, ComHandle, 0);
      EXPECT_EQ(call(m), ModbusBadLength);
      EXPECT_EQ(term.PendingFaults(), 0u);
      EXPECT_EQ(m.LinkLost, 0);
    });
  }
}

// Eight valid bytes of a count reply and one more: not a count.
TEST_F(RepeatedReply, ACountReplyOfNineBytesIsRefused) {
  ASSERT_TRUE(port.ok());
  for (const char* name : {"fault count", "switching count", "event count", "oscillogram count"}) {
    SCOPED_TRACE(name);
    const auto* row = std::find_if(std::begin(EveryExchangeKind), std::end(EveryExchangeKind),
                                   [&](const auto& r) { return std::string_view(r.first) == name; });
    ASSERT_NE(row, std::end(EveryExchangeKind));
    Judged(term, name, [&] {
      term.InjectFault({.kind = Fault::GarbageAfter, .garbage = {0x00}});
      TMODBUS m(1, FullImageRegs, ComHandle, 0);
      EXPECT_EQ(row->second(m), ModbusBadLength);
    });
  }
}

// The copy of one reply comes in front of the next reply, in one burst: the
// next request takes neither the copy nor its own reply behind it.
TEST_F(RepeatedReply, ACopyInFrontOfTheNextReplyIsNotTakenForIt) {
  ASSERT_TRUE(port.ok());
  struct Row {
    const char* name;
    std::function<int(TMODBUS&, int n)> read;  // item n (1 or 2); checks item 2 was not written
  };
  const Row rows[] = {
      {"registers", [](TMODBUS& m, int n) {
         const int r = m.ReadHoldingRegs(static_cast<uint16_t>(n == 1 ? 0 : 5), 3);
         EXPECT_EQ(m.RegImage[5], n == 2 && r == 1 ? 0x1505 : 0);
         return r;
       }},
      {"fault records", [](TMODBUS& m, int n) {
         JournalRecord r;
         const int res = m.ReadFaultRecord(static_cast<uint16_t>(n), 1, r);
         EXPECT_EQ(r.Day, res == 1 ? n : 0);
         return res;
       }},
      {"switching records", [](TMODBUS& m, int n) {
         JournalRecord r;
         const int res = m.ReadOltcRecord(static_cast<uint16_t>(n), 1, r);
         EXPECT_EQ(r.Day, res == 1 ? n : 0);
         return res;
       }},
      {"event records", [](TMODBUS& m, int n) {
         EventRecord e;
         const int res = m.ReadEventRecord(static_cast<uint16_t>(n), 1, e);
         EXPECT_EQ(e.Code, res == 1 ? n : 0);
         return res;
       }},
      {"oscillogram periods", [](TMODBUS& m, int n) {
         TComtrade_dat_MODBUS data(4, 16, 2);
         const int res = m.ReadOscPeriod_M5(1, n, &data, 34);
         EXPECT_EQ(data.Frequency[n - 1], res == 1 ? 50.0 + n : 0.0);
         return res;
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Judged(term, r.name, [&] {
      term.InjectFault({.kind = Fault::Again});
      TMODBUS m(1, FullImageRegs, ComHandle, 0);
      EXPECT_EQ(r.read(m, 1), ModbusOk);
      EXPECT_EQ(r.read(m, 2), ModbusBadLength);
      EXPECT_EQ(r.read(m, 2), ModbusOk);  // asked again, the terminal's own reply
    });
  }
}

}  // namespace

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// The silence the link waits after a reply's last byte at `baud`.
microseconds FrameSilenceAt(uint32_t baud) {
  return baud > 19200 ? microseconds(1750) : microseconds((38'500'000ull + baud - 1) / baud);
}
microseconds CharTimeAt(uint32_t baud) { return microseconds(11'000'000ull / baud); }

// The silence the master can at most have seen between the first two of the
// terminal's frames in the log: from the start of the write that carried the
// first one's last byte (the master's silence starts no earlier) to the return
// of the write that carried the second one's first byte (the byte is then in
// the pty, which hands it over a moment later).
std::optional<microseconds> LongestGapSeen(const std::vector<sim::Frame>& log) {
  std::vector<const sim::Frame*> out;
  for (const sim::Frame& f : log)
    if (!f.fromMaster) out.push_back(&f);
  if (out.size() != 2 || !out[0]->lastBegun || !out[1]->firstWritten) return std::nullopt;
  return std::chrono::duration_cast<microseconds>(*out[1]->firstWritten - *out[0]->lastBegun);
}

}  // namespace

// A reply ends with the line's silence: a copy of it, or a stray byte, whose
// first byte arrives within 3.5 characters of the reply's last is a reply
// longer than its layout, for every exchange kind, at wire pace with the
// copy in a write of its own. At 9600 baud the silence is 4 ms; a gap of 2
// characters puts the copy's first byte 3 characters behind the reply.
TEST_F(RepeatedReply, AByteWithinTheSilenceAfterAReplyIsRefused) {
  ASSERT_TRUE(port.ok());
  constexpr uint32_t baud = 9600;
  platform::SerialLine line;
  line.BaudRate = baud;
  ASSERT_TRUE(platform::SerialSetLine(ComHandle, line));
  term.SetWireBaud(baud);
  const microseconds silence = FrameSilenceAt(baud);
  // What the pty may take to hand a written byte to its reader on a loaded
  // machine.
  constexpr microseconds kHandOver(300);
  const struct Gap {
    const char* name;
    microseconds apart;
  } gaps[] = {{"no gap", microseconds(0)}, {"1 ms", milliseconds(1)}, {"just under 3.5 characters", 2 * CharTimeAt(baud)}};
  for (const Fault kind : {Fault::Twice, Fault::GarbageAfter}) {
    for (const Gap& gap : gaps) {
      // A loaded machine may hold the terminal up (a request read late, a
      // reply begun late) or send the second write late: such a try says
      // nothing and is made again. A try counts when the terminal was in
      // time and the second frame's first byte was in the pty well within
      // the silence, with room for the pty to hand it over; each gap must
      // count for some kinds.
      int met = 0;
      std::string held;
      for (const auto& [name, call] : EveryExchangeKind) {
        SCOPED_TRACE(std::string(kind == Fault::Twice ? "copy, " : "one byte, ") + gap.name + ", " + name);
        for (int attempt = 0; attempt < 20; ++attempt) {
          term.ClearLog();
          const size_t writes = term.WritesDone();
          Fill();
          term.InjectFault({.kind = kind, .garbage = {0x00}, .apart = gap.apart});
          TMODBUS m(1, FullImageRegs, ComHandle, 0);
          sim::HeldBounds bounds;
          int result;
          {
            held::RequestClock clock;
            result = call(m);
            bounds = clock.Bounds(baud);
          }
          bounds.apart = gap.apart;
          ASSERT_TRUE(term.WaitForWrites(writes + 2, std::chrono::seconds(10)));
          // What a held try left behind is not the next try's.
          platform::SerialPurge(ComHandle, true, false);
          if (auto why = sim::HeldUp(term.Log(), bounds)) {
            held = *why;
            continue;
          }
          const auto seen = LongestGapSeen(term.Log());
          ASSERT_TRUE(seen.has_value());
          if (*seen >= silence - kHandOver) continue;
          ++met;
          EXPECT_EQ(result, ModbusBadLength) << "second frame at most " << seen->count() << " us behind";
          EXPECT_EQ(m.LinkLost, 0);
          break;
        }
      }
      if (met == 0) {
        [&] {
          GTEST_SKIP() << gap.name << ": the terminal never kept the gap" << (held.empty() ? "" : " (" + held + ")");
        }();
      }
    }
  }
  term.SetWireBaud(0);
}

// What comes between exchanges is read and counted, never thrown away
// unseen: a copy that came after its reply's silence is taken before the
// next request, whether it waited at the look or came while the worker was
// held after it, and that request then gets its own reply; garbage ahead of
// a reply is dropped and counted too. Met after a transfer's first
// exchange, either marks the transfer shifted; met at its first, neither.
TEST_F(RepeatedReply, BytesBetweenExchangesAreTakenAndCounted) {
  ASSERT_TRUE(port.ok());
  // Holds the second exchange before its write until the copy is there; the
  // hold it replaces goes on seeing every step.
  struct CopyInBeforeTheWrite : link_hold::ExchangeHold {
    link_hold::ExchangeHold* next = nullptr;
    uint32_t exchange = 0;
    bool copyIn = false;
    void At(link_hold::ExchangeStep step, uint32_t n) override {
      if (next) next->At(step, n);
      if (step != link_hold::ExchangeStep::BeforeWrite || n != exchange) return;
      const auto until = std::chrono::steady_clock::now() + milliseconds(2000);
      while (platform::SerialBytesWaiting(ComHandle) < 11 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(milliseconds(1));
      copyIn = platform::SerialBytesWaiting(ComHandle) >= 11;
    }
  };
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "the copy came while the worker was held before its write" : "the copy waited");
    // Far behind the reply's silence: a worker the machine runs late still
    // ends the first exchange before the copy comes.
    const milliseconds apart(held ? 300 : 200);
    Judged(
        term, held ? "held before the write" : "waited",
        [&] {
          Fill();
          TMODBUS m(1, FullImageRegs, ComHandle, 0);
          m.BeginTransfer(TransferKind::Blocks);
          const size_t writes = term.WritesDone();
          term.InjectFault({.kind = Fault::Twice, .apart = apart});
          ASSERT_EQ(m.ReadHoldingRegs(4, 3), ModbusOk);
          CopyInBeforeTheWrite hold;
          hold.exchange = m.ExchangeCount() + 1;
          if (held) {
            hold.next = link_hold::Installed();
            link_hold::Install(&hold);
          } else {
            ASSERT_TRUE(term.WaitForWrites(writes + 2, std::chrono::seconds(10)));
            const auto copyIn = std::chrono::steady_clock::now() + milliseconds(2000);
            while (platform::SerialBytesWaiting(ComHandle) < 11 && std::chrono::steady_clock::now() < copyIn)
              std::this_thread::sleep_for(milliseconds(1));
          }
          EXPECT_EQ(m.StrayBytes(), 0u);
          {
            auto lock = term.Lock();
            term.Find(1)->regs[4] = 0x4444;
          }
          const int result = m.ReadHoldingRegs(4, 3);
          if (held) link_hold::Install(hold.next);
          if (held) {
            ASSERT_TRUE(hold.copyIn);
          }
          ASSERT_EQ(result, ModbusOk);
          EXPECT_EQ(m.RegImage[4], 0x4444);  // its own reply, not the copy
          EXPECT_EQ(m.StrayBytes(), 11u);    // the copy: 5 + 2 x 3 bytes
          EXPECT_TRUE(m.TransferShifted(false));
        },
        [&](sim::HeldBounds& b) { b.apart = apart; }, 0, apart - milliseconds(50));
  }
  for (const bool atFirst : {true, false}) {
    SCOPED_TRACE(atFirst ? "garbage at the transfer's first exchange" : "garbage at its second");
    Judged(term, atFirst ? "garbage at the first exchange" : "garbage at the second", [&] {
      TMODBUS m(1, FullImageRegs, ComHandle, 0);
      const uint64_t before = m.StrayBytes();
      m.BeginTransfer(TransferKind::Blocks);
      if (!atFirst) {
        ASSERT_EQ(m.ReadHoldingRegs(4, 3), ModbusOk);
      }
      term.InjectFault({.kind = Fault::GarbageBefore, .garbage = {0xFF, 0x00, 0x55}});
      ASSERT_EQ(m.ReadHoldingRegs(4, 3), ModbusOk);
      EXPECT_EQ(m.StrayBytes(), before + 3);
      if (atFirst) {
        ASSERT_EQ(m.ReadHoldingRegs(4, 3), ModbusOk);  // a clean exchange marks nothing
      }
      EXPECT_EQ(m.TransferShifted(false), !atFirst);
    });
  }
}

// Past the silence a reply stands: the link waits no longer than the silence
// (a copy 5 or 20 ms later is the next request's business).
TEST_F(RepeatedReply, ACopyAfterTheSilenceLeavesTheReplyStanding) {
  ASSERT_TRUE(port.ok());
  const std::pair<const char*, std::function<bool(TMODBUS&)>> kinds[] = {
      {"read", [](TMODBUS& m) { return m.ReadHoldingRegs(4, 3) == ModbusOk && m.RegImage[4] == 0x1404; }},
      {"fault record", [](TMODBUS& m) {
         JournalRecord r;
         return m.ReadFaultRecord(1, 1, r) == ModbusOk && r.Day == 1;
       }},
      {"event record", [](TMODBUS& m) {
         EventRecord e;
         return m.ReadEventRecord(1, 1, e) == ModbusOk && e.Code == 1;
       }},
      {"oscillogram period", [](TMODBUS& m) {
         TComtrade_dat_MODBUS data(4, 16, 2);
         return m.ReadOscPeriod_M5(1, 1, &data, 34) == ModbusOk && data.Frequency[0] == 51.0;
       }},
  };
  for (const uint32_t baud : {19200u, 115200u}) {
    platform::SerialLine line;
    line.BaudRate = baud;
    ASSERT_TRUE(platform::SerialSetLine(ComHandle, line));
    term.SetWireBaud(baud);
    for (const milliseconds apart : {milliseconds(5), milliseconds(20)}) {
      for (const auto& [name, read] : kinds) {
        const std::string what = std::to_string(baud) + " baud, " + std::to_string(apart.count()) + " ms, " + name;
        SCOPED_TRACE(what);
        Judged(
            term, what,
            [&] {
              const size_t writes = term.WritesDone();
              term.InjectFault({.kind = Fault::Twice, .apart = apart});
              TMODBUS m(1, FullImageRegs, ComHandle, 0);
              const bool ok = read(m);
              const auto returned = std::chrono::steady_clock::now();
              ASSERT_TRUE(term.WaitForWrites(writes + 2, std::chrono::seconds(10)));
              // A master held up until the copy came says nothing.
              const auto log = term.Log();
              ASSERT_FALSE(log.empty());
              ASSERT_TRUE(log.back().started.has_value());
              if (*log.back().started < returned) return;
              EXPECT_TRUE(ok);
            },
            [&](sim::HeldBounds& b) { b.apart = apart; }, baud);
      }
    }
  }
  term.SetWireBaud(0);
}
