// The look right after a request's write: a whole copy of the reply before,
// on the line while the worker was held between its last look and its
// write, is no reply to that request; a reply at wire pace still is.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "link/comport.h"
#include "link/exchange_hold.h"
#include "link/modbus.h"
#include "peer.h"
#include "platform/serial.h"
#include "sim/held.h"
#include "sim/sim.h"
#include "support/held_retry.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using link_hold::ExchangeStep;
using sim::Fault;

// The reply to the transfer's second request comes this late: past the
// quiet that ends a transfer, so no byte after it tells a shift.
constexpr auto SecondReplyLate = 100ms;
// The copy of the first reply comes this long after it.
constexpr auto CopyBehind = 300ms;

// Two exchanges of one transfer; the second must get its own reply.
struct TransferRow {
  const char* name;
  TransferKind kind;
  // Exchange n (1, 2) of the transfer; its result.
  std::function<int(TMODBUS&, int)> exchange;
  // Whether what the second exchange read is its own reply.
  std::function<bool(const TMODBUS&)> ownReply;
};

uint16_t g_day = 0;  // of the last fault record read

const TransferRow Transfers[] = {
    {"register blocks", TransferKind::Blocks, [](TMODBUS& m, int) { return m.ReadHoldingRegs(4, 3); },
     [](const TMODBUS& m) { return m.RegImage[4] == 0x4444; }},
    {"fault records", TransferKind::Records,
     [](TMODBUS& m, int n) {
       JournalRecord r;
       const int result = m.ReadFaultRecord(static_cast<uint16_t>(n), 1, r);
       g_day = r.Day;
       return result;
     },
     [](const TMODBUS&) { return g_day == 2; }},
};

struct Param {
  TransferRow transfer;
  uint32_t baud;
};
void PrintTo(const Param& p, std::ostream* os) { *os << p.transfer.name << " at " << p.baud << " baud"; }

// Holds the worker between the last look and the write of one exchange
// until the copy has come whole, and times the write and the look after
// it. Passes every step on to the hold it replaces.
class HeldBeforeTheWrite : public link_hold::ExchangeHold {
 public:
  HeldBeforeTheWrite(const sim::Terminal& term, uint32_t exchange, size_t writesBefore, bool copy)
      : term_(term), exchange_(exchange), writesBefore_(writesBefore), copy_(copy), next_(link_hold::Installed()) {
    link_hold::Install(this);
  }
  ~HeldBeforeTheWrite() override { link_hold::Install(next_); }
  HeldBeforeTheWrite(const HeldBeforeTheWrite&) = delete;
  HeldBeforeTheWrite& operator=(const HeldBeforeTheWrite&) = delete;

  void At(ExchangeStep step, uint32_t n) override {
    if (next_) next_->At(step, n);
    if (n != exchange_) return;
    std::lock_guard<std::mutex> lock(m_);
    if (step == ExchangeStep::AfterWrite) looked_ = Clock::now();
    if (step != ExchangeStep::AfterLastLook) return;
    if (copy_ && term_.WaitForWrites(writesBefore_ + 2, 5s)) {
      const size_t size = term_.Log().back().bytes.size();
      const auto until = Clock::now() + 2s;
      while (platform::SerialBytesWaiting(ComHandle) < size && Clock::now() < until)
        std::this_thread::sleep_for(1ms);
      copyIn_ = platform::SerialBytesWaiting(ComHandle) >= size;
    }
    released_ = Clock::now();
  }
  bool CopyIn() const {
    std::lock_guard<std::mutex> lock(m_);
    return copyIn_;
  }
  // From the release to the end of the look after the write: the write
  // began after the release, so a look that ended within the request's
  // wire time of it was made before any reply could begin.
  std::chrono::microseconds WriteAndLook() const {
    std::lock_guard<std::mutex> lock(m_);
    return std::chrono::duration_cast<std::chrono::microseconds>(looked_ - released_);
  }

 private:
  const sim::Terminal& term_;
  uint32_t exchange_;
  size_t writesBefore_;
  bool copy_;
  link_hold::ExchangeHold* next_;
  mutable std::mutex m_;
  bool copyIn_ = false;
  Clock::time_point released_{}, looked_{};
};

class LookAfterTheWrite : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    sim::Slave& s = term.AddSlave(1);
    for (int i = 0; i < 10; ++i) s.regs[i] = static_cast<uint16_t>(0x1000 + i * 0x0101);
    for (uint8_t n = 1; n <= 2; ++n) s.faults.push_back(sim::MakeFaultRecord(68, sim::Stamp{24, 2, n}, n));
    ASSERT_TRUE(port.ok());
    platform::SerialLine line;
    line.BaudRate = GetParam().baud;
    ASSERT_TRUE(platform::SerialSetLine(ComHandle, line));
    term.SetWireBaud(GetParam().baud);
  }

  // The transfer's two exchanges, the worker held before the second one's
  // write; with `copy` the first reply comes a second time meanwhile. A try
  // says nothing when its checks failed while the terminal was held up, or
  // while the machine held the worker up between its write and the look
  // after it past the request's time on the wire (the look could not tell).
  void Run(bool copy) {
    const TransferRow& t = GetParam().transfer;
    const uint32_t baud = GetParam().baud;
    const auto wire = sim::WireTime(8, baud);  // of each request
    size_t requests = term.RequestCount();
    held::TryWhileHeld(copy ? "a copy while held" : "no copy", [&]() -> held::Try {
      if (!held::Settled(term, requests)) return "the terminal had not answered a try before within 5 s";
      term.ClearFaults();
      term.ClearLog();
      requests = term.RequestCount();
      platform::SerialPurge(ComHandle, true, false);
      std::chrono::microseconds looked{0};
      sim::HeldBounds seen;
      const held::Try why = held::JudgeTimed(
          [&] {
            {
              auto lock = term.Lock();
              term.Find(1)->regs[4] = 0x1404;
            }
            TMODBUS m(1, FullImageRegs, ComHandle, 0);
            m.BeginTransfer(t.kind);
            const size_t writes = term.WritesDone();
            term.InjectFault({.kind = copy ? Fault::Twice : Fault::None, .apart = CopyBehind});
            term.InjectFault({.kind = Fault::Slow, .delayMs = static_cast<int>(SecondReplyLate.count())});
            ASSERT_EQ(t.exchange(m, 1), ModbusOk);
            {
              auto lock = term.Lock();
              term.Find(1)->regs[4] = 0x4444;
            }
            int result;
            {
              HeldBeforeTheWrite hold(term, m.ExchangeCount() + 1, writes, copy);
              result = t.exchange(m, 2);
              looked = hold.WriteAndLook();
              if (copy) {
                ASSERT_TRUE(hold.CopyIn()) << "the copy never came";
              }
            }
            EXPECT_EQ(result, ModbusOk);
            EXPECT_TRUE(t.ownReply(m)) << "the second exchange took the copy";
            EXPECT_EQ(m.TransferShifted(false), copy);
            EXPECT_EQ(m.StrayBytes() > 0, copy);
            EXPECT_EQ(m.LinkLost, 0);
          },
          [&](sim::HeldBounds b) -> held::Try {
            if (looked >= wire)
              return "the worker wrote and looked in " + std::to_string(looked.count()) + " us, past the " +
                     std::to_string(wire.count()) + " us its request takes on the wire";
            if (copy) b.apart = CopyBehind;
            b.slowRequest = 2;
            b.slowBy = SecondReplyLate;
            if (!held::Settled(term, requests + b.requests))
              return "the terminal had not answered every request 5 s after the try";
            return sim::HeldUp(term.Log(), b);
          },
          baud, &seen);
      requests += seen.requests;
      return why;
    });
  }

  sim::Terminal term;
  ProgramPort port{term.DevicePath()};
};

// The copy is taken as no reply: the second exchange reads its own, and the
// transfer is shifted.
TEST_P(LookAfterTheWrite, ACopyBeforeTheWriteIsNoReply) { Run(true); }

// Without a copy, a reply at wire pace is the request's own.
TEST_P(LookAfterTheWrite, AReplyAtWirePaceIsTaken) { Run(false); }

std::vector<Param> Params() {
  std::vector<Param> p;
  for (const TransferRow& t : Transfers)
    for (const uint32_t baud : {19200u, 115200u}) p.push_back({t, baud});
  return p;
}

INSTANTIATE_TEST_SUITE_P(Link, LookAfterTheWrite, ::testing::ValuesIn(Params()), [](const auto& info) {
  std::string name = info.param.transfer.name;
  for (char& c : name)
    if (c == ' ') c = '_';
  return name + "_at_" + std::to_string(info.param.baud);
});

}  // namespace
