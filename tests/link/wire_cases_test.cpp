// The wire benchmark's byte counts are what the program puts on the line:
// each transfer of its table, run once through the worker as the window runs
// it, against the simulator's log.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "link/modbus.h"
#include "link/thread.h"
#include "link_wire_cases.h"
#include "peer.h"
#include "platform/serial.h"
#include "sim/sim.h"
#include "support/held_retry.h"
#include "vcl/grids.h"
#include "vcl/vcl.h"

namespace {

TEST(WireBenchCases, CountTheBytesTheSimulatorLogs) {
  sim::Terminal term;
  wire_cases::AddTerminal(term);
  ProgramPort port(term.DevicePath());
  ASSERT_TRUE(port.ok());
  for (const wire_cases::Transfer& tr : wire_cases::Transfers) {
    SCOPED_TRACE(tr.name);
    // A terminal held past the read window fails the transfer or makes it
    // ask again: such a try says nothing.
    held::JudgeWhileHeld(
        tr.name, term, [] { platform::SerialPurge(ComHandle.load(), true, false); },
        [&] {
          wire_cases::Worker w(ComHandle.load(), tr);
          w.thread.Resume();
          ASSERT_TRUE(vcl::RunUntil([&] { return w.busy == 0; }, 20000));
          EXPECT_EQ(w.error, 0);
          const wire_cases::OnTheLine line = wire_cases::Count(term.Log());
          EXPECT_EQ(line.frames, 2 * tr.exchanges);
          EXPECT_EQ(line.bytes, tr.bytes);
        });
  }
}

}  // namespace
