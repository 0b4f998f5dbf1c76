// Event texts of the J7 tap-changer regulator (DeviceType 4).
#include "journals/events/shared.h"
#include "journals/events/tables.h"

namespace events {

namespace {

// Hides the shared three-entry JournalPart inside this file, so row 0x00B offers only the alarm
// and event journals, with no trailing blank.
constexpr Choice JournalPart[] = {{0, "аварий"}, {1, "событий"}};
// Hides the shared SeasonPart; here only the winter text ends in a blank.
constexpr Choice SeasonPart[] = {{0, "на летнее"}, {1, "на зимнее "}};

// Sources of the raise command 0x003 are input 5, the button at 250, and USB and RS-485 at 251 and
// 252, which, unlike StandardSuffix, carry "ТУ" before the channel.
constexpr Choice RaiseSuffix[] = {{5, "по DI5"}, {250, "от кнопки "}, {251, "ТУ по USB"}, {252, "ТУ по RS-485"}};
// Matches RaiseSuffix except that the lower command 0x004 takes its input source from 6.
constexpr Choice LowerSuffix[] = {{6, "по DI6"}, {250, "от кнопки "}, {251, "ТУ по USB"}, {252, "ТУ по RS-485"}};
// Sources of the mode change 0x005 are inputs 3 to 8 by their own number, then 250 to 252 with the
// StandardSuffix texts.
constexpr Choice ModeSuffix[] = {{3, "по DI3"},       {4, "по DI4"},  {5, "по DI5"},   {6, "по DI6"},
                                 {7, "по DI7"},       {8, "по DI8"},  {250, "от кнопки "}, {251, "по USB"},
                                 {252, "по RS-485"}};
// Only input 5 appears as a clock source, in line with value 1 of ClockInputList below.
constexpr Choice ClockSuffix[] = {{5, "по DI5"}, {250, "от кнопки "}, {251, "по USB"}, {252, "по RS-485"}};

// Read by both the mode-change event 0x005 and configuration row 0x070, so one edit changes both
// texts.
constexpr Choice ModeList[] = {{0, "Диспетчер"}, {1, "Автомат"}};
// Read by both 0x00E and 0x071. Values 2 and 3 name one voltage channel checked by the other, and
// value 4 hands control to input DI5.
constexpr Choice ChannelList[] = {
    {0, "U1"}, {1, "U2"}, {2, "U1 с конт. U2"}, {3, "U2 с конт. U1"}, {4, "по входу DI5"}};
// Setting 0x02E: 0 switches synchronisation off, and 1 assigns it to DI5.
constexpr Choice ClockInputList[] = {{0, "ОТКЛ"}, {1, "DI5"}};
// Used by 0x052 for I1 and by 0x055 for I2, so both map 0 to 1 A and 1 to 5 A.
constexpr Choice RatedCurrentList[] = {{0, "1 А"}, {1, "5 А"}};
// Group 1U compensation, row 0x104. Compensation2 for 2U differs only by the trailing blank of
// value 0, so merging the two would change the 2U text.
constexpr Choice Compensation1[] = {
    {0, "отключена"}, {1, "по каналу I1"}, {2, "по каналу I2"}, {3, "по каналу I1+I2"}};
constexpr Choice Compensation2[] = {
    {0, "отключена "}, {1, "по каналу I1"}, {2, "по каналу I2"}, {3, "по каналу I1+I2"}};

// "T" of "T сраб.", "T повт. команд", "T ускор." is Latin; " cек" starts with a Latin c.
constexpr EventRow Rows[] = {
    TextRow(0x001, "Включили питание "),
    TextRow(0x002, "Выключили питание"),
    TextRow(0x003, "Перекл. привода в сторону прибавить ", RaiseSuffix),
    TextRow(0x004, "Перекл.привода в сторону убавить ", LowerSuffix),
    ListRow(0x005, "Изменен режим работы ", ModeList, ModeSuffix),
    TextRow(0x006, "Квитировали события ", StandardSuffix),
    BitsRow(0x007, "Получена команда ТУ ", 7, TelecontrolSuffix),
    BitsRow(0x008, "Изменилось состояние дискретных входов ", 1),
    TextRow(0x009, "Установленны заводские настройки ", StandardSuffix),
    TextRow(0x00A, "Калибровка каналов измерения ", StandardSuffix),
    WithValueParts(TextRow(0x00B, "Очищен журнал ", StandardSuffix), JournalPart),
    WithValueParts(TextRow(0x00C, "Авт. перевод времени "), SeasonPart),
    TextRow(0x00D, "Синхронизация времени ", ClockSuffix),
    ListRow(0x00E, "Изменение конф. Канал управления ", ChannelList, StandardSuffix),
    TextRow(0x028, "Изменение параметра конфигурации ", StandardSuffix),
    TextRow(0x029, "Изменение параметра конфигурации ", StandardSuffix),
    TextRow(0x02A, "Изменение параметра конфигурации ", StandardSuffix),
    TextRow(0x02B, "Изменение параметра конфигурации ", StandardSuffix),
    ListRow(0x02D, "Изменение конф. Перевод времени ", OffOn, StandardSuffix),
    ListRow(0x02E, "Изменение конф. Синхронизация времени ", ClockInputList, StandardSuffix),
    DecimalRow(0x050, "Изменение конф. К1тр ТН ", StandardSuffix),
    DecimalRow(0x051, "Изменение конф. К1тт ТН ", StandardSuffix),
    ListRow(0x052, "Изменение конф. Номинальный ток I1 ", RatedCurrentList, StandardSuffix),
    DecimalRow(0x053, "Изменение конф. К2тр ТН ", StandardSuffix),
    DecimalRow(0x054, "Изменение конф. К2тт ТН ", StandardSuffix),
    ListRow(0x055, "Изменение конф. Номинальный ток I2 ", RatedCurrentList, StandardSuffix),
    Times10Row(0x060, "Изменение конф. Время демпфирования DI ", " мс", StandardSuffix),
    ListRow(0x070, "Изменение конф. Режим работы ", ModeList, StandardSuffix),
    ListRow(0x071, "Изменение конф. Канал управления ", ChannelList, StandardSuffix),
    ListRow(0x080, "Изменение конф. Упр. РПН с лиц. панели ", OffOn, StandardSuffix),
    ListRow(0x081, "Изменение конф. Разр.изм. по RS-485 ", OffOn, StandardSuffix),
    ListRow(0x082, "Изменение конф. Разр. упр. KL1-KL7 по RS-485 ", OffOn, StandardSuffix),

    DecimalRow(0x100, "Изменение уст. 1U: U0 ", StandardSuffix, " В"),
    ScaledRow(0x101, "Изменение уст. 1U: Зона нечувст. ", 1, " В", StandardSuffix),
    DecimalRow(0x102, "Изменение уст. 1U: T сраб. ", StandardSuffix, " cек"),
    DecimalRow(0x103, "Изменение  уст. 1U: Т перекл. ", StandardSuffix, " cек"),
    ListRow(0x104, "Изменение  уст. 1U: Токовая комп. ", Compensation1, StandardSuffix),
    ScaledRow(0x105, "Изменение  уст. 1U: Коэфф. корр K ", 2, "", StandardSuffix),
    ListRow(0x106, "Изменение  уст. 1U: Разрешение РТБ ", OffOn, StandardSuffix),
    ScaledRow(0x107, "Изменение уст. 1U: Уставка РТБ ", 2, " А", StandardSuffix),
    DecimalRow(0x108, "Изменение уст. 1U: T повт. команд ", StandardSuffix, " сек"),
    DecimalRow(0x109, "Изменение  уст. 1U: N повт. команд ", StandardSuffix),
    DecimalRow(0x10A, "Изменение уст. 1U: T ускор. ", StandardSuffix, " сек"),

    DecimalRow(0x300, "Изменение  уст. 2U: U0 ", StandardSuffix, " В"),
    ScaledRow(0x301, "Изменение уст. 2U: Зона нечувст. ", 1, " В", StandardSuffix),
    DecimalRow(0x302, "Изменение уст. 2U: T сраб. ", StandardSuffix, " cек"),
    DecimalRow(0x303, "Изменение уст. 2U: Т перекл.-2 ", StandardSuffix, " cек"),
    ListRow(0x304, "Изменение уст. 2U: Токовая комп. ", Compensation2, StandardSuffix),
    ScaledRow(0x305, "Изменение уст. 2U: Коэфф. корр K ", 2, "", StandardSuffix),
    ListRow(0x306, "Изменение  уст. 2U: Разрешение РТБ ", OffOn, StandardSuffix),
    ScaledRow(0x307, "Изменение уст. 2U:  Уставка РТБ ", 2, " А", StandardSuffix),
    DecimalRow(0x308, "Изменение уст. 2U: T повт. команд ", StandardSuffix, " сек"),
    DecimalRow(0x309, "Изменение уст. 2U: N повт. команд", StandardSuffix),
    DecimalRow(0x30A, "Изменение уст. 2U: T ускор. ", StandardSuffix, " сек"),
};
// The build fails if codes fall out of ascending order or repeat. The 2U block repeats 1U 0x200
// higher, from 0x100–0x10A to 0x300–0x30A, and any row added to one group must be placed by its
// own code.
static_assert(SortedUnique(Rows));
// 54 rows: 14 events up to 0x00E, 18 configuration rows up to 0x082, and 11 settings in each of
// the two groups. This number must change with every added or removed row.
static_assert(std::size(Rows) == 54);

}  // namespace

// External linkage lets other files name the J7 table, while the lists and rows above stay local
// to this file.
extern const EventTable J7Events{Rows, "Неизвесное"};

}  // namespace events
