// What waits on the port right before a request's write goes out is no reply
// to it: a whole copy of the reply, on the line while the worker was held
// anywhere from its last look to the port's write's system call, is read off
// and shifts the transfer. What comes during or after that system call is
// judged as a reply: a reply at wire pace, the reply of a terminal that
// answers at once while the worker is held in the write right after its
// system call, and that of a port that answers within the system call.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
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

// The copy of the first reply comes this long after it: far past the
// silence that ends that reply.
constexpr auto CopyBehind = 300ms;

// Where the worker is held before the second request's write until the copy
// has come whole; about how long before the copy is due the hold begins.
struct CopyHoldRow {
  ExchangeStep step;
  const char* name;
};
constexpr CopyHoldRow CopyHolds[] = {
    {ExchangeStep::AfterLastLook, "between the last look and the write"},
    {ExchangeStep::WriteEntry, "at the entry of the port's write"},
};
constexpr std::chrono::milliseconds HeldAhead[] = {1ms, 5ms, 15ms, 30ms};
// Without a copy: held there this long.
constexpr auto HoldWithoutCopy = 5ms;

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

size_t RequestsRead(const std::vector<sim::Frame>& log) {
  return static_cast<size_t>(
      std::count_if(log.begin(), log.end(), [](const sim::Frame& f) { return f.fromMaster && !f.garbage; }));
}

// Holds the worker at one step of one exchange until the copy has come
// whole, or for a while without one. Passes every step on to the hold it
// replaces.
class HeldBeforeTheWrite : public link_hold::ExchangeHold {
 public:
  HeldBeforeTheWrite(const sim::Terminal& term, ExchangeStep at, uint32_t exchange, size_t writesBefore, bool copy)
      : term_(term), at_(at), exchange_(exchange), writesBefore_(writesBefore), copy_(copy), next_(link_hold::Installed()) {
    link_hold::Install(this);
  }
  ~HeldBeforeTheWrite() override { link_hold::Install(next_); }
  HeldBeforeTheWrite(const HeldBeforeTheWrite&) = delete;
  HeldBeforeTheWrite& operator=(const HeldBeforeTheWrite&) = delete;

  void At(ExchangeStep step, uint32_t n) override {
    if (next_) next_->At(step, n);
    if (n != exchange_ || step != at_) return;
    std::lock_guard<std::mutex> lock(m_);
    reached_ = true;
    if (!copy_) {
      std::this_thread::sleep_for(HoldWithoutCopy);
      return;
    }
    // A copy that came before the hold was taken by a look before it.
    if (term_.WaitForWrites(writesBefore_ + 2, 5s)) {
      const size_t size = term_.Log().back().bytes.size();
      const auto until = Clock::now() + 50ms;
      while (platform::SerialBytesWaiting(ComHandle) < size && Clock::now() < until)
        std::this_thread::sleep_for(200us);
      copyIn_ = true;
    }
  }
  bool Reached() const {
    std::lock_guard<std::mutex> lock(m_);
    return reached_;
  }
  bool CopyIn() const {
    std::lock_guard<std::mutex> lock(m_);
    return copyIn_;
  }

 private:
  const sim::Terminal& term_;
  ExchangeStep at_;
  uint32_t exchange_;
  size_t writesBefore_;
  bool copy_;
  link_hold::ExchangeHold* next_;
  mutable std::mutex m_;
  bool reached_ = false;
  bool copyIn_ = false;
};

// Holds the worker in every request's write, right after its system call,
// at least `least` and until the terminal's answer is on the port.
class HeldInTheWrite : public link_hold::ExchangeHold {
 public:
  HeldInTheWrite(const sim::Terminal& term, std::chrono::microseconds least)
      : term_(term), least_(least), writesBefore_(term.WritesDone()), next_(link_hold::Installed()) {
    link_hold::Install(this);
  }
  ~HeldInTheWrite() override { link_hold::Install(next_); }
  HeldInTheWrite(const HeldInTheWrite&) = delete;
  HeldInTheWrite& operator=(const HeldInTheWrite&) = delete;

  void At(ExchangeStep step, uint32_t n) override {
    if (next_) next_->At(step, n);
    if (step != ExchangeStep::InWrite) return;
    const auto from = Clock::now();
    ++writes_;
    if (term_.WaitForWrites(writesBefore_ + writes_, 2s)) {
      while (platform::SerialBytesWaiting(ComHandle) == 0 && Clock::now() - from < 2s)
        std::this_thread::sleep_for(100us);
    }
    if (platform::SerialBytesWaiting(ComHandle) > 0) ++answeredInHold_;
    while (Clock::now() - from < least_) std::this_thread::sleep_for(100us);
  }
  // Writes held until the answer was on the port.
  size_t AnsweredInHold() const { return answeredInHold_; }

 private:
  const sim::Terminal& term_;
  std::chrono::microseconds least_;
  size_t writesBefore_;
  size_t writes_ = 0;
  size_t answeredInHold_ = 0;
  link_hold::ExchangeHold* next_;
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

  // The transfer's two exchanges, the worker held at `at` before the second
  // one's write; with `copy` the first reply comes a second time meanwhile,
  // the second exchange begun about `ahead` before it is due. A try says
  // nothing when its checks failed while the terminal was held up; one in
  // which it could not read a request, or never got one, is judged.
  void Run(ExchangeStep at, bool copy, std::chrono::milliseconds ahead) {
    const TransferRow& t = GetParam().transfer;
    const uint32_t baud = GetParam().baud;
    size_t requests = term.RequestCount();
    held::TryWhileHeld(copy ? "a copy while held" : "no copy", [&]() -> held::Try {
      if (!held::Settled(term, requests)) return "the terminal had not answered a try before within 5 s";
      term.ClearFaults();
      term.ClearLog();
      requests = term.RequestCount();
      platform::SerialPurge(ComHandle, true, false);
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
            if (copy) {
              // The copy's write begins CopyBehind after the reply's ended.
              const std::vector<sim::Frame> log = term.Log();
              ASSERT_FALSE(log.empty());
              const sim::Frame& reply = log.back();
              std::this_thread::sleep_until(reply.written.value_or(reply.t) + CopyBehind - ahead);
            }
            {
              auto lock = term.Lock();
              term.Find(1)->regs[4] = 0x4444;
            }
            int result;
            {
              HeldBeforeTheWrite hold(term, at, m.ExchangeCount() + 1, writes, copy);
              result = t.exchange(m, 2);
              ASSERT_TRUE(hold.Reached()) << "the hold was not reached";
              if (copy) {
                ASSERT_TRUE(hold.CopyIn()) << "the copy was not sent before the write";
              }
            }
            EXPECT_EQ(result, ModbusOk);
            EXPECT_TRUE(t.ownReply(m)) << "the second exchange took the copy";
            EXPECT_EQ(m.TransferShifted(false), copy);
            EXPECT_EQ(m.StrayBytes() > 0, copy);
            EXPECT_EQ(m.LinkLost, 0);
          },
          [&](sim::HeldBounds b) -> held::Try {
            if (copy) b.apart = CopyBehind;
            b.slowRequest = 2;
            b.slowBy = SecondReplyLate;
            const bool settled = held::Settled(term, requests + b.requests);
            const std::vector<sim::Frame> log = term.Log();
            if (held::Try late = sim::HeldUp(log, b)) return late;
            // A frame the terminal could not read, or a request it never
            // got, is the program's doing, answered or not.
            if (settled || sim::Garbled(log, b) || RequestsRead(log) < b.requests) return std::nullopt;
            return "the terminal had not answered every request 5 s after the try";
          },
          baud, &seen);
      requests += seen.requests;
      if (!why) held::ExpectReadable(term.Log());
      return why;
    });
  }

  sim::Terminal term;
  ProgramPort port{term.DevicePath()};
};

// The copy is taken as no reply, however long the hold: the second
// exchange reads its own, and the transfer is shifted.
TEST_P(LookAfterTheWrite, ACopyBeforeTheWriteIsNoReply) {
  for (const CopyHoldRow& hold : CopyHolds)
    for (const auto ahead : HeldAhead) {
      SCOPED_TRACE(std::string("held ") + hold.name + " from about " + std::to_string(ahead.count()) +
                   " ms before the copy");
      Run(hold.step, true, ahead);
      if (HasFatalFailure()) return;
    }
}

// Without a copy, a reply at wire pace is the request's own.
TEST_P(LookAfterTheWrite, AReplyAtWirePaceIsTaken) {
  for (const CopyHoldRow& hold : CopyHolds) {
    SCOPED_TRACE(std::string("held ") + hold.name);
    Run(hold.step, false, 0ms);
    if (HasFatalFailure()) return;
  }
}

// A terminal that answers as soon as it has read a request (no wire under
// it), the worker held 1-5 ms in every write right after its system call:
// the answer already waiting when the write returns is the request's reply,
// and the transfer reads whole.
TEST_P(LookAfterTheWrite, AnAnswerAtOnceWhileHeldInTheWriteIsTaken) {
  const TransferRow& t = GetParam().transfer;
  term.SetWireBaud(0);
  term.SetAnswerAtOnce(true);
  size_t answeredInHold = 0;
  for (const auto least : {1ms, 2ms, 5ms}) {
    SCOPED_TRACE("held " + std::to_string(least.count()) + " ms in the write");
    held::JudgeWhileHeld(
        "an answer at once", term, [&] { platform::SerialPurge(ComHandle, true, false); },
        [&] {
          TMODBUS m(1, FullImageRegs, ComHandle, 0);
          m.BeginTransfer(t.kind);
          HeldInTheWrite hold(term, least);
          {
            auto lock = term.Lock();
            term.Find(1)->regs[4] = 0x1404;
          }
          ASSERT_EQ(t.exchange(m, 1), ModbusOk);
          {
            auto lock = term.Lock();
            term.Find(1)->regs[4] = 0x4444;
          }
          EXPECT_EQ(t.exchange(m, 2), ModbusOk);
          EXPECT_TRUE(t.ownReply(m));
          EXPECT_FALSE(m.TransferShifted(false));
          EXPECT_EQ(m.StrayBytes(), 0u);
          EXPECT_EQ(m.LinkLost, 0);
          answeredInHold += hold.AnsweredInHold();
        },
        nullptr, GetParam().baud);
    if (HasFatalFailure()) return;
  }
  // The case is the one meant: answers waiting when the write returned
  // (unless every try was held, and the case said so).
  if (!IsSkipped()) {
    EXPECT_GT(answeredInHold, 0u);
  }
}

// An in-process port whose terminal answers within the write's system call,
// before the write returns; bytes put on it while the worker is held at the
// entry of the write wait there before the call.
class AnswersInTheCall : public platform::SerialSeam {
 public:
  explicit AnswersInTheCall(sim::Slave& slave) : slave_(slave) {}
  bool Read(uint8_t* buf, size_t n, size_t& received, const platform::SerialTimeouts&) override {
    return ReadWaiting(buf, n, received);
  }
  bool Write(const uint8_t* buf, size_t n, size_t& written) override {
    written = n;
    last_ = sim::Bytes(buf, buf + n);
    if (sim::WithCrc(sim::Bytes(buf, buf + n - 2)) != last_) return true;  // unreadable: no answer
    if (const auto answer = slave_.Answer(sim::Bytes(buf, buf + n - 2))) Arrive(sim::WithCrc(*answer));
    return true;
  }
  bool ReadWaiting(uint8_t* buf, size_t n, size_t& received) override {
    received = std::min(n, waiting_.size());
    std::copy_n(waiting_.begin(), received, buf);
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(received));
    return true;
  }
  size_t BytesWaiting() const override { return waiting_.size(); }
  void Arrive(const sim::Bytes& bytes) { waiting_.insert(waiting_.end(), bytes.begin(), bytes.end()); }
  // The answer to the request written last.
  sim::Bytes LastAnswer() { return sim::WithCrc(slave_.Answer(sim::Bytes(last_.begin(), last_.end() - 2)).value()); }

 private:
  sim::Slave& slave_;
  sim::Bytes last_;
  std::deque<uint8_t> waiting_;
};

// Puts bytes on the port at the entry of one exchange's write.
class ArriveAtTheWrite : public link_hold::ExchangeHold {
 public:
  ArriveAtTheWrite(AnswersInTheCall& port, uint32_t exchange, sim::Bytes bytes)
      : port_(port), exchange_(exchange), bytes_(std::move(bytes)), next_(link_hold::Installed()) {
    link_hold::Install(this);
  }
  ~ArriveAtTheWrite() override { link_hold::Install(next_); }
  ArriveAtTheWrite(const ArriveAtTheWrite&) = delete;
  ArriveAtTheWrite& operator=(const ArriveAtTheWrite&) = delete;
  void At(ExchangeStep step, uint32_t n) override {
    if (next_) next_->At(step, n);
    if (step == ExchangeStep::WriteEntry && n == exchange_) port_.Arrive(bytes_);
  }

 private:
  AnswersInTheCall& port_;
  uint32_t exchange_;
  sim::Bytes bytes_;
  link_hold::ExchangeHold* next_;
};

class AnswerInTheWriteCall : public ::testing::TestWithParam<TransferRow> {};

// The answer that comes within the write's system call is the request's
// reply; a copy of the first reply that came at the entry of the second
// write is read off, and the transfer is shifted.
TEST_P(AnswerInTheWriteCall, IsTheReplyAndWhatWaitedBeforeIsNot) {
  const TransferRow& t = GetParam();
  for (const bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "a copy of the first reply at the entry of the second write" : "no copy");
    sim::Slave slave(1);
    for (int i = 0; i < 10; ++i) slave.regs[i] = static_cast<uint16_t>(0x1000 + i * 0x0101);
    for (uint8_t n = 1; n <= 2; ++n) slave.faults.push_back(sim::MakeFaultRecord(68, sim::Stamp{24, 2, n}, n));
    slave.regs[4] = 0x1404;
    AnswersInTheCall port(slave);
    const platform::SerialHandle h = platform::SerialOpenSeam(&port);
    const platform::SerialHandle kept = ComHandle.exchange(h);
    {
      TMODBUS m(1, FullImageRegs, h, 0);
      m.BeginTransfer(t.kind);
      EXPECT_EQ(t.exchange(m, 1), ModbusOk);
      const sim::Bytes first = port.LastAnswer();
      slave.regs[4] = 0x4444;
      ArriveAtTheWrite arrive(port, m.ExchangeCount() + 1, copy ? first : sim::Bytes{});
      EXPECT_EQ(t.exchange(m, 2), ModbusOk);
      EXPECT_TRUE(t.ownReply(m));
      EXPECT_EQ(m.StrayBytes(), copy ? first.size() : 0u);
      EXPECT_EQ(m.TransferShifted(false), copy);
      EXPECT_EQ(m.LinkLost, 0);
      EXPECT_EQ(port.BytesWaiting(), 0u);
    }
    ComHandle = kept;
    platform::SerialClose(h);
  }
}

INSTANTIATE_TEST_SUITE_P(Link, AnswerInTheWriteCall, ::testing::ValuesIn(Transfers), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
});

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
