/*
 * Turns one downloaded oscillogram into the three texts of a COMTRADE set and writes them to disk.
 * BuildFileSet takes the variant's channel table from LayoutFor. It expands each 20 ms period's
 * phasors into 32 samples per analog channel, tracking each channel's lowest and highest value. It
 * then builds the header line from the cause text and the name registers, and the configuration
 * from the identity registers, the table, those extremes and the trigger time. The calendar
 * helpers round-trip times through milliseconds, so out-of-range fields carry over; WriteFileSet
 * stores the texts through temporaries.
 */
#include "oscillograph/comtrade.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "app/convert.h"
#include "platform/replacefile.h"

namespace comtrade {

namespace {

// ------------------------------------------------------------ cause texts

// Function f of a trigger code: M5 f 0-7; MN5 family f 0-9 (8 and 9 are the
// undervoltage stages of MN5 and the differential stages of FR5, none on M57).
constexpr const char* kFunctions[] = {"МТЗ 1", "МТЗ 2", "МТЗ 3", "МТЗ 4",
                                      "ЗНЗ 1", "ЗНЗ 2", "ОБР 1", "ОБР 2"};
// Functions 8 and 9 of the MN5 rule and of the FR5 rule; CauseText reaches them only through a
// rule whose functionCount is 10.
constexpr const char* kMN5Functions89[] = {"ЗМН 1", "ЗМН 2"};
constexpr const char* kFR5Functions89[] = {"ДО 1", "ДТ 1"};

// How a variant builds its codes: function + groupBit for group 2, +
// operateBit when the function operated; inputs 128 + n for n in [firstInput,
// lastInput] except the listed gaps.
struct CauseRule {
  int deviceType;
  uint32_t functionCount;
  uint32_t groupBit, operateBit;
  const char* const* extraFunctions;  // functions 8 and 9, or null
  uint32_t firstInput, lastInput;
  // A code 128 + n with n inside the gap reads as unknown: for M5, {4, 6} makes codes 132 to 134
  // unknown, while 131 and 135 name inputs 3 and 7.
  uint32_t inputGap[2];  // [first, last] without a text of its own, or {0, 0}
};
// Trace for M5: code 42 has groupBit 8 and operateBit 32 set and leaves function 2, so it reads
// "Работа МТЗ 3-2". For MN5, code 57 has bits 32 and 16 set and leaves function 9, so it reads
// "Работа ЗМН 2-2".
constexpr CauseRule kCauseRules[] = {
    {0, 8, 8, 32, nullptr, 3, 13, {4, 6}},
    {8, 10, 32, 16, kMN5Functions89, 3, 18, {0, 0}},
    {10, 10, 32, 16, kFR5Functions89, 3, 18, {0, 0}},
    {11, 8, 32, 16, nullptr, 3, 13, {0, 0}},
};

// ---------------------------------------------------------- channel tables

enum class Scale { I, I0, U, IHigh, ILow, One };

struct AnalogRow {
  const char* name;
  char unit;  // Latin 'A' or 'B'
  Scale scale;
  // Multiplied by the header's scale field for this row's Scale to give the channel multiplier in
  // the configuration file.
  double factor;
};

constexpr AnalogRow kM5Analog[] = {
    {"Ток Ia", 'A', Scale::I, 0.01}, {"Ток Ib", 'A', Scale::I, 0.01},
    {"Ток Ic", 'A', Scale::I, 0.01}, {"Ток Io", 'A', Scale::I0, 0.01}};
// Line 04 by the first character of the specification text: '2' is the
// zero-sequence current transformer.
constexpr AnalogRow kM57Analog[] = {
    {"Ток Ia", 'A', Scale::I, 0.01}, {"Ток Ib", 'A', Scale::I, 0.01},
    {"Ток Ic", 'A', Scale::I, 0.01}, {"Ток Io", 'A', Scale::I, 0.01}};
constexpr AnalogRow kM57Io2 = {"Ток Io", 'A', Scale::I0, 0.001};
constexpr AnalogRow kFR5Analog[] = {
    {"Ток Ia вн", 'A', Scale::IHigh, 0.01}, {"Ток Ib вн", 'A', Scale::IHigh, 0.01},
    {"Ток Ic вн", 'A', Scale::IHigh, 0.01}, {"Ток Ia нн", 'A', Scale::ILow, 0.01},
    {"Ток Ib нн", 'A', Scale::ILow, 0.01},  {"Ток Ic нн", 'A', Scale::ILow, 0.01},
    {"Ток Io и.", 'A', Scale::I0, 0.001},   {"Напр. Uo", 'B', Scale::U, 0.01},
    {"Ток Io р.", 'A', Scale::IHigh, 0.01}, {"Ток Ida", 'A', Scale::One, 0.01},
    {"Ток Idb", 'A', Scale::One, 0.01},     {"Ток Idc", 'A', Scale::One, 0.01}};
// All twelve rows are kept when options bit 0x04 is set; otherwise LayoutFor cuts the table to
// nine.
constexpr AnalogRow kMN5Analog12[] = {
    {"Ток Ia", 'A', Scale::I, 0.01},      {"Ток Ib", 'A', Scale::I, 0.01},
    {"Ток Ic", 'A', Scale::I, 0.01},      {"Ток Io и.", 'A', Scale::I, 0.001},
    {"Ток Io р.", 'A', Scale::I0, 0.01},  {"Напр. Uab", 'B', Scale::U, 0.01},
    {"Напр. Ubc", 'B', Scale::U, 0.01},   {"Напр. Uca", 'B', Scale::U, 0.01},
    {"Напр. Ua", 'B', Scale::U, 0.01},    {"Напр. Ub", 'B', Scale::U, 0.01},
    {"Напр. Uc", 'B', Scale::U, 0.01},    {"Напр. Uo", 'B', Scale::U, 0.01}};
// Nine channels: the first eight of the twelve, then the residual voltage.
constexpr AnalogRow kMN5Uo = {"Напр. Uo", 'B', Scale::U, 0.01};

// Digital channels: inputs "Вход 1..", relays "Реле 1..", then named ones.
constexpr const char* kM57Named[] = {
    "Пуск  МТЗ 1",   "Пуск  МТЗ 2",   "Пуск  МТЗ 3",   "Пуск  ЗНЗ 1",   "Пуск  ЗНЗ 2",
    "Пуск  ОБР 1",   "Пуск  ОБР 2",   "Работа  МТЗ 1", "Работа  МТЗ 2", "Работа  МТЗ 3",
    "Работа  ЗНЗ 1", "Работа  ЗНЗ 2", "Работа  ОБР 1", "Работа  ОБР 2", "НЦЭВО",
    "УРОВ",          "Готовность АПВ", "Раб. группа уст"};
constexpr const char* kFR5Named[] = {
    "Пуск МТЗ 1",   "Пуск МТЗ 2",   "Пуск МТЗ 3",   "Пуск МТЗ 4",   "Пуск ЗНЗ 1",   "Пуск ЗНЗ 2",
    "Пуск ОБР 1",   "Пуск ОБР 2",   "Пуск ДО 1",    "Пуск ДТ 1",    "Работа МТЗ 1", "Работа МТЗ 2",
    "Работа МТЗ 3", "Работа МТЗ 4", "Работа ЗНЗ 1", "Работа ЗНЗ 2", "Работа ОБР 1", "Работа ОБР 2",
    "Работа ДО 1",  "Работа ДТ 1",  "НЦЭВО",        "УРОВ",         "Готовность АПВ", "Группа уставок"};
constexpr const char* kMN5Named[] = {
    "Пуск МТЗ 1",    "Пуск МТЗ 2",    "Пуск МТЗ 3",    "Пуск МТЗ 4",    "Пуск ЗНЗ 1",
    "Пуск ЗНЗ 2",    "Пуск ОБР 1",    "Пуск ОБР 2",    "Пуск ЗМН 1",    "Пуск ЗМН 2",
    "Работа МТЗ 1",  "Работа МТЗ 2",  "Работа МТЗ 3",  "Работа МТЗ 4",  "Работа ЗНЗ 1",
    "Работа ЗНЗ 2",  "Работа ОБР 1",  "Работа ОБР 2",  "Работа ЗМН 1",  "Работа ЗМН 2",
    "Группа МТЗ 1",  "Группа МТЗ 2",  "Группа МТЗ 3",  "Группа МТЗ 4",  "Группа ЗНЗ 1",
    "Группа ЗНЗ 2",  "Группа ОБР 1",  "Группа ОБР 2",  "Группа ЗМН 1",  "Группа ЗМН 2",
    "НЦЭВО",         "УРОВ",          "Готовность АПВ", "ЗОЦН"};

// OwnPhase uses each period's own phase; HeldPhase goes through SynthSample and its per-channel
// state.
enum class Synthesis { OwnPhase, HeldPhase };

// One variant's table.
struct Layout {
  std::vector<AnalogRow> analog;
  uint32_t inputs, relays;
  std::span<const char* const> named;
  Synthesis synthesis;
  // FR5 and MN5: input 2 reads 0 in a period where input 1 is set.
  bool input2Cleared;
};

// Fills l with the variant's table and returns true, or leaves l unchanged and returns false for
// any other type. The digital count is inputs plus relays plus named texts: 16 for type 0, 41 for
// 11, 56 for 10 and 66 for 8. named is a span over the static arrays, not a copy.
bool LayoutFor(int deviceType, uint8_t options, uint8_t specFirst, Layout& l) {
  switch (deviceType) {
    case 0:
      l = {{std::begin(kM5Analog), std::end(kM5Analog)}, 8, 8, {}, Synthesis::OwnPhase, false};
      return true;
    case 11:
      l = {{std::begin(kM57Analog), std::end(kM57Analog)}, 11, 12, kM57Named, Synthesis::OwnPhase, false};
      // Only M57 reads specFirst: '2' swaps channel 4 for the row with the I0 scale and the 0.001
      // factor.
      if (specFirst == '2') l.analog[3] = kM57Io2;
      return true;
    case 10:
      l = {{std::begin(kFR5Analog), std::end(kFR5Analog)}, 16, 16, kFR5Named, Synthesis::HeldPhase, true};
      return true;
    case 8:
      l = {{std::begin(kMN5Analog12), std::end(kMN5Analog12)}, 16, 16, kMN5Named, Synthesis::HeldPhase, true};
      // With bit 0x04 clear, the first eight rows stay and Uo follows as the ninth channel.
      if (!(options & 0x04)) {
        l.analog.resize(8);
        l.analog.push_back(kMN5Uo);
      }
      return true;
    default:
      return false;
  }
}

uint32_t DigitalCountOf(const Layout& l) {
  return l.inputs + l.relays + static_cast<uint32_t>(l.named.size());
}

uint32_t ScaleField(const OscHeader& h, Scale s) {
  switch (s) {
    case Scale::I: return h.ScaleI;
    case Scale::I0: return h.ScaleI0;
    case Scale::U: return h.ScaleU;
    case Scale::IHigh: return h.ScaleIHigh;
    case Scale::ILow: return h.ScaleILow;
    // Scale One gives 1, so the row's factor alone is the multiplier.
    case Scale::One: return 1;
  }
  return 0;
}

// ------------------------------------------------------------ formatting

void PutUnsigned(std::string& out, uint64_t v, int width) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  const int len = static_cast<int>(r.ptr - buf);
  if (len < width) out.append(static_cast<size_t>(width - len), '0');
  out.append(buf, r.ptr);
}

// printf's "%0<width>d": the sign counts in the width.
void PutSigned(std::string& out, int64_t v, int width) {
  if (v < 0) {
    out += '-';
    // -(v + 1) + 1 gives the magnitude without overflowing on the most negative int64; -5 at width
    // 8 gives "-" then "0000005".
    PutUnsigned(out, static_cast<uint64_t>(-(v + 1)) + 1, width - 1);
  } else {
    PutUnsigned(out, static_cast<uint64_t>(v), width);
  }
}

// "%f": six decimals, '.' whatever the locale.
void PutFixed6(std::string& out, double v) {
  // Fixed notation of the largest finite double needs 309 integer digits plus the point and six
  // decimals, which fits in the buffer.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  out.append(buf, r.ptr);
}

constexpr const char* kEol = "\r\n";

// Bytes that cannot stand in a field of a comma-separated line.
char FieldByte(uint8_t b) { return b < 0x20 || b == 0x7F || b == ',' ? ' ' : static_cast<char>(b); }

// The value written for a synthesized sample: × 100, truncated toward zero,
// within the range of a 32-bit int.
int64_t Hundredths(double v) {
  // Examples: 1.239 gives 123 and -1.239 gives -123. NaN, caught by x == x, gives 0, and values
  // beyond the bounds are clamped to ±2147483647.
  const double x = std::trunc(v * 100);
  if (!(x == x)) return 0;
  if (x > 2147483647.0) return 2147483647;
  if (x < -2147483647.0) return -2147483647;
  return static_cast<int64_t>(x);
}

// ------------------------------------------------------------ calendar

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Counts years from March so the leap day ends the year; 1970-01-01 gives era 4, year of era
  // 369, day of year 306, day of era 135080, and a result of 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

constexpr int64_t MsPerDay = 86400000;

// Rounds toward negative infinity where / truncates toward zero: FloorDiv(-1, 12) is -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Milliseconds since 1970-01-01; microseconds below a whole millisecond are dropped, so 1999 µs
// counts as 1 ms.
int64_t ToMs(const Stamp& s) {
  // Month outside 1-12 carries into the year; the day counts on from the 1st.
  const int64_t m0 = s.Month - 1;
  // Month 13 of 2011 gives y 2012 and m 1; month 0 gives the previous year's December. Day 31 of
  // April becomes April 1 plus 30 days, which is May 1.
  const int64_t y = s.Year + FloorDiv(m0, 12);
  const int64_t m = m0 - FloorDiv(m0, 12) * 12 + 1;
  const int64_t days = DaysFromCivil(y, m, 1) + s.Day - 1;
  return days * MsPerDay + ((int64_t{s.Hour} * 60 + s.Minute) * 60 + s.Second) * 1000 +
         s.Microsecond / 1000;
}

Stamp FromMs(int64_t ms) {
  // Floor division keeps rest in [0, MsPerDay) for times before 1970: -1 ms gives day -1 and rest
  // 86399999, which is 1969-12-31 23:59:59.999000.
  const int64_t days = FloorDiv(ms, MsPerDay);
  int64_t rest = ms - days * MsPerDay;
  Stamp s{};
  CivilFromDays(days, s.Year, s.Month, s.Day);
  s.Microsecond = static_cast<int>(rest % 1000) * 1000;
  rest /= 1000;
  s.Second = static_cast<int>(rest % 60);
  rest /= 60;
  s.Minute = static_cast<int>(rest % 60);
  s.Hour = static_cast<int>(rest / 60);
  return s;
}

// ------------------------------------------------------------ files

std::string HeaderLine(const Source& src) {
  // The cause text comes first; type 0 gets no station or feeder name.
  std::string line = CauseText(src.DeviceType, src.Header->TriggerCode);
  if (src.DeviceType != 0) {
    // Each name is cut at its own first zero byte; the line goes on.
    const auto name = [&](uint16_t first) {
      std::string t = RegsToText(src.Regs, first, 8);
      t.resize(std::strlen(t.c_str()));
      for (char& c : t)
        if (static_cast<uint8_t>(c) < 0x20) c = ' ';
      return t;
    };
    line += " назв станц: ";
    line += name(240);
    line += " назв прис: ";
    line += name(248);
  }
  // The line ends in five spaces before CR LF.
  line += "    ";
  line += " ";
  line += kEol;
  return line;
}

// Fills the temporary file at path (created empty by the caller) with data,
// checked on every write and on close.
bool FillFile(const std::string& path, const std::string& data, String& reason) {
  // No O_CREAT, so the open fails when the temporary does not exist; O_TRUNC drops any earlier
  // content.
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) {
    reason = platform::SystemErrorText(errno);
    return false;
  }
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t w = ::write(fd, data.data() + done, data.size() - done);
    if (w < 0 && errno == EINTR) continue;
    // A write that reports zero bytes is treated as ENOSPC, so the loop cannot spin without
    // progress.
    if (w <= 0) {
      reason = platform::SystemErrorText(w < 0 ? errno : ENOSPC);
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(w);
  }
  // Flushed here, before the inner files of the set are renamed.
  if (::fsync(fd) != 0) {
    reason = platform::SystemErrorText(errno);
    ::close(fd);
    return false;
  }
  // A failing close also fails the file, because a write error may be reported only at this point.
  if (::close(fd) != 0) {
    reason = platform::SystemErrorText(errno);
    return false;
  }
  return true;
}

}  // namespace

// Looks up the variant's rule; without one, every code is unknown. 255 is checked before the input
// range, and 128 itself falls to function decoding, where f = 128 exceeds every functionCount.
String CauseText(int deviceType, uint32_t code) {
  constexpr const char* kUnknown = "Неизвесно";
  const CauseRule* rule = nullptr;
  for (const CauseRule& r : kCauseRules)
    if (r.deviceType == deviceType) rule = &r;
  if (!rule) return kUnknown;
  if (code == 255) return "Сеть";
  if (code > 128) {
    const uint32_t n = code - 128;
    if (n < rule->firstInput || n > rule->lastInput) return kUnknown;
    // The gap applies only when its upper bound is non-zero, so {0, 0} excludes nothing.
    if (n >= rule->inputGap[0] && n <= rule->inputGap[1] && rule->inputGap[1] != 0) return kUnknown;
    return "Дискретный вход " + platform::IntToStr(n);
  }
  const uint32_t group2 = code & rule->groupBit, operate = code & rule->operateBit;
  const uint32_t f = code & ~(rule->groupBit | rule->operateBit);
  if (f >= rule->functionCount) return kUnknown;
  String text = operate ? "Работа " : "Пуск ";
  // Rules with null extraFunctions have functionCount 8, so f of 8 or 9 only reaches a rule that
  // has the extra texts.
  text += f < 8 ? kFunctions[f] : rule->extraFunctions[f - 8];
  text += group2 ? "-2" : "-1";
  return text;
}

bool ChannelCountsFor(int deviceType, uint8_t options, ChannelCounts& counts) {
  Layout l;
  // specFirst 0 is enough here: it only swaps M57's fourth row and never changes a count.
  if (!LayoutFor(deviceType, options, 0, l)) return false;
  counts = {static_cast<uint32_t>(l.analog.size()), DigitalCountOf(l)};
  return true;
}

Stamp TriggerStamp(const OscHeader& h) {
  // The round trip through milliseconds carries out-of-range fields into the next field; the
  // header's milliseconds become microseconds.
  return FromMs(ToMs({h.Year, h.Month, h.Day, h.Hour, h.Minute, h.Second, h.Milliseconds * 1000}));
}

Stamp Shifted(const Stamp& s, int64_t deltaMs) { return FromMs(ToMs(s) + deltaMs); }

std::string StampText(const Stamp& s) {
  std::string t;
  PutUnsigned(t, static_cast<uint64_t>(s.Month), 2);
  t += '/';
  PutUnsigned(t, static_cast<uint64_t>(s.Day), 2);
  t += '/';
  // Keeps the two-digit year non-negative: 2012 gives 12, and year -1 gives 99.
  PutUnsigned(t, static_cast<uint64_t>((s.Year % 100 + 100) % 100), 2);
  t += ',';
  PutUnsigned(t, static_cast<uint64_t>(s.Hour), 2);
  t += ':';
  PutUnsigned(t, static_cast<uint64_t>(s.Minute), 2);
  t += ':';
  PutUnsigned(t, static_cast<uint64_t>(s.Second), 2);
  t += '.';
  PutUnsigned(t, static_cast<uint64_t>(s.Microsecond), 6);
  return t;
}

std::string SerialText(uint16_t high, uint16_t low) {
  std::string t;
  // high 1 and low 2 make 65538, written "065538".
  PutUnsigned(t, uint64_t{high} << 16 | low, 6);
  return t;
}

namespace {

// θ + phase in extended precision, rounded to double before the sine.
double Wave(double magnitude, double phase, int k) {
  constexpr long double TwoPi = 6.283185307179586L;
  // Sample k of 32 per period sits at angle k·2π/32 + phase, so k 8 is a quarter period past the
  // phase.
  const double angle = static_cast<double>(k * TwoPi * (1.0L / 32) + static_cast<long double>(phase));
  return magnitude * std::sin(angle);
}

}  // namespace

double OwnPhaseSample(const Samples& d, uint32_t c, uint32_t p, int k) {
  return Wave(d.Magnitude[c][p], d.Phase[c][p], k);
}

// Must be called for each channel with p rising and k from 0 to 31, because state carries across
// periods. A non-zero run's first period takes the next period's phase and sets the hold at k 31;
// later periods use that held phase, so the whole run follows the phase of its second period. A
// zero magnitude clears the hold. The last two periods, every period when PeriodCount is below 2,
// and a run's first period whose next period is zero all give 0.
double SynthSample(const Samples& d, HeldPhases& state, uint32_t c, uint32_t p, int k) {
  const double m = d.Magnitude[c][p];
  if (m == 0) {
    state.Held[c] = false;
    return 0;
  }
  const bool beforeLastTwo = d.PeriodCount >= 2 && p < d.PeriodCount - 2;
  if (state.Held[c] && beforeLastTwo) return Wave(m, state.Phase[c], k);
  if (k == 31) state.Held[c] = true;
  if (beforeLastTwo && d.Magnitude[c][p + 1] != 0) {
    state.Phase[c] = d.Phase[c][p + 1];
    return Wave(m, state.Phase[c], k);
  }
  return 0;
}

bool BuildFileSet(const Source& src, FileSet& out) {
  if (!src.Header || !src.Regs) return false;
  const OscHeader& h = *src.Header;
  // The high byte of register 6 is the first character of the specification text, which LayoutFor
  // checks for M57.
  const uint8_t specFirst = static_cast<uint8_t>(src.Regs[6] >> 8);
  Layout l;
  if (!LayoutFor(src.DeviceType, h.Options, specFirst, l)) return false;
  const Samples& d = src.Data;
  const uint32_t analog = static_cast<uint32_t>(l.analog.size()), digital = DigitalCountOf(l);
  // The sample arrays are checked only when there are periods; zero periods give an empty data
  // file and leave the extremes at their starting values.
  if (d.PeriodCount > 0 &&
      (d.AnalogCount < analog || d.DigitalCount < digital || !d.Magnitude || !d.Phase ||
       !d.Frequency || !d.Digital))
    return false;
  // HeldPhases holds 20 channels, the most the synthesis can index.
  if (analog > 20) return false;
  const uint32_t periods = d.PeriodCount;

  // Data file first: the configuration declares each channel's lowest and
  // highest sample.
  std::vector<int64_t> lo(analog, -32768), hi(analog, 32767);
  std::string& dat = out.Dat;
  dat.clear();
  // The reserve assumes 32 lines per period of about 22 bytes, plus 9 per analog value and 2 per
  // digital value.
  dat.reserve(static_cast<size_t>(periods) * 32 * (22 + 9 * analog + 2 * digital));
  HeldPhases held;
  double time = 0;
  uint64_t sample = 0;
  for (uint32_t p = 0; p < periods; ++p) {
    double f = d.Frequency[p];
    // A frequency that is zero, negative, NaN or infinite counts as 50 Hz, which gives a step of
    // 625 µs between samples.
    if (!(f > 0) || !std::isfinite(f)) f = 50;
    const double step = 1.0 / f * (1.0 / 32) * 1000000;
    // Input 1 is digital channel 0; when it is set in this period, channel 1 is written as 0 for
    // all 32 samples.
    const bool input2Off = l.input2Cleared && digital > 1 && d.Digital[0][p] != 0;
    for (int k = 0; k < 32; ++k) {
      PutUnsigned(dat, ++sample, 8);
      dat += ',';
      // The time field is the running sum of steps, truncated to whole microseconds and capped at
      // 1e18.
      PutUnsigned(dat, time < 1e18 ? static_cast<uint64_t>(time) : uint64_t{1000000000000000000}, 10);
      for (uint32_t c = 0; c < analog; ++c) {
        const double v = l.synthesis == Synthesis::OwnPhase ? OwnPhaseSample(d, c, p, k)
                                                            : SynthSample(d, held, c, p, k);
        const int64_t x = Hundredths(v);
        // These are extremes of the written hundredths, not of the raw phasors.
        if (x < lo[c]) lo[c] = x;
        if (x > hi[c]) hi[c] = x;
        dat += ',';
        PutSigned(dat, x, 8);
      }
      for (uint32_t c = 0; c < digital; ++c) {
        dat += ',';
        dat += (c == 1 && input2Off) || d.Digital[c][p] == 0 ? '0' : '1';
      }
      dat += kEol;
      time += step;
    }
  }

  out.Hdr = HeaderLine(src);

  std::string& cfg = out.Cfg;
  cfg.clear();
  for (int r = 0; r <= 12; ++r) {
    // Registers 0 to 12, high byte first, give the 26 characters that open the first line.
    cfg += FieldByte(static_cast<uint8_t>(src.Regs[r] >> 8));
    cfg += FieldByte(static_cast<uint8_t>(src.Regs[r] & 0xFF));
  }
  cfg += ",SN ";
  cfg += SerialText(src.Regs[13], src.Regs[14]);
  cfg += kEol;
  // The counts line; for M5 it reads "20,4A,16D".
  PutUnsigned(cfg, analog + digital, 1);
  cfg += ',';
  PutUnsigned(cfg, analog, 1);
  cfg += "A,";
  PutUnsigned(cfg, digital, 1);
  cfg += 'D';
  cfg += kEol;
  for (uint32_t c = 0; c < analog; ++c) {
    const AnalogRow& row = l.analog[c];
    PutUnsigned(cfg, c + 1, 2);
    cfg += ',';
    cfg += row.name;
    cfg += ",,,";
    cfg += row.unit;
    cfg += ',';
    // The multiplier is the header scale times the row factor; offset and skew follow as 0.
    PutFixed6(cfg, ScaleField(h, row.scale) * row.factor);
    cfg += ",0.000000,0,";
    // The extremes gathered while the data file was built, never narrower than -32768 to 32767.
    PutSigned(cfg, lo[c], 1);
    cfg += ',';
    PutSigned(cfg, hi[c], 1);
    cfg += kEol;
  }
  // Digital channels are numbered on from 1 across inputs, relays and named texts.
  uint32_t n = 0;
  const auto digitalLine = [&](const String& name) {
    PutUnsigned(cfg, ++n, 1);
    cfg += ',';
    cfg += name;
    cfg += ",0";
    cfg += kEol;
  };
  for (uint32_t i = 1; i <= l.inputs; ++i) digitalLine("Вход " + platform::IntToStr(i));
  for (uint32_t i = 1; i <= l.relays; ++i) digitalLine("Реле " + platform::IntToStr(i));
  for (const char* name : l.named) digitalLine(name);
  // Line frequency 50, then one sampling rate: 1600 samples a second (32 per 20 ms period), up to
  // the header's period count times 32.
  cfg += "50";
  cfg += kEol;
  cfg += "1";
  cfg += kEol;
  cfg += "1600,";
  PutUnsigned(cfg, uint64_t{h.PeriodCount} * 32, 1);
  cfg += kEol;
  const Stamp trigger = TriggerStamp(h);
  // The first sample's time is the trigger moved back by the header's pre-trigger milliseconds.
  cfg += StampText(Shifted(trigger, -static_cast<int64_t>(h.PreTriggerMs)));
  cfg += kEol;
  cfg += StampText(trigger);
  cfg += kEol;
  cfg += "ASCII";
  cfg += kEol;
  return true;
}

bool WriteFileSet(const String& basePath, const FileSet& set, String* error) {
  // Each file goes to a temporary beside its target; the data file's is
  // renamed first, once the header's and the configuration's are complete,
  // and a failure anywhere removes every temporary.
  using platform::ReplaceFileVia;
  return ReplaceFileVia(basePath + ".hdr", [&](const std::string& hdr, String& reason) {
    return FillFile(hdr, set.Hdr, reason) &&
           ReplaceFileVia(basePath + ".cfg", [&](const std::string& cfg, String& why) {
             return FillFile(cfg, set.Cfg, why) && platform::ReplaceFileContent(basePath + ".dat", set.Dat, &why);
           }, &reason);
  }, error);
}

}  // namespace comtrade
