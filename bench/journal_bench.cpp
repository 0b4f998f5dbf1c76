// Journal reads through the journal commands from the simulated terminal,
// which paces each reply at the line's wire time (11 bits per byte): a full
// fault journal (MN5 and FR5 layouts), a short one of 12 records (where the
// count exchange weighs most), a full switching journal and a full event
// journal. Each case runs several times (--runs N, at least 5); prints the
// minimum, median and maximum elapsed time against the wire time: a median
// ratio near 1 means decoding, formatting and grid writes add no idle time on
// the line. Goals (median): at most 1.1 at 19200 baud, 1.2 at 115200.
// Then the event-text decoding alone, per record.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "journals/events/engine.h"
#include "journals/readers.h"
#include "link/comport.h"
#include "link/modbus.h"
#include "link/thread.h"
#include "sim/sim.h"
#include "vcl/forms.h"
#include "vcl/grids.h"
#include "wire_bench.h"

namespace {

struct Journal {
  const char* name;
  const char* model;
  int deviceType;
  int columns;
  int records;
  unsigned recordRequestBytes;  // request + reply of one record
  std::function<void(sim::Slave&)> fill;
  void (*read)(Tread_Modbus&);
};

// Every frame's bytes at 11 bits and the silence after each frame (3.5
// characters; 1.75 ms above 19200 baud).
double WireSeconds(const Journal& j, uint32_t baud) {
  const unsigned bytes = 16 + j.records * j.recordRequestBytes;  // count request and reply: 8 + 8
  const double silence = baud > 19200 ? 0.00175 : 3.5 * 11.0 / baud;
  return bytes * 11.0 / baud + 2.0 * (1 + j.records) * silence;
}

sim::Record Fault(uint8_t length, int n) {
  sim::Record r = sim::MakeFaultRecord(length, sim::Stamp{24, 3, 11, 12, 30, static_cast<uint8_t>(n % 60), 0},
                                       static_cast<uint8_t>(1 + n % 8), 0x1234, 0x00FF);
  for (size_t i = 12; i + 1 < r.body.size(); i += 2) r.SetWord(i, static_cast<uint16_t>(100 + n + i));
  return r;
}

double GoalFor(uint32_t baud) { return baud <= 19200 ? 1.1 : 1.2; }

}  // namespace

int main(int argc, char** argv) {
  const int runs = StartWireBench(argc, argv);
  sim::Terminal term;
  sim::Slave& slave = term.AddVariant(1, "VT23-MN5");
  const platform::SerialHandle h = platform::SerialOpen(term.DevicePath());
  if (h == platform::InvalidSerialHandle) {
    std::fprintf(stderr, "cannot open %s\n", term.DevicePath().c_str());
    return 1;
  }
  platform::SerialSetTimeouts(h, PortTimeouts());
  ComHandle = h;
  ComPortOpen = 1;

  const std::vector<Journal> journals = {
      {"faults MN5", "VT23-MN5", 8, 34, 100, 8 + 74,
       [](sim::Slave& s) {
         s.faults.clear();
         for (int n = 0; n < 100; ++n) s.faults.push_back(Fault(68, n));
       },
       ReadFaultJournal},
      {"faults MN5 12", "VT23-MN5", 8, 34, 12, 8 + 74,
       [](sim::Slave& s) {
         s.faults.clear();
         for (int n = 0; n < 12; ++n) s.faults.push_back(Fault(68, n));
       },
       ReadFaultJournal},
      {"faults FR5", "VT23-FR5", 10, 30, 100, 8 + 77,  // the terminal sends Mode past its L + 6
       [](sim::Slave& s) {
         s.faults.clear();
         for (int n = 0; n < 100; ++n) s.faults.push_back(Fault(70, n));
       },
       ReadFaultJournal},
      {"switching J7", "VT23-J7", 4, 15, 50, 8 + 36,
       [](sim::Slave& s) {
         s.oltc.clear();
         for (int n = 0; n < 50; ++n) s.oltc.push_back(Fault(30, n));
       },
       ReadOltcJournal},
      {"events J3", "VT23-J3", 2, 4, 200, 8 + 22,
       [](sim::Slave& s) {
         s.events.clear();
         for (int n = 0; n < 200; ++n)
           s.events.push_back(sim::MakeEventRecord(sim::Stamp{24, 3, 11, 12, 30, 0, 0},
                                                   static_cast<uint16_t>(0x100 + n % 5), static_cast<uint16_t>(n),
                                                   static_cast<uint16_t>(250 + n % 3)));
       },
       ReadEventJournal},
  };

  int failures = 0, missedGoals = 0;
  std::printf("%d runs per case; ratio = median / wire time\n", runs);
  std::printf("%-14s %-7s %9s %9s %9s %9s %7s %5s\n", "journal", "baud", "min s", "median s", "max s", "wire s",
              "ratio", "goal");
  for (const Journal& j : journals) {
    {
      auto lock = term.Lock();
      sim::FillVariant(slave, j.model);
      j.fill(slave);
    }
    for (uint32_t baud : {19200u, 115200u}) {
      platform::SerialLine line;
      line.BaudRate = baud;
      platform::SerialSetLine(h, line);
      term.SetWireBaud(baud);
      std::vector<double> elapsed;
      for (int run = 0; run < runs; ++run) {
        TMODBUS m(1, FullImageRegs, ComHandle, 0);
        TStringGrid grid(nullptr);
        grid.SetColCount(j.columns);
        Tread_Modbus t(true);
        std::atomic<int> error{0};
        std::atomic<uint8_t> autoUpdate{1};
        t.Device = &m;
        t.DeviceType = j.deviceType;
        t.Grid = &grid;
        t.ErrorCode = &error;
        t.AutoUpdateFlag = &autoUpdate;
        const auto t0 = std::chrono::steady_clock::now();
        j.read(t);
        elapsed.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (error != 0 || grid.RowCount() != j.records + 1) ++failures;
      }
      std::sort(elapsed.begin(), elapsed.end());
      const double median = elapsed.size() % 2 ? elapsed[elapsed.size() / 2]
                                               : (elapsed[elapsed.size() / 2 - 1] + elapsed[elapsed.size() / 2]) / 2;
      const double wire = WireSeconds(j, baud);
      const double ratio = median / wire;
      const bool met = ratio <= GoalFor(baud);
      if (!met) ++missedGoals;
      std::printf("%-14s %-7u %9.4f %9.4f %9.4f %9.4f %7.3f %5s\n", j.name, baud, elapsed.front(), median,
                  elapsed.back(), wire, ratio, met ? "met" : "MISS");
    }
  }
  CloseComPort(nullptr);

  // Event texts alone: every code of the M5, J3, M7, J7 and UX tables and some unknown
  // ones, with a spread of values and sources.
  std::vector<uint16_t> codes;
  for (int type : {0, 2, 4, 9, 12})
    for (const events::EventRow& row : events::EventTableFor(type)->rows) codes.push_back(row.code);
  for (uint16_t unknown : {0x00D, 0x185, 0x504, 0xFFFF, 0x163}) codes.push_back(unknown);
  const uint16_t values[] = {0, 1, 2, 5, 15, 100, 257, 65535};
  const uint16_t sources[] = {0, 5, 250, 251, 252};
  size_t records = 0, bytes = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (int round = 0; round < 20; ++round)
    for (int type : {0, 2, 4, 9, 12}) {
      const events::EventTable& table = *events::EventTableFor(type);
      for (uint16_t code : codes)
        for (uint16_t v : values)
          for (uint16_t s : sources) {
            String event, value;
            events::DescribeEventTexts(table, code, v, s, event, value);
            bytes += event.size() + value.size();
            ++records;
          }
    }
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  std::printf("event texts: %zu records, %.3f us per record (%zu bytes of text)\n", records, us / records, bytes);
  if (failures) std::printf("%d reads failed\n", failures);
  if (missedGoals) std::printf("%d cases above their goal\n", missedGoals);
  return failures ? 1 : 0;
}
