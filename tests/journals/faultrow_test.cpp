/*
 * Tests how fault and tap-change journal records become grid rows. DescribeFaultCause maps a
 * variant and cause byte to a text and a flag. FormatFaultRow builds one string per grid column
 * from a JournalRecord, the caller's cause text and the values flag. FormatOltcRow builds a second
 * row layout from the record's cause and Mode. KiloUnitText renders kilo values. Row cases list
 * only their non-empty columns; the test expands them to the full width, so any column not listed
 * must come out as an empty string.
 */
#include <gtest/gtest.h>

#include <string>

#include "journals/faultcauses.h"
#include "journals/faultrow.h"

namespace {

// One expectation per entry. The same cause byte gives a different text for different variants
// (cause 9 in variants 0, 8, 10 and 4). Expected texts keep their trailing spaces, because the
// comparison is exact.
struct CauseCase {
  int deviceType;
  uint8_t cause;
  const char* text;
  bool values;
};

// A cause a variant does not list reads "Неизвесное" with the flag false: 13 in variant 8, 154 in
// variants 0 and 11, 157 in variant 10, and any cause in variant 5.
TEST(FaultCause, TextAndFlagPerVariant) {
  const CauseCase cases[] = {
      {0, 0, "Неизвесное", false},
      {0, 9, "АПВ1-1", false},
      {8, 9, "ЗМН1-1", true},
      {11, 9, "ЗМН1-1", true},
      {10, 9, "ДО1-1", true},
      {4, 9, "Блок. по U2 при раб. по U1 приб.", false},
      {4, 10, "Блок. по U1 при раб. по U2 убв.", false},
      {0, 13, "УРОВ1-1", true},
      {8, 13, "Неизвесное", false},
      {0, 15, "ЧАПВ1-1", false},
      {0, 79, "ЧАПВ1-2.", false},
      {0, 77, "УРОВ1-2", true},
      {1, 65, "МТЗ1-2", true},
      {3, 80, "ЧАПВ1-2 не усп.", false},
      {8, 32, "УРОВ 1-1", false},
      {8, 92, "УРОВ 1-2", true},
      {8, 93, "АЧР1-2", false},
      {8, 87, "АПВ2-2 усп.", false},
      {10, 87, "АПВ2-2 усп.", false},
      {8, 74, "ЗМН2-2", true},
      {10, 74, "ДТ1-2", true},
      {10, 73, "ДО1-2", true},
      {0, 129, "НЦЭВО", false},
      {8, 132, "ЗОЦН", false},
      {0, 153, "Внешн. защ. DI13", true},
      {0, 154, "Неизвесное", false},
      {11, 154, "Неизвесное", false},
      {10, 156, "Внешн. защ. DI16", true},
      {10, 157, "Неизвесное", false},
      {2, 7, "ОБР", false},
      {2, 8, "Неизвесное", false},
      {7, 7, "Rиз. < Rиз. мин. авар.  ", false},
      {7, 11, "1-й ввод 380/220В отключен", false},
      {7, 12, "2-й ввод 380/220В отключен ", false},
      {9, 18, "АПВ1 не успешное ", false},
      {9, 32, "УРОВ 1", false},
      {9, 4, "Неизвесное", false},
      {12, 2, "Сраб. по I2", true},
      {12, 5, "Неизвесное", false},
      {5, 1, "Неизвесное", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("variant " + std::to_string(c.deviceType) + " cause " + std::to_string(c.cause));
    const FaultCauseText t = DescribeFaultCause(c.deviceType, c.cause);
    // t.text is wrapped in std::string so the two texts are compared by content rather than by
    // pointer.
    EXPECT_EQ(std::string(t.text), c.text);
    EXPECT_EQ(t.values, c.values);
  }
}

// Gives every row case the same time stamp, which the expected cells show in column 1. Only the
// time fields and Cause are set here; every other field keeps its default.
JournalRecord Stamped(uint8_t cause) {
  JournalRecord r;
  r.Year = 2024;
  r.Month = 3;
  r.Day = 11;
  r.Hour = 12;
  r.Minute = 30;
  r.Second = 1;
  r.Cause = cause;
  return r;
}

// Expected cells: column -> text; every other column empty.
struct RowCase {
  // Becomes the gtest parameter name through the generator below.
  const char* name;
  int deviceType;
  bool values;
  // Record Cause only steers the layout. Column 2 always shows the cause text passed in.
  JournalRecord record;
  const char* cause;
  // Grid width: the row always has exactly this many cells.
  int columns;
  // Sparse expected cells; each column index must be below the columns value.
  std::vector<std::pair<int, std::string>> cells;
};

// Makes gtest print a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

std::vector<RowCase> RowCases() {
  std::vector<RowCase> v;
  {
    // Bit fields are written from bit 0 first, at a fixed width per variant. Inputs 5 (bits 0 and
    // 2) becomes the 13-digit "1010000000000", and Outputs 0x801 (bits 0 and 11) becomes the
    // 12-digit "100000000001". Decimals use a comma.
    JournalRecord r = Stamped(1);
    r.Inputs = 5;
    r.Outputs = 0x801;
    r.Values[0] = 12.5;
    r.Values[1] = 100;
    r.Values[2] = 0;
    r.Values[3] = 0.12;
    r.Values[5] = 3;
    r.Values[24] = 10;
    r.Values[25] = 0.5;
    r.Values[26] = 0.52;
    r.Status = 2;
    r.Coef[0] = 40;
    r.Coef[1] = 65535;
    v.push_back({"M5Full", 0, true, r, "МТЗ1-1", 16,
                 {{0, "1"}, {1, "11/03/2024  12.30.01"}, {2, "МТЗ1-1"}, {3, "1010000000000"},
                  {4, "100000000001"}, {5, "12,5"}, {6, "100"}, {7, "0"}, {8, "0,12"}, {9, "3"},
                  {10, "10"}, {11, "0,5"}, {12, "0,52"}, {13, "Сильно инверс."}, {14, "40"}, {15, "65535"}}});
    // With the values flag off, only the number, time, cause and the two bit fields are written.
    v.push_back({"M5NoValues", 0, false, r, "АПВ1-1", 16,
                 {{0, "1"}, {1, "11/03/2024  12.30.01"}, {2, "АПВ1-1"}, {3, "1010000000000"},
                  {4, "100000000001"}}});
    // Status 9 names no characteristic, so column 13 stays empty while the other values remain.
    JournalRecord s = r;
    s.Status = 9;
    v.push_back({"M5CurveIndex9Empty", 0, true, s, "МТЗ1-1", 16,
                 {{0, "1"}, {1, "11/03/2024  12.30.01"}, {2, "МТЗ1-1"}, {3, "1010000000000"},
                  {4, "100000000001"}, {5, "12,5"}, {6, "100"}, {7, "0"}, {8, "0,12"}, {9, "3"},
                  {10, "10"}, {11, "0,5"}, {12, "0,52"}, {14, "40"}, {15, "65535"}}});
    // The cause text "ЗНЗ1-1" drops columns 12 and 13, even though the record is unchanged.
    v.push_back({"M5EarthFaultNoCurve", 0, true, r, "ЗНЗ1-1", 16,
                 {{0, "1"}, {1, "11/03/2024  12.30.01"}, {2, "ЗНЗ1-1"}, {3, "1010000000000"},
                  {4, "100000000001"}, {5, "12,5"}, {6, "100"}, {7, "0"}, {8, "0,12"}, {9, "3"},
                  {10, "10"}, {11, "0,5"}, {14, "40"}, {15, "65535"}}});
    // Only the first stage drops them; "ЗНЗ2-1" keeps both the value and the characteristic.
    v.push_back({"M5SecondEarthStageKeepsCurve", 0, true, r, "ЗНЗ2-1", 16,
                 {{0, "1"}, {1, "11/03/2024  12.30.01"}, {2, "ЗНЗ2-1"}, {3, "1010000000000"},
                  {4, "100000000001"}, {5, "12,5"}, {6, "100"}, {7, "0"}, {8, "0,12"}, {9, "3"},
                  {10, "10"}, {11, "0,5"}, {12, "0,52"}, {13, "Сильно инверс."}, {14, "40"}, {15, "65535"}}});
    // Month 0 marks an empty record. Only the number and "Нет события" appear, whatever the cause
    // text or values flag.
    JournalRecord e = r;
    e.Month = 0;
    v.push_back({"EmptyMonth", 8, true, e, "МТЗ1-1", 34, {{0, "1"}, {2, "Нет события"}}});
    // Cause 0 is likewise treated as no event.
    v.push_back({"CauseZero", 0, true, Stamped(0), "Неизвесное", 16, {{0, "1"}, {2, "Нет события"}}});
    // Variant 1 fills only the first three columns even with values on.
    v.push_back({"M5FamilyCode1", 1, true, r, "МТЗ1-1", 16,
                 {{0, "1"}, {1, "11/03/2024  12.30.01"}, {2, "МТЗ1-1"}}});
  }
  {
    // Variant 11 has 18 columns and 16-digit bit fields. With Status as Stamped leaves it, column
    // 13 changes with Mode alone: "Сильно инверс." for 178 and "Независимая" for 0.
    JournalRecord r = Stamped(1);
    r.Mode = 178;
    r.Values[26] = 1.5;
    r.Coef[0] = 10;
    v.push_back({"M57Mode178", 11, true, r, "МТЗ1-1", 18,
                 {{0, "1"}, {1, "11/03/2024  12.30.01"}, {2, "МТЗ1-1"}, {3, "0000000000000000"},
                  {4, "0000000000000000"}, {5, "0"}, {6, "0"}, {7, "0"}, {8, "0"}, {9, "0"}, {10, "0"},
                  {11, "0"}, {12, "1,5"}, {13, "Сильно инверс."}, {14, "10"}, {15, "0"}, {16, "расчётное"},
                  {17, "АC"}}});
    // The push_back above stored a copy, so changing r now affects only the later cases.
    r.Mode = 0;
    v.push_back({"M57Mode0", 11, true, r, "МТЗ1-1", 18,
                 {{0, "1"}, {1, "11/03/2024  12.30.01"}, {2, "МТЗ1-1"}, {3, "0000000000000000"},
                  {4, "0000000000000000"}, {5, "0"}, {6, "0"}, {7, "0"}, {8, "0"}, {9, "0"}, {10, "0"},
                  {11, "0"}, {12, "1,5"}, {13, "Независимая"}, {14, "10"}, {15, "0"}, {16, "измеренное"}}});
    // The cause text "УРОВ 1-2" empties columns 12 and 13 in this layout.
    v.push_back({"M57BreakerFailureWithBlank", 11, true, r, "УРОВ 1-2", 18,
                 {{0, "1"}, {1, "11/03/2024  12.30.01"}, {2, "УРОВ 1-2"}, {3, "0000000000000000"},
                  {4, "0000000000000000"}, {5, "0"}, {6, "0"}, {7, "0"}, {8, "0"}, {9, "0"}, {10, "0"},
                  {11, "0"}, {14, "10"}, {15, "0"}, {16, "измеренное"}}});
  }
  {
    // Variant 8, 34 columns. Aux32 12345 is shown divided by 100 as "123,45" in column 33.
    // Values[15] goes to column 20. Values[11] appears only in the Mode 1 case.
    JournalRecord r = Stamped(146);
    r.Values[0] = 5;
    r.Values[11] = 57.74;
    r.Values[14] = 720;
    r.Values[15] = -45.5;
    r.Values[26] = 0.3;
    r.Status = 1;
    r.Aux = 5;
    r.Aux32 = 12345;
    r.Mode = 0;
    std::vector<std::pair<int, std::string>> base = {
        {0, "1"}, {1, "11/03/2024  12.30.01"}, {3, "0000000000000000"}, {4, "0000000000000000"},
        {5, "5"}, {6, "0"}, {7, "0"}, {8, "0"}, {9, "0"}, {10, "0"}, {11, "0"}, {12, "0"}, {13, "0"},
        {14, "0"}, {18, "0"}, {19, "-"}, {20, "-45,5"}, {21, "0"}, {22, "0"}, {23, "0"}, {24, "0"},
        {25, "0"}, {28, "0"}, {29, "0"}, {30, "0"}, {31, "линейный"}, {32, "АC"}, {33, "123,45"}};
    // Cause 146 keeps the value in column 26 and the characteristic for Status 1 in column 27.
    auto withCurve = base;
    withCurve.push_back({2, "Внешн. защ. DI6"});
    withCurve.push_back({26, "0,3"});
    withCurve.push_back({27, "Норм. инверс."});
    v.push_back({"MN5ExternalDI6KeepsCurve", 8, true, r, "Внешн. защ. DI6", 34, withCurve});
    JournalRecord d = r;
    d.Cause = 147;
    // Cause 147 drops both columns 26 and 27.
    auto noCurve = base;
    noCurve.push_back({2, "Внешн. защ. DI7"});
    v.push_back({"MN5ExternalDI7NoCurve", 8, true, d, "Внешн. защ. DI7", 34, noCurve});
    JournalRecord m = r;
    m.Mode = 1;
    m.Aux32 = 65535;
    m.Aux = 0;
    m.Status = 12;
    // Mode 1 changes column 31 and empties 32. It also adds columns 15 to 17, which take
    // Values[11] (57.74) and two zeros. Status 12 leaves column 27 empty.
    auto modeOne = base;
    modeOne.push_back({2, "Внешн. защ. DI6"});
    modeOne.push_back({26, "0,3"});
    for (auto& [c, t] : modeOne) {
      if (c == 31) t = "фазный";
      if (c == 32) t = "";
      // Aux32 65535 is shown as the marker "L > Max" rather than a number.
      if (c == 33) t = "L > Max";
    }
    modeOne.push_back({15, "57,74"});
    modeOne.push_back({16, "0"});
    modeOne.push_back({17, "0"});
    v.push_back({"MN5PhaseVoltagesDistanceMarkerCurve12", 8, true, m, "Внешн. защ. DI6", 34, modeOne});
    JournalRecord u = r;
    u.Cause = 32;
    u.Aux32 = 65534;
    auto breaker = base;
    breaker.push_back({2, "УРОВ 1-1"});
    for (auto& [c, t] : breaker)
      if (c == 33) t = "---";
    v.push_back({"MN5BreakerFailureTrueFlag", 8, true, u, "УРОВ 1-1", 34, breaker});
  }
  {
    // Variant 10, 30 columns. The "ДТ1-1" cause adds Values[22] and Values[23] in columns 27 and
    // 28, and Status 0x1B as the decimal "27" in column 29. Column 19 reads "-" whatever
    // Values[15] holds.
    JournalRecord r = Stamped(10);
    r.Values[22] = 1.25;
    r.Values[23] = 2.5;
    r.Values[15] = 720;
    r.Status = 0x1B;
    auto cells = std::vector<std::pair<int, std::string>>{
        {0, "1"}, {1, "11/03/2024  12.30.01"}, {2, "ДТ1-1"}, {3, "0000000000000000"},
        {4, "0000000000000000"}, {19, "-"}, {27, "1,25"}, {28, "2,5"}, {29, "27"}};
    for (int c = 5; c <= 25; ++c)
      if (c != 19) cells.push_back({c, "0"});
    v.push_back({"FR5Differential", 10, true, r, "ДТ1-1", 30, cells});
    JournalRecord o = r;
    o.Cause = 1;
    auto plain = cells;
    // A different cause text removes the columns 27 to 29 that only "ДТ1-1" fills.
    std::erase_if(plain, [](const auto& p) { return p.first >= 27; });
    // Status 0x1B: characteristic index 11, no name.
    for (auto& [c, t] : plain)
      if (c == 2) t = "МТЗ1-1";
    v.push_back({"FR5CurveIndexAbove7", 10, true, o, "МТЗ1-1", 30, plain});
    // Status 3 names a characteristic (see FR5Curve3), but the "УРОВ 1-2" cause text keeps column
    // 26 empty.
    JournalRecord b = o;
    b.Cause = 92;
    b.Status = 3;
    auto brk = plain;
    for (auto& [c, t] : brk)
      if (c == 2) t = "УРОВ 1-2";
    v.push_back({"FR5BreakerFailureNoCurve", 10, true, b, "УРОВ 1-2", 30, brk});
    JournalRecord n = o;
    n.Status = 3;
    auto curve = plain;
    curve.push_back({26, "Черезв. инверс"});
    v.push_back({"FR5Curve3", 10, true, n, "МТЗ1-1", 30, curve});
    // Values off leaves only the first five columns.
    v.push_back({"FR5NoValues", 10, false, n, "МТЗ1-1", 30,
                 {{0, "1"}, {1, "11/03/2024  12.30.01"}, {2, "МТЗ1-1"}, {3, "0000000000000000"},
                  {4, "0000000000000000"}}});
  }
  {
    // Variant 2 fills its value columns even with the values flag off. Inputs 3 becomes the
    // two-digit "11", and Outputs 0x81 becomes "10000001".
    JournalRecord r = Stamped(1);
    r.Inputs = 3;
    r.Outputs = 0x81;
    r.Values[6] = 10.51;
    r.Values[11] = 5.77;
    r.Values[19] = 80;
    r.Values[25] = 5;
    r.Coef[0] = 60;
    r.Mode = 1;
    v.push_back({"J3ModeOneNoPhaseVoltages", 2, false, r, "ЗМН1", 16,
                 {{0, "1"}, {1, "11/03/2024  12.30.01"}, {2, "ЗМН1"}, {3, "11"}, {4, "10000001"},
                  {5, "10,51"}, {6, "0"}, {7, "0"}, {8, "0"}, {9, "0"}, {13, "80"}, {14, "5"}, {15, "60"}}});
    // Mode 0 adds columns 10 to 12, which Mode 1 left empty; Values[11] 5.77 goes to column 10.
    r.Mode = 0;
    v.push_back({"J3ModeZero", 2, false, r, "ЗМН1", 16,
                 {{0, "1"}, {1, "11/03/2024  12.30.01"}, {2, "ЗМН1"}, {3, "11"}, {4, "10000001"},
                  {5, "10,51"}, {6, "0"}, {7, "0"}, {8, "0"}, {9, "0"}, {10, "5,77"}, {11, "0"}, {12, "0"},
                  {13, "80"}, {14, "5"}, {15, "60"}}});
  }
  {
    // Variant 4 shows Values[11], Values[0], Values[12] and Values[1] through KiloUnitText. For
    // example, 12.34 / 1000 = 0.01234 is cut to "0,01". Coef[2] to Coef[5] go to columns 12 to 15.
    JournalRecord r = Stamped(3);
    r.Inputs = 31;
    r.Outputs = 1;
    r.Values[11] = 10999.99;
    r.Values[0] = 5.0;
    r.Values[12] = 10512;
    r.Values[1] = 12.34;
    r.Coef[2] = 100;
    r.Coef[3] = 1;
    r.Coef[4] = 65535;
    r.Coef[5] = 2;
    r.Mode = 0x01;
    v.push_back({"J7DispatcherOnU2", 4, false, r, "Непрерывный ход", 16,
                 {{0, "1"}, {1, "11/03/2024  12.30.01"}, {2, "Непрерывный ход"}, {3, "11111"},
                  {4, "10000000"}, {5, "10,99"}, {6, "0"}, {7, "10,51"}, {8, "0,01"}, {11, "Диспетчер"},
                  {12, "100"}, {13, "1"}, {14, "65535"}, {15, "2"}}});
    // Mode 0x10 turns column 11 from "Диспетчер" to "Автомат"; the other cells are unchanged.
    r.Mode = 0x10;
    v.push_back({"J7Automatic", 4, false, r, "Непрерывный ход", 16,
                 {{0, "1"}, {1, "11/03/2024  12.30.01"}, {2, "Непрерывный ход"}, {3, "11111"},
                  {4, "10000000"}, {5, "10,99"}, {6, "0"}, {7, "10,51"}, {8, "0,01"}, {11, "Автомат"},
                  {12, "100"}, {13, "1"}, {14, "65535"}, {15, "2"}}});
  }
  {
    JournalRecord r = Stamped(1);
    r.Inputs = 0xFF;
    r.Outputs = 2;
    r.Values[5] = 7;  // left by another layout: not shown
    r.Values[6] = 220;
    r.Values[7] = 1.5;
    // Variant 7 writes 8 input digits and 2 output digits, and shows Values[6] and Values[7] in
    // columns 5 and 6.
    v.push_back({"KpdnNoInsulation", 7, false, r, "U > Uмакс. авар. ", 16,
                 {{0, "1"}, {1, "11/03/2024  12.30.01"}, {2, "U > Uмакс. авар. "}, {3, "11111111"},
                  {4, "01"}, {5, "220"}, {6, "1,5"}}});
  }
  {
    JournalRecord r = Stamped(18);
    r.Values[0] = 5;
    r.Coef[0] = 40;
    // Variant 9 has five columns: Values[0] goes to column 3 and Coef[0] to column 4.
    v.push_back({"M7", 9, false, r, "АПВ1 не успешное ", 5,
                 {{0, "1"}, {1, "11/03/2024  12.30.01"}, {2, "АПВ1 не успешное "}, {3, "5"}, {4, "40"}}});
    JournalRecord u = Stamped(1);
    u.Values[0] = 12.34;
    // Variant 12 has four columns and shows Values[0] divided by 10: 12.34 becomes "1,234".
    v.push_back({"UX", 12, true, u, "Сраб. по I1", 4,
                 {{0, "1"}, {1, "11/03/2024  12.30.01"}, {2, "Сраб. по I1"}, {3, "1,234"}}});
  }
  return v;
}

class FaultRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(FaultRow, EveryCellWritten) {
  const RowCase& c = GetParam();
  // Expands the sparse list into a full-width vector of empty strings with the listed cells filled
  // in.
  std::vector<String> expected(static_cast<size_t>(c.columns));
  for (const auto& [col, text] : c.cells) expected[static_cast<size_t>(col)] = text;
  // Row number 1 is what every case expects in column 0.
  EXPECT_EQ(FormatFaultRow(c.deviceType, c.values, 1, c.record, c.cause, c.columns), expected);
}

// gtest requires generated names to be unique and made of letters, digits and underscores, so each
// case name must follow that.
INSTANTIATE_TEST_SUITE_P(Variants, FaultRow, ::testing::ValuesIn(RowCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Variant 9 fills five columns (see the M7 case), so columns 5 to 15 of a 16-wide grid stay empty.
// Column 0 shows the row number passed in, here 7.
TEST(FaultRow, ColumnsPastTheLayoutAreEmpty) {
  JournalRecord r = Stamped(1);
  r.Values[0] = 5;
  const auto cells = FormatFaultRow(9, false, 7, r, "МТЗ 1", 16);
  ASSERT_EQ(cells.size(), 16u);
  EXPECT_EQ(cells[0], "7");
  EXPECT_EQ(cells[3], "5");
  for (size_t c = 5; c < 16; ++c) EXPECT_EQ(cells[c], "") << c;
}

// A grid narrower than the layout gets exactly its width, down to an empty vector for 0 columns.
TEST(FaultRow, NarrowGridGetsTheColumnsItHas) {
  JournalRecord r = Stamped(1);
  for (int columns : {0, 1, 3, 4}) {
    SCOPED_TRACE(columns);
    EXPECT_EQ(FormatFaultRow(0, true, 1, r, "МТЗ1-1", columns).size(), static_cast<size_t>(columns));
  }
}

// Expected event text, column 9 text and column 10 text for one cause and Mode pair.
struct OltcCase {
  uint8_t cause;
  uint16_t mode;
  const char* event;
  const char* mode9;
  const char* channel;
};

TEST(OltcRow, KindSourceModeChannel) {
  // In these cases, bit 4 of Mode picks "Автомат" over "Диспетчер", and the low four bits pick the
  // channel. Mode 0x00 gives "U1", 0x01 gives "U2", 0x12 and 0xF3 give the controlled pairs, and
  // 0x05 gives no channel text. The cause byte supplies both the switch direction and the source
  // suffix of the event text.
  const OltcCase cases[] = {
      {0x00, 0x00, "Перекл. на меньше ТУ по USB", "Диспетчер", "U1"},
      {0x13, 0x12, "Перекл. на больше автомат. ", "Автомат", "U1 с конт. U2"},
      {0x21, 0x05, "Неизвесное ТУ по RS-485", "Диспетчер", ""},
      {0x04, 0x01, "Перекл. на меньше", "Диспетчер", "U2"},
      {0x12, 0xF3, "Перекл. на больше по кнопке", "Автомат", "U2 с конт. U1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    JournalRecord r = Stamped(c.cause);
    r.Mode = c.mode;
    const auto cells = FormatOltcRow(2, r, 15);
    ASSERT_EQ(cells.size(), 15u);
    EXPECT_EQ(cells[0], "2");
    EXPECT_EQ(cells[2], c.event);
    EXPECT_EQ(cells[9], c.mode9);
    EXPECT_EQ(cells[10], c.channel);
  }
}

// Month 0 empties only the time cell here; unlike fault rows, the event and values are still
// written. Values[11] and Values[0] go through KiloUnitText (10512 becomes "10,51"). Coef[2] to
// Coef[5] fill columns 11 to 14.
TEST(OltcRow, ValuesBitsRatiosAndMissingTime) {
  JournalRecord r = Stamped(0);
  r.Month = 0;
  r.Inputs = 31;
  r.Outputs = 1;
  r.Values[11] = 10512;
  r.Values[0] = 12.34;
  r.Values[12] = 10000;
  r.Values[1] = 0;
  r.Coef[2] = 65535;
  r.Coef[5] = 7;
  const auto cells = FormatOltcRow(1, r, 15);
  const std::vector<String> expected = {"1", "", "Перекл. на меньше ТУ по USB", "11111", "10000000",
                                        "10,51", "0,01", "10", "0", "Диспетчер", "U1", "65535", "0", "0",
                                        "7"};
  EXPECT_EQ(cells, expected);
}

TEST(KiloUnit, CutNotRounded) {
  EXPECT_EQ(KiloUnitText(10999.99), "10,99");
  EXPECT_EQ(KiloUnitText(5.0), "0");
  EXPECT_EQ(KiloUnitText(10512), "10,51");
  EXPECT_EQ(KiloUnitText(10000), "10");
  EXPECT_EQ(KiloUnitText(655350000.0), "655350");
}

}  // namespace
