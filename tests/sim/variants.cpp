// Register images, journals and oscillograms of each variant: plausible
// values (the terminals' factory defaults where known).
#include <algorithm>
#include <initializer_list>

#include "sim/sim.h"

namespace sim {

namespace {

enum Code { M5 = 0, J3 = 2, J7 = 4, VT22 = 5, VT21 = 6, KPDN7L = 7, MN5 = 8, M7 = 9, FR5 = 10, M57 = 11, UX = 12 };

struct Variant {
  std::string_view name;  // as registers 0-5 report it, before blank padding
  Code code;
  uint8_t faultLength;    // record layout of the fault journal
  char specDigit;         // first character of the specification text
};

constexpr Variant kVariants[] = {
    {"VT23-M5", M5, 36, '3'},   {"VT23-J3", J3, 38, '2'},     {"VT23-J7", J7, 30, '0'},
    {"KPDN7L", KPDN7L, 19, '0'}, {"VT23-MN5", MN5, 68, '3'},  {"VT23-M7", M7, 16, '0'},
    {"VT23-FR5", FR5, 70, '0'},  {"VT23-M57", M57, 38, '0'},  {"VT23-UX", UX, 16, '0'},
    {"VT22", VT22, 14, '0'},     {"VT21", VT21, 14, '0'},
};

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

const Variant* FindVariant(std::string_view modelName) {
  const std::string_view name = TrimRight(modelName);
  for (const Variant& v : kVariants)
    if (name == v.name) return &v;
  // The relays are told by their first four characters.
  for (const Variant& v : kVariants)
    if ((v.code == VT21 || v.code == VT22) && name.substr(0, 4) == v.name) return &v;
  return nullptr;
}

class Image {
 public:
  explicit Image(std::vector<uint16_t>& r) : regs_(r) {}
  void Put(unsigned at, std::initializer_list<int> words) {
    for (int w : words) regs_[at++] = static_cast<uint16_t>(w);
  }
  void Fill(unsigned from, unsigned to, int v) {
    for (unsigned i = from; i <= to; ++i) regs_[i] = static_cast<uint16_t>(v);
  }
  // A block repeated at several starts (stage blocks of a setting group).
  void Blocks(std::initializer_list<unsigned> starts, std::initializer_list<int> words) {
    for (unsigned s : starts) Put(s, words);
  }

 private:
  std::vector<uint16_t>& regs_;
};

// Group 2 repeats group 1 at +512.
constexpr unsigned kGroup2 = 512;

void FillM5(Image& im) {
  im.Put(18, {0});
  im.Put(45, {0, 0});
  im.Put(80, {50, 10, 0, 0, 0, 2});
  im.Put(96, {3});
  im.Fill(102, 108, 3);
  im.Fill(112, 123, 10);
  im.Put(130, {0, 0});
  im.Fill(134, 140, 0);
  im.Fill(150, 156, 0);
  im.Put(1280, {60, 10, 0, 0});
  for (unsigned g : {0u, kGroup2}) {
    im.Blocks({256 + g, 272 + g, 288 + g, 304 + g}, {1, 0, 10, 5, 0, 0, 1, 0, 1, 1, 1, 1, 0});
    im.Blocks({320 + g, 336 + g}, {0, 1, 500, 5, 1, 1, 0, 0, 0, 0, 180});
    im.Blocks({352 + g, 368 + g}, {1, 1, 20, 5, 0, 1, 1, 0, 0, 0});
    im.Put(384 + g, {1, 1, 10, 50, 1});
    im.Put(400 + g, {0, 10});
    im.Put(416 + g, {25, 0, 0});
  }
  // The last two blocks of group 2 sit 16 registers further on.
  im.Blocks({432, 448, 960, 976}, {0, 1, 500, 10, 0});
}

void FillJ3(Image& im) {
  im.Put(45, {0, 0});
  im.Put(80, {0, 1});
  im.Put(96, {3});
  im.Fill(112, 119, 10);
  im.Put(130, {0});
  // 220 V class (specification text starts with '2').
  im.Blocks({256, 272}, {1, 0, 1, 800, 1});
  im.Blocks({288, 304}, {1, 0, 1, 1600, 1});
  im.Blocks({320, 336}, {1, 1000, 1});
  im.Put(352, {1, 1200, 1});
  im.Blocks({768, 784, 800, 816}, {1, 1, 400, 1});
  im.Blocks({832, 848}, {1, 500, 1});
  im.Put(864, {1, 600, 1});
}

void FillJ7(Image& im) {
  im.Put(18, {0});
  im.Put(38, {0, 0});
  im.Fill(44, 46, 0);
  im.Put(80, {1, 1, 0, 1, 1, 0});
  im.Put(96, {10});
  im.Put(112, {0, 0});
  im.Put(128, {0, 0});
  im.Blocks({256, 768}, {90, 10, 10, 10, 0, 10, 0, 100, 10, 10, 10});
}

void FillKpdn(Image& im) {
  im.Put(17, {0, 0});
  im.Put(35, {0x5555});
  im.Put(45, {0});
  im.Fill(48, 52, 0);
  im.Put(256, {245, 235, 190, 210, 5, 20, 10, 5, 20, 50, 5, 5, 0});
}

// Stage blocks shared by MN5, FR5, M57 and (three overcurrent stages) M7.
void FillMn5Stages(Image& im, unsigned g, int mtzWord8, int mtzCount) {
  const unsigned mtz[] = {256, 272, 288, 304};
  for (int i = 0; i < mtzCount; ++i)
    im.Put(mtz[i] + g, {1, 0, 10, 5, 1, 0, 0, 1, mtzWord8, 0, 0, 0, 0, 45, 120, 0});
  im.Blocks({320 + g, 336 + g}, {1, 0, 500, 5, 1, 0, 0, 0, 0, 90, 180, 1});
  im.Blocks({352 + g, 368 + g}, {1, 0, 20, 5, 1, 1, 0, 0, 0});
}

void FillMn5Family(Image& im, Code code) {
  im.Put(24, {0, 2});
  im.Put(45, {0, 0});
  im.Put(80, {1, 1, 1, code == MN5 ? 0 : 1, 1, 0, 25, 0});
  if (code == MN5) im.Put(88, {0});
  im.Put(90, {5});
  if (code != MN5) im.Put(93, {1, 25, 25});
  im.Put(96, {6, 0, 0, 0, 1});
  im.Fill(112, 147, 0);
  for (unsigned r = 113; r <= 145; r += 4) im.Put(r, {2});
  im.Fill(160, 175, 5);
  im.Fill(192, 207, 5);
  im.Put(224, {60, 0});
  im.Fill(240, 255, 0x2020);
  im.Put(1280, {60, 10, 0, 0, 0});
  for (unsigned g : {0u, kGroup2}) {
    FillMn5Stages(im, g, g == 0 ? 0 : 1, 4);
    if (code == MN5) {
      im.Blocks({384 + g, 400 + g}, {1, 4, 1, 700, 5, 0});
    } else {
      im.Put(384 + g, {1, 4, 500, 1, 1, 10, 1, 10, 1, 0, 0, 0, 0});
      im.Put(400 + g, {1, 4, 500, 100, 1, 1, 1, 1, 10, 1, 10, 1, 0, 0, 0, 0});
    }
    im.Put(416 + g, {1, 0, 10, 50, 1, 1, 50, code == MN5 ? 0 : 1, 25, 0});
  }
  if (code == MN5)
    im.Put(1536, {-500, 0, 249, -433, 249, 433, 0, -300, 0, -900, 0, -500, -433, 249, 433, 249, 600, 0});
  else
    im.Put(1536, {-500, 0, 249, -433, 249, 433, -400, 100, 113, -396, 286, 296,
                  0, -300, 600, 0, 0, -900, -100, -100, 136, -36, -36, 136});
}

void FillM7(Image& im) {
  im.Put(80, {1, 1});
  im.Fill(86, 89, 0);
  im.Put(93, {25, 0});
  im.Fill(97, 100, 0);
  im.Fill(112, 119, 0);
  im.Fill(136, 147, 0);
  FillMn5Stages(im, 0, 1, 3);
}

void FillRelay(Image& im) {
  im.Fill(257, 273, 1);
}

// Plausible measured words of a fault record, at reply offsets of the
// variant's head.
struct RecordWord {
  size_t at;
  uint16_t value;
};

void PutWords(Record& r, size_t head, std::initializer_list<RecordWord> words) {
  for (const RecordWord& w : words) r.SetWord(w.at - head, w.value);
}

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
      else
        PutWords(r, kLongHead, {{19, 500}, {21, 510}, {23, 505}, {25, 120}, {27, 30}, {29, 40}, {31, 10},
                                {33, 100}, {35, 50}, {37, 52}});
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

OscLayout OscLayoutOf(Code c) {
  switch (c) {
    case MN5: return OscLayout::MN5;
    case FR5: return OscLayout::FR5;
    case M57: return OscLayout::M57;
    default: return OscLayout::M5;
  }
}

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

void FillVariant(Slave& s, std::string_view modelName) {
  std::fill(s.regs.begin(), s.regs.end(), 0);
  s.SetModelName(modelName);
  const Variant* v = FindVariant(modelName);
  if (!v) return;

  Image im(s.regs);
  const std::string spec = std::string(1, v->specDigit) + "-5A-220V-50Hz";
  s.SetText(6, spec, 14);
  const uint32_t serial = 100000u + s.address;
  im.Put(13, {static_cast<int>(serial >> 16), static_cast<int>(serial & 0xFFFF), 0x0205});
  im.Put(16, {s.address});
  im.Put(32, {3});
  im.Put(34, {2, 0xFFFF});
  im.Put(38, {0xAAAA, 0xAAAA});
  im.Fill(48, 52, 1);
  im.Fill(64, 71, 1);
  switch (v->code) {
    case M5: FillM5(im); break;
    case J3: FillJ3(im); break;
    case J7: FillJ7(im); break;
    case KPDN7L: FillKpdn(im); break;
    case MN5:
    case FR5:
    case M57: FillMn5Family(im, v->code); break;
    case M7: FillM7(im); break;
    case UX: im.Put(256, {50, 50, 0, 0, 1, 1}); break;
    case VT21:
    case VT22: FillRelay(im); break;
  }

  s.faults.clear();
  s.events.clear();
  s.oltc.clear();
  s.oscillograms.clear();
  for (int n = 1; n <= 3; ++n) {
    s.faults.push_back(FaultFor(*v, n));
    const Stamp t{24, 3, static_cast<uint8_t>(10 + n), 12, 31, static_cast<uint8_t>(n), 0};
    s.events.push_back(MakeEventRecord(t, static_cast<uint16_t>(n), static_cast<uint16_t>(n % 2), 1));
  }
  if (v->code == J7) {
    for (int n = 1; n <= 2; ++n) {
      Record r = MakeFaultRecord(30, Stamp{24, 3, 12, 8, static_cast<uint8_t>(n), 0, 0},
                                 static_cast<uint8_t>(n == 1 ? 0x13 : 0x00), 0x01, 0x02);
      PutWords(r, kLongHead, {{17, 10000}, {19, 500}, {21, 10000}, {23, 500}, {25, 60}, {27, 40},
                              {29, 60}, {31, 40}});
      s.oltc.push_back(r);
    }
  }
  if (v->code == M5 || v->code == MN5 || v->code == FR5 || v->code == M57)
    for (int n = 1; n <= 2; ++n) s.oscillograms.push_back(OscFor(v->code, n));
}

}  // namespace sim
