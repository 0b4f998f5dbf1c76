#include "sim/held.h"

#include <algorithm>

namespace sim {

namespace {
long long Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}
}  // namespace

bool Garbled(const std::vector<Frame>& log, const HeldBounds& b) {
  // The case's stray bytes may not all be read yet: what was is their start.
  size_t at = 0;
  for (const Frame& f : log) {
    if (!f.fromMaster || !f.garbage) continue;
    if (f.bytes.size() > b.stray.size() - at || !std::equal(f.bytes.begin(), f.bytes.end(), b.stray.begin() + at))
      return true;
    at += f.bytes.size();
  }
  return false;
}

std::optional<std::string> HeldUp(const std::vector<Frame>& log, const HeldBounds& b) {
  using std::chrono::microseconds;
  // What the program sent wrong, or never sent, no hold explains: such a try
  // is judged whatever else its log shows.
  if (Garbled(log, b)) return std::nullopt;
  const size_t read = static_cast<size_t>(
      std::count_if(log.begin(), log.end(), [](const Frame& f) { return f.fromMaster && !f.garbage; }));
  if (read < b.requests) return std::nullopt;
  HeldBounds::TimePoint ready{};  // when the next write could have begun
  microseconds wire{0};           // the last request's time on the line
  size_t requests = 0, writes = 0;
  int writesSinceRequest = 0;
  bool behind = false;  // the next write is the second to one request
  for (const Frame& f : log) {
    if (f.fromMaster) {
      if (f.garbage) continue;  // the case's own stray bytes
      // The terminal answers no sooner than the request's time on the wire,
      // at the line's speed when none is given.
      wire = WireTime(f.bytes.size(), b.baud > 0 ? b.baud : 19200);
      // A request written while the terminal was still at a write is read
      // once that write is done.
      if (requests < b.written.size() && b.written[requests] != HeldBounds::TimePoint{}) {
        const auto since = std::max(b.written[requests], ready);
        if (f.t - since > b.late + wire)
          return "the terminal read request " + std::to_string(requests + 1) + " " + std::to_string(Ms(f.t - since)) +
                 " ms after it could have";
      }
      ready = std::max(ready, f.t);
      ++requests;
      writesSinceRequest = 0;
      continue;
    }
    ++writes;
    const auto begun = f.started.value_or(f.t);
    const microseconds allowed = (behind ? b.lateBehind.value_or(b.late) + b.apart
                                         : b.late + (writesSinceRequest == 0 ? wire : microseconds(0))) +
                                 (requests == b.slowRequest ? microseconds(b.slowBy) : microseconds(0));
    if (ready != HeldBounds::TimePoint{} && begun - ready > allowed)
      return "the terminal began its write " + std::to_string(writes) + " " + std::to_string(Ms(begun - ready)) +
             " ms after it could have";
    // Paced, its bytes go a character's time apart (the line's, when the log
    // does not say): a last byte begun later than that was held up too.
    const microseconds pace =
        f.pace.count() > 0 ? f.pace : microseconds(b.baud > 0 ? 11'000'000 / b.baud : 0);
    if (pace.count() > 0 && f.started && f.lastBegun && f.bytes.size() > 1) {
      const auto over = *f.lastBegun - *f.started - pace * static_cast<int64_t>(f.bytes.size() - 1);
      const microseconds silence = pace * 35 / 10;
      if (over > b.late || (b.pausedPacedWrite && (over > silence || f.longestGap > silence)))
        return "the terminal began the last byte of its write " + std::to_string(writes) + " " +
               std::to_string(Ms(over)) + " ms after it could have";
    }
    behind = writesSinceRequest++ == 0;
    ready = f.written.value_or(begun);
  }
  return std::nullopt;
}

}  // namespace sim
