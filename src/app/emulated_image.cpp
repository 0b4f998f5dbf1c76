// The default register image of an emulated terminal, variant by variant.
#include "app/emulated_image.h"

#include <array>
#include <cmath>
#include <initializer_list>

#include "app/modeltable.h"

namespace {

class ImageWriter {
 public:
  // Keeps a reference to the caller's vector; indexes are not checked, so each writer must stay
  // below EmulatedImageWords.
  explicit ImageWriter(std::vector<uint16_t>& regs) : regs_(regs) {}
  // Words are cast to 16 bits, so a negative value is stored in two's complement: -500 becomes
  // 0xFE0C.
  void Put(int at, std::initializer_list<int> words) const {
    for (int w : words) regs_[static_cast<size_t>(at++)] = static_cast<uint16_t>(w);
  }
  // Both ends are inclusive: Fill(102, 108, 3) writes seven words.
  void Fill(int from, int to, int v) const {
    for (int r = from; r <= to; ++r) regs_[static_cast<size_t>(r)] = static_cast<uint16_t>(v);
  }
  // A block repeated at several starts (stage blocks of a setting group).
  void Blocks(std::initializer_list<int> starts, std::initializer_list<int> words) const {
    for (int s : starts) Put(s, words);
  }

 private:
  std::vector<uint16_t>& regs_;
};

// Group 2 repeats group 1 at +512.
constexpr int kGroup2 = 512;

// The phasor words of a 120-degree star, truncated toward zero.
int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

void FillM5Family(const ImageWriter& im) {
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
  // The same block contents are written once for each group, for example at 256 and at 768.
  for (int g : {0, kGroup2}) {
    im.Blocks({256 + g, 272 + g, 288 + g, 304 + g}, {1, 0, 10, 5, 0, 0, 1, 0, 1, 1, 1, 1, 0});
    im.Blocks({320 + g, 336 + g}, {0, 1, 500, 5, 1, 1, 0, 0, 0, 0, 180});
    im.Blocks({352 + g, 368 + g}, {1, 1, 20, 5, 0, 1, 1, 0, 0, 0});
    im.Put(384 + g, {1, 1, 10, 50, 1});
    im.Put(400 + g, {0, 10});
    im.Put(416 + g, {25, 0, 0});
  }
  // The last two group-2 blocks sit one block further on than group 1 + 512.
  im.Put(432, {0, 1, 500, 10, 0});
  im.Put(448, {0, 1, 500, 10, 0});
  im.Put(960, {0, 1, 500, 10, 0});
  im.Put(976, {0, 1, 500, 10, 0});
}

void FillJ3(const ImageWriter& im, bool class100) {
  im.Put(45, {0, 0});
  im.Put(80, {0, 1});
  im.Put(96, {3});
  im.Fill(112, 119, 10);
  im.Put(130, {0});
  for (int s : {256, 272, 288, 304}) {
    // Writes words s to s+2 and s+4 of each stage block; word s+3 is filled below with the
    // class-dependent limit.
    im.Put(s, {1, 0, 1});
    im.Put(s + 4, {1});
  }
  for (int s : {320, 336, 352}) {
    im.Put(s, {1});
    im.Put(s + 2, {1});
  }
  // class100 picks the 100 V limits (400, 400, 500, 600); otherwise 800 for the blocks at 256 and
  // 272, 1600 for those at 288 and 304, then 1000 and 1200.
  const int stage01 = class100 ? 400 : 800, stage23 = class100 ? 400 : 1600;
  const int zn = class100 ? 500 : 1000, ob = class100 ? 600 : 1200;
  im.Put(259, {stage01});
  im.Put(275, {stage01});
  im.Put(291, {stage23});
  im.Put(307, {stage23});
  im.Put(321, {zn});
  im.Put(337, {zn});
  im.Put(353, {ob});
  // These group-2 blocks get fixed limits (400, 500, 600) whatever class100 says.
  im.Blocks({768, 784, 800, 816}, {1, 1, 400, 1});
  im.Blocks({832, 848}, {1, 500, 1});
  im.Put(864, {1, 600, 1});
}

void FillJ7(const ImageWriter& im) {
  im.Put(18, {0});
  im.Put(38, {0, 0});
  im.Fill(44, 46, 0);
  im.Put(80, {1, 1, 0, 1, 1, 0});
  im.Put(96, {10});
  im.Put(112, {0, 0});
  im.Put(128, {0, 0});
  for (int g : {0, kGroup2}) im.Put(256 + g, {90, 10, 10, 10, 0, 10, 0, 100, 10, 10, 10});
}

void FillKpdn(const ImageWriter& im) {
  im.Put(17, {0, 0});
  im.Put(35, {0x5555});
  im.Put(45, {0});
  im.Fill(48, 52, 0);
  im.Put(256, {245, 235, 190, 210, 5, 20, 10, 5, 20, 50, 5, 5, 0});
}

void FillMN5Family(const ImageWriter& im, int code) {
  // The MN5 overrides below must follow the shared writes they replace: the Fill sets 80-84 to 1,
  // and then MN5 resets 83 to 0.
  const bool mn5 = code == DevMN5;
  im.Put(24, {0, 2});
  im.Put(45, {0, 0});
  im.Fill(80, 84, 1);
  if (mn5) im.Put(83, {0});
  im.Put(85, {0, 25, 0});
  if (mn5) im.Put(88, {0});
  im.Put(90, {5});
  if (!mn5) im.Put(93, {1, 25, 25});
  im.Put(96, {6, 0, 0, 0, 1});
  im.Fill(112, 147, 0);
  // Every fourth word from 113 to 145 becomes 2, nine words in all.
  for (int r = 113; r <= 145; r += 4) im.Put(r, {2});
  im.Fill(160, 175, 5);
  im.Fill(192, 207, 5);
  im.Put(224, {60, 0});
  // 0x2020 is two blanks per register, the same padding the text routines use.
  im.Fill(240, 255, 0x2020);
  im.Put(1280, {60, 10, 0, 0, 0});
  for (int g : {0, kGroup2}) {
    im.Blocks({256 + g, 272 + g, 288 + g, 304 + g},
              {1, 0, 10, 5, 1, 0, 0, 1, g ? 1 : 0, 0, 0, 0, 0, 45, 120, 0});
    im.Blocks({320 + g, 336 + g}, {1, 0, 500, 5, 1, 0, 0, 0, 0, 90, 180, 1});
    im.Blocks({352 + g, 368 + g}, {1, 0, 20, 5, 1, 1, 0, 0, 0});
    if (mn5) {
      im.Blocks({384 + g, 400 + g}, {1, 4, 1, 700, 5, 0});
    } else {
      im.Put(384 + g, {1, 4, 500, 1, 1, 10, 1, 10, 1, 0, 0, 0, 0});
      im.Put(400 + g, {1, 4, 500, 100, 1, 1, 1, 1, 10, 1, 10, 1, 0, 0, 0, 0});
    }
    im.Put(416 + g, {1, 0, 10, 50, 1, 1, 50});
    if (!mn5) im.Put(423 + g, {1});
    im.Put(424 + g, {25, 0});
  }

  // a is just under 2π/3. -500·cos(a) is about 249.83 and truncates to 249; -500·sin(a) is about
  // -433.11 and truncates to -433. The -a pair gives 249 and 433.
  const double a = 2.094;
  const int reA1 = Trunc(-500 * std::cos(a)), imA1 = Trunc(-500 * std::sin(a));
  const int reA2 = Trunc(-500 * std::cos(-a)), imA2 = Trunc(-500 * std::sin(-a));
  if (mn5) {
    im.Put(1536, {-500, 0, reA1, imA1, reA2, imA2, 0, -300, 0, -900, 0, -500,
                  Trunc(-500 * std::sin(a)), Trunc(-500 * std::cos(a)), Trunc(-500 * std::sin(-a)),
                  Trunc(-500 * std::cos(-a)), 600, 0});
  } else {
    // Returns the points (-400, 100) and (-100, -100) rotated by x, each pair as (x·cos − y·sin,
    // x·sin + y·cos); reA and imA do the same for (-500, 0).
    const auto four = [](double x) {
      return std::array<int, 4>{Trunc(-400 * std::cos(x) - 100 * std::sin(x)),
                                Trunc(100 * std::cos(x) - 400 * std::sin(x)),
                                Trunc(100 * std::sin(x) - 100 * std::cos(x)),
                                Trunc(-100 * std::sin(x) - 100 * std::cos(x))};
    };
    const auto p = four(a), m = four(-a);
    im.Put(1536, {-500, 0, reA1, imA1, reA2, imA2, -400, 100, p[0], p[1], m[0], m[1], 0, -300, 600,
                  0, 0, -900, -100, -100, p[2], p[3], m[2], m[3]});
  }
}

void FillM7(const ImageWriter& im) {
  im.Put(80, {1, 1});
  im.Fill(86, 89, 0);
  im.Put(93, {25, 0});
  im.Fill(97, 100, 0);
  im.Fill(112, 119, 0);
  im.Fill(136, 147, 0);
  im.Blocks({256, 272, 288}, {1, 0, 10, 5, 1, 0, 0, 1, 1, 0, 0, 0, 0, 45, 120, 0});
  im.Blocks({320, 336}, {1, 0, 500, 5, 1, 0, 0, 0, 0, 90, 180, 1});
  im.Blocks({352, 368}, {1, 0, 20, 5, 1, 1, 0, 0, 0});
}

}  // namespace

// The common words go in first and the variant writers may overwrite them: FillKpdn clears 48-52
// back to 0, and FillJ7 replaces the 0xAAAA words at 38 and 39 with 0.
std::vector<uint16_t> EmulatedImage(int deviceType, bool j3Class100) {
  std::vector<uint16_t> regs(EmulatedImageWords, 0);
  const ImageWriter im(regs);
  im.Put(32, {3});
  im.Put(34, {2, 0xFFFF});
  im.Put(38, {0xAAAA, 0xAAAA});
  im.Fill(48, 52, 1);
  im.Fill(64, 71, 1);
  switch (deviceType) {
    case DevM5:
    case DevMN8:
    case DevM5Alias:
      FillM5Family(im);
      break;
    case DevJ3:
      FillJ3(im, j3Class100);
      break;
    case DevJ7:
      FillJ7(im);
      break;
    case DevKPDN7L:
      FillKpdn(im);
      break;
    case DevMN5:
    case DevFR5:
    case DevM57:
      FillMN5Family(im, deviceType);
      break;
    case DevM7:
      FillM7(im);
      break;
    case DevUX:
      im.Put(256, {50, 50});
      im.Put(260, {1, 1});
      break;
    default:
      break;
  }
  return regs;
}
