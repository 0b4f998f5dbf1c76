#pragma once
// A case whose outcome rests on the simulated terminal answering within the
// link's read window, tried again while the machine held the simulator up.
// Every try tells a held simulator (sim::HeldUp: its log shows a request read
// late or a write begun late) from a fault of the program (a frame it could
// not read, a request it never got) the same way.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "link/exchange_hold.h"
#include "sim/held.h"
#include "support/machine_hold.h"

namespace held {

// Notes when the program wrote each request, while installed.
class RequestClock : public link_hold::ExchangeHold {
 public:
  RequestClock() { link_hold::Install(this); }
  ~RequestClock() override { link_hold::Install(nullptr); }
  RequestClock(const RequestClock&) = delete;
  RequestClock& operator=(const RequestClock&) = delete;
  void At(link_hold::ExchangeStep step, uint32_t) override {
    if (step != link_hold::ExchangeStep::AfterWrite) return;
    std::lock_guard<std::mutex> lock(m_);
    written_.push_back(std::chrono::steady_clock::now());
  }
  // Requests written so far.
  size_t Written() const {
    std::lock_guard<std::mutex> lock(m_);
    return written_.size();
  }
  // The bounds of a try from the requests written so far, from request
  // `from` (counted from 0) on.
  sim::HeldBounds Bounds(uint32_t baud = 0, size_t from = 0) const {
    std::lock_guard<std::mutex> lock(m_);
    sim::HeldBounds b;
    b.written.assign(written_.begin() + static_cast<std::ptrdiff_t>(std::min(from, written_.size())), written_.end());
    b.requests = b.written.size();
    b.baud = baud;
    return b;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_);
    written_.clear();
  }

 private:
  mutable std::mutex m_;
  std::vector<std::chrono::steady_clock::time_point> written_;
};

// Judge with the requests `body` writes timed: `heldUp` gets their bounds,
// and so does `seen` (when given) whatever the try came to.
inline Try JudgeTimed(const std::function<void()>& body, const std::function<Try(sim::HeldBounds)>& heldUp,
                      uint32_t baud = 0, sim::HeldBounds* seen = nullptr) {
  RequestClock clock;
  Try why = Judge(body, [&] { return heldUp(clock.Bounds(baud)); });
  if (seen) *seen = clock.Bounds(baud);
  return why;
}

// Fails the test when the log from `from` on holds a frame from the master
// that the other side could not read, beyond the case's own `stray` bytes:
// the program sent it so, whatever the test's own checks make of it.
inline void ExpectReadable(const std::vector<sim::Frame>& log, size_t from = 0, const sim::Bytes& stray = {}) {
  const std::vector<sim::Frame> tail(log.begin() + static_cast<std::ptrdiff_t>(std::min(from, log.size())), log.end());
  sim::HeldBounds bounds;
  bounds.stray = stray;
  if (!sim::Garbled(tail, bounds)) return;
  std::string unreadable;
  for (const sim::Frame& f : tail) {
    if (!f.fromMaster || !f.garbage) continue;
    for (const uint8_t b : f.bytes) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X ", b);
      unreadable += hex;
    }
    unreadable += "| ";
  }
  ADD_FAILURE() << "the program sent what the terminal could not read: " << unreadable;
}

// Until the terminal has read `requests` requests in all (at most 5 s, far
// past any hold); whether it has. A frame in its log from `logFrom` on that
// it could not read ends the wait: the request it was is never read.
inline bool Received(const sim::Terminal& term, size_t requests, size_t logFrom = 0) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!term.WaitForRequests(requests, std::chrono::milliseconds(20))) {
    const std::vector<sim::Frame> log = term.Log();
    for (size_t i = logFrom; i < log.size(); ++i)
      if (log[i].fromMaster && log[i].garbage) return false;
    if (std::chrono::steady_clock::now() >= until) return false;
  }
  return true;
}

// Whether the terminal was held up in a try that wrote `bounds.requests`
// requests after it had read `requestsBefore`, its log cleared before the
// try: sim::HeldUp once it has read them (or shown it never will).
inline Try HeldOn(const sim::Terminal& term, size_t requestsBefore, const sim::HeldBounds& bounds) {
  Received(term, requestsBefore + bounds.requests);
  return sim::HeldUp(term.Log(), bounds);
}

// Until the terminal has done with `requests` requests in all and finished
// every write its log shows begun (at most 5 s each); whether it has. What a
// held try left on the line is then no later try's.
inline bool Settled(const sim::Terminal& term, size_t requests) {
  if (!Received(term, requests) || !term.WaitForRequestsDone(requests, std::chrono::seconds(5))) return false;
  size_t writes = term.WritesDone();
  for (const sim::Frame& f : term.Log()) writes += !f.fromMaster && !f.written ? 1 : 0;
  return term.WaitForWrites(writes, std::chrono::seconds(5));
}

// Whether the log shows what no hold explains: a frame the other side could
// not read (beyond the case's stray bytes), or fewer requests read than the
// program wrote.
inline bool ShowsAFault(const std::vector<sim::Frame>& log, const sim::HeldBounds& bounds) {
  if (sim::Garbled(log, bounds)) return true;
  const auto read =
      std::count_if(log.begin(), log.end(), [](const sim::Frame& f) { return f.fromMaster && !f.garbage; });
  return static_cast<size_t>(read) < bounds.requests;
}

// What JudgeWhileHeld needs of the other side of the line.
struct Peer {
  std::function<size_t()> requests;         // requests it has done with, in all
  // Until it has done with so many (false: not in time, or one will never
  // come: sim::HeldUp then finds it missing from the log).
  std::function<bool(size_t)> settled;
  std::function<void()> clear;              // forgets its log (and what it was told to do)
  std::function<std::vector<sim::Frame>()> log;
};

// Runs `body` until a try is judged: one whose checks failed while the peer
// was held up (its log shows a request read late or a write begun late;
// `allow` sets what the case's own faults may take) says nothing. A peer
// that never got a request, or could not read one, was not held: that try
// is judged. Each try starts once the peer has done with the try before (or
// 5 s have passed), its log cleared, then `reset` run (drain the program's
// side, renew what a held try latched). With `slack` (what the case's bounds
// on time leave), a try whose checks failed while a thread of this process
// waited that long for a CPU says nothing either, unless the peer's log shows
// a fault of the program.
inline bool JudgeWhileHeld(const std::string& what, const Peer& peer, const std::function<void()>& reset,
                           const std::function<void()>& body,
                           const std::function<void(sim::HeldBounds&)>& allow = nullptr, uint32_t baud = 0,
                           std::optional<std::chrono::microseconds> slack = std::nullopt) {
  size_t requests = peer.requests();
  return TryWhileHeld(what, [&]() -> Try {
    peer.settled(requests);
    peer.clear();
    requests = peer.requests();
    if (reset) reset();
    sim::HeldBounds seen;
    std::optional<MachineWatch> watch;
    if (slack) watch.emplace();
    const Try why = JudgeTimed(
        body,
        [&](sim::HeldBounds b) -> Try {
          if (watch) watch->Stop();
          if (allow) allow(b);
          peer.settled(requests + b.requests);
          const std::vector<sim::Frame> log = peer.log();
          if (Try held = sim::HeldUp(log, b)) return held;
          if (watch && !ShowsAFault(log, b)) return watch->HeldBy(*slack);
          return std::nullopt;
        },
        baud, &seen);
    requests += seen.requests;
    if (!why) {
      if (allow) allow(seen);
      ExpectReadable(peer.log(), 0, seen.stray);
    }
    return why;
  });
}

// The simulated terminal as that side: a cleared try has no fault left.
inline Peer TerminalPeer(sim::Terminal& term) {
  return {[&term] { return term.RequestCount(); }, [&term](size_t n) { return Settled(term, n); },
          [&term] {
            term.ClearFaults();
            term.ClearLog();
          },
          [&term] { return term.Log(); }};
}

inline bool JudgeWhileHeld(const std::string& what, sim::Terminal& term, const std::function<void()>& reset,
                           const std::function<void()>& body,
                           const std::function<void(sim::HeldBounds&)>& allow = nullptr, uint32_t baud = 0,
                           std::optional<std::chrono::microseconds> slack = std::nullopt) {
  return JudgeWhileHeld(what, TerminalPeer(term), reset, body, allow, baud, slack);
}

}  // namespace held
