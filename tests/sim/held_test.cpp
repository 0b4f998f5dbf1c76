// What shows a simulator held up by a loaded machine, and what does not.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "sim/held.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const Clock::time_point T0 = Clock::now();

sim::Frame Request(std::chrono::milliseconds at) { return sim::Frame{T0 + at, true, false, {1, 3, 0, 0, 0, 1}, {}, {}, {}, {}}; }
sim::Frame Reply(std::chrono::milliseconds begun, std::chrono::milliseconds done) {
  return sim::Frame{T0 + begun, false, false, {1, 3, 2, 0, 0}, T0 + done, T0 + begun, T0 + begun, T0 + done};
}

struct HeldCase {
  const char* name;
  std::vector<sim::Frame> log;
  std::vector<std::chrono::milliseconds> written;  // when the master wrote each request
  std::chrono::milliseconds apart;
  bool held;
};

TEST(HeldUp, TellsAHeldSimulatorFromOneInTime) {
  const HeldCase cases[] = {
      {"in time", {Request(1ms), Reply(3ms, 5ms), Request(20ms), Reply(22ms, 24ms)}, {0ms, 19ms}, 0ms, false},
      {"request never read", {Request(1ms), Reply(3ms, 5ms)}, {0ms, 19ms}, 0ms, true},
      {"request read late", {Request(1ms), Reply(3ms, 5ms), Request(80ms), Reply(82ms, 84ms)}, {0ms, 19ms}, 0ms, true},
      {"reply begun late", {Request(1ms), Reply(60ms, 62ms)}, {0ms}, 0ms, true},
      // A request written while the terminal was at a write is read after it.
      {"read once the write before was done",
       {Request(1ms), Reply(3ms, 5ms), Reply(205ms, 207ms), Request(208ms), Reply(210ms, 212ms)},
       {0ms, 100ms}, 200ms, false},
      {"the write behind a copy as planned", {Request(1ms), Reply(3ms, 5ms), Reply(25ms, 27ms)}, {0ms}, 20ms, false},
      {"the write behind a copy late", {Request(1ms), Reply(3ms, 5ms), Reply(90ms, 92ms)}, {0ms}, 20ms, true},
  };
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::HeldBounds b;
    for (const auto w : c.written) b.written.push_back(T0 + w);
    b.requests = c.written.size();
    b.apart = c.apart;
    const auto held = sim::HeldUp(c.log, b);
    EXPECT_EQ(held.has_value(), c.held) << held.value_or("");
  }
}

// A write paced at the line's speed: 11 bytes at 19200 baud, the last due
// 5.7 ms after the first.
TEST(HeldUp, APacedWriteHeldInItsMiddle) {
  struct Case {
    const char* name;
    std::chrono::milliseconds lastBegun;  // after the first byte
    bool held;
  } cases[] = {
      {"at the line's pace", 6ms, false},
      {"held in its middle", 100ms, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Clock::time_point first = T0 + 3ms, last = first + c.lastBegun;
    const std::vector<sim::Frame> log = {
        Request(1ms), sim::Frame{first, false, false, sim::Bytes(11, 0x55), last + 1ms, first, first, last}};
    sim::HeldBounds b;
    b.written = {T0};
    b.requests = 1;
    b.baud = 19200;
    const auto held = sim::HeldUp(log, b);
    EXPECT_EQ(held.has_value(), c.held) << held.value_or("");
  }
}

}  // namespace
