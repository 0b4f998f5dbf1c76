#pragma once
// Local time and the desktop shell.
#include <cstdint>

#include "platform/text.h"

namespace platform {

struct SystemTime {
  uint16_t Year, Month, DayOfWeek, Day, Hour, Minute, Second, Milliseconds;
};

// Local wall-clock time (DayOfWeek 0 = Sunday).
SystemTime GetLocalTime();
// Tests: GetLocalTime returns a copy of *t from now on; nullptr: the clock
// again. Set it on the thread that reads it, before the reading starts.
void SetFixedLocalTime(const SystemTime* t);
// Opens a web address or a file with the desktop's default program; false if
// nothing could be started.
bool OpenUrl(const String& url);
// Milliseconds from an arbitrary fixed point, monotonic.
uint64_t TickCountMs();
void SleepMs(unsigned ms);
// Tests: a clock and a sleep in place of the system's (null restores them),
// so an in-process port (SerialOpenSeam) can let read windows pass at once.
void SetClockForTesting(uint64_t (*tick)(), void (*sleep)(unsigned));

}  // namespace platform
