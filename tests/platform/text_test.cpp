/*
 * Checks the platform text helpers: the CP1251 and UTF-8 codec against glibc's iconv,
 * comma-decimal float formatting and parsing, integer parsing with hex prefixes, the throwing
 * forms and their Russian messages, and 1251 letter case. Each test walks a table of cases, and
 * SCOPED_TRACE names the failing row.
 */
#include "platform/text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace platform;

namespace {

// Turns a char8_t literal into a std::string so the expected UTF-8 bytes compare directly with the
// codec's std::string output.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// glibc's own CP1251 converter as the independent reader.
std::string IconvFrom1251(unsigned char byte) {
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* pin = in;
  char* pout = out;
  size_t inLeft = 1, outLeft = sizeof out;
  // Eight output bytes are enough for the UTF-8 form of a single character; on failure r is -1 and
  // the empty string is returned.
  size_t r = iconv(cd, &pin, &inLeft, &pout, &outLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return "";
  // The length written is the buffer size minus what is left; for example, a two-byte Cyrillic
  // letter leaves 6 of 8, which gives 2 bytes.
  return std::string(out, sizeof out - outLeft);
}

}  // namespace

TEST(Codec, EveryByteMatchesGlibcAndComesBack) {
  for (int b = 1; b < 256; ++b) {
    // 0x98 has no character in this table and is covered by the next test; every other byte must
    // match glibc and convert back to itself.
    if (b == 0x98) continue;
    SCOPED_TRACE(b);
    std::string byte(1, static_cast<char>(b));
    std::string utf8 = Cp1251ToUtf8(byte);
    EXPECT_EQ(utf8, IconvFrom1251(static_cast<unsigned char>(b)));
    EXPECT_EQ(Utf8ToCp1251(utf8), byte);
  }
}

TEST(Codec, ByteWithoutCharacterBecomesReplacementThenQuestionMark) {
  EXPECT_EQ(Cp1251ToUtf8("\x98"), U8(u8"\uFFFD"));
  // U+FFFD has no 1251 form, so 0x98 does not come back as itself: it returns as '?'.
  EXPECT_EQ(Utf8ToCp1251(U8(u8"\uFFFD")), "?");
}

TEST(Codec, LiteralsAre1251) {
  // Sources are compiled to 1251: the literal is the 1251 form of the UTF-8 text.
  EXPECT_EQ(Cp1251ToUtf8("Ошибка данных!"), U8(u8"Ошибка данных!"));
  EXPECT_EQ(Utf8ToCp1251(U8(u8"Ёлка ёж №5")), "Ёлка ёж №5");
  // A narrow literal holds the single 1251 byte for the letter.
  EXPECT_EQ(String("Ё"), "\xA8");
}

// A character with no 1251 form becomes one '?' however many UTF-8 bytes it takes. Each malformed
// byte becomes '?', and a following valid byte is kept, as the 'A' after a lone lead byte shows.
TEST(Codec, Utf8WithoutA1251FormOrBroken) {
  struct Case {
    std::string utf8;
    String expected;
  } cases[] = {
      {U8(u8"a日b"), "a?b"},
      {U8(u8"😀"), "?"},
      {"a\xFF" "b", "a?b"},
      {"\xD0", "?"},            // sequence cut at the end
      {"\xD0" "A", "?A"},       // lead byte without continuation
      {"\x80" "x", "?x"},       // lone continuation byte
      {U8(u8"€ – „»"), "\x88 \x96 \x84\xBB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToCp1251(c.utf8), c.expected);
  }
}

// Keeps at most 15 significant digits and a comma separator, with no trailing zeros, and prints -0
// as "0". From 1E15 up and below 1E-4 it uses an exponent with no plus sign or leading zeros. The
// sum 0.26 + 0.01 is not exactly 0.27 in binary, but rounding to 15 digits hides this.
TEST(FloatToStr, GeneralFormWithComma) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {0.26 + 0.01, "0,27"},
      {0.1 * 3, "0,3"},
      {12.5, "12,5"},
      {4.95, "4,95"},
      {0.05, "0,05"},
      {-3.25, "-3,25"},
      {0.0, "0"},
      {-0.0, "0"},
      {100.0, "100"},
      {-7.0, "-7"},
      {1.0 / 3, "0,333333333333333"},
      {2.0 / 3, "0,666666666666667"},
      {123456.789, "123456,789"},
      {1e14, "100000000000000"},
      {999999999999999.0, "999999999999999"},
      {999999999999999.9, "1E15"},  // rounding to 15 digits moves the exponent
      {1e15, "1E15"},
      {1e20, "1E20"},
      {1.5e20, "1,5E20"},
      {-2.5e100, "-2,5E100"},
      {123456789012345678.0, "1,23456789012346E17"},
      {0.0001, "0,0001"},
      {0.000123, "0,000123"},
      {1e-5, "1E-5"},
      {1.5e-7, "1,5E-7"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FloatToStr(c.v), c.text);
  }
}

// Accepts only a comma as the separator. Spaces may surround the number, but a tab may not. A sign
// is allowed, and either the integer or the fraction part may be empty, but not both. An exponent
// needs digits. Underflow to 0 succeeds, while 1E400 fails.
TEST(TryStrToFloat, CommaOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"12,5", true, 12.5},
      {"  12,5  ", true, 12.5},
      {"-0,5", true, -0.5},
      {"+3", true, 3},
      {"007", true, 7},
      {",5", true, 0.5},
      {"5,", true, 5},
      {"1E3", true, 1000},
      {"1,5e-3", true, 0.0015},
      {"2,5E+2", true, 250},
      {"1E-400", true, 0},
      {"12.5", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {",", false, 0},
      {"-", false, 0},
      {"abc", false, 0},
      {"1,2,3", false, 0},
      {"1E", false, 0},
      {"1E+", false, 0},
      {"1E400", false, 0},
      {"1 2", false, 0},
      {"12a", false, 0},
      {"0x10", false, 0},
      {"$10", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"\t1", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    double v = -99;
    EXPECT_EQ(TryStrToFloat(c.text, v), c.ok);
    // On failure the value must stay -99, the value set before the call.
    EXPECT_DOUBLE_EQ(v, c.ok ? c.value : -99);
  }
}

TEST(TryStrToFloat, ReadsBackWhatFloatToStrWrote) {
  for (double v : {0.27, 12.5, -1e-7, 1.5e20, 123456.789, 2.0 / 3}) {
    SCOPED_TRACE(v);
    double back = 0;
    ASSERT_TRUE(TryStrToFloat(FloatToStr(v), back));
    EXPECT_EQ(FloatToStr(back), FloatToStr(v));
    // The tolerance is relative because 15 printed digits drop the rest; for example, 2/3 prints
    // as 0,666666666666667.
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-14);
  }
}

// Leading spaces are allowed but trailing ones are not. Hex takes $, 0x or x in either case and up
// to 32 bits, which wrap into int: $FFFFFFFF gives -1. Leading zeros don't count toward the limit,
// but $100000000 fails. Decimal text must fit the int range.
TEST(TryStrToInt, PlatformRules) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"0", true, 0},
      {"123", true, 123},
      {"007", true, 7},
      {"  42", true, 42},
      {"+7", true, 7},
      {"-7", true, -7},
      {"$FF", true, 255},
      {"$ff", true, 255},
      {"0xFF", true, 255},
      {"0X1f", true, 31},
      {"x10", true, 16},
      {"X10", true, 16},
      {"-$10", true, -16},
      {" +0x7FFFFFFF", true, INT_MAX},
      {"$FFFFFFFF", true, -1},
      {"$80000000", true, INT_MIN},
      {"$0000000000FF", true, 255},
      {"2147483647", true, INT_MAX},
      {"-2147483648", true, INT_MIN},
      {"$100000000", false, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"42 ", false, 0},
      {"\t5", false, 0},
      {"", false, 0},
      {" ", false, 0},
      {"-", false, 0},
      {"+-1", false, 0},
      {"$", false, 0},
      {"0x", false, 0},
      {"$G", false, 0},
      {"1,5", false, 0},
      {"1.5", false, 0},
      {"12a", false, 0},
      {"Def", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int v = -99;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok);
    EXPECT_EQ(v, c.ok ? c.value : -99);  // untouched on failure
    // StrToIntDef yields the default exactly where TryStrToInt fails.
    EXPECT_EQ(StrToIntDef(c.text, 555), c.ok ? c.value : 555);
  }
}

// The same rules with 64 bits, so $FFFFFFFFFFFFFFFF wraps to -1 and one more hex digit fails.
TEST(TryStrToInt64, WideRange) {
  struct Case {
    const char* text;
    bool ok;
    long long value;
  } cases[] = {
      {"4294967296", true, 4294967296LL},
      {"9223372036854775807", true, LLONG_MAX},
      {"-9223372036854775808", true, LLONG_MIN},
      {"$FFFFFFFFFFFFFFFF", true, -1},
      {"0x100000000", true, 0x100000000LL},
      {"9223372036854775808", false, 0},
      {"$10000000000000000", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    long long v = -99;
    EXPECT_EQ(TryStrToInt64(c.text, v), c.ok);
    EXPECT_EQ(v, c.ok ? c.value : -99);
  }
}

// Each failure quotes the input text, and integer and float failures have different wording.
TEST(ThrowingForms, RaiseConvertErrorWithThePlatformMessage) {
  EXPECT_EQ(StrToInt(" -12"), -12);
  EXPECT_DOUBLE_EQ(StrToFloat("0,25"), 0.25);
  try {
    StrToInt("12a");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'12a' не является допустимым целым числом");
  }
  try {
    StrToFloat("1.5");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'1.5' не является допустимым вещественным числом");
  }
}

TEST(IntToStr, Decimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-180), "-180");
  EXPECT_EQ(IntToStr(65535), "65535");
  // The most negative long long prints in full.
  EXPECT_EQ(IntToStr(LLONG_MIN), "-9223372036854775808");
}

TEST(Letters, TrimUpperAndSameText) {
  EXPECT_EQ(Trim("  \t a b \r\n"), "a b");
  // Control bytes count as blanks and are trimmed.
  EXPECT_EQ(Trim(" \x01 "), "");
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");  // no-break space is no blank here
  // Cyrillic pairs including Ё, Ї, І and Ў go upper, while № and µ stay as they are.
  EXPECT_EQ(UpperCase1251("abcАбвЯяЁёЇїІіЎў№µz"), "ABCАБВЯЯЁЁЇЇІІЎЎ№µZ");
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"Port", "PORT", true},
      {"адресс модбас", "АДРЕСС МОДБАС", true},
      {"ёж", "ЁЖ", true},
      {"еж", "ЁЖ", false},
      {"Tel_name", "Tel_Name", true},
      {"Tel_name1", "Tel_name", false},
      {"a", "\xC1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a);
    EXPECT_EQ(SameText1251(c.a, c.b), c.same);
  }
}
