// The link against the simulated terminal at wire pace (each reply byte a
// character's time after the one before), through the worker thread's
// commands as the window runs them (the window's journal and list readers):
// the full read, the three journals, the oscillogram list and a download;
// then single commands, exchange by exchange in turn with libmodbus as
// master on the same simulated slave.
//
// Wire time is what the line needs for the bytes the program sends and gets:
// every frame's bytes at 11 bits plus the silence after each frame (3.5
// characters; 1.75 ms above 19200 baud). A transfer of several exchanges
// ends with the 50 ms end quiet once; it has its own column. Every run's
// frames and bytes are held against the simulator's log. A run that fails
// (an error, or other traffic than counted) is printed with its case and
// left out of the median. Each case runs --runs times (at least 5).
//
// Goals: a transfer within 1.1 x (wire + quiet) at 19200 baud and 1.2 x at
// 115200; a single command within 5 % of libmodbus plus one 3.5-character
// silence.
#include <modbus.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "journals/readers.h"
#include "link/comport.h"
#include "link/modbus.h"
#include "link/thread.h"
#include "link_wire_cases.h"
#include "oscillograph/listreader.h"
#include "sim/sim.h"
#include "vcl/grids.h"
#include "wire_bench.h"

namespace {

using Clock = std::chrono::steady_clock;
using wire_cases::Transfer;

constexpr double EndQuiet = 0.050;

double Silence(uint32_t baud) { return baud > 19200 ? 0.00175 : 3.5 * 11.0 / baud; }
double Wire(uint32_t baud, size_t frames, size_t bytes) {
  return static_cast<double>(bytes) * 11.0 / baud + static_cast<double>(frames) * Silence(baud);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

platform::SerialHandle OpenProgramPort(const std::string& path) {
  platform::SerialHandle h = platform::SerialOpen(path);
  if (h == platform::InvalidSerialHandle) return h;
  platform::SerialSetTimeouts(h, PortTimeouts());
  ComHandle = h;
  ComPortOpen = 1;
  return h;
}

bool SetBaud(platform::SerialHandle h, uint32_t baud) {
  platform::SerialLine line;
  line.BaudRate = baud;
  return platform::SerialSetLine(h, line);
}

// One run of a worker command; false (with the reason) when it failed.
bool RunTransfer(sim::Terminal& term, const Transfer& tr, double& seconds, std::string& why) {
  wire_cases::Worker w(ComHandle, tr);
  term.ClearLog();
  const auto t0 = Clock::now();
  w.thread.Resume();
  while (w.busy != 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  const wire_cases::OnTheLine line = wire_cases::Count(term.Log());
  if (w.error != 0) {
    why = "error " + std::to_string(w.error.load());
    return false;
  }
  if (line.frames != 2 * tr.exchanges || line.bytes != tr.bytes) {
    why = std::to_string(line.frames) + " frames, " + std::to_string(line.bytes) + " bytes on the line";
    return false;
  }
  return true;
}

struct Single {
  const char* name;
  size_t bytes;  // request and reply
  std::function<bool(TMODBUS&)> ours;
  std::function<bool(modbus_t*)> theirs;
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = StartWireBench(argc, argv);
  InstallJournalCommands();
  Tread_Modbus::SetCommandHandler(ReadOscListCommand, ReadOscillogramList);

  sim::Terminal term;
  wire_cases::AddTerminal(term);
  const std::string path = term.DevicePath();
  platform::SerialHandle h = OpenProgramPort(path);
  if (h == platform::InvalidSerialHandle) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    return 1;
  }

  const Single singles[] = {
      {"write register", 8 + 8, [](TMODBUS& m) { return m.WriteSingleReg(300, 7) == 1; },
       [](modbus_t* c) { return modbus_write_register(c, 300, 7) == 1; }},
      {"coil", 8 + 8, [](TMODBUS& m) { return m.WriteCoil(0x3000, true) == 1; },
       [](modbus_t* c) { return modbus_write_bit(c, 0x3000, 1) == 1; }},
      {"read 10", 8 + 25, [](TMODBUS& m) { return m.ReadHoldingRegs(0, 10) == 1; },
       [](modbus_t* c) {
         uint16_t regs[10];
         return modbus_read_registers(c, 0, 10, regs) == 10;
       }},
  };

  int failures = 0, missed = 0;
  std::printf("%-16s %7s %5s %10s %10s %8s %7s %6s\n", "transfer", "baud", "runs", "median s", "wire s",
              "quiet s", "ratio", "goal");
  for (const uint32_t baud : {19200u, 115200u}) {
    SetBaud(h, baud);
    term.SetWireBaud(baud);
    const double goal = baud > 19200 ? 1.2 : 1.1;
    for (const Transfer& tr : wire_cases::Transfers) {
      std::vector<double> good;
      for (int run = 0; run < runs; ++run) {
        double seconds = 0;
        std::string why;
        if (RunTransfer(term, tr, seconds, why)) {
          good.push_back(seconds);
        } else {
          ++failures;
          std::printf("FAILED %s %u run %d: %s after %.4f s\n", tr.name, baud, run + 1, why.c_str(), seconds);
        }
      }
      const double median = Median(good), wire = Wire(baud, 2 * tr.exchanges, tr.bytes);
      const double ratio = median / (wire + EndQuiet);
      const bool met = !good.empty() && ratio <= goal;
      missed += !met;
      std::printf("%-16s %7u %2zu/%-2d %10.4f %10.4f %8.3f %7.3f %6s\n", tr.name, baud, good.size(), runs,
                  median, wire, EndQuiet, ratio, met ? "met" : "MISSED");
      std::fflush(stdout);
    }
  }

  // Single commands: libmodbus opens the slave side first (our port locks
  // it), then both masters take turns exchange by exchange on the same line.
  std::printf("\n%-16s %7s %5s %10s %10s %10s %10s %7s %6s\n", "command", "baud", "runs", "ours ms",
              "libmodbus", "gap ms", "wire ms", "ratio", "goal");
  constexpr int Commands = 20;
  for (const uint32_t baud : {19200u, 115200u}) {
    CloseComPort(nullptr);
    modbus_t* ctx = modbus_new_rtu(path.c_str(), static_cast<int>(baud), 'N', 8, 1);
    if (!ctx || modbus_set_slave(ctx, 1) != 0 || modbus_connect(ctx) != 0) {
      std::fprintf(stderr, "libmodbus cannot open %s\n", path.c_str());
      return 1;
    }
    h = OpenProgramPort(path);
    if (h == platform::InvalidSerialHandle) {
      std::fprintf(stderr, "cannot open %s\n", path.c_str());
      return 1;
    }
    SetBaud(h, baud);
    term.SetWireBaud(baud);
    const double gap = Silence(baud);
    for (const Single& s : singles) {
      std::vector<double> oursGood, theirsGood;
      for (int run = 0; run < runs; ++run) {
        TMODBUS m(1, FullImageRegs, ComHandle, 0);
        double ours = 0, theirs = 0;
        bool ok = true;
        // In turn, the first of each pair alternating, so that a change of
        // load falls on both.
        for (int i = 0; i < Commands; ++i) {
          for (int k = 0; k < 2; ++k) {
            const bool oursNow = (i + k) % 2 == 0;
            const auto t0 = Clock::now();
            const bool r = oursNow ? s.ours(m) : s.theirs(ctx);
            const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
            (oursNow ? ours : theirs) += dt;
            if (!r) {
              ok = false;
              std::printf("FAILED %s %u run %d: %s exchange %d\n", s.name, baud, run + 1,
                          oursNow ? "our" : "libmodbus", i + 1);
            }
          }
        }
        if (!ok) {
          ++failures;
          continue;
        }
        oursGood.push_back(ours / Commands);
        theirsGood.push_back(theirs / Commands);
      }
      const double ours = Median(oursGood), theirs = Median(theirsGood);
      const bool met = !oursGood.empty() && ours <= 1.05 * theirs + gap;
      missed += !met;
      std::printf("%-16s %7u %2zu/%-2d %10.3f %10.3f %10.3f %10.3f %7.3f %6s\n", s.name, baud, oursGood.size(),
                  runs, ours * 1e3, theirs * 1e3, gap * 1e3, Wire(baud, 2, s.bytes) * 1e3,
                  theirs > 0 ? ours / theirs : 0.0, met ? "met" : "MISSED");
      std::fflush(stdout);
    }
    CloseComPort(nullptr);
    modbus_close(ctx);
    modbus_free(ctx);
  }
  if (failures) std::printf("%d failed runs\n", failures);
  if (missed) std::printf("%d goals missed\n", missed);
  return failures ? 1 : 0;
}
