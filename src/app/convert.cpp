#include "app/convert.h"

#include <array>
#include <climits>
#include <string_view>

namespace {

// Display codes of the 1251 letters А (0xC0) to я (0xFF), in 1251 order.
constexpr std::array<uint8_t, 64> kLcdCodes = {
    0x41, 0xA0, 0x42, 0xA1, 0xE0, 0x45, 0xA3, 0xA4,  // А Б В Г Д Е Ж З
    0xA5, 0xA6, 0x4B, 0xA7, 0x4D, 0x48, 0x4F, 0xA8,  // И Й К Л М Н О П
    0x50, 0x43, 0x54, 0xA9, 0xAA, 0x58, 0xE1, 0xAB,  // Р С Т У Ф Х Ц Ч
    0xAC, 0xE2, 0xAD, 0xAE, 0xC4, 0xAF, 0xB0, 0xB1,  // Ш Щ Ъ Ы Ь Э Ю Я
    0x61, 0xB2, 0xB3, 0xB4, 0xE3, 0x65, 0xB6, 0xB7,  // а б в г д е ж з
    0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0x6F, 0xBE,  // и й к л м н о п
    0x70, 0x63, 0xBF, 0x79, 0xE4, 0x78, 0xE5, 0xC0,  // р с т у ф х ц ч
    0xC1, 0xE6, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7,  // ш щ ъ ы ь э ю я
};

// Reverse table: only the display's own codes (0x80 and up) are translated;
// the Latin look-alikes stay Latin. Ь and ь share 0xC4, which reads as ь.
constexpr std::array<uint8_t, 256> MakeLcdToAnsi() {
  std::array<uint8_t, 256> t{};
  for (unsigned i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
  for (unsigned i = 0; i < kLcdCodes.size(); ++i)
    if (kLcdCodes[i] >= 0x80) t[kLcdCodes[i]] = static_cast<uint8_t>(0xC0 + i);
  return t;
}
constexpr std::array<uint8_t, 256> kLcdToAnsi = MakeLcdToAnsi();

// Signed decimal: optional leading blanks, optional '-', digits; nothing else.
bool ParseDecimalInt(std::string_view s, int& out) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && s[i] == '-') {
    neg = true;
    ++i;
  }
  if (i == s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    if (v > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (neg) v = -v;
  if (v > INT_MAX || v < INT_MIN) return false;
  out = static_cast<int>(v);
  return true;
}

struct NamedCode {
  const char* text;
  uint16_t code;
};
// Group choices of the combo boxes that store a code instead of an index.
constexpr NamedCode kGroupCodes[] = {
    {"Нет", 0},
    {"1-я", 1},
    {"2-я", 2},
    {"напр. мощн.", 0},
};

}  // namespace

int TextToScaledInt(const String& text, int scale) {
  int k = 0;  // decimals wanted: digits of the scale minus one
  for (int s = scale; s >= 10; s /= 10) ++k;

  // Drop the separator; d counts what followed the last one dropped. A ','
  // right after a dropped one is kept (and makes the text unreadable).
  String digits;
  size_t d = 0;
  bool seen = false, justDropped = false;
  for (char c : text) {
    if (c == ',' && !justDropped) {
      seen = true;
      justDropped = true;
      d = 0;
      continue;
    }
    justDropped = false;
    digits += c;
    if (seen) ++d;
  }
  if (d >= static_cast<size_t>(k))
    digits.resize(digits.size() - d + k);
  else
    digits.append(k - d, '0');

  int v = 0;
  return ParseDecimalInt(digits, v) ? v : 0;
}

namespace {

// [-]digits[,digits]; withDecimals false allows no ','.
bool StrictNumberForm(std::string_view s, bool withDecimals) {
  size_t i = s.empty() || s[0] != '-' ? 0 : 1;
  const size_t intStart = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i == intStart) return false;
  if (i == s.size()) return true;
  if (!withDecimals || s[i] != ',') return false;
  const size_t fracStart = ++i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  return i > fracStart && i == s.size();
}

}  // namespace

bool ReadWholeNumber(const String& text, int min, int max, int& out) {
  int v = 0;
  if (!StrictNumberForm(text, false) || !ParseDecimalInt(text, v) || v < min || v > max) return false;
  out = v;
  return true;
}

bool ReadDecimalNumber(const String& text, double min, double max, double& out) {
  double v = 0;
  if (!StrictNumberForm(text, true) || !platform::TryStrToFloat(text, v) || v < min || v > max)
    return false;
  out = v;
  return true;
}

bool ReadScaledNumber(const String& text, int scale, double min, double max, int& out) {
  double v = 0;
  if (!ReadDecimalNumber(text, min, max, v)) return false;
  // The range bounds the value; a scaled value past int is refused all the same.
  if (v * scale > 2147483647.0 || v * scale < -2147483648.0) return false;
  out = TextToScaledInt(text, scale);
  return true;
}

double StepValueDown(const String& text, double max, double min, double step) {
  double v;
  if (!platform::TryStrToFloat(text, v)) return min;
  const double x = v - step;
  return (x < min || x > max) ? min : x;
}

double StepValueUp(const String& text, double max, double min, double step) {
  double v;
  if (!platform::TryStrToFloat(text, v)) return max;
  const double x = v + step;
  return (x > max || x < min) ? max : x;
}

uint16_t ParseChannelCode(const String& text) {
  for (const char* prefix : {"DI", "KL"}) {
    for (uint16_t n = 1; n <= 18; ++n)
      if (text == String(prefix) + std::to_string(n)) return n;
  }
  for (const NamedCode& g : kGroupCodes)
    if (text == g.text) return g.code;
  return 0;
}

uint8_t AnsiToLcdChar(uint8_t c) { return c >= 0xC0 ? kLcdCodes[c - 0xC0] : c; }

uint8_t LcdCharToAnsi(uint8_t c) { return kLcdToAnsi[c]; }
