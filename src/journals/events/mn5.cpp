// Event texts of the MN5 terminal (DeviceType 8): the terminal's own events,
// configuration, inputs and relays, fault locator and display, both setting
// groups and the oscillograph. A setting change's code is the register of the
// changed setting; group 2 lies 0x200 above group 1.
//
// The literals are whole, odd blanks and spellings included: the terminal
// writes them so (two blanks in "-1  Ширина зоны работы" of МТЗ 2 to 4 and
// ЗНЗ 1, "работыр" of 0x31E, no blank after "KL7" of 0x0B6, "АПВ2" of the
// switch of АПВ 2). DI, KL, VD, R, L and the I/T/U before "сраб" are Latin.
#include "journals/events/group_rows.h"
#include "journals/events/tables.h"

namespace events {

namespace {

// Measuring modes.
constexpr Choice VoltageModeList[] = {{0, "линейные "}, {1, "фазные  "}};
constexpr Choice ResidualCurrentList[] = {{0, "измеренное "}, {1, "расчетное   "}};

// Transformer ratios, the group choice and the measuring modes.
constexpr EventRow ConfigurationHead[] = {
    Integer(0x050, "Изменение Ктт ", ""),
    Integer(0x051, "Изменение Ктто. ", ""),
    Integer(0x052, "Изменение Ктн. ", ""),
    List(0x053, "Изменение Группа уставок ", GroupChoiceList),
    List(0x054, "Изменение. Реж изм. напряжения ", VoltageModeList),
    List(0x055, "Изменение. Режим измерения I0 ", ResidualCurrentList),
};

// ЗОЦН and signalling relays, the ЗОЦН and acknowledging inputs.
constexpr EventRow ConfigurationTail[] = {
    Mask(0x05C, "Изменение. Назначение реле ЗОЦН "),
    Mask(0x05D, "Изменение. Назначение реле сигнализация"),
    List(0x05E, "Изменение. Назначение реле ЗОЦН по DI", InputChoiceList),
    List(0x05F, "Изменение. Назначение DI на квитирование", InputChoiceList),
};

// Inversion of DI3; DI3 to DI16: option word, time, LED, relays.
constexpr EventRow InputRows[] = {
    List(0x063, "Изменение Инверсия DI3 ", InversionList),
    Mask(0x068, "Изменение. Настройки DI3 "),
    TimesTen(0x069, "Изменение. времени DI3 ", " мсек."),
    List(0x06A, "Изменение. Действие DI3 на светодиод", LedList),
    Mask(0x06B, "Изменение. Действие DI3 на реле "),
    Mask(0x06C, "Изменение. Настройки DI4 "),
    TimesTen(0x06D, "Изменение. времени DI4 ", " мсек."),
    List(0x06E, "Изменение. Действие DI4 на светодиод", LedList),
    Mask(0x06F, "Изменение. Действие DI4 на реле "),
    Mask(0x070, "Изменение. Настройки DI5 "),
    TimesTen(0x071, "Изменение. времени DI5 ", " мсек."),
    List(0x072, "Изменение. Действие DI5 на светодиод", LedList),
    Mask(0x073, "Изменение. Действие DI5 на реле "),
    Mask(0x074, "Изменение. Настройки DI6 "),
    TimesTen(0x075, "Изменение. времени DI6 ", " мсек."),
    List(0x076, "Изменение. Действие DI6 на светодиод", LedList),
    Mask(0x077, "Изменение. Действие DI6 на реле "),
    Mask(0x078, "Изменение. Настройки DI7 ", 13),
    TimesTen(0x079, "Изменение. времени DI7 ", " мсек."),
    List(0x07A, "Изменение. Действие DI7 на светодиод", LedList),
    Mask(0x07B, "Изменение. Действие DI7 на реле "),
    Mask(0x07C, "Изменение. Настройки DI8 "),
    TimesTen(0x07D, "Изменение. времени DI8 ", " мсек."),
    List(0x07E, "Изменение. Действие DI8 на светодиод", LedList),
    Mask(0x07F, "Изменение. Действие DI8 на реле "),
    Mask(0x080, "Изменение. Настройки DI9 "),
    TimesTen(0x081, "Изменение. времени DI9 ", " мсек."),
    List(0x082, "Изменение. Действие DI9 на светодиод", LedList),
    Mask(0x083, "Изменение. Действие DI9 на реле "),
    Mask(0x084, "Изменение. Настройки DI10 "),
    TimesTen(0x085, "Изменение. времени DI10 ", " мсек."),
    List(0x086, "Изменение. Действие DI10 на светодиод", LedList),
    Mask(0x087, "Изменение. Действие DI10 на реле "),
    Mask(0x088, "Изменение. Настройки DI11 "),
    TimesTen(0x089, "Изменение. времени DI11 ", " мсек."),
    List(0x08A, "Изменение. Действие DI11 на светодиод", LedList),
    Mask(0x08B, "Изменение. Действие DI11 на реле "),
    Mask(0x08C, "Изменение. Настройки DI12 "),
    TimesTen(0x08D, "Изменение. времени DI12 ", " мсек."),
    List(0x08E, "Изменение. Действие DI12 на светодиод", LedList),
    Mask(0x08F, "Изменение. Действие DI12 на реле "),
    Mask(0x090, "Изменение. Настройки DI13 "),
    TimesTen(0x091, "Изменение. времени DI13 ", " мсек."),
    List(0x092, "Изменение. Действие DI13 на светодиод", LedList),
    Mask(0x093, "Изменение. Действие DI13 на реле "),
    Mask(0x094, "Изменение. Настройки DI14 "),
    TimesTen(0x095, "Изменение. времени DI14 ", " мсек."),
    List(0x096, "Изменение. Действие DI14 на светодиод", LedList),
    Mask(0x097, "Изменение. Действие DI14 на реле "),
    Mask(0x098, "Изменение. Настройки DI15 "),
    TimesTen(0x099, "Изменение. времени DI15 ", " мсек."),
    List(0x09A, "Изменение. Действие DI15 на светодиод", LedList),
    Mask(0x09B, "Изменение. Действие DI15 на реле "),
    Mask(0x09C, "Изменение. Настройки DI16 "),
    TimesTen(0x09D, "Изменение. времени DI16 ", " мсек."),
    List(0x09E, "Изменение. Действие DI16 на светодиод", LedList),
    Mask(0x09F, "Изменение. Действие DI16 на реле "),
};

// Fault locator: line sections.
constexpr EventRow FaultLocatorRows[] = {
    Hundredths(0x0D0, "Изменение. К. комп фазн. тока  ", ""),
    Tenths(0x0D1, "Изменение. R 1-го участка ", " Ом/км"),
    Hundredths(0x0D2, "Изменение. L 1-го участка ", "км"),
    Tenths(0x0D3, "Изменение. R 2-го участка ", " Ом/км"),
    Hundredths(0x0D4, "Изменение. L 2-го участка ", "км"),
    Tenths(0x0D5, "Изменение. R 3-го участка ", " Ом/км"),
    Hundredths(0x0D6, "Изменение. L 3-го участка ", "км"),
    Tenths(0x0D7, "Изменение. R 4-го участка ", " Ом/км"),
    Hundredths(0x0D8, "Изменение. L 4-го участка ", "км"),
    Tenths(0x0D9, "Изменение. R 5-го участка ", " Ом/км"),
    Hundredths(0x0DA, "Изменение. L 5-го участка ", "км"),
};

// Group 2: ЗМН words 6 and 7, which only the MN5 terminal logs in group 2.
constexpr EventRow Undervoltage1Blocking[] = {
    OnOff(0x386, "Изменен ЗМН 1-2 блок.КL1 "),
    OnOff(0x387, "Изменен ЗМН 1-2 блок.ЗОЦН "),
};
constexpr EventRow Undervoltage2Blocking[] = {
    OnOff(0x396, "Изменен ЗМН 2-2 блок.КL1 "),
    OnOff(0x397, "Изменен ЗМН 2-2 блок.ЗОЦН "),
};

// The whole table: the shared blocks (events/shared_rows.h, events/group_rows.h)
// spliced among MN5's own.
constexpr auto Rows = JoinRows(DeviceEventRows, ConfigurationHead, ControlSettingRows, ConfigurationTail,
                               InputCommonRows, InputRows, RelayRows, FaultLocatorRows, DisplayRows, GroupOneRows,
                               GroupTwoHeadRows, Undervoltage1Blocking, GroupTwoUndervoltage2Rows, Undervoltage2Blocking,
                               GroupTwoReclosingRows, OscillographRows);
static_assert(SortedUnique(Rows));

}  // namespace

extern const EventTable MN5EventTexts{Rows, "Неизвесное"};

}  // namespace events
