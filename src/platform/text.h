#pragma once
// The program's text type and its conversions.
//
// String holds Windows-1251 bytes: sources are compiled with
// -fexec-charset=CP1251, so every literal is already 1251. Lengths, cuts and
// comparisons are byte-wise. UTF-8 appears only where text meets Qt (vcl) or a
// file name meets the operating system.
#include <cstdint>
#include <string>
#include <string_view>

using String = std::string;

namespace platform {

// Windows-1251 <-> UTF-8. Bytes with no 1251 meaning (0x98) map to U+FFFD one
// way; code points without a 1251 byte become '?' the other way.
std::string Cp1251ToUtf8(std::string_view cp1251);
String Utf8ToCp1251(std::string_view utf8);

// Number <-> text with ',' as the decimal separator, whatever the locale.

// General form, up to 15 significant digits, shortest that round-trips at that
// precision: 12.5 -> "12,5", 0.26 + 0.01 -> "0,27", 1e20 -> "1E20".
String FloatToStr(double v);
// Decimal integer text.
String IntToStr(long long v);

// Text to double: optional blanks, sign, digits with ',' as the separator,
// optional exponent. '.' is refused. Returns false on any failure.
bool TryStrToFloat(std::string_view s, double& out);
// Text to 32-bit int as the original platform converted: optional leading
// blanks, sign, decimal digits, or hex as "$1F", "0x1F", "0X1F". Overflow and
// trailing characters fail. Returns false on failure and leaves out as is.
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

}  // namespace platform
