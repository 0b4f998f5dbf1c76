/*
 * Keeps the steady-clock millisecond of the last noted link activity in one atomic that any thread
 * may note or read.
 */
#include "link/activity.h"

#include <atomic>
#include <chrono>

namespace {
// Zero until the first note; relaxed, since nothing else is published with it.
std::atomic<uint64_t> LastActivity{0};
}

uint64_t LinkClockMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void NoteLinkActivity() { LastActivity.store(LinkClockMs(), std::memory_order_relaxed); }

uint64_t LastLinkActivityMs() { return LastActivity.load(std::memory_order_relaxed); }
