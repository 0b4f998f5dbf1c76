// Event texts of the M7 (DeviceType 9): operational events, configuration,
// discrete inputs and the МТЗ, ЗНЗ, АПВ and УРОВ settings of group 1.
// Latin letters: DI, KL (the L of "КL"), VD, USB, RS, channel names, the I and T
// of "I  сраб" and "T  сраб", the A of " A." and the c of " c.".
#include "journals/events/shared.h"
#include "journals/events/tables.h"

namespace events {

namespace {

constexpr Choice ChannelPart[] = {
    {0, "Ia "}, {1, "Ib "}, {2, "Ic "}, {3, "I0 "}, {4, "Ua "}, {5, "Ub "}, {6, "Uc "}, {7, "U0 "}};
constexpr Choice JournalPart[] = {{0, "аварий "}, {1, "событий "}, {2, "осциллограмм "}};
constexpr Choice SeasonPart[] = {{0, "на летнее"}, {1, "на зимнее"}};

constexpr Choice GroupList[] = {
    {0, "по напр. мощн."}, {1, "на 1-ю"},         {2, "на 2-ю"},         {3, "по входу DI3"},
    {4, "по входу DI4"},   {5, "по входу DI5"},   {6, "по входу DI6"},   {7, "по входу DI7"},
    {8, "по входу DI8"},   {9, "по входу DI9"},   {10, "по входу DI10"}, {11, "по входу DI11"},
    {12, "по входу DI12"}, {13, "по входу DI13"}, {14, "по входу DI14"}, {15, "по входу DI15"},
    {16, "по входу DI16"},
};
constexpr Choice TelecontrolList[] = {{0, "ОТКЛ"}, {255, "ВКЛ"}};
constexpr Choice InversionList[] = {{0, "не инвертировать"}, {1, "инвертировать"}};
constexpr Choice Input3List[] = {{0, "Внешняя защита"}, {1, "Блокировка защит"}};
constexpr Choice Input4List[] = {{0, "Внешняя защита"}, {1, "VD13 + «АЧР+ЧАПВ» "}};
constexpr Choice Input5List[] = {{0, "Внешняя защита"}, {1, "включение ВВ"}};
constexpr Choice Input6List[] = {{0, "Внешняя защита"}, {1, "отключение ВВ"}};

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

    DecimalRow(0x050, "Изменение Ктт ", StandardSuffix),
    DecimalRow(0x051, "Изменение Ктто. ", StandardSuffix),
    ListRow(0x053, "Изменение Группа уставок ", GroupList, StandardSuffix),
    ScaledRow(0x056, "Изменение Т вкл. симм. ", 2, " c.", StandardSuffix),
    ListRow(0x057, "Изменение Управление ВВ  ", OffOn, StandardSuffix),
    ListRow(0x058, "Изменение Запись по сети ", OffOn, StandardSuffix),
    ListRow(0x059, "Изменение Разрешение ТУ  ", TelecontrolList, StandardSuffix),
    BitsRow(0x05B, "Изменение. Назначение реле НЦВО", 11, StandardSuffix),
    BitsRow(0x05D, "Изменение. Назначение реле сигнализация", 11, StandardSuffix),
    ListRow(0x05E, "Изменение. инверсия КL", OffOn, StandardSuffix),
    ListRow(0x061, "Изменение Инверсия DI1 ", InversionList, StandardSuffix),
    ListRow(0x062, "Изменение Инверсия DI2 ", InversionList, StandardSuffix),
    ListRow(0x063, "Изменение Вход DI3 ", Input3List, StandardSuffix),
    ListRow(0x064, "Изменение Вход DI4 ", Input4List, StandardSuffix),
    ListRow(0x065, "Изменение Вход DI5 ", Input5List, StandardSuffix),
    ListRow(0x066, "Изменение Вход DI6 ", Input6List, StandardSuffix),
    BitsGapRow(0x06C, "Изменение. DI МТЗ", 12, StandardSuffix),

    ListRow(0x070, "Изменение. инверсия DI3 ", InversionList, StandardSuffix),
    Times10Row(0x071, "Изменение. Настройки DI3 ", " мсек.", StandardSuffix),
    BitsRow(0x072, "Изменение. Действие DI3 на светодиод", 10, StandardSuffix),
    BitsRow(0x073, "Изменение. Действие DI3 на реле ", 11, StandardSuffix),
    ListRow(0x074, "Изменение. инверсия DI4 ", InversionList, StandardSuffix),
    Times10Row(0x075, "Изменение. Настройки DI4 ", " мсек.", StandardSuffix),
    BitsRow(0x076, "Изменение. Действие DI4 на светодиод", 13, StandardSuffix),
    BitsRow(0x077, "Изменение. Действие DI4 на реле ", 11, StandardSuffix),
    ListRow(0x078, "Изменение. инверсия DI5 ", InversionList, StandardSuffix),
    Times10Row(0x079, "Изменение. Настройки DI5 ", " мсек.", StandardSuffix),
    BitsRow(0x07A, "Изменение. Действие DI5 на светодиод", 13, StandardSuffix),
    BitsRow(0x07B, "Изменение. Действие DI5 на реле ", 11, StandardSuffix),
    ListRow(0x07C, "Изменение. инверсия DI6 ", InversionList, StandardSuffix),
    Times10Row(0x07D, "Изменение. Настройки DI6 ", " мсек.", StandardSuffix),
    BitsRow(0x07E, "Изменение. Действие DI6 на светодиод", 13, StandardSuffix),
    BitsRow(0x07F, "Изменение. Действие DI6 на реле ", 11, StandardSuffix),
    ListRow(0x080, "Изменение. инверсия DI7 ", InversionList, StandardSuffix),
    Times10Row(0x081, "Изменение. Настройки DI7 ", " мсек.", StandardSuffix),
    BitsRow(0x082, "Изменение. Действие DI7 на светодиод", 13, StandardSuffix),
    BitsRow(0x083, "Изменение. Действие DI7 на реле ", 11, StandardSuffix),
    ListRow(0x084, "Изменение. инверсия DI8", InversionList, StandardSuffix),
    Times10Row(0x085, "Изменение. Настройки DI8 ", " мсек.", StandardSuffix),
    BitsRow(0x086, "Изменение. Действие DI8 на светодиод", 13, StandardSuffix),
    BitsRow(0x087, "Изменение. Действие DI8 на реле ", 11, StandardSuffix),
    ListRow(0x088, "Изменение. инверсия DI9 ", InversionList, StandardSuffix),
    Times10Row(0x089, "Изменение. Настройки DI9 ", " мсек.", StandardSuffix),
    BitsRow(0x08A, "Изменение. Действие DI9 на светодиод", 13, StandardSuffix),
    BitsRow(0x08B, "Изменение. Действие DI9 на реле ", 11, StandardSuffix),
    ListRow(0x08C, "Изменение. инверсия DI10 ", InversionList, StandardSuffix),
    Times10Row(0x08D, "Изменение. Настройки DI10 ", " мсек.", StandardSuffix),
    BitsRow(0x08E, "Изменение. Действие DI10 на светодиод", 13, StandardSuffix),
    BitsRow(0x08F, "Изменение. Действие DI10 на реле ", 11, StandardSuffix),
    ListRow(0x090, "Изменение. инверсия DI11 ", InversionList, StandardSuffix),
    Times10Row(0x091, "Изменение. Настройки DI11 ", " мсек.", StandardSuffix),
    BitsRow(0x092, "Изменение. Действие DI11 на светодиод", 13, StandardSuffix),
    BitsRow(0x093, "Изменение. Действие DI11 на реле ", 11, StandardSuffix),

    ListRow(0x100, "Изменен МТЗ1-1 Работа ", OffOn, StandardSuffix),
    BitsRow(0x101, "Изменен МТЗ1-1 Блок. по DI ", 12, StandardSuffix),
    ScaledRow(0x102, "Изменен МТЗ1-1 I  сраб", 1, " A.", StandardSuffix),
    ScaledRow(0x103, "Изменен МТЗ1-1 T  сраб", 2, " сек.", StandardSuffix),
    ListRow(0x104, "Изменен МТЗ1-1 Характеристика", CurveList, StandardSuffix),
    ListRow(0x105, "Изменен МТЗ1-1 Ускорение ", OffOn, StandardSuffix),
    ScaledRow(0x106, "Изменен МТЗ1-1 Т ускор", 2, " сек.", StandardSuffix),
    ListRow(0x108, "Изменен МТЗ1-1 ПУСК АПВ ", OffOn, StandardSuffix),
    ListRow(0x109, "Изменен МТЗ1-1 УРОВ ", OffOn, StandardSuffix),
    BitsRow(0x10B, "Изменен МТЗ1-1 Назн. реле РАБОТА ", 11, StandardSuffix),
    ListRow(0x110, "Изменен МТЗ2-1 Работа ", OffOn, StandardSuffix),
    BitsRow(0x111, "Изменен МТЗ2-1 Блок. по DI ", 12, StandardSuffix),
    ScaledRow(0x112, "Изменен МТЗ2-1 I  сраб", 1, " A.", StandardSuffix),
    ScaledRow(0x113, "Изменен МТЗ2-1 T  сраб", 2, " сек.", StandardSuffix),
    ListRow(0x114, "Изменен МТЗ2-1 Характеристика", CurveList, StandardSuffix),
    ListRow(0x115, "Изменен МТЗ2-1 Ускорение ", OffOn, StandardSuffix),
    ScaledRow(0x116, "Изменен МТЗ2-1 Т ускор", 2, " сек.", StandardSuffix),
    ListRow(0x118, "Изменен МТЗ2-1 ПУСК АПВ ", OffOn, StandardSuffix),
    ListRow(0x119, "Изменен МТЗ2-1 УРОВ ", OffOn, StandardSuffix),
    BitsRow(0x11B, "Изменен МТЗ2-1 Назн. реле РАБОТА ", 11, StandardSuffix),
    ListRow(0x120, "Изменен МТЗ3-1 Работа ", OffOn, StandardSuffix),
    BitsRow(0x121, "Изменен МТЗ3-1 Блок. по DI ", 12, StandardSuffix),
    ScaledRow(0x122, "Изменен МТЗ3-1 I  сраб", 1, " A.", StandardSuffix),
    ScaledRow(0x123, "Изменен МТЗ3-1 T  сраб", 2, " сек.", StandardSuffix),
    ListRow(0x124, "Изменен МТЗ3-1 Характеристика", CurveList, StandardSuffix),
    ListRow(0x125, "Изменен МТЗ3-1 Ускорение ", OffOn, StandardSuffix),
    ScaledRow(0x126, "Изменен МТЗ3-1 Т ускор", 2, " сек.", StandardSuffix),
    ListRow(0x128, "Изменен МТЗ3-1 ПУСК АПВ ", OffOn, StandardSuffix),
    ListRow(0x129, "Изменен МТЗ3-1 УРОВ ", OffOn, StandardSuffix),
    BitsRow(0x12B, "Изменен МТЗ3-1 Назн. реле РАБОТА ", 11, StandardSuffix),

    ListRow(0x140, "Изменен ЗНЗ1-1 Работа ", OffOn, StandardSuffix),
    BitsRow(0x141, "Изменен ЗНЗ1-1 Блок. по DI ", 12, StandardSuffix),
    ScaledRow(0x142, "Изменен ЗНЗ1-1 I  сраб", 2, " A.", StandardSuffix),
    ScaledRow(0x143, "Изменен ЗНЗ1-1 T  сраб", 2, " сек.", StandardSuffix),
    ListRow(0x144, "Изменен ЗНЗ1-1 ПУСК АПВ ", OffOn, StandardSuffix),
    ListRow(0x145, "Изменен ЗНЗ1-1 УРОВ ", OffOn, StandardSuffix),
    BitsRow(0x147, "Изменен ЗНЗ1-1 Назн. реле РАБОТА ", 11, StandardSuffix),
    ListRow(0x150, "Изменен ЗНЗ2-1 Работа ", OffOn, StandardSuffix),
    BitsRow(0x151, "Изменен ЗНЗ2-1 Блок. по DI ", 12, StandardSuffix),
    ScaledRow(0x152, "Изменен ЗНЗ2-1 I  сраб", 2, " A.", StandardSuffix),
    ScaledRow(0x153, "Изменен ЗНЗ2-1 T  сраб", 2, " сек.", StandardSuffix),
    ListRow(0x154, "Изменен ЗНЗ2-1 ПУСК АПВ ", OffOn, StandardSuffix),
    ListRow(0x155, "Изменен ЗНЗ2-1 УРОВ ", OffOn, StandardSuffix),
    BitsRow(0x157, "Изменен ЗНЗ2-1 Назн. реле РАБОТА ", 11, StandardSuffix),

    ListRow(0x1A0, "Изменен АПВ1-1 Работа ", OffOn, StandardSuffix),
    BitsRow(0x1A1, "Изменен АПВ1-1 Блок. по DI ", 12, StandardSuffix),
    DecimalRow(0x1A2, "Изменен АПВ1-1 Т готовности ", StandardSuffix, " сек."),
    ScaledRow(0x1A3, "Изменен АПВ1-1 T  сраб", 1, " сек.", StandardSuffix),
    // Register 421 switches АПВ 2.
    ListRow(0x1A5, "Изменен АПВ2-1 Работа ", OffOn, StandardSuffix),
    ScaledRow(0x1A6, "Изменен АПВ 2-1 Т сраб. ", 1, " сек.", StandardSuffix),
    ScaledRow(0x1A8, "Изменен УРОВ 1-1 Т сраб. ", 2, " сек.", StandardSuffix),
    BitsRow(0x1A9, "Изменен УРОВ 1-1 Назн. выходные реле", 11, StandardSuffix),
};
static_assert(SortedUnique(Rows));
static_assert(std::size(Rows) == 121);

}  // namespace

extern const EventTable M7Events{Rows, "Неизвесное"};

}  // namespace events
