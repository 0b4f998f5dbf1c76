// The number conversions and the 1251 codec against any bytes.
//
// Oracles: 1251 -> UTF-8 -> 1251 gives the bytes back (0x98, which has no
// character, comes back as '?'); a number that TryStrToInt or TryStrToFloat
// accepts is written and read back to the same value.
#include <cmath>
#include <string>
#include <string_view>

#include "fuzz.h"
#include "platform/text.h"

namespace {

using fuzz::Bytes;

void RunText(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::string utf8 = platform::Cp1251ToUtf8(text);
  std::string expected(text);
  for (char& c : expected)
    if (static_cast<uint8_t>(c) == 0x98) c = '?';
  if (platform::Utf8ToCp1251(utf8) != expected) fuzz::Fail("text", "1251 does not survive UTF-8", data, size);
  (void)platform::Utf8ToCp1251(text);  // any bytes as UTF-8: no crash
  (void)platform::UpperCase1251(text);
  (void)platform::Trim(text);

  int i = 0;
  if (platform::TryStrToInt(text, i)) {
    int back = 0;
    if (!platform::TryStrToInt(platform::IntToStr(i), back) || back != i)
      fuzz::Fail("text", "an integer does not read back", data, size);
  }
  long long ll = 0;
  (void)platform::TryStrToInt64(text, ll);
  double d = 0;
  if (platform::TryStrToFloat(text, d)) {
    if (!std::isfinite(d)) fuzz::Fail("text", "a number beyond double was accepted", data, size);
    double back = 0;
    const std::string shown = platform::FloatToStr(d);
    if (!platform::TryStrToFloat(shown, back)) fuzz::Fail("text", "FloatToStr gave unreadable text", data, size);
    // 15 significant digits: equal to within the last of them.
    if (std::fabs(back - d) > std::fabs(d) * 1e-14) fuzz::Fail("text", "a number does not read back", data, size);
  }
}

std::vector<Bytes> TextStartInputs() {
  std::vector<Bytes> inputs;
  for (const char* s : {"0", "-12", " 42", "$FFFFFFFF", "0x1F", "2147483647", "-2147483648", "12,5", "0,27",
                        "1,5E-3", "-1E20", "  3,14159  ", "1E308", "Ошибка данных!", "VT23-MN5", "\x98\xFF"})
    inputs.emplace_back(s, s + std::char_traits<char>::length(s));
  return inputs;
}

}  // namespace

FUZZ_TARGET(text, RunText, TextStartInputs);
