// The transfers of the link wire benchmark: the terminal's contents, and per
// transfer the exchanges and bytes (requests and replies) it puts on the
// line. A link test holds these counts against the simulator's log.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/modbus.h"
#include "link/thread.h"
#include "sim/sim.h"
#include "vcl/grids.h"

namespace wire_cases {

constexpr int Faults = 100, Events = 200, Switchings = 50, Oscs = 10, Periods = 250;

struct Transfer {
  const char* name;
  int command;
  int deviceType;
  size_t exchanges;
  size_t bytes;  // requests and replies
};

// Requests are 8 bytes; count replies 8. A read of n registers answers
// 5 + 2n bytes; an MN5 fault record 74 (L = 68), an event with the long head
// 22, a switching record 36, an MN5 header 28 and period 58.
inline constexpr Transfer Transfers[] = {
    // Seven blocks of 120 registers and one of 10.
    {"full read", PollAllCommand, 8, 8, 7 * (8 + 245) + (8 + 25)},
    {"faults MN5", ReadFaultJournalCommand, 8, 1 + Faults, 16 + Faults * (8 + 74)},
    {"events", ReadEventJournalCommand, 8, 1 + Events, 16 + Events * (8 + 22)},
    {"switching", ReadOltcJournalCommand, 8, 1 + Switchings, 16 + Switchings * (8 + 36)},
    {"osc list", ReadOscListCommand, 8, 1 + Oscs, 16 + Oscs * (8 + 28)},
    {"osc download", SaveOscComtradeCommand, 8, 1 + Periods, (8 + 28) + Periods * (8 + 58)},
};

inline sim::Record Fault68(int n) {
  sim::Record r = sim::MakeFaultRecord(68, sim::Stamp{24, 3, 11, 12, 30, static_cast<uint8_t>(n % 60), 0},
                                       static_cast<uint8_t>(1 + n % 8), 0x1234, 0x00FF);
  for (size_t i = 12; i + 1 < r.body.size(); i += 2) r.SetWord(i, static_cast<uint16_t>(100 + n + i));
  return r;
}

// An MN5 at address 1 holding full journals and oscillograms.
inline sim::Slave& AddTerminal(sim::Terminal& term) {
  sim::Slave& slave = term.AddVariant(1, "VT23-MN5");
  auto lock = term.Lock();
  slave.faults.clear();
  for (int n = 0; n < Faults; ++n) slave.faults.push_back(Fault68(n));
  slave.events.clear();
  for (int n = 0; n < Events; ++n)
    slave.events.push_back(sim::MakeEventRecord(sim::Stamp{24, 3, 11, 12, 30, 0, 0},
                                                static_cast<uint16_t>(0x100 + n % 5), static_cast<uint16_t>(n), 250));
  slave.oltc.clear();
  for (int n = 0; n < Switchings; ++n)
    slave.oltc.push_back(sim::MakeFaultRecord(30, sim::Stamp{24, 3, 11, 12, 30, 0, 0}, 0x12));
  slave.oscillograms.clear();
  for (int n = 0; n < Oscs; ++n) {
    sim::OscHeaderFields h;
    h.periodCount = Periods;
    sim::Oscillogram o;
    o.header = sim::MakeOscHeader(sim::OscLayout::MN5, h);
    for (int p = 0; p < Periods; ++p)
      o.periods.push_back(sim::MakeOscPeriod(sim::OscLayout::MN5, 5000, {{100, 20}, {-50, 87}}));
    slave.oscillograms.push_back(o);
  }
  return slave;
}

// What a log holds: frames (requests, replies) and their bytes.
struct OnTheLine {
  size_t frames = 0;
  size_t bytes = 0;
};
inline OnTheLine Count(const std::vector<sim::Frame>& log) {
  OnTheLine c;
  for (const sim::Frame& f : log) {
    ++c.frames;
    c.bytes += f.bytes.size();
  }
  return c;
}

// A worker set up to run one transfer on a link, as a page starts it.
struct Worker {
  TMODBUS link;
  TStringGrid grid{nullptr};
  Tread_Modbus thread{true};
  std::atomic<int> error{0};
  std::atomic<uint8_t> autoUpdate{1}, busy{1};
  Worker(platform::SerialHandle port, const Transfer& tr) : link(1, FullImageRegs, port, 0) {
    grid.SetColCount(34);
    thread.Device = &link;
    thread.DeviceType = tr.deviceType;
    thread.Command = tr.command;
    thread.Grid = &grid;
    thread.OscRow = 1;
    thread.ErrorCode = &error;
    thread.AutoUpdateFlag = &autoUpdate;
    thread.BusyFlag = &busy;
  }
};

}  // namespace wire_cases
