// The simulated terminal on its pty, seen through the program's serial layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/serial.h"
#include "sim/held.h"
#include "sim/sim.h"
#include "support/held_retry.h"

namespace {

using sim::Bytes;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// When each of the tries' lines wrote a whole request (a frame with its
// CRC, or a modem line); none outside a try.
std::vector<Clock::time_point>* requestsWritten = nullptr;
void NoteRequest() {
  if (requestsWritten) requestsWritten->push_back(Clock::now());
}

struct Chunk {
  Bytes bytes;
  Clock::time_point t;  // when the read that brought it returned
};

// The program's side of the line.
class Line {
 public:
  explicit Line(const std::string& path, uint32_t waitMs = 600)
      : h_(platform::SerialOpen(path)), waitMs_(waitMs) {}
  ~Line() { Close(); }
  bool Ok() const { return h_ != platform::InvalidSerialHandle; }
  void Close() {
    if (Ok()) platform::SerialClose(h_);
    h_ = platform::InvalidSerialHandle;
  }

  // Drops what is left to read, not what was written: a terminal held up
  // still reads the last request, late, as its log then shows. request:
  // whether the terminal reads the bytes as a request of their own (a Modbus
  // frame to a modem in command mode is not: the modem keeps it in front of
  // its next line).
  void Write(const Bytes& b, bool request = true) {
    size_t written = 0;
    platform::SerialPurge(h_, true, false);
    sent_ = Clock::now();
    ASSERT_TRUE(platform::SerialWrite(h_, b.data(), b.size(), written));
    ASSERT_EQ(written, b.size());
    const std::string text(b.begin(), b.end());
    if (request && (sim::CrcOk(b) || text.ends_with('\r') || text == "+++")) NoteRequest();
  }
  void Write(const std::string& s) { Write(Bytes(s.begin(), s.end())); }
  std::string ReadText() {
    std::string all;
    for (const Chunk& c : ReadChunks()) all.append(c.bytes.begin(), c.bytes.end());
    return all;
  }

  // Waits up to waitMs for a reply, then reads until 120 ms bring nothing more.
  std::vector<Chunk> ReadChunks() {
    std::vector<Chunk> chunks;
    for (;;) {
      platform::SerialTimeouts t;
      t.ReadInterval = 20;
      t.ReadTotalConstant = chunks.empty() ? waitMs_ : 120;
      platform::SerialSetTimeouts(h_, t);
      uint8_t buf[300];
      size_t got = 0;
      platform::SerialRead(h_, buf, sizeof buf, got);
      if (got == 0) return chunks;
      chunks.push_back({Bytes(buf, buf + got), Clock::now()});
    }
  }
  Bytes Exchange(const Bytes& request, bool aRequest = true) {
    Write(request, aRequest);
    Bytes all;
    for (const Chunk& c : ReadChunks()) all.insert(all.end(), c.bytes.begin(), c.bytes.end());
    return all;
  }
  std::string ExchangeText(const std::string& text) {
    const Bytes b = Exchange(Bytes(text.begin(), text.end()));
    return std::string(b.begin(), b.end());
  }
  Clock::time_point Sent() const { return sent_; }
  bool SetBaud(uint32_t baud) {
    platform::SerialLine line;
    line.BaudRate = baud;
    return platform::SerialSetLine(h_, line);
  }

 private:
  platform::SerialHandle h_;
  uint32_t waitMs_;
  Clock::time_point sent_;
};

// Two reads of slave 1 and the replies a terminal holding 0x1234, 0x5678 gives.
const Bytes read0 = sim::WithCrc({1, 0x03, 0, 0, 0, 1});
const Bytes read1 = sim::WithCrc({1, 0x03, 0, 1, 0, 1});
const Bytes reply0 = sim::WithCrc({1, 0x03, 2, 0x12, 0x34});
const Bytes reply1 = sim::WithCrc({1, 0x03, 2, 0x56, 0x78});

long long Ms(Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

// Until the terminal has logged `requests` requests (frames and modem lines),
// or a frame it could not read that the case did not write, at most 5 s.
void AwaitRequests(const sim::Terminal& term, const sim::HeldBounds& b) {
  const auto until = Clock::now() + 5s;
  while (Clock::now() < until) {
    const std::vector<sim::Frame> log = term.Log();
    if (sim::Garbled(log, b)) return;
    const size_t read = static_cast<size_t>(
        std::count_if(log.begin(), log.end(), [](const sim::Frame& f) { return f.fromMaster && !f.garbage; }));
    if (read >= b.requests) return;
    std::this_thread::sleep_for(5ms);
  }
}

// Until the terminal has answered the last request it read (a modem line is
// answered by the thread that read it, and RequestsDone counts no modem line)
// and every write it began has gone out, at most 2 s: the log then shows
// when each began and ended. One it never answers is judged as it stands.
void AwaitAnswer(const sim::Terminal& term) {
  const auto until = Clock::now() + 2s;
  while (Clock::now() < until) {
    const std::vector<sim::Frame> log = term.Log();
    const auto last = std::find_if(log.rbegin(), log.rend(), [](const sim::Frame& f) { return !f.garbage; });
    const bool answered = last == log.rend() || !last->fromMaster;
    if (answered && std::all_of(log.begin(), log.end(), [](const sim::Frame& f) { return f.fromMaster || f.written; }))
      return;
    std::this_thread::sleep_for(5ms);
  }
}

// Runs `body` on a fresh terminal until a try is judged: one whose checks
// failed while the terminal was held up past its lines' windows (a request
// read late, a write begun late; `allow` sets what the case's own faults may
// take) says nothing; one where it never got a request, or could not read
// it, is judged.
void Judged(const std::function<void(sim::Terminal&)>& body,
            const std::function<void(sim::HeldBounds&)>& allow = nullptr, const std::string& what = {}) {
  held::TryWhileHeld(what.empty() ? ::testing::UnitTest::GetInstance()->current_test_info()->name() : what,
                     [&]() -> held::Try {
                       std::vector<Clock::time_point> written;
                       requestsWritten = &written;
                       sim::Terminal term;
                       const held::Try why = held::Judge([&] { body(term); },
                                                         [&]() -> held::Try {
                                                           sim::HeldBounds b;
                                                           b.written = written;
                                                           b.requests = written.size();
                                                           if (allow) allow(b);
                                                           AwaitRequests(term, b);
                                                           // What it read, it has answered: the log
                                                           // shows every write, however late.
                                                           term.WaitForRequestsDone(term.RequestCount(), 5s);
                                                           AwaitAnswer(term);
                                                           return sim::HeldUp(term.Log(), b);
                                                         });
                       requestsWritten = nullptr;
                       return why;
                     });
}

TEST(SimTerminal, ReadThroughSerialLayerGivesExactReply) {
  Judged([&](sim::Terminal& term) {
    sim::Slave& s = term.AddSlave(0x11);
    s.regs[0x6B] = 0xAE41;
    s.regs[0x6C] = 0x5652;
    s.regs[0x6D] = 0x4340;
    Line line(term.DevicePath());
    ASSERT_TRUE(line.Ok());
    // Request and reply of the Modbus serial-line guide's example.
    EXPECT_EQ(line.Exchange({0x11, 0x03, 0x00, 0x6B, 0x00, 0x03, 0x76, 0x87}),
              (Bytes{0x11, 0x03, 0x06, 0xAE, 0x41, 0x56, 0x52, 0x43, 0x40, 0x49, 0xAD}));
    EXPECT_EQ(term.RequestCount(), 1u);
  });
}

TEST(SimTerminal, BlockWriteThenRead) {
  Judged([&](sim::Terminal& term) {
    sim::Slave& s = term.AddSlave(2);
    Line line(term.DevicePath());
    const Bytes written = line.Exchange(sim::WithCrc({2, 0x10, 0x01, 0x00, 0x00, 0x03, 6, 0, 1, 0xFF, 0xFF, 0x80, 0}));
    EXPECT_EQ(written, sim::WithCrc({2, 0x10, 0x01, 0x00, 0x00, 0x03}));
    EXPECT_EQ(line.Exchange(sim::WithCrc({2, 0x03, 0x01, 0x00, 0x00, 0x03})),
              sim::WithCrc({2, 0x03, 6, 0, 1, 0xFF, 0xFF, 0x80, 0}));
    auto lock = term.Lock();
    EXPECT_EQ(s.regs[258], 0x8000);
  });
}

struct FaultCase {
  const char* name;
  sim::FaultSpec fault;
  size_t length;  // 0 = no reply
  bool crcOk;
  uint8_t function;
  uint8_t byte2;
  size_t writes;
  int minLatencyMs;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class SimFault : public testing::TestWithParam<FaultCase> {};

// A read of two registers (normal reply: 9 bytes) under each fault; the
// request after it is answered normally again.
TEST_P(SimFault, ReplyShape) {
  const FaultCase& c = GetParam();
  Judged([&](sim::Terminal& term) {
    term.AddSlave(1).regs[0] = 0x1234;
    term.InjectFault(c.fault);
    Line line(term.DevicePath(), 700);
    const Bytes request = sim::WithCrc({1, 0x03, 0, 0, 0, 2});

    line.Write(request);
    const auto chunks = line.ReadChunks();
    Bytes reply;
    for (const Chunk& ch : chunks) reply.insert(reply.end(), ch.bytes.begin(), ch.bytes.end());
    ASSERT_EQ(reply.size(), c.length);
    if (c.length) {
      EXPECT_EQ(sim::CrcOk(reply), c.crcOk);
      EXPECT_EQ(reply[1], c.function);
      EXPECT_EQ(reply[2], c.byte2);
      EXPECT_GE(Ms(chunks.front().t - line.Sent()), c.minLatencyMs);
    }
    // The terminal's own writes: a reader the machine ran late may take two
    // in one read.
    ASSERT_TRUE(term.WaitForRequestsDone(1, 5s));
    std::vector<sim::Frame> writes;
    for (const sim::Frame& f : term.Log())
      if (!f.fromMaster) writes.push_back(f);
    ASSERT_EQ(writes.size(), c.writes);
    if (c.writes == 2) {
      ASSERT_TRUE(writes[0].written && writes[1].started);
      EXPECT_GT(Ms(*writes[1].started - *writes[0].written), 50);
    }

    EXPECT_EQ(line.Exchange(request), sim::WithCrc({1, 0x03, 4, 0x12, 0x34, 0, 0}));
    EXPECT_EQ(term.PendingFaults(), 0u);
  },
         [&](sim::HeldBounds& b) {
           if (c.fault.kind == sim::Fault::Slow) {
             b.slowRequest = 1;
             b.slowBy = std::chrono::milliseconds(c.fault.delayMs);
           }
           if (c.fault.kind == sim::Fault::SplitGap) b.apart = 80ms;
         });
}

sim::FaultSpec F(sim::Fault k) {
  sim::FaultSpec f;
  f.kind = k;
  return f;
}
sim::FaultSpec Slow300() {
  sim::FaultSpec f = F(sim::Fault::Slow);
  f.delayMs = 300;
  return f;
}

INSTANTIATE_TEST_SUITE_P(
    All, SimFault,
    testing::Values(FaultCase{"None", F(sim::Fault::None), 9, true, 0x03, 4, 1, 0},
                    FaultCase{"Silence", F(sim::Fault::Silence), 0, false, 0, 0, 0, 0},
                    FaultCase{"Exception", F(sim::Fault::Exception), 5, true, 0x83, 2, 1, 0},
                    FaultCase{"BadCrc", F(sim::Fault::BadCrc), 9, false, 0x03, 4, 1, 0},
                    FaultCase{"ShortReply", F(sim::Fault::ShortReply), 7, true, 0x03, 4, 1, 0},
                    FaultCase{"Slow", Slow300(), 9, true, 0x03, 4, 1, 300},
                    FaultCase{"SplitGap", F(sim::Fault::SplitGap), 9, true, 0x03, 4, 2, 0},
                    FaultCase{"WrongByteCount", F(sim::Fault::WrongByteCount), 9, true, 0x03, 6, 1, 0}),
    [](const testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

TEST(SimTerminal, FaultFiltersAndCount) {
  Judged([&](sim::Terminal& term) {
    term.AddSlave(1);
    term.AddSlave(2);
    sim::FaultSpec f = F(sim::Fault::Exception);
    f.onlyFunction = 0x06;
    f.onlyAddress = 2;
    f.count = 2;
    term.InjectFault(f);
    Line line(term.DevicePath());
    const Bytes write1 = sim::WithCrc({1, 0x06, 0, 5, 0, 1});
    const Bytes read2 = sim::WithCrc({2, 0x03, 0, 5, 0, 1});
    const Bytes write2 = sim::WithCrc({2, 0x06, 0, 5, 0, 1});
    EXPECT_EQ(line.Exchange(write1), write1);
    EXPECT_EQ(line.Exchange(read2), sim::WithCrc({2, 0x03, 2, 0, 0}));
    EXPECT_EQ(line.Exchange(write2), sim::WithCrc({2, 0x86, 2}));
    EXPECT_EQ(line.Exchange(write2), sim::WithCrc({2, 0x86, 2}));
    EXPECT_EQ(line.Exchange(write2), write2);
    auto lock = term.Lock();
    EXPECT_EQ(term.Find(2)->regs[5], 1);  // only the answered write was done
  });
}

TEST(SimTerminal, HeldReplyGoesOutOnTheNextRequest) {
  Judged([&](sim::Terminal& term) {
    term.AddSlave(1).regs[0] = 0x1234;
    term.InjectFault(F(sim::Fault::Held));
    Line line(term.DevicePath(), 300);
    EXPECT_TRUE(line.Exchange(read0).empty());
    // Nobody at address 2: what comes is the held reply of address 1.
    EXPECT_EQ(line.Exchange(sim::WithCrc({2, 0x03, 0, 0, 0, 1})), reply0);
    EXPECT_EQ(line.Exchange(read0), reply0);
  });
}

// What a fault left to go out with a later reply is a fault too: cleared,
// the next request gets its own reply alone.
TEST(SimTerminal, ClearedFaultsLeaveNothingForTheNextReply) {
  struct Case {
    const char* name;
    sim::FaultSpec fault;
    Bytes first;  // the reply to read0
  } cases[] = {
      {"Held", F(sim::Fault::Held), {}},
      {"Again", F(sim::Fault::Again), reply0},
      {"Again apart", {.kind = sim::Fault::Again, .apart = 20ms}, reply0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Judged([&](sim::Terminal& term) {
      sim::Slave& s = term.AddSlave(1);
      s.regs[0] = 0x1234;
      s.regs[1] = 0x5678;
      term.InjectFault(c.fault);
      Line line(term.DevicePath(), 300);
      EXPECT_EQ(line.Exchange(read0), c.first);
      term.ClearFaults();
      EXPECT_EQ(line.Exchange(read1), reply1);
    },
           nullptr, c.name);
  }
}

// A request is done with once every write of its answer has gone out,
// however late the answer begins: then no more of it can come.
TEST(SimTerminal, ARequestIsDoneOnceItsAnswerHasGoneOut) {
  struct Case {
    const char* name;
    sim::FaultSpec fault;
    size_t writes;
  } cases[] = {
      {"answered", F(sim::Fault::None), 1},
      {"answered 300 ms late", {.kind = sim::Fault::Slow, .delayMs = 300}, 1},
      {"in two parts", {.kind = sim::Fault::SplitGap, .delayMs = 100}, 2},
      {"silent", F(sim::Fault::Silence), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Terminal term;
    term.AddSlave(1);
    term.InjectFault(c.fault);
    Line line(term.DevicePath());
    line.Write(sim::WithCrc({1, 0x03, 0, 0, 0, 1}));
    ASSERT_TRUE(term.WaitForRequestsDone(1, 10s));
    EXPECT_EQ(term.WritesDone(), c.writes);
    EXPECT_EQ(term.RequestsDone(), 1u);
  }
}

// Faults that put more than one reply's bytes into one write: what the
// master reads arrives as a single chunk.
TEST(SimTerminal, BurstsOfMoreThanOneReply) {
  auto cat = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  sim::FaultSpec oneByteAfter = F(sim::Fault::GarbageAfter);
  oneByteAfter.garbage = {0x00};
  struct Case {
    const char* name;
    sim::FaultSpec fault;
    Bytes first, second;  // the replies to read0, then to read1
  } cases[] = {
      {"Twice", F(sim::Fault::Twice), cat(reply0, reply0), reply1},
      {"GarbageAfter", F(sim::Fault::GarbageAfter), cat(reply0, {0xFF, 0x00, 0x55}), reply1},
      {"OneByteAfter", oneByteAfter, cat(reply0, {0x00}), reply1},
      {"Again", F(sim::Fault::Again), reply0, cat(reply0, reply1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Judged([&](sim::Terminal& term) {
      sim::Slave& s = term.AddSlave(1);
      s.regs[0] = 0x1234;
      s.regs[1] = 0x5678;
      term.InjectFault(c.fault);
      Line line(term.DevicePath(), 700);
      for (const auto& [request, reply] : {std::pair{read0, c.first}, std::pair{read1, c.second}}) {
        line.Write(request);
        const auto chunks = line.ReadChunks();
        ASSERT_EQ(chunks.size(), 1u);
        EXPECT_EQ(chunks[0].bytes, reply);
      }
    }, nullptr, c.name);
  }
}

TEST(SimTerminal, SilentAddressesAndGarbage) {
  Judged([&](sim::Terminal& term) {
    term.AddVariant(3, "VT23-M5");
    // Silence is waited for as long as a reply: a loaded machine may hold the
    // terminal up well past a real line's window.
    Line line(term.DevicePath(), 1000);
    EXPECT_TRUE(line.Exchange(sim::WithCrc({4, 0x03, 0, 0, 0, 9})).empty());
    // Noise in front of a request, in the same write: the request still counts.
    Bytes noisy{0x00, 0xFF, 0x03};
    const Bytes read = sim::WithCrc({3, 0x03, 0, 0, 0, 1});
    noisy.insert(noisy.end(), read.begin(), read.end());
    EXPECT_EQ(line.Exchange(noisy), sim::WithCrc({3, 0x03, 2, 'V', 'T'}));
    // Noise that looks like the start of a long block write.
    Bytes longNoise{0x00, 0x10, 0x00, 0x00, 0x00, 0x40, 0x80};
    longNoise.insert(longNoise.end(), read.begin(), read.end());
    EXPECT_EQ(line.Exchange(longNoise), sim::WithCrc({3, 0x03, 2, 'V', 'T'}));
    // A truncated request followed by silence is dropped, the next one answered.
    line.Write(Bytes{3, 0x03, 0});
    EXPECT_TRUE(line.ReadChunks().empty());
    EXPECT_EQ(line.Exchange(read), sim::WithCrc({3, 0x03, 2, 'V', 'T'}));

    EXPECT_EQ(term.RequestCount(), 4u);
    Bytes garbage;
    for (const sim::Frame& f : term.Log())
      if (f.garbage) garbage.insert(garbage.end(), f.bytes.begin(), f.bytes.end());
    EXPECT_EQ(garbage, (Bytes{0x00, 0xFF, 0x03, 0x00, 0x10, 0x00, 0x00, 0x00, 0x40, 0x80, 3, 0x03, 0}));
  }, [](sim::HeldBounds& b) {
    b.stray = {0x00, 0xFF, 0x03, 0x00, 0x10, 0x00, 0x00, 0x00, 0x40, 0x80, 3, 0x03, 0};
  });
}

TEST(SimTerminal, ScanSeesVariantNames) {
  Judged([&](sim::Terminal& term) {
    term.AddVariant(3, "VT23-M5");
    term.AddVariant(7, "VT23-M5");
    term.AddVariant(5, "VT21");
    term.AddVariant(6, "ABCDEFGHIJKL");
    Line line(term.DevicePath(), 1000);
    std::map<int, std::string> found;
    for (uint8_t a = 1; a <= 8; ++a) {
      const Bytes r = line.Exchange(sim::WithCrc({a, 0x03, 0, 0, 0, 9}));
      if (r.size() == 23 && sim::CrcOk(r)) found[a] = std::string(r.begin() + 3, r.begin() + 15);
    }
    EXPECT_EQ(found, (std::map<int, std::string>{
                         {3, "VT23-M5     "}, {5, "VT21        "}, {6, "ABCDEFGHIJKL"}, {7, "VT23-M5     "}}));
  });
}

TEST(SimTerminal, PortClosedAndReopened) {
  Judged([&](sim::Terminal& term) {
    term.AddSlave(1).regs[1] = 0x0102;
    const Bytes read = sim::WithCrc({1, 0x03, 0, 1, 0, 1});
    const Bytes reply = sim::WithCrc({1, 0x03, 2, 1, 2});
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      Line line(term.DevicePath());
      ASSERT_TRUE(line.Ok());
      EXPECT_EQ(line.Exchange(read), reply);
    }
  });
}

// The stable path leads to the terminal's pty while it is up, to nothing
// while it is hung up (the dead pty's number may be another terminal's by
// the time the program reopens), and to the new pty after a replug.
TEST(SimTerminal, TheStablePathLeadsOnlyToALivePty) {
  Judged([&](sim::Terminal& term) {
    term.AddSlave(1).regs[1] = 0x0102;
    const Bytes read = sim::WithCrc({1, 0x03, 0, 1, 0, 1});
    const Bytes reply = sim::WithCrc({1, 0x03, 2, 1, 2});
    const std::string path = term.StablePath();
    EXPECT_EQ(std::filesystem::read_symlink(path), term.DevicePath());
    {
      Line line(path);
      ASSERT_TRUE(line.Ok());
      sim::FaultSpec hangUp;
      hangUp.kind = sim::Fault::HangUp;
      term.InjectFault(hangUp);
      line.Exchange(read);
      const auto end = Clock::now() + 10s;
      while (!term.HungUp() && Clock::now() < end) std::this_thread::sleep_for(1ms);
      ASSERT_TRUE(term.HungUp());
      EXPECT_FALSE(std::filesystem::is_symlink(path)) << "still names the dead pty";
      Line again(path);
      EXPECT_FALSE(again.Ok());
    }
    term.Replug();
    EXPECT_EQ(std::filesystem::read_symlink(path), term.DevicePath());
    Line line(path);
    ASSERT_TRUE(line.Ok());
    EXPECT_EQ(line.Exchange(read), reply);
  });
}

TEST(SimTerminal, PacesRepliesAtWireTime) {
  Judged([&](sim::Terminal& term) {
    term.AddSlave(1);
    term.SetWireBaud(19200);
    Line line(term.DevicePath());
    // 8 bytes in, 255 out: 263 x 11 bits at 19200 baud = 150.7 ms.
    line.Write(sim::WithCrc({1, 0x03, 0, 0, 0, 125}));
    // A loaded machine may hold the terminal up between two bytes past the
    // read interval: the reply then comes in more than one read.
    const auto chunks = line.ReadChunks();
    ASSERT_FALSE(chunks.empty());
    size_t got = 0;
    for (const Chunk& c : chunks) got += c.bytes.size();
    EXPECT_EQ(got, 255u);
    EXPECT_GE(Ms(chunks.back().t - line.Sent()), 150);
    // Byte by byte at a character's time, not the whole reply after one delay
    // (one write): 254 characters (145 ms) from the first byte to the last,
    // less what a late first write (a loaded machine) took of them.
    ASSERT_TRUE(term.WaitForWrites(1, 10s));
    const sim::Frame reply = term.Log().back();
    ASSERT_TRUE(reply.started && reply.written);
    EXPECT_GE(Ms(*reply.written - *reply.started), 100);
  },
         [](sim::HeldBounds& b) {
           b.baud = 19200;
           // A terminal held inside its write past the reads' silence ends
           // the reply for them, however it caught up.
           b.pausedPacedWrite = true;
         });
}

// No reply begins before its request could have been on the wire: the
// request's time there at the baud the program set on the line (19200 when
// it set none), or at the wire baud when that is slower, whether the reply
// is paced or not, and a held reply no sooner after the request that brings
// it out.
TEST(SimTerminal, AnswersNoSoonerThanTheRequestsWireTime) {
  struct Case {
    const char* name;
    uint32_t lineBaud;  // 0: not set
    uint32_t wireBaud;
    bool held;
    uint32_t slowest;  // the baud that decides
  } cases[] = {
      {"no baud set", 0, 0, false, 19200},
      {"9600", 9600, 0, false, 9600},
      {"115200", 115200, 0, false, 115200},
      {"paced faster than its line", 9600, 115200, false, 9600},
      {"paced slower than its line", 115200, 19200, false, 19200},
      {"a held reply", 9600, 0, true, 9600},
  };
  // A block write of 100 registers: 209 bytes.
  Bytes write{1, 0x10, 0, 0, 0, 100, 200};
  write.resize(7 + 200, 0x5A);
  write = sim::WithCrc(write);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto wire = sim::WireTime(write.size(), c.slowest);
    Judged(
        [&](sim::Terminal& term) {
          term.AddSlave(1);
          term.SetWireBaud(c.wireBaud);
          if (c.held) term.InjectFault(F(sim::Fault::Held));
          Line line(term.DevicePath(), 1000);
          ASSERT_TRUE(line.Ok());
          if (c.lineBaud != 0) {
            ASSERT_TRUE(line.SetBaud(c.lineBaud));
          }
          if (c.held) {
            EXPECT_TRUE(line.Exchange(write).empty());
          }
          line.Write(write);
          const auto chunks = line.ReadChunks();
          ASSERT_FALSE(chunks.empty());
          EXPECT_GE(chunks.front().t - line.Sent(), wire);
          ASSERT_TRUE(term.WaitForWrites(c.held ? 2 : 1, 10s));
          std::optional<Clock::time_point> asked;  // when the terminal read the request
          for (const sim::Frame& f : term.Log()) {
            if (f.fromMaster) {
              asked = f.t;
              continue;
            }
            ASSERT_TRUE(asked && f.started);
            EXPECT_GE(*f.started - *asked, wire);
          }
        },
        [&](sim::HeldBounds& b) { b.baud = c.slowest; }, c.name);
  }
}

// With `apart` the second frame of a copy or a stray byte is a write of its
// own, that much after the first; a copy held in front of the next reply
// goes out at once and the real reply that much behind it.
TEST(SimTerminal, FaultsApartAreSeparateWrites) {
  struct Case {
    const char* name;
    sim::Fault kind;
    std::vector<Bytes> first, second;  // the writes answering read0, then read1
  } cases[] = {
      {"Twice", sim::Fault::Twice, {reply0, reply0}, {reply1}},
      {"GarbageAfter", sim::Fault::GarbageAfter, {reply0, {0x00}}, {reply1}},
      {"Again", sim::Fault::Again, {reply0}, {reply0, reply1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Judged([&](sim::Terminal& term) {
      sim::Slave& s = term.AddSlave(1);
      s.regs[0] = 0x1234;
      s.regs[1] = 0x5678;
      term.InjectFault({.kind = c.kind, .garbage = {0x00}, .apart = 40ms});
      Line line(term.DevicePath(), 700);
      size_t writes = 0;
      for (const auto& [request, expected] : {std::pair{read0, c.first}, std::pair{read1, c.second}}) {
        line.Write(request);
        writes += expected.size();
        ASSERT_TRUE(term.WaitForWrites(writes, 10s));
        std::vector<sim::Frame> out;
        for (const sim::Frame& f : term.Log())
          if (!f.fromMaster) out.push_back(f);
        ASSERT_GE(out.size(), expected.size());
        out.erase(out.begin(), out.end() - static_cast<long>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(out[i].bytes, expected[i]) << i;
        if (expected.size() == 2) {
          ASSERT_TRUE(out[1].started && out[0].written);
          EXPECT_GE(Ms(*out[1].started - *out[0].written), 40);
        }
        line.ReadChunks();
      }
    },
           [](sim::HeldBounds& b) { b.apart = 40ms; }, c.name);
  }
}

// Each write of the terminal is counted and stamped once it has returned:
// after the reply's delay, never before the frame was logged.
TEST(SimTerminal, WritesAreStampedWhenTheyHaveGoneOut) {
  Judged([&](sim::Terminal& term) {
    term.AddSlave(1);
    term.InjectFault({.kind = sim::Fault::Slow, .delayMs = 60});
    term.InjectFault({.kind = sim::Fault::SplitGap, .delayMs = 40});
    Line line(term.DevicePath());
    const Bytes read = sim::WithCrc({1, 0x03, 0, 0, 0, 1});
    EXPECT_EQ(line.Exchange(read).size(), 7u);
    EXPECT_TRUE(term.WaitForWrites(1, 10s));
    EXPECT_EQ(line.Exchange(read).size(), 7u);
    ASSERT_TRUE(term.WaitForWrites(3, 10s));
    EXPECT_EQ(term.WritesDone(), 3u);

    std::vector<sim::Frame> replies, requests;
    for (const sim::Frame& f : term.Log()) (f.fromMaster ? requests : replies).push_back(f);
    ASSERT_EQ(requests.size(), 2u);
    ASSERT_EQ(replies.size(), 3u);
    for (const sim::Frame& f : requests) EXPECT_FALSE(f.written.has_value());
    for (const sim::Frame& f : replies) {
      ASSERT_TRUE(f.written.has_value());
      EXPECT_GE(*f.written, f.t);
    }
    EXPECT_GE(Ms(*replies[0].written - requests[0].t), 60);
    EXPECT_GE(Ms(*replies[2].written - *replies[1].written), 40);

    term.ClearLog();  // a write under way when the log is cleared still counts
    EXPECT_EQ(line.Exchange(read).size(), 7u);
    EXPECT_TRUE(term.WaitForWrites(4, 10s));
  },
         [](sim::HeldBounds& b) {
           b.slowRequest = 1;
           b.slowBy = 60ms;
           b.apart = 40ms;
         });
}

TEST(SimTerminal, ModemDialogue) {
  Judged([&](sim::Terminal& term) {
    term.AddSlave(1);
    term.SetModem(sim::ModemConfig{});
    Line line(term.DevicePath());
    const Bytes read = sim::WithCrc({1, 0x03, 0, 0, 0, 1});
    // The program writes the command, then the carriage return on its own;
    // the echo comes whole with the result.
    line.Write(std::string("ATE0"));
    line.Write(std::string("\r"));
    EXPECT_EQ(line.ReadText(), "ATE0\r\r\nOK\r\n");
    EXPECT_EQ(line.ExchangeText("AT+IPR=9600\r"), "\r\nOK\r\n");
    EXPECT_TRUE(line.Exchange(read, false).empty());  // no call: Modbus goes nowhere
    EXPECT_EQ(line.ExchangeText("ATD123\r"), "\r\nCONNECT 9600/RLP\r\n");
    EXPECT_TRUE(term.ModemCallUp());
    EXPECT_EQ(line.Exchange(read), sim::WithCrc({1, 0x03, 2, 0, 0}));
    EXPECT_EQ(line.ExchangeText("+++"), "\r\nOK\r\n");
    EXPECT_EQ(line.ExchangeText("ATH\r"), "\r\nOK\r\n");
    EXPECT_FALSE(term.ModemCallUp());

    term.SetModem(sim::ModemConfig{true, "\r\nNO CARRIER\r\n"});
    EXPECT_EQ(line.ExchangeText("atd\r"), "atd\r\r\nNO CARRIER\r\n");
    EXPECT_FALSE(term.ModemCallUp());
  });
}

}  // namespace
