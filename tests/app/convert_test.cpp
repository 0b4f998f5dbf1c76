/*
 * Tests the conversions of app/convert.h with tables of inputs and expected outputs. They cover
 * scaled-integer parsing with a comma as the decimal separator, stepping a value inside limits,
 * channel-name codes, the two-way mapping between Cyrillic letters and display codes, packing text
 * into 16-bit registers and back, and strict number readers. Each table loop sets SCOPED_TRACE
 * with the input, so a failing row names itself. The cases pin the edges: empty text, signs,
 * repeated separators, overflow and out-of-range values.
 */
#include "app/convert.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ScaledCase {
  const char* text;
  int scale;
  int expected;
};

TEST(TextToScaledInt, CutsPadsAndRefuses) {
  // Extra fraction digits are cut, not rounded: "12,56" at 10 gives 125 and "-12,59" gives -125.
  // Missing digits are padded: "1,5" at 100 gives 150. Unreadable or overflowing text gives 0:
  // "214748365" at 10 would be 2147483650. Trailing letters are tolerated when the fraction digits
  // suffice, so "1,5abc" gives 15 at 10 but 0 at 100.
  const ScaledCase cases[] = {
      {"12,5", 10, 125},   {"12,56", 10, 125},  {"12", 10, 120},     {"12,", 10, 120},
      {",5", 10, 5},       {"-0,5", 10, -5},    {"-12,59", 10, -125}, {"0,05", 10, 0},
      {"1,5", 100, 150},   {"1,5abc", 10, 15},  {"1,5a", 100, 0},    {"12.5", 10, 0},
      {"", 10, 0},         {"", 1, 0},          {"7", 1, 7},         {"7,9", 1, 7},
      {"7", 0, 7},         {"3,25", 1000, 3250}, {"1,,5", 10, 0},    {"1,2,3", 10, 123},
      {"abc", 10, 0},      {"-", 10, 0},        {"$1F", 10, 0},      {"0x1F", 1, 0},
      {"+5", 10, 0},       {"2147483647", 1, 2147483647},            {"214748365", 10, 0},
      {"-214748364,8", 10, -2147483648LL},
  };
  for (const auto& c : cases) {
    // The label reads as "12,5 @10": the text, then the scale.
    SCOPED_TRACE(String(c.text) + " @" + std::to_string(c.scale));
    EXPECT_EQ(TextToScaledInt(c.text, c.scale), c.expected);
  }
}

// The limits come in the order max, then min, as the step functions take them.
struct StepCase {
  const char* text;
  double max, min, step;
  double down, up;
};

TEST(StepValue, StaysInsideLimits) {
  // Unreadable text, or a value outside [min, max], sends down to min and up to max. Inside the
  // range one step is taken and the result is clamped, so "10" stepped up by 0.5 with max 10 stays
  // 10.
  const StepCase cases[] = {
      {"0,1", 10, 0.05, 0.1, 0.05, 0.2},
      {"abc", 10, 0, 1, 0, 10},
      {"12", 10, 0, 1, 0, 10},    // 11 above max: down gives min
      {"-3", 10, 0, 1, 0, 10},    // -2 below min: up gives max
      {"5", 10, 0, 1, 4, 6},
      {"12,5", 20, 0, 0.5, 12, 13},
      {"10", 10, 0, 0.5, 9.5, 10},
      {"0", 10, 0, 0.5, 0, 0.5},
      {"", 10, 1, 1, 1, 10},
      {"1.5", 10, 0, 1, 0, 10},   // '.' is no separator
      {"2,5x", 10, 0, 1, 0, 10},  // trailing characters make it unreadable
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(StepValueDown(c.text, c.max, c.min, c.step), c.down);
    EXPECT_DOUBLE_EQ(StepValueUp(c.text, c.max, c.min, c.step), c.up);
  }
}

// A sum such as 0.2 + 0.1 is not exactly 0.3 in double arithmetic. These checks require it still
// to print through FloatToStr as "0,3".
TEST(StepValue, WrittenBackInShortForm) {
  EXPECT_EQ(platform::FloatToStr(StepValueUp("0,2", 1, 0, 0.1)), "0,3");
  EXPECT_EQ(platform::FloatToStr(StepValueDown("0,3", 1, 0, 0.1)), "0,2");
  EXPECT_EQ(platform::FloatToStr(StepValueDown("0,1", 10, 0.05, 0.1)), "0,05");
}

// Only "DI" or "KL" followed by 1 to 18, with no leading zero, blank or lowercase, and the forms
// "1-я" and "2-я", give a code; everything else, including a trailing blank, gives 0.
TEST(ParseChannelCode, Table) {
  const struct {
    const char* text;
    uint16_t code;
  } cases[] = {
      {"DI1", 1},  {"DI5", 5},   {"DI18", 18}, {"KL5", 5},  {"KL12", 12}, {"KL18", 18},
      {"DI19", 0}, {"DI0", 0},   {"DI05", 0},  {"di5", 0},  {"KL", 0},    {"DI 5", 0},
      {"Нет", 0},  {"1-я", 1},   {"2-я", 2},   {"напр. мощн.", 0},        {"ОТКЛ", 0},
      {"", 0},     {"1-Я", 0},   {"KL18 ", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseChannelCode(c.text), c.code);
  }
}

TEST(LcdCharset, EveryCyrillicLetterBothWays) {
  const String upper = "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
  const String lower = "абвгдежзийклмнопрстуфхцчшщъыьэюя";
  const String lcdUpper = "\x41\xA0\x42\xA1\xE0\x45\xA3\xA4\xA5\xA6\x4B\xA7\x4D\x48\x4F\xA8"
                          "\x50\x43\x54\xA9\xAA\x58\xE1\xAB\xAC\xE2\xAD\xAE\xC4\xAF\xB0\xB1";
  const String lcdLower = "\x61\xB2\xB3\xB4\xE3\x65\xB6\xB7\xB8\xB9\xBA\xBB\xBC\xBD\x6F\xBE"
                          "\x70\x63\xBF\x79\xE4\x78\xE5\xC0\xC1\xE6\xC2\xC3\xC4\xC5\xC6\xC7";
  // String must hold one byte per letter for this to pass. ASSERT stops the test here, so the loop
  // never indexes past a shorter string.
  ASSERT_EQ(upper.size(), 32u);
  for (size_t i = 0; i < 32; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(AnsiToLcdChar(upper[i]), static_cast<uint8_t>(lcdUpper[i]));
    EXPECT_EQ(AnsiToLcdChar(lower[i]), static_cast<uint8_t>(lcdLower[i]));
    // Letters with a display code of their own come back; look-alikes come
    // back as the Latin letter; both soft signs read as the small one.
    const uint8_t backUpper = LcdCharToAnsi(AnsiToLcdChar(upper[i]));
    // A display code below 0x80 means the letter shares an ASCII code, so decoding returns that
    // ASCII byte rather than the letter.
    if (static_cast<uint8_t>(lcdUpper[i]) < 0x80)
      EXPECT_EQ(backUpper, static_cast<uint8_t>(lcdUpper[i]));
    else if (upper[i] == 'Ь')
      EXPECT_EQ(backUpper, static_cast<uint8_t>('ь'));
    else
      EXPECT_EQ(backUpper, static_cast<uint8_t>(upper[i]));
  }
}

TEST(LcdCharset, CodesOutsideTheTableStay) {
  // Bytes outside the table pass through unchanged, in both directions.
  for (int c : {0x00, 0x20, 0x31, 0x7F, 0xA2, 0xB5, 0xC8, 0xDF, 0xE7, 0xFF}) {
    SCOPED_TRACE(c);
    EXPECT_EQ(LcdCharToAnsi(static_cast<uint8_t>(c)), c);
  }
  for (int c : {0x00, 0x31, 0xA8, 0xB8, 0xBF}) EXPECT_EQ(AnsiToLcdChar(static_cast<uint8_t>(c)), c);
  // The 45 translated codes of the reverse table.
  int translated = 0;
  // Counts every byte the reverse table changes. The exact total catches an entry added or lost
  // anywhere, not just among the sampled codes.
  for (int c = 0; c < 256; ++c) translated += LcdCharToAnsi(static_cast<uint8_t>(c)) != c;
  EXPECT_EQ(translated, 45);
}

TEST(RegsText, StationNameRoundTrip) {
  // The filler 0x1234 around registers 240 to 247 shows that nothing is written outside the field.
  // The six registers after the text become 0x2020, two blanks.
  std::vector<uint16_t> image(300, 0x1234);
  TextToRegs(image, 240, 8, "ПС-1");
  EXPECT_EQ(image[240], 0xA843);
  EXPECT_EQ(image[241], 0x2D31);
  for (int r = 242; r <= 247; ++r) EXPECT_EQ(image[r], 0x2020) << r;
  EXPECT_EQ(image[239], 0x1234);
  EXPECT_EQ(image[248], 0x1234);
  // Eight registers read back as 16 characters: the four of the text and twelve blanks.
  EXPECT_EQ(RegsToText(image, 240, 8), "ПC-1" + String(12, ' '));
}

TEST(RegsText, OddLengthCutAndSpecialBytes) {
  std::vector<uint16_t> image(16, 0);
  // The padding blank lands in the low byte of image[1], so the first character of each pair is
  // the high byte.
  TextToRegs(image, 0, 2, "абв");  // odd: last register padded with a blank
  EXPECT_EQ(image[0], 0x61B2);
  EXPECT_EQ(image[1], 0xB320);
  // Two registers hold four characters. image[6] staying 0 shows the rest was dropped, not written
  // on.
  TextToRegs(image, 4, 2, "12345678");  // cut at 4 characters
  EXPECT_EQ(RegsToText(image, 4, 2), "1234");
  EXPECT_EQ(image[6], 0);
  TextToRegs(image, 8, 1, "Ёё");
  EXPECT_EQ(image[8], 0xA8B8);
  // A round trip is not always the identity: bytes the reverse table translates come back as other
  // letters.
  EXPECT_EQ(RegsToText(image, 8, 1), "Пи");
  // Registers holding 0 read as NUL characters, which are not trimmed. A count of 0 gives an empty
  // string.
  EXPECT_EQ(RegsToText(image, 10, 1), String(2, '\0'));
  EXPECT_EQ(RegsToText(image, 10, 0), "");
  TextToRegs(image, 12, 2, "");
  EXPECT_EQ(image[12], 0x2020);
  EXPECT_EQ(image[13], 0x2020);
}

}  // namespace

namespace {

// Both readers are checked with every text; the value is compared only where the flag says it was
// accepted.
struct StrictCase {
  const char* text;
  bool whole;   // ReadWholeNumber in [-300, 300]
  int wholeValue;
  bool scaled;  // ReadScaledNumber at 100 in [0, 250]
  int scaledValue;
};

TEST(StrictReaders, AcceptOnlyPlainDecimalTexts) {
  // ReadWholeNumber takes an optional minus and digits, with leading zeros allowed.
  // ReadScaledNumber also allows a comma with digits on both sides, cutting extra digits ("12,345"
  // gives 1234), and checks the range on the unscaled text: "250" passes as 25000, while "250,005"
  // fails. Both reject blanks, '+', '.', exponents, hex forms and overflow.
  const StrictCase cases[] = {
      {"7", true, 7, true, 700},          {"0", true, 0, true, 0},
      {"-5", true, -5, false, 0},         {"250", true, 250, true, 25000},
      {"12,345", false, 0, true, 1234},   {"12,5", false, 0, true, 1250},
      {"7,5", false, 0, true, 750},       {"250,005", false, 0, false, 0},
      {"301", false, 0, false, 0},        {"1e2", false, 0, false, 0},
      {" 5", false, 0, false, 0},         {"5 ", false, 0, false, 0},
      {"+5", false, 0, false, 0},         {"1.5", false, 0, false, 0},
      {"", false, 0, false, 0},           {"-", false, 0, false, 0},
      {",5", false, 0, false, 0},         {"5,", false, 0, false, 0},
      {"1,,5", false, 0, false, 0},       {"$1F", false, 0, false, 0},
      {"0x10", false, 0, false, 0},       {"99999999999", false, 0, false, 0},
      {"007", true, 7, true, 700},        {"1,5abc", false, 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int whole = -1;
    EXPECT_EQ(ReadWholeNumber(c.text, -300, 300, whole), c.whole);
    if (c.whole) {
      EXPECT_EQ(whole, c.wholeValue);
    }
    int scaled = -1;
    EXPECT_EQ(ReadScaledNumber(c.text, 100, 0, 250, scaled), c.scaled);
    if (c.scaled) {
      EXPECT_EQ(scaled, c.scaledValue);
    }
  }
}

TEST(StrictReaders, RangeIsInclusiveAndFailureLeavesTheOutput) {
  int v = 42;
  EXPECT_TRUE(ReadWholeNumber("1", 1, 4000, v));
  EXPECT_TRUE(ReadWholeNumber("4000", 1, 4000, v));
  EXPECT_EQ(v, 4000);
  // Both bounds are inclusive. A rejected text leaves the output as it was, so v still holds 4000.
  EXPECT_FALSE(ReadWholeNumber("4001", 1, 4000, v));
  EXPECT_FALSE(ReadWholeNumber("0", 1, 4000, v));
  EXPECT_EQ(v, 4000);
  double d = 0;
  EXPECT_TRUE(ReadDecimalNumber("0,01", 0, 250, d));
  EXPECT_DOUBLE_EQ(d, 0.01);
  EXPECT_FALSE(ReadDecimalNumber("-0,01", 0, 250, d));
}

}  // namespace
