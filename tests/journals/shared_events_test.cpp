// Event codes that the MN5-family terminals log alike: every variant listed
// gives the same texts for them, whatever the value and the source.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "event_test_support.h"
#include "journals/events/engine.h"

namespace {

// Variant codes whose tables hold the shared blocks.
constexpr int kVariants[] = {8, 10, 11};

// Device events, relay address and speed; switch-on time to НЦЭВО relays;
// damping and inversion of DI1/DI2; relays KL1 to KL16; display; oscillograph.
constexpr std::pair<uint16_t, uint16_t> kSharedRanges[] = {
    {0x001, 0x00E}, {0x010, 0x011}, {0x056, 0x05B}, {0x060, 0x062},
    {0x0A0, 0x0CF}, {0x0E0, 0x0E1}, {0x500, 0x505},
};

constexpr uint16_t kValues[] = {0, 1, 2, 3, 7, 8, 16, 17, 150, 255, 1024, 32768, 65535};
constexpr uint16_t kSources[] = {0, 3, 5, 6, 8, 9, 250, 251, 252, 253, 506, 65535};

TEST(SharedEventBlocks, EveryVariantGivesTheSameTexts) {
  const events::EventTable* first = events::EventTableFor(kVariants[0]);
  ASSERT_NE(first, nullptr);
  for (const auto& [low, high] : kSharedRanges)
    for (unsigned code = low; code <= high; ++code) {
      for (int variant : kVariants) {
        const events::EventTable* table = events::EventTableFor(variant);
        ASSERT_NE(table, nullptr) << "variant " << variant;
        char trace[48];
        std::snprintf(trace, sizeof trace, "variant %d code 0x%03X", variant, code);
        SCOPED_TRACE(trace);
        // A shared code is listed in every table: "Неизвесное" twice proves nothing.
        ASSERT_NE(events::FindEventRow(*table, code), nullptr);
        for (uint16_t value : kValues)
          for (uint16_t source : kSources) {
            String event = "previous", valueText, firstEvent = "previous", firstValue;
            events::DescribeEventTexts(*table, code, value, source, event, valueText);
            events::DescribeEventTexts(*first, code, value, source, firstEvent, firstValue);
            EXPECT_EQ(event, firstEvent) << "value " << value << " source " << source;
            EXPECT_EQ(valueText, firstValue) << "value " << value << " source " << source;
          }
      }
    }
}

// Relay KLk repeats the rows of KL1 with its own number; KL7's mode row has
// no blank after the number.
TEST(SharedEventBlocks, RelayRowsFollowKL1) {
  struct Row {
    uint16_t first;  // code of KL1
    uint16_t source, value;
    const char* event;  // "#" stands for the relay
    const char* valueText;
  };
  const Row rows[] = {
      {0x0A0, 250, 3, "Изменение. Время включения #  от кнопки ", "30 мсек."},
      {0x0A0, 251, 3, "Изменение. Время включения #  по USB", "30 мсек."},
      {0x0C0, 252, 0, "Изменение. Время отключения #  по RS-485", "0 мсек."},
      {0x0C0, 0, 0, "Изменение. Время отключения #  ", "0 мсек."},
      {0x0B0, 250, 1, "Изменен Режим работы # от кнопки ", "импульсный"},
      {0x0B0, 250, 0, "Изменен Режим работы # от кнопки ", "потенциальный"},
  };
  for (int variant : kVariants)
    for (int k = 1; k <= 16; ++k)
      for (const Row& r : rows) {
        const auto code = static_cast<uint16_t>(r.first + k - 1);
        SCOPED_TRACE("variant " + std::to_string(variant) + " " + event_test::Trace(code, r.source, r.value));
        String expected = r.event;
        const size_t at = expected.find('#');
        const bool noBlank = r.first == 0x0B0 && k == 7;
        expected.replace(at, noBlank ? 2 : 1, "KL" + std::to_string(k));
        const event_test::Texts t = event_test::Describe(variant, code, r.source, r.value);
        EXPECT_EQ(t.event, expected);
        EXPECT_EQ(t.value, r.valueText);
      }
}

// Input DIn (3 to 16) repeats the rows of DI3 with its own number: settings
// (the option word), time, LED and relay. Each variant shows the option word
// in its own width and numbers its LEDs from its own first one.
struct InputRows {
  const char* name;
  int variant;
  uint16_t source;
  const char* sourceText;
  int firstLed;  // the LED value and text for DIn: VD(n + firstLed - 3)
  // The option word of DI3, DI4 to DI6, DI7 and DI8 to DI16.
  const char* option[4];
};

void PrintTo(const InputRows& c, std::ostream* os) { *os << c.name; }

constexpr InputRows kInputRows[] = {
    {"MN5", 8, 251, "по USB", 3, {"1111111111111111", "1111111111111111", "11111111111111", "1111111111111111"}},
    {"FR5", 10, 251, "по USB", 5, {"1111", "11111", "1111", "1111"}},
    {"M57", 11, 252, "по RS-485", 3, {"11111111111111110", "111111", "1111", "1111"}},
};

class InputRowsFollowDI3 : public testing::TestWithParam<InputRows> {};

TEST_P(InputRowsFollowDI3, EveryInput) {
  const InputRows& v = GetParam();
  const char* di3[] = {"Изменение. Настройки DI3 ", "Изменение. времени DI3 ", "Изменение. Действие DI3 на светодиод",
                       "Изменение. Действие DI3 на реле "};
  for (int n = 3; n <= 16; ++n)
    for (int w = 0; w < 4; ++w) {
      const auto code = static_cast<uint16_t>(0x068 + 4 * (n - 3) + w);
      const int led = n + v.firstLed - 3;
      const uint16_t value = w == 2 ? static_cast<uint16_t>(led) : 0xFFFF;
      SCOPED_TRACE(event_test::Trace(code, v.source, value));
      String event = di3[w];
      event.replace(event.find("DI3"), 3, "DI" + std::to_string(n));
      const String option = v.option[n == 3 ? 0 : n <= 6 ? 1 : n == 7 ? 2 : 3];
      const String values[] = {option, "655350 мсек.", "VD" + std::to_string(led), String(16, '1')};
      const event_test::Texts t = event_test::Describe(v.variant, code, v.source, value);
      EXPECT_EQ(t.event, event + v.sourceText);
      EXPECT_EQ(t.value, values[w]);
    }
}

INSTANTIATE_TEST_SUITE_P(SharedEventBlocks, InputRowsFollowDI3, testing::ValuesIn(kInputRows),
                         [](const testing::TestParamInfo<InputRows>& i) { return std::string(i.param.name); });

}  // namespace
