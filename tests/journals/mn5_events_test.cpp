// Event texts of the MN5 terminal (DeviceType 8).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "event_test_support.h"

namespace {

// Device type under which the MN5 event table is found; every check below goes through it.
constexpr int kMN5 = 8;

using event_test::Texts;
using event_test::Trace;

// Fixes the device type so each check passes only code, source and value.
Texts Describe(uint16_t code, uint16_t source, uint16_t value) {
  return event_test::Describe(kMN5, code, source, value);
}

// valueText is plain text here, so every expected bit string is written out in full.
struct Example {
  uint16_t code, source, value;
  const char* event;
  const char* valueText;
};

// A missing table ends this helper at the assertion; each row's triple is traced so a failure
// names it.
void CheckExamples(const std::vector<Example>& examples) {
  ASSERT_NE(events::EventTableFor(kMN5), nullptr);
  for (const Example& e : examples) {
    SCOPED_TRACE(Trace(e.code, e.source, e.value));
    const Texts t = Describe(e.code, e.source, e.value);
    EXPECT_EQ(t.event, e.event);
    EXPECT_EQ(t.value, e.valueText);
  }
}

// Source and value are matched as whole 16-bit words: 0x0105 adds no suffix to 0x004 although 5
// names DI6, and value 0x0101 picks no group word for 0x005. Sources 0, 7 and 65535 on 0x006 print
// as DI numbers, and 0x00E prints even 250 that way. For 0x00A, value 3 names I0, 7 names U0 and 8
// names nothing.
TEST(MN5EventTexts, TerminalEventsWithTheirOwnSuffixes) {
  CheckExamples({
      {0x001, 250, 0, "Включили питание", ""},
      {0x003, 5, 0, "Ком. на вкл. ВВ по DI5", ""},
      {0x003, 250, 0, "Ком. на вкл. ВВ по кнопке", ""},
      {0x004, 5, 0, "Ком. на выкл. ВВ по DI6", ""},
      {0x004, 6, 0, "Ком. на выкл. ВВ ", ""},
      {0x004, 0x0105, 0, "Ком. на выкл. ВВ ", ""},
      {0x005, 250, 2, "Переключение групп уст. на 2-ю в меню", ""},
      {0x005, 9, 3, "Переключение групп уст. на ", ""},
      {0x005, 8, 1, "Переключение групп уст. на 1-ю по DI8", ""},
      {0x005, 3, 0x0101, "Переключение групп уст. на по DI3", ""},
      {0x006, 0, 0, "Квитировали события от DI0", ""},
      {0x006, 7, 0, "Квитировали события от DI7", ""},
      {0x006, 250, 0, "Квитировали события от кнопки ", ""},
      {0x006, 252, 0, "Квитировали события по RS-485", ""},
      {0x006, 65535, 0, "Квитировали события от DI65535", ""},
      {0x007, 252, 5, "Получена команда ТУ по RS-485 ", "1010000000000000"},
      {0x007, 250, 0, "Получена команда ТУ ", "0000000000000000"},
      {0x008, 252, 0x8000, "Изменилось состояние дискретных входов", "0000000000000001"},
      {0x009, 251, 0, "Установлены заводские настройки по USB", ""},
      {0x00A, 0, 3, "Калибровка канала измерения I0 ", ""},
      {0x00A, 251, 7, "Калибровка канала измерения U0 по USB", ""},
      {0x00A, 0, 8, "Калибровка канала измерения ", ""},
      {0x00B, 252, 2, "Очищен журнал осциллограмм по RS-485", ""},
      {0x00B, 0, 3, "Очищен журнал ", ""},
      {0x00C, 250, 1, "Автоматический перевод времени на зимнее", ""},
      {0x00C, 0, 0, "Автоматический перевод времени на летнее", ""},
      {0x00D, 250, 0, "НЦЭВО", ""},
      {0x00E, 0, 0, "ЗОЦН", ""},
      {0x00E, 12, 0, "ЗОЦН от DI12", ""},
      {0x00E, 250, 0, "ЗОЦН от DI250", ""},
  });
}

// 0x050 with source 0x01FA adds no suffix. Locator words: 0x0D0 shows 1234 as 12,34 with no unit,
// R uses tenths (15 gives 1,5 Ом/км) and L uses hundredths (150 gives 1,5км). 0x053 lists inputs
// up to DI16, so 17 reads empty, and 0x059 reads 255 as ВКЛ, 0 as ОТКЛ and 1 as nothing.
TEST(MN5EventTexts, ConfigurationLocatorAndOscillograph) {
  CheckExamples({
      {0x010, 250, 65535, "Изменение Адреса реле ", "65535"},
      {0x011, 0, 3, "Изменение Адреса реле ", "9600"},
      {0x011, 0, 11, "Изменение Адреса реле ", ""},
      {0x050, 0x01FA, 7, "Изменение Ктт ", "7"},
      {0x052, 250, 100, "Изменение Ктн. от кнопки ", "100"},
      {0x053, 0, 0, "Изменение Группа уставок ", "по напр. мощн."},
      {0x053, 0, 16, "Изменение Группа уставок ", "по входу DI16"},
      {0x053, 0, 17, "Изменение Группа уставок ", ""},
      {0x054, 0, 1, "Изменение. Реж изм. напряжения ", "фазные  "},
      {0x055, 0, 1, "Изменение. Режим измерения I0 ", "расчетное   "},
      {0x056, 0, 5, "Изменение Т вкл. симм. ", "0,05 c."},
      {0x057, 251, 1, "Изменение Управление ВВ  по USB", "ВКЛ"},
      {0x059, 0, 1, "Изменение Разрешение ТУ  ", ""},
      {0x059, 0, 255, "Изменение Разрешение ТУ  ", "ВКЛ"},
      {0x059, 0, 0, "Изменение Разрешение ТУ  ", "ОТКЛ"},
      {0x05A, 0, 65535, "Изменение. Гистерезис по углу ", "-1 град."},
      {0x05A, 0, 30, "Изменение. Гистерезис по углу ", "30 град."},
      {0x05D, 251, 0, "Изменение. Назначение реле сигнализацияпо USB", "0000000000000000"},
      {0x05E, 0, 0, "Изменение. Назначение реле ЗОЦН по DI", "Нет"},
      {0x05F, 0, 2, "Изменение. Назначение DI на квитирование", "на 2-ю"},
      {0x060, 0, 65535, "Изменение Время демпфирования DI ", "655350 мс"},
      {0x060, 0, 2, "Изменение Время демпфирования DI ", "20 мс"},
      {0x063, 0, 1, "Изменение Инверсия DI3 ", "инвертировать"},
      {0x0D0, 0, 1234, "Изменение. К. комп фазн. тока  ", "12,34"},
      {0x0D1, 0, 0, "Изменение. R 1-го участка ", "0 Ом/км"},
      {0x0D2, 0, 150, "Изменение. L 1-го участка ", "1,5км"},
      {0x0D9, 252, 15, "Изменение. R 5-го участка по RS-485", "1,5 Ом/км"},
      {0x0E0, 250, 30, "Изменение. T вкл. подсветки ЖКИ  от кнопки ", "30 сек."},
      {0x0E1, 0, 1, "Изменен подсветкa ЖКИ ", "ВКЛ"},
      {0x500, 250, 30, "Изменение Время записи осциллограммы", "3 сек."},
      {0x501, 0, 5, "Изменение Время до старта осциллограммы", "0,5 сек."},
      {0x502, 0, 0xFFFF, "Изменение Старт отсциллографа по Пуск защ.", "1111111111"},
      {0x503, 251, 2, "Изменение Старт отсциллографа по Раб. защ.", "0100000000"},
      {0x504, 0, 0x8001, "Изменение Старт отсциллографа по DI ", "1000000000000001"},
      {0x505, 252, 1, "Изменение Старт отсциллографа по DI ", "1000000000000000"},
  });
}

// DI7's option mask is 14 characters wide while DI3 and DI8 have 16; 0x07E shows LED 0 as ОТКЛ.
// KL7's mode text has no space before the suffix and KL8's has one. Relay times are the value
// times 10, so 1 gives 10 мсек.
TEST(MN5EventTexts, InputsAndRelays) {
  CheckExamples({
      {0x068, 0, 5, "Изменение. Настройки DI3 ", "1010000000000000"},
      {0x078, 0, 0xFFFF, "Изменение. Настройки DI7 ", "11111111111111"},
      {0x07C, 0, 0xFFFF, "Изменение. Настройки DI8 ", "1111111111111111"},
      {0x069, 0, 0, "Изменение. времени DI3 ", "0 мсек."},
      {0x069, 0, 65535, "Изменение. времени DI3 ", "655350 мсек."},
      {0x06A, 0, 18, "Изменение. Действие DI3 на светодиод", "VD18"},
      {0x06A, 251, 19, "Изменение. Действие DI3 на светодиодпо USB", ""},
      {0x07E, 0, 0, "Изменение. Действие DI8 на светодиод", "ОТКЛ"},
      {0x09F, 5, 3, "Изменение. Действие DI16 на реле ", "1100000000000000"},
      {0x0B6, 250, 0, "Изменен Режим работы KL7от кнопки ", "потенциальный"},
      {0x0B7, 250, 1, "Изменен Режим работы KL8 от кнопки ", "импульсный"},
      {0x0B0, 0, 2, "Изменен Режим работы KL1 ", ""},
      {0x0A9, 251, 0, "Изменение. Время включения KL10  по USB", "0 мсек."},
      {0x0CF, 252, 1, "Изменение. Время отключения KL16  по RS-485", "10 мсек."},
  });
}

// Time 300 in hundredths gives 3 сек. with no trailing zeros; angles are signed, so 65356 is -180
// and 32768 is -32768. Characteristics 3 and 7 have names and 8 reads empty; Пуск по U maps 1 and
// 2 to ЗМН1 and ЗМН2 and 3 to nothing.
TEST(MN5EventTexts, SettingGroupOne) {
  CheckExamples({
      {0x100, 0, 1, "Изменен МТЗ1-1 Работа ", "ВКЛ"},
      {0x100, 0, 2, "Изменен МТЗ1-1 Работа ", ""},
      {0x112, 250, 1234, "Изменен МТЗ2-1 I  сработ кнопки ", "123,4 A."},
      {0x133, 0, 5, "Изменен МТЗ4-1 T  сраб", "0,05 сек."},
      {0x133, 0, 300, "Изменен МТЗ4-1 T  сраб", "3 сек."},
      {0x124, 0, 3, "Изменен МТЗ3-1 Характеристика", "Черезв. инверс"},
      {0x124, 0, 7, "Изменен МТЗ3-1 Характеристика", "Тепл. с част. пам."},
      {0x124, 252, 8, "Изменен МТЗ3-1 Характеристикапо RS-485", ""},
      {0x10F, 0, 2, "Изменен МТЗ1-1 Пуск по U", "ЗМН2"},
      {0x10F, 0, 3, "Изменен МТЗ1-1 Пуск по U", ""},
      {0x10D, 0, 180, "Изменен МТЗ1-1 Угол макс. чувст.", "180 град."},
      {0x10D, 0, 65356, "Изменен МТЗ1-1 Угол макс. чувст.", "-180 град."},
      {0x10D, 0, 32768, "Изменен МТЗ1-1 Угол макс. чувст.", "-32768 град."},
      {0x10E, 0, 0, "Изменен МТЗ1-1 Ширина зоны работы", "0 град."},
      {0x11E, 0, 0, "Изменен МТЗ2-1  Ширина зоны работы", "0 град."},
      {0x109, 0, 5, "Изменен МТЗ1-1 УРОВ ", "1010000000000000"},
      {0x10C, 251, 0, "Изменен МТЗ1-1 Направленностьпо USB", "ОТКЛ"},
      {0x116, 252, 7, "Изменен МТЗ2-1 Т ускорпо RS-485", "0,07 сек."},
      {0x13F, 253, 1, "Изменен МТЗ4-1 Пуск по U", "ЗМН1"},
      {0x142, 0, 150, "Изменен ЗНЗ1-1 I  сраб", "1,5 A."},
      {0x162, 0, 150, "Изменен ОБР1-1 I  сраб", "15 A."},
      {0x149, 0, 65535, "Изменен ЗНЗ1-1 Угол макс. чувст.", "-1 град."},
      {0x1A2, 0, 65535, "Изменен АПВ1-1 Т готовности ", "65535 сек."},
      {0x164, 0, 3, "Изменен ОБР1-1 Характеристика", "Черезв. инверс"},
      {0x164, 250, 8, "Изменен ОБР1-1 Характеристикаот кнопки ", ""},
      {0x182, 0, 1, "Изменен ЗМН1-1 Логика работы", "ИЛИ"},
      {0x182, 0, 2, "Изменен ЗМН1-1 Логика работы", ""},
      {0x140, 0, 2, "Изменен ЗНЗ1-1 Работа ", ""},
      {0x14B, 0, 1, "Изменен ЗНЗ1-1 Пуск по 3U0", "ВКЛ"},
      {0x14A, 251, 0, "Изменен ЗНЗ1-1  Ширина зоны работыпо USB", "0 град."},
      {0x15A, 251, 0, "Изменен ЗНЗ2-1 Ширина зоны работыпо USB", "0 град."},
      {0x183, 0, 1000, "Изменен ЗМН1-1 U  сраб", "100 В."},
      {0x196, 250, 1, "Изменен ЗМН 2-1 блок.КL1 от кнопки ", "ВКЛ"},
      {0x187, 0, 0, "Изменен ЗМН 1-1 блок.ЗОЦН ", "ОТКЛ"},
      {0x1A0, 0, 1, "Изменен АПВ1-1 Работа ", "ВКЛ"},
      {0x1A5, 0, 1, "Изменен АПВ2-1 Работа ", "ВКЛ"},
      {0x1A3, 0, 15, "Изменен АПВ1-1 T  сраб", "1,5 сек."},
      {0x1A4, 252, 1, "Изменен АПВ1-1 ЧАПВпо RS-485", "ВКЛ"},
      {0x1A6, 0, 15, "Изменен АПВ 2-1 Т сраб. ", "1,5 сек."},
      {0x1A8, 0, 15, "Изменен УРОВ 1-1 Т сраб. ", "0,15 сек."},
      {0x1A9, 251, 1, "Изменен УРОВ 1-1 Назн. выходные релепо USB", "1000000000000000"},
  });
}

// In group 2 the first word of each МТЗ stage reads a side list: 0 is ОТКЛ, 1 and 2 are the two
// sides and 3 is nothing. Scaling matches group 1, e.g. 0x383 shows 5 as 0,5 В.
TEST(MN5EventTexts, SettingGroupTwo) {
  CheckExamples({
      {0x300, 0, 1, "Изменен МТЗ1-2 Работа ", "Вкл. по стор. НН"},
      {0x300, 0, 2, "Изменен МТЗ1-2 Работа ", "Вкл. по стор. ВН"},
      {0x300, 0, 3, "Изменен МТЗ1-2 Работа ", ""},
      {0x330, 0, 0, "Изменен МТЗ4-2 Работа ", "ОТКЛ"},
      {0x317, 251, 1, "Изменен МТЗ2-2 Блок. по 2-гарм. по USB", "ВКЛ"},
      {0x31E, 252, 0, "Изменен МТЗ2-2  Ширина зоны работырпо RS-485", "0 град."},
      {0x30E, 0, 0, "Изменен МТЗ1-2  Ширина зоны работы", "0 град."},
      {0x32E, 0, 0, "Изменен МТЗ3-2  Ширина зоны работы", "0 град."},
      {0x34A, 0, 0, "Изменен ЗНЗ1-2 Ширина зоны работы", "0 град."},
      {0x339, 0, 5, "Изменен МТЗ4-2 УРОВ ", "1010000000000000"},
      {0x345, 0, 5, "Изменен ЗНЗ1-2 УРОВ ", "1010000000000000"},
      {0x344, 0, 1, "Изменен ЗНЗ1-2 ПУСК АПВ ", "ВКЛ"},
      {0x344, 0, 5, "Изменен ЗНЗ1-2 ПУСК АПВ ", ""},
      {0x342, 0, 5, "Изменен ЗНЗ1-2 I  сраб", "0,05 A."},
      {0x362, 0, 5, "Изменен ОБР1-2 I  сраб", "0,5 A."},
      {0x383, 0, 1000, "Изменен ЗМН1-2 U  сраб", "100 В."},
      {0x383, 0, 5, "Изменен ЗМН1-2 U  сраб", "0,5 В."},
      {0x392, 0, 0, "Изменен ЗМН2-2 Логика работы", "И"},
      {0x396, 250, 1, "Изменен ЗМН 2-2 блок.КL1 от кнопки ", "ВКЛ"},
      {0x3A2, 0, 65535, "Изменен АПВ1-2 Т готовности ", "65535 сек."},
      {0x3A3, 0, 15, "Изменен АПВ1-2 T  сраб", "1,5 сек."},
      {0x3A8, 0, 15, "Изменен УРОВ 1-2 Т сраб. ", "0,15 сек."},
      {0x3A5, 0, 1, "Изменен АПВ2-2 Работа ", "ВКЛ"},
      {0x3A0, 0, 1, "Изменен АПВ1-2 Работа ", "ВКЛ"},
      {0x3A6, 5, 7, "Изменен АПВ 2-2 Т сраб. ", "0,7 сек."},
      {0x30D, 0, 65356, "Изменен МТЗ1-2 Угол макс. чувст.", "-180 град."},
      {0x35A, 0, 30, "Изменен ЗНЗ2-2 Ширина зоны работы", "30 град."},
      {0x374, 252, 8, "Изменен ОБР2-2 Характеристикапо RS-485", ""},
      {0x3A9, 250, 3, "Изменен УРОВ 1-2 Назн. выходные релеот кнопки ", "1100000000000000"},
  });
}

// The codes with a row, as the terminal's register map lays them out.
std::set<uint16_t> Ranges(std::initializer_list<std::pair<uint16_t, uint16_t>> ranges) {
  // Inclusive pairs; the unsigned counter lets a pair end at 0xFFFF without wrapping.
  std::set<uint16_t> codes;
  for (auto [from, to] : ranges)
    for (unsigned c = from; c <= to; ++c) codes.insert(static_cast<uint16_t>(c));
  return codes;
}

// Built once on first use; the sections hold 55, 104, 64 + 67 and 131 codes, the totals the next
// test checks.
const std::set<uint16_t>& DocumentedCodes() {
  static const std::set<uint16_t> codes = Ranges({
      // general, locator and display, oscillograph
      {0x001, 0x00E}, {0x010, 0x011}, {0x050, 0x063}, {0x0D0, 0x0DA}, {0x0E0, 0x0E1}, {0x500, 0x505},
      // inputs and relays
      {0x068, 0x0CF},
      // group 1
      {0x100, 0x13F}, {0x140, 0x14B}, {0x150, 0x15B}, {0x160, 0x168}, {0x170, 0x178}, {0x180, 0x187},
      {0x190, 0x197}, {0x1A0, 0x1A6}, {0x1A8, 0x1A9},
      // group 2
      {0x300, 0x34B}, {0x350, 0x35B}, {0x360, 0x368}, {0x370, 0x378}, {0x380, 0x387}, {0x390, 0x397},
      {0x3A0, 0x3A6}, {0x3A8, 0x3A9},
  });
  return codes;
}

TEST(MN5EventTexts, CodeSetIsTheRegisterMap) {
  const events::EventTable* table = events::EventTableFor(kMN5);
  ASSERT_NE(table, nullptr);
  std::set<uint16_t> codes;
  for (const events::EventRow& row : table->rows) codes.insert(row.code);
  // A set smaller than the row list means some code has two rows; the equality that follows
  // catches codes that are missing or extra.
  EXPECT_EQ(codes.size(), table->rows.size());
  // 55 general, locator, display and oscillograph codes, 104 input and relay codes, 64 МТЗ plus 67
  // other codes in group 1, and 131 in group 2.
  EXPECT_EQ(DocumentedCodes().size(), 55u + 104u + 64u + 67u + 131u);
  EXPECT_EQ(codes, DocumentedCodes());
}

// The fixed list holds the codes just outside each range plus 0x2FF, 0x4FF and 0xFFFF. Each probe
// must read unknown with an empty value for DI, button, USB and RS-485 sources alike.
TEST(MN5EventTexts, CodesWithoutRowReadUnknownWhateverSourceAndValue) {
  std::vector<uint16_t> probes = {0x000, 0x00F, 0x012, 0x04F, 0x064, 0x067, 0x0DB, 0x0DF, 0x0E2, 0x0FF,
                                  0x14C, 0x15F, 0x169, 0x17F, 0x188, 0x19F, 0x1A7, 0x1AA, 0x2FF, 0x34C,
                                  0x35F, 0x369, 0x37F, 0x388, 0x39F, 0x3A7, 0x3AA, 0x4FF, 0x506, 0xFFFF};
  // Every code without a row up to 0x600, too.
  for (unsigned c = 0; c <= 0x600; ++c)
    if (!DocumentedCodes().count(static_cast<uint16_t>(c))) probes.push_back(static_cast<uint16_t>(c));
  for (uint16_t code : probes)
    for (uint16_t source : {0, 5, 250, 251, 252})
      for (uint16_t value : {0, 1, 255, 65535}) {
        SCOPED_TRACE(Trace(code, source, value));
        const Texts t = Describe(code, source, value);
        EXPECT_EQ(t.event, "Неизвесное");
        EXPECT_EQ(t.value, "");
      }
}

String Ones(int n) { return String(static_cast<size_t>(n), '1'); }

// Search resumes past the inserted text, so a replacement containing the pattern, such as DI3 to
// DI13, is not matched again.
String ReplaceAll(String s, const String& from, const String& to) {
  for (size_t at = s.find(from); at != String::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// Input DIn repeats the rows of DI3 with its own number; only DI7's option
// mask is 14 bits wide.
TEST(MN5EventTexts, InputRowsFollowDI3) {
  // Texts of DI3's four words; input n uses code 0x068 + 4*(n-3) + w, so DI16's word 3 is 0x09F.
  const char* di3[] = {"Изменение. Настройки DI3 ", "Изменение. времени DI3 ", "Изменение. Действие DI3 на светодиод",
                       "Изменение. Действие DI3 на реле "};
  for (int n = 3; n <= 16; ++n)
    for (int w = 0; w < 4; ++w) {
      const auto code = static_cast<uint16_t>(0x068 + 4 * (n - 3) + w);
      // Word 2 takes n so the LED reads VDn; the other words take 0xFFFF, the full mask and the
      // longest time.
      const uint16_t value = w == 2 ? static_cast<uint16_t>(n) : 0xFFFF;
      SCOPED_TRACE(Trace(code, 251, value));
      const Texts t = Describe(code, 251, value);
      EXPECT_EQ(t.event, ReplaceAll(di3[w], "DI3", "DI" + std::to_string(n)) + "по USB");
      // 0x078 is DI7's option word, the only one 14 characters wide; 65535 times 10 is 655350.
      const String values[] = {Ones(code == 0x078 ? 14 : 16), "655350 мсек.", "VD" + std::to_string(n), Ones(16)};
      EXPECT_EQ(t.value, values[w]);
    }
}

// Group 1: function literal, stage number and the text of the word.
struct Word {
  // Offset of the word within a stage's block of 16 codes.
  int p;
  // Text after the stage number, starting with the group mark -1.
  const char* wordText;
  uint16_t value;
  const char* valueText;
};

// The code is first + 16*(k-1) + p and the source is 252, so the event must end in по RS-485.
// Unlike the M57 helper, an exception replaces only the word text and keeps function and stage:
// 0x11E expects Изменен МТЗ2-1  Ширина зоны работы.
void CheckStages(const char* function, uint16_t first, int stages, const std::vector<Word>& words,
                 const std::map<uint16_t, String>& exceptions) {
  for (int k = 1; k <= stages; ++k)
    for (const Word& w : words) {
      const auto code = static_cast<uint16_t>(first + 16 * (k - 1) + w.p);
      SCOPED_TRACE(Trace(code, 252, w.value));
      const Texts t = Describe(code, 252, w.value);
      const auto ex = exceptions.find(code);
      const String wordText = ex != exceptions.end() ? ex->second : String(w.wordText);
      EXPECT_EQ(t.event, function + std::to_string(k) + wordText + "по RS-485");
      EXPECT_EQ(t.value, w.valueText);
    }
}

// МТЗ stages 2 to 4 write the zone width with two spaces and stage 1 with one. Т ускор 1200 in
// hundredths reads 12 сек. with its zeros dropped.
TEST(MN5EventTexts, GroupOneStagesFollowTheirWordTables) {
  CheckStages("Изменен МТЗ", 0x100, 4,
              {{0, "-1 Работа ", 1, "ВКЛ"},
               {1, "-1 Блок. по DI ", 5, "1010000000000000"},
               {2, "-1 I  сраб", 1234, "123,4 A."},
               {3, "-1 T  сраб", 1234, "12,34 сек."},
               {4, "-1 Характеристика", 0, "Независимая"},
               {5, "-1 Ускорение ", 0, "ОТКЛ"},
               {6, "-1 Т ускор", 1200, "12 сек."},
               {7, "-1 Блок. по 2-гарм. ", 1, "ВКЛ"},
               {8, "-1 ПУСК АПВ ", 1, "ВКЛ"},
               {9, "-1 УРОВ ", 0x8000, "0000000000000001"},
               {10, "-1 Назн. реле ЛЗШ ", 2, "0100000000000000"},
               {11, "-1 Назн. реле РАБОТА ", 0xFFFF, Ones(16).c_str()},
               {12, "-1 Направленность", 1, "ВКЛ"},
               {13, "-1 Угол макс. чувст.", 65535, "-1 град."},
               {14, "-1 Ширина зоны работы", 90, "90 град."},
               {15, "-1 Пуск по U", 0, "ОТКЛ"}},
              {{0x11E, "-1  Ширина зоны работы"}, {0x12E, "-1  Ширина зоны работы"}, {0x13E, "-1  Ширина зоны работы"}});
  // 65356 read as signed 16-bit is -180; direction 2 is past its list and reads empty.
  CheckStages("Изменен ЗНЗ", 0x140, 2,
              {{0, "-1 Работа ", 1, "ВКЛ"},
               {1, "-1 Блок. по DI ", 1, "1000000000000000"},
               {2, "-1 I  сраб", 5, "0,05 A."},
               {3, "-1 T  сраб", 5, "0,05 сек."},
               {4, "-1 ПУСК АПВ ", 0, "ОТКЛ"},
               {5, "-1 УРОВ ", 5, "1010000000000000"},
               {6, "-1 Назн. реле ЛЗШ ", 5, "1010000000000000"},
               {7, "-1 Назн. реле РАБОТА ", 5, "1010000000000000"},
               {8, "-1 Направленность", 2, ""},
               {9, "-1 Угол макс. чувст.", 32767, "32767 град."},
               {10, "-1 Ширина зоны работы", 65356, "-180 град."},
               {11, "-1 Пуск по 3U0", 1, "ВКЛ"}},
              {{0x14A, "-1  Ширина зоны работы"}});
  // ОБР current is in tenths (5 gives 0,5 A), where ЗНЗ uses hundredths; characteristic 6 has a
  // name.
  CheckStages("Изменен ОБР", 0x160, 2,
              {{0, "-1 Работа ", 1, "ВКЛ"},
               {1, "-1 Блок. по DI ", 5, "1010000000000000"},
               {2, "-1 I  сраб", 5, "0,5 A."},
               {3, "-1 T  сраб", 5, "0,05 сек."},
               {4, "-1 Характеристика", 6, "Тепл. без пам."},
               {5, "-1 ПУСК АПВ ", 1, "ВКЛ"},
               {6, "-1 УРОВ ", 5, "1010000000000000"},
               {7, "-1 Назн. реле ЛЗШ ", 5, "1010000000000000"},
               {8, "-1 Назн. реле РАБОТА ", 5, "1010000000000000"}},
              {});
  // Only words 0 to 5 follow the pattern; 0x186 and 0x187 have their own literals and are checked
  // by example.
  CheckStages("Изменен ЗМН", 0x180, 2,
              {{0, "-1 Работа ", 0, "ОТКЛ"},
               {1, "-1 Блок. по DI ", 5, "1010000000000000"},
               {2, "-1 Логика работы", 0, "И"},
               {3, "-1 U  сраб", 1234, "123,4 В."},
               {4, "-1 T  сраб", 1234, "12,34 сек."},
               {5, "-1 Назн. реле РАБОТА ", 5, "1010000000000000"}},
              {});
}

// Group 2 is group 1 plus 0x200 with the mark "-2" for "-1", apart from the
// side list of МТЗ word 0 and three zone-width literals.
TEST(MN5EventTexts, GroupTwoIsGroupOneWithItsMark) {
  const events::EventTable* table = events::EventTableFor(kMN5);
  ASSERT_NE(table, nullptr);
  const std::map<uint16_t, String> ownLiterals = {
      {0x30E, "Изменен МТЗ1-2  Ширина зоны работы"},
      {0x31E, "Изменен МТЗ2-2  Ширина зоны работыр"},
      {0x34A, "Изменен ЗНЗ1-2 Ширина зоны работы"},
  };
  const std::set<uint16_t> sideList = {0x300, 0x310, 0x320, 0x330};
  int compared = 0;
  for (unsigned c1 = 0x100; c1 <= 0x1A9; ++c1) {
    const auto code1 = static_cast<uint16_t>(c1);
    const auto code2 = static_cast<uint16_t>(c1 + 0x200);
    // A group 1 code must have a row exactly when its twin does, so unlike the M57 terminal no
    // group 1 code lacks a twin.
    ASSERT_EQ(events::FindEventRow(*table, code1) != nullptr, events::FindEventRow(*table, code2) != nullptr)
        << Trace(code1, 0, 0);
    // Codes with no row in either group are skipped.
    if (!events::FindEventRow(*table, code1)) continue;
    ++compared;
    for (uint16_t source : {0, 250, 251, 252, 253})
      for (uint16_t value : {0, 1, 2, 5, 8, 150, 1234, 32768, 65535}) {
        SCOPED_TRACE(Trace(code2, source, value));
        const Texts g1 = Describe(code1, source, value);
        const Texts g2 = Describe(code2, source, value);
        String event = g1.event;
        const size_t mark = event.find("-1");
        ASSERT_NE(mark, String::npos);
        event.replace(mark, 2, "-2");
        const auto own = ownLiterals.find(code2);
        if (own != ownLiterals.end()) {
          // Button, USB and RS-485 for 250, 251 and 252, and nothing for 0 or 253.
          const String suffix = source == 250 ? "от кнопки " : source == 251 ? "по USB" : source == 252 ? "по RS-485" : "";
          event = own->second + suffix;
        }
        EXPECT_EQ(g2.event, event);
        if (sideList.count(code2)) {
          const char* side[] = {"ОТКЛ", "Вкл. по стор. НН", "Вкл. по стор. ВН"};
          // Values past the side list read empty.
          EXPECT_EQ(g2.value, value <= 2 ? side[value] : "");
        } else {
          EXPECT_EQ(g2.value, g1.value);
        }
      }
  }
  // 64 МТЗ codes plus the 67 other group 1 codes, i.e. every group 1 row.
  EXPECT_EQ(compared, 64 + 67);
}

// The exact decimal of Value / 10 and Value / 100 with ',' and no trailing
// zeros, worked out in whole numbers.
String ExactDecimal(unsigned value, unsigned divisor) {
  // Whole part by integer division, e.g. 1234 / 100 = 12.
  String s = std::to_string(value / divisor);
  // Adding the divisor before printing keeps leading zeros: 5 % 100 + 100 = 105 gives 05, and 1234
  // % 100 + 100 = 134 gives 34.
  String frac = std::to_string(value % divisor + divisor).substr(1);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  // When all fraction digits were zeros no comma is written, so 1200 / 100 reads 12.
  if (!frac.empty()) s += "," + frac;
  return s;
}

// Compares every 16-bit value with the exact decimal: 0x500 in tenths with сек. and 0x0D0 in
// hundredths with no unit, so 65535 must read 6553,5 сек. and 655,35. ASSERT ends the test at the
// first mismatch instead of reporting thousands.
TEST(MN5EventTexts, TenthsAndHundredthsAreExactForEveryValue) {
  for (unsigned v = 0; v <= 0xFFFF; ++v) {
    const auto value = static_cast<uint16_t>(v);
    ASSERT_EQ(Describe(0x500, 0, value).value, ExactDecimal(v, 10) + " сек.") << v;
    ASSERT_EQ(Describe(0x0D0, 0, value).value, ExactDecimal(v, 100)) << v;
  }
}

}  // namespace
