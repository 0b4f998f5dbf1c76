// The settings file as bytes: current-form text, reading both forms into an
// image (all or nothing), the legacy tables, the value range, the save name
// and the upload lists.
#include "settingsfile/ustformat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "platform/ini.h"
#include "settingsfile/uploadlist.h"

using namespace ustfile;

namespace {

// A recognisable image: every register a different value.
UstImage Pattern() {
  // Register r holds r*37+11, so register 0 holds 11 and register 1615 holds 59766; 1616*37 stays
  // below 65536, so no value wraps and a moved register always shows.
  UstImage image{};
  for (size_t r = 0; r < image.size(); ++r) image[r] = static_cast<uint16_t>(r * 37 + 11);
  return image;
}

// Reads the whole fixture as raw bytes from the data directory. A file that cannot be opened
// yields an empty string, which the fixture tests assert against before reading.
std::string Fixture(const char* name) {
  std::ifstream f(std::string(RELAYTOOL_SETTINGSFILE_DATA) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Builds current-form text with CRLF after every line, the last included. Keys and values go in
// exactly as given, so the cases can hand in bad or empty values.
std::string CurrentFile(std::initializer_list<std::pair<const char*, const char*>> keys) {
  std::string text = "[Адресс модбас]\r\n";
  for (const auto& [k, v] : keys) text += std::string(k) + "=" + v + "\r\n";
  return text;
}

// Registers of "a-b" ranges.
std::set<uint16_t> Ranges(std::initializer_list<std::pair<uint16_t, uint16_t>> ranges) {
  // Both ends are included. The counter is unsigned, not uint16_t, so a range ending at 65535
  // still stops.
  std::set<uint16_t> regs;
  for (const auto& [a, b] : ranges)
    for (unsigned r = a; r <= b; ++r) regs.insert(static_cast<uint16_t>(r));
  return regs;
}

}  // namespace

TEST(UstFormat, TextOfTheCurrentForm) {
  UstImage image{};
  image[0] = 1;
  image[1] = 65535;
  image[1615] = 32768;
  const std::string text = UstFileText(image);
  // The header line is 17 bytes, then "0=1\r\n" is 5 and "1=65535\r\n" is 9, giving 31. 65535 is
  // written unsigned, never as -1.
  EXPECT_EQ(text.substr(0, 31), "[\xC0\xE4\xF0\xE5\xF1\xF1 \xEC\xEE\xE4\xE1\xE0\xF1]\r\n0=1\r\n1=65535\r\n");
  // "1615=32768\r\n" is 4+1+5+2 = 12 bytes, and 32768 also stays unsigned.
  EXPECT_EQ(text.substr(text.size() - 12), "1615=32768\r\n");
  // Every line a key in ascending order, CRLF only.
  size_t lines = 0, pos = 0;
  while ((pos = text.find("\r\n", pos)) != std::string::npos) pos += 2, ++lines;
  // There is one section line plus one line for each register 0 to 1615.
  EXPECT_EQ(lines, 1617u);
  // Equal counts of CRLF and LF mean no line ends in a bare LF.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1617);
  // Reading the text back through the INI class proves each written key is found under the section
  // as that class looks it up.
  const platform::TIniContent ini = platform::TIniContent::Parse(text);
  for (int r = 0; r < UstRegisterCount; ++r)
    ASSERT_NE(ini.Find("Адресс модбас", std::to_string(r)), nullptr) << r;
}

TEST(UstFormat, RoundTripKeepsEveryLoadedRegister) {
  const uint16_t samples[] = {0, 1, 32767, 32768, 65535};
  // Codes 8, 7 and 6 have no legacy table, yet a current-form file still loads under them.
  for (int variant : {0, 2, 8, 7, 6}) {
    SCOPED_TRACE(variant);
    UstImage saved{};
    for (size_t r = 0; r < saved.size(); ++r) saved[r] = samples[r % 5];
    // The target starts as the pattern, so a register the reader skips keeps a value that differs
    // from every saved one.
    UstImage loaded = Pattern();
    const UstReadResult result = ReadUstFile(UstFileText(saved), variant, loaded);
    ASSERT_EQ(result.Error, UstReadError::Ok);
    EXPECT_EQ(result.Form, UstForm::Current);
    const UstImage before = Pattern();
    for (int r = 0; r < UstRegisterCount; ++r) {
      // The identity block and the link report (18) are never taken.
      const bool kept = r < 16 || r == 18;
      EXPECT_EQ(loaded[r], kept ? before[r] : saved[r]) << r;
    }
  }
}

// Decimal runs from -32768 to 65535, with negatives stored as their 16-bit two's complement (-1
// gives 65535, -32768 gives 32768). Leading blanks, '+', and the hex prefixes 0x, 0X, x and $ are
// accepted. Trailing junk, inner blanks, commas, a bare prefix or sign, and out-of-range numbers
// are refused.
TEST(UstFormat, ValueConversion) {
  struct Case {
    const char* text;
    bool ok;
    uint16_t word;
  } cases[] = {
      {"0", true, 0},         {"65535", true, 65535},  {"-1", true, 65535},
      {"-32768", true, 32768}, {"  12", true, 12},      {"+7", true, 7},
      {"0x1F", true, 31},     {"0X1f", true, 31},      {"x1F", true, 31},
      {"$10", true, 16},      {"0xFFFF", true, 65535}, {"$FFFFFFFF", true, 65535},
      {"", false, 0},         {"abc", false, 0},       {"12a", false, 0},
      {"1 2", false, 0},      {"1,5", false, 0},       {"65536", false, 0},
      {"70000", false, 0},    {"-32769", false, 0},    {"4294967296", false, 0},
      {"0x10000", false, 0},  {"0x", false, 0},        {"-", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting at 4242 shows that a refused text leaves the output word untouched.
    uint16_t word = 4242;
    EXPECT_EQ(UstValueToWord(c.text, word), c.ok);
    EXPECT_EQ(word, c.ok ? c.word : 4242);
  }
}

// Every case must leave the image equal to the pattern. In the first case, key 17 is valid and
// comes before the bad key 500, yet 17 is not stored either.
TEST(UstFormat, UnusableFilesChangeNothing) {
  struct Case {
    const char* name;
    std::string bytes;
    int variant;
    UstReadError error;
  } cases[] = {
      {"500 not a number", CurrentFile({{"17", "5"}, {"500", "abc"}, {"501", "7"}}), 0,
       UstReadError::BadValue},
      {"500 empty", CurrentFile({{"17", "5"}, {"500", ""}}), 0, UstReadError::BadValue},
      {"70000", CurrentFile({{"17", "5"}, {"500", "70000"}}), 0, UstReadError::BadValue},
      {"4294967296", CurrentFile({{"17", "5"}, {"1615", "4294967296"}}), 0, UstReadError::BadValue},
      {"empty file", "", 0, UstReadError::NoSection},
      {"no known section", "[Другое]\r\n17=5\r\n", 0, UstReadError::NoSection},
      {"not an INI file", std::string("\x00\xFF\x89PNG\r\n", 8), 0, UstReadError::NoSection},
      {"form key not a number", "[Параметры]\r\nКоэффициент трансформации Ктт=abc\r\n", 0,
       UstReadError::BadValue},
      {"legacy value out of range", "[Параметры]\r\nКоэффициент трансформации Ктт=70000\r\n", 0,
       UstReadError::BadValue},
      {"legacy file, code 8", "[Параметры]\r\nКоэффициент трансформации Ктт=200\r\n", 8,
       UstReadError::NoLegacyTable},
      {"legacy file, code 4", "[Параметры]\r\nКоэффициент трансформации Ктт=200\r\n", 4,
       UstReadError::NoLegacyTable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The reader only writes the image after the whole file has passed, so the pattern must
    // survive every refusal below.
    UstImage image = Pattern();
    EXPECT_EQ(ReadUstFile(c.bytes, c.variant, image).Error, c.error);
    EXPECT_EQ(image, Pattern());
  }
}

// A value must be wholly a number after its blanks: a NUL or another control
// byte after the digits is a bad value, not the number before it.
TEST(UstFormat, ValueWithControlBytesIsABadValue) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string value;
    bool loads;
  } cases[] = {
      {"NUL after the digits", "5\0"s, false},
      {"NUL before the digits", "\0"s "5", false},
      {"NUL alone", "\0"s, false},
      {"control byte after the digits", "5\x01", false},
      {"vertical tab after the digits", "5\v", false},
      {"carriage return inside the line", "5\r", false},
      {"blanks and tabs around", " \t5\t ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool legacy : {false, true}) {
      SCOPED_TRACE(legacy ? "legacy" : "current");
      // In the legacy text, the ratio key and KL3 go to registers 80 and 83 under table A (code
      // 0). In the current text, the value lands on register 500.
      const std::string file = legacy ? "[Параметры]\r\nКоэффициент трансформации Ктт=200\r\nKL3=" + c.value + "\r\n"
                                      : "[Адресс модбас]\r\n17=4\r\n500=" + c.value + "\r\n";
      UstImage image = Pattern();
      const UstReadResult result = ReadUstFile(file, 0, image);
      UstImage expected = Pattern();
      if (c.loads) {
        if (legacy) {
          // A good legacy load sets both the ratio (200) and KL3; a refused one sets neither.
          expected[80] = 200;
          expected[83] = 5;
        } else {
          expected[17] = 4;
          expected[500] = 5;
        }
      }
      EXPECT_EQ(result.Error, c.loads ? UstReadError::Ok : UstReadError::BadValue);
      // BadKey names the key exactly as it is spelled in the file, and stays empty on success.
      EXPECT_EQ(result.BadKey, c.loads ? "" : legacy ? "KL3" : "500");
      EXPECT_EQ(image, expected);
    }
  }
}

// Larger than any real file by far: refused whole, whatever it holds.
TEST(UstFormat, FileOverOneMegabyteIsRefused) {
  const std::string head = CurrentFile({{"17", "5"}});
  // The register, then one line of blanks up to the size.
  const auto padded = [&head](size_t size) { return head + std::string(size - head.size() - 2, ' ') + "\r\n"; };
  struct Case {
    size_t size;
    bool loads;
  } cases[] = {{MaxUstFileSize, true}, {MaxUstFileSize + 1, false}, {50 * MaxUstFileSize, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string file = padded(c.size);
    // This guards the padding arithmetic, so a wrong size cannot pass as a size test.
    ASSERT_EQ(file.size(), c.size);
    UstImage image = Pattern();
    const UstReadResult result = ReadUstFile(file, 0, image);
    UstImage expected = Pattern();
    if (c.loads) expected[17] = 5;
    EXPECT_EQ(result.Error, c.loads ? UstReadError::Ok : UstReadError::TooLarge);
    EXPECT_EQ(image, expected);
  }
}

// Sections that are there without a key to read: the current form, no
// register changed.
TEST(UstFormat, KnownSectionWithNothingToReadLoadsAsCurrent) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"current section without keys", "[Адресс модбас]\r\n; nothing\r\n"},
      {"only the legacy section, ratio 65535",
       "[Параметры]\r\nКоэффициент трансформации Ктт=65535\r\nKL3=1\r\n"},
      {"only the legacy header", "[Параметры]\r\n"},
      {"legacy header and empty current section", "[Параметры]\r\n[Адресс модбас]\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UstImage image = Pattern();
    // Each case must report Ok and the current form, with the pattern intact.
    const UstReadResult result = ReadUstFile(c.bytes, 0, image);
    EXPECT_EQ(result.Error, UstReadError::Ok);
    EXPECT_EQ(result.Form, UstForm::Current);
    EXPECT_EQ(image, Pattern());
  }
}

// A file cut short is refused whole, wherever the cut falls inside a line; a
// cut exactly at a line end leaves a shorter file that loads.
TEST(UstFormat, CutFiles) {
  const std::string current = CurrentFile({{"17", "5"}, {"500", "3503"}, {"501", "7"}});
  const std::string legacy =
      "[Параметры]\r\nКоэффициент трансформации Ктт=200\r\nKL3=1\r\nТ KL1=25\r\n";
  // Keeps the text up to and including the first occurrence of the mark. "\r\n50" therefore stops
  // just after the "50" that begins key 500.
  const auto upTo = [](const std::string& s, const std::string& mark) { return s.substr(0, s.find(mark) + mark.size()); };
  struct Case {
    const char* name;
    std::string bytes;
    bool loads;
    std::vector<std::pair<uint16_t, uint16_t>> set;  // registers a good load sets
  } cases[] = {
      {"current, mid-value", upTo(current, "500=3"), false, {}},
      {"current, mid-key", upTo(current, "\r\n50"), false, {}},
      {"current, after the equals sign", upTo(current, "500="), false, {}},
      {"current, no final line end", current.substr(0, current.size() - 2), false, {}},
      {"current, between CR and LF", current.substr(0, current.size() - 1), false, {}},
      {"current, in the section line", "[Адресс мод", false, {}},
      {"current, at a line end", upTo(current, "3503\r\n"), true, {{17, 5}, {500, 3503}}},
      {"legacy, mid-value", upTo(legacy, "Т KL1=2"), false, {}},
      {"legacy, mid-key", upTo(legacy, "Т K"), false, {}},
      {"legacy, at a line end", upTo(legacy, "KL3=1\r\n"), true, {{80, 200}, {83, 1}}},
      {"LF line ends, at a line end", "[Адресс модбас]\n17=5\n", true, {{17, 5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UstImage image = Pattern();
    const UstReadResult result = ReadUstFile(c.bytes, 0, image);
    UstImage expected = Pattern();
    for (const auto& [reg, value] : c.set) expected[reg] = value;
    EXPECT_EQ(result.Error, c.loads ? UstReadError::Ok : UstReadError::Cut);
    EXPECT_EQ(image, expected);
  }
}

// Keys 0 to 5 name the terminal a file comes from; they are reported, never
// loaded, and only when all six are there.
TEST(UstFormat, ModelRegistersOfTheFile) {
  UstImage saved = Pattern();
  // Twelve characters are packed two to a register, with the first character in the high byte.
  const char name[] = "VT23-M5     ";
  for (int r = 0; r < ModelRegisterCount; ++r)
    saved[r] = static_cast<uint16_t>(static_cast<uint8_t>(name[2 * r]) << 8 | static_cast<uint8_t>(name[2 * r + 1]));
  UstImage image{};
  UstReadResult result = ReadUstFile(UstFileText(saved), 0, image);
  ASSERT_EQ(result.Error, UstReadError::Ok);
  EXPECT_TRUE(result.HasModel);
  // The model is reported from keys 0 to 5 of the file.
  EXPECT_TRUE(std::equal(result.Model.begin(), result.Model.end(), saved.begin()));
  // The image itself keeps 0 in register 0, because identity keys are never loaded.
  EXPECT_EQ(image[0], 0);

  const std::string withoutKey5 = CurrentFile({{"0", "1"}, {"1", "2"}, {"2", "3"}, {"3", "4"}, {"4", "5"}, {"17", "5"}});
  // A bad value in an identity key is not a BadValue error, since those keys are not loaded; it
  // only makes the model absent.
  const std::string badKey3 = CurrentFile({{"0", "1"}, {"1", "2"}, {"2", "3"}, {"3", "x"}, {"4", "5"}, {"5", "6"}});
  // The legacy fixture holds no identity keys, so it reports no model.
  for (const std::string& file : {withoutKey5, badKey3, Fixture("legacy_m5.ust")}) {
    image = Pattern();
    result = ReadUstFile(file, 0, image);
    EXPECT_EQ(result.Error, UstReadError::Ok);
    EXPECT_FALSE(result.HasModel);
  }
}

// A model name goes into registers 0-5 as a terminal sends it and reads back
// as the same name.
TEST(UstFormat, ModelRegistersWrittenAsATerminalSendsThem) {
  UstImage image = Pattern();
  SetModelRegisters(image, "VT23-MN5    ");
  // "VT", "23", "-M", "N5" and two pairs of blanks give these six words, high byte first.
  const uint16_t expected[] = {0x5654, 0x3233, 0x2D4D, 0x4E35, 0x2020, 0x2020};
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), image.begin()));
  // Register 6 lies past the six identity registers and must keep its pattern value.
  EXPECT_EQ(image[6], Pattern()[6]);
  SetModelRegisters(image, "VT21");
  // A shorter name fills the rest with zero words, not blanks: "VT21" takes two registers and
  // leaves four zeros.
  const uint16_t shorter[] = {0x5654, 0x3231, 0, 0, 0, 0};
  EXPECT_TRUE(std::equal(std::begin(shorter), std::end(shorter), image.begin()));
  // Code 8 has no legacy table, but the current-form text still yields the model. The same image
  // serves as both source text and target.
  const UstReadResult result = ReadUstFile(UstFileText(image), 8, image);
  ASSERT_EQ(result.Error, UstReadError::Ok);
  EXPECT_TRUE(result.HasModel);
  EXPECT_TRUE(std::equal(result.Model.begin(), result.Model.end(), std::begin(shorter)));
}

// The section name is matched regardless of case, and blanks around keys and values are trimmed.
// Junk lines and keys past the image are skipped, and the first of two equal keys wins. The legacy
// section is ignored because its ratio of 0xFFFF (65535) marks the file as current.
TEST(UstFormat, CurrentFormTakesKeysAsTheIniClassDoes) {
  UstImage image = Pattern();
  const std::string file =
      "[адресс МОДБАС]\r\n"
      "0=9\r\n"         // identity: never read
      "18=1\r\n"        // link report: never read
      " 17 = 0x20 \r\n"
      "19=-1\r\n"
      "19=5\r\n"        // the first of a name counts
      "1616=5\r\n"      // beyond the image: not read
      "junk line\r\n"
      "[Параметры]\r\n"
      "Коэффициент трансформации Ктт=0xFFFF\r\n"
      "KL3=4\r\n";
  ASSERT_EQ(ReadUstFile(file, 0, image).Error, UstReadError::Ok);
  UstImage expected = Pattern();
  // " 0x20 " is trimmed and read as hex, giving 32.
  expected[17] = 32;
  // The first "19=" line wins, so -1 is stored as 65535 and the later 5 is dropped.
  expected[19] = 65535;
  EXPECT_EQ(image, expected);
}

TEST(UstFormat, LegacyTablesAsListed) {
  struct Table {
    const char* name;
    std::span<const LegacyUstKey> keys;
    size_t count;
    std::set<uint16_t> registers;
  } tables[] = {
      {"A", LegacyKeysA(), 276,
       Ranges({{45, 46},   {80, 85},   {96, 96},   {102, 108}, {112, 123}, {130, 131},
               {134, 140}, {150, 156}, {256, 268}, {272, 284}, {288, 300}, {304, 316},
               {320, 330}, {336, 346}, {352, 361}, {368, 377}, {384, 388}, {400, 401},
               {416, 418}, {432, 436}, {448, 452}, {768, 780}, {784, 796}, {800, 812},
               {816, 828}, {832, 842}, {848, 858}, {864, 873}, {880, 889}, {896, 900},
               {912, 913}, {928, 930}, {960, 964}, {976, 980}, {1280, 1283}})},
      {"B", LegacyKeysB(), 36,
       Ranges({{80, 80},   {96, 96},   {112, 119}, {130, 130}, {256, 256}, {258, 260},
               {272, 272}, {274, 276}, {288, 288}, {290, 292}, {304, 304}, {306, 308},
               {320, 322}, {336, 338}, {352, 354}})},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.name);
    std::set<String> keys;
    std::set<uint16_t> regs;
    for (const LegacyUstKey& k : t.keys) {
      // Keys are compared trimmed and upper-cased in the single-byte code page. Two keys differing
      // only in case or blanks would collapse here and fail the count below.
      keys.insert(platform::UpperCase1251(platform::Trim(k.Key)));
      regs.insert(k.Register);
    }
    EXPECT_EQ(t.keys.size(), t.count);
    EXPECT_EQ(keys.size(), t.count);  // distinct as the INI class compares them
    EXPECT_EQ(regs, t.registers);
  }
  // Codes 0 and 3 share table A by pointer, and code 2 uses table B.
  EXPECT_EQ(LegacyUstKeys(0).data(), LegacyKeysA().data());
  EXPECT_EQ(LegacyUstKeys(3).data(), LegacyKeysA().data());
  EXPECT_EQ(LegacyUstKeys(2).data(), LegacyKeysB().data());
  // Each of these codes, -1 included, has no legacy table, which is what makes a legacy file under
  // them NoLegacyTable.
  for (int code : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1}) EXPECT_TRUE(LegacyUstKeys(code).empty());
}

TEST(UstFormat, LegacyFixturesFillTheirRegisters) {
  struct Expect {
    uint16_t reg;
    // Registers marked -1 are ones the fixture has keys near but must not change.
    int value;  // -1: unchanged
  };
  struct Case {
    const char* file;
    int variant;
    std::vector<Expect> regs;
  } cases[] = {
      {"legacy_m5.ust", 0,
       {{80, 200},  {81, 31},   {83, 16},   {82, 1},    {112, 65535}, {130, 1},  {256, 1},
        {258, 500}, {259, 150}, {262, 20},  {281, 1},   {323, 35},    {388, 1},  {416, 25},
        {770, 600}, {960, 1},   {962, 70},  {979, 300}, {45, -1},     {257, -1}, {432, -1},
        {448, -1},  {1280, -1}}},
      {"legacy_j3.ust", 2,
       {{80, 100},  {96, 5},    {114, 16},  {130, 0},   {256, 1},     {258, 2},  {259, 65535},
        {308, 250}, {352, 1},   {353, 80},  {354, 31},  {112, -1},    {320, -1}, {816, -1},
        {81, -1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = Fixture(c.file);
    // Fixture returns empty when the file is missing, so this stops a silent pass.
    ASSERT_FALSE(bytes.empty());
    UstImage image = Pattern();
    const UstReadResult result = ReadUstFile(bytes, c.variant, image);
    ASSERT_EQ(result.Error, UstReadError::Ok) << result.BadKey;
    EXPECT_EQ(result.Form, UstForm::Legacy);
    std::set<uint16_t> listed;
    for (const Expect& e : c.regs) {
      SCOPED_TRACE(e.reg);
      listed.insert(e.reg);
      EXPECT_EQ(image[e.reg], e.value < 0 ? Pattern()[e.reg] : e.value);
    }
    // Nothing outside the file's keys moved.
    for (int r = 0; r < UstRegisterCount; ++r) {
      if (listed.count(static_cast<uint16_t>(r))) continue;
      EXPECT_EQ(image[r], Pattern()[r]) << r;
    }
  }
}

TEST(UstFormat, LegacyFileWhoseRatioIs65535ReadsAsCurrent) {
  const std::string file = Fixture("legacy_m5.ust");
  std::string asCurrent = file;
  const std::string ratio = "Коэффициент трансформации Ктт=200";
  // Replacing the ratio with 65535 turns the whole file into the current form.
  asCurrent.replace(asCurrent.find(ratio), ratio.size(), "Коэффициент трансформации Ктт=65535");
  // The appended current section sets register 83 to 7. The legacy keys, including the one for 83,
  // are then ignored.
  asCurrent += "[Адресс модбас]\r\n83=7\r\n";
  UstImage image = Pattern();
  const UstReadResult result = ReadUstFile(asCurrent, 0, image);
  ASSERT_EQ(result.Error, UstReadError::Ok);
  EXPECT_EQ(result.Form, UstForm::Current);
  UstImage expected = Pattern();
  expected[83] = 7;
  EXPECT_EQ(image, expected);
}

TEST(UstFormat, LegacyStopsAtTheFirstBadValueWithNothingStored) {
  // "ЗНЗ 1-1 Конец зоны работы" (330) is read before 328: all or nothing now.
  const std::string file =
      "[Параметры]\r\nКоэффициент трансформации Ктт=3\r\nЗНЗ 1-1 Работа=1\r\n"
      "ЗНЗ 1-1 Конец зоны работы=x\r\n";
  UstImage image = Pattern();
  // Register 330 is read and valid before the bad key, yet it must not be stored.
  const UstReadResult result = ReadUstFile(file, 0, image);
  EXPECT_EQ(result.Error, UstReadError::BadValue);
  EXPECT_EQ(result.BadKey, "ЗНЗ 1-1 Конец зоны работы");
  EXPECT_EQ(image, Pattern());
}

TEST(UstFormat, SavePath) {
  struct Case {
    const char* chosen;
    const char* path;
  } cases[] = {
      {"/tmp/a", "/tmp/a.ust"},         {"/tmp/a.ust", "/tmp/a.ust"},
      {"/tmp/a.UST", "/tmp/a.UST"},     {"/tmp/a.Ust", "/tmp/a.Ust"},
      {"/tmp/x.ust.bak", "/tmp/x.ust.bak.ust"}, {"/tmp/a.us", "/tmp/a.us.ust"},
      {"Уставки", "Уставки.ust"},       {".ust", ".ust"},
      {"", ".ust"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    EXPECT_EQ(UstSavePath(c.chosen), c.path);
  }
}

TEST(UploadLists, CountsAndOrder) {
  struct Case {
    int code;
    size_t count;
    std::vector<uint16_t> head;
  } cases[] = {
      {0, 255, {80, 81, 82, 83, 84, 85, 102}}, {1, 255, {80}}, {3, 255, {80}},
      {2, 44, {81, 129, 130, 131, 96, 45, 46, 112}},
      {4, 34, {45, 96, 46, 80}},             {5, 0, {}},  {6, 0, {}},
      {7, 14, {45, 256}},                    {8, 405, {95, 384}},
      {9, 111, {80, 81, 86}},                {10, 406, {95, 384}},
      {11, 247, {80, 81, 83, 86}},           {12, 36, {80, 46, 97}},
      {13, 0, {}},                           {-1, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Each list is checked for its length, freedom from duplicates, its first registers in order,
    // and bounds.
    const std::vector<uint16_t> regs = UploadRegisters(c.code);
    EXPECT_EQ(regs.size(), c.count);
    EXPECT_EQ(std::set<uint16_t>(regs.begin(), regs.end()).size(), regs.size());
    ASSERT_GE(regs.size(), c.head.size());
    EXPECT_EQ(std::vector<uint16_t>(regs.begin(), regs.begin() + c.head.size()), c.head);
    // No list reaches registers 0 to 15, and none reaches past the image.
    for (uint16_t r : regs) EXPECT_TRUE(r >= 16 && r < UstRegisterCount) << r;
  }
}

TEST(UploadLists, WhatEachListLeavesOutOrAdds) {
  struct Case {
    int code;
    std::vector<uint16_t> in, out;
  } cases[] = {
      // The M5 family: not the permission registers nor the ЗМН stages.
      {0, {96, 131, 1283, 45, 46}, {18, 128, 129, 130, 432, 448, 960, 976}},
      // J3: 45 and 46 come back with a file; 80 would send a legacy ratio.
      {2, {45, 46, 81, 129}, {80}},
      {8, {424, 936, 1286}, {423, 425, 935, 937}},
      {10, {423, 424, 425, 935, 936, 937}, {}},
      {11, {1285}, {424, 936, 240, 1286}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const std::vector<uint16_t> regs = UploadRegisters(c.code);
    const std::set<uint16_t> set(regs.begin(), regs.end());
    for (uint16_t r : c.in) EXPECT_EQ(set.count(r), 1u) << r;
    for (uint16_t r : c.out) EXPECT_EQ(set.count(r), 0u) << r;
  }
  // FR5's additions sit beside the registers they go with.
  const std::vector<uint16_t> fr5 = UploadRegisters(10);
  // Gives the index of r in the list, or the list's length when r is absent.
  const auto at = [&](uint16_t r) { return std::find(fr5.begin(), fr5.end(), r) - fr5.begin(); };
  // Register 424 must sit right after 423 and right before 425; 936 likewise sits between 935 and
  // 937.
  EXPECT_EQ(at(423) + 1, at(424));
  EXPECT_EQ(at(425) - 1, at(424));
  EXPECT_EQ(at(935) + 1, at(936));
  EXPECT_EQ(at(937) - 1, at(936));
}
