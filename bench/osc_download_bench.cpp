// Download of the largest oscillogram: FR5 (68-byte period replies, 12 analog
// and 56 digital channels), 750 periods (15 s), from the simulated terminal
// pacing replies at wire time (11 bits per byte) at 115200 baud. Prints the
// elapsed time against the wire time, then the time to build and write the
// COMTRADE set (synthesis included).
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "link/comport.h"
#include "link/modbus.h"
#include "link/osc_records.h"
#include "oscillograph/comtrade.h"
#include "sim/sim.h"

namespace {

constexpr uint32_t Baud = 115200;
constexpr uint16_t Periods = 750;

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Every period differs a little: channel values vary with p % 7 and p % 11, and the first field
// with p % 3.
sim::Oscillogram Largest() {
  sim::OscHeaderFields h;
  h.periodCount = Periods;
  h.scaleIHigh = h.scaleILow = h.scaleI0 = h.scaleU = 100;
  h.preTriggerMs = 1000;
  h.time = {24, 6, 15, 10, 20, 30, 0};
  sim::Oscillogram o;
  o.header = sim::MakeOscHeader(sim::OscLayout::FR5, h);
  for (uint16_t p = 0; p < Periods; ++p) {
    std::vector<sim::Phasor> pairs;
    for (int c = 0; c < 12; ++c)
      pairs.push_back({static_cast<int16_t>(1000 + 10 * c + p % 7), static_cast<int16_t>(-300 * c + p % 11)});
    o.periods.push_back(sim::MakeOscPeriod(sim::OscLayout::FR5, 5000 - p % 3, pairs,
                                           sim::Bytes{0x12, 0x34, 0x56, 0x78, 0x01, 0x02, 0x00, 0x0F}));
  }
  return o;
}

}  // namespace

int main() {
  sim::Terminal term;
  sim::Slave& s = term.AddVariant(1, "VT23-FR5");
  s.oscillograms = {Largest()};
  const platform::SerialHandle h = platform::SerialOpen(term.DevicePath());
  if (h == platform::InvalidSerialHandle) {
    std::fprintf(stderr, "cannot open %s\n", term.DevicePath().c_str());
    return 1;
  }
  platform::SerialSetTimeouts(h, PortTimeouts());
  ComHandle = h;
  ComPortOpen = 1;
  platform::SerialLine line;
  line.BaudRate = Baud;
  platform::SerialSetLine(h, line);
  term.SetWireBaud(Baud);

  TMODBUS m(1, FullImageRegs, ComHandle, 0);
  OscHeader header;
  const auto t0 = Clock::now();
  // The return values are only checked for being negative, each failure counting 1.
  int failures = m.ReadOscHeader_FR5(1, &header, 28) < 0;
  // The sample buffer is sized from the period count read back from the terminal, not from
  // Periods.
  auto data = std::make_unique<TComtrade_dat_MODBUS>(12, 56, header.PeriodCount);
  // Periods are numbered from 1, and the loop stops at the first failed exchange.
  for (uint32_t p = 1; p <= header.PeriodCount && !failures; ++p)
    failures += m.ReadOscPeriod_FR5(1, static_cast<int>(p), data.get(), 68, &header) < 0;
  const double download = Since(t0);
  // Bytes at 11 bits and 1.75 ms of silence after each frame.
  const double wire = (8 + 28 + Periods * (8.0 + 68)) * 11 / Baud + 2.0 * (1 + Periods) * 0.00175;

  // Identity registers are copied straight from the simulated slave's register image, not read
  // over the link.
  std::array<uint16_t, comtrade::IdentityRegCount> regs{};
  for (size_t r = 0; r < regs.size(); ++r) regs[r] = s.regs[r];
  const std::string base =
      (std::filesystem::temp_directory_path() / ("relaytool-bench-" + std::to_string(::getpid()))).string();
  const auto t1 = Clock::now();
  comtrade::FileSet set;
  const bool built = comtrade::BuildFileSet({10, &header, regs.data(), comtrade::SamplesOf(*data)}, set);
  const double synth = Since(t1);
  const bool written = built && comtrade::WriteFileSet(base, set);
  // Measured from t1 as well, so this time includes the build.
  const double write = Since(t1);
  // The three files of the set are removed whether or not the write succeeded.
  for (const char* ext : {".hdr", ".cfg", ".dat"}) std::filesystem::remove(base + ext);

  std::printf("FR5, %u periods at %u baud\n", Periods, Baud);
  std::printf("download  elapsed %8.3f s  wire %8.3f s  ratio %6.3f\n", download, wire, download / wire);
  // The build-and-write time is also shown as a percentage of the download time, followed by the
  // total bytes of the three files.
  std::printf("COMTRADE  build %8.4f s  build+write %8.4f s  (%.2f %% of the download, %zu bytes)\n", synth,
              write, 100 * write / download, set.Hdr.size() + set.Cfg.size() + set.Dat.size());
  CloseComPort(nullptr);
  if (failures || !written) std::printf("failed: %d exchanges, files %s\n", failures, written ? "ok" : "not written");
  return failures || !written ? 1 : 0;
}
