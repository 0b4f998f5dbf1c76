// The configuration page filled from the register image, and its spin buttons.
#include <gtest/gtest.h>

#include "link/modbus.h"
#include "m5_fixture.h"
#include "vcl/extctrls.h"

namespace {

using m5_test::M5Window;

// Fixture whose device has only a register image: each test picks a variant code with Open, writes
// registers, calls ShowConf, then reads the controls back by name.
class ConfigFill : public M5Window {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(M5Window::SetUp());
    // The device gets FullImageRegs registers and an invalid serial handle, so ShowConf can read
    // only RegImage and no port is opened.
    form_->Device = new TMODBUS(1, FullImageRegs, platform::InvalidSerialHandle, 0);
  }
  // Sets the variant code, rebuilds the configuration pages for it and refills the choice lists,
  // so a later ShowConf works with the lists of that code.
  void Open(int code) {
    form_->DeviceType = code;
    page_->SetupConfigPages(0);
    page_->InitConfLists();
  }
  // Overwrites only the listed registers and keeps the rest of the image. Values from an earlier
  // fill therefore stay in place unless this call overwrites them. It then redraws the page.
  void Fill(std::initializer_list<std::pair<int, int>> regs) {
    for (auto [r, v] : regs) form_->Device->RegImage[r] = static_cast<uint16_t>(v);
    page_->ShowConf();
  }
  TControl* C(const char* name) { return Get<TControl>(name); }
};

// The caption, colour and selection of one row after a fill.
struct FillCase {
  const char* what;
  int code;
  std::vector<std::pair<int, int>> regs;
  // Label whose caption and font colour are checked.
  const char* label;
  const char* caption;  // nullptr: not checked
  int red;              // -1: colour not checked
  // Combo whose ItemIndex is compared with index; -1 means no item is expected to be selected, as
  // when the register value has no entry in the list.
  const char* list;
  int index;
};

// Worked cases: 17 = 11 gives the caption the " Ошибка данных" suffix, paints it red and leaves
// the list with no item, while 17 = 10 selects item 10. 84 = 0xF000 sets bits 12–15, so input 13
// (bit 12) selects 1 and input 12 (bit 11) selects 0. On code 2, 131 = 5 is binary 101, so KL1
// gets 1, KL2 gets 0 and KL3 gets 1.
TEST_F(ConfigFill, CaptionsMarksAndSelections) {
  const FillCase cases[] = {
      {"17 = 11", 0, {{17, 11}}, "Speed_RS485_L", "Скорость по RS-485 Ошибка данных", 1, "Speed_RS485_B", -1},
      {"17 = 10", 0, {{17, 10}}, "Speed_RS485_L", "Скорость по RS-485", 0, "Speed_RS485_B", 10},
      {"45 = 2", 0, {{45, 2}}, "Time_trans_L", "Перевод времени ", 0, "Time_trans_B", -1},
      {"45 = 3", 0, {{45, 3}}, "Time_trans_L", "Перевод времени  Ошибка данных", 1, "Time_trans_B", -1},
      {"J3 46 = 3", 2, {{46, 3}}, "Synchr_Time_L", "Синхронизация  времени", 0, "Synchr_Time_B", -1},
      {"J3 46 = 8", 2, {{46, 8}}, "Synchr_Time_L", "Синхронизация  времени Ошибка данных", 1, "Synchr_Time_B",
       -1},
      {"J3 46 = 2", 2, {{46, 2}}, "Synchr_Time_L", "Синхронизация  времени", 0, "Synchr_Time_B", 2},
      {"bit 12 of 84", 0, {{84, 0xF000}}, "Invers_input13_L", nullptr, -1, "Invers_input13_B", 1},
      {"bit 11 of 84 clear", 0, {{84, 0xF000}}, "Invers_input12_L", nullptr, -1, "Invers_input12_B", 0},
      {"J3 131 = 5, KL1", 2, {{131, 5}}, "KL1_R_L", "Режим работы  KL1", -1, "KL1_R_B", 1},
      {"J3 131 = 5, KL2", 2, {{131, 5}}, "KL2_R_L", nullptr, -1, "KL2_R_B", 0},
      {"J3 131 = 5, KL3", 2, {{131, 5}}, "KL3_R_L", nullptr, -1, "KL3_R_B", 1},
      {"code 0, 80 = 100", 0, {{80, 100}}, "Type_dim_L", "Тип измерения Ошибка данных", 1, "Type_dim_B", -1},
      {"83 = 2", 0, {{83, 2}}, "M5_KL3", "KL3 Ошибка данных", 1, "M5_KL3_B", -1},
      {"131 = 2 on M5", 0, {{131, 2}}, "VD_In_4_L", "Действие входа 4 на", 0, "VD_In_4_B", -1},
      {"140 = 6", 0, {{140, 6}}, "VD_In_13_L", "Действие входа 13 на Ошибка данных", 1, "VD_In_13_B", -1},
      {"156 = 4", 0, {{156, 4}}, "OutPut_INput_13_L", "Действие входа 13 на доп. реле", 0, "OutPut_INput_13_B",
       4},
      {"129 = 2", 0, {{129, 2}}, "NetControlRS854_L", "Сохранение уставок по RS-485 Ошибка данных", 1,
       "NetControlRS854_B", -1},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.code);
    // Open does not clear the image, so the whole image is reset here; otherwise a register set by
    // an earlier case would change this one.
    std::fill(form_->Device->RegImage, form_->Device->RegImage + FullImageRegs, RegWord());
    // Fill takes an initializer_list, so the case's vector is written by hand and ShowConf is
    // called directly.
    for (auto [r, v] : c.regs) form_->Device->RegImage[r] = static_cast<uint16_t>(v);
    page_->ShowConf();
    auto* label = Get<TLabel>(c.label);
    if (c.caption) {
      EXPECT_EQ(label->Caption(), c.caption);
    }
    if (c.red >= 0) {
      EXPECT_EQ(label->Font()->Color(), c.red ? clRed : clBlack);
    }
    EXPECT_EQ(Get<TComboBox>(c.list)->ItemIndex(), c.index);
  }
}

// Scaled values: 102 = 150 shows "1,5" and 104 = 7 shows "0,07", i.e. hundredths with a comma
// separator; 103 = 0 shows a bare "0". Register 16 feeds the relay address edit.
TEST_F(ConfigFill, ValuesAndRangeCaptions) {
  Open(0);
  Fill({{102, 150}, {103, 0}, {104, 7}, {80, 100}, {81, 20}, {85, 3}, {96, 4}, {123, 50}, {16, 247}});
  EXPECT_EQ(page_->InputTimeT[0]->Text(), "1,5");
  EXPECT_EQ(page_->InputTimeT[1]->Text(), "0");
  EXPECT_EQ(page_->InputTimeT[2]->Text(), "0,07");
  EXPECT_EQ(page_->M5_KoefTT_T->Text(), "100");
  EXPECT_EQ(page_->M5_KoefTTO_T->Text(), "20");
  EXPECT_EQ(page_->Adress_Rele_T->Text(), "247");
  EXPECT_EQ(page_->InputTimeL[0]->Caption(), "Т ср. Вх. 7 от 0 до 250сек ш. 0,01 сек");
  EXPECT_EQ(page_->InputTimeL[1]->Caption(), "Т ср. Вх. 8 от 0 до 250сек ш. 0,01сек");
  EXPECT_EQ(page_->RelayTimeL[11]->Caption(), "Т. вкл. KL12 от 5 до 50(*10 мс) ш. 1");
  EXPECT_EQ(page_->M5_KoefTT->Caption(), "Коэфф. трансформации Ктт от 1 до 4000");
  // The image is not cleared here, so 80 still holds 100. The edit showing 35 therefore shows that
  // code 2 fills M5_KoefTT_T from register 81, and that its caption switches to Ктн.
  Open(2);
  Fill({{81, 35}});
  EXPECT_EQ(page_->M5_KoefTT_T->Text(), "35");
  EXPECT_EQ(page_->M5_KoefTT->Caption(), "Коэфф. трансформации Ктн от 1 до 4000");
}

// The first fill marks both rows red. The second fill uses values in range and must restore the
// plain captions and black, so a mark lasts only until the next ShowConf.
TEST_F(ConfigFill, AMarkIsClearedAtTheNextFill) {
  Open(0);
  Fill({{17, 11}, {45, 3}});
  EXPECT_EQ(page_->Time_trans_L->Font()->Color(), clRed);
  Fill({{17, 1}, {45, 1}});
  EXPECT_EQ(page_->Speed_RS485_L->Caption(), "Скорость по RS-485");
  EXPECT_EQ(page_->Speed_RS485_L->Font()->Color(), clBlack);
  EXPECT_EQ(page_->Time_trans_L->Caption(), "Перевод времени ");
  EXPECT_EQ(page_->Time_trans_L->Font()->Color(), clBlack);
  // 17 = 1 selects item 1 again, so the list follows the register after the mark is gone.
  EXPECT_EQ(page_->Speed_RS485_B->ItemIndex(), 1);
}

// The five link rows must be hidden and disabled together whenever EmulationMode is nonzero or
// register 18 is nonzero, and shown and enabled only in the direct case.
TEST_F(ConfigFill, LinkRowsHiddenInEmulationAndOverRS485) {
  const char* const rows[] = {"Adress_Rele_T", "Speed_RS485_B", "NetControlRS854_B", "VV_En_L_P_B",
                              "Adress_Rele_L"};
  struct {
    const char* what;
    uint8_t emulation;
    int reg18;
    bool shown;
  } const cases[] = {{"direct", 0, 0, true}, {"emulation", 1, 0, false}, {"over RS-485", 0, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open(0);
    form_->EmulationMode = c.emulation;
    // Register 16 = 9 lets the direct case check that the address edit is filled once it is shown.
    Fill({{18, c.reg18}, {16, 9}});
    for (const char* n : rows) {
      EXPECT_EQ(C(n)->Visible(), c.shown) << n;
      EXPECT_EQ(C(n)->Enabled(), c.shown) << n;
    }
    if (c.shown) {
      EXPECT_EQ(page_->Adress_Rele_T->Text(), "9");
    }
  }
  // Emulation is switched off first, so hiding VV_En_L_P_B on code 2 comes from the code alone,
  // while Speed_RS485_B stays visible.
  form_->EmulationMode = 0;
  Open(2);
  Fill({{18, 0}});
  EXPECT_FALSE(C("VV_En_L_P_B")->Visible());
  EXPECT_TRUE(C("Speed_RS485_B")->Visible());
}

// Open has already run InitConfLists once. The second call must not append entries again, so the
// counts stay 8 and 6 and the default selections hold.
TEST_F(ConfigFill, InitConfListsTwiceHoldsEachEntryOnce) {
  Open(0);
  page_->InitConfLists();
  EXPECT_EQ(page_->Synchr_Time_B->Items()->Count(), 8);
  EXPECT_EQ(page_->VD_In_B[2]->Items()->Count(), 6);
  EXPECT_EQ(page_->VD_In_B[2]->Items()->Strings(4), "VD15, KL7 и KL5");
  EXPECT_EQ(page_->VD_In_B[0]->ItemIndex(), 0);
  EXPECT_EQ(page_->M5_KL3_B->ItemIndex(), -1);
  EXPECT_FALSE(page_->Writte_Conf->Visible());
}

// BitFromCombo writes the item index into the given bit of w: 0xE000 with item 1 at bit 0 gives
// 0xE001, and the upper bits are untouched. With no item selected it returns false and leaves w as
// it was.
TEST_F(ConfigFill, BitFromComboKeepsOtherBitsAndRefusesNoItem) {
  Open(0);
  uint16_t w = 0xE000;
  page_->InversInputB[0]->SetItemIndex(1);
  EXPECT_TRUE(TM5Page::BitFromCombo(page_->InversInputB[0], w, 0));
  EXPECT_EQ(w, 0xE001);
  page_->InversInputB[0]->SetItemIndex(-1);
  EXPECT_FALSE(TM5Page::BitFromCombo(page_->InversInputB[0], w, 0));
  EXPECT_EQ(w, 0xE001);
}

struct SpinCase {
  const char* edit;
  const char* spin;
  const char* start;
  bool up;
  const char* result;
};

// No Open is called, so the spin handlers work on the page as the fixture built it. Text that is
// out of range or unreadable snaps to a limit: "5000" down gives "1", "" down gives "1", and "abc"
// or "5.5" up gives "1000", so the period is treated like letters. Text in range moves by one
// step: "17" to "18", "12,5" down to "12,49", "0" up to "0,01". At a limit the value stays put.
TEST_F(ConfigFill, SpinButtonsStepWithinTheirLimits) {
  const SpinCase cases[] = {
      {"M5_KoefTT_T", "M5_KoefTT_G", "1", 0, "1"},
      {"M5_KoefTT_T", "M5_KoefTT_G", "4000", 1, "4000"},
      {"M5_KoefTT_T", "M5_KoefTT_G", "5000", 0, "1"},
      {"M5_KoefTT_T", "M5_KoefTT_G", "17", 1, "18"},
      {"Dempf_TIme_T", "Dempf_TIme_G", "1", 1, "25"},
      {"M5_KoefTTO_T", "M5_KoefTTO_G", "", 0, "1"},
      {"M5_KoefTTO_T", "M5_KoefTTO_G", "abc", 1, "1000"},
      {"M5_KoefTTO_T", "M5_KoefTTO_G", "5.5", 1, "1000"},
      {"M5_T_DI7_T", "M5_T_DI7_G", "0", 1, "0,01"},
      {"M5_T_DI13_T", "M5_T_DI13_G", "12,5", 0, "12,49"},
      {"Sim_Time_T", "Sim_Time_G", "0", 0, "0"},
      {"T_KL_12_T", "T_KL_12_G", "50", 1, "50"},
      {"T_KL_1_T", "T_KL_1_G", "5", 0, "5"},
      {"Adress_Rele_T", "Adress_Rele_G", "246", 1, "247"},
  };
  for (const SpinCase& c : cases) {
    // The trace names the edit, its start text and the direction, so a failing case can be
    // identified.
    SCOPED_TRACE(String(c.edit) + " " + c.start + (c.up ? " up" : " down"));
    auto* edit = Get<TEdit>(c.edit);
    edit->SetText(c.start);
    auto* spin = Get<TCSpinButton>(c.spin);
    if (c.up)
      spin->UpClick();
    else
      spin->DownClick();
    EXPECT_EQ(edit->Text(), c.result);
  }
}

}  // namespace
