// The link against the simulated terminal at wire pace (each reply byte a
// character's time after the one before), through the worker thread's
// commands as the window runs them: the full read, the three journals, the
// oscillogram list and a download; then single commands against libmodbus as
// master on the same simulated slave.
//
// Wire time is what the line needs: every frame's bytes at 11 bits plus the
// silence after each frame (3.5 characters; 1.75 ms above 19200 baud). Each
// case runs --runs times (at least 5); the median is compared with the wire
// time. A transfer of several exchanges ends with 50 ms of quiet once.
// Output: one line per case, "case baud median_s wire_s ratio".
#include <modbus.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "link/comport.h"
#include "link/modbus.h"
#include "link/osc_records.h"
#include "link/thread.h"
#include "sim/sim.h"
#include "vcl/forms.h"
#include "vcl/grids.h"
#include "wire_bench.h"

namespace {

using Clock = std::chrono::steady_clock;

double Silence(uint32_t baud) { return baud > 19200 ? 0.00175 : 3.5 * 11.0 / baud; }
// Wire time of exchanges: request and reply bytes, the silence after each.
double Wire(uint32_t baud, size_t exchanges, size_t bytes) {
  return bytes * 11.0 / baud + 2.0 * static_cast<double>(exchanges) * Silence(baud);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

sim::Record Fault68(int n) {
  sim::Record r = sim::MakeFaultRecord(68, sim::Stamp{24, 3, 11, 12, 30, static_cast<uint8_t>(n % 60), 0},
                                       static_cast<uint8_t>(1 + n % 8), 0x1234, 0x00FF);
  for (size_t i = 12; i + 1 < r.body.size(); i += 2) r.SetWord(i, static_cast<uint16_t>(100 + n + i));
  return r;
}

struct Transfer {
  const char* name;
  int command;
  int deviceType;
  size_t exchanges;
  size_t bytes;  // requests and replies
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = StartWireBench(argc, argv);

  sim::Terminal term;
  sim::Slave& slave = term.AddVariant(1, "VT23-MN5");
  constexpr int Faults = 100, Events = 200, Switchings = 50, Oscs = 10, Periods = 250;
  {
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
  }
  const std::string path = term.DevicePath();
  platform::SerialHandle h = platform::SerialOpen(path);
  if (h == platform::InvalidSerialHandle) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    return 1;
  }
  platform::SerialSetTimeouts(h, PortTimeouts());
  ComHandle = h;
  ComPortOpen = 1;

  // Full read of the MN5 family: seven blocks of 120 registers and one of 10.
  const size_t fullBytes = 8 * (8 + 5 + 240) + (8 + 5 + 20);
  const Transfer transfers[] = {
      {"full read", PollAllCommand, 8, 8, fullBytes},
      {"faults MN5", ReadFaultJournalCommand, 8, 1 + Faults, 16 + Faults * (8 + 74)},
      {"events", ReadEventJournalCommand, 8, 1 + Events, 16 + Events * (8 + 22)},
      {"switching", ReadOltcJournalCommand, 8, 1 + Switchings, 16 + Switchings * (8 + 36)},
      {"osc list", ReadOscListCommand, 8, 1 + Oscs, 16 + Oscs * (8 + 28)},
      {"osc download", SaveOscComtradeCommand, 8, 1 + Periods, (8 + 28) + Periods * (8 + 58)},
  };

  int failures = 0;
  std::printf("%-16s %7s %10s %10s %7s\n", "case", "baud", "median s", "wire s", "ratio");
  for (const uint32_t baud : {19200u, 115200u}) {
    platform::SerialLine line;
    line.BaudRate = baud;
    platform::SerialSetLine(h, line);
    term.SetWireBaud(baud);
    for (const Transfer& tr : transfers) {
      std::vector<double> elapsed;
      for (int run = 0; run < runs; ++run) {
        TMODBUS m(1, FullImageRegs, ComHandle, 0);
        TStringGrid grid(nullptr);
        grid.SetColCount(34);
        Tread_Modbus t(true);
        std::atomic<int> error{0};
        std::atomic<uint8_t> autoUpdate{1}, busy{1};
        t.Device = &m;
        t.DeviceType = tr.deviceType;
        t.Command = tr.command;
        t.Grid = &grid;
        t.OscRow = 1;
        t.ErrorCode = &error;
        t.AutoUpdateFlag = &autoUpdate;
        t.BusyFlag = &busy;
        const auto t0 = Clock::now();
        t.Resume();
        while (busy != 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        elapsed.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        if (error != 0) ++failures;
      }
      const double median = Median(elapsed), wire = Wire(baud, tr.exchanges, tr.bytes);
      std::printf("%-16s %7u %10.4f %10.4f %7.3f\n", tr.name, baud, median, wire, median / wire);
      std::fflush(stdout);
    }

    // Single commands: this link, then libmodbus as master on the same slave.
    constexpr int Commands = 20;
    const std::pair<const char*, std::function<bool(TMODBUS&)>> ours[] = {
        {"write register", [](TMODBUS& m) { return m.WriteSingleReg(300, 7) == 1; }},
        {"coil", [](TMODBUS& m) { return m.WriteCoil(0x3000, true) == 1; }},
        {"read 10", [](TMODBUS& m) { return m.ReadHoldingRegs(0, 10) == 1; }},
    };
    for (const auto& [name, call] : ours) {
      std::vector<double> elapsed;
      for (int run = 0; run < runs; ++run) {
        TMODBUS m(1, FullImageRegs, ComHandle, 0);
        const auto t0 = Clock::now();
        for (int i = 0; i < Commands; ++i) failures += !call(m);
        elapsed.push_back(std::chrono::duration<double>(Clock::now() - t0).count() / Commands);
      }
      const size_t bytes = std::strcmp(name, "read 10") == 0 ? 8 + 25 : 16;
      const double median = Median(elapsed), wire = Wire(baud, 1, bytes);
      std::printf("%-16s %7u %10.6f %10.6f %7.3f\n", name, baud, median, wire, median / wire);
    }
    // libmodbus needs the port to itself.
    platform::SerialClose(h);
    ComHandle = platform::InvalidSerialHandle;
    modbus_t* ctx = modbus_new_rtu(path.c_str(), static_cast<int>(baud), 'N', 8, 1);
    modbus_set_slave(ctx, 1);
    if (!ctx || modbus_connect(ctx) != 0) {
      std::fprintf(stderr, "libmodbus cannot open %s\n", path.c_str());
      return 1;
    }
    const std::pair<const char*, std::function<bool()>> theirs[] = {
        {"write register (libmodbus)", [ctx] { return modbus_write_register(ctx, 300, 7) == 1; }},
        {"coil (libmodbus)", [ctx] { return modbus_write_bit(ctx, 0x3000, 1) == 1; }},
        {"read 10 (libmodbus)", [ctx] {
           uint16_t regs[10];
           return modbus_read_registers(ctx, 0, 10, regs) == 10;
         }},
    };
    for (const auto& [name, call] : theirs) {
      std::vector<double> elapsed;
      for (int run = 0; run < runs; ++run) {
        const auto t0 = Clock::now();
        for (int i = 0; i < Commands; ++i) failures += !call();
        elapsed.push_back(std::chrono::duration<double>(Clock::now() - t0).count() / Commands);
      }
      const size_t bytes = std::strstr(name, "read 10") ? 8 + 25 : 16;
      const double median = Median(elapsed), wire = Wire(baud, 1, bytes);
      std::printf("%-16s %7u %10.6f %10.6f %7.3f\n", name, baud, median, wire, median / wire);
    }
    modbus_close(ctx);
    modbus_free(ctx);
    h = platform::SerialOpen(path);
    platform::SerialSetTimeouts(h, PortTimeouts());
    ComHandle = h;
  }
  CloseComPort(nullptr);
  if (failures) std::printf("%d failures\n", failures);
  return failures ? 1 : 0;
}
