// Event texts of the FR5 terminal (DeviceType 10): the terminal's own events,
// configuration, inputs, relays, display and the oscillograph. A setting
// change's code is the register of the changed setting.
//
// The literals are whole, odd blanks and spellings included (no blank after
// "KL7" of 0x0B6, no blank before the suffix of "Изменен Коэф. выр. вн").
// DI, KL, VD, USB and RS are Latin.
#include "journals/events/shared_rows.h"
#include "journals/events/tables.h"

namespace events {

namespace {

// Transformer ratios, the group choice and the acknowledging input.
constexpr EventRow ConfigurationHead[] = {
    Integer(0x050, "Изменение Ктт вн ", ""),
    Integer(0x051, "Изменение Ктт нн ", ""),
    Integer(0x052, "Изменение Ктто. ", ""),
    Integer(0x053, "Изменение Ктн. ", ""),
    List(0x054, "Изменение Группа уставок ", GroupChoiceList),
    List(0x055, "Изменение. Назначение DI на квитирование", InputChoiceList),
};

// Signalling relays, connection group and the matching coefficients.
constexpr EventRow ConfigurationTail[] = {
    Mask(0x05C, "Изменение. Назначение реле сигнализация"),
    Integer(0x05D, "Изменен Группа соеденений", ""),
    Hundredths(0x05E, "Изменен Коэф. выр. вн", ""),
    Hundredths(0x05F, "Изменен Коэф. выр. нн", ""),
};

// DI3 to DI16: option word (4 bits wide for DI4 to DI6, 3 otherwise), time, LED, relays.
constexpr EventRow InputRows[] = {
    Mask(0x068, "Изменение. Настройки DI3 ", 3),
    TimesTen(0x069, "Изменение. времени DI3 ", " мсек."),
    List(0x06A, "Изменение. Действие DI3 на светодиод", LedList),
    Mask(0x06B, "Изменение. Действие DI3 на реле "),
    Mask(0x06C, "Изменение. Настройки DI4 ", 4),
    TimesTen(0x06D, "Изменение. времени DI4 ", " мсек."),
    List(0x06E, "Изменение. Действие DI4 на светодиод", LedList),
    Mask(0x06F, "Изменение. Действие DI4 на реле "),
    Mask(0x070, "Изменение. Настройки DI5 ", 4),
    TimesTen(0x071, "Изменение. времени DI5 ", " мсек."),
    List(0x072, "Изменение. Действие DI5 на светодиод", LedList),
    Mask(0x073, "Изменение. Действие DI5 на реле "),
    Mask(0x074, "Изменение. Настройки DI6 ", 4),
    TimesTen(0x075, "Изменение. времени DI6 ", " мсек."),
    List(0x076, "Изменение. Действие DI6 на светодиод", LedList),
    Mask(0x077, "Изменение. Действие DI6 на реле "),
    Mask(0x078, "Изменение. Настройки DI7 ", 3),
    TimesTen(0x079, "Изменение. времени DI7 ", " мсек."),
    List(0x07A, "Изменение. Действие DI7 на светодиод", LedList),
    Mask(0x07B, "Изменение. Действие DI7 на реле "),
    Mask(0x07C, "Изменение. Настройки DI8 ", 3),
    TimesTen(0x07D, "Изменение. времени DI8 ", " мсек."),
    List(0x07E, "Изменение. Действие DI8 на светодиод", LedList),
    Mask(0x07F, "Изменение. Действие DI8 на реле "),
    Mask(0x080, "Изменение. Настройки DI9 ", 3),
    TimesTen(0x081, "Изменение. времени DI9 ", " мсек."),
    List(0x082, "Изменение. Действие DI9 на светодиод", LedList),
    Mask(0x083, "Изменение. Действие DI9 на реле "),
    Mask(0x084, "Изменение. Настройки DI10 ", 3),
    TimesTen(0x085, "Изменение. времени DI10 ", " мсек."),
    List(0x086, "Изменение. Действие DI10 на светодиод", LedList),
    Mask(0x087, "Изменение. Действие DI10 на реле "),
    Mask(0x088, "Изменение. Настройки DI11 ", 3),
    TimesTen(0x089, "Изменение. времени DI11 ", " мсек."),
    List(0x08A, "Изменение. Действие DI11 на светодиод", LedList),
    Mask(0x08B, "Изменение. Действие DI11 на реле "),
    Mask(0x08C, "Изменение. Настройки DI12 ", 3),
    TimesTen(0x08D, "Изменение. времени DI12 ", " мсек."),
    List(0x08E, "Изменение. Действие DI12 на светодиод", LedList),
    Mask(0x08F, "Изменение. Действие DI12 на реле "),
    Mask(0x090, "Изменение. Настройки DI13 ", 3),
    TimesTen(0x091, "Изменение. времени DI13 ", " мсек."),
    List(0x092, "Изменение. Действие DI13 на светодиод", LedList),
    Mask(0x093, "Изменение. Действие DI13 на реле "),
    Mask(0x094, "Изменение. Настройки DI14 ", 3),
    TimesTen(0x095, "Изменение. времени DI14 ", " мсек."),
    List(0x096, "Изменение. Действие DI14 на светодиод", LedList),
    Mask(0x097, "Изменение. Действие DI14 на реле "),
    Mask(0x098, "Изменение. Настройки DI15 ", 3),
    TimesTen(0x099, "Изменение. времени DI15 ", " мсек."),
    List(0x09A, "Изменение. Действие DI15 на светодиод", LedList),
    Mask(0x09B, "Изменение. Действие DI15 на реле "),
    Mask(0x09C, "Изменение. Настройки DI16 ", 3),
    TimesTen(0x09D, "Изменение. времени DI16 ", " мсек."),
    List(0x09E, "Изменение. Действие DI16 на светодиод", LedList),
    Mask(0x09F, "Изменение. Действие DI16 на реле "),
};

// The whole table: the shared blocks (events/shared_rows.h) spliced among FR5's own.
constexpr auto Rows = JoinRows(DeviceEventRows, ConfigurationHead, ControlSettingRows, ConfigurationTail,
                               InputCommonRows, InputRows, RelayRows, DisplayRows, OscillographRows);
static_assert(SortedUnique(Rows));

}  // namespace

extern const EventTable FR5EventTexts{Rows, "Неизвесное"};

}  // namespace events
