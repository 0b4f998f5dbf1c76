/*
 * Checks the two text helpers used for journal records. BitsToText writes bits 0 through n of a
 * 16-bit value, bit 0 first. JournalTimeText joins a date and a time as day/month/year, two
 * spaces, then hour.minute.second, each part padded to at least two digits.
 */
#include <gtest/gtest.h>

#include "journals/journaltext.h"

namespace {

struct BitsCase {
  uint16_t value;
  unsigned n;
  const char* text;
};

TEST(BitsToText, BitZeroFirstAndNothingAboveBit15) {
  // n is the last bit shown, so n+1 characters come out; for 65535 with n=16, bit 16 lies outside
  // the value and prints 0.
  const BitsCase cases[] = {
      {1, 0, "1"},
      {0, 0, "0"},
      {5, 4, "10100"},
      {129, 7, "10000001"},
      {0, 15, "0000000000000000"},
      {32768, 15, "0000000000000001"},
      {65535, 16, "11111111111111110"},
      {65535, 31, "11111111111111110000000000000000"},
      {31, 4, "11111"},
      {1, 7, "10000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " n=" + std::to_string(c.n));
    EXPECT_EQ(BitsToText(c.value, c.n), c.text);
  }
}

struct TimeCase {
  uint16_t year, month, day, hour, minute, second;
  const char* text;
};

TEST(JournalTimeText, PadsToTwoDigitsAndNeverCuts) {
  const TimeCase cases[] = {
      {2012, 3, 5, 7, 4, 9, "05/03/2012  07.04.09"},
      {2000, 0, 0, 0, 0, 0, "00/00/2000  00.00.00"},
      {2000, 10, 10, 10, 10, 10, "10/10/2000  10.10.10"},
      {2255, 12, 31, 23, 59, 59, "31/12/2255  23.59.59"},
      {7, 123, 255, 65535, 9, 60, "255/123/7  65535.09.60"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(JournalTimeText(c.year, c.month, c.day, c.hour, c.minute, c.second), c.text);
  }
}

}  // namespace
