#include "journals/faultrow.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>

#include "journals/journaltext.h"

namespace {

// What a column shows.
enum class Form : uint8_t {
  Decimal,       // Values[index]
  Tenth,         // Values[index] × 0.1
  Angle,         // Values[index]; 720 (no angle) shows "-"
  Kilo,          // Values[index] in kilo-units, cut to two decimals
  Ratio,         // Coef[index] as a whole number
  StatusWhole,   // Status as a whole number
  Characteristic,
  ZeroSeqKind,   // Mode bit 4: calculated or measured 3I0
  ModePhases,    // Mode bits 7, 6, 5: phases A, B, C
  AuxPhases,     // Aux bits 2, 1, 0: phases A, B, C
  PhaseOrLine,   // Mode: phase or line voltages measured
  Distance,      // Aux32 in hundredths of a km
  OltcMode,      // high nibble of Mode: dispatcher or automatic
};

// When a column is filled; otherwise it is empty.
enum class When : uint8_t { Always, ModeZero, ModeNonZero, Differential };

struct Column {
  uint8_t column;
  Form form;
  uint8_t index;
  When when = When::Always;
};

// The characteristic rule: which index names the characteristic and which
// columns a suppressed one empties.
enum class CurveIndex : uint8_t { Status, StatusLow4, ModeLow3 };
struct CurveRule {
  CurveIndex index;
  int opTimeColumn;             // emptied with the characteristic, -1 none
  bool externalFromDI7;         // causes 147 and up have none
  bool differentialHasNone;     // causes 9, 10, 73, 74 have none
};

struct Layout {
  int inputsBits;   // -1: no inputs and outputs columns
  int outputsBits;
  bool heedsValuesFlag;
  std::span<const Column> columns;
  CurveRule curve;
};

using enum Form;

constexpr Column M5Columns[] = {
    {5, Decimal, 0}, {6, Decimal, 1}, {7, Decimal, 2}, {8, Decimal, 3}, {9, Decimal, 5},
    {10, Decimal, 24}, {11, Decimal, 25}, {12, Decimal, 26}, {13, Characteristic, 0},
    {14, Ratio, 0}, {15, Ratio, 1},
};

constexpr Column M57Columns[] = {
    {5, Decimal, 0}, {6, Decimal, 1}, {7, Decimal, 2}, {8, Decimal, 3}, {9, Decimal, 5},
    {10, Decimal, 24}, {11, Decimal, 25}, {12, Decimal, 26}, {13, Characteristic, 0},
    {14, Ratio, 0}, {15, Ratio, 1}, {16, ZeroSeqKind, 0}, {17, ModePhases, 0},
};

constexpr Column MN5Columns[] = {
    {5, Decimal, 0}, {6, Decimal, 1}, {7, Decimal, 2}, {8, Decimal, 3}, {9, Decimal, 4},
    {10, Decimal, 5}, {11, Decimal, 6}, {12, Decimal, 7}, {13, Decimal, 8}, {14, Decimal, 9},
    {15, Decimal, 11, When::ModeNonZero}, {16, Decimal, 12, When::ModeNonZero},
    {17, Decimal, 13, When::ModeNonZero}, {18, Decimal, 10},
    {19, Angle, 14}, {20, Angle, 15}, {21, Angle, 16}, {22, Angle, 17}, {23, Angle, 18},
    {24, Decimal, 24}, {25, Decimal, 25}, {26, Decimal, 26}, {27, Characteristic, 0},
    {28, Ratio, 0}, {29, Ratio, 1}, {30, Ratio, 2}, {31, PhaseOrLine, 0}, {32, AuxPhases, 0},
    {33, Distance, 0},
};

constexpr Column FR5Columns[] = {
    {5, Decimal, 0}, {6, Decimal, 1}, {7, Decimal, 2}, {8, Decimal, 3}, {9, Decimal, 5},
    {10, Decimal, 6}, {11, Decimal, 7}, {12, Decimal, 8}, {13, Decimal, 9}, {14, Decimal, 10},
    {15, Decimal, 11}, {16, Decimal, 12}, {17, Decimal, 13}, {18, Decimal, 14},
    {19, Angle, 15}, {20, Angle, 16}, {21, Decimal, 20}, {22, Decimal, 21},
    {23, Decimal, 24}, {24, Decimal, 25}, {25, Decimal, 26}, {26, Characteristic, 0},
    {27, Decimal, 22, When::Differential}, {28, Decimal, 23, When::Differential},
    {29, StatusWhole, 0, When::Differential},
};

constexpr Column J3Columns[] = {
    {5, Decimal, 6}, {6, Decimal, 7}, {7, Decimal, 8}, {8, Decimal, 9}, {9, Decimal, 10},
    {10, Decimal, 11, When::ModeZero}, {11, Decimal, 12, When::ModeZero},
    {12, Decimal, 13, When::ModeZero}, {13, Decimal, 19}, {14, Decimal, 25}, {15, Ratio, 0},
};

// Columns 9 and 10 have zero width and stay empty.
constexpr Column J7Columns[] = {
    {5, Kilo, 11}, {6, Kilo, 0}, {7, Kilo, 12}, {8, Kilo, 1}, {11, OltcMode, 0},
    {12, Ratio, 2}, {13, Ratio, 3}, {14, Ratio, 4}, {15, Ratio, 5},
};

// Column 7 (insulation resistance) stays empty: the record carries none.
constexpr Column KpdnColumns[] = {{5, Decimal, 6}, {6, Decimal, 7}};

constexpr Column M7Columns[] = {{3, Decimal, 0}, {4, Ratio, 0}};

constexpr Column UXColumns[] = {{3, Tenth, 0}};

constexpr CurveRule NoCurve{CurveIndex::Status, -1, false, false};

constexpr Layout M5Layout{12, 11, true, M5Columns, {CurveIndex::Status, 12, false, false}};
constexpr Layout M57Layout{15, 15, true, M57Columns, {CurveIndex::ModeLow3, 12, false, false}};
constexpr Layout MN5Layout{15, 15, true, MN5Columns, {CurveIndex::Status, 26, true, false}};
constexpr Layout FR5Layout{15, 15, true, FR5Columns, {CurveIndex::StatusLow4, -1, true, true}};
constexpr Layout J3Layout{1, 7, false, J3Columns, NoCurve};
constexpr Layout J7Layout{4, 7, false, J7Columns, NoCurve};
constexpr Layout KpdnLayout{7, 1, false, KpdnColumns, NoCurve};
constexpr Layout M7Layout{-1, -1, false, M7Columns, NoCurve};
constexpr Layout UXLayout{-1, -1, false, UXColumns, NoCurve};

// Codes 1 and 3 (and any without a journal) show number, time and cause only.
const Layout* LayoutFor(int deviceType) {
  switch (deviceType) {
    case 0: return &M5Layout;
    case 2: return &J3Layout;
    case 4: return &J7Layout;
    case 7: return &KpdnLayout;
    case 8: return &MN5Layout;
    case 9: return &M7Layout;
    case 10: return &FR5Layout;
    case 11: return &M57Layout;
    case 12: return &UXLayout;
    default: return nullptr;
  }
}

constexpr const char* CharacteristicNames[8] = {
    "Независимая", "Норм. инверс.", "Сильно инверс.", "Черезв. инверс",
    "РТВ 1",       "РТ-80",         "Тепл. без пам.", "Тепл. с част. пам.",
};

// Causes whose row shows no characteristic. The MN5, FR5 and M57 tables
// write the breaker-failure causes with a blank.
constexpr std::string_view NoCharacteristicCauses[] = {
    "УРОВ1-1", "УРОВ1-2", "ЗНЗ1-1", "ЗНЗ1-2", "УРОВ 1-1", "УРОВ 1-2",
};

bool IsDifferential(uint8_t cause) { return cause == 9 || cause == 10 || cause == 73 || cause == 74; }

String DecimalText(double v) { return platform::FloatToStr(v); }

String Whole(unsigned v) { return platform::IntToStr(v); }

// "А" is the Cyrillic letter, "B" and "C" the Latin ones.
String PhaseLetters(bool a, bool b, bool c) {
  String s;
  if (a) s += "А";
  if (b) s += "B";
  if (c) s += "C";
  return s;
}

bool Shown(When when, const JournalRecord& r) {
  switch (when) {
    case When::Always: return true;
    case When::ModeZero: return r.Mode == 0;
    case When::ModeNonZero: return r.Mode != 0;
    case When::Differential: return IsDifferential(r.Cause);
  }
  return true;
}

bool CurveSuppressed(const CurveRule& c, const JournalRecord& r, const String& causeText) {
  for (std::string_view t : NoCharacteristicCauses)
    if (causeText == t) return true;
  if (c.externalFromDI7 && r.Cause >= 147) return true;
  return c.differentialHasNone && IsDifferential(r.Cause);
}

unsigned CurveIndexOf(const CurveRule& c, const JournalRecord& r) {
  switch (c.index) {
    case CurveIndex::Status: return r.Status;
    case CurveIndex::StatusLow4: return r.Status & 15u;
    case CurveIndex::ModeLow3: return r.Mode & 7u;
  }
  return 0;
}

String ColumnText(const Column& col, const Layout& layout, const JournalRecord& r, const String& causeText) {
  if (!Shown(col.when, r)) return {};
  const double v = col.index < std::size(r.Values) ? r.Values[col.index] : 0.0;
  switch (col.form) {
    case Decimal: return DecimalText(v);
    case Tenth: return DecimalText(v * 0.1);
    case Angle: return v == 720.0 ? String("-") : DecimalText(v);
    case Kilo: return KiloUnitText(v);
    case Ratio: return Whole(r.Coef[col.index]);
    case StatusWhole: return Whole(r.Status);
    case Characteristic: {
      if (CurveSuppressed(layout.curve, r, causeText)) return {};
      const unsigned i = CurveIndexOf(layout.curve, r);
      return i < 8 ? String(CharacteristicNames[i]) : String();
    }
    case ZeroSeqKind: return r.Mode & 16 ? "расчётное" : "измеренное";
    case ModePhases: return PhaseLetters(r.Mode & 128, r.Mode & 64, r.Mode & 32);
    case AuxPhases: return PhaseLetters(r.Aux & 4, r.Aux & 2, r.Aux & 1);
    case PhaseOrLine: return r.Mode != 0 ? "фазный" : "линейный";
    case Distance:
      // The top two values of the distance word are the terminal's markers.
      if (r.Aux32 == 65534) return "---";
      if (r.Aux32 == 65535) return "L > Max";
      return DecimalText(r.Aux32 * 0.01);
    case OltcMode: return (r.Mode >> 4) == 0 ? "Диспетчер" : "Автомат";
  }
  return {};
}


}  // namespace

String KiloUnitText(double value) {
  // Cut toward zero to a whole number, drop the last digit, then hundredths.
  const long long q = std::isfinite(value) && std::fabs(value) < 9.2e18 ? static_cast<long long>(value) : 0;
  return platform::FloatToStr(static_cast<double>(q / 10) * 0.01);
}

std::vector<String> FormatFaultRow(int deviceType, bool values, int row, const JournalRecord& r,
                                   const String& causeText, int columns) {
  std::vector<String> cells(static_cast<size_t>(std::max(columns, 3)));
  cells[0] = Whole(static_cast<unsigned>(row));
  if (r.Month == 0 || r.Cause == 0) {
    cells[2] = "Нет события";
    cells.resize(static_cast<size_t>(std::max(columns, 0)));
    return cells;
  }
  cells[1] = JournalTimeText(r.Year, r.Month, r.Day, r.Hour, r.Minute, r.Second);
  cells[2] = causeText;
  if (const Layout* layout = LayoutFor(deviceType)) {
    // A grid narrower than the layout gets the columns it has.
    if (layout->inputsBits >= 0 && cells.size() > 3)
      cells[3] = BitsToText(r.Inputs, static_cast<unsigned>(layout->inputsBits));
    if (layout->outputsBits >= 0 && cells.size() > 4)
      cells[4] = BitsToText(r.Outputs, static_cast<unsigned>(layout->outputsBits));
    if (values || !layout->heedsValuesFlag) {
      for (const Column& col : layout->columns)
        if (col.column < cells.size()) cells[col.column] = ColumnText(col, *layout, r, causeText);
      const int op = layout->curve.opTimeColumn;
      if (op >= 0 && static_cast<size_t>(op) < cells.size() && CurveSuppressed(layout->curve, r, causeText))
        cells[static_cast<size_t>(op)].clear();
    }
  }
  cells.resize(static_cast<size_t>(std::max(columns, 0)));
  return cells;
}

namespace {

constexpr const char* OltcKinds[2] = {"Перекл. на меньше", "Перекл. на больше"};
constexpr const char* OltcSources[4] = {" ТУ по USB", " ТУ по RS-485", " по кнопке", " автомат. "};
constexpr const char* OltcChannels[4] = {"U1", "U2", "U1 с конт. U2", "U2 с конт. U1"};

}  // namespace

std::vector<String> FormatOltcRow(int row, const JournalRecord& r, int columns) {
  std::vector<String> cells(static_cast<size_t>(std::max(columns, 15)));
  cells[0] = Whole(static_cast<unsigned>(row));
  if (r.Month != 0) cells[1] = JournalTimeText(r.Year, r.Month, r.Day, r.Hour, r.Minute, r.Second);
  const unsigned kind = r.Cause >> 4, source = r.Cause & 15u;
  cells[2] = kind < 2 ? OltcKinds[kind] : "Неизвесное";
  if (source < 4) cells[2] += OltcSources[source];
  cells[3] = BitsToText(r.Inputs, 4);
  cells[4] = BitsToText(r.Outputs, 7);
  cells[5] = KiloUnitText(r.Values[11]);
  cells[6] = KiloUnitText(r.Values[0]);
  cells[7] = KiloUnitText(r.Values[12]);
  cells[8] = KiloUnitText(r.Values[1]);
  cells[9] = (r.Mode >> 4) == 0 ? "Диспетчер" : "Автомат";
  if ((r.Mode & 15u) < 4) cells[10] = OltcChannels[r.Mode & 15u];
  for (int c = 0; c < 4; ++c) cells[11 + static_cast<size_t>(c)] = Whole(r.Coef[2 + c]);
  cells.resize(static_cast<size_t>(std::max(columns, 0)));
  return cells;
}
