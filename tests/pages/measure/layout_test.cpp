// The measurement page laid out for each variant, as opening a terminal and
// the variant refresh call the layout operations.
#include <functional>
#include <vector>

#include "measure_fixture.h"
#include "support/measure_page_checks.h"

namespace measure_test {
namespace {

using measure_checks::Expect;

// One variant: its device type, the layout calls it makes, the counts of visible relay, input, LED
// and panel-input rows, and spot checks of single controls.
struct LayoutCase {
  const char* name;
  int deviceType;
  std::function<void(TMeasurePage&)> layout;
  int relays, inputs, leds, panelInputs;  // visible rows (panelInputs: SInput)
  std::vector<Expect> expects;
};

// Prints only the name, so gtest messages show the variant instead of the bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Mode 0 of Setting_LED_K_DI; Compact below passes mode 1.
void Full(TMeasurePage& p) { p.Setting_LED_K_DI(0); }
void Compact(TMeasurePage& p) { p.Setting_LED_K_DI(1); }

// M5 and M57 follow the mode-0 layout with Setting_M5, MN5 and FR5 with ShowVoltageBlock(2), and
// M57 calls ShowVoltageBlock first. M7 and UX show no plain input rows but 11 and 14 panel inputs;
// KPDN7L shows only 2 relays and 4 LEDs.
const LayoutCase kLayouts[] = {
    {"M5", 0, [](TMeasurePage& p) { p.Setting_LED_K_DI(0); p.Setting_M5(); }, 8, 8, 15, 0,
     {{"LED13_N", true, "ВХОД4"}, {"LED14_N", true, "ВКЛ"}, {"LED15_N", true, "ОТКЛ"},
      {"LED16_N", false, nullptr}, {"M5LED16", false, nullptr}, {"DI_7_N", true, ""},
      {"DI_8_N", true, ""}, {"DI_3_N", true, "Блок."}, {"K7_N", true, " дополнительное реле"},
      {"K8_N", true, "ИСПРАВНО"}, {"LED17_N", true, "ОТКЛ"}, {"Voltage", false, nullptr},
      {"Current", true, nullptr}, {"GroupBox4", true, "Светодиоды (VD)"}}},
    {"MN8", 1, Full, 8, 8, 16, 0,
     {{"LED13_N", true, "ВХОД4"}, {"LED14_N", true, "Вход 9-13(16)"}, {"LED16_N", true, "ЗМН"},
      {"Voltage", true, nullptr}}},
    {"J3", 2, Compact, 8, 2, 8, 0,
     {{"K1_N", true, "Мин. напр. 1-я ст. U<"}, {"DI_2_N", true, "Блок. U>,U>>"},
      {"LED8_N", true, "ИСПРАВНО"}, {"Current", false, nullptr}, {"Voltage", true, nullptr},
      {"Allow", true, nullptr}, {"U0L", true, "3Uo"}}},
    {"J7", 4, Full, 8, 5, 10, 0,
     {{"K1_N", true, "Прибавить"}, {"DI_5_N", true, "Перекл. каналов"}, {"M5DI06", false, nullptr},
      {"LED10_N", true, "Крайн. пол."}, {"M5LED11", false, nullptr}, {"IAL", true, "I1"},
      {"ICL", false, nullptr}, {"M5IC", false, nullptr}, {"UCAL", false, nullptr},
      {"UBCL", true, "U2"}}},
    {"VT22", 5, Compact, 6, 1, 7, 0,
     {{"DI_1_N", true, "Блок. ЗМН."}, {"K6_N", true, "U2"}, {"LED7_N", true, "Исправно"},
      {"Allow", false, nullptr}, {"Allaw_L", false, nullptr}, {"Current", false, nullptr}}},
    {"VT21", 6, Compact, 6, 4, 8, 0,
     {{"DI_4_N", true, "Блок. отсечки"}, {"K4_N", true, "ТУ Сигнализация "},
      {"LED8_N", true, "Исправно"}, {"IBL", true, "IA т."}, {"Allow", false, nullptr}}},
    {"KPDN7L", 7, Full, 2, 8, 4, 0,
     {{"K1_N", true, "I>;I<;U>;U<;DI"}, {"K3_N", false, nullptr}, {"LED4_N", true, "Ток"},
      {"DI_8_N", true, "Отход. линия 4-й группы"}, {"UABL", true, "Uакб"}, {"U2L", true, "U-"}}},
    {"MN5", 8, [](TMeasurePage& p) { p.Setting_LED_K_DI(0); p.ShowVoltageBlock(2); }, 8, 8, 16, 0,
     {{"I0L", true, "3Io и."}, {"K13_N", false, "Прог. выход"}, {"M5K13", true, nullptr},
      {"K7_N", true, " Прог. выход"}, {"DI_13_N", true, "Прог. вход"}, {"LED16_N", true, "ЗМН"},
      {"Ia_Ubc_D", true, nullptr}, {"Voltage", true, nullptr}, {"U0L", true, "3Uo"}}},
    {"M7", 9, Full, 8, 0, 16, 11,
     {{"SInput", true, nullptr}, {"GroupBox8", false, nullptr}, {"SDI_1_N", true, ""},
      {"SDI12", false, nullptr}, {"IBL", false, nullptr}, {"Voltage", false, nullptr},
      {"LED4_N", true, "АЧР/ЧАПВ"}, {"LED16_N", true, "ОТКЛ"}, {"Dop_in_out", false, nullptr},
      {"Osscillog_Start", false, nullptr}, {"WW_State", false, nullptr}}},
    {"FR5", 10, [](TMeasurePage& p) { p.Setting_LED_K_DI(0); p.ShowVoltageBlock(2); }, 8, 8, 16, 0,
     {{"LED1_N", true, "ДО"}, {"DI_18_N", true, "Дополнительный вход"},
      {"DI_5_N", true, "Q \"Включить\""}, {"K13_N", false, "Прог. выход"}}},
    {"M57", 11,
     [](TMeasurePage& p) { p.ShowVoltageBlock(2); p.Setting_LED_K_DI(0); p.Setting_M5(); }, 8, 8,
     16, 0,
     {{"LED16_N", true, "Вход 6-10"}, {"LED13_N", true, "Вход 6-10"}, {"Voltage", false, nullptr},
      {"I0_R_L", true, "3Io р."}, {"LED4_N", true, "АЧP/ЧАПВ"}}},
    {"UX", 12, Full, 8, 0, 15, 14,
     {{"SDI14", true, nullptr}, {"SDI_14_N", true, ""}, {"IAL", true, "I1"}, {"ICL", true, "I2"},
      {"LED1_N", true, "Авар. сигн."}, {"M5LED16", false, nullptr}, {"M5K8", true, nullptr}}},
};

class Layout : public MeasurePageTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, ShowsTheRowsAndCaptionsOfTheVariant) {
  const LayoutCase& c = GetParam();
  // Terminal comes first, so the layout sees the variant's DeviceType and a fresh device.
  Terminal(c.deviceType);
  c.layout(*page_);
  // The four counts are passed in the same order as the struct fields: relays, inputs, LEDs, panel
  // inputs.
  measure_checks::ExpectShows(*form_, *page_, {c.relays, c.inputs, c.leds, c.panelInputs},
                              c.expects);
}

// The name generator gives each variant its own test name, such as
// Variants/Layout.ShowsTheRowsAndCaptionsOfTheVariant/MN5.
INSTANTIATE_TEST_SUITE_P(Variants, Layout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// With n from 2 to 8, n+8 covers LEDs 10 to 16, so LEDs 9 to 16 form a second column at the
// heights of 1 to 8. LED n lies at 16 + 24·(n−1), so LED 8 is at 184, relay 1 starts at 48 and
// input 1 at 24.
TEST_F(MeasurePageTest, IndicatorRowsAre24PixelsApart) {
  Terminal(8);
  page_->Setting_LED_K_DI(0);
  for (int n = 2; n <= 8; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(page_->M5LED[n]->Top() - page_->M5LED[n - 1]->Top(), 24);
    EXPECT_EQ(page_->M5LED[n + 8]->Top(), page_->M5LED[n]->Top());
    EXPECT_EQ(page_->M5K[n]->Top() - page_->M5K[n - 1]->Top(), 24);
    EXPECT_EQ(page_->M5DI[n]->Top() - page_->M5DI[n - 1]->Top(), 24);
  }
  EXPECT_EQ(page_->M5LED[1]->Top(), 16);
  EXPECT_EQ(page_->M5K[1]->Top(), 48);
  EXPECT_EQ(page_->M5DI[1]->Top(), 24);
  EXPECT_EQ(page_->M5LED[9]->Left(), 208);
}

// Each group starts at the right or bottom edge of the group before it. GroupBox3 is the
// exception: it overlaps GroupBox1 by one pixel.
TEST_F(MeasurePageTest, CommonPlacementChainsTheGroups) {
  Terminal(0);
  page_->Setting_LED_K_DI(0);
  TMeasurePage& p = *page_;
  const auto right = [](const TControl* c) { return c->Left() + c->Width(); };
  const auto bottom = [](const TControl* c) { return c->Top() + c->Height(); };
  EXPECT_EQ(p.GroupBox2->Top(), bottom(p.GroupBox1));
  EXPECT_EQ(p.Dop_in_out->Top(), bottom(p.GroupBox2));
  EXPECT_EQ(p.Dop_in_out_2->Top(), bottom(p.Dop_in_out));
  EXPECT_EQ(p.GroupBox8->Left(), right(p.GroupBox2));
  EXPECT_EQ(p.GroupBox3->Left(), right(p.GroupBox1) - 1);
  EXPECT_EQ(p.GroupBox4->Left(), right(p.GroupBox8));
  EXPECT_EQ(p.GroupBox4->Top(), bottom(p.GroupBox3));
  EXPECT_EQ(p.GroupBox4->Width(), 385);
  EXPECT_EQ(p.MN5_Defence->Left(), right(p.GroupBox4));
  EXPECT_EQ(p.LastAvarija->Left(), right(p.MN5_Defence));
  EXPECT_EQ(p.FR5_DoDiagr->Left(), right(p.FR5_DTDiagr));
  // Voltage's left edge equals the width of Current.
  EXPECT_EQ(p.Voltage->Left(), p.Current->Width());
}

// Mode 2 leaves a caption and a visibility set beforehand untouched. It still chains GroupBox2
// under GroupBox1 and writes GroupBox4's caption.
TEST_F(MeasurePageTest, OtherModesOnlyPlaceTheGroups) {
  Terminal(0);
  page_->LED_N[1]->SetCaption("x");
  page_->M5LED[12]->SetVisible(false);
  page_->Setting_LED_K_DI(2);
  EXPECT_EQ(Caption("LED1_N"), "x");
  EXPECT_FALSE(Visible("M5LED12"));
  EXPECT_EQ(page_->GroupBox2->Top(), page_->GroupBox1->Top() + page_->GroupBox1->Height());
  EXPECT_EQ(page_->GroupBox4->Caption(), "Светодиоды (VD)");
}

// The oscillograph page's repeat-start choice: every layout shows and refills
// it, the M5 family hides it again.
TEST_F(MeasurePageTest, RepeatStartChoiceOfTheOscillographPage) {
  // The oscillograph page's controls when that page is part of the window.
  auto* label = form_->Find<TLabel>("OScPovtStart_L");
  // The controls are created only when the window lacks them. They are owned by the form and
  // placed on TabSheet2, so each later Find returns the same objects.
  if (!label) {
    label = new TLabel(form_.get());
    label->SetName("OScPovtStart_L");
    label->SetParent(form_->TabSheet2);
  }
  auto* combo = form_->Find<TComboBox>("OScPovtStart_B");
  if (!combo) {
    combo = new TComboBox(form_.get());
    combo->SetName("OScPovtStart_B");
    combo->SetParent(form_->TabSheet2);
  }
  struct Case {
    int deviceType, mode;
    bool shown;
  };
  // Type 8 shows the choice in modes 2 and 0, and type 2 in mode 1. Types 0 and 3 in mode 0 hide
  // it.
  const Case cases[] = {{8, 2, true}, {0, 0, false}, {8, 0, true}, {2, 1, true}, {3, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.deviceType) + " mode " + std::to_string(c.mode));
    // Each case starts from the opposite visibility, so a pass proves that the layout set it.
    label->SetVisible(!c.shown);
    combo->SetVisible(!c.shown);
    // A single "x" item proves that the layout replaces the list with its two entries and selects
    // the first.
    combo->Items()->Clear();
    combo->Items()->Add("x");
    Terminal(c.deviceType);
    page_->Setting_LED_K_DI(c.mode);
    EXPECT_EQ(label->Visible(), c.shown);
    EXPECT_EQ(combo->Visible(), c.shown);
    EXPECT_EQ(combo->Items()->ToVector(), (std::vector<String>{"ОТКЛ", "ВКЛ"}));
    EXPECT_EQ(combo->ItemIndex(), 0);
  }
}

// Mode 1 hides U0L and U0 but keeps U2L. After mode 2, GroupBox1 is as wide as its three columns,
// and GroupBox3 overlaps its right edge by 8 pixels.
TEST_F(MeasurePageTest, VoltageBlockModeOneLeavesOutZeroSequence) {
  Terminal(8);
  page_->ShowVoltageBlock(1);
  EXPECT_FALSE(Visible("U0L"));
  EXPECT_FALSE(Visible("U0"));
  EXPECT_TRUE(Visible("U2L"));
  page_->ShowVoltageBlock(2);
  EXPECT_TRUE(Visible("U0_IN"));
  TMeasurePage& p = *page_;
  EXPECT_EQ(p.GroupBox1->Width(), p.Current->Width() + p.Voltage->Width() + p.Ugol->Width());
  EXPECT_EQ(p.GroupBox3->Left(), p.GroupBox1->Left() + p.GroupBox1->Width() - 8);
}

// After FR5 (type 10), M5 keeps the DI_14_N caption it does not write. After M7 (type 9), M5
// leaves GroupBox8 hidden.
TEST_F(MeasurePageTest, LaterLayoutKeepsWhatItDoesNotWrite) {
  Terminal(10);
  page_->Setting_LED_K_DI(0);
  Terminal(0);
  page_->Setting_LED_K_DI(0);
  EXPECT_EQ(Caption("DI_14_N"), "Дополнительный вход");
  Terminal(9);
  page_->Setting_LED_K_DI(0);
  Terminal(0);
  page_->Setting_LED_K_DI(0);
  EXPECT_FALSE(Visible("GroupBox8"));
}

}  // namespace
}  // namespace measure_test
