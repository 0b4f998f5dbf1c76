// The measurement page's part of opening and refreshing a terminal.
#include <initializer_list>
#include <string>
#include <vector>

#include "app/modeltable.h"
#include "app/pagehost.h"
#include "pages/measure/measurepage.h"

namespace {

using Controls = std::initializer_list<TControl*>;

// Only visibility changes here; the enabled state stays as it was, so a control disabled earlier
// stays disabled when shown again.
void Shown(Controls cs, bool on) {
  for (TControl* c : cs) c->SetVisible(on);
}
// Sets enabled and visible together: hiding through this also disables, and showing re-enables,
// unlike Shown.
void Available(Controls cs, bool on) {
  for (TControl* c : cs) {
    c->SetEnabled(on);
    c->SetVisible(on);
  }
}
// Right and Bottom give the far edges that the layout methods below use to place one box edge to
// edge after another.
int Right(const TControl* c) { return c->Left() + c->Width(); }
int Bottom(const TControl* c) { return c->Top() + c->Height(); }

// Cleared, given the items, first item selected.
void Fill(TComboBox* box, const std::vector<String>& items) {
  box->Items()->Clear();
  for (const String& item : items) box->Items()->Add(item);
  box->SetItemIndex(0);
}
// Two setting groups, then one entry per discrete input from `from` to `to` inclusive: (3, 13)
// gives 2 + 11 = 13 items, while from > to leaves only the two groups.
std::vector<String> GroupsAndInputs(int from, int to) {
  std::vector<String> items = {"1-я", "2-я"};
  for (int n = from; n <= to; ++n) items.push_back("DI" + std::to_string(n));
  return items;
}

}  // namespace

void TMeasurePage::I2Row(bool on) { Shown({I2L, I2_IN, M5I2}, on); }
void TMeasurePage::IBRow(bool on) { Shown({IBL, IB_IN, M5IB}, on); }
void TMeasurePage::VoltageRows(bool on) {
  Shown({UABL, UBCL, UCAL, U2L, U0L, UAB, UBC, UCA, U2, U0, UAB_IN, UBC_IN, UCA_IN, U2_IN, U0_IN}, on);
}
void TMeasurePage::GroupChoice(bool available) { Available({M5_GroupLabel, SettingGroup}, available); }
void TMeasurePage::HideGroupChoice() { Shown({M5_GroupLabel, SettingGroup}, false); }
// Only the field changes; the SettingGroup list's selection is left as it is.
void TMeasurePage::SetShownGroupEntry(int entry) { SettingGroupIndex = entry; }

// The page's part of the configuration pages' set-up, per variant.
void TMeasurePage::ConfigPagesPart(int code) {
  Available({Osscillog_Start, Osscillog_Start_L}, true);
  Osscillog_Start_L->SetCaption("Пуск Осциллографа");
  // Every variant except DevM7 gets the group choice enabled and shown.
  GroupChoice(code != DevM7);
  Available({VV_En, VV_En_L, VV_Rele_Close, VV_Rele_Open}, false);
  Available({Osscillog_Start, Osscillog_Start_L}, true);
  // FR5's list starts at DI3 and has 13 items; the others start at DI7 and have 2 + 7 = 9. The
  // second switch below refills the list for VT21/VT22, MN5 and M57.
  Fill(SettingGroup, GroupsAndInputs(code == DevFR5 ? 3 : 7, 13));
  // Every optional block is hidden before the switch shows the variant's own, so a call for one
  // variant leaves nothing shown from the variant set up before.
  Shown({Dop_in_out, SInput, Dop_in_out_2, WW_State, WW_State_2}, false);
  Shown({GroupBox8, GroupBox2, GroupBox4}, true);
  switch (code) {
    case DevM5:
      Shown({Dop_in_out, GroupBox8}, true);
      Shown({SInput, KL_L[13], M5K[13], KL_N[13]}, false);
      break;
    case DevMN5:
    case DevFR5:
      Shown({KL_L[13], M5K[13], KL_N[13], Dop_in_out, GroupBox8, Dop_in_out_2, WW_State}, true);
      Shown({SInput}, false);
      break;
    case DevM57:
      Shown({KL_L[13], M5K[13], KL_N[13], Dop_in_out, GroupBox8, WW_State}, true);
      Shown({SInput, Dop_in_out_2}, false);
      break;
    default:
      break;
  }
  // These rows are hidden for every variant; the VT21/VT22 case below only sets their captions.
  Shown({VT21kz_L, VT21kz_T, VT21kz_I, VT21kzN_L, VT21kzN_T, VT21kzN_I, Type_L, Type_T}, false);
  switch (code) {
    case DevVT22:
    case DevVT21: {
      const bool vt21 = code == DevVT21;
      M5_GroupLabel->SetCaption("Отображ. даты и времени для");
      // Fill selects the first entry, so the current date entry (index 4) is selected afterwards
      // and SettingGroupIndex is kept equal to it.
      Fill(SettingGroup, {"первое КЗ", "второе КЗ", "третье КЗ", "последнее КЗ", "текущая дата"});
      SettingGroup->SetItemIndex(4);
      SettingGroupIndex = 4;
      VT21kz_L->SetCaption(vt21 ? "Iкз" : "Uкз");
      VT21kzN_L->SetCaption(vt21 ? "Номер Iкз" : "Номер Uкз");
      VT21kzN_I->SetCaption(vt21 ? " A" : " В");
      VT21kz_I->SetCaption(vt21 ? " A" : " В");
      break;
    }
    case DevMN5: {
      // MN5 list: 2 groups + DI3..DI18 (16) + the power direction entry = 19 items, with inputs 11
      // to 13 shown.
      std::vector<String> items = GroupsAndInputs(3, 18);
      items.push_back("напр. мощн.");
      Fill(SettingGroup, items);
      Shown({DI_L[11], M5DI[11], DI_N[11], DI_L[12], M5DI[12], DI_N[12], DI_L[13], M5DI[13], DI_N[13]}, true);
      break;
    }
    case DevM57:
      // M57 list: 2 groups + DI3..DI11 = 11 items; only input 11 of 11 to 13 stays shown, and
      // stages 8 and 9 are hidden.
      Fill(SettingGroup, GroupsAndInputs(3, 11));
      Shown({StageName[8], StageStart[8], StageGroup[8], StageName[9], StageStart[9], StageGroup[9]}, false);
      Shown({DI_L[11], M5DI[11], DI_N[11]}, true);
      Shown({DI_L[12], M5DI[12], DI_N[12], DI_L[13], M5DI[13], DI_N[13]}, false);
      break;
    default:
      break;
  }
}

// The set-up again after the measuring page selected the terminal's active
// group in the list: that group stays selected.
void TMeasurePage::ConfigPagesPartKeepingGroup(int code) {
  // Read before ConfigPagesPart, which refills the list and selects entry 0 (entry 4 for
  // VT21/VT22).
  const int index = SettingGroup->ItemIndex();
  ConfigPagesPart(code);
  // Restored only if the refilled list still has that entry: index 10 after an FR5 refill to 13
  // items is kept, and no selection (-1) leaves the new default.
  if (index >= 0 && index < SettingGroup->Items()->Count()) SettingGroup->SetItemIndex(index);
}

void TMeasurePage::ForgetTerminal() {
  // Controls go back to their design state first; the hidden ones after it are the
  // terminal-specific parts.
  RestoreDesignState();
  Shown({LastAvarija, MN5_Defence}, false);
  for (TLabel* group : StageGroup) group->SetCaption("");
  Shown({FR5_DoDiagr, FR5_DTDiagr, FR5Vector, MN5Vector, FR5ScrollBarI, FR5ScrollBarI0, FR5ScrollBarB,
         FR5ScrollBarB0, FR5ScrollBarIDat_L, FR5ScrollBarI0Dat_L, FR5ScrollBarIDat, FR5ScrollBarI0Dat,
         FR5ScrollBarBDat, FR5ScrollBarB0Dat},
        false);
  Shown({Kol_Perkl, KPDN_state}, false);
}

void TMeasurePage::OnEmulationSwitched() { Shown({Kol_Perkl, KPDN_state}, false); }

// Without the group choice, the breaker and the voltage-less rows (KPDN7L, J3).
void TMeasurePage::SettingsReduction() {
  // Group choice, breaker controls and oscilloscope start are disabled and hidden, and the voltage
  // rows shown.
  GroupChoice(false);
  Available({VV_En, VV_Rele_Close, VV_Rele_Open, Osscillog_Start, Osscillog_Start_L, VV_En_L}, false);
  VoltageRows(true);
}

void TMeasurePage::CabinetLayoutFirst() {
  // The voltage block takes the current block's place at the same width; GroupBox1 shrinks to it
  // and GroupBox3 follows its right edge.
  Current->SetWidth(185);
  Voltage->SetWidth(185);
  Voltage->SetVisible(true);
  Current->SetVisible(false);
  Voltage->SetLeft(Current->Left());
  GroupBox1->SetWidth(Voltage->Width());
  GroupBox3->SetLeft(Right(GroupBox1));
  Shown({Allow, Allaw_L, SpeedButton10, Label84}, false);
  VoltageRows(true);
}

void TMeasurePage::CabinetLayoutRest() {
  // Must run after CabinetLayoutFirst: GroupBox1's edges fix GroupBox4, GroupBox4's fix GroupBox2
  // and GroupBox8, and GroupBox8's fix KPDN_state, so each box is placed before the next reads it.
  GroupBox4->SetWidth(GroupBox2->Width());
  GroupBox4->SetLeft(GroupBox1->Left());
  GroupBox4->SetTop(Bottom(GroupBox1));
  GroupBox2->SetLeft(GroupBox4->Left());
  GroupBox2->SetTop(Bottom(GroupBox4));
  GroupBox8->SetLeft(Right(GroupBox4));
  GroupBox8->SetTop(GroupBox4->Top());
  UCA_IN->SetLeft(139);
  KPDN_state->SetLeft(Right(GroupBox8));
  KPDN_state->SetTop(GroupBox8->Top());
}

void TMeasurePage::RegulatorLayout() {
  Available({Voltage}, true);
  Voltage->SetWidth(185);
  // GroupBox1 spans both blocks, and GroupBox3 is moved to overlap its right edge by 8 pixels.
  GroupBox1->SetWidth(Current->Width() + Voltage->Width());
  GroupBox3->SetLeft(Right(GroupBox1) - 8);
}

void TMeasurePage::UXControls() {
  Available({Osscillog_Start, Osscillog_Start_L}, true);
  // UX reuses the oscilloscope start control under a sound-off caption, without a group choice.
  Osscillog_Start_L->SetCaption("Отключение звука");
  HideGroupChoice();
}

// A real MN5 or M57: the last fault and the start of the stages, with the
// setting groups on the MN5.
void TMeasurePage::ShowStartOfStages(bool withGroups) {
  LastAvarija->SetVisible(true);
  // Visible only with groups; the captions of stages 8 and 9 are set either way.
  MN5_Defence->SetVisible(withGroups);
  MN5_Defence->SetCaption("Пуск ступеней и группы уставок");
  StageName[8]->SetCaption("ЗМН1");
  StageName[9]->SetCaption("ЗМН2");
}

// The open image gets the clock (the button's own check: nothing without one).
void TMeasurePage::OnEmulatedOpeningEnd() { Button2Click(nullptr); }

void TMeasurePage::OnTerminalOpened(const TerminalOpened& t) {
  // A refreshed opening only adjusts the emulated variants below and returns before the full
  // set-up.
  if (t.Refreshed) {
    // The rest of an emulated opening.
    switch (t.Type) {
      case DevKPDN7L:
        SettingsReduction();
        CabinetLayoutFirst();
        CabinetLayoutRest();
        break;
      case DevJ3:
        SettingsReduction();
        break;
      case DevJ7:
        Available({Osscillog_Start, Osscillog_Start_L}, false);
        GroupChoice(false);
        break;
      default:
        break;
    }
    return;
  }
  switch (t.Type) {
    case DevM5:
      IBRow(true);
      Setting_LED_K_DI(0);
      Setting_M5();
      // After the layout, whose reset shows every current row: a terminal of
      // two transformers has no I2 row.
      I2Row(t.Emulated ? t.Node == "M5 3 трансформатора" : (t.Reg(6) >> 8) != '2');
      ConfigPagesPart(t.Type);
      break;
    case DevMN8:
      I2Row(true);
      IBRow(true);
      Setting_LED_K_DI(0);
      ConfigPagesPart(t.Type);
      break;
    case DevMN5:
      I2Row(true);
      IBRow(true);
      Setting_LED_K_DI(0);
      ShowVoltageBlock(2);
      ConfigPagesPart(t.Type);
      // ShowStartOfStages runs only on a real terminal, never in emulation.
      if (!t.Emulated) ShowStartOfStages(t.Type == DevMN5);
      break;
    case DevM57:
      ConfigPagesPart(t.Type);
      // Here the type is DevM57, so the argument is false and MN5_Defence stays hidden.
      if (!t.Emulated) ShowStartOfStages(t.Type == DevMN5);
      break;
    case DevFR5:
      ConfigPagesPart(t.Type);
      break;
    case DevKPDN7L:
      ConfigPagesPart(t.Type);
      Setting_LED_K_DI(0);
      // The cabinet layout and the LED box caption apply only to a real KPDN7L; the caption is set
      // between the two layout steps.
      if (!t.Emulated) {
        SettingsReduction();
        CabinetLayoutFirst();
        GroupBox4->SetCaption("Светодиоды (VD) пульта контроллера");
        CabinetLayoutRest();
      }
      break;
    case DevJ3:
      ConfigPagesPart(t.Type);
      // J3 and both VT variants pass 1 here where the others pass 0.
      Setting_LED_K_DI(1);
      if (!t.Emulated) SettingsReduction();
      break;
    case DevJ7:
      I2Row(true);
      IBRow(true);
      Setting_LED_K_DI(0);
      RegulatorLayout();
      ConfigPagesPart(t.Type);
      break;
    case DevVT22:
    case DevVT21:
      // Opened without a full read: the group the measurements show.
      SettingGroupChange(nullptr);
      break;
    default:
      break;
  }
}

void TMeasurePage::OnRefreshDone(const RefreshDone& r) {
  switch (r.Type) {
    case DevJ7:
      Available({Osscillog_Start, Osscillog_Start_L}, false);
      GroupChoice(false);
      Kol_Perkl->SetVisible(true);
      KPDN_state->SetVisible(false);
      break;
    case DevVT22:
      // VT22 keeps only the voltage block: GroupBox1 takes its width, and GroupBox3 overlaps its
      // edge by one pixel.
      ConfigPagesPart(r.Type);
      Setting_LED_K_DI(1);
      Voltage->SetWidth(185);
      GroupBox1->SetWidth(Voltage->Width());
      GroupBox3->SetLeft(Right(GroupBox1) - 1);
      Available({Osscillog_Start, Osscillog_Start_L}, false);
      VoltageRows(true);
      break;
    case DevVT21:
      ConfigPagesPart(r.Type);
      Setting_LED_K_DI(1);
      // VT21 is the reverse of VT22: current block on, voltage block off, no I2 row, and outputs 5
      // to 8 disabled and hidden.
      Available({Current}, true);
      Available({Voltage}, false);
      GroupBox1->SetWidth(Current->Width());
      GroupBox3->SetLeft(Right(GroupBox1) - 1);
      Available({Osscillog_Start, Osscillog_Start_L}, false);
      Shown({IAL, IBL, ICL, I0L, M5IA, M5IB, M5IC, M5I0, IA_IN, IB_IN, IC_IN, I0_IN}, true);
      Shown({I2L, M5I2, I2_IN}, false);
      Shown({Kol_Perkl, KPDN_state}, false);
      Available({M5K[5], M5K[6], M5K[7], M5K[8]}, false);
      Shown({KL_N[5], KL_N[6], KL_N[7], KL_N[8], KL_L[5], KL_L[6], KL_L[7], KL_L[8]}, false);
      // The type row appears only when register 5 exceeds 8; otherwise it stays hidden from
      // ConfigPagesPart.
      if (r.Reg(5) > 8) {
        Type_L->SetCaption("Тип");
        Shown({Type_T, Type_L}, true);
      }
      break;
    case DevMN5:
      MN5_Defence->SetVisible(true);
      break;
    case DevFR5: {
      I2Row(true);
      IBRow(true);
      Setting_LED_K_DI(0);
      ShowVoltageBlock(2);
      // Keeps the group the measuring page selected instead of the refilled list's first entry.
      ConfigPagesPartKeepingGroup(r.Type);
      Shown({IAnL, IBnL, ICnL, I0_R_L, I2nL, M5IA, M5IB, M5IC, M5I0_R, M5I2, M5IAn, M5IBn, M5ICn, M5I2n, IA_INn,
             IB_INn, IC_INn, I0_R_IN, I2_INn},
            true);
      // The voltage rows are relabelled as differential currents with unit A, and U0's unit as B.
      const std::pair<TLabel*, const char*> captions[] = {
          {IAnL, "IA нн"}, {IBnL, "IB нн"}, {ICnL, "IC нн"}, {I2nL, "I2 нн"}, {IAL, "IA вн"},  {IBL, "IB вн"},
          {ICL, "IC вн"},  {I2L, "I2 вн"},  {UABL, "I да"},  {UBCL, "I дb"},  {UCAL, "I дc"}, {U0L, "3U0"},
          {I0L, "3Io и."}, {UAB_IN, "A"},   {UBC_IN, "A"},   {UCA_IN, "A"},   {U0_IN, "B"},
      };
      for (const auto& [label, caption] : captions) label->SetCaption(caption);
      Shown({U2L, U2, U2_IN}, false);
      Shown({Ia_Ubc_L, Ib_Uca_L, Ic_Uab_L, Ia_Ubc1_L, Ib_Uca1_L, Ic_Uab1_L, Ia_Ubc2_L, Ib_Uca2_L, Ic_Uab2_L,
             Ia_Ubc3_L, Ib_Uca3_L, Ic_Uab3_L, Ia_Ubc_D, Ib_Uca_D, Ic_Uab_D, Ia_Ubc_I, Ib_Uca_I, Ic_Uab_I},
            false);
      Shown({Dop_in_out, GroupBox8}, true);
      SInput->SetVisible(false);
      // Voltage starts at Current's right edge and Ugol at Voltage's right edge, so GroupBox1's
      // width is the sum of the three: 369 + 185 + Ugol's width.
      Current->SetWidth(369);
      Voltage->SetWidth(185);
      Voltage->SetLeft(Right(Current));
      Ugol->SetLeft(Right(Voltage));
      GroupBox1->SetWidth(Current->Width() + Voltage->Width() + Ugol->Width());
      GroupBox3->SetLeft(Right(GroupBox1) - 1);
      Dop_in_out->SetLeft(GroupBox1->Left());
      // Dop_in_out is placed under GroupBox2 before Dop_in_out_2 is placed under it.
      Dop_in_out->SetTop(Bottom(GroupBox2));
      Dop_in_out_2->SetTop(Bottom(Dop_in_out));
      Dop_in_out_2->SetLeft(Dop_in_out->Left());
      MN5_Defence->SetVisible(true);
      MN5_Defence->SetCaption("Пуск ступеней");
      StageName[8]->SetCaption("ДО");
      StageName[9]->SetCaption("ДТ");
      break;
    }
    case DevM57:
      I2Row(true);
      IBRow(true);
      ShowVoltageBlock(2);
      Setting_LED_K_DI(0);
      ConfigPagesPartKeepingGroup(r.Type);
      // The M5 layout before the configuration's view.
      Setting_M5();
      // A zero low byte of register 15 (e.g. 0x0100) disables and hides LEDs 15 and 16 and shows
      // WW_State_2 in place of WW_State.
      if ((r.Reg(15) & 0xFF) == 0) {
        Shown({LED_L[16], LED_N[16], LED_L[15], LED_N[15]}, false);
        Available({M5LED[16], M5LED[15]}, false);
        WW_State->SetVisible(false);
        WW_State_2->SetVisible(true);
      } else {
        WW_State->SetVisible(true);
        WW_State_2->SetVisible(false);
      }
      // Same register 6 test as the M5 opening: high byte '2' picks the first caption.
      I0L->SetCaption((r.Reg(6) >> 8) == '2' ? "3I0 и." : "3I0 р.");
      // GroupBox4 goes right of GroupBox8 and under GroupBox3, and LastAvarija then beside
      // GroupBox4, so GroupBox4 must be placed first.
      GroupBox4->SetLeft(Right(GroupBox8));
      GroupBox4->SetTop(Bottom(GroupBox3));
      LastAvarija->SetLeft(Right(GroupBox4));
      LastAvarija->SetTop(GroupBox4->Top());
      Dop_in_out->SetLeft(GroupBox1->Left());
      Dop_in_out->SetTop(Bottom(GroupBox2));
      break;
    case DevUX:
      // Only the LED, output and input set-up with 0 applies to UX after a refresh.
      Setting_LED_K_DI(0);
      break;
    default:
      break;
  }
}
