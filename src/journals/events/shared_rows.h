#pragma once
// Row helpers and row blocks that several event tables share, and the join
// that splices blocks into one table at compile time. A block here is held by
// the tables of variant codes 8, 10 and 11 byte for byte; a table that departs
// from a block keeps its own rows instead.
#include <array>
#include <cstddef>

#include "journals/events/shared.h"

namespace events {

// Rows with the standard source suffix, one per value form.
constexpr EventRow OnOff(uint16_t code, const char* text) { return ListRow(code, text, OffOn, StandardSuffix); }
constexpr EventRow List(uint16_t code, const char* text, Choices list) {
  return ListRow(code, text, list, StandardSuffix);
}
constexpr EventRow Mask(uint16_t code, const char* text, uint8_t highestBit = 15) {
  return BitsRow(code, text, highestBit, StandardSuffix);
}
constexpr EventRow Integer(uint16_t code, const char* text, const char* unit) {
  return DecimalRow(code, text, StandardSuffix, unit);
}
constexpr EventRow Signed(uint16_t code, const char* text, const char* unit) {
  return SignedRow(code, text, unit, StandardSuffix);
}
constexpr EventRow TimesTen(uint16_t code, const char* text, const char* unit) {
  return Times10Row(code, text, unit, StandardSuffix);
}
constexpr EventRow Tenths(uint16_t code, const char* text, const char* unit) {
  return ScaledRow(code, text, 1, unit, StandardSuffix);
}
constexpr EventRow Hundredths(uint16_t code, const char* text, const char* unit) {
  return ScaledRow(code, text, 2, unit, StandardSuffix);
}

// Blocks in code order, each sorted; JoinRows concatenates blocks into one
// array, and the table checks the result with SortedUnique.
template <size_t... N>
constexpr std::array<EventRow, (N + ...)> JoinRows(const EventRow (&... blocks)[N]) {
  std::array<EventRow, (N + ...)> rows{};
  size_t at = 0;
  auto append = [&](const auto& block) {
    for (const EventRow& r : block) rows[at++] = r;
  };
  (append(blocks), ...);
  return rows;
}

// Terminal events, the relay address and the RS-485 speed (no suffix on the last two).
inline constexpr EventRow DeviceEventRows[] = {
    TextRow(0x001, "Включили питание"),
    TextRow(0x002, "Выключили питание"),
    TextRow(0x003, "Ком. на вкл. ВВ ", BreakerOnSuffix),
    TextRow(0x004, "Ком. на выкл. ВВ ", BreakerOffSuffix),
    WithValueParts(TextRow(0x005, "Переключение групп уст. на ", GroupSwitchSuffix), GroupSwitchPart),
    WithSourceNumber(TextRow(0x006, "Квитировали события ", StandardSuffix), "от DI"),
    BitsRow(0x007, "Получена команда ТУ ", 15, TelecontrolSuffix),
    BitsRow(0x008, "Изменилось состояние дискретных входов", 15),
    TextRow(0x009, "Установлены заводские настройки ", StandardSuffix),
    WithValueParts(TextRow(0x00A, "Калибровка канала измерения ", StandardSuffix), ChannelPart),
    WithValueParts(TextRow(0x00B, "Очищен журнал ", StandardSuffix), JournalPart),
    WithValueParts(TextRow(0x00C, "Автоматический перевод времени "), SeasonPart),
    TextRow(0x00D, "НЦЭВО"),
    WithSourceNumber(TextRow(0x00E, "ЗОЦН", NoSuffixForSourceZero), " от DI"),
    DecimalRow(0x010, "Изменение Адреса реле "),
    ListRow(0x011, "Изменение Адреса реле ", SpeedList),
};

// Switch-on time, breaker control, saving over the network, telecontrol, angle
// hysteresis and the НЦЭВО relays.
inline constexpr EventRow ControlSettingRows[] = {
    Hundredths(0x056, "Изменение Т вкл. симм. ", " c."),
    OnOff(0x057, "Изменение Управление ВВ  "),
    OnOff(0x058, "Изменение Запись по сети "),
    List(0x059, "Изменение Разрешение ТУ  ", TelecontrolPermitList),
    Signed(0x05A, "Изменение. Гистерезис по углу ", " град."),
    Mask(0x05B, "Изменение. Назначение реле НЦЭВО "),
};

// Damping time of all inputs, inversion of DI1 and DI2.
inline constexpr EventRow InputCommonRows[] = {
    TimesTen(0x060, "Изменение Время демпфирования DI ", " мс"),
    List(0x061, "Изменение Инверсия DI1 ", InversionList),
    List(0x062, "Изменение Инверсия DI2 ", InversionList),
};

// DI7 to DI16 of the FR5 and M57 terminals: option word 3 bits wide, time,
// LED, relays.
inline constexpr EventRow NarrowInputRows[] = {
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

// Switch-on time, mode and switch-off time of KL1 to KL16; no blank after "KL7"
// of 0x0B6, two blanks before the suffix of the times.
inline constexpr EventRow RelayRows[] = {
    TimesTen(0x0A0, "Изменение. Время включения KL1  ", " мсек."),
    TimesTen(0x0A1, "Изменение. Время включения KL2  ", " мсек."),
    TimesTen(0x0A2, "Изменение. Время включения KL3  ", " мсек."),
    TimesTen(0x0A3, "Изменение. Время включения KL4  ", " мсек."),
    TimesTen(0x0A4, "Изменение. Время включения KL5  ", " мсек."),
    TimesTen(0x0A5, "Изменение. Время включения KL6  ", " мсек."),
    TimesTen(0x0A6, "Изменение. Время включения KL7  ", " мсек."),
    TimesTen(0x0A7, "Изменение. Время включения KL8  ", " мсек."),
    TimesTen(0x0A8, "Изменение. Время включения KL9  ", " мсек."),
    TimesTen(0x0A9, "Изменение. Время включения KL10  ", " мсек."),
    TimesTen(0x0AA, "Изменение. Время включения KL11  ", " мсек."),
    TimesTen(0x0AB, "Изменение. Время включения KL12  ", " мсек."),
    TimesTen(0x0AC, "Изменение. Время включения KL13  ", " мсек."),
    TimesTen(0x0AD, "Изменение. Время включения KL14  ", " мсек."),
    TimesTen(0x0AE, "Изменение. Время включения KL15  ", " мсек."),
    TimesTen(0x0AF, "Изменение. Время включения KL16  ", " мсек."),
    List(0x0B0, "Изменен Режим работы KL1 ", RelayModeList),
    List(0x0B1, "Изменен Режим работы KL2 ", RelayModeList),
    List(0x0B2, "Изменен Режим работы KL3 ", RelayModeList),
    List(0x0B3, "Изменен Режим работы KL4 ", RelayModeList),
    List(0x0B4, "Изменен Режим работы KL5 ", RelayModeList),
    List(0x0B5, "Изменен Режим работы KL6 ", RelayModeList),
    List(0x0B6, "Изменен Режим работы KL7", RelayModeList),
    List(0x0B7, "Изменен Режим работы KL8 ", RelayModeList),
    List(0x0B8, "Изменен Режим работы KL9 ", RelayModeList),
    List(0x0B9, "Изменен Режим работы KL10 ", RelayModeList),
    List(0x0BA, "Изменен Режим работы KL11 ", RelayModeList),
    List(0x0BB, "Изменен Режим работы KL12 ", RelayModeList),
    List(0x0BC, "Изменен Режим работы KL13 ", RelayModeList),
    List(0x0BD, "Изменен Режим работы KL14 ", RelayModeList),
    List(0x0BE, "Изменен Режим работы KL15 ", RelayModeList),
    List(0x0BF, "Изменен Режим работы KL16 ", RelayModeList),
    TimesTen(0x0C0, "Изменение. Время отключения KL1  ", " мсек."),
    TimesTen(0x0C1, "Изменение. Время отключения KL2  ", " мсек."),
    TimesTen(0x0C2, "Изменение. Время отключения KL3  ", " мсек."),
    TimesTen(0x0C3, "Изменение. Время отключения KL4  ", " мсек."),
    TimesTen(0x0C4, "Изменение. Время отключения KL5  ", " мсек."),
    TimesTen(0x0C5, "Изменение. Время отключения KL6  ", " мсек."),
    TimesTen(0x0C6, "Изменение. Время отключения KL7  ", " мсек."),
    TimesTen(0x0C7, "Изменение. Время отключения KL8  ", " мсек."),
    TimesTen(0x0C8, "Изменение. Время отключения KL9  ", " мсек."),
    TimesTen(0x0C9, "Изменение. Время отключения KL10  ", " мсек."),
    TimesTen(0x0CA, "Изменение. Время отключения KL11  ", " мсек."),
    TimesTen(0x0CB, "Изменение. Время отключения KL12  ", " мсек."),
    TimesTen(0x0CC, "Изменение. Время отключения KL13  ", " мсек."),
    TimesTen(0x0CD, "Изменение. Время отключения KL14  ", " мсек."),
    TimesTen(0x0CE, "Изменение. Время отключения KL15  ", " мсек."),
    TimesTen(0x0CF, "Изменение. Время отключения KL16  ", " мсек."),
};

// Display backlight: the T of 0x0E0 and the last a of 0x0E1 are Latin.
inline constexpr EventRow DisplayRows[] = {
    Integer(0x0E0, "Изменение. T вкл. подсветки ЖКИ  ", " сек."),
    OnOff(0x0E1, "Изменен подсветкa ЖКИ "),
};

// Oscillograph settings: no suffix; 0x504 and 0x505 share one text.
inline constexpr EventRow OscillographRows[] = {
    ScaledRow(0x500, "Изменение Время записи осциллограммы", 1, " сек."),
    ScaledRow(0x501, "Изменение Время до старта осциллограммы", 1, " сек."),
    BitsRow(0x502, "Изменение Старт отсциллографа по Пуск защ.", 9),
    BitsRow(0x503, "Изменение Старт отсциллографа по Раб. защ.", 9),
    BitsRow(0x504, "Изменение Старт отсциллографа по DI ", 15),
    BitsRow(0x505, "Изменение Старт отсциллографа по DI ", 15),
};

}  // namespace events
