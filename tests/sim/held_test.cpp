// What shows a simulator held up by a loaded machine, and what does not.
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "sim/held.h"
#include "support/machine_hold.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const Clock::time_point T0 = Clock::now();

sim::Frame Request(std::chrono::milliseconds at) { return sim::Frame{T0 + at, true, false, {1, 3, 0, 0, 0, 1}, {}, {}, {}, {}}; }
// Bytes from the master that formed no request (a request with a wrong CRC).
const sim::Bytes UnreadableBytes{1, 3, 0, 0, 0, 1, 0x84, 0x0B};
sim::Frame Unreadable(std::chrono::milliseconds at) { return sim::Frame{T0 + at, true, true, UnreadableBytes, {}, {}, {}, {}}; }
sim::Frame Reply(std::chrono::milliseconds begun, std::chrono::milliseconds done) {
  return sim::Frame{T0 + begun, false, false, {1, 3, 2, 0, 0}, T0 + done, T0 + begun, T0 + begun, T0 + done};
}

// Five bytes a millisecond apart, the first begun at `begun`, the last at `last`.
sim::Frame PacedReply(std::chrono::milliseconds begun, std::chrono::milliseconds last) {
  sim::Frame f = Reply(begun, last + 1ms);
  f.lastBegun = T0 + last;
  f.pace = 1ms;
  return f;
}

// As PacedReply, with one pause of `gap` between two writes, caught up after.
sim::Frame PausedReply(std::chrono::milliseconds begun, std::chrono::milliseconds last, std::chrono::milliseconds gap) {
  sim::Frame f = PacedReply(begun, last);
  f.longestGap = gap;
  return f;
}

// Eleven bytes, the first begun at `begun`, the last at `last`; the log
// gives no pace.
sim::Frame LinePaced(std::chrono::milliseconds begun, std::chrono::milliseconds last) {
  return sim::Frame{T0 + begun, false, false, sim::Bytes(11, 0x55), T0 + last + 1ms, T0 + begun, T0 + begun, T0 + last};
}

struct HeldCase {
  const char* name;
  std::vector<sim::Frame> log;
  std::vector<std::chrono::milliseconds> written;  // when the master wrote each request
  std::chrono::milliseconds apart;
  bool held;
  sim::Bytes stray{};  // the unreadable bytes the case wrote itself
  uint32_t baud = 0;
  bool pausedPacedWrite = false;
};

// Held only by what the terminal did late; what it never got, or could not
// read, is the program's and is judged however late the rest.
TEST(HeldUp, TellsAHeldSimulatorFromOneInTime) {
  const HeldCase cases[] = {
      {"in time", {Request(1ms), Reply(3ms, 5ms), Request(20ms), Reply(22ms, 24ms)}, {0ms, 19ms}, 0ms, false},
      {"request never received", {Request(1ms), Reply(3ms, 5ms)}, {0ms, 19ms}, 0ms, false},
      {"request never received, the reply before begun late", {Request(1ms), Reply(60ms, 62ms)}, {0ms, 19ms}, 0ms,
       false},
      {"request read late", {Request(1ms), Reply(3ms, 5ms), Request(80ms), Reply(82ms, 84ms)}, {0ms, 19ms}, 0ms, true},
      {"reply begun late", {Request(1ms), Reply(60ms, 62ms)}, {0ms}, 0ms, true},
      {"an unreadable request in time", {Request(1ms), Reply(3ms, 5ms), Unreadable(20ms)}, {0ms, 19ms}, 0ms, false},
      {"an unreadable request in an otherwise late log",
       {Request(1ms), Reply(3ms, 5ms), Request(80ms), Reply(82ms, 84ms), Unreadable(400ms)}, {0ms, 19ms, 390ms}, 0ms,
       false},
      {"an unreadable request before a reply begun late", {Unreadable(1ms), Request(20ms), Reply(90ms, 92ms)},
       {0ms, 19ms}, 0ms, false},
      {"stray bytes of the case's own before a reply begun late", {Unreadable(1ms), Request(20ms), Reply(90ms, 92ms)},
       {19ms}, 0ms, true, UnreadableBytes},
      // The case wrote stray bytes, but the program garbled a request too.
      {"an unreadable request beside the case's stray bytes",
       {Unreadable(1ms), Request(20ms), Reply(90ms, 92ms), Unreadable(100ms)}, {19ms, 99ms}, 0ms, false,
       UnreadableBytes},
      {"other bytes unreadable than the case's stray ones", {Unreadable(1ms), Request(20ms), Reply(90ms, 92ms)},
       {19ms}, 0ms, false, {0x00, 0xFF}},
      // A request written while the terminal was at a write is read after it.
      {"read once the write before was done",
       {Request(1ms), Reply(3ms, 5ms), Reply(205ms, 207ms), Request(208ms), Reply(210ms, 212ms)},
       {0ms, 100ms}, 200ms, false},
      {"the write behind a copy as planned", {Request(1ms), Reply(3ms, 5ms), Reply(25ms, 27ms)}, {0ms}, 20ms, false},
      {"the write behind a copy late", {Request(1ms), Reply(3ms, 5ms), Reply(90ms, 92ms)}, {0ms}, 20ms, true},
      {"paced in time", {Request(1ms), PacedReply(3ms, 7ms)}, {0ms}, 0ms, false},
      {"paced, held before its last byte", {Request(1ms), PacedReply(3ms, 70ms)}, {0ms}, 0ms, true},
      // A log that does not give the pace: the line's (11 bytes at 19200 baud,
      // the last due 5.7 ms after the first).
      {"at the line's pace", {Request(1ms), LinePaced(3ms, 9ms)}, {0ms}, 0ms, false, {}, 19200},
      {"held in the middle at the line's pace", {Request(1ms), LinePaced(3ms, 103ms)}, {0ms}, 0ms, true, {}, 19200},
      // A pause longer than 3.5 characters inside a paced write, where the
      // case counts such a pause.
      {"paced, a pause of 5 characters", {Request(1ms), PacedReply(3ms, 12ms)}, {0ms}, 0ms, false},
      {"paced, a pause of 5 characters counted", {Request(1ms), PacedReply(3ms, 12ms)}, {0ms}, 0ms, true, {}, 0, true},
      {"paced in time, pauses counted", {Request(1ms), PacedReply(3ms, 9ms)}, {0ms}, 0ms, false, {}, 0, true},
      {"paced, caught up after a pause of 5 characters, pauses counted", {Request(1ms), PausedReply(3ms, 7ms, 5ms)},
       {0ms}, 0ms, true, {}, 0, true},
      {"paced, caught up after a pause of 5 characters", {Request(1ms), PausedReply(3ms, 7ms, 5ms)}, {0ms}, 0ms,
       false},
  };
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::HeldBounds b;
    for (const auto w : c.written) b.written.push_back(T0 + w);
    b.requests = c.written.size();
    b.apart = c.apart;
    b.stray = c.stray;
    b.baud = c.baud;
    b.pausedPacedWrite = c.pausedPacedWrite;
    const auto held = sim::HeldUp(c.log, b);
    EXPECT_EQ(held.has_value(), c.held) << held.value_or("");
  }
}

// Spins on the calling thread's CPU for `span`.
void Spin(std::chrono::milliseconds span) {
  const Clock::time_point until = Clock::now() + span;
  while (Clock::now() < until) {
  }
}

TEST(MachineWatch, SeesAThreadThatWaitedForItsCpu) {
  // Two threads spinning on one CPU: each waits about half the time for the
  // other, whether it is still alive at the watch's end or ended inside it.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  struct Case {
    const char* name;
    bool endsInside;
  } cases[] = {{"alive at the end", false}, {"ended inside the watch", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    held::MachineWatch watch;
    std::atomic<int> spun{0};
    std::atomic<bool> release{false};
    auto spin = [&] {
      sched_setaffinity(0, sizeof one, &one);
      Spin(200ms);
      if (c.endsInside) return held::NoteThreadEnd();
      ++spun;
      while (!release) std::this_thread::sleep_for(1ms);
    };
    std::thread rival(spin), spinner(spin);
    if (c.endsInside) {
      rival.join();
      spinner.join();
    } else {
      while (spun < 2) std::this_thread::sleep_for(1ms);
    }
    watch.Stop();
    release = true;
    if (!c.endsInside) {
      rival.join();
      spinner.join();
    }
    EXPECT_GE(watch.LongestWait(), 50ms);
    EXPECT_TRUE(watch.HeldBy(50ms).has_value());
    EXPECT_FALSE(watch.HeldBy(10s).has_value());
  }
}

}  // namespace
