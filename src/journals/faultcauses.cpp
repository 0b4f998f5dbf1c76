/*
 * Turns a fault-journal cause byte into its text for a terminal variant. Each variant's causes sit
 * in a constant table sorted by cause, and a static_assert enforces that order. DescribeFaultCause
 * picks the table with CauseTable, then binary-searches it for an exact match. An unknown variant
 * or an unlisted cause yields "Неизвесное" with the flag false. Otherwise the row's text and flag
 * are returned as they stand.
 */
#include "journals/faultcauses.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace {

// One row per cause, sorted by cause; every literal is the terminal's own
// (group 2 is not derived from group 1: cause 79 and the MN5 causes 92 and 93
// break the pattern).
struct FaultCauseRow {
  // Cause is the search key, and each table must list it in strictly ascending order.
  uint8_t cause;
  const char* text;
  // The flag is returned unchanged with the text by DescribeFaultCause.
  bool values;
};

// Serves variants 0, 1 and 3. Group 2 causes are mostly group 1 plus 64 (МТЗ1-1 at 1, МТЗ1-2 at
// 65). External input DIn is cause 140 + n, so DI7 is 147.
constexpr FaultCauseRow M5Causes[] = {
    {1, "МТЗ1-1", true},
    {2, "МТЗ2-1", true},
    {3, "МТЗ3-1", true},
    {4, "МТЗ4-1", true},
    {5, "ЗНЗ1-1", true},
    {6, "ЗНЗ2-1", true},
    {7, "ОБР1-1", true},
    {8, "ОБР2-1", true},
    {9, "АПВ1-1", false},
    {10, "АПВ1-1 не усп.", false},
    {11, "АПВ2-1", false},
    {12, "АПВ2-1 не усп.", false},
    {13, "УРОВ1-1", true},
    {14, "АЧР1-1", false},
    {15, "ЧАПВ1-1", false},
    {16, "ЧАПВ1-1 не усп.", false},
    {65, "МТЗ1-2", true},
    {66, "МТЗ2-2", true},
    {67, "МТЗ3-2", true},
    {68, "МТЗ4-2", true},
    {69, "ЗНЗ1-2", true},
    {70, "ЗНЗ2-2", true},
    {71, "ОБР1-2", true},
    {72, "ОБР2-2", true},
    {73, "АПВ1-2", false},
    {74, "АПВ1-2 не усп.", false},
    {75, "АПВ2-2", false},
    {76, "АПВ2-2 не усп.", false},
    {77, "УРОВ1-2", true},
    {78, "АЧР1-2", false},
    {79, "ЧАПВ1-2.", false},
    {80, "ЧАПВ1-2 не усп.", false},
    {129, "НЦЭВО", false},
    {130, "РПО", false},
    {131, "РПВ", false},
    {132, "ЗОЦН", false},
    {143, "Внешн. защ. DI3", true},
    {144, "Внешн. защ. DI4", true},
    {145, "Внешн. защ. DI5", true},
    {146, "Внешн. защ. DI6", true},
    {147, "Внешн. защ. DI7", true},
    {148, "Внешн. защ. DI8", true},
    {149, "Внешн. защ. DI9", true},
    {150, "Внешн. защ. DI10", true},
    {151, "Внешн. защ. DI11", true},
    {152, "Внешн. защ. DI12", true},
    {153, "Внешн. защ. DI13", true},
};
// Serves variants 8 and 11. Each autoreclose stage takes four causes here (16 to 27, and 80 to 91
// in group 2). Cause 92 has the flag true while its group 1 counterpart 32 has false.
constexpr FaultCauseRow MN5Causes[] = {
    {1, "МТЗ1-1", true},
    {2, "МТЗ2-1", true},
    {3, "МТЗ3-1", true},
    {4, "МТЗ4-1", true},
    {5, "ЗНЗ1-1", true},
    {6, "ЗНЗ2-1", true},
    {7, "ОБР1-1", true},
    {8, "ОБР2-1", true},
    {9, "ЗМН1-1", true},
    {10, "ЗМН2-1", true},
    {16, "АПВ1-1 Работа", false},
    {17, "АПВ1-1 нет вкл.", false},
    {18, "АПВ1-1 не усп.", false},
    {19, "АПВ1-1 усп.", false},
    {20, "АПВ2-1 Работа", false},
    {21, "АПВ2-1 нет вкл.", false},
    {22, "АПВ2-1 не усп.", false},
    {23, "АПВ2-1 усп.", false},
    {24, "ЧАПВ1-1 Работа", false},
    {25, "ЧАПВ1-1 нет вкл.", false},
    {26, "ЧАПВ1-1 не усп.", false},
    {27, "ЧАПВ1-1 усп.", false},
    {32, "УРОВ 1-1", false},
    {33, "АЧР1-1", false},
    {65, "МТЗ1-2", true},
    {66, "МТЗ2-2", true},
    {67, "МТЗ3-2", true},
    {68, "МТЗ4-2", true},
    {69, "ЗНЗ1-2", true},
    {70, "ЗНЗ2-2", true},
    {71, "ОБР1-2", true},
    {72, "ОБР2-2", true},
    {73, "ЗМН1-2", true},
    {74, "ЗМН2-2", true},
    {80, "АПВ1-2 Работа", false},
    {81, "АПВ1-2 нет вкл.", false},
    {82, "АПВ1-2 не усп.", false},
    {83, "АПВ1-2 усп.", false},
    {84, "АПВ2-2 Работа", false},
    {85, "АПВ2-2 нет вкл.", false},
    {86, "АПВ2-2 не усп.", false},
    {87, "АПВ2-2 усп.", false},
    {88, "ЧАПВ1-2 Работа", false},
    {89, "ЧАПВ1-2 нет вкл.", false},
    {90, "ЧАПВ1-2 не усп.", false},
    {91, "ЧАПВ1-2 усп.", false},
    {92, "УРОВ 1-2", true},
    {93, "АЧР1-2", false},
    {129, "НЦЭВО", false},
    {130, "РПО", false},
    {131, "РПВ", false},
    {132, "ЗОЦН", false},
    {143, "Внешн. защ. DI3", true},
    {144, "Внешн. защ. DI4", true},
    {145, "Внешн. защ. DI5", true},
    {146, "Внешн. защ. DI6", true},
    {147, "Внешн. защ. DI7", true},
    {148, "Внешн. защ. DI8", true},
    {149, "Внешн. защ. DI9", true},
    {150, "Внешн. защ. DI10", true},
    {151, "Внешн. защ. DI11", true},
    {152, "Внешн. защ. DI12", true},
    {153, "Внешн. защ. DI13", true},
};
// Serves variant 10. It matches MN5Causes except for causes 9, 10, 73 and 74, and its external
// inputs run on to DI16, cause 156.
constexpr FaultCauseRow FR5Causes[] = {
    {1, "МТЗ1-1", true},
    {2, "МТЗ2-1", true},
    {3, "МТЗ3-1", true},
    {4, "МТЗ4-1", true},
    {5, "ЗНЗ1-1", true},
    {6, "ЗНЗ2-1", true},
    {7, "ОБР1-1", true},
    {8, "ОБР2-1", true},
    {9, "ДО1-1", true},
    {10, "ДТ1-1", true},
    {16, "АПВ1-1 Работа", false},
    {17, "АПВ1-1 нет вкл.", false},
    {18, "АПВ1-1 не усп.", false},
    {19, "АПВ1-1 усп.", false},
    {20, "АПВ2-1 Работа", false},
    {21, "АПВ2-1 нет вкл.", false},
    {22, "АПВ2-1 не усп.", false},
    {23, "АПВ2-1 усп.", false},
    {24, "ЧАПВ1-1 Работа", false},
    {25, "ЧАПВ1-1 нет вкл.", false},
    {26, "ЧАПВ1-1 не усп.", false},
    {27, "ЧАПВ1-1 усп.", false},
    {32, "УРОВ 1-1", false},
    {33, "АЧР1-1", false},
    {65, "МТЗ1-2", true},
    {66, "МТЗ2-2", true},
    {67, "МТЗ3-2", true},
    {68, "МТЗ4-2", true},
    {69, "ЗНЗ1-2", true},
    {70, "ЗНЗ2-2", true},
    {71, "ОБР1-2", true},
    {72, "ОБР2-2", true},
    {73, "ДО1-2", true},
    {74, "ДТ1-2", true},
    {80, "АПВ1-2 Работа", false},
    {81, "АПВ1-2 нет вкл.", false},
    {82, "АПВ1-2 не усп.", false},
    {83, "АПВ1-2 усп.", false},
    {84, "АПВ2-2 Работа", false},
    {85, "АПВ2-2 нет вкл.", false},
    {86, "АПВ2-2 не усп.", false},
    {87, "АПВ2-2 усп.", false},
    {88, "ЧАПВ1-2 Работа", false},
    {89, "ЧАПВ1-2 нет вкл.", false},
    {90, "ЧАПВ1-2 не усп.", false},
    {91, "ЧАПВ1-2 усп.", false},
    {92, "УРОВ 1-2", true},
    {93, "АЧР1-2", false},
    {129, "НЦЭВО", false},
    {130, "РПО", false},
    {131, "РПВ", false},
    {132, "ЗОЦН", false},
    {143, "Внешн. защ. DI3", true},
    {144, "Внешн. защ. DI4", true},
    {145, "Внешн. защ. DI5", true},
    {146, "Внешн. защ. DI6", true},
    {147, "Внешн. защ. DI7", true},
    {148, "Внешн. защ. DI8", true},
    {149, "Внешн. защ. DI9", true},
    {150, "Внешн. защ. DI10", true},
    {151, "Внешн. защ. DI11", true},
    {152, "Внешн. защ. DI12", true},
    {153, "Внешн. защ. DI13", true},
    {154, "Внешн. защ. DI14", true},
    {155, "Внешн. защ. DI15", true},
    {156, "Внешн. защ. DI16", true},
};
// Serves variant 2, with causes 1 to 7 only.
constexpr FaultCauseRow J3Causes[] = {
    {1, "ЗМН1", false}, {2, "ЗМН2", false}, {3, "ЗПН1", false}, {4, "ЗПН2", false},
    {5, "ЗНЗ1", false}, {6, "ЗНЗ2", false}, {7, "ОБР", false},
};

// Serves variant 4. Every cause from 1 to 15 is listed, and every flag is false.
constexpr FaultCauseRow J7Causes[] = {
    {1, "Привод не пошел", false},
    {2, "Застревание привода", false},
    {3, "Непрерывный ход", false},
    {4, "Блок по кол. перекл. в стор. приб.", false},
    {5, "Блок по кол. перекл. в стор. убв.", false},
    {6, "РТБ", false},
    {7, "Блок. по U2 при раб. по U1 приб.", false},
    {8, "Блок. по U1 при раб. по U2 убв.", false},
    {9, "Блок. по U2 при раб. по U1 приб.", false},
    {10, "Блок. по U1 при раб. по U2 убв.", false},
    {11, "Блок. по DI1", false},
    {12, "Блок. по DI3", false},
    {13, "Блок. по DI4", false},
    {14, "Блок. по U < 80 В", false},
    {15, "Блок. по U > 115 В", false},
};

// Serves variant 7. The texts are kept with their trailing blanks.
constexpr FaultCauseRow KpdnCauses[] = {
    {1, "U > Uмакс. авар. ", false},
    {2, "U > Uмакс. предавар. ", false},
    {3, "U < Uмин. предавар. ", false},
    {4, "U < Uмин. авар. ", false},
    {5, "I > Iмакс. авар.", false},
    {6, "I < Iмин. авар.", false},
    {7, "Rиз. < Rиз. мин. авар.  ", false},
    {8, "Rиз. < Rиз. мин. предавар.  ", false},
    {9, "Ввод АКБ отключен  ", false},
    {10, "ПЗУ отключено ", false},
    {11, "1-й ввод 380/220В отключен", false},
    {12, "2-й ввод 380/220В отключен ", false},
    {13, "Отход. линия 1-й группы отключена ", false},
    {14, "Отход. линия 2-й группы отключена ", false},
    {15, "Отход. линия 3-й группы отключена ", false},
    {16, "Отход. линия 4-й группы отключена ", false},
};

// Serves variant 9. Causes 4, 7 to 17 and the others missing between 1 and 32 fall through to the
// unknown text.
constexpr FaultCauseRow M7Causes[] = {
    {1, "МТЗ 1", false},
    {2, "МТЗ 2", false},
    {3, "МТЗ 3", false},
    {5, "ЗНЗ1", false},
    {6, "ЗНЗ2", false},
    {18, "АПВ1 не успешное ", false},
    {19, "АПВ1", false},
    {22, "АПВ2 не успешное ", false},
    {23, "АПВ2", false},
    {32, "УРОВ 1", false},
};

// Serves variant 12, with causes 1 and 2 only.
constexpr FaultCauseRow UXCauses[] = {
    {1, "Сраб. по I1", true},
    {2, "Сраб. по I2", true},
};

// This test requires strictly ascending causes, so a repeated cause fails it as well. An empty or
// one-row table passes.
template <size_t N>
constexpr bool SortedByCause(const FaultCauseRow (&rows)[N]) {
  for (size_t i = 1; i < N; ++i)
    if (rows[i - 1].cause >= rows[i].cause) return false;
  return true;
}
// DescribeFaultCause's lower_bound needs this order, and a misplaced row stops the build instead
// of silently missing matches.
static_assert(SortedByCause(M5Causes) && SortedByCause(MN5Causes) && SortedByCause(FR5Causes) &&
              SortedByCause(J3Causes) && SortedByCause(J7Causes) && SortedByCause(KpdnCauses) &&
              SortedByCause(M7Causes) && SortedByCause(UXCauses));

// Variants 8 and 11 share one table. Variants 5, 6 and any code above 12 or below 0 get an empty
// span.
std::span<const FaultCauseRow> CauseTable(int deviceType) {
  switch (deviceType) {
    case 0: case 1: case 3: return M5Causes;
    case 2: return J3Causes;
    case 4: return J7Causes;
    case 7: return KpdnCauses;
    case 8: case 11: return MN5Causes;
    case 9: return M7Causes;
    case 10: return FR5Causes;
    case 12: return UXCauses;
    default: return {};
  }
}

}  // namespace

FaultCauseText DescribeFaultCause(int deviceType, uint8_t cause) {
  const auto table = CauseTable(deviceType);
  // lower_bound finds the first row whose cause is not below the one sought. Example: MN5, cause
  // 12 lands on row 16.
  const auto it = std::lower_bound(table.begin(), table.end(), cause,
                                   [](const FaultCauseRow& r, uint8_t c) { return r.cause < c; });
  // The equality check rejects that landing, as well as the end of a table or an empty span, so
  // cause 12 gives the unknown text.
  if (it != table.end() && it->cause == cause) return {it->text, it->values};
  return {"Неизвесное", false};
}
