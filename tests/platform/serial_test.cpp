#include "platform/serial.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/machine_hold.h"

using namespace platform;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// The timeouts every exchange of the program uses.
constexpr SerialTimeouts kLinkTimeouts{50, 1, 50, 1, 1};

long long MsSince(Clock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

// The shortest of a few runs of a timed step: a loaded machine can only make
// a run longer, so an upper bound holds for the shortest. Every run is
// checked against the lower bound. An upper bound runs inside Judged.
template <class Step>
long long Shortest(Step step, long long atLeast, int runs = 3) {
  long long best = 0;
  for (int i = 0; i < runs; ++i) {
    const long long ms = step();
    EXPECT_GE(ms, atLeast);
    if (i == 0 || ms < best) best = ms;
  }
  return best;
}

// A pseudo-terminal: the test plays the terminal on the master side, the
// port layer opens the slave side by its path.
class SerialPty : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[128];
    int slave = -1;
    ASSERT_EQ(::openpty(&master_, &slave, name, nullptr, nullptr), 0);
    termios t{};
    ::tcgetattr(master_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(master_, TCSANOW, &t);
    path_ = name;
    h_ = SerialOpen(path_);
    slave_ = slave;  // sees what the port can read, without taking it
    ASSERT_NE(h_, InvalidSerialHandle);
    ASSERT_TRUE(SerialSetTimeouts(h_, kLinkTimeouts));
  }
  void TearDown() override {
    SerialClose(h_);
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }

  // Until bytes the terminal sent are there for the port to read.
  bool InputArrived() {
    pollfd p{slave_, POLLIN, 0};
    return ::poll(&p, 1, 10000) == 1 && (p.revents & POLLIN);
  }

  void TerminalSends(const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::vector<uint8_t> TerminalReceives(size_t n) {
    std::vector<uint8_t> got;
    auto t0 = Clock::now();
    while (got.size() < n && MsSince(t0) < 2000) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      uint8_t buf[512];
      ssize_t r = ::read(master_, buf, sizeof buf);
      if (r > 0) got.insert(got.end(), buf, buf + r);
    }
    return got;
  }
  std::vector<uint8_t> Read(size_t n, long long* ms = nullptr, bool* ok = nullptr) {
    std::vector<uint8_t> buf(n);
    size_t got = 0;
    auto t0 = Clock::now();
    bool r = SerialRead(h_, buf.data(), n, got);
    if (ms) *ms = MsSince(t0);
    if (ok) *ok = r;
    buf.resize(got);
    return buf;
  }

  // The shortest of a few reads of n bytes on a silent line, each of them at
  // least atLeast ms long, empty and no device error.
  long long ShortestSilentRead(size_t n, long long atLeast) {
    return Shortest(
        [&] {
          long long ms = 0;
          bool ok = false;
          EXPECT_TRUE(Read(n, &ms, &ok).empty());
          EXPECT_TRUE(ok);  // a timeout is no device error
          return ms;
        },
        atLeast);
  }

  // Runs `body` until a try is judged: a try whose checks failed while the
  // machine held a thread of this test up by `slack` (what its bounds leave)
  // says nothing. Each try starts with the line drained both ways.
  void Judged(std::chrono::milliseconds slack, const std::function<void()>& body) {
    held::JudgeOnMachine(::testing::UnitTest::GetInstance()->current_test_info()->name(), slack, [&] {
      ASSERT_TRUE(SerialPurge(h_, true, true));
      pollfd p{master_, POLLIN, 0};
      uint8_t stale[4096];
      while (::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) && ::read(master_, stale, sizeof stale) > 0) {
      }
      body();
    });
  }

  int master_ = -1;
  int slave_ = -1;
  std::string path_;
  SerialHandle h_ = InvalidSerialHandle;
};

// Until the thread (0: not started yet) sleeps in the kernel, e.g. blocked in
// a read.
bool UntilAsleep(const std::atomic<pid_t>& tid) {
  const auto t0 = Clock::now();
  while (MsSince(t0) < 10000) {
    if (tid != 0) {
      std::ifstream stat("/proc/self/task/" + std::to_string(tid.load()) + "/stat");
      std::string line;
      std::getline(stat, line);
      const size_t close = line.rfind(')');
      if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S') return true;
    }
    std::this_thread::yield();
  }
  return false;
}

std::vector<uint8_t> AllBytes() {
  std::vector<uint8_t> v(256);
  for (int i = 0; i < 256; ++i) v[i] = static_cast<uint8_t>(i);
  return v;
}

}  // namespace

TEST_F(SerialPty, RawBytesBothWays) {
  // CR, LF, XON/XOFF, ^C, DEL and 0xFF must pass untouched.
  const auto bytes = AllBytes();
  TerminalSends(bytes);
  EXPECT_EQ(Read(256), bytes);

  size_t written = 0;
  ASSERT_TRUE(SerialWrite(h_, bytes.data(), bytes.size(), written));
  EXPECT_EQ(written, 256u);
  EXPECT_EQ(TerminalReceives(256), bytes);
}

TEST_F(SerialPty, SilentReadLastsTheTotalTimeout) {
  // 1 ms a byte and 50 ms: 305 ms for 255 bytes, 58 ms for 8.
  Judged(70ms, [&] { EXPECT_LT(ShortestSilentRead(255, 303), 380); });
  Judged(55ms, [&] { EXPECT_LT(ShortestSilentRead(8, 56), 120); });
}

// A reply that came while a busy machine held the reading thread past the
// end of its window is read, not taken for silence: the read looks at the
// port once more when it finds its window closed.
TEST_F(SerialPty, AByteThatCameAsTheWindowClosedIsRead) {
  struct HeldPastTheWindow : SerialReadHold {
    std::function<void()> whileHeld;
    bool held = false;
    void AfterEmptyLook(SerialHandle) override {
      if (held) return;
      held = true;
      whileHeld();
    }
  } hold;
  hold.whileHeld = [this] {
    TerminalSends({0x5A});
    ASSERT_TRUE(InputArrived());
    // The read's window: 1 ms for its byte and 50 ms, from before this call.
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
  };
  InstallSerialReadHold(&hold);
  const std::vector<uint8_t> got = Read(1);
  InstallSerialReadHold(nullptr);
  ASSERT_TRUE(hold.held);
  EXPECT_EQ(got, std::vector<uint8_t>{0x5A});
}

TEST_F(SerialPty, CompleteReplyDoesNotWait) {
  Judged(35ms, [&] {
    EXPECT_LT(Shortest(
                  [&] {
                    TerminalSends({1, 3, 2, 0, 5, 0xB8, 0x44});
                    EXPECT_TRUE(InputArrived());
                    long long ms = 0;
                    EXPECT_EQ(Read(7, &ms).size(), 7u);
                    return ms;
                  },
                  0),
              40);
  });
}

TEST_F(SerialPty, GapBetweenBytesEndsTheRead) {
  struct Case {
    uint32_t intervalMs;
    int gapMs;
    size_t firstRead;
    // What the checks leave to a held thread: the reader that misses the
    // gap, or the terminal that stretches it past the interval, and the
    // 100 ms the end may come late.
    std::chrono::milliseconds slack;
  } cases[] = {
      {50, 120, 3, 60ms},  // longer than the interval: the read ends at the gap
      {250, 15, 6, 90ms},  // far shorter: one read gets both parts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gapMs);
    Judged(c.slack, [&] {
      ASSERT_TRUE(SerialSetTimeouts(h_, {c.intervalMs, 1, 500, 1, 1}));
      Clock::time_point sent[2];
      // Stamped before each write: no byte can arrive before its stamp.
      std::thread terminal([&] {
        sent[0] = Clock::now();
        TerminalSends({1, 2, 3});
        std::this_thread::sleep_for(std::chrono::milliseconds(c.gapMs));
        sent[1] = Clock::now();
        TerminalSends({4, 5, 6});
        held::NoteThreadEnd();
      });
      auto first = Read(255);
      const auto end = Clock::now();
      terminal.join();
      EXPECT_EQ(first.size(), c.firstRead);
      // Ends about one interval after the last byte it got, long before the
      // total (255 + 500 ms).
      const auto afterLast =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - sent[first.size() == 6 ? 1 : 0]).count();
      EXPECT_GE(afterLast, static_cast<long long>(c.intervalMs) - 5);
      EXPECT_LT(afterLast, static_cast<long long>(c.intervalMs) + 100);
      auto rest = Read(255);
      EXPECT_EQ(first.size() + rest.size(), 6u);
      if (!rest.empty()) {
        EXPECT_EQ(rest.front(), 4);
      }
    });
  }
}

TEST_F(SerialPty, TotalTimeoutEndsATrickle) {
  // A byte every 5 ms never trips the 2 s interval, even when a loaded
  // machine stretches the pauses; the total for 40 bytes (1 * 40 + 50 =
  // 90 ms) ends the read long before they are all in.
  // A reader held past its total while the bytes kept coming (40 of them
  // at 5 ms: some 110 ms after the 90) finds all it asked for.
  Judged(100ms, [&] {
    ASSERT_TRUE(SerialSetTimeouts(h_, {2000, 1, 50, 1, 1}));
    std::atomic<bool> stop{false};
    TerminalSends({0, 0});
    ASSERT_TRUE(InputArrived());
    std::thread terminal([&] {
      for (int i = 1; i < 400 && !stop; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        TerminalSends({static_cast<uint8_t>(i)});
      }
      held::NoteThreadEnd();
    });
    long long ms = 0;
    auto got = Read(40, &ms);
    stop = true;
    terminal.join();
    EXPECT_GE(ms, 88);
    EXPECT_LT(ms, 1500);  // before the interval could have ended it
    EXPECT_GE(got.size(), 2u);
    EXPECT_LT(got.size(), 40u);
  });
}

TEST_F(SerialPty, ZeroTimeoutsWaitForTheWholeCount) {
  ASSERT_TRUE(SerialSetTimeouts(h_, {}));
  // Stamped before the write: the read cannot end before it.
  Clock::time_point sent;
  std::thread terminal([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    sent = Clock::now();
    TerminalSends({9, 8, 7});
  });
  EXPECT_EQ(Read(3), (std::vector<uint8_t>{9, 8, 7}));
  const auto end = Clock::now();
  terminal.join();
  EXPECT_GE(end, sent);
}

TEST_F(SerialPty, ImmediateReadTakesWhatIsThere) {
  ASSERT_TRUE(SerialSetTimeouts(h_, {0xFFFFFFFFu, 0, 0, 0, 0}));
  Judged(15ms, [&] { EXPECT_LT(ShortestSilentRead(10, 0), 20); });
  TerminalSends({1, 2});
  ASSERT_TRUE(InputArrived());
  EXPECT_EQ(Read(10).size(), 2u);
}

TEST_F(SerialPty, FirstByteReadWaitsOnlyForTheFirstByte) {
  Judged(65ms, [&] {
    ASSERT_TRUE(SerialSetTimeouts(h_, {0xFFFFFFFFu, 0xFFFFFFFFu, 100, 0, 0}));
    EXPECT_LT(ShortestSilentRead(10, 98), 170);
  });
  // With a first byte that may wait 10 s, a read that returns well before it
  // returned on the first bytes, not at its total.
  Judged(4900ms, [&] {
    ASSERT_TRUE(SerialSetTimeouts(h_, {0xFFFFFFFFu, 0xFFFFFFFFu, 10000, 0, 0}));
    Clock::time_point sent;
    std::thread terminal([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      sent = Clock::now();
      TerminalSends({1, 2});
      held::NoteThreadEnd();
    });
    long long ms = 0;
    auto got = Read(10, &ms);
    const auto end = Clock::now();
    terminal.join();
    EXPECT_FALSE(got.empty());
    EXPECT_GE(end, sent);
    EXPECT_LT(ms, 5000);
  });
}

TEST_F(SerialPty, PurgeDiscardsPendingInput) {
  TerminalSends({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  ASSERT_TRUE(InputArrived());
  ASSERT_TRUE(SerialPurge(h_, true, true));
  EXPECT_TRUE(Read(10).empty());
  TerminalSends({42});
  EXPECT_EQ(Read(1), std::vector<uint8_t>{42});
}

// What has come is taken without a wait for more, and nothing when nothing
// has come; the timeouts set for reads play no part.
TEST_F(SerialPty, ReadWaitingTakesWhatHasComeAndNeverWaits) {
  SerialTimeouts t;
  t.ReadInterval = 50;
  t.ReadTotalMultiplier = 1;
  t.ReadTotalConstant = 50;
  ASSERT_TRUE(SerialSetTimeouts(h_, t));
  uint8_t buf[16] = {};
  size_t n = 99;
  Judged(35ms, [&] {
    const auto t0 = Clock::now();
    ASSERT_TRUE(SerialReadWaiting(h_, buf, sizeof buf, n));
    EXPECT_EQ(n, 0u);
    EXPECT_LT(MsSince(t0), 40);
  });
  TerminalSends({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  const auto t0 = Clock::now();
  while (SerialBytesWaiting(h_) < 10 && MsSince(t0) < 10000) ::usleep(1000);
  ASSERT_TRUE(SerialReadWaiting(h_, buf, 4, n));
  EXPECT_EQ(std::vector<uint8_t>(buf, buf + n), (std::vector<uint8_t>{1, 2, 3, 4}));
  ASSERT_TRUE(SerialReadWaiting(h_, buf, sizeof buf, n));
  EXPECT_EQ(std::vector<uint8_t>(buf, buf + n), (std::vector<uint8_t>{5, 6, 7, 8, 9, 10}));
  EXPECT_FALSE(SerialReadWaiting(InvalidSerialHandle, buf, sizeof buf, n));
}

// The look at what is waiting neither waits nor takes anything.
TEST_F(SerialPty, BytesWaitingCountsWhatAReadWouldTake) {
  EXPECT_EQ(SerialBytesWaiting(h_), 0u);
  TerminalSends({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  const auto t0 = Clock::now();
  while (SerialBytesWaiting(h_) < 10 && MsSince(t0) < 10000) ::usleep(1000);
  EXPECT_EQ(SerialBytesWaiting(h_), 10u);
  EXPECT_EQ(Read(8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(SerialBytesWaiting(h_), 2u);
  ASSERT_TRUE(SerialPurge(h_, true, false));
  EXPECT_EQ(SerialBytesWaiting(h_), 0u);
  EXPECT_EQ(SerialBytesWaiting(InvalidSerialHandle), 0u);
}

// Bytes the terminal has sent are counted at once, also those the kernel has
// not yet moved to the line's input queue: the look before and after a
// request's write must see what came before it.
TEST_F(SerialPty, LooksSeeWhatWasSentAMomentAgo) {
  const struct {
    const char* name;
    std::function<bool()> sees;
  } looks[] = {
      {"bytes waiting", [&] { return SerialBytesWaiting(h_) == 8u; }},
      {"a byte within no time", [&] { return SerialByteWithin(h_, std::chrono::microseconds(0)); }},
  };
  for (const auto& look : looks) {
    SCOPED_TRACE(look.name);
    int missed = 0;
    for (int i = 0; i < 2000; ++i) {
      TerminalSends({1, 2, 3, 4, 5, 6, 7, 8});
      if (!look.sees()) ++missed;
      ASSERT_TRUE(InputArrived());
      ASSERT_EQ(Read(8).size(), 8u);
    }
    EXPECT_EQ(missed, 0);
  }
}

// A hold of the write at one step, running `step` there.
class WriteHeld : public SerialWriteHold {
 public:
  WriteHeld(SerialWriteStep at, std::function<void()> step) : at_(at), step_(std::move(step)) {
    InstallSerialWriteHold(this);
  }
  ~WriteHeld() override { InstallSerialWriteHold(nullptr); }
  WriteHeld(const WriteHeld&) = delete;
  WriteHeld& operator=(const WriteHeld&) = delete;
  void At(SerialHandle, SerialWriteStep step) override {
    if (step == at_) step_();
  }

 private:
  SerialWriteStep at_;
  std::function<void()> step_;
};

// The count right before a write's system call: what waited before the
// write and what came while it was held at its entry; an answer while it is
// held after the system call is not counted.
TEST_F(SerialPty, WriteCountsWhatWaitsBeforeItsSystemCall) {
  const std::vector<uint8_t> request{1, 3, 0, 0, 0, 1, 0x84, 0x0A};
  const auto arrived = [&](size_t n) {
    const auto t0 = Clock::now();
    while (SerialBytesWaiting(h_) < n && MsSince(t0) < 10000) ::usleep(500);
    return SerialBytesWaiting(h_) >= n;
  };
  const struct {
    const char* name;
    SerialWriteStep at;
    std::vector<uint8_t> sentAhead;  // by the terminal before the write
    std::vector<uint8_t> sentInHold;
    size_t before;
  } cases[] = {
      {"bytes there before the write", SerialWriteStep::Entry, {9, 9, 9}, {}, 3},
      {"bytes that came while held at the entry", SerialWriteStep::Entry, {}, {7, 7}, 2},
      {"an answer while held after the system call", SerialWriteStep::AfterSystemCall, {5}, {1, 3, 2, 0, 0, 6, 6}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(SerialPurge(h_, true, true));
    if (!c.sentAhead.empty()) {
      TerminalSends(c.sentAhead);
      ASSERT_TRUE(arrived(c.sentAhead.size()));
    }
    bool heldThere = false;
    WriteHeld held(c.at, [&] {
      heldThere = true;
      if (!c.sentInHold.empty()) {
        TerminalSends(c.sentInHold);
        ASSERT_TRUE(arrived(c.sentAhead.size() + c.sentInHold.size()));
      }
    });
    size_t before = 99;
    size_t written = 0;
    ASSERT_TRUE(SerialWrite(h_, request.data(), request.size(), written, &before));
    ASSERT_EQ(written, request.size());
    EXPECT_TRUE(heldThere) << "the hold was not reached";
    EXPECT_EQ(TerminalReceives(request.size()), request);
    EXPECT_EQ(before, c.before);
  }
  // A write that fails counts nothing.
  size_t before = 4;
  size_t written = 0;
  EXPECT_FALSE(SerialWrite(InvalidSerialHandle, request.data(), request.size(), written, &before));
  EXPECT_EQ(before, 4u);
}

// Waiting for a byte: it returns once one comes and leaves it to the read;
// silence lasts the whole wait.
TEST_F(SerialPty, ByteWithinWaitsForAByteAndLeavesIt) {
  auto t0 = Clock::now();
  EXPECT_FALSE(SerialByteWithin(h_, std::chrono::milliseconds(30)));
  EXPECT_GE(MsSince(t0), 30);
  Judged(4900ms, [&] {
    std::thread terminal([this] {
      ::usleep(20000);
      TerminalSends({7});
      held::NoteThreadEnd();
    });
    const auto from = Clock::now();
    EXPECT_TRUE(SerialByteWithin(h_, std::chrono::seconds(10)));
    EXPECT_LT(MsSince(from), 5000);
    terminal.join();
  });
  EXPECT_TRUE(SerialByteWithin(h_, std::chrono::microseconds(0)));  // still there
  EXPECT_EQ(Read(1), std::vector<uint8_t>{7});
  EXPECT_FALSE(SerialByteWithin(h_, std::chrono::microseconds(0)));
  EXPECT_FALSE(SerialByteWithin(InvalidSerialHandle, std::chrono::milliseconds(1)));
}

TEST_F(SerialPty, SecondOpenIsRefusedUntilClosed) {
  EXPECT_EQ(SerialOpen(path_), InvalidSerialHandle);
  SerialClose(h_);
  SerialHandle again = SerialOpen(path_);
  ASSERT_NE(again, InvalidSerialHandle);
  EXPECT_NE(again, h_);  // handles are not reused
  h_ = again;
}

TEST_F(SerialPty, StaleHandleFailsAfterReopen) {
  SerialHandle old = h_;
  SerialClose(h_);
  h_ = SerialOpen(path_);
  ASSERT_NE(h_, InvalidSerialHandle);
  TerminalSends({1, 2, 3});
  ASSERT_TRUE(InputArrived());
  uint8_t buf[3];
  size_t got = 99;
  EXPECT_FALSE(SerialRead(old, buf, 3, got));
  EXPECT_EQ(got, 0u);
  size_t written = 99;
  EXPECT_FALSE(SerialWrite(old, buf, 3, written));
  EXPECT_FALSE(SerialSetTimeouts(old, kLinkTimeouts));
  EXPECT_FALSE(SerialPurge(old, true, true));
  SerialClose(old);  // harmless
  ASSERT_TRUE(SerialSetTimeouts(h_, kLinkTimeouts));
  EXPECT_EQ(Read(3).size(), 3u);  // the data stayed for the new handle
}

TEST_F(SerialPty, CloseWakesAReadOnAnotherThread) {
  Judged(1900ms, [&] {
    ASSERT_TRUE(SerialSetTimeouts(h_, {}));  // would wait for ever
    bool ok = true;
    long long ms = 0;
    std::atomic<pid_t> reader{0};
    std::thread worker([&] {
      reader = ::gettid();
      Read(10, &ms, &ok);
      held::NoteThreadEnd();
    });
    EXPECT_TRUE(UntilAsleep(reader));
    auto t0 = Clock::now();
    SerialClose(h_);
    EXPECT_LT(MsSince(t0), 2000);
    worker.join();
    EXPECT_FALSE(ok);
    EXPECT_LT(ms, 5000);     // not the endless wait of its timeouts
    h_ = SerialOpen(path_);  // the port is free again at once
    EXPECT_NE(h_, InvalidSerialHandle);
  });
}

TEST_F(SerialPty, HangUpIsADeviceError) {
  ::close(master_);
  master_ = -1;
  held::JudgeOnMachine("hang-up", 1900ms, [&] {
    bool ok = true;
    long long ms = 0;
    Read(10, &ms, &ok);
    EXPECT_FALSE(ok);
    EXPECT_LT(ms, 2000);
  });
}

TEST_F(SerialPty, WriteTimeoutReportsWhatWasWritten) {
  // Nobody reads the master side: the write stops at its total timeout.
  ASSERT_TRUE(SerialSetTimeouts(h_, {50, 1, 50, 0, 100}));
  std::vector<uint8_t> big(1 << 20, 0x55);
  Judged(1850ms, [&] {
    size_t written = 0;
    auto t0 = Clock::now();
    EXPECT_TRUE(SerialWrite(h_, big.data(), big.size(), written));
    long long ms = MsSince(t0);
    EXPECT_LT(written, big.size());
    EXPECT_GE(ms, 95);
    EXPECT_LT(ms, 2000);  // not waiting for a reader that never comes
  });
}

TEST_F(SerialPty, LineSettingsRoundTrip) {
  for (uint32_t baud : {9600u, 19200u, 38400u, 57600u, 115200u}) {
    SCOPED_TRACE(baud);
    ASSERT_TRUE(SerialSetLine(h_, {baud, 8, 1, SerialParity::None}));
    SerialLine line{};
    ASSERT_TRUE(SerialGetLine(h_, line));
    EXPECT_EQ(line.BaudRate, baud);
  }
  EXPECT_FALSE(SerialSetLine(h_, {19200, 8, 3, SerialParity::None}));
  EXPECT_FALSE(SerialSetLine(h_, {12345, 8, 1, SerialParity::None}));
}

// A pseudo-terminal ignores parity and 7-bit sizes; the program's default
// line (8 bits, even parity) must still apply on every reopen, not just the
// first.
TEST_F(SerialPty, LineTheDriverCannotCarryStillAppliesOnReopen) {
  const SerialLine lines[] = {{19200, 8, 1, SerialParity::Even},
                              {9600, 7, 2, SerialParity::Odd},
                              {19200, 8, 1, SerialParity::Even}};
  for (int round = 0; round < 3; ++round) {
    for (const SerialLine& line : lines) {
      SCOPED_TRACE(round);
      EXPECT_TRUE(SerialSetLine(h_, line));
    }
    SerialClose(h_);
    h_ = SerialOpen(path_);
    ASSERT_NE(h_, InvalidSerialHandle);
  }
}

TEST(SerialOpen, RefusesWhatIsNoPort) {
  for (const char* name : {"", "COM", "COMx", "COM0", "COM-1", "/dev/null", "/no/such/device",
                           "/tmp", "LPT1"}) {
    SCOPED_TRACE(name);
    SerialHandle h = SerialOpen(name);
    EXPECT_EQ(h, InvalidSerialHandle);
    if (h != InvalidSerialHandle) SerialClose(h);
  }
}

// Line settings are checked on the builder: a pseudo-terminal drops parity.
TEST(SerialBuildTermios, LineSettings) {
  struct Case {
    SerialLine line;
    bool ok;
    tcflag_t size;
    bool stop2;
    bool parity;
    bool odd;
    speed_t speed;
  } cases[] = {
      {{19200, 8, 1, SerialParity::None}, true, CS8, false, false, false, B19200},
      {{19200, 8, 1, SerialParity::Even}, true, CS8, false, true, false, B19200},
      {{9600, 7, 2, SerialParity::Odd}, true, CS7, true, true, true, B9600},
      {{115200, 8, 2, SerialParity::None}, true, CS8, true, false, false, B115200},
      {{57600, 7, 1, SerialParity::Even}, true, CS7, false, true, false, B57600},
      {{19200, 8, 3, SerialParity::None}, false, 0, false, false, false, 0},
      {{19200, 8, 0, SerialParity::None}, false, 0, false, false, false, 0},
      {{19200, 9, 1, SerialParity::None}, false, 0, false, false, false, 0},
      {{19200, 0, 1, SerialParity::None}, false, 0, false, false, false, 0},
      {{12345, 8, 1, SerialParity::None}, false, 0, false, false, false, 0},
      {{0, 8, 1, SerialParity::None}, false, 0, false, false, false, 0},
      {{19200, 8, 1, static_cast<SerialParity>(3)}, false, 0, false, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.line.BaudRate << " " << int(c.line.DataBits) << " "
                                      << int(c.line.StopBits) << " " << int(c.line.Parity));
    termios t{};
    // Start from a cooked line with flow control to see it all cleared.
    t.c_iflag = ICRNL | IXON | IXOFF | INPCK | ISTRIP;
    t.c_oflag = OPOST | ONLCR;
    t.c_lflag = ECHO | ICANON | ISIG | IEXTEN;
    t.c_cflag = CRTSCTS | CS5 | PARENB | PARODD | CSTOPB | HUPCL;
    t.c_cc[VMIN] = 1;
    ASSERT_EQ(SerialBuildTermios(c.line, &t), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(t.c_cflag & CSIZE, c.size);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.stop2);
    EXPECT_EQ((t.c_cflag & PARENB) != 0, c.parity);
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd);
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    EXPECT_EQ(cfgetispeed(&t), c.speed);
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_iflag & (ICRNL | IXON | IXOFF | INPCK | ISTRIP), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
    EXPECT_NE(t.c_cflag & HUPCL, 0u);  // other settings stay as the driver had them
  }
  EXPECT_FALSE(SerialBuildTermios({}, nullptr));
}
