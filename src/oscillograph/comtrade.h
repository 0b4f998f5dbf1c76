#pragma once
// The COMTRADE file set of one downloaded oscillogram (1991 layout, ASCII
// data): the header file (.hdr), the configuration file (.cfg) and the data
// file (.dat), with waveforms synthesized from the phasors of each 20 ms
// period. Plain C++: the worker thread hands it a header, the samples, the
// identity and name registers and a base path.
#include <cstdint>
#include <string>

#include "link/osc_records.h"
#include "platform/text.h"

namespace comtrade {

// The samples as the writer reads them (a container's arrays).
struct Samples {
  uint32_t AnalogCount = 0;
  uint32_t DigitalCount = 0;
  uint32_t PeriodCount = 0;
  const double* const* Magnitude = nullptr;  // [channel][period], peak value
  const double* const* Phase = nullptr;      // [channel][period], radians
  const double* Frequency = nullptr;         // [period], Hz; 0 counts as 50
  const int32_t* const* Digital = nullptr;   // [channel][period]
};

inline Samples SamplesOf(const TComtrade_dat_MODBUS& c) {
  return {c.AnalogCount, c.DigitalCount, c.PeriodCount, c.Magnitude, c.Phase, c.Frequency, c.Digital};
}

// Registers 0 to 255 of the terminal's image: identity 0-14, station name
// 240-247, feeder name 248-255.
constexpr int IdentityRegCount = 256;

struct Source {
  int DeviceType = 0;
  const OscHeader* Header = nullptr;
  const uint16_t* Regs = nullptr;  // IdentityRegCount words
  Samples Data;
};

// The three files' bytes (Windows-1251, lines ending in CR LF).
struct FileSet {
  std::string Hdr, Cfg, Dat;
};

// Builds the set. False when the variant has no layout (codes other than 0,
// 8, 10, 11) or the samples are not shaped as its channel table needs.
bool BuildFileSet(const Source& source, FileSet& out);

// What started the oscillograph, by variant and trigger code ("Неизвесно"
// for a code without a text).
String CauseText(int deviceType, uint32_t code);

// Channel counts of the variant's table; false for a variant without one.
struct ChannelCounts {
  uint32_t Analog, Digital;
};
bool ChannelCountsFor(int deviceType, uint8_t options, ChannelCounts& counts);

// A calendar time to the microsecond.
struct Stamp {
  int64_t Year;
  int Month, Day, Hour, Minute, Second, Microsecond;
};
// The header's trigger time with out-of-range fields carried into the next
// field (second 60 is the next minute, day 31 of a short month the next
// month's day).
Stamp TriggerStamp(const OscHeader& h);
// The stamp moved by deltaMs milliseconds (negative: earlier).
Stamp Shifted(const Stamp& s, int64_t deltaMs);
// "MM/DD/YY,hh:mm:ss.uuuuuu".
std::string StampText(const Stamp& s);

// The serial number as line 1 writes it: unsigned decimal, at least six digits.
std::string SerialText(uint16_t high, uint16_t low);

// One synthesized value of channel c in period p at sample k (0-31) by the
// phase of the period itself (M5, M57).
double OwnPhaseSample(const Samples& d, uint32_t c, uint32_t p, int k);
// The same by the held phase of a run of non-zero periods (FR5, MN5): the
// run takes the phase of its second period; the last two periods are zero.
struct HeldPhases {
  bool Held[20] = {};
  double Phase[20] = {};
};
double SynthSample(const Samples& d, HeldPhases& state, uint32_t c, uint32_t p, int k);

// Writes base + ".hdr", ".cfg", ".dat": each under a temporary name beside
// its target, checked on every write and on close, renamed only when all
// three are complete. False when anything failed; no file of the new set is
// left then, an older set of the same name stays as it was, and *error holds
// the system's reason.
bool WriteFileSet(const String& basePath, const FileSet& set, String* error = nullptr);

}  // namespace comtrade
