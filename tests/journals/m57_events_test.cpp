// Event texts of the M57 terminal (DeviceType 11).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "event_test_support.h"

namespace {

// Device type under which the M57 event table is found; every check below goes through it.
constexpr int kM57 = 11;

using event_test::Texts;
using event_test::Trace;

// Fixes the device type so each check passes only code, source and value and gets back the event
// text and the value text.
Texts Describe(uint16_t code, uint16_t source, uint16_t value) {
  return event_test::Describe(kM57, code, source, value);
}

// One expected reading of a code, source and value triple; valueText is a String so it can be
// built from Ones and Zeros.
struct Example {
  uint16_t code, source, value;
  const char* event;
  String valueText;
};

// A missing table fails the assertion and returns from this helper before any row is read; each
// row's triple is traced so a failing expectation names it.
void CheckExamples(const std::vector<Example>& examples) {
  ASSERT_NE(events::EventTableFor(kM57), nullptr);
  for (const Example& e : examples) {
    SCOPED_TRACE(Trace(e.code, e.source, e.value));
    const Texts t = Describe(e.code, e.source, e.value);
    EXPECT_EQ(t.event, e.event);
    EXPECT_EQ(t.value, e.valueText);
  }
}

// Runs of one character used to spell bit strings, e.g. value 3 shown over 16 bits is "11"
// followed by Zeros(14).
String Ones(int n) { return String(static_cast<size_t>(n), '1'); }
String Zeros(int n) { return String(static_cast<size_t>(n), '0'); }

// The source picks the suffix: 250 reads as the button, 251 as USB, 252 as RS-485 and small
// numbers as a DI input, though code 0x004 with source 5 names DI6 and with source 6 adds nothing.
// For 0x005 a value without a group word leaves the word out, and 0x007 prints value 3 as 16 bits,
// bit 0 first.
TEST(M57EventTexts, TerminalEvents) {
  CheckExamples({
      {0x001, 251, 0, "Включили питание", ""},
      {0x003, 250, 0, "Ком. на вкл. ВВ по кнопке", ""},
      {0x004, 5, 0, "Ком. на выкл. ВВ по DI6", ""},
      {0x004, 6, 0, "Ком. на выкл. ВВ ", ""},
      {0x005, 3, 0, "Переключение групп уст. на по DI3", ""},
      {0x005, 4, 2, "Переключение групп уст. на 2-ю по DI4", ""},
      {0x005, 250, 1, "Переключение групп уст. на 1-ю в меню", ""},
      {0x005, 9, 1, "Переключение групп уст. на 1-ю ", ""},
      {0x006, 0, 0, "Квитировали события от DI0", ""},
      {0x006, 253, 0, "Квитировали события от DI253", ""},
      {0x006, 250, 0, "Квитировали события от кнопки ", ""},
      {0x007, 250, 3, "Получена команда ТУ ", "11" + Zeros(14)},
      {0x007, 252, 3, "Получена команда ТУ по RS-485 ", "11" + Zeros(14)},
      {0x008, 252, 0, "Изменилось состояние дискретных входов", Zeros(16)},
      {0x009, 250, 0, "Установлены заводские настройки от кнопки ", ""},
      {0x009, 253, 0, "Установлены заводские настройки ", ""},
      {0x00A, 250, 3, "Калибровка канала измерения I0 от кнопки ", ""},
      {0x00A, 252, 8, "Калибровка канала измерения по RS-485", ""},
      {0x00A, 251, 9, "Калибровка канала измерения по USB", ""},
      {0x00B, 250, 5, "Очищен журнал от кнопки ", ""},
      {0x00B, 0, 0, "Очищен журнал аварий ", ""},
      {0x00C, 251, 2, "Автоматический перевод времени ", ""},
      {0x00C, 0, 0, "Автоматический перевод времени на летнее", ""},
      {0x00D, 252, 0, "НЦЭВО", ""},
      {0x00E, 0, 0, "ЗОЦН", ""},
      {0x00E, 251, 0, "ЗОЦН от DI251", ""},
      {0x00E, 7, 0, "ЗОЦН от DI7", ""},
  });
}

// Value texts are scaled or listed: 0x011 maps 10 to 115200 and 11, past its list, to nothing;
// 0x056 shows 150 as 1,5 (hundredths) and 0x500 shows 30 as 3 (tenths); 0x05A reads 65535 as
// signed, -1; 0x060 multiplies by 10, so 65535 gives 655350. The start masks of 0x502 and 0x503
// show 10 bits, that of 0x505 all 16.
TEST(M57EventTexts, ConfigurationDisplayAndOscillograph) {
  CheckExamples({
      {0x010, 250, 5, "Изменение Адреса реле ", "5"},
      {0x011, 252, 10, "Изменение Адреса реле ", "115200"},
      {0x011, 0, 11, "Изменение Адреса реле ", ""},
      {0x050, 250, 0, "Изменение Ктт от кнопки ", "0"},
      {0x050, 3, 0, "Изменение Ктт ", "0"},
      {0x053, 251, 0, "Изменение Группа уставок по USB", "по напр. мощн."},
      {0x053, 251, 17, "Изменение Группа уставок по USB", ""},
      {0x054, 0, 1, "Изменение. Реж изм. напряжения ", "фазные  "},
      {0x055, 0, 1, "Изменение. Режим измерения I0 ", "расчетное   "},
      {0x056, 0, 150, "Изменение Т вкл. симм. ", "1,5 c."},
      {0x056, 0, 0, "Изменение Т вкл. симм. ", "0 c."},
      {0x057, 252, 0, "Изменение Управление ВВ  по RS-485", "ОТКЛ"},
      {0x059, 250, 255, "Изменение Разрешение ТУ  от кнопки ", "ВКЛ"},
      {0x059, 0, 1, "Изменение Разрешение ТУ  ", ""},
      {0x05A, 0, 65535, "Изменение. Гистерезис по углу ", "-1 град."},
      {0x05B, 0, 1, "Изменение. Назначение реле НЦЭВО ", "1" + Zeros(15)},
      {0x05D, 250, 0, "Изменение. Назначение реле сигнализацияот кнопки ", Zeros(16)},
      {0x05E, 250, 0, "Изменение. Назначение реле ЗОЦН по DIот кнопки ", "Нет"},
      {0x05E, 251, 1, "Изменение. Назначение реле ЗОЦН по DIпо USB", "на 1-ю"},
      {0x05E, 252, 3, "Изменение. Назначение реле ЗОЦН по DIпо RS-485", "по входу DI3"},
      {0x05F, 252, 16, "Изменение. Назначение DI на квитированиепо RS-485", "по входу DI16"},
      {0x05F, 0, 17, "Изменение. Назначение DI на квитирование", ""},
      {0x060, 0, 65535, "Изменение Время демпфирования DI ", "655350 мс"},
      {0x061, 0, 2, "Изменение Инверсия DI1 ", ""},
      {0x062, 0, 1, "Изменение Инверсия DI2 ", "инвертировать"},
      {0x0E0, 252, 65535, "Изменение. T вкл. подсветки ЖКИ  по RS-485", "65535 сек."},
      {0x0E1, 251, 2, "Изменен подсветкa ЖКИ по USB", ""},
      {0x500, 250, 30, "Изменение Время записи осциллограммы", "3 сек."},
      {0x500, 0, 65535, "Изменение Время записи осциллограммы", "6553,5 сек."},
      {0x501, 251, 1, "Изменение Время до старта осциллограммы", "0,1 сек."},
      {0x502, 252, 0xFFFF, "Изменение Старт отсциллографа по Пуск защ.", Ones(10)},
      {0x503, 0, 0x0201, "Изменение Старт отсциллографа по Раб. защ.", "1000000001"},
      {0x505, 0, 0x8000, "Изменение Старт отсциллографа по DI ", Zeros(15) + "1"},
  });
}

// Each input's option mask has its own width: 17 characters for DI3, 6 for DI4 and 4 for DI7, so
// 0xFFF0 on DI7 shows only its four low zero bits. Input and relay times are the value times 10,
// e.g. 25 gives 250 мсек., and an LED number past 18 reads empty.
TEST(M57EventTexts, InputsAndRelays) {
  CheckExamples({
      {0x068, 0, 65535, "Изменение. Настройки DI3 ", Ones(16) + "0"},
      {0x068, 0, 0, "Изменение. Настройки DI3 ", Zeros(17)},
      {0x06C, 0, 33, "Изменение. Настройки DI4 ", "100001"},
      {0x078, 0, 33, "Изменение. Настройки DI7 ", "1000"},
      {0x078, 253, 0xFFF0, "Изменение. Настройки DI7 ", "0000"},
      {0x069, 251, 5, "Изменение. времени DI3 по USB", "50 мсек."},
      {0x069, 0, 32768, "Изменение. времени DI3 ", "327680 мсек."},
      {0x06A, 250, 3, "Изменение. Действие DI3 на светодиодот кнопки ", "VD3"},
      {0x06A, 0, 18, "Изменение. Действие DI3 на светодиод", "VD18"},
      {0x06A, 0, 19, "Изменение. Действие DI3 на светодиод", ""},
      {0x06B, 0, 32768, "Изменение. Действие DI3 на реле ", Zeros(15) + "1"},
      {0x0A0, 250, 25, "Изменение. Время включения KL1  от кнопки ", "250 мсек."},
      {0x0A5, 506, 0, "Изменение. Время включения KL6  ", "0 мсек."},
      {0x0B6, 251, 1, "Изменен Режим работы KL7по USB", "импульсный"},
      {0x0B6, 3, 0, "Изменен Режим работы KL7", "потенциальный"},
      {0x0B0, 252, 2, "Изменен Режим работы KL1 по RS-485", ""},
      {0x0C9, 251, 65535, "Изменение. Время отключения KL10  по USB", "655350 мсек."},
  });
}

// Scale depends on the function: МТЗ current 25 reads 2,5 A (tenths), ЗНЗ 150 reads 1,5 A
// (hundredths) and ОБР 150 reads 15 A. Angles are signed 16-bit, so 65491 is -45 and 32768 is
// -32768. In group 2 the first word of an МТЗ stage reads from a side list instead of ВКЛ/ОТКЛ.
TEST(M57EventTexts, SettingGroups) {
  CheckExamples({
      {0x102, 250, 25, "Изменен МТЗ1-1 I  сработ кнопки ", "2,5 A."},
      {0x102, 251, 65535, "Изменен МТЗ1-1 I  срабпо USB", "6553,5 A."},
      {0x100, 7, 1, "Изменен МТЗ1-1 Работа ", "ВКЛ"},
      {0x10E, 0, 0, "Изменен МТЗ1-1 Ширина зоны работы", "0 град."},
      {0x11E, 0, 32768, "Изменен МТЗ2-1  Ширина зоны работы", "-32768 град."},
      {0x10F, 250, 3, "Изменен МТЗ1-1 Пуск по Uот кнопки ", ""},
      {0x114, 251, 7, "Изменен МТЗ2-1 Характеристикапо USB", "Тепл. с част. пам."},
      {0x130, 252, 2, "Изменен МТЗ4-1 Работа по RS-485", ""},
      {0x142, 251, 150, "Изменен ЗНЗ1-1 I  срабпо USB", "1,5 A."},
      {0x162, 251, 150, "Изменен ОБР1-1 I  срабпо USB", "15 A."},
      {0x149, 0, 65491, "Изменен ЗНЗ1-1 Угол макс. чувст.", "-45 град."},
      {0x14A, 0, 0, "Изменен ЗНЗ1-1  Ширина зоны работы", "0 град."},
      {0x15A, 0, 0, "Изменен ЗНЗ2-1 Ширина зоны работы", "0 град."},
      {0x182, 251, 1, "Изменен ЗМН1-1 Логика работыпо USB", "ИЛИ"},
      {0x186, 250, 0, "Изменен ЗМН 1-1 блок.КL1 от кнопки ", "ОТКЛ"},
      {0x1A2, 0, 65535, "Изменен АПВ1-1 Т готовности ", "65535 сек."},
      {0x1A3, 0, 25, "Изменен АПВ1-1 T  сраб", "2,5 сек."},
      {0x1A0, 0, 1, "Изменен АПВ1-1 Работа ", "ВКЛ"},
      {0x1A5, 0, 1, "Изменен АПВ2-1 Работа ", "ВКЛ"},
      {0x1A9, 251, 1, "Изменен УРОВ 1-1 Назн. выходные релепо USB", "1" + Zeros(15)},
      {0x300, 0, 1, "Изменен МТЗ1-2 Работа ", "Вкл. по стор. НН"},
      {0x300, 0, 2, "Изменен МТЗ1-2 Работа ", "Вкл. по стор. ВН"},
      {0x300, 0, 3, "Изменен МТЗ1-2 Работа ", ""},
      {0x30E, 0, 90, "Изменен МТЗ1-2  Ширина зоны работы", "90 град."},
      {0x31E, 250, 0, "Изменен МТЗ2-2  Ширина зоны работырот кнопки ", "0 град."},
      {0x337, 0, 1, "Изменен МТЗ4-2 Блок. по 2-гарм. ", "ВКЛ"},
      {0x342, 251, 150, "Изменен ЗНЗ1-2 I  срабпо USB", "1,5 A."},
      {0x34A, 0, 0, "Изменен ЗНЗ1-2 Ширина зоны работы", "0 град."},
      {0x393, 0, 1000, "Изменен ЗМН2-2 U  сраб", "100 В."},
      {0x3A0, 0, 1, "Изменен АПВ1-2 Работа ", "ВКЛ"},
      {0x3A5, 0, 1, "Изменен АПВ2-2 Работа ", "ВКЛ"},
      {0x3A6, 250, 7, "Изменен АПВ 2-2 Т сраб. от кнопки ", "0,7 сек."},
      {0x3A9, 251, 3, "Изменен УРОВ 1-2 Назн. выходные релепо USB", "11" + Zeros(14)},
  });
}

// Expands inclusive pairs into a set of codes; the counter is unsigned so a pair ending at 0xFFFF
// stops instead of wrapping a 16-bit counter forever.
std::set<uint16_t> Ranges(std::initializer_list<std::pair<uint16_t, uint16_t>> ranges) {
  std::set<uint16_t> codes;
  for (auto [from, to] : ranges)
    for (unsigned c = from; c <= to; ++c) codes.insert(static_cast<uint16_t>(c));
  return codes;
}

// The terminal's 405 codes with a text of their own.
const std::set<uint16_t>& ListedCodes() {
  // Built once on first use; the pairs give 147 codes outside the setting groups, 131 in group 1
  // and 127 in group 2, 405 in all.
  static const std::set<uint16_t> codes = Ranges({
      {0x001, 0x00E}, {0x010, 0x011}, {0x050, 0x062}, {0x068, 0x0CF}, {0x0E0, 0x0E1}, {0x100, 0x14B},
      {0x150, 0x15B}, {0x160, 0x168}, {0x170, 0x178}, {0x180, 0x187}, {0x190, 0x197}, {0x1A0, 0x1A6},
      {0x1A8, 0x1A9}, {0x300, 0x34B}, {0x350, 0x35B}, {0x360, 0x368}, {0x370, 0x378}, {0x380, 0x385},
      {0x390, 0x395}, {0x3A0, 0x3A6}, {0x3A8, 0x3A9}, {0x500, 0x505},
  });
  return codes;
}

// Collecting the row codes into a set and comparing its size with the row count fails on any
// repeated code; comparing the set with the list then fails on any code missing or extra.
TEST(M57EventTexts, CodeSetIsTheTerminalsList) {
  const events::EventTable* table = events::EventTableFor(kM57);
  ASSERT_NE(table, nullptr);
  std::set<uint16_t> codes;
  for (const events::EventRow& row : table->rows) codes.insert(row.code);
  EXPECT_EQ(codes.size(), table->rows.size());
  EXPECT_EQ(ListedCodes().size(), 405u);
  EXPECT_EQ(codes, ListedCodes());
}

// Probes the fixed boundary codes, including 0x1000 and 0xFFFF beyond the sweep, and every
// unlisted code up to 0x600, each with four sources and three values; a code in both lists is
// simply checked twice.
TEST(M57EventTexts, CodesWithoutTextReadUnknownWithEmptyValue) {
  std::vector<uint16_t> probes = {0x000, 0x00F, 0x063, 0x0D0, 0x1A7, 0x386, 0x387, 0x396,
                                  0x397, 0x3A7, 0x4FF, 0x506, 0x1000, 0xFFFF};
  for (unsigned c = 0; c <= 0x600; ++c)
    if (!ListedCodes().count(static_cast<uint16_t>(c))) probes.push_back(static_cast<uint16_t>(c));
  for (uint16_t code : probes)
    for (uint16_t source : {0, 250, 251, 252})
      for (uint16_t value : {0, 1, 65535}) {
        SCOPED_TRACE(Trace(code, source, value));
        const Texts t = Describe(code, source, value);
        EXPECT_EQ(t.event, "Неизвесное");
        EXPECT_EQ(t.value, "");
      }
}

// Search resumes past the inserted text, so a replacement that contains the pattern, such as DI3
// to DI13, is not matched again and the loop ends.
String ReplaceAll(String s, const String& from, const String& to) {
  for (size_t at = s.find(from); at != String::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// Input DIn repeats the rows of DI3 with its own number; the option word is
// 17 characters for DI3, 6 for DI4 to DI6 and 4 for the others.
TEST(M57EventTexts, InputRowsFollowDI3) {
  // Texts of the four words of DI3; input n uses code 0x068 + 4*(n-3) + w, so DI7's word 0 is
  // 0x078 and DI16's word 3 is 0x09F.
  const char* di3[] = {"Изменение. Настройки DI3 ", "Изменение. времени DI3 ", "Изменение. Действие DI3 на светодиод",
                       "Изменение. Действие DI3 на реле "};
  for (int n = 3; n <= 16; ++n)
    for (int w = 0; w < 4; ++w) {
      const auto code = static_cast<uint16_t>(0x068 + 4 * (n - 3) + w);
      // Word 2 takes n so the LED reads VDn; the other words take 0xFFFF to show the full mask
      // width and the largest time, 65535 * 10 = 655350 мсек.
      const uint16_t value = w == 2 ? static_cast<uint16_t>(n) : 0xFFFF;
      SCOPED_TRACE(Trace(code, 252, value));
      const Texts t = Describe(code, 252, value);
      EXPECT_EQ(t.event, ReplaceAll(di3[w], "DI3", "DI" + std::to_string(n)) + "по RS-485");
      // For DI3 the 17th character stands for a bit above the 16-bit value and so is 0.
      const String option = n == 3 ? Ones(16) + "0" : n <= 6 ? Ones(6) : Ones(4);
      const String values[] = {option, "655350 мсек.", "VD" + std::to_string(n), Ones(16)};
      EXPECT_EQ(t.value, values[w]);
    }
}

// Group 1: function literal, number and the tail of the word.
struct Word {
  // Offset of the word inside a stage's block of 16 codes.
  int p;
  // Text after the function and stage number, starting with the group mark -1; empty where every
  // stage has its own literal.
  const char* tail;
  uint16_t value;
  String valueText;
};

// Each stage k and word give code first + 16*(k-1) + p, read with source 251, so the event must
// end in по USB. A code in ownLiterals replaces the whole text before the suffix; e.g. МТЗ stage 1
// word 14 is 0x10E, whose literal has one space where the other stages have two.
void CheckFunctions(const char* function, uint16_t first, int count, const std::vector<Word>& words,
                    const std::map<uint16_t, String>& ownLiterals = {}) {
  for (int k = 1; k <= count; ++k)
    for (const Word& w : words) {
      const auto code = static_cast<uint16_t>(first + 16 * (k - 1) + w.p);
      SCOPED_TRACE(Trace(code, 251, w.value));
      const Texts t = Describe(code, 251, w.value);
      const auto own = ownLiterals.find(code);
      const String base = own != ownLiterals.end() ? own->second : function + std::to_string(k) + w.tail;
      EXPECT_EQ(t.event, base + "по USB");
      EXPECT_EQ(t.value, w.valueText);
    }
}

// The words show each function's scale: МТЗ current 1234 reads 123,4 A and its time 1234 reads
// 12,34 сек., ЗНЗ current 5 reads 0,05 A and ОБР current 5 reads 0,5 A. Values outside a word's
// list, such as ПУСК АПВ 2 or ЗНЗ direction 2, read empty.
TEST(M57EventTexts, GroupOneFunctionsFollowTheirWordTables) {
  CheckFunctions("Изменен МТЗ", 0x100, 4,
                 {{0, "-1 Работа ", 1, "ВКЛ"},
                  {1, "-1 Блок. по DI ", 5, "101" + Zeros(13)},
                  {2, "-1 I  сраб", 1234, "123,4 A."},
                  {3, "-1 T  сраб", 1234, "12,34 сек."},
                  {4, "-1 Характеристика", 0, "Независимая"},
                  {5, "-1 Ускорение ", 0, "ОТКЛ"},
                  {6, "-1 Т ускор", 150, "1,5 сек."},
                  {7, "-1 Блок. по 2-гарм. ", 1, "ВКЛ"},
                  {8, "-1 ПУСК АПВ ", 2, ""},
                  {9, "-1 УРОВ ", 0x8000, Zeros(15) + "1"},
                  {10, "-1 Назн. реле ЛЗШ ", 2, "01" + Zeros(14)},
                  {11, "-1 Назн. реле РАБОТА ", 0xFFFF, Ones(16)},
                  {12, "-1 Направленность", 1, "ВКЛ"},
                  {13, "-1 Угол макс. чувст.", 65535, "-1 град."},
                  {14, "-1  Ширина зоны работы", 90, "90 град."},
                  {15, "-1 Пуск по U", 1, "ЗМН1"}},
                 {{0x10E, "Изменен МТЗ1-1 Ширина зоны работы"}});
  // Zone width 65356 read as signed 16-bit is 65356 - 65536 = -180.
  CheckFunctions("Изменен ЗНЗ", 0x140, 2,
                 {{0, "-1 Работа ", 0, "ОТКЛ"},
                  {1, "-1 Блок. по DI ", 1, "1" + Zeros(15)},
                  {2, "-1 I  сраб", 5, "0,05 A."},
                  {3, "-1 T  сраб", 5, "0,05 сек."},
                  {4, "-1 ПУСК АПВ ", 1, "ВКЛ"},
                  {5, "-1 УРОВ ", 5, "101" + Zeros(13)},
                  {6, "-1 Назн. реле ЛЗШ ", 5, "101" + Zeros(13)},
                  {7, "-1 Назн. реле РАБОТА ", 5, "101" + Zeros(13)},
                  {8, "-1 Направленность", 2, ""},
                  {9, "-1 Угол макс. чувст.", 32767, "32767 град."},
                  {10, "-1 Ширина зоны работы", 65356, "-180 град."},
                  {11, "-1 Пуск по 3U0", 1, "ВКЛ"}},
                 {{0x14A, "Изменен ЗНЗ1-1  Ширина зоны работы"}});
  CheckFunctions("Изменен ОБР", 0x160, 2,
                 {{0, "-1 Работа ", 1, "ВКЛ"},
                  {1, "-1 Блок. по DI ", 5, "101" + Zeros(13)},
                  {2, "-1 I  сраб", 5, "0,5 A."},
                  {3, "-1 T  сраб", 5, "0,05 сек."},
                  {4, "-1 Характеристика", 8, ""},
                  {5, "-1 ПУСК АПВ ", 1, "ВКЛ"},
                  {6, "-1 УРОВ ", 5, "101" + Zeros(13)},
                  {7, "-1 Назн. реле ЛЗШ ", 5, "101" + Zeros(13)},
                  {8, "-1 Назн. реле РАБОТА ", 5, "101" + Zeros(13)}});
  // Words 6 and 7 have literals in both stages, 0x186/0x187 and 0x196/0x197, so their tail stays
  // empty.
  CheckFunctions("Изменен ЗМН", 0x180, 2,
                 {{0, "-1 Работа ", 1, "ВКЛ"},
                  {1, "-1 Блок. по DI ", 5, "101" + Zeros(13)},
                  {2, "-1 Логика работы", 0, "И"},
                  {3, "-1 U  сраб", 1234, "123,4 В."},
                  {4, "-1 T  сраб", 1234, "12,34 сек."},
                  {5, "-1 Назн. реле РАБОТА ", 5, "101" + Zeros(13)},
                  {6, "", 1, "ВКЛ"},
                  {7, "", 0, "ОТКЛ"}},
                 {{0x186, "Изменен ЗМН 1-1 блок.КL1 "},
                  {0x187, "Изменен ЗМН 1-1 блок.ЗОЦН "},
                  {0x196, "Изменен ЗМН 2-1 блок.КL1 "},
                  {0x197, "Изменен ЗМН 2-1 блок.ЗОЦН "}});
  // One stage only; word 7 is skipped since 0x1A7 has no row, and words 5, 6, 8 and 9 are all
  // literals. Word 6 shows 25 as 2,5 сек. but word 8 shows it as 0,25 сек.
  CheckFunctions("Изменен АПВ", 0x1A0, 1,
                 {{0, "-1 Работа ", 1, "ВКЛ"},
                  {1, "-1 Блок. по DI ", 3, "11" + Zeros(14)},
                  {2, "-1 Т готовности ", 65535, "65535 сек."},
                  {3, "-1 T  сраб", 25, "2,5 сек."},
                  {4, "-1 ЧАПВ", 0, "ОТКЛ"},
                  {5, "", 1, "ВКЛ"},
                  {6, "", 25, "2,5 сек."},
                  {8, "", 25, "0,25 сек."},
                  {9, "", 1, "1" + Zeros(15)}},
                 {{0x1A5, "Изменен АПВ2-1 Работа "},
                  {0x1A6, "Изменен АПВ 2-1 Т сраб. "},
                  {0x1A8, "Изменен УРОВ 1-1 Т сраб. "},
                  {0x1A9, "Изменен УРОВ 1-1 Назн. выходные реле"}});
}

// Group 2 is group 1 plus 0x200 with the mark "-2" for "-1", apart from the
// side list of МТЗ word 0, three zone-width literals and the ЗМН words 6 and
// 7, which group 2 lacks.
TEST(M57EventTexts, GroupTwoIsGroupOneWithItsMark) {
  // Group 2 codes whose text does not come from group 1 by swapping the mark.
  const std::map<uint16_t, String> ownLiterals = {
      {0x30E, "Изменен МТЗ1-2  Ширина зоны работы"},
      {0x31E, "Изменен МТЗ2-2  Ширина зоны работыр"},
      {0x34A, "Изменен ЗНЗ1-2 Ширина зоны работы"},
  };
  // The first word of each МТЗ stage in group 2, which reads values 0 to 2 from a list of sides
  // instead of group 1's text.
  const std::set<uint16_t> sideList = {0x300, 0x310, 0x320, 0x330};
  // ЗМН words 6 and 7 of group 1; the same codes plus 0x200 must read as unknown.
  const std::set<uint16_t> noTwin = {0x186, 0x187, 0x196, 0x197};
  int compared = 0;
  // Walks the group 1 range; codes not listed are skipped, so 0x1A7 and the gaps between functions
  // are not compared.
  for (unsigned c1 = 0x100; c1 <= 0x1A9; ++c1) {
    const auto code1 = static_cast<uint16_t>(c1);
    const auto code2 = static_cast<uint16_t>(c1 + 0x200);
    if (!ListedCodes().count(code1)) continue;
    if (noTwin.count(code1)) {
      EXPECT_EQ(Describe(code2, 251, 1).event, "Неизвесное") << Trace(code2, 251, 1);
      continue;
    }
    ++compared;
    for (uint16_t source : {0, 250, 251, 252, 253})
      for (uint16_t value : {0, 1, 2, 3, 8, 150, 1234, 32768, 65535}) {
        SCOPED_TRACE(Trace(code2, source, value));
        const Texts g1 = Describe(code1, source, value);
        const Texts g2 = Describe(code2, source, value);
        String event = g1.event;
        // The first -1 is the group mark, e.g. Изменен МТЗ1-1 becomes Изменен МТЗ1-2; an event
        // without it ends this test.
        const size_t mark = event.find("-1");
        ASSERT_NE(mark, String::npos);
        event.replace(mark, 2, "-2");
        if (const auto own = ownLiterals.find(code2); own != ownLiterals.end()) {
          // Same suffix rule as elsewhere: button, USB and RS-485 for 250, 251 and 252, and
          // nothing for 0 or 253.
          const String suffix = source == 250 ? "от кнопки " : source == 251 ? "по USB" : source == 252 ? "по RS-485" : "";
          event = own->second + suffix;
        }
        EXPECT_EQ(g2.event, event);
        if (sideList.count(code2)) {
          const char* side[] = {"ОТКЛ", "Вкл. по стор. НН", "Вкл. по стор. ВН"};
          // Values past the side list, such as 3 or 65535, read empty.
          EXPECT_EQ(g2.value, value <= 2 ? side[value] : "");
        } else {
          EXPECT_EQ(g2.value, g1.value);
        }
      }
  }
  // 127 listed group 1 codes have a twin: the 64 МТЗ codes plus 63 more, i.e. 131 minus the 4
  // without one.
  EXPECT_EQ(compared, 64 + 63);
}

}  // namespace
