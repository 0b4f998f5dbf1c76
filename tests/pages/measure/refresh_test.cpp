// The measurement page as the user sees it after InputOutput, from register
// values set in the image.
#include "measure_fixture.h"

namespace measure_test {
namespace {

// One refresh check: variant, registers to set over a zeroed image, the control to read, and its
// expected caption.
struct ValueCase {
  const char* name;
  int deviceType;
  Regs regs;
  const char* control;
  const char* text;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

// Scaling, thresholds, cuts and "-" for no angle, per variant.
const ValueCase kValues[] = {
    {"M5CurrentAtThreshold", 0, {{48, 5}, {80, 1}}, "M5IA", "0"},
    {"M5CurrentAboveThreshold", 0, {{48, 6}, {80, 1}}, "M5IA", "0,06"},
    {"M5CurrentTimesRatio", 0, {{49, 1234}, {80, 200}}, "M5IB", "2468"},
    {"M5CurrentNoOverflow", 0, {{50, 65535}, {80, 65535}}, "M5IC", "42948362,25"},
    {"M5ZeroSeqAt50", 0, {{51, 50}, {81, 1}}, "M5I0", "0"},
    {"M5ZeroSeqAbove50", 0, {{51, 51}, {81, 1}}, "M5I0", "0,051"},
    {"M5NegSeqFromReg52", 0, {{52, 250}, {80, 2}}, "M5I2", "5"},
    {"MN5NegSeqFromReg53", 8, {{52, 100}, {53, 300}, {80, 1}}, "M5I2", "3"},
    {"MN5SecondZeroSeq", 8, {{52, 100}, {80, 1}}, "M5I0_R", "1"},
    {"M57PlainZeroSeq", 11, {{6, 0x3000}, {51, 999}, {52, 700}, {80, 1}}, "M5I0", "7"},
    {"M57SensitiveZeroSeq", 11, {{6, 0x3200}, {51, 999}, {52, 700}, {81, 1}}, "M5I0", "0,999"},
    {"VoltageAt1999", 0, {{64, 1999}, {82, 1}}, "UAB", "0"},
    {"VoltageAt2000", 0, {{64, 2000}, {82, 1}}, "UAB", "0,02"},
    {"VoltageCutNotRounded", 0, {{64, 12390}, {82, 1}}, "UAB", "0,12"},
    {"VoltageTimesRatio", 1, {{65, 1239}, {82, 100}}, "UBC", "1,23"},
    {"VoltageNoOverflow", 3, {{71, 65535}, {82, 65535}}, "UC", "42948,36"},
    {"J3VoltageByItsRatio", 2, {{66, 10000}, {81, 100}, {82, 1}}, "UCA", "10"},
    {"AngleNone", 0, {{72, 7200}}, "Ia_Ubc_D", "-"},
    {"AngleNegative", 0, {{73, 0xFFF6}}, "Ib_Uca_D", "-1"},
    {"AngleTenths", 8, {{76, 1235}}, "I0_U0_R_D", "123,5"},
    {"FaultMTZGroup2", 0, {{24, 66}, {25, 1234}}, "Name_Av", "МТЗ  2-2"},
    {"FaultMTZValue", 0, {{24, 66}, {25, 1234}}, "Value_Av", "12,34"},
    {"FaultMTZUnit", 0, {{24, 66}}, "Ed_Izm", "A"},
    {"FaultZMN", 8, {{24, 10}}, "Name_Av", "ЗМН  2-1"},
    {"FaultZMNUnit", 8, {{24, 10}}, "Ed_Izm", "кВ"},
    {"FaultEarthSensitive", 11, {{6, 0x3200}, {24, 5}, {25, 123}}, "Value_Av", "0,123"},
    {"FaultEarthPlain", 11, {{6, 0x3000}, {24, 5}, {25, 123}}, "Value_Av", "1,23"},
    {"ClockYear", 0, {{40, 0x1A0C}}, "M5_Year", "2026"},
    {"ClockMonth", 9, {{40, 0x1A0C}}, "M5_Month", "12"},
    {"ClockDay", 12, {{41, 0x0A0E}}, "M5_Day", "10"},
    {"ClockHour", 4, {{41, 0x0A0E}}, "M5_Hour", "14"},
    {"ClockMinute", 7, {{42, 0x2307}}, "M5_Minute", "35"},
    {"ClockSecond", 10, {{42, 0x2307}}, "M5_Second", "7"},
    {"FR5ZeroSeqVoltageShown", 10, {{61, 15}, {83, 1}}, "U0", "0,15"},
    {"FR5ZeroSeqVoltageCut", 10, {{61, 14}, {83, 1}}, "U0", "0"},
    {"FR5LineVoltageNoMultiplier", 10, {{58, 12345}, {82, 7}}, "UAB", "123,45"},
    {"FR5SecondSet", 10, {{52, 300}, {81, 2}}, "M5IBn", "6"},
    {"FR5ZeroSeqCurrent", 10, {{54, 51}, {82, 1}}, "M5I0", "0,051"},
    {"FR5Angle", 10, {{63, 7200}}, "I0_U0_R_D", "-"},
    {"J7VoltageBelow15", 4, {{48, 14}, {80, 60000}}, "UAB", "0"},
    {"J7VoltageAt15", 4, {{48, 15}, {80, 1000}}, "UAB", "0,15"},
    {"J7VoltageWhole", 4, {{48, 10000}, {80, 100}}, "UAB", "10"},
    {"J7VoltageCut", 4, {{50, 12345}, {83, 100}}, "UBC", "12,34"},
    {"J7Current", 4, {{51, 2000}, {84, 500}}, "M5IB", "10"},
    {"J7Unit", 4, {}, "IA_IN", "кА"},
    {"J7Counter", 4, {{38, 65535}}, "Kol_Perkl_T", "65535"},
    {"KPDNNegativeCurrent", 7, {{49, 0xFFF0}}, "UBC", "-0,16"},
    {"KPDNCurrentAt14", 7, {{49, 0xFFF2}}, "UBC", "0"},
    {"KPDNVoltageCutToTenth", 7, {{48, 2309}}, "UAB", "23"},
    {"KPDNNegativeVoltageCut", 7, {{52, 0xFF00}}, "U2", "-2,5"},
    {"KPDNUnit", 7, {}, "UCA_IN", " кОм"},
    {"UXCurrentAt5", 12, {{49, 5}}, "M5IA", "0"},
    {"UXCurrentAbove5", 12, {{49, 6}}, "M5IA", "0,006"},
    {"VTRawValue", 5, {{26, 1234}}, "UAB", "1234"},
    {"VTScaledValue", 6, {{26, 1234}}, "M5IA", "12,34"},
    {"VTZeroSeq", 6, {{29, 1234}}, "M5I0", "1,234"},
    {"VTClockYear", 5, {{19, 0x001A}}, "M5_Year", "2026"},
    {"VTClockDay", 6, {{20, 0x0C0A}}, "M5_Day", "10"},
    {"VTClockSecond", 6, {{22, 0x0700}}, "M5_Second", "7"},
};

class RefreshValue : public MeasurePageTest, public ::testing::WithParamInterface<ValueCase> {};

// Terminal zeroes the image, so only the case's registers are non-zero when InputOutput runs.
TEST_P(RefreshValue, ShowsTheText) {
  const ValueCase& c = GetParam();
  Terminal(c.deviceType);
  Set(c.regs);
  page_->InputOutput();
  // Currents scale by 0.01 times the ratio: 1234 × 200 gives 2468, and 65535 × 65535 × 0.01 =
  // 42948362,25 without wrapping. Voltages scale by 0.00001 and are cut, not rounded: 12390 gives
  // 0,12 and 1239 × 100 gives 1,23. Zero-sequence currents take 0.001, so 51 gives 0,051, while 50
  // and below show 0.
  EXPECT_EQ(Caption(c.control), c.text);
}

INSTANTIATE_TEST_SUITE_P(Values, RefreshValue, ::testing::ValuesIn(kValues),
                         [](const auto& info) { return std::string(info.param.name); });

// Codes 66 and 1 show the last-fault group; 11, 75 and 0 hide it.
TEST_F(MeasurePageTest, LastFaultGroupFollowsTheCode) {
  Terminal(0);
  const std::pair<uint16_t, bool> codes[] = {{66, true}, {11, false}, {1, true}, {75, false},
                                             {0, false}};
  for (const auto& [code, shown] : codes) {
    SCOPED_TRACE(code);
    Set({{24, code}});
    page_->InputOutput();
    EXPECT_EQ(Visible("LastAvarija"), shown);
  }
  // Hidden groups keep the last texts.
  EXPECT_EQ(Caption("Name_Av"), "МТЗ  1-1");
}

// Register 35 sets bits 0 and 1, 38 bit 0 and 39 bits 0 and 1. Over three refreshes LED 1 goes
// lit, off, lit, LED 2 shows the input picture, off, input picture, and LED 3 stays off.
TEST_F(MeasurePageTest, BlinkingLedAlternatesFromLitOnTheFirstRefresh) {
  Terminal(8);
  Set({{35, 0x0003}, {38, 0x0001}, {39, 0x0003}});
  const char* const led1[] = {"LEDON", "LEDOFF", "LEDON"};
  const char* const led2[] = {"INPUTON", "LEDOFF", "INPUTON"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    page_->InputOutput();
    EXPECT_EQ(Picture("M5LED1"), led1[i]);
    EXPECT_EQ(Picture("M5LED2"), led2[i]);
    EXPECT_EQ(Picture("M5LED3"), "LEDOFF");
  }
}

// With bits 14 and 15 set in registers 35 and 38, the second breaker LED lights, LED 14 stays off
// and LED 15 is not drawn at all.
TEST_F(MeasurePageTest, M57FourteenLedMapUsesTheSecondBreakerLed) {
  Terminal(11);
  Set({{15, 0x0300}, {35, 0xC000}, {38, 0xC000}});
  page_->InputOutput();
  EXPECT_EQ(Picture("M5LED14"), "LEDOFF");
  EXPECT_EQ(Picture("M5LED17_2"), "LEDON");
  EXPECT_EQ(Picture("M5LED15"), "");
}

TEST_F(MeasurePageTest, SingleWordLedMaps) {
  struct Case {
    int type;
    uint16_t reg, word;
    const char* box;
    const char* picture;
  };
  const Case cases[] = {
      {0, 32, 0x2000, "M5LED14", "LEDOFF"},   // bit 13 not shown
      {0, 32, 0x4000, "M5LED14", "LEDON"},
      {0, 32, 0x8000, "M5LED15", "INPUTON"},
      {0, 32, 0x0080, "M5LED8", "INPUTON"},
      {9, 35, 0x8000, "M5LED16", "LEDON"},
      {4, 35, 0x0004, "M5LED3", "INPUTON"},   // J7 lights LEDs 1 to 3 as inputs
      {7, 32, 0x0001, "M5LED1", "INPUTON"},
      {7, 32, 0x0002, "M5LED2", "LEDON"},
      {6, 16, 0x0040, "M5LED7", "LEDON"},     // VT21
      {5, 16, 0x0040, "M5LED7", "LEDOFF"},    // VT22 does not show bit 6
      {5, 16, 0x0080, "M5LED7", "INPUTON"},
  };
  // A new terminal per case, so every other LED word reads 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box + std::string(" type ") + std::to_string(c.type));
    Terminal(c.type);
    Set({{c.reg, c.word}});
    page_->InputOutput();
    EXPECT_EQ(Picture(c.box), c.picture);
  }
}

TEST_F(MeasurePageTest, InputPictures) {
  struct Case {
    int type;
    Regs regs;
    const char* box;
    const char* picture;
  };
  const Case cases[] = {
      {0, {{33, 0x0001}}, "M5DI01", "INPUTON"},
      {0, {{33, 0x0000}}, "M5DI01", "INPUTOFF"},
      {8, {{32, 0x0200}}, "M5DI18", "INPUTON"},
      {7, {{33, 0x0080}}, "M5DI08", "LEDON"},  // cabinet inputs 1 to 8 as LEDs
      {7, {{33, 0x0100}}, "M5DI09", "INPUTON"},
      {9, {{33, 0x0100}}, "SDI07", "INPUTON"},  // M7: bits 6 and 7 skipped
      {9, {{33, 0x00C0}}, "SDI07", "INPUTOFF"},
      {12, {{33, 0x2000}}, "SDI14", "INPUTON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box + std::string(" type ") + std::to_string(c.type));
    Terminal(c.type);
    // Types 9 and 12 draw panel inputs only after the mode-0 layout makes them visible, since
    // hidden indicators are not drawn.
    if (c.type == 9 || c.type == 12) page_->Setting_LED_K_DI(0);
    Set(c.regs);
    page_->InputOutput();
    EXPECT_EQ(Picture(c.box), c.picture);
  }
}

// A hidden box keeps an empty canvas even when its bit is set, while its visible neighbour is
// drawn off.
TEST_F(MeasurePageTest, InvisibleIndicatorsAreNotDrawn) {
  Terminal(0);
  page_->M5LED[5]->SetVisible(false);
  Set({{32, 0x0010}});
  page_->InputOutput();
  EXPECT_EQ(Picture("M5LED5"), "");
  EXPECT_EQ(Picture("M5LED4"), "LEDOFF");
}

// The complement of the word makes every bit differ from the last state, so all twelve relays
// repaint, and the stored state becomes the word.
TEST_F(MeasurePageTest, RelayGlyphsRepaintOnlyChangedBits) {
  Terminal(0);
  Set({{34, 0x0001}});
  form_->LastRelayState = ~0x0001;  // as after opening: every relay repainted
  page_->InputOutput();
  EXPECT_EQ(GlyphOf(page_->M5K[1]), "RELEON");
  for (int n = 2; n <= 12; ++n) EXPECT_EQ(GlyphOf(page_->M5K[n]), "RELEOFF") << n;
  EXPECT_EQ(form_->LastRelayState, 0x0001);

  // A glyph set by someone else shows which relays the next refresh touched.
  for (int n = 1; n <= 12; ++n) page_->M5K[n]->SetGlyph(ResourceBitmap("LEDON"));
  page_->InputOutput();  // unchanged word: nothing repainted
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(GlyphOf(page_->M5K[n]), "LEDON") << n;
  Set({{34, 0x0801}});
  // 0x0801 differs from 0x0001 only in bit 11, so relay 12 alone repaints.
  page_->InputOutput();
  EXPECT_EQ(GlyphOf(page_->M5K[12]), "RELEON");
  for (int n = 1; n <= 11; ++n) EXPECT_EQ(GlyphOf(page_->M5K[n]), "LEDON") << n;
}

// On type 7, relays 1 and 2 show the opposite of their bits: bit 0 set shows off and bit 1 clear
// shows on. Relay 3 follows bit 2 as usual.
TEST_F(MeasurePageTest, CabinetRelaysOneAndTwoShowTheOppositePicture) {
  Terminal(7);
  Set({{34, 0x0005}});
  form_->LastRelayState = ~0x0005;
  page_->InputOutput();
  EXPECT_EQ(GlyphOf(page_->M5K[1]), "RELEOFF");
  EXPECT_EQ(GlyphOf(page_->M5K[2]), "RELEON");
  EXPECT_EQ(GlyphOf(page_->M5K[3]), "RELEON");
}

TEST_F(MeasurePageTest, TelecontrolGlyphFollowsItsWord) {
  struct Case {
    int type;
    uint16_t reg, word;
    const char* glyph;
  };
  const Case cases[] = {{0, 130, 1, "TELE_OK_TRUE"}, {0, 130, 0, "TELE_OK_FALSE"},
                        {8, 89, 255, "TELE_OK_TRUE"}, {12, 89, 0, "TELE_OK_FALSE"},
                        {4, 112, 0, "TELE_OK_TRUE"},  {4, 112, 1, "TELE_OK_FALSE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Terminal(c.type);
    Set({{c.reg, c.word}});
    // The complement forces the glyph to repaint. On type 4, register 112 reads inverted: 0 shows
    // TELE_OK_TRUE.
    form_->LastTelecontrolState = static_cast<uint16_t>(~c.word);
    page_->InputOutput();
    EXPECT_EQ(GlyphOf(page_->Allow), c.glyph);
  }
}

// An equal last state leaves the marker glyph, while type 4 repaints from its zeroed word anyway.
TEST_F(MeasurePageTest, TelecontrolGlyphUnchangedWordIsNotRepainted) {
  Terminal(0);
  Set({{130, 1}});
  form_->LastTelecontrolState = 1;
  page_->Allow->SetGlyph(ResourceBitmap("LEDON"));
  page_->InputOutput();
  EXPECT_EQ(GlyphOf(page_->Allow), "LEDON");
  // J7 paints at every refresh.
  Terminal(4);
  page_->InputOutput();
  EXPECT_EQ(GlyphOf(page_->Allow), "TELE_OK_TRUE");
}

// Register 82 chooses the item of SettingGroup. 9 has no item, so the label turns red (0x0000FF in
// TColor) with an error caption and the selection stays. 1 selects item 1 without setting
// SyncSettingGroup.
TEST_F(MeasurePageTest, GroupCaptionAndComboFollowRegister82) {
  Terminal(0);
  for (const char* item : {"1-я", "2-я", "DI7"}) page_->SettingGroup->Items()->Add(item);
  page_->SettingGroup->SetItemIndex(2);
  const String formCaption = page_->M5_GroupLabel->Caption();

  page_->InputOutput();  // 0 equals the start value: nothing shown
  EXPECT_EQ(page_->M5_GroupLabel->Caption(), formCaption);
  EXPECT_EQ(page_->SettingGroup->ItemIndex(), 2);

  Set({{82, 9}});
  page_->InputOutput();
  EXPECT_EQ(page_->M5_GroupLabel->Caption(), "Активная группа уставок ошибка");
  EXPECT_EQ(page_->M5_GroupLabel->Font()->Color(), 0x0000FFu);
  EXPECT_EQ(page_->SettingGroup->ItemIndex(), 2);

  Set({{82, 1}});
  page_->InputOutput();
  EXPECT_EQ(page_->M5_GroupLabel->Caption(), "Активная группа уставок");
  EXPECT_EQ(page_->M5_GroupLabel->Font()->Color(), 0u);
  EXPECT_EQ(page_->SettingGroup->ItemIndex(), 1);
  EXPECT_EQ(form_->SyncSettingGroup, 0);

  // The operator's choice stays while the terminal's value stays.
  page_->SettingGroup->SetItemIndex(0);
  page_->InputOutput();
  EXPECT_EQ(page_->SettingGroup->ItemIndex(), 0);
}

// On type 8 the value of register 83 is matched to an item by its code: 7 selects "DI7", and 5
// matches no item, so the error caption appears and the selection stays.
TEST_F(MeasurePageTest, GroupByCodeOnTheMN5Family) {
  Terminal(8);
  for (const char* item : {"1-я", "2-я", "DI7"}) page_->SettingGroup->Items()->Add(item);
  Set({{83, 7}});
  page_->InputOutput();
  EXPECT_EQ(page_->SettingGroup->ItemIndex(), 2);
  Set({{83, 5}});  // no item carries DI5
  page_->InputOutput();
  EXPECT_EQ(page_->M5_GroupLabel->Caption(), "Активная группа уставок ошибка");
  EXPECT_EQ(page_->SettingGroup->ItemIndex(), 2);
}

// With HandleSynchr checked, the refresh leaves the year edit as typed.
TEST_F(MeasurePageTest, ManualClockKeepsTheEdits) {
  Terminal(0);
  page_->HandleSynchr->SetChecked(true);
  page_->M5_Year->SetText("1999");
  Set({{40, 0x1A0C}});
  page_->InputOutput();
  EXPECT_EQ(page_->M5_Year->Text(), "1999");
}

// Type 9 hides the label and the combo box again at each refresh, not only at layout.
TEST_F(MeasurePageTest, M7HidesTheGroupChoiceAtEveryRefresh) {
  Terminal(9);
  page_->M5_GroupLabel->SetVisible(true);
  page_->SettingGroup->SetVisible(true);
  page_->InputOutput();
  EXPECT_FALSE(page_->M5_GroupLabel->Visible());
  EXPECT_FALSE(page_->SettingGroup->Visible());
}

// Bits 0 and 15 of register 32 show the block group, the device error and two blocking pictures;
// the pictures for bits 1 to 14 show Blok_Dis. A zero word hides the group and the error again.
TEST_F(MeasurePageTest, J7Blockings) {
  Terminal(4);
  Set({{32, 0x8001}});
  page_->InputOutput();
  EXPECT_TRUE(Visible("G_Block"));
  EXPECT_TRUE(Visible("ErrorDevice_L"));
  EXPECT_EQ(Picture("C_PrivNeposh_P"), "Blok_En");
  EXPECT_EQ(Picture("C_BrockDevice_P"), "Blok_En");
  for (int bit = 1; bit < 15; ++bit) EXPECT_EQ(PictureOf(page_->BlockPictures[bit]), "Blok_Dis") << bit;
  Set({{32, 0}});
  page_->InputOutput();
  EXPECT_FALSE(Visible("G_Block"));
  EXPECT_FALSE(Visible("ErrorDevice_L"));
}

// Register 35 bits set the cabinet states. Where two bits share a picture box, the later one is
// drawn over the earlier one, and a zero word hides the whole state group.
TEST_F(MeasurePageTest, CabinetStatesLaterBitsDrawOver) {
  struct Case {
    uint16_t word;
    const char *box, *picture;
  };
  const Case cases[] = {
      {0x000C, "UmenUmin_S", "PREAVAR"}, {0x0003, "UBolUmax_S", "AVAR"},
      {0x00C0, "RizmenRizmin_S", "AVAR"}, {0x0010, "IBolImax_S", "AVAR"},
      {0x0010, "ImenImin_S", "NORMA"},    {0x0020, "Avar_Kpdn", "AVAR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    Terminal(7);
    Set({{35, c.word}});
    page_->InputOutput();
    EXPECT_TRUE(Visible("KPDN_state"));
    EXPECT_EQ(Picture(c.box), c.picture);
  }
  Set({{35, 0}});
  page_->InputOutput();
  EXPECT_FALSE(Visible("KPDN_state"));
}

TEST_F(MeasurePageTest, StageStartsAndTheirGroups) {
  Terminal(8);
  // Register 77 sets bits 0 and 9 and register 79 bit 0. The MTZ1 group caption reads the second
  // group and MTZ2 the first.
  Set({{77, 0x0201}, {79, 0x0001}});
  page_->InputOutput();
  EXPECT_EQ(Picture("MN5_MTZ1_Z_V"), "LEDON");
  EXPECT_EQ(Picture("MN5_ZMN2_Z_V"), "LEDON");
  EXPECT_EQ(Picture("MN5_MTZ2_Z_V"), "LEDOFF");
  EXPECT_EQ(Caption("MN5_MTZ1_Z_Group"), "2-я группа");
  EXPECT_EQ(Caption("MN5_MTZ2_Z_Group"), "1-я группа");
  // FR5 writes no group captions.
  Terminal(10);
  // The caption is cleared first, so an empty caption after the refresh shows that type 10 wrote
  // none.
  page_->StageGroup[0]->SetCaption("");
  page_->InputOutput();
  EXPECT_EQ(Caption("MN5_MTZ1_Z_Group"), "");
}

TEST_F(MeasurePageTest, VTShortCircuitShownBelowTheLimit) {
  struct Case {
    int type;
    uint16_t version;
    int entry;
    bool shown, typeShown;
  };
  // Type 6 with register 5 = 9 shows the value and type at entry 5 but not at entry 9. With 8,
  // entry 3 shows the value without the type, and entry 4 shows neither. Type 5 never shows them.
  const Case cases[] = {{6, 9, 5, true, true},   {5, 9, 5, false, false}, {6, 8, 3, true, false},
                        {6, 8, 4, false, false}, {6, 9, 9, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " entry " + std::to_string(c.entry));
    Terminal(c.type);
    Set({{5, c.version}, {15, 32}, {30, 1234}, {31, 3}});
    page_->SettingGroupIndex = c.entry;
    page_->InputOutput();
    EXPECT_EQ(Visible("VT21kz_T"), c.shown);
    EXPECT_EQ(Visible("Type_T"), c.typeShown);
    if (c.shown) {
      EXPECT_EQ(Caption("VT21kz_T"), "12,34");
      EXPECT_EQ(Caption("VT21kzN_T"), "3");
      EXPECT_EQ(Caption("Type_T"), "T02");
    }
  }
  Terminal(6);
  // Register 15 = 48 leaves the type caption empty, unlike 32 above.
  Set({{15, 48}});
  page_->SettingGroupIndex = 0;
  page_->InputOutput();
  EXPECT_EQ(Caption("Type_T"), "");
}

// Type 13 draws only the legend pictures, and even a current of 500 with ratio 1 leaves M5IA at 0.
TEST_F(MeasurePageTest, UnknownVariantDrawsOnlyTheLegend) {
  Terminal(13);
  Set({{48, 500}, {80, 1}});
  page_->InputOutput();
  EXPECT_EQ(Picture("PaintBox2"), "INPUTON");
  EXPECT_EQ(Picture("PaintBox1"), "INPUTOFF");
  EXPECT_EQ(Caption("M5IA"), "0");
}

}  // namespace
}  // namespace measure_test
