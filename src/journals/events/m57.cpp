// Event texts of the M57 terminal (DeviceType 11): the terminal's own events,
// configuration, inputs and relays, display, both setting groups and the
// oscillograph. A setting change's code is the register of the changed
// setting; group 2 lies 0x200 above group 1, and both groups read as the MN5
// terminal's without the ЗМН words 6 and 7 of group 2 (events/group_rows.h).
//
// The literals are whole, odd blanks and spellings included; DI, KL and VD
// are Latin. The option word of DI3 reads 17 bits, the last always "0".
#include "journals/events/group_rows.h"
#include "journals/events/tables.h"

namespace events {

namespace {

// Measuring modes.
constexpr Choice VoltageModeList[] = {{0, "линейные "}, {1, "фазные  "}};
constexpr Choice ResidualCurrentList[] = {{0, "измеренное "}, {1, "расчетное   "}};

// The group selection and the input of ЗОЦН or of acknowledgement share one
// list; only value 0 differs ("Нет" against "по напр. мощн."). The first match
// wins, so the input list reads its own value 0 first.
constexpr Choice SelectionList[] = {
    {0, "Нет"},
    {0, "по напр. мощн."}, {1, "на 1-ю"},         {2, "на 2-ю"},         {3, "по входу DI3"},
    {4, "по входу DI4"},   {5, "по входу DI5"},   {6, "по входу DI6"},   {7, "по входу DI7"},
    {8, "по входу DI8"},   {9, "по входу DI9"},   {10, "по входу DI10"}, {11, "по входу DI11"},
    {12, "по входу DI12"}, {13, "по входу DI13"}, {14, "по входу DI14"}, {15, "по входу DI15"},
    {16, "по входу DI16"},
};
constexpr Choices InputSelectionText{SelectionList};
constexpr Choices GroupSelectionText = Choices{SelectionList}.subspan(1);

// Transformer ratios, the group choice and the measuring modes.
constexpr EventRow ConfigurationHead[] = {
    Integer(0x050, "Изменение Ктт ", ""),
    Integer(0x051, "Изменение Ктто. ", ""),
    Integer(0x052, "Изменение Ктн. ", ""),
    List(0x053, "Изменение Группа уставок ", GroupSelectionText),
    List(0x054, "Изменение. Реж изм. напряжения ", VoltageModeList),
    List(0x055, "Изменение. Режим измерения I0 ", ResidualCurrentList),
};

// ЗОЦН and signalling relays, the ЗОЦН and acknowledging inputs.
constexpr EventRow ConfigurationTail[] = {
    Mask(0x05C, "Изменение. Назначение реле ЗОЦН "),
    Mask(0x05D, "Изменение. Назначение реле сигнализация"),
    List(0x05E, "Изменение. Назначение реле ЗОЦН по DI", InputSelectionText),
    List(0x05F, "Изменение. Назначение DI на квитирование", InputSelectionText),
};

// DI3 to DI6: option word (17 characters for DI3, 6 for DI4 to DI6), time,
// LED, relays; DI7 to DI16 are the shared narrow rows.
constexpr EventRow InputRows[] = {
    Mask(0x068, "Изменение. Настройки DI3 ", 16),
    TimesTen(0x069, "Изменение. времени DI3 ", " мсек."),
    List(0x06A, "Изменение. Действие DI3 на светодиод", LedList),
    Mask(0x06B, "Изменение. Действие DI3 на реле "),
    Mask(0x06C, "Изменение. Настройки DI4 ", 5),
    TimesTen(0x06D, "Изменение. времени DI4 ", " мсек."),
    List(0x06E, "Изменение. Действие DI4 на светодиод", LedList),
    Mask(0x06F, "Изменение. Действие DI4 на реле "),
    Mask(0x070, "Изменение. Настройки DI5 ", 5),
    TimesTen(0x071, "Изменение. времени DI5 ", " мсек."),
    List(0x072, "Изменение. Действие DI5 на светодиод", LedList),
    Mask(0x073, "Изменение. Действие DI5 на реле "),
    Mask(0x074, "Изменение. Настройки DI6 ", 5),
    TimesTen(0x075, "Изменение. времени DI6 ", " мсек."),
    List(0x076, "Изменение. Действие DI6 на светодиод", LedList),
    Mask(0x077, "Изменение. Действие DI6 на реле "),
};

// The whole table: the shared blocks (events/shared_rows.h, events/group_rows.h)
// spliced among M57's own.
constexpr auto Rows = JoinRows(DeviceEventRows, ConfigurationHead, ControlSettingRows, ConfigurationTail,
                               InputCommonRows, InputRows, NarrowInputRows, RelayRows, DisplayRows, GroupOneRows, GroupTwoHeadRows,
                               GroupTwoUndervoltage2Rows, GroupTwoReclosingRows, OscillographRows);
static_assert(SortedUnique(Rows));
static_assert(Rows.size() == 405);

}  // namespace

extern const EventTable M57EventTexts{Rows, "Неизвесное"};

}  // namespace events
