// The measurement page of every variant as the user finds it after opening
// the terminal: emulated nodes through the scan tree, the relay terminals
// (not offered in emulation) on the simulator. Which groups and rows show,
// and what their captions read, after the opening and the variant refresh.
#include <vector>

#include "opening_fixture.h"
#include "pages/measure/measurepage.h"
#include "support/measure_page_checks.h"
#include "vcl/extctrls.h"
#include "vcl/stdctrls.h"

namespace opening_test {
namespace {

using measure_checks::Expect;

// Describes one variant's expected measurement page. If node is set, that emulated tree node is
// opened; otherwise the model is started on the simulator at address 3.
struct PageCase {
  const char* name;
  const char* node;   // emulated tree node, or nullptr
  const char* model;  // simulated model, when node is nullptr
  // The DeviceType the form must hold after opening; a mismatch stops the case before any page
  // check.
  int deviceType;
  // These four counts are passed to ExpectShows as the expected numbers of visible relay, input,
  // LED and SInput rows. M7 and UX have 0 inputs and 11 or 14 panel inputs, because their inputs
  // show in SInput while GroupBox8 is hidden.
  int relays, inputs, leds, panelInputs;  // visible rows (panelInputs: SInput)
  // Each entry names a control, states whether it must show, and gives either a caption or
  // nullptr.
  std::vector<Expect> expects;
};

// googletest calls PrintTo to describe a parameter, so a failing case is reported by its name
// instead of as a byte dump.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

// Twelve variants: ten emulated nodes plus VT22 and VT21 on the simulator. The two M5 nodes share
// their counts and differ only in the I2 row, which only the three-transformer node shows. Rows a
// variant lacks are listed as hidden, such as LED16_N on M5 with its 15 LEDs, and KPDN7L, with 2
// relays and 4 LEDs, also hides Allow, SpeedButton10 and SettingGroup.
const PageCase kPages[] = {
    {"M5", "M5 3 трансформатора", nullptr, 0, 8, 8, 15, 0,
     {{"GroupBox8", true, "Дискретные входы (DI)"}, {"SInput", false, nullptr},
      {"Current", true, nullptr}, {"Voltage", false, nullptr},
      {"GroupBox4", true, "Светодиоды (VD)"}, {"GroupBox2", true, "Релейные выходы (KL) "},
      {"IBL", true, "IB"}, {"I2L", true, "I2"}, {"I0L", true, "3Io"},
      {"K1_N", true, "Отключение выключателя"}, {"K7_N", true, " дополнительное реле"},
      {"K8_N", true, "ИСПРАВНО"}, {"DI_1_N", true, "Q \"Включен\""}, {"DI_3_N", true, "Блок."},
      {"DI_4_N", true, "АЧP"}, {"LED9_N", true, "ОБР"}, {"LED13_N", true, "ВХОД4"},
      {"LED14_N", true, "ВКЛ"}, {"LED15_N", true, "ОТКЛ"}, {"LED16_N", false, nullptr},
      {"M5LED16", false, nullptr}, {"Allow", true, nullptr}, {"Allaw_L", true, "Телеуправление"},
      {"SpeedButton10", true, nullptr}, {"Label84", true, "Квитирование"}}},
    {"M5TwoTransformers", "M5 2 трансформатора", nullptr, 0, 8, 8, 15, 0,
     {{"IBL", true, "IB"}, {"I2L", false, nullptr}, {"M5I2", false, nullptr},
      {"I2_IN", false, nullptr}, {"IAL", true, "IA"}, {"I0L", true, "3Io"}}},
    {"MN5", "MN5", nullptr, 8, 8, 8, 16, 0,
     {{"Current", true, nullptr}, {"Voltage", true, nullptr}, {"Ugol", true, nullptr},
      {"I0L", true, "3Io и."}, {"U0L", true, "3Uo"}, {"UABL", true, "UAB"},
      {"Ia_Ubc_D", true, nullptr}, {"K3_N", true, "Прог. выход"}, {"K5_N", true, "Аварийное отключение"},
      {"K7_N", true, " Прог. выход"}, {"K13_N", true, "Прог. выход"}, {"M5K13", true, nullptr},
      {"DI_2_N", true, "Q \"Отключён\""}, {"DI_13_N", true, "Прог. вход"},
      {"LED11_N", true, "Прогр. VD"}, {"LED16_N", true, "ЗМН"}, {"LED17_N", true, "ОТКЛ"},
      {"LED18_N", true, "ВКЛ"}, {"MN5_Defence", true, nullptr}, {"MN5Vector", true, nullptr},
      {"FR5Vector", false, nullptr}, {"FR5_DTDiagr", true, "Токи и напряжения"},
      {"SInput", false, nullptr}}},
    {"FR5", "FR5", nullptr, 10, 8, 8, 16, 0,
     {{"GroupBox8", true, nullptr}, {"Dop_in_out", true, nullptr}, {"SInput", false, nullptr},
      {"IAL", true, "IA вн"}, {"IAnL", true, "IA нн"}, {"I0L", true, "3Io и."},
      {"UABL", true, "I да"}, {"U2L", false, nullptr}, {"Ia_Ubc_D", false, nullptr},
      {"K1_N", true, "Отключение выключателя"}, {"K13_N", true, "Прог. выход"},
      {"DI_5_N", true, "Q \"Включить\""}, {"DI_7_N", true, "Прог. вход"},
      {"DI_9_N", true, "Дополнительный вход"}, {"DI_18_N", true, "Дополнительный вход"},
      {"LED1_N", true, "ДО"}, {"LED2_N", true, "ДТ"}, {"LED16_N", true, "Прог. VD"},
      {"MN5_Defence", true, "Пуск ступеней"}, {"MN5_ZMN1_Z_L", true, "ДО"},
      {"FR5Vector", true, "Векторная диаграмма"}}},
    {"J3", "J3 100 В", nullptr, 2, 8, 2, 8, 0,
     {{"Current", false, nullptr}, {"Voltage", true, nullptr}, {"UAL", true, "UA"},
      {"U0L", true, "3Uo"}, {"K1_N", true, "Мин. напр. 1-я ст. U<"},
      {"K8_N", true, "Неисправность устройства"}, {"DI_1_N", true, "Блок. U<,U<<"},
      {"DI_2_N", true, "Блок. U>,U>>"}, {"M5DI03", false, nullptr}, {"LED1_N", true, "ЗМН1"},
      {"LED8_N", true, "ИСПРАВНО"}, {"M5LED9", false, nullptr}, {"Allow", true, nullptr},
      {"SettingGroup", false, nullptr}, {"Osscillog_Start", false, nullptr}}},
    {"J7", "J7", nullptr, 4, 8, 5, 10, 0,
     {{"IAL", true, "I1"}, {"IBL", true, "I2"}, {"ICL", false, nullptr}, {"I0L", false, nullptr},
      {"I2L", false, nullptr}, {"UABL", true, "U1"}, {"UBCL", true, "U2"}, {"UCAL", false, nullptr},
      {"IA_IN", true, "кА"}, {"Voltage", true, nullptr}, {"K1_N", true, "Прибавить"},
      {"K4_N", true, "Некорректная раб. прив. РПН"}, {"K8_N", true, "ИСПРАВНО"},
      {"DI_5_N", true, "Перекл. каналов"}, {"M5DI06", false, nullptr},
      {"LED10_N", true, "Крайн. пол."}, {"M5LED11", false, nullptr},
      {"Kol_Perkl", true, "Счётчики переключений РПН и сост. блокировок"},
      {"KPDN_state", false, nullptr}, {"Osscillog_Start", false, nullptr},
      {"SettingGroup", false, nullptr}}},
    {"KPDN7L", "7L", nullptr, 7, 2, 8, 4, 0,
     {{"Current", false, nullptr}, {"Voltage", true, nullptr}, {"UABL", true, "Uакб"},
      {"UBCL", true, "Iакб"}, {"UCAL", true, "Rиз."}, {"U0L", true, "U+"}, {"U2L", true, "U-"},
      {"UCA_IN", true, " кОм"}, {"K1_N", true, "I>;I<;U>;U<;DI"}, {"K2_N", true, "Rиз.<"},
      {"K3_N", false, nullptr}, {"DI_1_N", true, "Ввод АКБ"},
      {"DI_8_N", true, "Отход. линия 4-й группы"}, {"LED1_N", true, "Исправно"},
      {"LED4_N", true, "Ток"}, {"M5LED5", false, nullptr}, {"Allow", false, nullptr},
      {"SpeedButton10", false, nullptr}, {"SettingGroup", false, nullptr}}},
    {"M7", "M7", nullptr, 9, 8, 0, 16, 11,
     {{"SInput", true, "Дискретные входы (DI)"}, {"GroupBox8", false, nullptr},
      {"SDI_1_N", true, ""}, {"SDI11", true, nullptr}, {"SDI12", false, nullptr},
      {"IAL", true, "IA"}, {"IBL", false, nullptr}, {"I2L", false, nullptr},
      {"Voltage", false, nullptr}, {"LED4_N", true, "АЧР/ЧАПВ"}, {"LED9_N", true, "УРОВ"},
      {"LED15_N", true, "ВКЛ"}, {"LED16_N", true, "ОТКЛ"}, {"Dop_in_out", false, nullptr},
      {"Dop_in_out_2", false, nullptr}, {"WW_State", false, nullptr},
      {"MN5_Defence", false, nullptr}, {"LastAvarija", false, nullptr},
      {"Osscillog_Start", false, nullptr}, {"SettingGroup", false, nullptr}}},
    {"M57", "M57", nullptr, 11, 8, 8, 16, 0,
     {{"Voltage", false, nullptr}, {"I0_R_L", true, "3Io р."}, {"I0L", true, "3I0 р."},
      {"IBL", true, "IB"}, {"K13_N", true, "Прог. выход"}, {"LED4_N", true, "АЧP/ЧАПВ"},
      {"LED11_N", true, "Вход 6-10"}, {"LED16_N", true, "Вход 6-10"},
      {"WW_State", true, "Состояние ВВ"}, {"WW_State_2", false, nullptr},
      {"MN5Vector", true, nullptr}}},
    {"UX", "UX", nullptr, 12, 8, 0, 15, 14,
     {{"SInput", true, nullptr}, {"GroupBox8", false, nullptr}, {"SDI14", true, nullptr},
      {"SDI_14_N", true, ""}, {"IAL", true, "I1"}, {"ICL", true, "I2"}, {"IBL", false, nullptr},
      {"Voltage", false, nullptr}, {"LED1_N", true, "Авар. сигн."},
      {"LED2_N", true, "Предупр. сигн."}, {"LED15_N", true, "DI14"}, {"M5LED16", false, nullptr},
      {"M5K8", true, nullptr}, {"Osscillog_Start", true, nullptr},
      {"Osscillog_Start_L", true, "Отключение звука"}, {"SettingGroup", false, nullptr}}},
    {"VT22", nullptr, "VT22", 5, 6, 1, 7, 0,
     {{"Current", false, nullptr}, {"Voltage", true, nullptr}, {"UAB", true, nullptr},
      {"UAB_IN", true, " B"}, {"K1_N", true, "U>"}, {"K6_N", true, "U2"}, {"K7_N", false, nullptr},
      {"DI_1_N", true, "Блок. ЗМН."}, {"LED7_N", true, "Исправно"}, {"M5LED8", false, nullptr},
      {"Allow", false, nullptr}, {"Allaw_L", false, nullptr}, {"SpeedButton10", true, nullptr},
      {"Osscillog_Start", false, nullptr}}},
    {"VT21", nullptr, "VT21", 6, 4, 4, 8, 0,
     {{"Current", true, nullptr}, {"Voltage", false, nullptr}, {"IBL", true, "IA т."},
      {"I2L", false, nullptr}, {"M5I2", false, nullptr}, {"K1_N", true, "МТЗ мгновенный"},
      {"K4_N", true, "ТУ Сигнализация "}, {"K5_N", false, nullptr}, {"M5K5", false, nullptr},
      {"DI_2_N", true, "Вход БКВ откл"}, {"DI_4_N", true, "Блок. отсечки"},
      {"LED8_N", true, "Исправно"}, {"Allow", false, nullptr},
      {"Osscillog_Start", false, nullptr}}},
};

// Each instance of the test receives one PageCase from kPages through GetParam.
class MeasurePageAfterOpening : public OpeningWindow,
                                public ::testing::WithParamInterface<PageCase> {
 protected:
  void OpenCase(const PageCase& c) {
    // OpenEmulatedNode runs under ASSERT_NO_FATAL_FAILURE, so a node it fails to open ends the
    // case here instead of leading to checks on an unopened page.
    if (c.node) {
      ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode(c.node));
    } else {
      // A simulated terminal of the model is placed at address 3, opened and settled before the
      // tab switch.
      term_.AddVariant(3, c.model);
      OpenAddress(3);
      Settle();
    }
    // Both paths end on TabSheet2, followed by 20 of event processing, so the checks see the page
    // after the tab switch has been handled.
    form_->PageControl1->SetActivePage(form_->TabSheet2);
    vcl::ProcessEventsFor(20);
  }
};

TEST_P(MeasurePageAfterOpening, ShowsTheGroupsRowsAndCaptionsOfTheVariant) {
  HeldCase([&] {
    const PageCase& c = GetParam();
    OpenCase(c);
    // This is an ASSERT rather than an EXPECT: with the wrong DeviceType, the page checks would
    // only report another variant's layout.
    ASSERT_EQ(form_->DeviceType, c.deviceType);
    TMeasurePage* page = form_->Page<TMeasurePage>();
    // Stops the case before ExpectShows dereferences the page.
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(form_->TabSheet2->TabVisible());
    // ExpectShows receives the four row counts in PageCase order, followed by the per-control
    // entries.
    measure_checks::ExpectShows(*form_, *page, {c.relays, c.inputs, c.leds, c.panelInputs},
                                c.expects);
    // Opening a variant must show no message.
    EXPECT_EQ(Messages(), std::vector<String>{});
  });
}

// Each case's name becomes its test name, so names must be unique and made only of letters, digits
// or underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Variants, MeasurePageAfterOpening, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace opening_test
