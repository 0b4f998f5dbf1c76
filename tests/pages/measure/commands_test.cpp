// Commands of the measurement page in emulation: the image is written
// directly and nothing is sent.
#include "measure_fixture.h"
#include "platform/systime.h"

namespace measure_test {
namespace {

class EmulatedCommands : public MeasurePageTest {
 protected:
  // Terminal first replaces the device with a zeroed image; then emulation is switched on for it.
  void Emulated(int deviceType) {
    Terminal(deviceType);
    form_->EmulationMode = 1;
  }
  // Checking HandleSynchr makes Button2Click take the clock from these edits instead of the PC
  // clock, as ClockFromThePC shows with it left unchecked.
  void TypeClock(const char* year, const char* month, const char* day, const char* hour,
                 const char* minute, const char* second) {
    page_->HandleSynchr->SetChecked(true);
    page_->M5_Year->SetText(year);
    page_->M5_Month->SetText(month);
    page_->M5_Day->SetText(day);
    page_->M5_Hour->SetText(hour);
    page_->M5_Minute->SetText(minute);
    page_->M5_Second->SetText(second);
  }
  // Reads the register straight from the image, which emulation writes in place of sending.
  uint16_t Reg(uint16_t r) const { return form_->Device->RegImage[r]; }
};

TEST_F(EmulatedCommands, ClockFromTheEditsGoesIntoTheImage) {
  Emulated(0);
  TypeClock("2026", "12", "10", "14", "35", "7");
  page_->Button2Click(nullptr);
  // Each register packs two fields, high byte first: 2026 − 2000 = 26 = 0x1A with month 12 = 0x0C;
  // then day 10 and hour 14 give 0x0A0E; then minute 35 and second 7 give 0x2307.
  EXPECT_EQ(Reg(40), 0x1A0C);
  EXPECT_EQ(Reg(41), 0x0A0E);
  EXPECT_EQ(Reg(42), 0x2307);
  EXPECT_EQ(form_->WriteCount, 0);
  EXPECT_TRUE(vcl::MessageBoxes().empty());
}

TEST_F(EmulatedCommands, BadClockEditChangesNothing) {
  // Any one bad field, also the last: the image keeps all three registers.
  const char* const bad[] = {"", "12", "10", "14", "35", "x"};
  for (int field = 0; field < 6; ++field) {
    SCOPED_TRACE(field);
    // Reset per field so that MessageBoxes holds only this iteration's box.
    vcl::ResetTestHooks();
    Emulated(0);
    Set({{40, 0x1111}, {41, 0x2222}, {42, 0x3333}});
    const char* f[6] = {"2026", "12", "10", "14", "35", "7"};
    // Field 0 (the year) gets the empty edit; any other field gets "x".
    f[field] = field == 0 ? bad[0] : bad[5];
    TypeClock(f[0], f[1], f[2], f[3], f[4], f[5]);
    page_->Button2Click(nullptr);
    EXPECT_EQ(Reg(40), 0x1111);
    EXPECT_EQ(Reg(41), 0x2222);
    EXPECT_EQ(Reg(42), 0x3333);
    ASSERT_EQ(vcl::MessageBoxes().size(), 1u);
    EXPECT_EQ(vcl::MessageBoxes()[0].Text, "Data Error");
  }
}

TEST_F(EmulatedCommands, ClockFromThePC) {
  Emulated(8);
  const platform::SystemTime before = platform::GetLocalTime();
  page_->Button2Click(nullptr);
  const platform::SystemTime after = platform::GetLocalTime();
  // Month and minute may tick over between the two readings, so either reading passes.
  EXPECT_EQ(Reg(40) >> 8, before.Year - 2000);
  EXPECT_TRUE((Reg(40) & 0xFF) == before.Month || (Reg(40) & 0xFF) == after.Month);
  EXPECT_TRUE((Reg(42) >> 8) == before.Minute || (Reg(42) >> 8) == after.Minute);
  // The next refresh shows it.
  page_->InputOutput();
  // The refresh turns the high byte back into a year by adding 2000.
  EXPECT_EQ(page_->M5_Year->Text(), platform::IntToStr((Reg(40) >> 8) + 2000));
}

TEST_F(EmulatedCommands, GroupChoiceWritesTheImage) {
  struct Case {
    int type;
    uint16_t reg, value;
  };
  // Entry 2 is "DI7" (code 7) on the MN5 family, index 2 elsewhere.
  const Case cases[] = {{0, 82, 2}, {4, 82, 2}, {8, 83, 7}, {11, 83, 7}, {10, 84, 7}, {9, 82, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Emulated(c.type);
    page_->SettingGroup->Items()->Clear();
    for (const char* item : {"1-я", "2-я", "DI7"}) page_->SettingGroup->Items()->Add(item);
    vcl::UserChoose(page_->SettingGroup, 2);
    EXPECT_EQ(Reg(c.reg), c.value);
    EXPECT_EQ(page_->SettingGroupIndex, 2);
    EXPECT_EQ(form_->SyncSettingGroup, 1);
    EXPECT_TRUE(form_->Timer8->Enabled());  // the "read" of emulation
    // Switched off again so that the next case proves its own enable.
    form_->Timer8->SetEnabled(false);
  }
}

TEST_F(EmulatedCommands, DirectCommandsDoNothing) {
  Emulated(0);
  // Registers 130 and 129 hold 1 before the direct commands run.
  Set({{130, 1}, {129, 1}});
  form_->AutoUpdate = 1;
  page_->SetOutput(0);
  page_->VV_Rele_CloseClick(nullptr);
  page_->Osscillog_StartClick(nullptr);
  page_->SpeedButton10Click(nullptr);
  for (const auto& m : vcl::ModalForms()) EXPECT_NE(m.FormName, "Form6");  // no password asked
  EXPECT_TRUE(vcl::MessageBoxes().empty());
  // AutoUpdate keeps 1, so the commands change nothing on the form either.
  EXPECT_EQ(form_->AutoUpdate, 1);
}

}  // namespace
}  // namespace measure_test
