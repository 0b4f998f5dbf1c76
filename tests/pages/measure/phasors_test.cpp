// Phasor arithmetic, value labels, the colour table and the FR5 operate
// characteristics, without a window.
#include "pages/measure/phasors.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The magnitude is truncated, not rounded: 250² + 433² = 249989, whose root 499.99 gives 499.
// 40000² + 40000² = 3.2e9 already exceeds the signed 32-bit range, and 2·65534² ≈ 8.59e9 exceeds
// even 2³², giving 56568 and 92679.
TEST(VectorMagnitude, TruncatesAndHoldsLineVoltagesBeyond32Bits) {
  EXPECT_EQ(VectorMagnitude(3, 4), 5);
  EXPECT_EQ(VectorMagnitude(250, -433), 499);  // 499.99...
  EXPECT_EQ(VectorMagnitude(0, 0), 0);
  // Line voltages formed from two phasors: a² + b² beyond 32 bits.
  EXPECT_EQ(VectorMagnitude(40000, 40000), 56568);
  EXPECT_EQ(VectorMagnitude(65534, -65534), 92679);
}

// a is the vertical component and b the horizontal one (0, 500 lies at 0 degrees); reference is in
// radians; angle is the expected whole-degree result.
struct AngleCase {
  const char* name;
  int64_t a, b;
  double reference;
  int angle;
};

void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.name; }

class VectorAngleTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(VectorAngleTest, Degrees) {
  const AngleCase& c = GetParam();
  // With reference 4.71, (250, −433) gives −120 and (−400, 100) gives −346 instead of 14. The
  // reference phasor itself gives 0.
  EXPECT_EQ(VectorAngle(c.a, c.b, c.reference), c.angle);
}

// Constants 1.57 and 3.14 as the terminal's software uses them: results are
// whole degrees, not wrapped into a range.
INSTANTIATE_TEST_SUITE_P(
    Cases, VectorAngleTest,
    ::testing::Values(AngleCase{"AlongHorizontal", 0, 500, 0, 0},
                      AngleCase{"VerticalUp", 500, 0, 0, 90},
                      AngleCase{"VerticalDown", -500, 0, 0, 270},
                      AngleCase{"Backwards", 0, -500, 0, 180},
                      AngleCase{"AgainstDownReference", 250, -433, 4.71, -120},
                      AngleCase{"NotWrapped", -400, 100, 4.71, -346},
                      AngleCase{"ReferenceItself", -500, 0, 4.71, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Returns the radians that VectorAngle takes as its reference, built from 1.57 and 3.14, so (−500,
// 0) yields 4.71 and then measures 0 degrees against itself.
TEST(VectorPhase, TakesTheReferenceAlongThePhasor) {
  EXPECT_DOUBLE_EQ(VectorPhase(0, 500), 0.0);
  EXPECT_DOUBLE_EQ(VectorPhase(500, 0), 1.57);
  EXPECT_DOUBLE_EQ(VectorPhase(-500, 0), 1.57 + 3.14);
  EXPECT_DOUBLE_EQ(VectorPhase(0, -500), 3.14);
}

// A label's inputs: the phasor, the unit text, the factor applied to the magnitude, the
// multiplier, the reference in radians, and the expected label.
struct TextCase {
  const char* name;
  int64_t a, b;
  const char* unit;
  double factor;
  int multiplier;
  double reference;
  const char* text;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class VectorTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(VectorTextTest, Label) {
  const TextCase& c = GetParam();
  // Labels show the magnitude times factor and multiplier with a comma decimal, and the negated
  // angle: (1234, 0) is 90 degrees, so it prints 12,34 and −90. The magnitude of 400 × 0.0001 × 25
  // gives 1. A magnitude of 15 prints "-" while 16 prints, and a zero multiplier prints "-" even
  // for 30000.
  EXPECT_EQ(VectorText(c.a, c.b, c.unit, c.factor, c.multiplier, c.reference), String(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VectorTextTest,
    ::testing::Values(
        TextCase{"Example", 1234, 0, "A", 0.01, 1, 0, "12,34 A -90 гр."},
        TextCase{"ReferenceShowsZero", -500, 0, "A", 0.01, 1, 4.71, "5 A 0 гр."},
        TextCase{"LaggingShowsPositive", 250, -433, "A", 0.01, 1, 4.71, "4,99 A 120 гр."},
        TextCase{"VoltsWithLatinB", 0, 10000, "B", 0.01, 1, 0, "100 B 0 гр."},
        TextCase{"EqualisingMultiplier", 0, 400, "A", 0.0001, 25, 0, "1 A 0 гр."},
        TextCase{"ExactlyLimitIsDash", 0, 15, "A", 0.01, 1, 0, "-"},
        TextCase{"JustAboveLimit", 0, 16, "A", 0.01, 1, 0, "0,16 A 0 гр."},
        TextCase{"ZeroMultiplierIsDash", 0, 30000, "A", 0.0001, 0, 0, "-"}),
    [](const auto& info) { return std::string(info.param.name); });

// Indices 0 to 7 map to eight fixed colours; anything outside, negative included, gives black.
TEST(VectorColor, TableAndBlackOutsideIt) {
  const TColor expected[8] = {RGB(255, 0, 255), RGB(0, 128, 0),   RGB(128, 0, 0),
                              RGB(0, 0, 255),   RGB(128, 128, 0), RGB(255, 0, 0),
                              RGB(128, 128, 128), RGB(0, 0, 0)};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(VectorColor(i), expected[i]);
  }
  for (int i : {-1, 8, 100}) EXPECT_EQ(VectorColor(i), RGB(0, 0, 0)) << i;
  EXPECT_EQ(String(kVectorColors[1].name), "Зелёный");
  EXPECT_EQ(String(kVectorColors[7].name), "Чёрный");
}

// A register image as a map; absent registers read 0.
struct Regs {
  std::map<unsigned, uint16_t> values;
  // Plays the register reader that ReadFr5Characteristic calls, returning 0 for any register not
  // listed.
  uint16_t operator()(unsigned n) const {
    auto it = values.find(n);
    return it == values.end() ? 0 : it->second;
  }
};

// Group 1 (register 84 = 1): currents 48-50 = 500, 0, 0; Kt 50 (0.5),
// Idt0 30 (0.3 A), Ilim 100 (10), Ido 400 (4 A); restraint 5 A.
Regs RisingCase(uint16_t ilim) {
  // Only the Ilim register 403 varies between the cases that use this set.
  return Regs{{{84, 1}, {48, 500}, {405, 50}, {402, 30}, {403, ilim}, {386, 400}}};
}

// Only register 84 = 1 reads registers 402 and 386. The values 0, 2 and 3 all read the same
// registers plus 512. Readings divide by 100: 30 gives 0.3, 900 gives 9.0.
TEST(Fr5Characteristic, ReadsTheActiveGroup) {
  Regs r{{{84, 1}, {402, 30}, {402 + 512, 70}, {386, 400}, {386 + 512, 900}}};
  EXPECT_DOUBLE_EQ(ReadFr5Characteristic(r).idt0, 0.3);
  EXPECT_DOUBLE_EQ(ReadFr5Characteristic(r).ido, 4.0);
  for (uint16_t group : {0, 2, 3}) {
    SCOPED_TRACE(group);
    r.values[84] = group;
    EXPECT_DOUBLE_EQ(ReadFr5Characteristic(r).idt0, 0.7);
    EXPECT_DOUBLE_EQ(ReadFr5Characteristic(r).ido, 9.0);
  }
}

// The largest current of registers 48 to 50 is 300 (3.0) and that of 51 to 53 is 900 (9.0). With
// Krt read from 406 as tenths, the restraint is Krt·9.0 + (1 − Krt)·3.0: 6.0 at 0.5, 3.0 at 0.
TEST(Fr5Characteristic, RestraintMixesTheTwoCurrentSets) {
  // Krt 0.5: half the largest of the second set, half of the first.
  Regs r{{{84, 1}, {48, 100}, {49, 300}, {50, 200}, {51, 900}, {52, 0}, {53, 500}, {406, 5}}};
  EXPECT_DOUBLE_EQ(ReadFr5Characteristic(r).restraint, 9.0 * 0.5 + 0.5 * 3.0);
  r.values[406] = 0;  // Krt 0: the first set alone
  EXPECT_DOUBLE_EQ(ReadFr5Characteristic(r).restraint, 3.0);
}

struct PictureCase {
  const char* name;
  Regs regs;
  const char* dtPicture;
  double dtValue;
  bool dtLimit;
  const char* doPicture;
  double doValue;
  bool doLimit;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class Fr5PictureTest : public ::testing::TestWithParam<PictureCase> {};

// Both pictures come from the same inputs read once. Each returns a picture name, the value
// printed beside it and whether the limit is drawn.
TEST_P(Fr5PictureTest, PictureAndPrintedValues) {
  const PictureCase& c = GetParam();
  const Fr5CharacteristicInputs in = ReadFr5Characteristic(c.regs);
  const CharacteristicPicture dt = DifferentialCharacteristic(in);
  EXPECT_STREQ(dt.picture, c.dtPicture);
  EXPECT_NEAR(dt.value, c.dtValue, 1e-9);
  EXPECT_EQ(dt.limitShown, c.dtLimit);
  const CharacteristicPicture co = CutoffCharacteristic(in);
  EXPECT_STREQ(co.picture, c.doPicture);
  EXPECT_NEAR(co.value, c.doValue, 1e-9);
  EXPECT_EQ(co.limitShown, c.doLimit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Fr5PictureTest,
    ::testing::Values(
        // All currents zero: flat pictures with Idt0 and Ido.
        PictureCase{"NoCurrent", Regs{{{84, 1}, {402, 30}, {403, 100}, {386, 400}}}, "GRAFDTICR",
                    0.3, false, "GRAFDOSR", 4.0, false},
        // It = 5: 0.3 + 1 × 0.5 = 0.8, below Ido 4.
        PictureCase{"Rising", RisingCase(100), "GRAFDTICR5", 0.8, true, "GRAFDOSR", 4.0, false},
        // Ilim 0.5 caps the rising part.
        PictureCase{"Capped", RisingCase(5), "GRAFDTICR5", 0.5, true, "GRAFDOSR", 4.0, false},
        // Restraint exactly 4: already the rising picture, with Idt0.
        PictureCase{"AtTheKnee", Regs{{{84, 1}, {48, 400}, {402, 30}, {405, 50}, {403, 100}}},
                    "GRAFDTICR5", 0.3, true, "GRAFDOSRBBOL", 0.3, true},
        // Ido below the restrained value: min(P, max(Ido, Ilim)).
        PictureCase{"CutoffBelowRestrained",
                    Regs{{{84, 1}, {48, 2000}, {402, 30}, {405, 50}, {403, 50}, {386, 100}}},
                    "GRAFDTICR5", 5.0, true, "GRAFDOSRBBOL", 5.0, true},
        // Flat part above both Ido and Ilim: the cut-off prints max(Ido, Ilim).
        PictureCase{"CutoffCappedByLimit", Regs{{{84, 1}, {402, 30}, {403, 2}, {386, 10}}},
                    "GRAFDTICR", 0.3, false, "GRAFDOSRBBOL", 0.2, true},
        // Group 2 settings when register 84 is not 1.
        PictureCase{"GroupTwo", Regs{{{84, 2}, {402 + 512, 45}, {386 + 512, 120}}}, "GRAFDTICR",
                    0.45, false, "GRAFDOSR", 1.2, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
