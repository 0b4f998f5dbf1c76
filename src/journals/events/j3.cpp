// Event texts of the J3 (DeviceType 2).
#include "journals/events/shared.h"
#include "journals/events/tables.h"

namespace events {

namespace {

// In this file, this two-entry list hides the shared JournalPart, because names in Rows are looked
// up in the unnamed namespace first. Row 0x00B of J3 therefore has no oscillogram journal and no
// trailing blanks, and edits to shared.h do not reach it.
constexpr Choice JournalPart[] = {{0, "аварий"}, {1, "событий"}};
// Hides the shared SeasonPart the same way; here only the winter text ends in a blank.
constexpr Choice SeasonPart[] = {{0, "на летнее"}, {1, "на зимнее "}};
// Event 0x005 reads this pair and setting 0x050 reads the pair below; both map 0 to phase and 1 to
// line measuring, so a change of that coding must be made in both lists.
constexpr Choice MeasureMode[] = {{0, "фазный"}, {1, "линейный"}};
// Only value 0 ends in a blank, and the blanks are part of the logged text.
constexpr Choice MeasureModeSetting[] = {{0, "фазное "}, {1, "линейное"}};
// Same texts as the shared LogicList, which it hides here; the logic rows 0x102 to 0x132 read this
// copy.
constexpr Choice LogicList[] = {{0, "И"}, {1, "ИЛИ"}};
// Time synchronisation: inputs 1 and 2 both read "по DI1".
constexpr Choice ClockSuffix[] = {
    {1, "по DI1"}, {2, "по DI1"}, {250, "от кнопки "}, {251, "по USB"}, {252, "по RS-485"}};

// Events lie below 0x050 and settings run from 0x050 to 0x083. From 0x100 each protection stage
// takes a block of 0x10, and the ЗМН and ЗПН blocks share offsets, so 0x103, 0x113, 0x123 and
// 0x133 are all pickup voltages. Codes 0x010 and 0x011 share a text, but 0x011 maps a speed index
// through SpeedList, with 3 giving "9600".
constexpr EventRow Rows[] = {
    TextRow(0x001, "Включили питание "),
    TextRow(0x002, "Выключили питание "),
    ListRow(0x005, "Изменен режим измерения ", MeasureMode, StandardSuffix),
    TextRow(0x006, "Квитировали события ", StandardSuffix),
    BitsRow(0x007, "Получена команда ТУ ", 7, TelecontrolSuffix),
    BitsRow(0x008, "Изменилось состояние дискретных входов", 1),
    TextRow(0x009, "Установленны заводские настройки ", StandardSuffix),
    TextRow(0x00A, "Калибровка каналов измерения ", StandardSuffix),
    WithValueParts(TextRow(0x00B, "Очищен журнал ", StandardSuffix), JournalPart),
    WithValueParts(TextRow(0x00C, "Авт. перевод времени "), SeasonPart),
    TextRow(0x00D, "Синхронизация времени ", ClockSuffix),
    DecimalRow(0x010, "Изменение Адреса реле "),
    ListRow(0x011, "Изменение Адреса реле ", SpeedList),
    ListRow(0x050, "Изменено режим измерен. ", MeasureModeSetting, StandardSuffix),
    DecimalRow(0x051, "Изменено Ктн ", StandardSuffix),
    ScaledRow(0x060, "Изменено Т демпф ", 2, " сек", StandardSuffix),
    ScaledRow(0x070, "Изменено Т KL1 ", 2, " сек", StandardSuffix),
    ScaledRow(0x071, "Изменено Т KL2 ", 2, " сек", StandardSuffix),
    ScaledRow(0x072, "Изменено Т KL3 ", 2, " сек", StandardSuffix),
    ScaledRow(0x073, "Изменено Т KL4 ", 2, " сек", StandardSuffix),
    ScaledRow(0x074, "Изменено Т KL5", 2, " сек", StandardSuffix),
    ScaledRow(0x075, "Изменено Т KL6 ", 2, " сек", StandardSuffix),
    ScaledRow(0x076, "Изменено Т KL7 ", 2, " сек", StandardSuffix),
    ScaledRow(0x077, "Изменено Т KL8", 2, " сек", StandardSuffix),
    ListRow(0x081, "Изменение Разр RS-485 ", OffOn, StandardSuffix),
    ListRow(0x082, "Изменение Разр. упр. KL1-KL7 по RS-485 ", OffOn, StandardSuffix),
    TextRow(0x083, "Изменение Режим работы реле ", StandardSuffix),

    ListRow(0x100, "Изменение Работа ЗМН-1 ", OffOn, StandardSuffix),
    ListRow(0x101, "Изменение Блок. ЗМН-1 ", OffOn, StandardSuffix),
    ListRow(0x102, "Изменение ЗМН-1  логик ", LogicList, StandardSuffix),
    ScaledRow(0x103, "Изменение U сраб. ЗМН-1 ", 1, " В", StandardSuffix),
    ScaledRow(0x104, "Изменение Т сраб. ЗМН-1 ", 1, " сек", StandardSuffix),
    ListRow(0x110, "Изменение Работа ЗМН-2 ", OffOn, StandardSuffix),
    ListRow(0x111, "Изменение Блок. ЗМН-2 ", OffOn, StandardSuffix),
    ListRow(0x112, "Изменение ЗМН-2  логика ", LogicList, StandardSuffix),
    ScaledRow(0x113, "Изменение U сраб. ЗМН-2 ", 1, " В", StandardSuffix),
    ScaledRow(0x114, "Изменение Т сраб. ЗМН-2 ", 1, " сек", StandardSuffix),
    ListRow(0x120, "Изменение Работа ЗПН-1 ", OffOn, StandardSuffix),
    ListRow(0x121, "Изменение Блок. ЗПН-1 ", OffOn, StandardSuffix),
    ListRow(0x122, "Изменение ЗПН-1  логика ", LogicList, StandardSuffix),
    ScaledRow(0x123, "Изменение U сраб. ЗПН-1 ", 1, " В", StandardSuffix),
    ScaledRow(0x124, "Изменение Т сраб. ЗПН-1 ", 1, " сек", StandardSuffix),
    ListRow(0x130, "Изменение Работа ЗПН-2 ", OffOn, StandardSuffix),
    ListRow(0x131, "Изменение Блок. ЗПН-2 ", OffOn, StandardSuffix),
    ListRow(0x132, "Изменение ЗПН-2  логика ", LogicList, StandardSuffix),
    ScaledRow(0x133, "Изменение U сраб. ЗПН-2 ", 1, " В", StandardSuffix),
    ScaledRow(0x134, "Изменение Т сраб. ЗПН-2 ", 1, " сек", StandardSuffix),
    ListRow(0x140, "Изменение Работа ЗНЗ-1 ", OffOn, StandardSuffix),
    ScaledRow(0x141, "Изменение U сраб. ЗНЗ-1 ", 1, " В", StandardSuffix),
    ScaledRow(0x142, "Изменение Т сраб. ЗНЗ-1 ", 1, " сек", StandardSuffix),
    ListRow(0x150, "Изменение Работа ЗНЗ-2 ", OffOn, StandardSuffix),
    ScaledRow(0x151, "Изменение U сраб. ЗНЗ-2 ", 1, " В", StandardSuffix),
    ScaledRow(0x152, "Изменение Т сраб. ЗНЗ-2 ", 1, " сек", StandardSuffix),
    ListRow(0x160, "Изменение Работа ОБР-1 ", OffOn, StandardSuffix),
    ScaledRow(0x161, "Изменение U сраб. ОБР-1 ", 1, " В", StandardSuffix),
    ScaledRow(0x162, "Изменение Т сраб. ОБР-1 ", 1, " сек", StandardSuffix),
};
// The build fails if a row breaks the ascending order of codes or repeats one, so a new row goes
// in at its code's place.
static_assert(SortedUnique(Rows));
// Pins the row count: 13 event rows, 14 settings up to 0x083 and 29 stage rows make 56. Adding or
// removing a row means changing this number.
static_assert(std::size(Rows) == 56);

}  // namespace

// extern gives this namespace-scope const object external linkage, which const alone would
// withhold, so other files can name the table; Rows and the lists stay local.
extern const EventTable J3Events{Rows, "Неизвесное"};

}  // namespace events
