// Event texts of the FR5 terminal (DeviceType 10).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "event_test_support.h"

namespace {

// Passed both to EventTableFor and, through Describe, as the variant.
constexpr int kFR5 = 10;

// Expected texts include the source suffix exactly as it is appended, sometimes with no space
// before it.
struct Example {
  uint16_t code, source, value;
  const char* event;
  const char* valueText;
};

void CheckExamples(const std::vector<Example>& examples) {
  // Describe returns a placeholder text when there is no table; stopping here keeps every example
  // from failing with that text instead.
  ASSERT_NE(events::EventTableFor(kFR5), nullptr);
  for (const Example& e : examples) {
    SCOPED_TRACE(event_test::Trace(e.code, e.source, e.value));
    const event_test::Texts t = event_test::Describe(kFR5, e.code, e.source, e.value);
    EXPECT_EQ(t.event, e.event);
    EXPECT_EQ(t.value, e.valueText);
  }
}

TEST(FR5EventTexts, TerminalEvents) {
  // Sources 252, 251 and 250 add the RS-485, USB and button suffixes. Some codes name other
  // sources as a DI number (0x006 source 65535 gives "DI65535"), while 0x00E and 0x005 add nothing
  // for sources 0 and 9. Value 32768 (bit 15 only) prints as the 16-digit string with its single 1
  // last. For 0x011, 10 picks "115200" and 65535 gives no text.
  CheckExamples({
      {0x007, 252, 3, "Получена команда ТУ по RS-485 ", "1100000000000000"},
      {0x007, 250, 3, "Получена команда ТУ ", "1100000000000000"},
      {0x006, 0, 0, "Квитировали события от DI0", ""},
      {0x006, 65535, 0, "Квитировали события от DI65535", ""},
      {0x006, 250, 0, "Квитировали события от кнопки ", ""},
      {0x00E, 250, 0, "ЗОЦН от DI250", ""},
      {0x00E, 0, 0, "ЗОЦН", ""},
      {0x005, 4, 2, "Переключение групп уст. на 2-ю по DI4", ""},
      {0x005, 251, 3, "Переключение групп уст. на по USB", ""},
      {0x005, 9, 1, "Переключение групп уст. на 1-ю ", ""},
      {0x003, 6, 0, "Ком. на вкл. ВВ ", ""},
      {0x004, 5, 0, "Ком. на выкл. ВВ по DI6", ""},
      {0x00B, 251, 1, "Очищен журнал событий по USB", ""},
      {0x00C, 250, 1, "Автоматический перевод времени на зимнее", ""},
      {0x008, 0, 32768, "Изменилось состояние дискретных входов", "0000000000000001"},
      {0x010, 0, 300, "Изменение Адреса реле ", "300"},
      {0x011, 0, 65535, "Изменение Адреса реле ", ""},
      {0x011, 0, 10, "Изменение Адреса реле ", "115200"},
  });
}

TEST(FR5EventTexts, ConfigurationDisplayAndOscillograph) {
  // Scales differ by row: 0x056 divides by 100 ("1,5 c."), 0x060 multiplies by 10 ("655350 мс"),
  // 0x501 divides by 10. For 0x05A, 65535 reads as signed "-1". For 0x503, 1024 is bit 10, which
  // lies beyond the 10-digit field and so prints all zeros. The two adjacent literals for 0x05D
  // are joined by the compiler into one expected text.
  CheckExamples({
      {0x050, 250, 400, "Изменение Ктт вн от кнопки ", "400"},
      {0x051, 251, 1, "Изменение Ктт нн по USB", "1"},
      {0x056, 251, 150, "Изменение Т вкл. симм. по USB", "1,5 c."},
      {0x05E, 252, 105, "Изменен Коэф. выр. внпо RS-485", "1,05"},
      {0x055, 0, 7, "Изменение. Назначение DI на квитирование", "по входу DI7"},
      {0x055, 252, 0, "Изменение. Назначение DI на квитированиепо RS-485", "Нет"},
      {0x055, 252, 2, "Изменение. Назначение DI на квитированиепо RS-485", "на 2-ю"},
      {0x054, 251, 0, "Изменение Группа уставок по USB", "по напр. мощн."},
      {0x054, 251, 17, "Изменение Группа уставок по USB", ""},
      {0x059, 250, 1, "Изменение Разрешение ТУ  от кнопки ", ""},
      {0x059, 250, 255, "Изменение Разрешение ТУ  от кнопки ", "ВКЛ"},
      {0x05A, 0, 65535, "Изменение. Гистерезис по углу ", "-1 град."},
      {0x05D, 250, 3, "Изменен Группа соеденений" "от кнопки ", "3"},
      {0x060, 0, 65535, "Изменение Время демпфирования DI ", "655350 мс"},
      {0x0E0, 252, 65535, "Изменение. T вкл. подсветки ЖКИ  по RS-485", "65535 сек."},
      {0x0E1, 250, 2, "Изменен подсветкa ЖКИ от кнопки ", ""},
      {0x501, 251, 5, "Изменение Время до старта осциллограммы", "0,5 сек."},
      {0x502, 0, 3, "Изменение Старт отсциллографа по Пуск защ.", "1100000000"},
      {0x503, 250, 1024, "Изменение Старт отсциллографа по Раб. защ.", "0000000000"},
      {0x505, 252, 2, "Изменение Старт отсциллографа по DI ", "0100000000000000"},
  });
}

TEST(FR5EventTexts, InputsAndRelays) {
  // Bit-field width is per row: value 19 gives "11001" for 0x06C but "1100" for 0x068. 65520
  // (0xFFF0) has its low four bits clear, so it prints "0000", or "00001" with five digits. For
  // 0x09E, VD18 is the last named value, and 19 gives no text.
  CheckExamples({
      {0x06C, 252, 19, "Изменение. Настройки DI4 по RS-485", "11001"},
      {0x068, 252, 19, "Изменение. Настройки DI3 по RS-485", "1100"},
      {0x068, 0, 65520, "Изменение. Настройки DI3 ", "0000"},
      {0x070, 0, 65520, "Изменение. Настройки DI5 ", "00001"},
      {0x078, 0, 0, "Изменение. Настройки DI7 ", "0000"},
      {0x069, 251, 25, "Изменение. времени DI3 по USB", "250 мсек."},
      {0x06A, 250, 0, "Изменение. Действие DI3 на светодиодот кнопки ", "ОТКЛ"},
      {0x09E, 252, 18, "Изменение. Действие DI16 на светодиодпо RS-485", "VD18"},
      {0x09E, 252, 19, "Изменение. Действие DI16 на светодиодпо RS-485", ""},
      {0x09F, 253, 5, "Изменение. Действие DI16 на реле ", "1010000000000000"},
      {0x0A4, 251, 20, "Изменение. Время включения KL5  по USB", "200 мсек."},
      {0x0B6, 250, 1, "Изменен Режим работы KL7от кнопки ", "импульсный"},
      {0x0B5, 250, 2, "Изменен Режим работы KL6 от кнопки ", ""},
      {0x0C9, 252, 65535, "Изменение. Время отключения KL10  по RS-485", "655350 мсек."},
  });
}

TEST(FR5EventTexts, CodesWithoutRowsAreUnknown) {
  std::vector<Example> unknown;
  // Each code sits just outside a listed range, inside a gap, or past the last code.
  for (uint16_t code : {0x000, 0x00F, 0x012, 0x04F, 0x063, 0x067, 0x0D0, 0x0DF, 0x0E2, 0x506, 0x1000, 0xFFFF})
    unknown.push_back({code, 252, 1, "Неизвесное", ""});
  CheckExamples(unknown);
}

TEST(FR5EventTexts, SettingGroups) {
  // Values past a row's list give empty text (0x104 with 8, 0x10C with 14). Current scales differ,
  // with 65535 shown as "6553,5" or "655,35". Angle codes read signed, so 32768 becomes "-32768".
  // For 0x169, 4096 is bit 12 and falls outside the 12-digit field. "0,45" and "0,9" show that
  // trailing zeros are dropped.
  CheckExamples({
      {0x114, 252, 5, "Изменен МТЗ2-1 Характеристикапо RS-485", "РТ-80"},
      {0x104, 0, 3, "Изменен МТЗ1-1 Характеристика", "Черезв. инверс"},
      {0x104, 0, 8, "Изменен МТЗ1-1 Характеристика", ""},
      {0x302, 251, 15, "Изменен МТЗ1-2 I  срабпо USB", "1,5 A."},
      {0x102, 0, 65535, "Изменен МТЗ1-1 I  сраб", "6553,5 A."},
      {0x103, 0, 65535, "Изменен МТЗ1-1 T  сраб", "655,35 сек."},
      {0x33B, 250, 6, "Изменен МТЗ4-2 Назн. реле РАБОТА от кнопки ", "0110000000000000"},
      {0x12C, 3, 13, "Изменен МТЗ3-1 Назн. светодиодов", "VD13"},
      {0x10C, 0, 0, "Изменен МТЗ1-1 Назн. светодиодов", "ОТКЛ"},
      {0x10C, 0, 14, "Изменен МТЗ1-1 Назн. светодиодов", ""},
      {0x110, 251, 1, "Изменен МТЗ2-1 Работа по USB", "Вкл. по стор. НН"},
      {0x100, 251, 3, "Изменен МТЗ1-1 Работа по USB", ""},
      {0x10F, 252, 2, "Изменен МТЗ1-1 Пуск по Uпо RS-485", "ЗМН2"},
      {0x10D, 0, 32768, "Изменен МТЗ1-1 Угол макс. чувст.", "-32768 град."},
      {0x10E, 250, 65535, "Изменен МТЗ1-1 Ширина зоны работыот кнопки ", "-1 град."},
      {0x30E, 250, 65535, "Изменен МТЗ1-2  Ширина зоны работыот кнопки ", "-1 град."},
      {0x31E, 251, 10, "Изменен МТЗ2-2  Ширина зоны работырпо USB", "10 град."},
      {0x140, 0, 2, "Изменен ЗНЗ1-1 Работа ", "ВКЛ по Iр."},
      {0x140, 252, 3, "Изменен ЗНЗ1-1 Работа по RS-485", ""},
      {0x142, 0, 2, "Изменен ЗНЗ1-1 I  сраб", "0,02 A."},
      {0x142, 0, 65535, "Изменен ЗНЗ1-1 I  сраб", "655,35 A."},
      {0x149, 0, 65535, "Изменен ЗНЗ1-1 Угол макс. чувст.", "-1 град."},
      {0x14A, 3, 30, "Изменен ЗНЗ1-1  Ширина зоны работы", "30 град."},
      {0x15A, 3, 30, "Изменен ЗНЗ2-1 Ширина зоны работы", "30 град."},
      {0x152, 250, 5, "Изменен ЗНЗ2-1 I  сработ кнопки ", "0,05 A."},
      {0x35C, 251, 13, "Изменен ЗНЗ2-2 Назн. светодиодовпо USB", "VD13"},
      {0x14B, 0, 1, "Изменен ЗНЗ1-1 Пуск по 3U0", "ВКЛ"},
      {0x160, 250, 2, "Изменен ОБР1-1 Работа от кнопки ", "Вкл. по стор. ВН"},
      {0x364, 0, 7, "Изменен ОБР1-2 Характеристика", "Тепл. с част. пам."},
      {0x162, 0, 5, "Изменен ОБР1-1 I  сраб", "0,5 A."},
      {0x163, 0, 30000, "Изменен ОБР1-1 T  сраб", "300 сек."},
      {0x173, 252, 5, "Изменен ОБР2-1 T  срабпо RS-485", "0,05 сек."},
      {0x169, 0, 3, "Изменен ОБР1-1 Назн. светодиода. ", "110000000000"},
      {0x169, 251, 4096, "Изменен ОБР1-1 Назн. светодиода. по USB", "000000000000"},
      {0x182, 0, 500, "Изменен ДО1-1 I ДТ0", "5 A."},
      {0x182, 250, 65535, "Изменен ДО1-1 I ДТ0от кнопки ", "655,35 A."},
      {0x185, 252, 15, "Изменен ДО1-1 Ток блок 2 гарм.по RS-485", "15 %."},
      {0x187, 0, 65535, "Изменен ДО1-1 Ток блок 5 гарм.", "65535 %."},
      {0x184, 250, 1, "Изменен ДО Блок. по 2 гарм.от кнопки ", "ВКЛ"},
      {0x384, 250, 1, "Изменен ДО Блок. по 2 гарм.от кнопки ", "ВКЛ"},
      {0x386, 0, 2, "Изменен ДО Блок. по 5 гарм.", ""},
      {0x18A, 3, 1, "Изменен ДО1-1 Назн. реле ЛЗШ   ", "1000000000000000"},
      {0x18B, 251, 0, "Изменен ДО1-1 Назн. реле работа по USB", "0000000000000000"},
      {0x393, 251, 345, "Изменен ДТ1-2 I огр.по USB", "34,5 A."},
      {0x192, 0, 50, "Изменен ДТ1-1 начальн. I сраб", "0,5 A."},
      {0x195, 0, 45, "Изменен ДТ1-1 kт", "0,45"},
      {0x195, 0, 90, "Изменен ДТ1-1 kт", "0,9"},
      {0x196, 0, 10, "Изменен ДТ1-1 k", "1"},
      {0x198, 0, 0, "Изменен ДТ1-1 Ток блок 2 гарм.", "0 %."},
      {0x39D, 250, 4, "Изменен ДТ1-2 Назн. реле ЛЗШ   от кнопки ", "0010000000000000"},
      {0x19F, 0, 14, "Изменен ДТ1-1 Назн. светодиодов", ""},
      {0x1A0, 0, 2, "Изменен АПВ1-1 Работа ", ""},
      {0x1A1, 0, 0, "Изменен АПВ1-1 Блок. по DI ", "0000000000000000"},
      {0x1A2, 0, 65535, "Изменен АПВ1-1 Т готовности ", "65535 сек."},
      {0x1A3, 0, 25, "Изменен АПВ1-1 T  сраб", "2,5 сек."},
      {0x1A4, 251, 1, "Изменен АПВ1-1 ЧАПВпо USB", "ВКЛ"},
      {0x1A6, 250, 600, "Изменен АПВ 2-1 Т сраб. от кнопки ", "60 сек."},
      {0x1A7, 0, 13, "Изменен АПВ1-1 Назн. светодиодов", "VD13"},
      {0x1A8, 0, 25, "Изменен УРОВ 1-1 Т сраб. ", "0,25 сек."},
      {0x1A8, 0, 100, "Изменен УРОВ 1-1 Т сраб. ", "1 сек."},
      {0x3A9, 252, 14, "Изменен УРОВ1-2 Назн. светодиодовпо RS-485", ""},
  });
}

// The switch of АПВ 2 names АПВ 2; the terminal's own text would repeat the
// one of АПВ 1 and hide which reclose function was switched.
TEST(FR5EventTexts, SwitchOfSecondRecloseNamesIt) {
  // The group-2 codes 0x3A5 and 0x3A0 get the same stage-specific names, with the "-2" mark.
  CheckExamples({
      {0x1A5, 251, 1, "Изменен АПВ2-1 Работа по USB", "ВКЛ"},
      {0x1A0, 251, 1, "Изменен АПВ1-1 Работа по USB", "ВКЛ"},
      {0x3A5, 250, 0, "Изменен АПВ2-2 Работа от кнопки ", "ОТКЛ"},
      {0x3A0, 250, 0, "Изменен АПВ1-2 Работа от кнопки ", "ОТКЛ"},
  });
}

// The terminal's code map: 443 codes.
std::set<uint16_t> CodeMap() {
  // Both ends of each range are included. The range sizes add up to the 443 that the test below
  // asserts. Group-2 ranges 0x360-0x368 and 0x370-0x378 stop one code short of their group-1
  // partners.
  const std::pair<uint16_t, uint16_t> ranges[] = {
      {0x001, 0x00E}, {0x010, 0x011}, {0x050, 0x062}, {0x068, 0x09F}, {0x0A0, 0x0CF}, {0x0E0, 0x0E1},
      {0x100, 0x13F}, {0x300, 0x33F}, {0x140, 0x14C}, {0x150, 0x15C}, {0x340, 0x34C}, {0x350, 0x35C},
      {0x160, 0x169}, {0x170, 0x179}, {0x360, 0x368}, {0x370, 0x378}, {0x180, 0x18C}, {0x190, 0x19F},
      {0x380, 0x38C}, {0x390, 0x39F}, {0x1A0, 0x1A9}, {0x3A0, 0x3A9}, {0x500, 0x505},
  };
  std::set<uint16_t> codes;
  for (const auto& [low, high] : ranges)
    for (unsigned c = low; c <= high; ++c) codes.insert(static_cast<uint16_t>(c));
  return codes;
}

TEST(FR5EventTexts, CodeSetIsTheCodeMap) {
  const events::EventTable* table = events::EventTableFor(kFR5);
  ASSERT_NE(table, nullptr);
  std::set<uint16_t> codes;
  for (const events::EventRow& row : table->rows) codes.insert(row.code);
  // An equal count shows that no code appears twice among the rows.
  EXPECT_EQ(codes.size(), table->rows.size());
  EXPECT_EQ(CodeMap().size(), 443u);
  EXPECT_EQ(codes, CodeMap());
}

TEST(FR5EventTexts, EveryOtherCodeReadsUnknownWithEmptyValue) {
  const std::set<uint16_t> listed = CodeMap();
  std::vector<uint16_t> unlisted;
  // 0 to 0x505 is 1286 codes; minus the 443 listed leaves the 843 checked next.
  for (unsigned c = 0; c <= 0x505; ++c)
    if (!listed.count(static_cast<uint16_t>(c))) unlisted.push_back(static_cast<uint16_t>(c));
  EXPECT_EQ(unlisted.size(), 843u);
  for (uint16_t above : {0x506, 0x600, 0x8000, 0xFFFF}) unlisted.push_back(above);
  std::vector<Example> examples;
  // For unknown codes the source adds no suffix and the value text is always empty, for every
  // source and value tried.
  for (uint16_t code : unlisted)
    for (uint16_t source : {0, 250, 252})
      for (uint16_t value : {0, 1, 65535}) examples.push_back({code, source, value, "Неизвесное", ""});
  CheckExamples(examples);
}

// Group 2 is group 1 + 0x200 with "-1" read as "-2": same value text, same
// suffix. The exceptions are listed.
TEST(FR5EventTexts, GroupTwoIsGroupOneWithItsMark) {
  const events::EventTable* table = events::EventTableFor(kFR5);
  ASSERT_NE(table, nullptr);
  // Group-2 rows whose text differs from the derived one; 0x34A, for instance, lacks the double
  // space of 0x14A.
  const std::map<uint16_t, String> ownLiterals = {
      {0x30E, "Изменен МТЗ1-2  Ширина зоны работы"},
      {0x31E, "Изменен МТЗ2-2  Ширина зоны работыр"},
      {0x34A, "Изменен ЗНЗ1-2 Ширина зоны работы"},
  };
  // Their group-2 codes 0x369 and 0x379 are outside the code map.
  const std::set<uint16_t> withoutTwin = {0x169, 0x179};
  for (unsigned c1 = 0x100; c1 <= 0x1FF; ++c1) {
    const auto code1 = static_cast<uint16_t>(c1);
    const auto code2 = static_cast<uint16_t>(c1 + 0x200);
    const events::EventRow* row1 = events::FindEventRow(*table, code1);
    const events::EventRow* row2 = events::FindEventRow(*table, code2);
    char trace[32];
    std::snprintf(trace, sizeof trace, "code 0x%03X", code2);
    SCOPED_TRACE(trace);
    // Group 2 must have no row where group 1 has none, so it adds no codes of its own.
    if (!row1 || withoutTwin.count(code1)) {
      EXPECT_EQ(row2, nullptr);
      continue;
    }
    ASSERT_NE(row2, nullptr);
    String expected = row1->text;
    // Only the first "-1" is changed. Rows with no mark, such as 0x184, keep their text, as 0x384
    // does above.
    const size_t mark = expected.find("-1");
    if (mark != String::npos) expected.replace(mark, 2, "-2");
    if (const auto own = ownLiterals.find(code2); own != ownLiterals.end()) expected = own->second;
    EXPECT_EQ(String(row2->text), expected);
    for (uint16_t source : {0, 250, 251, 252})
      for (uint16_t value : {0, 1, 2, 3, 13, 14, 150, 4096, 32768, 65535}) {
        String event1, value1, event2, value2;
        events::DescribeEventTexts(*table, code1, value, source, event1, value1);
        events::DescribeEventTexts(*table, code2, value, source, event2, value2);
        EXPECT_EQ(value2, value1) << "value " << value;
        // Event1 past the length of row1's text is the source suffix. Group 2 must append the same
        // suffix, and its value text must match group 1's.
        EXPECT_EQ(event2, expected + event1.substr(String(row1->text).size())) << "source " << source;
      }
  }
}

// Lengths of the ДО (0x180-0x18C) and ДТ (0x190-0x19F) texts without suffix,
// the same in group 2.
TEST(FR5EventTexts, DifferentialTextLengths) {
  // One length per code in the ДО block (0x180 to 0x18C, 13 codes) and the ДТ block (0x190 to
  // 0x19F, 16 codes).
  const std::vector<std::pair<uint16_t, std::vector<size_t>>> blocks = {
      {0x180, {21, 26, 19, 21, 27, 30, 27, 30, 23, 30, 31, 32, 31}},
      {0x190, {21, 26, 29, 20, 21, 16, 15, 30, 30, 30, 30, 23, 30, 31, 32, 31}},
  };
  for (uint16_t group : {0x000, 0x200})
    for (const auto& [first, lengths] : blocks)
      for (size_t word = 0; word < lengths.size(); ++word) {
        const auto code = static_cast<uint16_t>(first + group + word);
        char trace[32];
        std::snprintf(trace, sizeof trace, "code 0x%03X", code);
        SCOPED_TRACE(trace);
        String event, value;
        // Value 0 and source 0 are used; the examples above show that source 0 adds no suffix to
        // these rows, so the length measures the row text alone.
        events::DescribeEventTexts(*events::EventTableFor(kFR5), code, 0, 0, event, value);
        EXPECT_EQ(event.size(), lengths[word]);
      }
}

}  // namespace
