/*
 * Converts Windows-1251 byte strings to and from UTF-8, and numbers to and from text with ',' as
 * the decimal separator, and compares and hashes 1251 text without regard to case. All character
 * work goes through tables built at compile time: kHigh1251 feeds CodePointOf, which builds kUtf8
 * and backs ByteOf, while kUpper drives UpperCase1251, SameText1251 and HashText1251 alike, so
 * texts equal by SameText1251 also hash equally. Integers go through ParseInteger at a width of 32
 * or 64 bits. Floats are checked by hand, rewritten with '.', and given to strtod_l in the C
 * locale, so the process locale never changes the result.
 */
#include "platform/text.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace platform {

namespace {

// Code points of bytes 0x80-0xBF; 0xC0-0xFF are U+0410-U+044F in order.
// 0x98 has no character in Windows-1251.
constexpr char16_t kHigh1251[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// ASCII maps to itself and 0xC0-0xFF map by offset (0xC1 -> U+0411). Only 0x80-0xBF need the
// table, where 0x98 yields U+FFFD.
constexpr char32_t CodePointOf(unsigned char b) {
  if (b < 0x80) return b;
  if (b >= 0xC0) return 0x0410 + (b - 0xC0);
  return kHigh1251[b - 0x80];
}

// Byte for a code point, or -1 when 1251 has none.
int ByteOf(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(0xC0 + (cp - 0x0410));
  // U+FFFD sits in the table at 0x98, so it is refused before the search; otherwise a replacement
  // character would turn back into byte 0x98.
  if (cp == 0xFFFD) return -1;
  for (int i = 0; i < 64; ++i)
    if (kHigh1251[i] == cp) return 0x80 + i;
  return -1;
}

// Upper-case byte of every 1251 letter; identity elsewhere.
constexpr std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  // 1251 Cyrillic lower case 0xE0-0xFF lies exactly 32 above upper case 0xC0-0xDF, the same
  // distance as in ASCII.
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 32);
  for (int c = 0xE0; c <= 0xFF; ++c) t[c] = static_cast<unsigned char>(c - 32);
  // lower, upper: ђ Ђ, ѓ Ѓ, љ Љ, њ Њ, ќ Ќ, ћ Ћ, џ Џ, ў Ў, ј Ј, ґ Ґ, ё Ё, є Є, ї Ї, і І, ѕ Ѕ
  constexpr unsigned char pairs[][2] = {
      {0x90, 0x80}, {0x83, 0x81}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D},
      {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1}, {0xBC, 0xA3}, {0xB4, 0xA5},
      {0xB8, 0xA8}, {0xBA, 0xAA}, {0xBF, 0xAF}, {0xB3, 0xB2}, {0xBE, 0xBD},
  };
  // The letters in 0x80-0xBF have no common offset, so each pair is set by hand, e.g. ё 0xB8 -> Ё
  // 0xA8.
  for (const auto& p : pairs) t[p[0]] = p[1];
  return t;
}
constexpr auto kUpper = MakeUpperTable();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The original platform's integer text rules: leading spaces, a sign, then
// decimal digits or hex digits after "$", "x", "X", "0x" or "0X". Hex wraps
// within the width (bits), decimal must fit the signed range.
bool ParseInteger(std::string_view s, int bits, long long& out) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    neg = s[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // Nothing left after the sign or prefix fails, so "", "-" and "$" are all refused.
  if (i >= s.size()) return false;
  unsigned long long v = 0;
  if (hex) {
    const unsigned long long limit = bits == 64 ? ~0ULL : (1ULL << bits) - 1;
    for (; i < s.size(); ++i) {
      int d = HexValue(s[i]);
      if (d < 0) return false;
      // Refuses a digit that would push bits past the width before the shift. For 32 bits
      // "$FFFFFFFF" passes, but a ninth non-zero digit fails because v already exceeds 0x0FFFFFFF.
      if (v > (limit >> 4)) return false;
      v = (v << 4) | static_cast<unsigned>(d);
    }
    long long r;
    if (bits == 64) {
      r = static_cast<long long>(v);
    } else {
      // Reads the low 32 bits as signed: 0xFFFFFFFF becomes -1.
      r = static_cast<long long>(static_cast<int32_t>(static_cast<uint32_t>(v)));
    }
    // The sign applies after the wrap; unsigned arithmetic keeps INT_MIN safe.
    if (neg) r = static_cast<long long>(0ULL - static_cast<unsigned long long>(r));
    // Negating INT_MIN gives +2147483648, which this wraps back to INT_MIN, so "-$80000000" yields
    // INT_MIN.
    if (bits != 64) r = static_cast<int32_t>(static_cast<uint32_t>(r));
    out = r;
    return true;
  }
  const unsigned long long maxPos = bits == 64 ? 0x7FFFFFFFFFFFFFFFULL : 0x7FFFFFFFULL;
  // A negative value may reach one more in magnitude: "-2147483648" passes, "2147483648" fails.
  const unsigned long long limit = neg ? maxPos + 1 : maxPos;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return false;
    unsigned d = static_cast<unsigned>(s[i] - '0');
    // The same test as v*10+d <= limit, without overflow. With limit 2147483647 and v 214748364, d
    // 7 passes and d 8 fails.
    if (v > (limit - d) / 10) return false;
    v = v * 10 + d;
  }
  // Subtracting from 0ULL gives LLONG_MIN for v = 2^63 without signed overflow.
  out = neg ? static_cast<long long>(0ULL - v) : static_cast<long long>(v);
  return true;
}

locale_t CLocale() {
  // Built once on first use and never freed; the static's initialisation is thread-safe.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
  return loc;
}

}  // namespace

namespace {

// UTF-8 of every 1251 byte.
struct Utf8Bytes {
  char bytes[3];
  // Every 1251 code point is below U+10000, so one to three bytes always suffice.
  unsigned char size;
};
constexpr std::array<Utf8Bytes, 256> MakeUtf8Table() {
  std::array<Utf8Bytes, 256> t{};
  for (int b = 0; b < 256; ++b) {
    const char32_t cp = CodePointOf(static_cast<unsigned char>(b));
    Utf8Bytes& u = t[static_cast<size_t>(b)];
    if (cp < 0x80) {
      u = {{static_cast<char>(cp), 0, 0}, 1};
    } else if (cp < 0x800) {
      // Two-byte form, e.g. 0xC0 -> U+0410 -> D0 90.
      u = {{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0}, 2};
    } else {
      u = {{static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
            static_cast<char>(0x80 | (cp & 0x3F))},
           3};
    }
  }
  return t;
}
constexpr auto kUtf8 = MakeUtf8Table();

}  // namespace

void Cp1251ToUtf8(std::string_view cp1251, std::string& out) {
  out.resize(cp1251.size() * 3);
  char* p = out.data();
  for (char c : cp1251) {
    const Utf8Bytes& u = kUtf8[static_cast<unsigned char>(c)];
    p[0] = u.bytes[0];
    p[1] = u.bytes[1];
    p[2] = u.bytes[2];
    p += u.size;
  }
  out.resize(static_cast<size_t>(p - out.data()));
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
  std::string out;
  Cp1251ToUtf8(cp1251, out);
  return out;
}

String Utf8ToCp1251(std::string_view utf8) {
  String out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    size_t len;
    if (b < 0x80) {
      cp = b;
      len = 1;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      len = 4;
    } else {
      // A stray continuation byte, or a lead byte of 0xF8 or above, becomes one '?'.
      out += '?';
      ++i;
      continue;
    }
    size_t k = 1;
    for (; k < len && i + k < utf8.size(); ++k) {
      unsigned char cb = static_cast<unsigned char>(utf8[i + k]);
      if ((cb & 0xC0) != 0x80) break;
      cp = (cp << 6) | (cb & 0x3F);
    }
    if (k < len) {  // truncated or broken sequence: one '?' for what was read
      out += '?';
      // Skips only the k bytes that were read, so the byte that broke the sequence is decoded
      // again as a new start.
      i += k;
      continue;
    }
    i += len;
    // A four-byte sequence is always above U+FFFF, so ByteOf finds no byte and it becomes '?'.
    int byte = ByteOf(cp);
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

String FloatToStr(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  if (v == 0) return "0";

  // 15 significant digits, rounded: "d.dddddddddddddde[+-]x".
  char buf[64];
  // 14 digits after the point give 15 significant digits: 12.5 -> "1.25000000000000e+01".
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  size_t ePos = sci.find('e');
  std::string digits;
  digits += sci[0];
  digits.append(sci.substr(2, ePos - 2));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exp = 0;
  // from_chars does not accept a '+' sign, so it is skipped. For 12.5 the digits are "125" and exp
  // is 1.
  std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp);

  String out = v < 0 ? "-" : "";
  const int n = static_cast<int>(digits.size());
  // Uses the exponent after rounding, so 9.999999999999999e14 rounds to exponent 15 and takes the
  // exponent form.
  if (exp < -4 || exp >= 15) {
    out += digits[0];
    if (n > 1) {
      out += ',';
      out.append(digits, 1);
    }
    out += 'E';
    out += std::to_string(exp);
    return out;
  }
  if (exp >= 0) {
    if (n <= exp + 1) {
      out += digits;
      out.append(static_cast<size_t>(exp + 1 - n), '0');
    } else {
      out.append(digits, 0, static_cast<size_t>(exp + 1));
      out += ',';
      out.append(digits, static_cast<size_t>(exp + 1));
    }
  } else {
    // 0.27: exp -1 and digits "27", giving "0," with no zeros, then "27".
    out += "0,";
    out.append(static_cast<size_t>(-exp - 1), '0');
    out += digits;
  }
  return out;
}

String IntToStr(long long v) { return std::to_string(v); }

bool TryStrToFloat(std::string_view s, double& out) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  size_t end = s.size();
  while (end > i && s[end - 1] == ' ') --end;

  // Validate the shape and build the same number with '.' for strtod_l.
  std::string text;
  size_t p = i;
  if (p < end && (s[p] == '+' || s[p] == '-')) text += s[p++];
  int mantissaDigits = 0;
  while (p < end && IsDigit(s[p])) {
    text += s[p++];
    ++mantissaDigits;
  }
  if (p < end && s[p] == ',') {
    text += '.';
    ++p;
    while (p < end && IsDigit(s[p])) {
      text += s[p++];
      ++mantissaDigits;
    }
  }
  // ",5" passes because digits after the separator count; "," alone and "E5" fail.
  if (mantissaDigits == 0) return false;
  if (p < end && (s[p] == 'E' || s[p] == 'e')) {
    text += 'e';
    ++p;
    if (p < end && (s[p] == '+' || s[p] == '-')) text += s[p++];
    int expDigits = 0;
    while (p < end && IsDigit(s[p])) {
      text += s[p++];
      ++expDigits;
    }
    if (expDigits == 0) return false;
  }
  if (p != end) return false;

  errno = 0;
  char* stop = nullptr;
  double v = strtod_l(text.c_str(), &stop, CLocale());
  if (stop != text.c_str() + text.size()) return false;
  // Overflow fails; underflow keeps the 0 or subnormal value strtod_l returned.
  if (errno == ERANGE && std::isinf(v)) return false;  // overflow; underflow gives 0
  out = v;
  return true;
}

bool TryStrToInt(std::string_view s, int& out) {
  long long v;
  if (!ParseInteger(s, 32, v)) return false;
  // ParseInteger at 32 bits only returns values inside int's range.
  out = static_cast<int>(v);
  return true;
}

bool TryStrToInt64(std::string_view s, long long& out) {
  long long v;
  if (!ParseInteger(s, 64, v)) return false;
  out = v;
  return true;
}

int StrToInt(std::string_view s) {
  int v;
  if (!TryStrToInt(s, v))
    throw EConvertError("'" + String(s) + "' не является допустимым целым числом");
  return v;
}

double StrToFloat(std::string_view s) {
  double v;
  if (!TryStrToFloat(s, v))
    throw EConvertError("'" + String(s) + "' не является допустимым вещественным числом");
  return v;
}

int StrToIntDef(std::string_view s, int def) {
  int v;
  return TryStrToInt(s, v) ? v : def;
}

String Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return String(s.substr(b, e - b));
}

String UpperCase1251(std::string_view s) {
  String out(s);
  for (char& c : out) c = static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
  return out;
}

uint64_t HashText1251(std::string_view s) {
  // 64-bit FNV-1a offset basis and prime, applied to the upper-case byte so that case variants
  // give the same hash.
  uint64_t h = 14695981039346656037ull;  // FNV-1a over the upper-case bytes
  for (char c : s) {
    h ^= kUpper[static_cast<unsigned char>(c)];
    h *= 1099511628211ull;
  }
  return h;
}

bool SameText1251(std::string_view a, std::string_view b) {
  // Upper-casing keeps the length, so texts of different lengths can never match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (kUpper[static_cast<unsigned char>(a[i])] != kUpper[static_cast<unsigned char>(b[i])])
      return false;
  return true;
}

}  // namespace platform
