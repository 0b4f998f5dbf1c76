/*
 * Lays out the measurement page for the terminal type the host reports, and restores the page's
 * design-time state. Two caption tables hold per-variant text for value, relay, input and LED
 * rows: one for the full page and one for the compact page. A column function turns the terminal
 * type into a table column, and ControlsOf turns a row kind and number into the page controls a
 * cell acts on. Setting_LED_K_DI first places the group boxes relative to one another; in mode 0
 * or 1 it then resets the shared rows, applies one table column and makes per-type adjustments.
 * ShowVoltageBlock and Setting_M5 widen or narrow the measurement group around the voltage box,
 * and RestoreDesignState snapshots the controls of tab sheet 2 on its first call and writes that
 * snapshot back on later calls.
 */
#include <string>
#include <utility>

#include "app/pagehost.h"
#include "pages/measure/measurepage.h"

namespace {

// A caption cell of the layout tables: nullptr leaves the row as it is,
// kHidden hides it, any text (also "") becomes its caption.
constexpr const char kHidden[] = "\x01hidden";
// Relay 13 of the MN5 family: caption written, name label hidden.
constexpr const char kProgOutNoName[] = "Прог. выход";

// Indexes the value table in ControlsOf, so this order must match that table's rows; V_IA is 0 and
// V_U2 is 10, and mode 0 walks the whole range by number.
enum ValueRowId { V_IA, V_IB, V_IC, V_I0, V_I2, V_I0R, V_UAB, V_UBC, V_UCA, V_U0, V_U2 };

// One page row: a kind plus a number that ControlsOf resolves to controls.
struct Row {
  enum Kind { Value, Relay, Input, Led };
  Kind kind;
  int n;  // ValueRowId, or the relay, input or LED number
};

// Full page, by variant column: M5 family, J7, KPDN7L, MN5, M7, FR5, M57, UX.
constexpr int kFullColumns = 8;
// A full-page row with one caption cell per variant column, each read as described above kHidden.
struct FullRow {
  Row::Kind kind;
  int n;
  const char* cells[kFullColumns];
};
// Applied in order by mode 0 after its reset, and a nullptr cell keeps what the reset left. Rows
// outside the reset ranges (relays 9-16, inputs 9-18, LEDs 17-18) therefore keep their earlier
// visibility and only gain a caption where a text is given.
constexpr FullRow kFullPage[] = {
    {Row::Value, V_IA, {"IA", "I1", nullptr, "IA", "IA", nullptr, "IA", "I1"}},
    {Row::Value, V_IB, {"IB", "I2", nullptr, "IB", kHidden, nullptr, "IB", kHidden}},
    {Row::Value, V_IC, {"IC", kHidden, nullptr, "IC", "IC", nullptr, "IC", "I2"}},
    {Row::Value, V_I0, {"3Io", kHidden, nullptr, "3Io и.", "3Io", nullptr, "3Io", kHidden}},
    {Row::Value, V_I2, {"I2", kHidden, nullptr, "I2", kHidden, nullptr, "I2", kHidden}},
    {Row::Value, V_I0R, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "3Io р.", nullptr}},
    {Row::Value, V_UAB, {"UAB", "U1", "Uакб", "UAB", nullptr, nullptr, nullptr, nullptr}},
    {Row::Value, V_UBC, {"UBC", "U2", "Iакб", "UBC", nullptr, nullptr, nullptr, nullptr}},
    {Row::Value, V_UCA, {"UCA", kHidden, "Rиз.", "UCA", nullptr, nullptr, nullptr, nullptr}},
    {Row::Value, V_U0, {"3Uo", kHidden, "U+", "3Uo", nullptr, nullptr, nullptr, nullptr}},
    {Row::Value, V_U2, {"U2", kHidden, "U-", "U2", nullptr, nullptr, nullptr, nullptr}},
    {Row::Relay, 1, {"Отключение выключателя", "Прибавить", "I>;I<;U>;U<;DI", "Отключение выключателя", nullptr, "Отключение выключателя", "Отключение выключателя", nullptr}},
    {Row::Relay, 2, {"Включение выключателя", "Убавить", "Rиз.<", "Включение выключателя", nullptr, "Включение выключателя", "Включение выключателя", nullptr}},
    {Row::Relay, 3, {"Пуск ЛЗШ", "Реле блокировки", kHidden, "Прог. выход", nullptr, "Прог. выход", "Прог. выход", nullptr}},
    {Row::Relay, 4, {"Сигнализация", "Некорректная раб. прив. РПН", kHidden, "Прог. выход", nullptr, "Прог. выход", "Прог. выход", nullptr}},
    {Row::Relay, 5, {"Аварийное отключение", "Застревание прив.РПН", kHidden, "Аварийное отключение", nullptr, "Аварийное отключение", "Аварийное отключение", nullptr}},
    {Row::Relay, 6, {"УРОВ", "Сигнализация блокировки", kHidden, "Прог. выход", nullptr, "Прог. выход", "Прог. выход", nullptr}},
    {Row::Relay, 7, {" дополнительное реле", "Ограничение регулирования", kHidden, " Прог. выход", nullptr, " Прог. выход", " Прог. выход", nullptr}},
    {Row::Relay, 8, {"ИСПРАВНО", "ИСПРАВНО", kHidden, "ИСПРАВНО", nullptr, "ИСПРАВНО", "ИСПРАВНО", nullptr}},
    {Row::Relay, 9, {" дополнительное реле", " дополнительное реле", nullptr, "Прог. выход", nullptr, "Прог. выход", "Прог. выход", nullptr}},
    {Row::Relay, 10, {" дополнительное реле", " дополнительное реле", nullptr, "Прог. выход", nullptr, "Прог. выход", "Прог. выход", nullptr}},
    {Row::Relay, 11, {" дополнительное реле", " дополнительное реле", nullptr, "Прог. выход", nullptr, "Прог. выход", "Прог. выход", nullptr}},
    {Row::Relay, 12, {" дополнительное реле", " дополнительное реле", nullptr, "Прог. выход", nullptr, "Прог. выход", "Прог. выход", nullptr}},
    {Row::Relay, 13, {" дополнительное реле", nullptr, nullptr, kProgOutNoName, nullptr, kProgOutNoName, kProgOutNoName, nullptr}},
    {Row::Relay, 14, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {Row::Relay, 15, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {Row::Relay, 16, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {Row::Input, 1, {"Q \"Включен\"", "Блок. регулир.", "Ввод АКБ", "Q \"Включен\"", nullptr, "Q \"Включен\"", "Q \"Включен\"", nullptr}},
    {Row::Input, 2, {"Q \"Отключён\"", "Контроль переключения", "ПЗУ", "Q \"Отключён\"", nullptr, "Q \"Отключён\"", "Q \"Отключён\"", nullptr}},
    {Row::Input, 3, {"Блок.", "Нижнее положение РПН", "1-й ввод 380/220В", "Прог. вход", nullptr, "Прог. вход", "Прог. вход", nullptr}},
    {Row::Input, 4, {"АЧP", "Верхнее положение РПН", "2-й ввод 380/220В", "Прог. вход", nullptr, "Прог. вход", "Прог. вход", nullptr}},
    {Row::Input, 5, {"Q \"Включить\"", "Перекл. каналов", "Отход. линия 1-й группы", "Прог. вход", nullptr, "Q \"Включить\"", "Прог. вход", nullptr}},
    {Row::Input, 6, {"Q \"Отключить\"", kHidden, "Отход. линия 2-й группы", "Прог. вход", nullptr, "Q \"Отключить\"", "Прог. вход", nullptr}},
    {Row::Input, 7, {"", kHidden, "Отход. линия 3-й группы", "Прог. вход", nullptr, "Прог. вход", "Прог. вход", nullptr}},
    {Row::Input, 8, {"", kHidden, "Отход. линия 4-й группы", "Прог. вход", nullptr, "Прог. вход", "Прог. вход", nullptr}},
    {Row::Input, 9, {nullptr, nullptr, nullptr, "Прог. вход", nullptr, "Дополнительный вход", "Прог. вход", nullptr}},
    {Row::Input, 10, {nullptr, nullptr, nullptr, "Прог. вход", nullptr, "Дополнительный вход", "Прог. вход", nullptr}},
    {Row::Input, 11, {nullptr, nullptr, nullptr, "Прог. вход", nullptr, "Дополнительный вход", "Прог. вход", nullptr}},
    {Row::Input, 12, {nullptr, nullptr, nullptr, "Прог. вход", nullptr, "Дополнительный вход", "Прог. вход", nullptr}},
    {Row::Input, 13, {nullptr, nullptr, nullptr, "Прог. вход", nullptr, "Дополнительный вход", "Прог. вход", nullptr}},
    {Row::Input, 14, {nullptr, nullptr, nullptr, nullptr, nullptr, "Дополнительный вход", nullptr, nullptr}},
    {Row::Input, 15, {nullptr, nullptr, nullptr, nullptr, nullptr, "Дополнительный вход", nullptr, nullptr}},
    {Row::Input, 16, {nullptr, nullptr, nullptr, nullptr, nullptr, "Дополнительный вход", nullptr, nullptr}},
    {Row::Input, 17, {nullptr, nullptr, nullptr, nullptr, nullptr, "Дополнительный вход", nullptr, nullptr}},
    {Row::Input, 18, {nullptr, nullptr, nullptr, nullptr, nullptr, "Дополнительный вход", nullptr, nullptr}},
    {Row::Led, 1, {"МТЗ1", "Прибавить", "Исправно", "МТЗ1", "МТЗ1", "ДО", "МТЗ1", "Авар. сигн."}},
    {Row::Led, 2, {"МТЗ2", "Убавить", "Напряжение", "МТЗ2", "МТЗ2", "ДТ", "МТЗ2", "Предупр. сигн."}},
    {Row::Led, 3, {"МТЗ3", "Переключение", "Изоляция", "МТЗ3", "МТЗ3", "Прог. VD", "МТЗ3", "DI3"}},
    {Row::Led, 4, {"МТЗ4", "Блок.", "Ток", "МТЗ4", "АЧР/ЧАПВ", "Прог. VD", "АЧP/ЧАПВ", "DI4"}},
    {Row::Led, 5, {"ЗНЗ1", "Привод не пошел", kHidden, "ЗНЗ1", "ЗНЗ1", "Прог. VD", "ЗНЗ1", "DI5"}},
    {Row::Led, 6, {"ЗНЗ2", "Застревание", kHidden, "ЗНЗ2", "ЗНЗ2", "Прог. VD", "ЗНЗ2", "DI6"}},
    {Row::Led, 7, {"АПВ", "Непрерывный ход", kHidden, "АПВ", "АПВ", "Прог. VD", "АПВ", "DI7"}},
    {Row::Led, 8, {"ИСПРАВНО", "Исправно", kHidden, "ИСПРАВНО", "ИСПРАВНО", "Прог. VD", "ИСПРАВНО", "ИСПРАВНО"}},
    {Row::Led, 9, {"ОБР", "Напр.", kHidden, "ОБР", "УРОВ", "Прог. VD", "ОБР", "DI8"}},
    {Row::Led, 10, {"УРОВ", "Крайн. пол.", kHidden, "УРОВ", "Прогр. VD", "Прог. VD", "УРОВ", "DI9"}},
    {Row::Led, 11, {"ВХОД7", kHidden, kHidden, "Прогр. VD", "Прогр. VD", "Прог. VD", "Вход 6-10", "DI10"}},
    {Row::Led, 12, {"ВХОД8", kHidden, kHidden, "Прогр. VD", "Прогр. VD", "Прог. VD", "Вход 6-10", "DI11"}},
    {Row::Led, 13, {"ВХОД4", kHidden, kHidden, "Прогр. VD", "Прогр. VD", "Прог. VD", "Вход 6-10", "DI12"}},
    {Row::Led, 14, {"Вход 9-13(16)", kHidden, kHidden, "Прогр. VD", "Прогр. VD", "Прог. VD", "Вход 6-10", "DI13"}},
    {Row::Led, 15, {"Вход 9-13(16)", kHidden, kHidden, "Прогр. VD", "ВКЛ", "Прог. VD", "Вход 6-10", "DI14"}},
    {Row::Led, 16, {"ЗМН", kHidden, kHidden, "ЗМН", "ОТКЛ", "Прог. VD", "Вход 6-10", kHidden}},
    {Row::Led, 17, {"ОТКЛ", nullptr, nullptr, "ОТКЛ", nullptr, "ОТКЛ", "ОТКЛ", nullptr}},
    {Row::Led, 18, {"ВКЛ", nullptr, nullptr, "ВКЛ", nullptr, "ВКЛ", "ВКЛ", nullptr}},
};

// Maps the terminal type to a column of kFullPage: type 4 and types 7 to 12 take columns 1 to 7 in
// that order, and every other type, 5 and 6 included, falls back to column 0. For example, type 9
// gives column 4, whose relay and input cells are all nullptr.
int FullColumn(int deviceType) {
  switch (deviceType) {
    case 4: return 1;
    case 7: return 2;
    case 8: return 3;
    case 9: return 4;
    case 10: return 5;
    case 11: return 6;
    case 12: return 7;
    default: return 0;
  }
}

// Compact page, by variant column: J3, VT22, VT21. A text also shows the row.
struct CompactRow {
  Row::Kind kind;
  int n;
  const char* cells[3];
};
// Applied by mode 1, where a text cell also enables and shows its row, so it can bring back rows
// that the mode's own reset disabled. For type 6 (column 2), input 3 gets a caption and becomes
// available again, although the reset kept only inputs 1 and 2.
constexpr CompactRow kCompactPage[] = {
    {Row::Value, V_IB, {nullptr, nullptr, "IA т."}},
    {Row::Relay, 1, {"Мин. напр. 1-я ст. U<", "U>", "МТЗ мгновенный"}},
    {Row::Relay, 2, {"Мин. напр. 2-я ст. U<<", "U>>", "ТУ Отключить"}},
    {Row::Relay, 3, {"Макс. напр. 1-я ст. U>", "U<", "ТУ Включить"}},
    {Row::Relay, 4, {"Макс. напр. 2-я ст. U>>", "U<<", "ТУ Сигнализация "}},
    {Row::Relay, 5, {"Напр. 0-й посл. 1-я ст. 3Uo>", "3U0", "3U0"}},
    {Row::Relay, 6, {"Напр. 0-й посл. 2-я ст. 3Uo>>", "U2", "U2"}},
    {Row::Relay, 7, {"Напр. обр. посл. U2", kHidden, kHidden}},
    {Row::Relay, 8, {"Неисправность устройства", kHidden, kHidden}},
    {Row::Input, 1, {"Блок. U<,U<<", "Блок. ЗМН.", "Вход БКВ вкл"}},
    {Row::Input, 2, {"Блок. U>,U>>", kHidden, "Вход БКВ откл"}},
    {Row::Input, 3, {kHidden, kHidden, "Вход АЧР"}},
    {Row::Input, 4, {kHidden, kHidden, "Блок. отсечки"}},
    {Row::Input, 5, {kHidden, kHidden, kHidden}},
    {Row::Input, 6, {kHidden, kHidden, kHidden}},
    {Row::Input, 7, {kHidden, kHidden, kHidden}},
    {Row::Input, 8, {kHidden, kHidden, kHidden}},
    {Row::Led, 1, {"ЗМН1", "U>", "МТЗ"}},
    {Row::Led, 2, {"ЗМН2", "U>>", "ТО"}},
    {Row::Led, 3, {"ЗПН1", "U<", "ТО2"}},
    {Row::Led, 4, {"ЗПН2", "U<<", "ЗНЗ"}},
    {Row::Led, 5, {"ЗНЗ1", "3U0", "АПВ"}},
    {Row::Led, 6, {"ЗНЗ2", "U2", "АЧР"}},
    {Row::Led, 7, {"ОБР", "Исправно", "УРОВ"}},
    {Row::Led, 8, {"ИСПРАВНО", kHidden, "Исправно"}},
    {Row::Led, 9, {kHidden, kHidden, kHidden}},
    {Row::Led, 10, {kHidden, kHidden, kHidden}},
    {Row::Led, 11, {kHidden, kHidden, kHidden}},
    {Row::Led, 12, {kHidden, kHidden, kHidden}},
    {Row::Led, 13, {kHidden, kHidden, kHidden}},
    {Row::Led, 14, {kHidden, kHidden, kHidden}},
    {Row::Led, 15, {kHidden, kHidden, kHidden}},
    {Row::Led, 16, {kHidden, kHidden, kHidden}},
};

// Type 5 gives column 1, type 6 gives column 2 and anything else gives 0; a nonzero result also
// makes mode 1 apply its compact-variant adjustments.
int CompactColumn(int deviceType) { return deviceType == 5 ? 1 : deviceType == 6 ? 2 : 0; }

// Computed from the control's current position and size, so callers see positions as earlier steps
// have already changed them.
int Right(const TControl* c) { return c->Left() + c->Width(); }
int Bottom(const TControl* c) { return c->Top() + c->Height(); }

// GroupBox2, Dop_in_out and Dop_in_out_2 each under the one before, from
// GroupBox1 down, at its left edge.
void StackLeftColumn(const TMeasurePage& p) {
  // Order matters: each pair reads the bottom of the control moved in the step before, so
  // GroupBox2 must move before Dop_in_out reads it.
  const std::pair<TControl*, const TControl*> column[] = {
      {p.GroupBox2, p.GroupBox1}, {p.Dop_in_out, p.GroupBox2}, {p.Dop_in_out_2, p.Dop_in_out}};
  for (const auto& [c, above] : column) {
    c->SetLeft(above->Left());
    c->SetTop(Bottom(above));
  }
}

// Toggles visibility only and leaves the enabled state as it is, unlike SetAvailable below.
void SetShown(std::initializer_list<TControl*> controls, bool on) {
  for (TControl* c : controls) c->SetVisible(on);
}
void SetAvailable(std::initializer_list<TControl*> controls, bool on) {
  for (TControl* c : controls) {
    c->SetEnabled(on);
    c->SetVisible(on);
  }
}

}  // namespace

namespace {

// For relay, input and LED rows, caption and name are the same control; for value rows, caption is
// the same control as shortLabel.
struct RowControls {
  TControl* shortLabel;  // or the value row's name label
  TControl* indicator;   // box, button, or the value row's value
  TControl* name;        // name label, or the value row's unit
  TControl* caption;     // the control whose text the tables write
};

// Relay, input and LED controls come from arrays indexed directly by the row number, which the
// tables and loops use from 1 upward. Value rows use n as a ValueRowId into the local table below,
// so there n must lie between V_IA and V_U2.
RowControls ControlsOf(TMeasurePage& p, Row::Kind kind, int n) {
  switch (kind) {
    case Row::Relay: return {p.KL_L[n], p.M5K[n], p.KL_N[n], p.KL_N[n]};
    case Row::Input: return {p.DI_L[n], p.M5DI[n], p.DI_N[n], p.DI_N[n]};
    case Row::Led: return {p.LED_L[n], p.M5LED[n], p.LED_N[n], p.LED_N[n]};
    case Row::Value: break;
  }
  TLabel* const rows[][3] = {
      {p.IAL, p.M5IA, p.IA_IN},    {p.IBL, p.M5IB, p.IB_IN},    {p.ICL, p.M5IC, p.IC_IN},
      {p.I0L, p.M5I0, p.I0_IN},    {p.I2L, p.M5I2, p.I2_IN},    {p.I0_R_L, p.M5I0_R, p.I0_R_IN},
      {p.UABL, p.UAB, p.UAB_IN},   {p.UBCL, p.UBC, p.UBC_IN},   {p.UCAL, p.UCA, p.UCA_IN},
      {p.U0L, p.U0, p.U0_IN},      {p.U2L, p.U2, p.U2_IN},
  };
  // The first label doubles as the caption, so writing a value row's caption renames its name
  // label; for example, V_IB writes into IBL.
  return {rows[n][0], rows[n][1], rows[n][2], rows[n][0]};
}

// Shows or hides the three row controls without changing whether they are enabled.
void ShowRow(const RowControls& r, bool on) { SetShown({r.shortLabel, r.indicator, r.name}, on); }

// Shows and enables, or hides and disables, the three controls of a row.
void SetRowAvailable(const RowControls& r, bool on) {
  SetAvailable({r.shortLabel, r.indicator, r.name}, on);
}

}  // namespace

// Places the group boxes, then lays out the rows for mode 0 (full page, kFullPage) or mode 1
// (compact page, kCompactPage); any other mode stops after the common placement. The repeat-start
// combo under Later is refilled with two items and set to the first on each call, and only when it
// exists.
void TMeasurePage::Setting_LED_K_DI(int mode) {
  // Common placement: each rule reads positions as the rules before left them.
  StackLeftColumn(*this);
  WW_State->SetLeft(GroupBox4->Left());
  WW_State_2->SetLeft(WW_State->Left());
  // WW_State_2 copies WW_State's top before WW_State moves below GroupBox4, so it keeps the old
  // top. WW_State's left is likewise GroupBox4's left from before GroupBox4 moves.
  WW_State_2->SetTop(WW_State->Top());
  GroupBox8->SetTop(GroupBox2->Top());
  GroupBox8->SetLeft(Right(GroupBox2));
  WW_State->SetTop(Bottom(GroupBox4));
  // The width is fixed before MN5_Defence reads GroupBox4's right edge.
  GroupBox4->SetWidth(385);
  UCA_IN->SetLeft(147);
  InitVectorColorBoxes();
  GroupBox4->SetCaption("Светодиоды (VD)");
  // One pixel of overlap with GroupBox1; the later re-placements in this method and in Setting_M5
  // use the same offset.
  GroupBox3->SetLeft(Right(GroupBox1) - 1);
  GroupBox4->SetLeft(Right(GroupBox8));
  GroupBox4->SetTop(Bottom(GroupBox3));
  Kol_Perkl->SetTop(Bottom(GroupBox4));
  Kol_Perkl->SetLeft(GroupBox4->Left());
  MN5_Defence->SetLeft(Right(GroupBox4));
  MN5_Defence->SetTop(GroupBox4->Top());
  LastAvarija->SetLeft(Right(MN5_Defence));
  LastAvarija->SetTop(MN5_Defence->Top());
  FR5Vector->SetTop(Bottom(MN5_Defence));
  FR5Vector->SetLeft(WW_State->Left());
  FR5_DTDiagr->SetTop(Bottom(MN5_Defence));
  FR5_DTDiagr->SetLeft(Right(FR5Vector));
  const int type = Host.TerminalType();
  // For types 8 and 11, MN5Vector takes the slot under MN5_Defence and FR5_DTDiagr moves right of
  // it, overriding the placement just above. FR5_DoDiagr then follows wherever FR5_DTDiagr ended
  // up.
  if (type == 8 || type == 11) {
    MN5Vector->SetTop(Bottom(MN5_Defence));
    MN5Vector->SetLeft(WW_State->Left());
    FR5_DTDiagr->SetTop(Bottom(MN5_Defence));
    FR5_DTDiagr->SetLeft(Right(MN5Vector));
  }
  FR5_DoDiagr->SetTop(FR5_DTDiagr->Top());
  FR5_DoDiagr->SetLeft(Right(FR5_DTDiagr));
  TLabel* repeatLabel = Later.OScPovtStart_L;
  TComboBox* repeatCombo = Later.OScPovtStart_B;
  if (repeatLabel) repeatLabel->SetVisible(true);
  if (repeatCombo) {
    repeatCombo->SetVisible(true);
    repeatCombo->Items()->Clear();
    repeatCombo->Items()->Add("ОТКЛ");
    repeatCombo->Items()->Add("ВКЛ");
    repeatCombo->SetItemIndex(0);
  }

  // Full page: the reset runs first, then the table column overrides it, then per-type changes
  // run, so a per-type step wins over the table and the table wins over the reset.
  if (mode == 0) {
    // Reset of the rows the variants share.
    for (int n = 1; n <= 8; ++n) {
      SetRowAvailable(ControlsOf(*this, Row::Relay, n), true);
      SetRowAvailable(ControlsOf(*this, Row::Input, n), true);
    }
    for (int n = 1; n <= 16; ++n) SetRowAvailable(ControlsOf(*this, Row::Led, n), true);
    SetAvailable({Allow, Allaw_L}, true);
    SetShown({SpeedButton10, Label84}, true);
    for (int v = V_IA; v <= V_U2; ++v)
      if (v != V_I0R) ShowRow(ControlsOf(*this, Row::Value, v), true);
    SetShown({IAnL, IBnL, ICnL, I2nL, M5IAn, M5IBn, M5ICn, M5I2n, IA_INn, IB_INn, IC_INn, I2_INn},
             false);
    SetShown({I0_R_L, M5I0_R, I0_R_IN}, true);
    Current->SetWidth(185);

    const int column = FullColumn(type);
    for (const FullRow& row : kFullPage) {
      // A nullptr cell leaves the row as the reset set it.
      const char* cell = row.cells[column];
      if (!cell) continue;
      const RowControls r = ControlsOf(*this, row.kind, row.n);
      // kHidden is matched by address, so only the constant counts, never a literal with the same
      // text. LED and input indicators are also disabled, while relay and value indicators are
      // only hidden.
      if (cell == kHidden) {
        ShowRow(r, false);
        if (row.kind == Row::Led || row.kind == Row::Input) r.indicator->SetEnabled(false);
        continue;
      }
      r.caption->SetCaption(cell);
      // Also an address test. Relay 13 uses kProgOutNoName in columns 3, 5 and 6; since a relay's
      // caption and name are one control, the text is written but the label is hidden. Relay 3,
      // with equal text in a separate literal, stays visible.
      if (cell == kProgOutNoName) r.name->SetVisible(false);
    }

    switch (type) {
      case 4:
        // For type 4, each J7_Ikomp_B combo that exists is refilled with four choices; clearing
        // first keeps repeated calls from duplicating items.
        for (TComboBox* combo : Later.J7_Ikomp_B) {
          if (combo) {
            combo->Items()->Clear();
            for (const char* item : {"Отключена", "I1", "I2", "I1+I2"}) combo->Items()->Add(item);
          }
        }
        break;
      case 7:
      case 10:
        break;
      case 8:
        // Type 8 shows the Ia_Ubc, Ib_Uca and Ic_Uab label sets and widens Current from the
        // reset's 185 to 369.
        SetShown({Ia_Ubc_L, Ib_Uca_L, Ic_Uab_L, Ia_Ubc1_L, Ib_Uca1_L, Ic_Uab1_L, Ia_Ubc2_L,
                  Ib_Uca2_L, Ic_Uab2_L, Ia_Ubc3_L, Ib_Uca3_L, Ic_Uab3_L, Ia_Ubc_D, Ib_Uca_D,
                  Ic_Uab_D, Ia_Ubc_I, Ib_Uca_I, Ic_Uab_I},
                 true);
        Current->SetWidth(369);
        break;
      case 9:
      case 12:
        // Types 9 and 12 drop the voltage box and narrow GroupBox1 to Current. They then rerun the
        // left-column stacking and the GroupBox3 and GroupBox4 placement, because the common
        // placement ran before these changes and put GroupBox4 beside GroupBox8 rather than
        // SInput.
        Voltage->SetVisible(false);
        GroupBox1->SetWidth(Current->Width());
        StackLeftColumn(*this);
        SInput->SetTop(GroupBox2->Top());
        SInput->SetLeft(Right(GroupBox2));
        GroupBox3->SetLeft(Right(GroupBox1) - 1);
        GroupBox4->SetLeft(Right(SInput));
        GroupBox4->SetTop(Bottom(GroupBox3));
        SetShown({Dop_in_out_2, WW_State, G_Block, LastAvarija, MN5_Defence, Dop_in_out, GroupBox8,
                  Osscillog_Start, Osscillog_Start_L},
                 false);
        SInput->SetVisible(true);
        // All fourteen SDI_N captions are cleared; rows 12-14 are shown for type 12 and hidden for
        // type 9.
        for (int n = 1; n <= 14; ++n) SDI_N[n]->SetCaption("");
        for (int n = 12; n <= 14; ++n) SetShown({SDI_L[n], SDI[n], SDI_N[n]}, type == 12);
        if (type == 12)
          for (int n = 3; n <= 8; ++n) SetShown({M5K[n], KL_N[n], KL_L[n]}, true);
        break;
      default:
        // M5 family.
        if (repeatLabel) repeatLabel->SetVisible(false);
        if (repeatCombo) repeatCombo->SetVisible(false);
        break;
    }
    Current->SetEnabled(true);
    Current->SetVisible(true);
    // Uses Current's width as Voltage's left edge, so this runs after every branch has settled
    // that width (185, or 369 for type 8).
    Voltage->SetLeft(Current->Width());
    return;
  }

  // Modes other than 0 and 1 keep only the common placement.
  if (mode != 1) return;

  for (int n = 1; n <= 8; ++n) SetRowAvailable(ControlsOf(*this, Row::Relay, n), true);
  // Compact reset: all eight relays stay available, but only inputs 1-2 and LEDs 1-8; the table
  // below may re-enable or hide more.
  for (int n = 1; n <= 8; ++n) SetRowAvailable(ControlsOf(*this, Row::Input, n), n <= 2);
  for (int n = 1; n <= 16; ++n) SetRowAvailable(ControlsOf(*this, Row::Led, n), n <= 8);
  SetAvailable({Allow, Allaw_L}, true);
  SetShown({SpeedButton10, Label84}, true);

  const int column = CompactColumn(type);
  // Column 0 (any type other than 5 and 6) skips this block, keeping Allow visible and leaving the
  // relay glyphs as they are.
  if (column != 0) {
    Current->SetWidth(185);
    SetShown({Allow, Allaw_L}, false);
    for (int n = 1; n <= 6; ++n) M5K[n]->Glyph()->SetSize(0, 0);
  }
  for (const CompactRow& row : kCompactPage) {
    const char* cell = row.cells[column];
    if (!cell) continue;
    const RowControls r = ControlsOf(*this, row.kind, row.n);
    // A value cell only renames the row and never shows or hides it; in this table, only the V_IB
    // row has a text, and only in column 2.
    if (row.kind == Row::Value) {
      r.caption->SetCaption(cell);
    } else if (cell == kHidden) {
      SetRowAvailable(r, false);
    } else {
      SetRowAvailable(r, true);
      r.caption->SetCaption(cell);
    }
  }

  // Rewritten after the table, so the compact page shows these names whatever an earlier full-page
  // layout wrote into the same labels.
  UABL->SetCaption("UAB");
  UBCL->SetCaption("UBC");
  UCAL->SetCaption("UCA");
  U0L->SetCaption("3Uo");
  U2L->SetCaption("U2");
  UAL->SetCaption("UA");
  UBL->SetCaption("UB");
  UCL->SetCaption("UC");
  // The compact page shows voltages only. Current is hidden and disabled, Voltage takes its left
  // edge, GroupBox1 matches Voltage's 354 pixels, and GroupBox3 sits one pixel over GroupBox1's
  // new right edge.
  SetAvailable({Current}, false);
  SetAvailable({Voltage}, true);
  Voltage->SetLeft(Current->Left());
  Voltage->SetWidth(354);
  GroupBox1->SetWidth(Voltage->Width());
  GroupBox3->SetLeft(Right(GroupBox1) - 1);
}

// Shows the voltage rows and LED 16 and widens GroupBox1 to hold Current, Voltage and Ugol side by
// side. In mode 1 the U0 row is hidden; in any other mode it is shown.
void TMeasurePage::ShowVoltageBlock(int mode) {
  SetShown({UABL, UAB, UAB_IN, UBCL, UBC, UBC_IN, UCAL, UCA, UCA_IN, U2L, U2, U2_IN}, true);
  SetShown({U0L, U0, U0_IN}, mode != 1);
  LED_L[16]->SetVisible(true);
  SetAvailable({M5LED[16]}, true);
  LED_N[16]->SetVisible(true);
  SetAvailable({Voltage}, true);
  Ugol->SetLeft(Right(Voltage));
  GroupBox1->SetWidth(Current->Width() + Voltage->Width() + Ugol->Width());
  // Eight pixels of overlap here, one everywhere else.
  GroupBox3->SetLeft(Right(GroupBox1) - 8);
}

// Narrows the measurement group to the current box alone: Voltage is hidden and disabled,
// GroupBox1 takes Current's width, and GroupBox3 is re-placed one pixel over the new right edge.
// For any type but 11, LED 16 is removed and LEDs 13 to 15 get fixed captions, overwriting
// whatever a layout table put there.
void TMeasurePage::Setting_M5() {
  SetAvailable({Voltage}, false);
  if (Host.TerminalType() != 11) {
    LED_L[16]->SetVisible(false);
    SetAvailable({M5LED[16]}, false);
    LED_N[16]->SetVisible(false);
    LED_N[13]->SetCaption("ВХОД4");
    LED_N[14]->SetCaption("ВКЛ");
    LED_N[15]->SetCaption("ОТКЛ");
  }
  if (TControl* footnote = Later.Label5) footnote->SetVisible(true);
  GroupBox1->SetWidth(Current->Width());
  GroupBox3->SetLeft(Right(GroupBox1) - 1);
}

namespace {

// Appends every control under parent depth first, each parent before its children, recursing into
// windowed controls.
void CollectControls(TWinControl* parent, std::vector<TControl*>& out) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    out.push_back(c);
    if (auto* w = dynamic_cast<TWinControl*>(c)) CollectControls(w, out);
  }
}

// Captions the layouts write; the texts of edits and lists are the user's.
bool LayoutCaption(const TControl* c) {
  return dynamic_cast<const TLabel*>(c) || dynamic_cast<const TGroupBox*>(c) ||
         dynamic_cast<const TButton*>(c) || dynamic_cast<const TSpeedButton*>(c) ||
         dynamic_cast<const TCheckBox*>(c);
}

}  // namespace

// The first call takes a snapshot of the page and returns; later calls put the snapshot back. The
// blink phase and the three ShownGroup counters are zeroed on every call. If the tab sheet holds
// no controls, the snapshot stays empty, so every call takes it again and restores nothing.
void TMeasurePage::RestoreDesignState() {
  BlinkPhase = 0;
  ShownGroupMN5 = 0;
  ShownGroupFR5 = 0;
  ShownGroupValue = 0;
  if (design_.empty()) {
    std::vector<TControl*> controls;
    CollectControls(Host.TabSheet(2), controls);
    design_.reserve(controls.size());
    for (TControl* c : controls) {
      const bool withCaption = LayoutCaption(c);
      // Only controls LayoutCaption accepts keep a caption; others store an empty String with
      // withCaption false, so a restore never writes into edits or lists.
      design_.push_back({c, withCaption ? c->Caption() : String(), c->BoundsRect(), withCaption,
                         c->Visible()});
    }
    // The setting-group list and its selection are saved separately because they are items, not a
    // caption.
    designGroups_ = SettingGroup->Items()->ToVector();
    designGroupIndex_ = SettingGroup->ItemIndex();
    return;
  }
  TStrings* groups = SettingGroup->Items();
  // The list is rebuilt from the saved items before the saved index is set, so the index refers to
  // those items.
  groups->Clear();
  for (const String& g : designGroups_) groups->Add(g);
  SettingGroup->SetItemIndex(designGroupIndex_);
  for (const DesignState& d : design_) {
    if (d.withCaption) d.control->SetCaption(d.caption);
    d.control->SetVisible(d.visible);
    // An aligned control follows the window, not the size it had at the first opening.
    if (d.control->Align() != alNone) continue;
    // BoundsRect stores edges, so width and height are rebuilt as Right-Left and Bottom-Top; for
    // example, a saved rect of 10,20,110,60 restores a 100 by 40 control at 10,20.
    d.control->SetBounds(d.bounds.Left, d.bounds.Top, d.bounds.Right - d.bounds.Left,
                         d.bounds.Bottom - d.bounds.Top);
  }
}
