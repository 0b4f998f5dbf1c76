// Pages of the J7 regulator, the KPDN cabinet monitor and the VT21 relay
// through the real window: what the user sees, what reached the terminal.
#include "opening_fixture.h"

#include "pages/small/smallpage.h"
#include "vcl/extctrls.h"

namespace opening_test {
namespace {

// Register writes (function 0x06) the program sent since the log was cleared.
std::vector<std::pair<uint16_t, uint16_t>> SingleWrites(const sim::Terminal& term) {
  // Reads each logged frame as a Modbus RTU write-single-register request: address in byte 0,
  // function in byte 1, register big-endian in bytes 2–3, value big-endian in bytes 4–5, CRC in
  // the last two. Only 8-byte master frames that are not marked garbage count, so replies and
  // reads are skipped. For example, bytes 03 06 01 02 00 C8 plus CRC give the pair (258, 200).
  std::vector<std::pair<uint16_t, uint16_t>> out;
  for (const sim::Frame& f : term.Log())
    if (f.fromMaster && !f.garbage && f.bytes.size() == 8 && f.bytes[1] == 0x06)
      out.push_back({static_cast<uint16_t>(f.bytes[2] << 8 | f.bytes[3]),
                     static_cast<uint16_t>(f.bytes[4] << 8 | f.bytes[5])});
  return out;
}

// Counts master frames whose function byte is 0x21, whatever their length past the function byte.
// The tests use this count to tell whether a save reached the password step.
int PasswordReads(const sim::Terminal& term) {
  int n = 0;
  for (const sim::Frame& f : term.Log())
    if (f.fromMaster && !f.garbage && f.bytes.size() > 2 && f.bytes[1] == 0x21) ++n;
  return n;
}

// One row of a save table. It names the save button, the edit to change and the text typed, then
// gives either a refusal or the single register write that must follow.
struct SaveCase {
  const char* name;
  const char* sheet;  // save button
  const char* edit;
  const char* text;
  bool refused;          // "Ошибка данных!", nothing sent
  // These keep their defaults in refused rows, so an accepted row must set both.
  int reg = -1, value = 0;  // else this register written with this value
};

// gtest uses this overload to print a failing parameter, so the row's name is shown instead of its
// raw bytes.
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

// A fixture for tests that drive a device page through the real form. The simulated terminal sits
// at address 3, and its register map is reached through slave_.
class SmallPages : public OpeningWindow {
 protected:
  // Opens the model at address 3 with the registers set, answers the
  // password dialog with the terminal's password. Call inside HeldCase.
  void Open(const char* model, const std::vector<std::pair<uint16_t, uint16_t>>& regs = {}) {
    // Adds a fresh simulated terminal at address 3 on each call, so a test that reopens must
    // remove the old one first.
    slave_ = &term_.AddVariant(3, model);
    {
      // The register map is shared with the simulated terminal, so both the presets here and
      // SimReg reach it only under the terminal's lock.
      auto lock = term_.Lock();
      for (const auto& [reg, value] : regs) slave_->regs[reg] = value;
    }
    // When the address does not open, OpenAddress has already recorded the failure, and the rest
    // of the setup is skipped.
    if (!OpenAddress(3)) return;
    ASSERT_NE(form_->Device, nullptr);
    // Clears whatever responder an earlier case left behind before this case installs its own.
    vcl::ResetTestHooks();
    vcl::SetModalResponder([](TForm& f) -> TModalResult {
      // Every modal other than Form6 is answered with OK. Form6 gets the password typed in and its
      // button clicked, the way a user would answer it.
      if (f.Name() != "Form6") return window_test::AnswerOk(f);  // the wait dialog waits
      f.Find<TEdit>("Parol")->TypeByUser("1234");
      f.Find<TButton>("Button1")->Click();
      return 0;  // closes itself once the terminal answered
    });
    // Drops the frames sent while the page opened, so the counts that follow cover only what the
    // test itself caused.
    term_.ClearLog();
  }
  // An emulated page works on the device image without calling Open. slave_ therefore stays null,
  // and SimReg must not be called in these tests.
  void OpenEmulated(const String& nodeText) { OpenEmulatedNode(nodeText); }
  // The page shown as the user shows it, and its read.
  void ShowPage(int sheetNumber) {
    // The page change and the settle run inside Exchange, so the read the page starts on showing
    // completes before the test checks anything.
    Exchange([&] {
      form_->PageControl1->SelectPageByUser(Sheet(sheetNumber)->PageIndex());
      Settle();
    });
  }
  // A save by its button, by Enter in an edit.
  void Save(const String& button) {
    Exchange([&] {
      C<TButton>(button)->Click();
      Settle();
    });
  }
  void SaveByEnter(const String& edit) {
    Exchange([&] {
      Enter(edit);
      Settle();
    });
  }
  // Tab sheets are found by the number in their name, not by their position in the page control.
  TTabSheet* Sheet(int number) { return form_->Find<TTabSheet>("TabSheet" + std::to_string(number)); }
  template <class T>
  T* C(const String& name) {
    // A missing control is recorded as a non-fatal failure naming it, and the pointer is returned
    // as found.
    T* c = form_->Find<T>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  String Text(const String& edit) { return C<TEdit>(edit)->Text(); }
  // Sets the text directly; the save paths read it back when a save runs.
  void Type(const String& edit, const String& text) { C<TEdit>(edit)->SetText(text); }
  void Enter(const String& control) {
    // Simulates Enter by calling the control's OnKeyDown handler with VK_RETURN and an empty shift
    // state. A control that has no handler ignores it.
    uint16_t key = VK_RETURN;
    TWinControl* c = C<TWinControl>(control);
    if (c->OnKeyDown) c->OnKeyDown(c, key, {});
  }
  // Reads the register in the simulated terminal, not in the form's image. This shows what
  // actually reached the terminal.
  uint16_t SimReg(int r) {
    auto lock = term_.Lock();
    return slave_->regs[r];
  }

  // A refused save shows "Ошибка данных!" and sends nothing; an accepted one
  // writes exactly its register.
  void ExpectSaveOutcome(const SaveCase& c) {
    // A refused save must stop before the password read, which is why PasswordReads must stay at
    // zero as well as the writes.
    if (c.refused) {
      EXPECT_EQ(Messages(), std::vector<String>{"Ошибка данных!"});
      EXPECT_EQ(PasswordReads(term_), 0);
      EXPECT_TRUE(SingleWrites(term_).empty());
      return;
    }
    // An accepted save must raise no message and produce exactly one write. That write must also
    // have landed in the terminal.
    EXPECT_EQ(Messages(), std::vector<String>{});
    EXPECT_EQ(SingleWrites(term_), (std::vector<std::pair<uint16_t, uint16_t>>{{c.reg, c.value}}));
    EXPECT_EQ(SimReg(c.reg), c.value);
  }

  // Set by Open and left null for emulated pages.
  sim::Slave* slave_ = nullptr;
};

// ----------------------------------------------------------------- J7

const SaveCase kJ7Saves[] = {
    {"RatioZero", "J7_Conf_save", "J7_K1tn_T", "0", true},
    {"RatioTooBig", "J7_Conf_save", "J7_K2tt_T", "4001", true},
    {"RatioFractionCut", "J7_Conf_save", "J7_K1tn_T", "12,9", false, 80, 12},
    {"DampingTooSmall", "J7_Conf_save", "J7_Dempf_TIme_T", "2", true},
    {"DampingTooBig", "J7_Conf_save", "J7_Dempf_TIme_T", "26", true},
    {"ThresholdAboveRatedOneAmp", "J7_Save_1", "J7_Ust_RTB_1_T", "2,41", true},
    {"ThresholdCutToHundredths", "J7_Save_1", "J7_Ust_RTB_1_T", "1,239", false, 263, 123},
    {"CorrectionCut", "J7_Save_1", "J7_TIkor_1_T", "0,015", false, 261, 1},
    {"DeadBandCut", "J7_Save_1", "J7_ZN_1_T", "0,55", false, 257, 5},
    {"DeadBandExactTenths", "J7_Save_1", "J7_ZN_1_T", "2,3", false, 257, 23},
    {"DelayTooShort", "J7_Save_1", "J7_Tsr_1_T", "5", true},
    {"DelayTooShortGroup2", "J7_Save_2", "J7_Tsr_2_T", "5", true},
    {"RepeatsNotACount", "J7_Save_1", "J7_NumP_1_T", "3,5", true},
    {"RepeatsGroup2", "J7_Save_2", "J7_NumP_2_T", "4", false, 777, 4},
};

// Runs each row of kJ7Saves as its own test case.
class J7Saves : public SmallPages, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(J7Saves, CheckBeforeAnythingIsSent) {
  const SaveCase& c = GetParam();
  HeldCase(c.name, [&] {
    // Registers 82, 85 and 18 are preset to 0. Cases that type into a threshold therefore see the
    // range given for 82 = 0, that is 0,2 to 2,4 A: "2,41" is refused and "1,239" is stored as 123
    // in hundredths. Likewise "12,9" stores 12 at register 80, and "0,55" stores 5 at register
    // 257.
    Open("VT23-J7", {{82, 0}, {85, 0}, {18, 0}});
    // Only the edit named by the row changes. Every other field keeps the value read on opening,
    // so only its own register is expected to be written.
    Type(c.edit, c.text);
    Save(c.sheet);
    ExpectSaveOutcome(c);
  });
}

// Each case is named after its row, so a failure names the row that broke.
INSTANTIATE_TEST_SUITE_P(Table, J7Saves, ::testing::ValuesIn(kJ7Saves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmallPages, J7GroupWritesInItsOwnOrder) {
  HeldCase("J7GroupWritesInItsOwnOrder", [&] {
    // With 82 = 1 the page uses the 5 A threshold range checked at the end of this test.
    Open("VT23-J7", {{82, 1}});
    // Group 2U: repeats, enable, dead band in the order of its table.
    Type("J7_NumP_2_T", "7");
    C<TComboBox>("J7_Razr_RTB_2_B")->SetItemIndex(1);
    Type("J7_ZN_2_T", "5");
    Type("J7_U0_2_T", "100");
    // Enter in one edit of group 2 saves the whole group. The expected writes then show the table
    // order: 100 to 768, 7 to 777, item 1 to 774, and "5" as 50 in tenths to 769.
    SaveByEnter("J7_NumP_2_T");
    EXPECT_EQ(SingleWrites(term_),
              (std::vector<std::pair<uint16_t, uint16_t>>{{768, 100}, {777, 7}, {774, 1}, {769, 50}}));
    // The whole group goes out after a single password read.
    EXPECT_EQ(PasswordReads(term_), 1);
    // With 82 = 1 (5 A) the threshold range is 1 to 12.
    EXPECT_EQ(C<TLabel>("J7_Ust_RTB_1_L")->Caption(), "Уставка РТБ от 1 до 12 A ш. 0,01 A");
  });
}

TEST_F(SmallPages, J7FillerMarksStoredValuesOutOfTheirLists) {
  HeldCase("J7FillerMarksStoredValuesOutOfTheirLists", [&] {
    // 17 = 11, 85 = 2 and 260 = 4 are values the lists cannot show, while 82 = 0 selects the low
    // threshold range.
    Open("VT23-J7", {{17, 11}, {85, 2}, {260, 4}, {82, 0}});
    ShowPage(13);
    // A stored value outside its list turns the label red and adds "ошибка ввода" to it. A list
    // whose value is valid keeps a black label.
    EXPECT_EQ(C<TLabel>("J7_Speed_RS485_L")->Caption(), "Скорость по RS-485 ошибка ввода");
    EXPECT_EQ(C<TLabel>("J7_Speed_RS485_L")->Font()->Color(), clRed);
    EXPECT_EQ(C<TLabel>("J7_I2nom_L")->Caption(), "Номинальный ток I2 ошибка ввода");
    EXPECT_EQ(C<TLabel>("J7_I1nom_L")->Font()->Color(), clBlack);
    // The compensation list and the threshold caption live on sheet 8, so that page is shown and
    // read before they are checked.
    ShowPage(8);
    EXPECT_EQ(C<TLabel>("J7_Ikomp_1_L")->Caption(), "Токовая компенсация. ошибка ввода");
    EXPECT_EQ(C<TLabel>("J7_Ust_RTB_1_L")->Caption(), "Уставка РТБ от 0,2 до 2,4 A ш. 0,01 A");
    // A list that shows no item refuses the save.
    EXPECT_EQ(C<TComboBox>("J7_Ikomp_1_B")->ItemIndex(), -1);
    Save("J7_Save_1");
    EXPECT_EQ(Messages(), std::vector<String>{"Ошибка данных!"});
    EXPECT_TRUE(SingleWrites(term_).empty());
  });
}

TEST_F(SmallPages, J7UnchangedSaveAsksPasswordAndRereads) {
  HeldCase("J7UnchangedSaveAsksPasswordAndRereads", [&] {
    // Nothing is typed, so the save writes nothing. It still asks the password and then reads the
    // configuration again.
    Open("VT23-J7", {{18, 0}});
    Save("J7_Conf_save");
    EXPECT_EQ(PasswordReads(term_), 1);
    EXPECT_TRUE(SingleWrites(term_).empty());
    bool reread = false;
    // The reread is recognised as a function-3 request whose start-address low byte is 80; the
    // high byte is not checked.
    for (const sim::Frame& f : term_.Log())
      if (f.fromMaster && f.bytes.size() > 3 && f.bytes[1] == 0x03 && f.bytes[3] == 80) reread = true;
    EXPECT_TRUE(reread);
  });
}

TEST_F(SmallPages, J7ThresholdStepsStopAtTheRange) {
  HeldCase("J7ThresholdStepsStopAtTheRange", [&] {
    // 82 = 0 gives the 0,2 to 2,4 A range used by the steps below.
    Open("VT23-J7", {{82, 0}});
    ShowPage(8);
    TCSpinButton* g = C<TCSpinButton>("J7_Ust_RTB_1_G");
    Type("J7_Ust_RTB_1_T", "0,21");
    // From 0,21 the first step down reaches 0,2. The second step stays there instead of going
    // below the range.
    g->DownClick();
    g->DownClick();
    EXPECT_EQ(Text("J7_Ust_RTB_1_T"), "0,2");
    Type("J7_Ust_RTB_1_T", "2,39");
    // From 2,39 the first step up reaches 2,4, and the second is held at the top of the range.
    g->UpClick();
    g->UpClick();
    EXPECT_EQ(Text("J7_Ust_RTB_1_T"), "2,4");
  });
}

// ----------------------------------------------------------------- KPDN

TEST_F(SmallPages, EmulatedKpdnShowsItsImage) {
  // No terminal is involved, so every value checked here comes from the device image the emulated
  // node brings.
  OpenEmulated("7L");
  const char* edits[] = {"KPDN_avar_Umin_T",  "KPDN_preavar_Umin_T", "KPDN_avar_Umax_T", "KPDN_avar_PUmax_T",
                         "KPDN_timr_UTime_T", "KPDN_avar_Imin_T",    "KPDN_avar_Imax_T", "KPDN_timr_ITime_T",
                         "KPDN_rez_Rmin_T",   "KPDN_rez_PRmin_T",    "KPDN_timr_RTime_T", "KPDN_timr_DTime_T"};
  const char* values[] = {"190", "210", "245", "235", "5", "10", "20", "5", "20", "50", "5", "5"};
  // The edits and the values are paired by index, and the streamed name identifies any edit that
  // fails.
  for (size_t i = 0; i < std::size(edits); ++i) EXPECT_EQ(Text(edits[i]), values[i]) << edits[i];
  EXPECT_EQ(Text("Adress_KPDN_T"), "1");
  EXPECT_EQ(C<TComboBox>("Speed_KPDN_B")->Text(), "1200");
  EXPECT_EQ(C<TComboBox>("Time_trans_KPDN_B")->Text(), "ОТКЛ");
  EXPECT_EQ(C<TComboBox>("Currreent_sensor_KPDN_B")->Text(), "0-50A");
  EXPECT_EQ(C<TLabel>("KPDN_avar_Umin_L")->Caption(), "Uмин. авар.  от  160 до 230 В ш. 1 В");
  EXPECT_FALSE(C<TGroupBox>("GroupBox7")->Visible());
  EXPECT_FALSE(C<TSpeedButton>("SpeedButton3")->Visible());
  // Saved straight into the image, no password.
  Type("KPDN_avar_Umin_T", "200");
  // The emulated save writes straight to RegImage, and the edit shows the stored value again.
  Save("Save_Ust_KPDN");
  EXPECT_EQ(form_->Device->RegImage[258], 200);
  EXPECT_EQ(Text("KPDN_avar_Umin_T"), "200");
}

TEST_F(SmallPages, KpdnSavesSignedAndCutValues) {
  HeldCase("KpdnSavesSignedAndCutValues", [&] {
    // 65486 at register 262 is the 16-bit two's-complement form of -50, so the edit shows "-50".
    Open("KPDN7L", {{16, 0}, {45, 2}, {262, 65486}});
    ShowPage(16);
    EXPECT_EQ(Text("KPDN_avar_Imin_T"), "-50");
    // "-51" is stored as 65485. "215,9" drops its fraction and is stored as 215 at 258, so both
    // registers change with one Enter.
    Type("KPDN_avar_Imin_T", "-51");
    Type("KPDN_avar_Umin_T", "215,9");
    SaveByEnter("KPDN_avar_Umin_T");
    EXPECT_EQ(SingleWrites(term_), (std::vector<std::pair<uint16_t, uint16_t>>{{258, 215}, {262, 65485}}));
    // The configuration page: address 0 does not stop the save of the rest.
    ShowPage(15);
    EXPECT_EQ(C<TLabel>("Time_trans_KPDN_L")->Caption(), "Перевод времени  ошибка ввода");
    term_.ClearLog();
    // The stored 45 = 2 has no item, so an item is picked first. Item 0 writes 0 to 45, and sensor
    // item 1 writes 1 to 268.
    C<TComboBox>("Time_trans_KPDN_B")->SetItemIndex(0);  // the stored 2 is no choice
    C<TComboBox>("Currreent_sensor_KPDN_B")->SetItemIndex(1);
    Save("Save_Conf_KPDN");
    EXPECT_EQ(Messages(), std::vector<String>{});
    EXPECT_EQ(SingleWrites(term_), (std::vector<std::pair<uint16_t, uint16_t>>{{45, 0}, {268, 1}}));
  });
}

TEST_F(SmallPages, KpdnStepDownAtTheMinimumStays) {
  OpenEmulated("7L");
  // -100 is the lowest value allowed, so a step down leaves it unchanged.
  Type("KPDN_avar_Imin_T", "-100");
  C<TCSpinButton>("KPDN_avar_Imin_G")->DownClick();
  EXPECT_EQ(Text("KPDN_avar_Imin_T"), "-100");
  // Text that is not a number, followed by a step up, yields 230. This is the upper bound shown in
  // the Umin caption of the emulated page.
  Type("KPDN_avar_Umin_T", "x");
  C<TCSpinButton>("CSpinButton2")->UpClick();
  EXPECT_EQ(Text("KPDN_avar_Umin_T"), "230");
}

// ----------------------------------------------------------------- VT21

struct VT21FillCase {
  const char* name;
  // These values are written into the terminal after Open, before the page is shown.
  std::vector<std::pair<uint16_t, uint16_t>> regs;
  const char* control;
  const char* expected;  // caption or text
  // Checked only when the control is a label; edits have no colour expectation.
  bool red = false;
};

void PrintTo(const VT21FillCase& c, std::ostream* os) { *os << c.name; }

// The captions follow base + code × step. In range 2 the current step is 0,02 A, so code 10 shows
// 2,2 and code 127 gives the top of 4,54. The instant current runs from 2 in steps of 0,25 up to
// 17,75, so code 64 lies past the top. Reclosing runs from 0,5 in steps of 0,5, so 14 shows 7,5
// and 15 is out of range. Earth current is 0,05 + 24 × 0,01 = 0,29.
const VT21FillCase kVT21Fills[] = {
    {"CurrentCaption", {{262, 2}}, "VT21_I_MTZ_L", "Ток МТЗ   от 2 A до 4,54 A шаг0,02"},
    {"CurrentValue", {{262, 2}, {257, 10}}, "VT21_I_MTZ_T", "2,2"},
    {"InstantOutOfRange", {{259, 64}}, "VT21_I0_T", "2"},
    {"InstantOutOfRangeLabel", {{259, 64}}, "VT21_I0_L", "Ток T0   от 2 крат до 17,75 крат шаг0,25 ошибка даных", true},
    {"ReclosingLastCode", {{265, 14}}, "VT21_T_APV1_T", "7,5"},
    {"ReclosingBeyond", {{265, 15}}, "VT21_T_APV1_L",
     "Время АПВ 1-й крат  от 0,5 до 7,5 сек. шаг0,5 ошибка даных", true},
    {"RangeZero", {{262, 0}}, "VT21_Diap_MTZ_L", "Диапазон Ia, Ic ошибка даных", true},
    {"RangeFive", {{262, 5}}, "VT21_Diap_MTZ_L", "Диапазон Ia, Ic ошибка даных", true},
    {"EarthCurrent", {{263, 24}}, "VT21_I_ZNZ_T", "0,29"},
};

class VT21Fills : public SmallPages, public ::testing::WithParamInterface<VT21FillCase> {};

// Runs each row of kVT21Fills, checking how the page shows one stored code.
TEST_P(VT21Fills, ShowsTheCodes) {
  const VT21FillCase& c = GetParam();
  HeldCase(c.name, [&] {
    Open("VT21");
    {
      auto lock = term_.Lock();
      for (const auto& [reg, value] : c.regs) slave_->regs[reg] = value;
    }
    ShowPage(12);
    TControl* ctl = C<TControl>(c.control);
    EXPECT_EQ(ctl->Caption(), c.expected);
    // An edit carries no colour rule here, so only a label's colour is compared with red.
    if (auto* label = dynamic_cast<TLabel*>(ctl)) {
      EXPECT_EQ(label->Font()->Color() == clRed, c.red);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Table, VT21Fills, ::testing::ValuesIn(kVT21Fills),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmallPages, VT21OffCodeUnchecksTheBox) {
  HeldCase("VT21OffCodeUnchecksTheBox", [&] {
    // Code 128 at register 261 is shown as an unchecked box with a disabled label. The box of
    // register 259 stays checked.
    Open("VT21", {{261, 128}});
    EXPECT_FALSE(C<TCheckBox>("VT21_Bech_MTZ_C")->Checked());
    EXPECT_FALSE(C<TLabel>("VT21_Bech_MTZ_L")->Enabled());
    EXPECT_TRUE(C<TCheckBox>("VT21_I0_C")->Checked());
    // Saving with the box still unchecked keeps 128.
    Save("Save_VT21");
    // The untouched off code is sent back as it is, so the register still holds 128. No password
    // was read for this save.
    EXPECT_EQ(SimReg(261), 128);
    EXPECT_EQ(PasswordReads(term_), 0);
  });
}

TEST_F(SmallPages, VT21TabFollowsTheVersion) {
  HeldCase("VT21TabFollowsTheVersion", [&] {
    Open("VT21", {{5, 8}});
    EXPECT_FALSE(Sheet(12)->TabVisible());
    // Destroys the form and closes the port before the slave is removed and the fixture is built
    // again.
    form_.reset();
    CloseComPort(nullptr);
    // Removing the slave is required because the second Open adds a new one at address 3.
    term_.RemoveSlave(3);
    // SetUp is called again to rebuild what the fixture prepares before each test.
    SetUp();
    Open("VT21", {{5, 9}});
    EXPECT_TRUE(Sheet(12)->TabVisible());
  });
}

struct VT21SaveCase {
  const char* name;
  const char* edit;
  const char* text;
  // Unchecking a function's box makes the save send its off code, 128, and skip the range check on
  // its edit.
  const char* box;  // unchecked before the save when set
  bool refused;
  int reg = -1, value = 0;
};

void PrintTo(const VT21SaveCase& c, std::ostream* os) { *os << c.name; }

// Earth current is coded as value minus 0,05, in hundredths: "0,53" becomes 48 and "0,29" becomes
// 24. Overcurrent in range 5 at register 262 counts 0,02 A steps from 2 A, so "2,02" becomes 1.
const VT21SaveCase kVT21Saves[] = {
    {"EarthCurrentHundredths", "VT21_I_ZNZ_T", "0,53", nullptr, false, 263, 48},
    {"EarthCurrentExact", "VT21_I_ZNZ_T", "0,29", nullptr, false, 263, 24},
    {"ReclosingOutOfRange", "VT21_T_APV1_T", "8", nullptr, true},
    {"ReclosingOffIsNotChecked", "VT21_T_APV1_T", "8", "VT21_T_APV1_C", false, 265, 128},
    {"OvercurrentAtBase", "VT21_I_MTZ_T", "2,02", nullptr, false, 257, 1},
};

class VT21Saves : public SmallPages, public ::testing::WithParamInterface<VT21SaveCase> {};

TEST_P(VT21Saves, CodesInWholeSteps) {
  const VT21SaveCase& c = GetParam();
  HeldCase(c.name, [&] {
    Open("VT21");
    ShowPage(12);
    term_.ClearLog();
    Type(c.edit, c.text);
    // The box is cleared before the save so that its off code replaces the typed value, which
    // would otherwise be refused.
    if (c.box) C<TCheckBox>(c.box)->SetChecked(false);
    // Enter in the edit starts the page's save, the same as pressing its button.
    SaveByEnter(c.edit);
    if (c.refused) {
      EXPECT_EQ(Messages(), std::vector<String>{"Ошибка данных!"});
      EXPECT_TRUE(SingleWrites(term_).empty());
      return;
    }
    EXPECT_EQ(Messages(), std::vector<String>{});
    EXPECT_EQ(SingleWrites(term_), (std::vector<std::pair<uint16_t, uint16_t>>{{c.reg, c.value}}));
    EXPECT_EQ(SimReg(c.reg), c.value);
    // Accepted VT21 saves in this table write without any password read.
    EXPECT_EQ(PasswordReads(term_), 0);
  });
}

INSTANTIATE_TEST_SUITE_P(Table, VT21Saves, ::testing::ValuesIn(kVT21Saves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmallPages, VT21WithoutARangeRefusesTheSave) {
  HeldCase("VT21WithoutARangeRefusesTheSave", [&] {
    // Range code 0 has no item, so the whole save is refused.
    Open("VT21", {{262, 0}});
    Save("Save_VT21");
    EXPECT_EQ(Messages(), std::vector<String>{"Ошибка данных!"});
    EXPECT_TRUE(SingleWrites(term_).empty());
  });
}

TEST_F(SmallPages, VT21CurrentStepsFollowTheRange) {
  HeldCase("VT21CurrentStepsFollowTheRange", [&] {
    Open("VT21", {{262, 2}});
    // In range 2 the spin button adds 0,02 A per click: 2 becomes 2,02.
    Type("VT21_I_MTZ_T", "2");
    C<TCSpinButton>("VT21_I_MTZ_G")->UpClick();
    EXPECT_EQ(Text("VT21_I_MTZ_T"), "2,02");
    // 4,53 plus one step is held at the top value of 4,54, so the second click changes nothing.
    Type("VT21_I_MTZ_T", "4,53");
    C<TCSpinButton>("VT21_I_MTZ_G")->UpClick();
    C<TCSpinButton>("VT21_I_MTZ_G")->UpClick();
    EXPECT_EQ(Text("VT21_I_MTZ_T"), "4,54");
  });
}

TEST_F(SmallPages, VT21RangeChoiceWritesAtOnceAndRereads) {
  HeldCase("VT21RangeChoiceWritesAtOnceAndRereads", [&] {
    Open("VT21", {{262, 2}});
    ShowPage(12);
    term_.ClearLog();
    Exchange([&] {
      // Picking item 2 writes 3 to register 262 at once, so item index plus one is the code. The
      // current caption is then rebuilt for steps of 0,03 A: 3 + 127 × 0,03 = 6,81.
      vcl::UserChoose(C<TComboBox>("VT21_Diap_MTZ_B"), 2);
      Settle();
    });
    EXPECT_EQ(SingleWrites(term_), (std::vector<std::pair<uint16_t, uint16_t>>{{262, 3}}));
    EXPECT_EQ(SimReg(262), 3);
    EXPECT_EQ(C<TLabel>("VT21_I_MTZ_L")->Caption(), "Ток МТЗ   от 3 A до 6,81 A шаг0,03");
  });
}

TEST_F(SmallPages, VT21RangeWriteFailureRestoresTheChoice) {
  HeldCase("VT21RangeWriteFailureRestoresTheChoice", [&] {
    Open("VT21", {{262, 2}});
    ShowPage(12);
    // Automatic updating is switched on so the test can show that a failed write switches it off.
    form_->AutoUpdate = 1;
    // Makes the terminal stay silent for the write that the range choice sends.
    term_.InjectFault({sim::Fault::Silence, 5});
    Exchange([&] {
      vcl::UserChoose(C<TComboBox>("VT21_Diap_MTZ_B"), 3);
      Settle();
    });
    EXPECT_EQ(Messages(), std::vector<String>{"Терминал не отвечает"});
    // After the failure the image keeps 2, the list returns to item 1 (code 2) and the terminal is
    // unchanged.
    EXPECT_EQ(form_->AutoUpdate, 0);
    EXPECT_EQ(form_->Device->RegImage[262], 2);
    EXPECT_EQ(C<TComboBox>("VT21_Diap_MTZ_B")->ItemIndex(), 1);
    EXPECT_EQ(SimReg(262), 2);
  });
}

// ----------------------------------------------------------------- UX

const SaveCase kUXSaves[] = {
    {"CurrentAtMaximum", "SSave_Conf", "SI1Srab_T", "25", false, 256, 250},
    {"CurrentAboveMaximum", "SSave_Conf", "SI1Srab_T", "25,05", true},
    {"RelayTimeAtMinimum", "SSave_Conf", "STKL1dejstv_T", "0,1", false, 260, 1},
    {"RelayTimeAtMaximum", "SSave_Conf", "STKL2dejstv_T", "99,9", false, 261, 999},
    {"RelayTimeBelowMinimum", "SSave_Conf", "STKL1dejstv_T", "0,09", true},
    {"TimeThirdDecimalCut", "SSave_Conf", "STI1Srab_T", "0,015", false, 258, 1},
};

class UXSaves : public SmallPages, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(UXSaves, CheckBeforeAnythingIsSent) {
  const SaveCase& c = GetParam();
  HeldCase(c.name, [&] {
    // These presets put every UX field inside its range. Then only the field typed in each row
    // decides the outcome: "25" becomes 250 in tenths, "0,1" becomes 1, and "0,015" is cut to 1
    // hundredth.
    Open("VT23-UX", {{256, 100}, {257, 100}, {258, 100}, {259, 100}, {260, 50}, {261, 50}, {129, 1}, {130, 1}});
    ShowPage(22);
    term_.ClearLog();
    Type(c.edit, c.text);
    SaveByEnter(c.edit);
    ExpectSaveOutcome(c);
  });
}

INSTANTIATE_TEST_SUITE_P(Table, UXSaves, ::testing::ValuesIn(kUXSaves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmallPages, UXFillerAndNormalisedOptions) {
  HeldCase("UXFillerAndNormalisedOptions", [&] {
    // 46 = 7 has a list item, but 80 = 2 does not. 129 = 0 and 130 = 0x0F2 are rewritten in the
    // image on reading, to 1 and 2, as the checks below show.
    Open("VT23-UX", {{46, 7}, {80, 2}, {129, 0}, {130, 0x0F2}, {256, 125}});
    ShowPage(22);
    EXPECT_EQ(C<TComboBox>("SSynchr_B")->Text(), "DI7");
    EXPECT_EQ(C<TLabel>("TypeNet_L")->Caption(), "Тип сети ошибка ввода");
    EXPECT_EQ(C<TLabel>("SI1Srab_L")->Caption(), "Iсраб. I1 5 до 25*(10)мА ш. 1");
    EXPECT_EQ(Text("SI1Srab_T"), "12,5");
    EXPECT_TRUE(C<TCheckBox>("K1EndTDeystrele")->Checked());
    EXPECT_FALSE(C<TCheckBox>("K1SigEndVice")->Checked());
    EXPECT_EQ(form_->Device->RegImage[129], 1);
    EXPECT_EQ(form_->Device->RegImage[130], 2);
    // The save writes the item picked for the stored 2 and the normalised options.
    C<TComboBox>("TypeNet_B")->SetItemIndex(0);
    C<TCheckBox>("K2SigEndVice")->SetChecked(false);
    Save("SSave_Conf");
    // After item 0 is picked and the K2 box is cleared, the save sends 0 for the network type and
    // the normalised 1 for 129. Register 130 becomes 1.
    EXPECT_EQ(SimReg(80), 0);
    EXPECT_EQ(SimReg(129), 1);
    EXPECT_EQ(SimReg(130), 1);
  });
}

TEST_F(SmallPages, UXSynchronisationCodeWithoutItem) {
  HeldCase("UXSynchronisationCodeWithoutItem", [&] {
    // Code 2 at 46 has no item, unlike the code 7 used above, so the label is red and the list is
    // empty.
    Open("VT23-UX", {{46, 2}});
    ShowPage(22);
    EXPECT_EQ(C<TLabel>("SSynchr_L")->Caption(), "Синхр. времени по ошибка ввода");
    EXPECT_EQ(C<TLabel>("SSynchr_L")->Font()->Color(), clRed);
    EXPECT_EQ(C<TComboBox>("SSynchr_B")->ItemIndex(), -1);
  });
}

// ----------------------------------------------------------------- M7

const SaveCase kM7ConfigSaves[] = {
    {"RatioAtMaximum", "M57_Conf_Writte", "M57_KoefTT_T", "4000", false, 80, 4000},
    {"RatioAboveMaximum", "M57_Conf_Writte", "M57_KoefTT_T", "4001", true},
    {"RatioZero", "M57_Conf_Writte", "M57_KoefTT_T", "0", true},
    {"SymmetricTimeAtMaximum", "M57_Conf_Writte", "M57_Sim_Time_T", "0,25", false, 86, 25},
    {"SymmetricTimeAboveMaximum", "M57_Conf_Writte", "M57_Sim_Time_T", "0,26", true},
    {"SymmetricTimeCut", "M57_Conf_Writte", "M57_Sim_Time_T", "0,249", false, 86, 24},
    {"BlockTimeAboveMaximum", "M57_Conf_Writte", "M57DI5_Time_T", "25001", true},
    {"BlockTimeNoNumber", "M57_Conf_Writte", "M57DI9_Time_T", "abc", true},
};

class M7ConfigSaves : public SmallPages, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(M7ConfigSaves, CheckEveryFieldBeforeAnythingIsQueued) {
  const SaveCase& c = GetParam();
  HeldCase(c.name, [&] {
    // These presets keep every M7 configuration field valid, so the single edited field decides
    // the outcome. "0,249" is cut to 24 hundredths; "4000" is stored as it is.
    Open("VT23-M7", {{80, 100}, {86, 10}, {46, 0}, {95, 0}, {93, 0}});
    ShowPage(20);
    term_.ClearLog();
    Type(c.edit, c.text);
    // The page is shown and the log cleared before typing, so only the save's own frames are
    // checked.
    Save(c.sheet);
    ExpectSaveOutcome(c);
  });
}

INSTANTIATE_TEST_SUITE_P(Table, M7ConfigSaves, ::testing::ValuesIn(kM7ConfigSaves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmallPages, M7ConfigShowsAndWritesBackOnlyItsBits) {
  HeldCase("M7ConfigShowsAndWritesBackOnlyItsBits", [&] {
    // DI3 block at 112: mode 3, LED word and relay word all ones; 108 with
    // bits 6 and 7 only; 46 = 3 is no item of its list.
    Open("VT23-M7", {{86, 7}, {46, 3}, {95, 3}, {100, 2}, {112, 3}, {113, 10}, {114, 0xFFFF}, {115, 0xFFFF},
                     {108, 0xC0}});
    // 86 = 7 shows as 0,07, in hundredths.
    ShowPage(20);
    EXPECT_EQ(Text("M57_Sim_Time_T"), "0,07");
    EXPECT_EQ(C<TLabel>("M57_KoefTT")->Caption(), "Ктт  от1 до 4000 ш. 1");
    EXPECT_EQ(C<TLabel>("M57_RarrSinchTime_L")->Caption(), "Синхрон по. ошибка ввода");
    EXPECT_EQ(C<TComboBox>("M57_RarrKvDIEn_B")->Text(), "DI3");
    EXPECT_EQ(C<TLabel>("DI4_INvers_L")->Font()->Color(), clRed);
    EXPECT_TRUE(C<TCheckBox>("M57DI3Invers")->Checked());
    EXPECT_TRUE(C<TCheckBox>("M57DI3KL12")->Checked());
    // The user picks an item for the two stored values the lists cannot show.
    C<TComboBox>("M57_RarrSinchTime_B")->SetItemIndex(0);
    C<TComboBox>("DI4_INvers_B")->SetItemIndex(0);
    Save("M57_Conf_Writte");
    EXPECT_EQ(Messages(), std::vector<String>{});
    // Block 112 goes from mode 3 to 1, and the all-ones words come back as 0x3E00 and 0x0F49.
    // Register 108 drops to 0, and the two picked items are written as 0.
    EXPECT_EQ(SimReg(112), 1);
    EXPECT_EQ(SimReg(114), 0x3E00);
    EXPECT_EQ(SimReg(115), 0x0F49);
    EXPECT_EQ(SimReg(108), 0);
    EXPECT_EQ(SimReg(46), 0);
    EXPECT_EQ(SimReg(100), 0);
    // The inverted input's relay word went before its mode word.
    const auto writes = SingleWrites(term_);
    // Returns an iterator to the first write of a register, so two writes can be ordered by their
    // position in the log.
    const auto at = [&](uint16_t reg) {
      return std::find_if(writes.begin(), writes.end(), [reg](const auto& w) { return w.first == reg; });
    };
    ASSERT_NE(at(115), writes.end());
    ASSERT_NE(at(112), writes.end());
    EXPECT_LT(at(115), at(112));
  });
}

struct M7SettingCase {
  const char* name;
  int row;
  // When this names a list, text is the item to choose rather than text typed into an edit.
  const char* edit;  // or a list with the item to choose
  const char* text;
  bool refused;
  int reg = -1, value = 0;
};

void PrintTo(const M7SettingCase& c, std::ostream* os) { *os << c.name; }

// The row selects a function in M57ListBox, and the shared edits then save into that function's
// registers. For example, row 0 stores "120" as 1200 at 258, and row 3 stores "0,025" as 2 at 322.
// Row 5 keeps whole units, so "2,9" becomes 2.
const M7SettingCase kM7SettingSaves[] = {
    {"OvercurrentAtMaximum", 0, "M57_I_T", "120", false, 258, 1200},
    {"OvercurrentAboveMaximum", 0, "M57_I_T", "120,1", true},
    {"OvercurrentTimeAtMaximum", 1, "M57_T_T", "50", false, 275, 500},
    {"AccelerationAboveMaximum", 0, "M57_Acceler_T", "1,1", true},
    {"EarthFaultCurrentAtMinimum", 3, "M57_I_T", "0,02", false, 322, 2},
    {"EarthFaultCurrentCut", 3, "M57_I_T", "0,025", false, 322, 2},
    {"EarthFaultCurrentBelowMinimum", 3, "M57_I_T", "0,019", true},
    {"ReclosingReadinessCut", 5, "M57_I_T", "2,9", false, 418, 2},
    {"ReclosingReadinessZero", 5, "M57_I_T", "0", true},
    {"SecondReclosingTime", 6, "M57_T_T", "60", false, 422, 600},
    {"SecondReclosingTimeAboveMaximum", 6, "M57_T_T", "61", true},
};

class M7SettingSaves : public SmallPages, public ::testing::WithParamInterface<M7SettingCase> {};

TEST_P(M7SettingSaves, ChecksAndConversionsOfTheSelectedFunction) {
  const M7SettingCase& c = GetParam();
  HeldCase(c.name, [&] {
    // Presets keep the functions being tested inside their ranges before a row is chosen.
    Open("VT23-M7", {{258, 100}, {259, 10}, {262, 5}, {275, 10}, {322, 10}, {323, 10}, {418, 10}, {419, 10},
                     {422, 10}});
    ShowPage(21);
    // The row must be chosen first, since the edits show and save whichever function is selected.
    vcl::UserChoose(C<TListBox>("M57ListBox"), c.row);
    term_.ClearLog();
    Type(c.edit, c.text);
    Save("M57SaveSet");
    if (c.refused) {
      EXPECT_EQ(Messages(), std::vector<String>{"Ошибка данных!"});
      EXPECT_EQ(PasswordReads(term_), 0);
      EXPECT_TRUE(SingleWrites(term_).empty());
      return;
    }
    EXPECT_EQ(Messages(), std::vector<String>{});
    EXPECT_EQ(SimReg(c.reg), c.value);
  });
}

INSTANTIATE_TEST_SUITE_P(Table, M7SettingSaves, ::testing::ValuesIn(kM7SettingSaves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmallPages, M7BreakerFailureAndEarthFaultWords) {
  HeldCase("M7BreakerFailureAndEarthFaultWords", [&] {
    Open("VT23-M7", {{424, 25}, {425, 0x0F49}, {266, 7}, {282, 9}, {342, 0}, {336, 1}});
    ShowPage(21);
    vcl::UserChoose(C<TListBox>("M57ListBox"), 7);
    // Item 1 of the breaker-failure list is written as 50 at register 424.
    C<TComboBox>("M57_Pusk_UROV_B")->SetItemIndex(1);  // "0,5"
    Save("M57SaveSet");
    EXPECT_EQ(SimReg(424), 50);
    EXPECT_EQ(SimReg(425), 0x0F40);  // bits 0 and 3 dropped
    // ЗНЗ 2-1 keeps its ЛЗШ relay in its own block.
    vcl::UserChoose(C<TListBox>("M57ListBox"), 4);
    C<TCheckBox>("M57_LSHReleKL3")->SetChecked(true);
    term_.ClearLog();
    Save("M57SaveSet");
    EXPECT_EQ(SimReg(342), 4);
    // Blocks 266 and 282 belong to other functions and must not be touched by this save.
    for (const auto& [reg, value] : SingleWrites(term_)) {
      EXPECT_NE(reg, 266);
      EXPECT_NE(reg, 282);
    }
  });
}

// A stored value a list cannot show: the list shows no item, and the save
// refuses with "Ошибка данных!" (no password asked, nothing written) until
// the user picks one; then the picked item is written.
struct UnshownValueCase {
  const char* name;
  const char* model;
  uint16_t reg, value;
  int sheet;
  int row;  // of M57ListBox, or -1
  const char* list;
  const char* save;
  int pick;
  uint16_t written;  // reg's value after the save with the picked item
};

void PrintTo(const UnshownValueCase& c, std::ostream* os) { *os << c.name; }

// Each row gives a stored value that its list cannot show, and the code the picked item writes.
// For example, UX sync item 1 writes 3, and M7 sync item 2 writes 8. Breaker-failure item 0 writes
// 25 and item 1 writes 50.
const UnshownValueCase kUnshownValues[] = {
    {"J7RatedCurrent", "VT23-J7", 85, 2, 13, -1, "J7_I2nom_B", "J7_Conf_save", 1, 1},
    {"J7Compensation", "VT23-J7", 260, 4, 8, -1, "J7_Ikomp_1_B", "J7_Save_1", 2, 2},
    {"KpdnTimeChange", "KPDN7L", 45, 2, 15, -1, "Time_trans_KPDN_B", "Save_Conf_KPDN", 1, 1},
    {"UXNetType", "VT23-UX", 80, 2, 22, -1, "TypeNet_B", "SSave_Conf", 1, 1},
    {"UXSynchronisationInput", "VT23-UX", 46, 2, 22, -1, "SSynchr_B", "SSave_Conf", 1, 3},
    {"M7SynchronisationInput", "VT23-M7", 46, 3, 20, -1, "M57_RarrSinchTime_B", "M57_Conf_Writte", 2, 8},
    {"M7InputFour", "VT23-M7", 100, 2, 20, -1, "DI4_INvers_B", "M57_Conf_Writte", 1, 1},
    {"M7BreakerFailureTime", "VT23-M7", 424, 30, 21, 7, "M57_Pusk_UROV_B", "M57SaveSet", 1, 50},
    {"M7BreakerFailureTimeZero", "VT23-M7", 424, 0, 21, 7, "M57_Pusk_UROV_B", "M57SaveSet", 0, 25},
};

class UnshownValues : public SmallPages, public ::testing::WithParamInterface<UnshownValueCase> {};

TEST_P(UnshownValues, TheListShowsNoItemAndTheSaveWaitsForAChoice) {
  const UnshownValueCase& c = GetParam();
  HeldCase(c.name, [&] {
    Open(c.model, {{c.reg, c.value}});
    ShowPage(c.sheet);
    // Functions on sheet 21 need their row chosen before the list shows that function's value.
    if (c.row >= 0) vcl::UserChoose(C<TListBox>("M57ListBox"), c.row);
    TComboBox* list = C<TComboBox>(c.list);
    // The list must be empty, both by index and by text, for a stored value it cannot show.
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(list->Text(), "");
    // Saves a picture of the page under the case name, showing how the empty list looks.
    window_test::SavePagePicture(form_.get(), std::string("unshown-value-") + c.name);
    // The log is cleared here so the refused save is judged only by the frames that follow.
    term_.ClearLog();
    Save(c.save);
    EXPECT_EQ(Messages(), std::vector<String>{"Ошибка данных!"});
    EXPECT_EQ(PasswordReads(term_), 0);
    EXPECT_TRUE(SingleWrites(term_).empty());
    EXPECT_EQ(SimReg(c.reg), c.value);

    // Picking an item is the only change made before the second save, so the written code comes
    // from that pick.
    list->SetItemIndex(c.pick);
    Save(c.save);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(SimReg(c.reg), c.written);
  });
}

INSTANTIATE_TEST_SUITE_P(Table, UnshownValues, ::testing::ValuesIn(kUnshownValues),
                         [](const auto& info) { return std::string(info.param.name); });

// The breaker-failure save clears the boxes of the relays that take no part
// in it only when it goes ahead: a refused password leaves them as they were.
TEST_F(SmallPages, M7BreakerFailureKeepsTheRelayBoxesWhenThePasswordIsRefused) {
  HeldCase("M7BreakerFailureKeepsTheRelayBoxesWhenThePasswordIsRefused", [&] {
    Open("VT23-M7", {{424, 25}, {425, 0x0F49}});
    ShowPage(21);
    vcl::UserChoose(C<TListBox>("M57ListBox"), 7);
    const char* const boxes[] = {"M57_OutputReleKL1", "M57_OutputReleKL3", "M57_OutputReleKL4",
                                 "M57_OutputReleKL6"};
    // All four boxes are set first, so the test can see whether a refused password clears any of
    // them.
    for (const char* b : boxes) C<TCheckBox>(b)->SetChecked(true);
    // This responder replaces the one Open installed, so the password dialog is cancelled instead
    // of answered.
    vcl::SetModalResponder([](TForm& f) -> TModalResult {
      if (f.Name() != "Form6") return window_test::AnswerOk(f);
      f.Find<TButton>("Button2")->Click();  // "Отмена"
      return mrCancel;
    });
    term_.ClearLog();
    Save("M57SaveSet");
    // Each box is checked by name, and the message names the one that changed.
    for (const char* b : boxes) EXPECT_TRUE(C<TCheckBox>(b)->Checked()) << b;
    EXPECT_TRUE(SingleWrites(term_).empty());
  });
}

TEST_F(SmallPages, M7ListRowsAreRedForEnabledFunctions) {
  HeldCase("M7ListRowsAreRedForEnabledFunctions", [&] {
    Open("VT23-M7", {{256, 1}, {272, 0}, {416, 2}, {421, 1}});
    // The draw handler is called directly for each row, and the canvas font it leaves behind is
    // checked.
    auto* page = form_->Page<TSmallPage>();
    TListBox* list = page->M57ListBox;
    const struct {
      int row;
      bool red;
    } rows[] = {{0, true}, {1, false}, {5, false}, {6, true}, {7, false}};
    for (const auto& r : rows) {
      SCOPED_TRACE(r.row);
      // The row rectangle comes from the list itself, so the handler gets the same area it would
      // get when painting.
      page->M57ListBoxDrawItem(list, r.row, vcl::ItemRect(list, r.row), {});
      EXPECT_EQ(list->Canvas()->Font()->Color() == clRed, r.red);
    }
  });
}

// ----------------------------------------------------------------- save gate and emulation

// Saving off over RS-485: the save controls are hidden, and neither Enter in
// an edit nor a click on a save button asks the password or writes.
struct ClosedGateCase {
  const char* name;
  const char* model;
  // Register 18 = 1 together with a port word of 0 closes saving in every row.
  std::vector<std::pair<uint16_t, uint16_t>> regs;  // the saving and port words
  std::vector<const char*> hidden;
  std::vector<const char*> entered;  // Enter pressed in these edits
  std::vector<const char*> clicked;  // these buttons clicked all the same
};

void PrintTo(const ClosedGateCase& c, std::ostream* os) { *os << c.name; }

// Each model lists the controls it hides, the edits where Enter is pressed and the buttons clicked
// anyway. M7 clicks its hidden buttons directly.
const ClosedGateCase kClosedGates[] = {
    {"J7", "VT23-J7", {{18, 1}, {129, 0}}, {"J7_Conf_save", "J7_Connection"}, {"J7_K1tn_T", "J7_U0_1_T"}, {}},
    {"UX", "VT23-UX", {{18, 1}, {88, 0}}, {"SSave_Conf"}, {"SI1Srab_T"}, {}},
    {"M7", "VT23-M7", {{18, 1}, {88, 0}}, {"M57_Conf_Writte"}, {}, {"M57_Conf_Writte", "M57SaveSet"}},
};

class ClosedGate : public SmallPages, public ::testing::WithParamInterface<ClosedGateCase> {};

TEST_P(ClosedGate, HidesTheSaveAndSendsNothing) {
  const ClosedGateCase& c = GetParam();
  HeldCase(c.name, [&] {
    Open(c.model, c.regs);
    for (const char* name : c.hidden) EXPECT_FALSE(C<TControl>(name)->Visible()) << name;
    // All the attempts run in one Exchange. Any frame they cause is therefore in the log before
    // the counts are checked.
    Exchange([&] {
      for (const char* name : c.entered) Enter(name);
      for (const char* name : c.clicked) C<TButton>(name)->Click();
      Settle();
    });
    EXPECT_EQ(PasswordReads(term_), 0);
    EXPECT_TRUE(SingleWrites(term_).empty());
  });
}

INSTANTIATE_TEST_SUITE_P(Terminals, ClosedGate, ::testing::ValuesIn(kClosedGates),
                         [](const auto& info) { return std::string(info.param.name); });

// In emulation a save goes into the image at once: no password, no message,
// no byte on the line, and the edit shows the value as stored.
struct EmulatedSaveCase {
  const char* node;
  int sheet;
  const char* edit;
  const char* text;
  const char* button;
  int reg;
  uint16_t value;
  const char* shown;  // the edit's text after the save
};

void PrintTo(const EmulatedSaveCase& c, std::ostream* os) { *os << c.node; }

// Each row gives the value the image holds after the save, and the text shown back. J7 "0,55" is
// stored as 5 tenths and shown as "0,5".
const EmulatedSaveCase kEmulatedSaves[] = {
    {"J7", 8, "J7_ZN_1_T", "0,55", "J7_Save_1", 257, 5, "0,5"},
    {"UX", 22, "SI2Srab_T", "7", "SSave_Conf", 257, 70, "7"},
    {"M7", 20, "M57_KoefTTO_T", "321", "M57_Conf_Writte", 81, 321, "321"},
};

class EmulatedSave : public SmallPages, public ::testing::WithParamInterface<EmulatedSaveCase> {};

TEST_P(EmulatedSave, GoesIntoTheImageWithoutPassword) {
  const EmulatedSaveCase& c = GetParam();
  // Nothing is added to the terminal, so its log must stay empty for the whole save.
  OpenEmulated(c.node);
  ShowPage(c.sheet);
  Type(c.edit, c.text);
  Save(c.button);
  EXPECT_EQ(form_->Device->RegImage[c.reg], c.value);
  EXPECT_EQ(Text(c.edit), c.shown);
  EXPECT_EQ(Messages(), std::vector<String>{});
  // An empty log means that neither a read nor a write reached the line.
  EXPECT_TRUE(term_.Log().empty());
}

INSTANTIATE_TEST_SUITE_P(Terminals, EmulatedSave, ::testing::ValuesIn(kEmulatedSaves),
                         [](const auto& info) { return std::string(info.param.node); });

}  // namespace
}  // namespace opening_test
