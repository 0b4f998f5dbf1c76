// Register images, journals and oscillograms of each variant: plausible
// values (the terminals' factory defaults where known).
#include <algorithm>
#include <initializer_list>

#include "app/emulated_image.h"
#include "app/modeltable.h"
#include "sim/sim.h"

namespace sim {

namespace {

// The program's DeviceType codes.
enum Code {
  M5 = DevM5,
  J3 = DevJ3,
  J7 = DevJ7,
  VT22 = DevVT22,
  VT21 = DevVT21,
  KPDN7L = DevKPDN7L,
  MN5 = DevMN5,
  M7 = DevM7,
  FR5 = DevFR5,
  M57 = DevM57,
  UX = DevUX
};

struct Variant {
  std::string_view name;  // as registers 0-5 report it, before blank padding
  Code code;
  uint8_t faultLength;    // record layout of the fault journal
  char specDigit;         // first character of the specification text
  uint8_t unexamined;     // what the terminal puts in reply bytes nobody reads
};

constexpr Variant kVariants[] = {
    {"VT23-M5", M5, 36, '3', 0x00},    {"VT23-J3", J3, 38, '2', 0x00},     {"VT23-J7", J7, 30, '0', 0xA5},
    {"KPDN7L", KPDN7L, 19, '0', 0x00}, {"VT23-MN5", MN5, 68, '3', 0xA5},  {"VT23-M7", M7, 16, '0', 0x00},
    {"VT23-FR5", FR5, 70, '0', 0xA5},  {"VT23-M57", M57, 38, '0', 0xA5},  {"VT23-UX", UX, 16, '0', 0x00},
    {"VT22", VT22, 14, '0', 0x00},     {"VT21", VT21, 14, '0', 0xA5},
};

// Strips trailing blanks and NULs so a name read back from padded registers compares equal to the
// table's text; for example "VT21\0\0" becomes "VT21", and an all-blank name becomes empty, which
// matches no row.
std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

// Tries an exact match over the whole table first, and only then the relay prefix, so a full name
// such as "VT23-M5" is never taken by the four-character rule. A relay name such as "VT21-x"
// matches no row exactly, but its first four characters equal "VT21". Unknown names give nullptr.
const Variant* FindVariant(std::string_view modelName) {
  const std::string_view name = TrimRight(modelName);
  for (const Variant& v : kVariants)
    if (name == v.name) return &v;
  // The relays are told by their first four characters.
  for (const Variant& v : kVariants)
    if ((v.code == VT21 || v.code == VT22) && name.substr(0, 4) == v.name) return &v;
  return nullptr;
}

// Holds a reference to the slave's register vector, so it must not outlive it. Put writes
// consecutive words from `at`, and Fill covers both ends inclusive. Each int is narrowed to 16
// bits, so -1 would store 0xFFFF.
class Image {
 public:
  explicit Image(std::vector<uint16_t>& r) : regs_(r) {}
  void Put(unsigned at, std::initializer_list<int> words) {
    for (int w : words) regs_[at++] = static_cast<uint16_t>(w);
  }
  void Fill(unsigned from, unsigned to, int v) {
    for (unsigned i = from; i <= to; ++i) regs_[i] = static_cast<uint16_t>(v);
  }

 private:
  std::vector<uint16_t>& regs_;
};

// Settings of the VT21/VT22 relays: one byte code per register, 128 for a
// function switched off, range code 2 (base current 2 A). Register 5, the
// software version, is the last word of the name; tests set it.
void FillRelay(Image& im) {
  // Writes 17 consecutive settings words, registers 257 through 273, ending with the 128 of a
  // function switched off.
  im.Put(257, {10, 5, 4, 0, 1, 2, 15, 3, 2, 1, 0, 3, 5, 2, 0, 1, 128});
}

// Plausible measured words of a fault record, at reply offsets of the
// variant's head.
struct RecordWord {
  size_t at;
  uint16_t value;
};

// Offsets in the list are reply offsets, counted from the start of the reply. Subtracting `head`
// turns them into indexes into the record body; for example, offset 19 with kLongHead lands at
// body index 19 - kLongHead.
void PutWords(Record& r, size_t head, std::initializer_list<RecordWord> words) {
  for (const RecordWord& w : words) r.SetWord(w.at - head, w.value);
}

// `n` numbers the record from 1, and the stamp's day (10 + n) and second (n) keep records apart.
// The layout is chosen by faultLength; J3 and M57 both use 38, so that case looks at the code too.
// Lengths with no case, such as the relays' 14, keep only what MakeFaultRecord built.
Record FaultFor(const Variant& v, int n) {
  const Stamp t{24, 3, static_cast<uint8_t>(10 + n), 12, 30, static_cast<uint8_t>(n), 0};
  Record r = MakeFaultRecord(v.faultLength, t, static_cast<uint8_t>(n), 0x0001, 0x0002);
  switch (v.faultLength) {
    case 36:
      PutWords(r, kShortHead, {{18, 500}, {20, 510}, {22, 505}, {24, 120}, {26, 30}, {28, 40}, {30, 10},
                               {32, 100}, {34, 50}, {36, 52}});
      break;
    case 38:
      if (v.code == J3)
        PutWords(r, kLongHead, {{19, 10000}, {21, 10000}, {23, 10000}, {25, 100}, {27, 50}, {29, 5774},
                                {31, 5774}, {33, 5774}, {35, 800}, {37, 50}, {39, 60}});
      else {
        PutWords(r, kLongHead, {{19, 500}, {21, 510}, {23, 505}, {25, 120}, {27, 30}, {29, 40}, {31, 10},
                                {33, 100}, {35, 50}, {37, 52}});
        r.body.resize(40 - kLongHead);  // the current layout ends with Mode at byte 39
      }
      break;
    case 30:
      PutWords(r, kLongHead, {{17, 10000}, {19, 500}, {21, 10000}, {23, 500}, {25, 60}, {27, 40}, {29, 60},
                              {31, 40}});
      break;
    case 19:
      PutWords(r, kLongHead, {{19, 22000}, {21, 150}});
      break;
    case 16:
      PutWords(r, kLongHead, {{15, 500}, {17, 40}});
      break;
    case 68:
      PutWords(r, kLongHead, {{19, 500}, {21, 510}, {23, 505}, {25, 120}, {27, 30}, {29, 20}, {31, 10000},
                              {33, 10000}, {35, 10000}, {37, 100}, {39, 50}, {41, 5774}, {43, 5774},
                              {45, 5774}, {47, 300}, {49, 0xFC7C}, {51, 1500}, {53, 7200}, {55, 7200},
                              {57, 40}, {59, 10}, {61, 60}, {63, 500}, {65, 50}, {67, 52}, {70, 1234}});
      r.SetByte(69 - kLongHead, 0x81);
      break;
    case 70:
      PutWords(r, kLongHead, {{19, 500}, {21, 510}, {23, 505}, {25, 400}, {27, 410}, {29, 405}, {31, 20},
                              {33, 20}, {35, 20}, {37, 120}, {39, 30}, {41, 20}, {43, 15}, {45, 100},
                              {47, 7200}, {49, 7200}, {51, 40}, {53, 80}, {55, 10}, {57, 60}, {61, 30},
                              {63, 50}, {65, 52}});
      r.SetByte(73 - kLongHead, 0x08);
      break;
    default:
      break;
  }
  return r;
}

// Only MN5, FR5 and M57 have layouts of their own. Every other code falls back to the M5 layout,
// which FillVariant uses only for M5 itself.
OscLayout OscLayoutOf(Code c) {
  switch (c) {
    case MN5: return OscLayout::MN5;
    case FR5: return OscLayout::FR5;
    case M57: return OscLayout::M57;
    default: return OscLayout::M5;
  }
}

// Builds three periods whose first three phasors scale with the period number. For p = 2 they are
// (200,0), (-100,-174) and (-100,174), three magnitudes near 200 set about 120 degrees apart. The
// last byte of each period's trailing bytes is p.
Oscillogram OscFor(Code c, int n) {
  const OscLayout l = OscLayoutOf(c);
  OscHeaderFields h;
  h.periodCount = 3;
  h.scaleI = h.scaleI0 = h.scaleU = h.scaleIHigh = h.scaleILow = 100;
  h.preTriggerMs = 40;
  h.time = Stamp{24, 3, static_cast<uint8_t>(10 + n), 12, 30, 15, 0};
  h.milliseconds = 250;
  h.triggerCode = static_cast<uint16_t>(n);
  Oscillogram o;
  o.header = MakeOscHeader(l, h);
  for (int p = 1; p <= h.periodCount; ++p) {
    const int16_t a = static_cast<int16_t>(100 * p);
    const std::vector<Phasor> pairs = {{a, 0}, {static_cast<int16_t>(-a / 2), static_cast<int16_t>(-87 * p)},
                                       {static_cast<int16_t>(-a / 2), static_cast<int16_t>(87 * p)}, {10, 10},
                                       {5, 5}, {1000, 0}, {-500, -866}, {-500, 866}, {0, 0},
                                       {20, 0}, {20, 0}, {20, 0}};
    o.periods.push_back(MakeOscPeriod(l, 5000, pairs, Bytes{0x00, 0x01, 0x00, static_cast<uint8_t>(p)}));
  }
  return o;
}

}  // namespace

// Clears every register first. An unknown name therefore leaves only the name set, with empty
// journals from the previous fill kept as they were.
void FillVariant(Slave& s, std::string_view modelName) {
  std::fill(s.regs.begin(), s.regs.end(), 0);
  s.SetModelName(modelName);
  const Variant* v = FindVariant(modelName);
  if (!v) return;

  // The program's emulated image, the 220 V class of the J3.
  const std::vector<uint16_t> image = EmulatedImage(v->code, false);
  std::copy(image.begin(), image.end(), s.regs.begin());
  // The copied emulated image overwrites registers 0-5, so the name is written a second time.
  s.SetModelName(modelName);
  Image im(s.regs);
  const std::string specText = std::string(1, v->specDigit) + "-5A-220V-50Hz";
  s.SetText(6, specText, 14);
  // A serial number derived from the slave address is split into high and low words. For address 7
  // the serial is 100007 = 0x000186A7, which stores 0x0001 in register 13 and 0x86A7 in register
  // 14.
  const uint32_t serial = 100000u + s.address;
  im.Put(13, {static_cast<int>(serial >> 16), static_cast<int>(serial & 0xFFFF), 0x0205});
  im.Put(16, {s.address});
  if (v->code == VT21 || v->code == VT22) FillRelay(im);
  s.unexamined = v->unexamined;
  s.echoNumbers = false;

  // Every journal is emptied before filling, so a second call for the same slave does not append
  // to the first one's records.
  s.faults.clear();
  s.events.clear();
  s.oltc.clear();
  s.oscillograms.clear();
  // Builds three fault records and three events; the event's third argument (n % 2) alternates 1,
  // 0, 1.
  for (int n = 1; n <= 3; ++n) {
    s.faults.push_back(FaultFor(*v, n));
    const Stamp t{24, 3, static_cast<uint8_t>(10 + n), 12, 31, static_cast<uint8_t>(n), 0};
    s.events.push_back(MakeEventRecord(t, static_cast<uint16_t>(n), static_cast<uint16_t>(n % 2), 1));
  }
  // Only J7 gets OLTC records, two of them in the 30-byte layout. Only the first one carries the
  // nonzero code 0x13.
  if (v->code == J7) {
    for (int n = 1; n <= 2; ++n) {
      Record r = MakeFaultRecord(30, Stamp{24, 3, 12, 8, static_cast<uint8_t>(n), 0, 0},
                                 static_cast<uint8_t>(n == 1 ? 0x13 : 0x00), 0x01, 0x02);
      PutWords(r, kLongHead, {{17, 10000}, {19, 500}, {21, 10000}, {23, 500}, {25, 60}, {27, 40},
                              {29, 60}, {31, 40}});
      s.oltc.push_back(r);
    }
  }
  // The layout is reset so that a variant without oscillograms reports none, even after an earlier
  // fill of a variant that had them.
  s.oscLayout.reset();
  if (v->code == M5 || v->code == MN5 || v->code == FR5 || v->code == M57) {
    s.oscLayout = OscLayoutOf(v->code);
    for (int n = 1; n <= 2; ++n) s.oscillograms.push_back(OscFor(v->code, n));
  }
}

}  // namespace sim
