// Event texts of the M7 (DeviceType 9): operational events, configuration,
// discrete inputs and the МТЗ, ЗНЗ, АПВ and УРОВ settings of group 1.
// Latin letters: DI, KL (the L of "КL"), VD, USB, RS, channel names, the I and T
// of "I  сраб" and "T  сраб", the A of " A." and the c of " c.".
#include "journals/events/shared_rows.h"
#include "journals/events/tables.h"

namespace events {

namespace {

// Setting 0x063. In each of the four input lists, value 0 makes the input an external protection
// input and value 1 picks that input's own function, so the lists differ only in their second
// entry.
constexpr Choice Input3List[] = {{0, "Внешняя защита"}, {1, "Блокировка защит"}};
// Setting 0x064; the guillemets and the trailing blank of value 1 are part of the logged text.
constexpr Choice Input4List[] = {{0, "Внешняя защита"}, {1, "VD13 + «АЧР+ЧАПВ» "}};
// Setting 0x065, where value 1 assigns DI5 to closing the breaker.
constexpr Choice Input5List[] = {{0, "Внешняя защита"}, {1, "включение ВВ"}};
// Setting 0x066, where value 1 assigns DI6 to opening the breaker.
constexpr Choice Input6List[] = {{0, "Внешняя защита"}, {1, "отключение ВВ"}};

// No local JournalPart or SeasonPart exists here, unlike J3 and J7, so 0x00B and 0x00C read the
// namespace-wide lists, which in shared.h add the oscillogram journal as value 2 and end the
// journal texts in blanks. Events lie below 0x050 and configuration runs from 0x050 to 0x06C. From
// 0x070 to 0x093, each input from DI3 to DI11 takes four rows: inversion, time, LED and relays.
// Stage blocks of 0x10 follow: МТЗ at 0x100, 0x110 and 0x120, ЗНЗ at 0x140 and 0x150, and АПВ and
// УРОВ from 0x1A0. Offsets match within each kind, so 0x102, 0x112 and 0x122 are all МТЗ pickup
// currents.
constexpr EventRow Rows[] = {
    TextRow(0x001, "Включили питание"),
    TextRow(0x002, "Выключили питание"),
    TextRow(0x003, "Ком. на вкл. ВВ ", BreakerOnSuffix),
    TextRow(0x004, "Ком. на выкл. ВВ ", BreakerOffSuffix),
    WithValueParts(TextRow(0x005, "Переключение групп уст. на ", GroupSwitchSuffix), GroupSwitchPart),
    TextRow(0x006, "Квитировали события ", StandardSuffix),
    BitsRow(0x007, "Получена команда ТУ ", 11, TelecontrolSuffix),
    BitsGapRow(0x008, "Изменилось состояние дискретных входов", 12),
    TextRow(0x009, "Установлены заводские настройки ", StandardSuffix),
    WithValueParts(TextRow(0x00A, "Калибровка канала измерения ", StandardSuffix), ChannelPart),
    WithValueParts(TextRow(0x00B, "Очищен журнал ", StandardSuffix), JournalPart),
    WithValueParts(TextRow(0x00C, "Автоматический перевод времени "), SeasonPart),
    TextRow(0x00D, "НЦЭВО"),
    TextRow(0x00E, "ЗОЦН"),
    DecimalRow(0x010, "Изменение Адреса реле "),
    ListRow(0x011, "Изменение Адреса реле ", SpeedList),

    Integer(0x050, "Изменение Ктт ", ""),
    Integer(0x051, "Изменение Ктто. ", ""),
    List(0x053, "Изменение Группа уставок ", GroupChoiceList),
    Hundredths(0x056, "Изменение Т вкл. симм. ", " c."),
    OnOff(0x057, "Изменение Управление ВВ  "),
    OnOff(0x058, "Изменение Запись по сети "),
    List(0x059, "Изменение Разрешение ТУ  ", TelecontrolPermitList),
    Mask(0x05B, "Изменение. Назначение реле НЦВО", 11),
    Mask(0x05D, "Изменение. Назначение реле сигнализация", 11),
    OnOff(0x05E, "Изменение. инверсия КL"),
    List(0x061, "Изменение Инверсия DI1 ", InversionList),
    List(0x062, "Изменение Инверсия DI2 ", InversionList),
    List(0x063, "Изменение Вход DI3 ", Input3List),
    List(0x064, "Изменение Вход DI4 ", Input4List),
    List(0x065, "Изменение Вход DI5 ", Input5List),
    List(0x066, "Изменение Вход DI6 ", Input6List),
    BitsGapRow(0x06C, "Изменение. DI МТЗ", 12, StandardSuffix),

    List(0x070, "Изменение. инверсия DI3 ", InversionList),
    TimesTen(0x071, "Изменение. Настройки DI3 ", " мсек."),
    Mask(0x072, "Изменение. Действие DI3 на светодиод", 10),
    Mask(0x073, "Изменение. Действие DI3 на реле ", 11),
    List(0x074, "Изменение. инверсия DI4 ", InversionList),
    TimesTen(0x075, "Изменение. Настройки DI4 ", " мсек."),
    Mask(0x076, "Изменение. Действие DI4 на светодиод", 13),
    Mask(0x077, "Изменение. Действие DI4 на реле ", 11),
    List(0x078, "Изменение. инверсия DI5 ", InversionList),
    TimesTen(0x079, "Изменение. Настройки DI5 ", " мсек."),
    Mask(0x07A, "Изменение. Действие DI5 на светодиод", 13),
    Mask(0x07B, "Изменение. Действие DI5 на реле ", 11),
    List(0x07C, "Изменение. инверсия DI6 ", InversionList),
    TimesTen(0x07D, "Изменение. Настройки DI6 ", " мсек."),
    Mask(0x07E, "Изменение. Действие DI6 на светодиод", 13),
    Mask(0x07F, "Изменение. Действие DI6 на реле ", 11),
    List(0x080, "Изменение. инверсия DI7 ", InversionList),
    TimesTen(0x081, "Изменение. Настройки DI7 ", " мсек."),
    Mask(0x082, "Изменение. Действие DI7 на светодиод", 13),
    Mask(0x083, "Изменение. Действие DI7 на реле ", 11),
    List(0x084, "Изменение. инверсия DI8", InversionList),
    TimesTen(0x085, "Изменение. Настройки DI8 ", " мсек."),
    Mask(0x086, "Изменение. Действие DI8 на светодиод", 13),
    Mask(0x087, "Изменение. Действие DI8 на реле ", 11),
    List(0x088, "Изменение. инверсия DI9 ", InversionList),
    TimesTen(0x089, "Изменение. Настройки DI9 ", " мсек."),
    Mask(0x08A, "Изменение. Действие DI9 на светодиод", 13),
    Mask(0x08B, "Изменение. Действие DI9 на реле ", 11),
    List(0x08C, "Изменение. инверсия DI10 ", InversionList),
    TimesTen(0x08D, "Изменение. Настройки DI10 ", " мсек."),
    Mask(0x08E, "Изменение. Действие DI10 на светодиод", 13),
    Mask(0x08F, "Изменение. Действие DI10 на реле ", 11),
    List(0x090, "Изменение. инверсия DI11 ", InversionList),
    TimesTen(0x091, "Изменение. Настройки DI11 ", " мсек."),
    Mask(0x092, "Изменение. Действие DI11 на светодиод", 13),
    Mask(0x093, "Изменение. Действие DI11 на реле ", 11),

    OnOff(0x100, "Изменен МТЗ1-1 Работа "),
    Mask(0x101, "Изменен МТЗ1-1 Блок. по DI ", 12),
    Tenths(0x102, "Изменен МТЗ1-1 I  сраб", " A."),
    Hundredths(0x103, "Изменен МТЗ1-1 T  сраб", " сек."),
    List(0x104, "Изменен МТЗ1-1 Характеристика", CurveList),
    OnOff(0x105, "Изменен МТЗ1-1 Ускорение "),
    Hundredths(0x106, "Изменен МТЗ1-1 Т ускор", " сек."),
    OnOff(0x108, "Изменен МТЗ1-1 ПУСК АПВ "),
    OnOff(0x109, "Изменен МТЗ1-1 УРОВ "),
    Mask(0x10B, "Изменен МТЗ1-1 Назн. реле РАБОТА ", 11),
    OnOff(0x110, "Изменен МТЗ2-1 Работа "),
    Mask(0x111, "Изменен МТЗ2-1 Блок. по DI ", 12),
    Tenths(0x112, "Изменен МТЗ2-1 I  сраб", " A."),
    Hundredths(0x113, "Изменен МТЗ2-1 T  сраб", " сек."),
    List(0x114, "Изменен МТЗ2-1 Характеристика", CurveList),
    OnOff(0x115, "Изменен МТЗ2-1 Ускорение "),
    Hundredths(0x116, "Изменен МТЗ2-1 Т ускор", " сек."),
    OnOff(0x118, "Изменен МТЗ2-1 ПУСК АПВ "),
    OnOff(0x119, "Изменен МТЗ2-1 УРОВ "),
    Mask(0x11B, "Изменен МТЗ2-1 Назн. реле РАБОТА ", 11),
    OnOff(0x120, "Изменен МТЗ3-1 Работа "),
    Mask(0x121, "Изменен МТЗ3-1 Блок. по DI ", 12),
    Tenths(0x122, "Изменен МТЗ3-1 I  сраб", " A."),
    Hundredths(0x123, "Изменен МТЗ3-1 T  сраб", " сек."),
    List(0x124, "Изменен МТЗ3-1 Характеристика", CurveList),
    OnOff(0x125, "Изменен МТЗ3-1 Ускорение "),
    Hundredths(0x126, "Изменен МТЗ3-1 Т ускор", " сек."),
    OnOff(0x128, "Изменен МТЗ3-1 ПУСК АПВ "),
    OnOff(0x129, "Изменен МТЗ3-1 УРОВ "),
    Mask(0x12B, "Изменен МТЗ3-1 Назн. реле РАБОТА ", 11),

    OnOff(0x140, "Изменен ЗНЗ1-1 Работа "),
    Mask(0x141, "Изменен ЗНЗ1-1 Блок. по DI ", 12),
    Hundredths(0x142, "Изменен ЗНЗ1-1 I  сраб", " A."),
    Hundredths(0x143, "Изменен ЗНЗ1-1 T  сраб", " сек."),
    OnOff(0x144, "Изменен ЗНЗ1-1 ПУСК АПВ "),
    OnOff(0x145, "Изменен ЗНЗ1-1 УРОВ "),
    Mask(0x147, "Изменен ЗНЗ1-1 Назн. реле РАБОТА ", 11),
    OnOff(0x150, "Изменен ЗНЗ2-1 Работа "),
    Mask(0x151, "Изменен ЗНЗ2-1 Блок. по DI ", 12),
    Hundredths(0x152, "Изменен ЗНЗ2-1 I  сраб", " A."),
    Hundredths(0x153, "Изменен ЗНЗ2-1 T  сраб", " сек."),
    OnOff(0x154, "Изменен ЗНЗ2-1 ПУСК АПВ "),
    OnOff(0x155, "Изменен ЗНЗ2-1 УРОВ "),
    Mask(0x157, "Изменен ЗНЗ2-1 Назн. реле РАБОТА ", 11),

    OnOff(0x1A0, "Изменен АПВ1-1 Работа "),
    Mask(0x1A1, "Изменен АПВ1-1 Блок. по DI ", 12),
    Integer(0x1A2, "Изменен АПВ1-1 Т готовности ", " сек."),
    Tenths(0x1A3, "Изменен АПВ1-1 T  сраб", " сек."),
    // Register 421 switches АПВ 2.
    OnOff(0x1A5, "Изменен АПВ2-1 Работа "),
    Tenths(0x1A6, "Изменен АПВ 2-1 Т сраб. ", " сек."),
    Hundredths(0x1A8, "Изменен УРОВ 1-1 Т сраб. ", " сек."),
    Mask(0x1A9, "Изменен УРОВ 1-1 Назн. выходные реле", 11),
};
// The build fails if a code is out of ascending order or repeated. Input blocks step by 4 and
// stage blocks by 0x10, so a new row's code fixes its place in the list.
static_assert(SortedUnique(Rows));
// 121 rows: 16 events, 17 configuration rows, 9 inputs of 4 rows, 3 МТЗ stages of 10, 2 ЗНЗ stages
// of 7, and 8 АПВ and УРОВ rows. That gives 16 + 17 + 36 + 30 + 14 + 8 = 121, and the number must
// change with every added or removed row.
static_assert(std::size(Rows) == 121);

}  // namespace

// extern gives the const table external linkage so the rest of the program can refer to M7Events,
// while the input lists and Rows stay in the unnamed namespace.
extern const EventTable M7Events{Rows, "Неизвесное"};

}  // namespace events
