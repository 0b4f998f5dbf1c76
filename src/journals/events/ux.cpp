// Event texts of the UX terminal (DeviceType 12).
#include "journals/events/shared.h"
#include "journals/events/tables.h"

namespace events {

namespace {

// Measurement channels named by the value of event 0x00A, from 0 to 3.
constexpr Choice ChannelPart[] = {{0, "I1 AC"}, {1, "I1 DC"}, {2, "I2 AC"}, {3, "I2 DC"}};

constexpr Choice NetworkList[] = {{1, "на постоянного тока"}, {2, "на переменного тока"}};
// On is 255 rather than 1, so the only values listed for event 0x059 are 0 and 255.
constexpr Choice TelecontrolList[] = {{0, "ОТКЛ"}, {255, "ВКЛ"}};
constexpr Choice InversionList[] = {{0, "не инвертировать, "}, {1, "инвертировать, "}};
// Values 0 to 2 name the operating algorithm for events 0x073 to 0x07E.
constexpr Choice AlgorithmList[] = {{0, " на Алгоритм  А"}, {1, " на Алгоритм  В"}, {2, " на Алгоритм  С"}};
constexpr Choice TripList[] = {{0, " Не ОТКЛ"}, {1, "ОТКЛ"}};

// UX keeps all its rows here instead of splicing in the shared blocks, and several of its rows
// depart from them. Its telecontrol mask stops at bit 11 and its input mask at bit 12, where the
// shared rows use 15. Input n has its inversion at 0x060 + n and its algorithm at 0x070 + n: input
// 14 gives 0x06E and 0x07E. Inputs 1 and 2 have no algorithm row, so 0x071 and 0x072 are absent.
constexpr EventRow Rows[] = {
    TextRow(0x001, "Включили питание"),
    TextRow(0x002, "Выключили питание"),
    TextRow(0x006, "Квитировали события ", StandardSuffix),
    BitsRow(0x007, "Получена команда ТУ ", 11, TelecontrolSuffix),
    BitsRow(0x008, "Изменилось состояние дискретных входов", 12),
    TextRow(0x009, "Установлены заводские настройки ", StandardSuffix),
    WithValueParts(TextRow(0x00A, "Калибровка канала измерения ", StandardSuffix), ChannelPart),
    DecimalRow(0x010, "Изменение Адреса реле "),
    ListRow(0x011, "Изменение Адреса реле ", SpeedList),
    ListOrDecimalRow(0x050, "Изменение Тип сети", NetworkList, StandardSuffix),
    DecimalRow(0x051, "Изменение Ктто. ", StandardSuffix),
    ListRow(0x058, "Изменение Запись по сети ", OffOn, StandardSuffix),
    ListRow(0x059, "Изменение Разрешение ТУ  ", TelecontrolList, StandardSuffix),
    ListRow(0x061, "Изменение. Вход 1 Инверсия", InversionList, StandardSuffix),
    ListRow(0x062, "Изменение. Вход 2 Инверсия", InversionList, StandardSuffix),
    ListRow(0x063, "Изменение. Вход 3 Инверсия", InversionList, StandardSuffix),
    ListRow(0x064, "Изменение. Вход 4 Инверсия", InversionList, StandardSuffix),
    ListRow(0x065, "Изменение. Вход 5 Инверсия", InversionList, StandardSuffix),
    ListRow(0x066, "Изменение. Вход 6 Инверсия", InversionList, StandardSuffix),
    ListRow(0x067, "Изменение. Вход 7 Инверсия", InversionList, StandardSuffix),
    ListRow(0x068, "Изменение. Вход 8 Инверсия", InversionList, StandardSuffix),
    ListRow(0x069, "Изменение. Вход 9 Инверсия", InversionList, StandardSuffix),
    ListRow(0x06A, "Изменение. Вход 10 Инверсия", InversionList, StandardSuffix),
    ListRow(0x06B, "Изменение. Вход 11 Инверсия", InversionList, StandardSuffix),
    ListRow(0x06C, "Изменение. Вход 12 Инверсия", InversionList, StandardSuffix),
    ListRow(0x06D, "Изменение. Вход 13 Инверсия", InversionList, StandardSuffix),
    ListRow(0x06E, "Изменение. Вход 14 Инверсия", InversionList, StandardSuffix),
    ListRow(0x073, "Изменение. Вход 3 Алг. раб.", AlgorithmList, StandardSuffix),
    ListRow(0x074, "Изменение. Вход 4 Алг. раб.", AlgorithmList, StandardSuffix),
    ListRow(0x075, "Изменение. Вход 5 Алг. раб.", AlgorithmList, StandardSuffix),
    ListRow(0x076, "Изменение. Вход 6 Алг. раб.", AlgorithmList, StandardSuffix),
    ListRow(0x077, "Изменение. Вход 7 Алг. раб.", AlgorithmList, StandardSuffix),
    ListRow(0x078, "Изменение. Вход 8 Алг. раб.", AlgorithmList, StandardSuffix),
    ListRow(0x079, "Изменение. Вход 9 Алг. раб.", AlgorithmList, StandardSuffix),
    ListRow(0x07A, "Изменение. Вход 10 Алг. раб.", AlgorithmList, StandardSuffix),
    ListRow(0x07B, "Изменение. Вход 11 Алг. раб.", AlgorithmList, StandardSuffix),
    ListRow(0x07C, "Изменение. Вход 12 Алг. раб.", AlgorithmList, StandardSuffix),
    ListRow(0x07D, "Изменение. Вход 13 Алг. раб.", AlgorithmList, StandardSuffix),
    ListRow(0x07E, "Изменение. Вход 14 Алг. раб.", AlgorithmList, StandardSuffix),
    ListRow(0x081, "Изменение. Разр. отк. KL1 ", TripList, StandardSuffix),
    ListRow(0x082, "Изменение. Разр. отк. KL2 ", TripList, StandardSuffix),
    Times10Row(0x100, "Изменение. I сраб I1 ", " мА.", StandardSuffix),
    Times10Row(0x101, "Изменение. I сраб I2 ", " мА.", StandardSuffix),
    ScaledRow(0x102, "Изменение. T сраб I1 ", 2, " с.", StandardSuffix),
    ScaledRow(0x103, "Изменение. T сраб I2 ", 2, " с.", StandardSuffix),
    ScaledRow(0x104, "Изменение. T Действ KL1 ", 1, " с.", StandardSuffix),
    ScaledRow(0x105, "Изменение. T Действ KL2 ", 1, " с.", StandardSuffix),
};
// Compilation fails if a row is added out of code order or repeats a code, so new rows must go in
// at their sorted place.
static_assert(SortedUnique(Rows));
// 9 terminal rows, 4 settings, 14 inversions, 12 algorithms, 2 trip permits and 6 thresholds make
// 47, so any added or removed row must change this count too.
static_assert(std::size(Rows) == 47);

}  // namespace

// The extern gives this const object the external linkage that tables.h declares; without it a
// namespace-scope const object would have internal linkage.
extern const EventTable UXEvents{Rows, "Неизвесное"};

}  // namespace events
