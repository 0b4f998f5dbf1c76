// Register values of simulated terminals as the measurement page shows them
// once the terminal was opened and read: scaling by the ratio registers,
// thresholds, cuts and "-" for no angle.
#include <utility>
#include <vector>

#include "opening_fixture.h"
#include "pages/measure/measurepage.h"

namespace opening_test {
namespace {

// One simulated variant: the model handed to AddVariant, the register values set before the
// terminal is opened, and pairs of a control name on the form with the caption it must show
// afterwards; name only labels the case.
struct ValuesCase {
  const char* name;
  const char* model;
  std::vector<std::pair<uint16_t, uint16_t>> regs;
  std::vector<std::pair<const char*, const char*>> texts;  // control, caption
};

// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const ValuesCase& c, std::ostream* os) { *os << c.name; }

// Captions are compared as exact strings, so the comma decimal separator, leading blanks and
// doubled spaces are part of each expectation; in the M5 entry, register 48 at 1234 with register
// 80 at 2 is expected as "24,68", that is 1234 × 2 in hundredths.
const ValuesCase kValues[] = {
    {"M5",
     "VT23-M5",
     {{48, 1234}, {49, 5}, {80, 2}, {64, 12390}, {65, 1999}, {82, 1}, {72, 7200}, {73, 0xFFF6},
      {24, 66}, {25, 1234}},
     {{"M5IA", "24,68"}, {"M5IB", "0,1"}, {"UAB", "0,12"}, {"UBC", "0"}, {"Ia_Ubc_D", "-"},
      {"Ib_Uca_D", "-1"}, {"Name_Av", "МТЗ  2-2"}, {"Value_Av", "12,34"}, {"Ed_Izm", "A"},
      {"IA_IN", "А"}, {"UAB_IN", " кB"}}},
    {"MN5",
     "VT23-MN5",
     {{52, 100}, {53, 300}, {51, 50}, {80, 1}, {81, 1}, {66, 1239}, {82, 100}, {76, 1235}},
     {{"M5I2", "3"}, {"M5I0_R", "1"}, {"M5I0", "0"}, {"UCA", "1,23"}, {"I0_U0_R_D", "123,5"}}},
    {"M57Sensitive",
     "VT23-M57",
     {{6, 0x3200}, {51, 999}, {52, 700}, {80, 1}, {81, 1}, {24, 5}, {25, 123}},
     {{"M5I0", "0,999"}, {"Name_Av", "ЗНЗ  1-1"}, {"Value_Av", "0,123"}}},
    {"FR5",
     "VT23-FR5",
     {{61, 15}, {83, 1}, {58, 12345}, {52, 300}, {81, 2}, {63, 7200}},
     {{"U0", "0,15"}, {"UAB", "123,45"}, {"M5IBn", "6"}, {"I0_U0_R_D", "-"}}},
    {"J7",
     "VT23-J7",
     {{48, 12345}, {80, 100}, {50, 14}, {83, 60000}, {38, 321}},
     {{"UAB", "12,34"}, {"UBC", "0"}, {"Kol_Perkl_T", "321"}, {"IA_IN", "кА"}}},
    {"KPDN7L",
     "KPDN7L",
     {{48, 2309}, {49, 0xFFF0}, {52, 0xFFF2}},
     {{"UAB", "23"}, {"UBC", "-0,16"}, {"U2", "0"}, {"UCA_IN", " кОм"}}},
    {"UX", "VT23-UX", {{49, 6}, {50, 5}}, {{"M5IA", "0,006"}, {"M5IC", "0"}}},
    {"M7", "VT23-M7", {{48, 250}, {80, 2}, {40, 0x1A0C}, {41, 0x0A0E}},
     {{"M5IA", "5"}, {"M5_Year", "2026"}, {"M5_Month", "12"}, {"M5_Hour", "14"}}},
    {"VT21",
     "VT21",
     {{26, 1234}, {29, 1234}, {23, 250}, {19, 0x001A}, {20, 0x0C0A}, {22, 0x0700}},
     {{"UAB", "1234"}, {"M5IA", "12,34"}, {"M5I0", "1,234"}, {"U2", "2,5"}, {"M5_Year", "2026"},
      {"M5_Month", "12"}, {"M5_Day", "10"}, {"M5_Second", "7"}, {"UAB_IN", " B"}}},
};

class MeasureValues : public OpeningWindow, public ::testing::WithParamInterface<ValuesCase> {};

TEST_P(MeasureValues, ShowsTheRegistersOfTheTerminal) {
  HeldCase([&] {
    const ValuesCase& c = GetParam();
    // The same address 3 is given to AddVariant and to OpenAddress, so the form opens exactly this
    // variant.
    sim::Slave& s = term_.AddVariant(3, c.model);
    {
      // The register writes happen while the simulator's lock is held, and the lock is released at
      // the end of the block, before OpenAddress starts talking to the terminal.
      auto lock = term_.Lock();
      for (const auto& [reg, value] : c.regs) s.regs[reg] = value;
    }
    OpenAddress(3);
    Settle();
    // Without a device the caption checks would mean nothing, so the case stops here.
    ASSERT_NE(form_->Device, nullptr);
    for (const auto& [control, text] : c.texts) {
      // Each failure below is tagged with the name of the control it came from.
      SCOPED_TRACE(control);
      TControl* shown = form_->Find<TControl>(control);
      // A missing control ends the case, since its caption would otherwise be read through a null
      // pointer.
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->Caption(), text);
    }
    // Opening and reading must have raised no message at all.
    EXPECT_EQ(Messages(), std::vector<String>{});
  });
}

// The case name becomes the test's suffix, so names must be unique and valid in a test name.
INSTANTIATE_TEST_SUITE_P(Variants, MeasureValues, ::testing::ValuesIn(kValues),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace opening_test
