#include "sim/held.h"

#include <algorithm>

namespace sim {

namespace {
long long Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}
}  // namespace

std::optional<std::string> HeldUp(const std::vector<Frame>& log, const HeldBounds& b) {
  using std::chrono::microseconds;
  HeldBounds::TimePoint ready{};  // when the next write could have begun
  microseconds wire{0};           // the last request's time on the line
  size_t requests = 0, writes = 0;
  int writesSinceRequest = 0;
  bool behind = false;  // the next write is the second to one request
  for (const Frame& f : log) {
    if (f.fromMaster) {
      if (f.garbage) continue;
      wire = microseconds(b.baud > 0 ? f.bytes.size() * 11'000'000ull / b.baud : 0);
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
    // At the line's pace the write's last byte goes out (n - 1) characters
    // after its first: later, the terminal was held in the middle of it.
    if (b.baud > 0 && f.started && f.lastBegun && f.bytes.size() > 1) {
      const microseconds pace((f.bytes.size() - 1) * 11'000'000ull / b.baud);
      if (*f.lastBegun - *f.started > b.late + pace)
        return "the terminal sent the last byte of its write " + std::to_string(writes) + " " +
               std::to_string(Ms(*f.lastBegun - *f.started - pace)) + " ms after it could have";
    }
    behind = writesSinceRequest++ == 0;
    ready = f.written.value_or(begun);
  }
  if (requests < b.requests)
    return "the terminal read " + std::to_string(requests) + " of the " + std::to_string(b.requests) +
           " requests written";
  return std::nullopt;
}

}  // namespace sim
