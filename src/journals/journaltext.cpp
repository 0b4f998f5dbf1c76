/*
 * Turns record bits and time fields into the fixed text used by journal rows and exports.
 */
#include "journals/journaltext.h"

String BitsToText(uint16_t value, unsigned n) {
  if (n > 31) n = 31;
  String s(n + 1, '0');
  // For example, value 5 with n 3 gives "1010"; the test k < 16 leaves higher positions '0'.
  for (unsigned k = 0; k <= n && k < 16; ++k)
    if (value & (1u << k)) s[k] = '1';
  return s;
}

namespace {

// Pads only values below 10; 100 and above print in full.
void AppendTwoDigits(String& out, uint16_t v) {
  if (v < 10) out += '0';
  out += platform::IntToStr(v);
}

}  // namespace

String JournalTimeText(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                       uint16_t second) {
  String s;
  s.reserve(24);
  AppendTwoDigits(s, day);
  s += '/';
  AppendTwoDigits(s, month);
  s += '/';
  s += platform::IntToStr(year);
  s += "  ";
  AppendTwoDigits(s, hour);
  s += '.';
  AppendTwoDigits(s, minute);
  s += '.';
  AppendTwoDigits(s, second);
  return s;
}
