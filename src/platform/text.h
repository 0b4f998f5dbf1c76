#pragma once
// The program's text type and its conversions.
//
// String holds Windows-1251 bytes: sources are compiled with
// -fexec-charset=CP1251, so every literal is already 1251. Lengths, cuts and
// comparisons are byte-wise. UTF-8 appears only where text meets Qt (vcl) or a
// file name meets the operating system.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

using String = std::string;

namespace platform {

// Windows-1251 <-> UTF-8. Bytes with no 1251 meaning (0x98) map to U+FFFD one
// way; code points without a 1251 byte become '?' the other way.
std::string Cp1251ToUtf8(std::string_view cp1251);
// The same into out, whose storage is used again.
void Cp1251ToUtf8(std::string_view cp1251, std::string& out);
String Utf8ToCp1251(std::string_view utf8);

// Number <-> text with ',' as the decimal separator, whatever the locale.

// General form, rounded to 15 significant digits, trailing zeros dropped:
// 12.5 -> "12,5", 0.26 + 0.01 -> "0,27". Exponent form below 1E-4 and from
// 1E15 on: 1e20 -> "1E20", 1.5e-7 -> "1,5E-7". NaN and infinities give "NAN",
// "INF", "-INF".
String FloatToStr(double v);
// Decimal integer text.
String IntToStr(long long v);

// Text to double: optional spaces around it, sign, digits with ',' as the
// separator, optional exponent ("1,5E-3"). '.' is refused, and so is a value
// beyond the range of double. Returns false on any failure.
bool TryStrToFloat(std::string_view s, double& out);
// Text to 32-bit int as the original platform converted: optional leading
// spaces, sign, decimal digits, or hex as "$1F", "x1F", "0x1F" (either case;
// hex wraps within 32 bits, so "$FFFFFFFF" is -1). Decimal overflow, empty
// text and trailing characters fail. Returns false on failure and leaves out
// as is.
bool TryStrToInt(std::string_view s, int& out);
bool TryStrToInt64(std::string_view s, long long& out);

// Throwing forms for code that mirrors "convert, and on failure go to the
// error branch": they throw EConvertError.
struct EConvertError : std::exception {
  String Message;
  explicit EConvertError(String m) : Message(std::move(m)) {}
  const char* what() const noexcept override { return Message.c_str(); }
};
int StrToInt(std::string_view s);
double StrToFloat(std::string_view s);
// Default on failure.
int StrToIntDef(std::string_view s, int def);

// Blanks (<= ' ') trimmed from both ends.
String Trim(std::string_view s);
// ASCII and Cyrillic (1251) upper case, byte-wise.
String UpperCase1251(std::string_view s);
// Equal but for the case of ASCII and Cyrillic (1251) letters.
bool SameText1251(std::string_view a, std::string_view b);
// A hash that texts equal by SameText1251 share.
uint64_t HashText1251(std::string_view s);

}  // namespace platform
