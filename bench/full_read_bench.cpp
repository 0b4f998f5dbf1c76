// Against the simulated terminal, which sends each reply at the line's wire
// pace (11 bits per byte): a full read of a 1616-register image, and a
// password read, a coil command and a 4-register block write in a row.
// Prints the elapsed time against the wire time (the bytes and the silence
// of 3.5 characters after each frame): a ratio near 1 means the link adds no
// idle waits of its own.
#include <chrono>
#include <cstdio>
#include <iterator>

#include "link/comport.h"
#include "link/modbus.h"
#include "sim/sim.h"

namespace {

struct Block {
  uint16_t start, count;
};
// The blocks of the full read (command 0) of the M5 family.
constexpr Block FullRead[] = {{0, 120},   {120, 120}, {240, 120}, {256, 120}, {356, 120},
                              {768, 120}, {868, 120}, {1280, 10}};

// The silence after each frame: 3.5 characters, 1.75 ms above 19200 baud.
double Silence(uint32_t baud) { return baud > 19200 ? 0.00175 : 3.5 * 11.0 / baud; }

double WireSeconds(uint32_t baud) {
  unsigned bytes = 0;
  for (const Block& b : FullRead) bytes += 8 + 5 + 2u * b.count;  // request + reply
  return bytes * 11.0 / baud + 2.0 * std::size(FullRead) * Silence(baud);
}

// Password (0x21), coil (0x05), 4-register block write (0x10): 8-byte
// replies; the block write's request is 17 bytes.
constexpr unsigned CommandBytes = (8 + 8) + (8 + 8) + (17 + 8);
const uint16_t BlockWords[4] = {1, 2, 3, 4};

int Commands(TMODBUS& m) {
  int failures = 0;
  if (m.GetDevPassword(0, 0) != 1234) ++failures;
  if (m.WriteCoil(0x3000, true) != 1) ++failures;
  if (m.WriteMultipleRegs(0x100, 4, BlockWords) != 1) ++failures;
  return failures;
}

}  // namespace

int main() {
  sim::Terminal term;
  term.AddVariant(1, "VT23-M5");
  const platform::SerialHandle h = platform::SerialOpen(term.DevicePath());
  if (h == platform::InvalidSerialHandle) {
    std::fprintf(stderr, "cannot open %s\n", term.DevicePath().c_str());
    return 1;
  }
  platform::SerialSetTimeouts(h, PortTimeouts());
  ComHandle = h;
  ComPortOpen = 1;

  constexpr int Rounds = 3;
  int failures = 0;
  std::printf("%-8s %8s %12s %12s %7s\n", "baud", "rounds", "elapsed s", "wire s", "ratio");
  for (uint32_t baud : {19200u, 115200u}) {
    platform::SerialLine line;
    line.BaudRate = baud;
    platform::SerialSetLine(h, line);
    term.SetWireBaud(baud);
    TMODBUS m(1, FullImageRegs, ComHandle, 0);
    const auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < Rounds; ++r)
      for (const Block& b : FullRead)
        if (m.ReadHoldingRegs(b.start, b.count) != 1) ++failures;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / Rounds;
    const double wire = WireSeconds(baud);
    std::printf("%-8u %8d %12.4f %12.4f %7.3f\n", baud, Rounds, elapsed, wire, elapsed / wire);
  }
  std::printf("\npassword, coil, 4-register write\n");
  std::printf("%-8s %8s %12s %12s %7s\n", "baud", "rounds", "elapsed s", "wire s", "ratio");
  for (uint32_t baud : {19200u, 115200u}) {
    term.SetWireBaud(baud);
    TMODBUS m(1, FullImageRegs, ComHandle, 0);
    constexpr int CommandRounds = 10;
    const auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < CommandRounds; ++r) failures += Commands(m);
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / CommandRounds;
    const double wire = CommandBytes * 11.0 / baud + 2 * 3 * Silence(baud);
    std::printf("%-8u %8d %12.4f %12.4f %7.3f\n", baud, CommandRounds, elapsed, wire, elapsed / wire);
  }
  CloseComPort(nullptr);
  if (failures) std::printf("%d reads failed\n", failures);
  return failures ? 1 : 0;
}
