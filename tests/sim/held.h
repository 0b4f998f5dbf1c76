#pragma once
// Whether a loaded machine held up the simulated terminal (or a scripted
// peer) in a try whose outcome rests on its answering within the link's read
// window: its log shows a request read later than it could have been, or a
// write that began later than it could have. Such a try says nothing of the
// program. A frame from the master that the terminal could not read (a wrong
// CRC or length, stray bytes) or a request it never got is the program's
// doing: that try is judged, however late the rest of its log.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "sim/sim.h"

namespace sim {

struct HeldBounds {
  using TimePoint = std::chrono::steady_clock::time_point;
  // When the master wrote each of its requests, in order, where known (a
  // default time point: not known). A request logged more than `late` after
  // it was written was held.
  std::vector<TimePoint> written;
  // The requests the master wrote: fewer logged means one never reached the
  // terminal, which no hold explains (0: the log alone decides). Wait for
  // the terminal to read them before asking.
  size_t requests = 0;
  // The bytes, in order, that the case itself writes and that form no
  // request: what the terminal could not read may be these and nothing more.
  Bytes stray;
  // The line speed the terminal paces at (0: 19200, a line the program set
  // none on): a request's wire time comes before its reply.
  uint32_t baud = 0;
  // A second write to one request (a copy's real reply, a byte after the
  // reply) is meant to come this much after the write before it.
  std::chrono::microseconds apart{0};
  std::chrono::milliseconds late{40};
  // A paced write paused longer than the line's frame silence (3.5
  // characters) between two of its writes, or whose last byte went out that
  // much after it was due, was held: the reader may have seen a frame end
  // inside it, which no terminal on a wire makes. For a case that judges
  // only a try whose checks failed.
  bool pausedPacedWrite = false;
  // How late that second write may be, where its time decides (unset: late).
  std::optional<std::chrono::milliseconds> lateBehind{};
  // The reply to request `slowRequest` (counted from 1; 0: none) is meant to
  // come `slowBy` late.
  size_t slowRequest = 0;
  std::chrono::milliseconds slowBy{0};
};

// Whether the terminal could not read bytes from the master other than the
// case's own stray ones: the program garbled a frame.
bool Garbled(const std::vector<Frame>& log, const HeldBounds& bounds);

// What shows that the terminal was held up, or nothing: nothing also when
// the log shows a fault of the program, however late the rest.
std::optional<std::string> HeldUp(const std::vector<Frame>& log, const HeldBounds& bounds);

}  // namespace sim
