/*
 * Builds the measurement page entirely in code, in a borderless scroll box on tab sheet 2. The
 * host window owns every control and the member pointers are filled as controls are placed.
 * Several groups share one position and start hidden: SInput over GroupBox8, WW_State_2 and
 * Kol_Perkl over WW_State, KPDN_state and MN5_Defence at the same spot, FR5Vector and MN5Vector
 * likewise. Their visibility is left to other code. The click and change handlers are wired to the
 * command methods at the end of CreateControls.
 */
#include <string>
#include <utility>

#include "app/pagehost.h"
#include "app/pictures.h"
#include "app/placement.h"
#include "pages/measure/measurepage.h"

namespace {

// Texts the rows carry before any layout, by row number (index 0 unused).
constexpr const char* kRelayFormText[17] = {
    nullptr,
    "Отключение выключателя", "Включение выключателя", "Пуск ЛЗШ", "Сигнализация",
    "Аварийное отключение", "УРОВ", "Дополнительное реле", "Неисправность устройства",
    "Включение выключателя", "Пуск ЛЗШ", "Сигнализация", "Аварийное отключение", "УРОВ",
    "Прог. выход", "Прог. выход", "Прог. выход",
};
// Indexed by input number 1 to 18: inputs 1 to 8 go in GroupBox8, 9 to 13 in Dop_in_out and 14 to
// 18 in Dop_in_out_2.
constexpr const char* kInputFormText[19] = {
    nullptr,
    "Q \"Включен\"", "Q \"Отключён\"", "ЛЗШ", " АЧP", "Q \"Включить\"", "Q \"Отключить\"",
    "Q \"Отключить\"", "Q \"Отключить\"", "ЛЗШ", " АЧP", "Q \"Включить\"", "Q \"Отключить\"",
    "Q \"Отключить\"", "Прог. вход", "Прог. вход", "Прог. вход", "Прог. вход", "Прог. вход",
};
// LEDs 1 to 16 fill GroupBox4 and LEDs 17 and 18 fill WW_State.
constexpr const char* kLedFormText[19] = {
    nullptr, "МТЗ1", "МТЗ2", "МТЗ3", "МТЗ4", "ЗНЗ1", "ЗНЗ2", "АПВ", "ИСПРАВНО", "ОБР1", "ОБР2",
    "ВХОД7", "ВХОД8", "АЧР", "ОТКЛ", "ВКЛ", "ВКЛ", "МТЗ1", "МТЗ2",
};

// J7 blocking pictures by bit, with the caption beside each.
struct BlockRow {
  const char* picture;
  const char* caption;
};
// The index is the bit number. The picture name is also the paint box's control name, and the
// caption label is named picture + "L".
constexpr BlockRow kBlockRows[16] = {
    {"C_PrivNeposh_P", "Прив. не пош."},
    {"C_ZastrPriv_P", "Застр. прив."},
    {"C_Nepr_hod_P", "Непр. ход"},
    {"C_BlockPrib_P", "по кол. перекл. в стор. приб."},
    {"C_BlockUbv_P", "по кол. перекл. в стор. убaв."},
    {"C_RTB_P", "РТБ"},
    {"C_BlockU2U1Prib_P", "U2 по U1 в стор. приб."},
    {"C_BlockU2U1Ubv_P", "U2 по U1 в стор. убав."},
    {"C_BlockU1U2Prib_P", "U1 по U2 в стор. приб."},
    {"C_BlockU1U2Ubv_P", "U1 по U2 в стор. убав."},
    {"C_BLockDI1_P", "по DI1"},
    {"C_BlockDI3_P", "по DI3"},
    {"C_BlockDI4_P", "по DI4"},
    {"C_Men80_P", "по U < 80 В"},
    {"C_Bol150_P", "по U > 115 В"},
    {"C_BrockDevice_P", "Отказ устройства"},
};

// Stage start rows: the middle of the control names and the stage caption.
struct StageRow {
  const char* stem;
  const char* caption;
};
// A stem such as "MTZ1" yields the controls MN5_MTZ1_Z_V, MN5_MTZ1_Z_L and MN5_MTZ1_Z_Group.
constexpr StageRow kStageRows[10] = {
    {"MTZ1", "МТЗ1"}, {"MTZ2", "МТЗ2"}, {"MTZ3", "МТЗ3"}, {"MTZ4", "МТЗ4"}, {"ZNZ1", "ЗНЗ1"},
    {"ZNZ2", "ЗНЗ2"}, {"OBR1", "ОБР1"}, {"OBR2", "ОБР2"}, {"ZMN1", "ЗМН1"}, {"ZMN2", "ЗМН2"},
};

// Pads to two digits: 7 gives "07" and 12 gives "12".
String Two(int n) { return n < 10 ? String("0").append(std::to_string(n)) : std::to_string(n); }

}  // namespace

// CreateControls runs first because StartControls works on the controls it creates.
TMeasurePage::TMeasurePage(TPageHost& host) : TMainPage(host) {
  CreateControls();
  Host.SetInputOutput([this] { InputOutput(); });
  StartControls();
}

// What the page shows before any terminal: scale bars out of the Tab chain,
// the diagram's bitmap the size of its picture, the pictures of the buttons
// and state boxes, the switching counters hidden.
void TMeasurePage::StartControls() {
  for (TScrollBar* b : {FR5ScrollBarB0, FR5ScrollBarB, FR5ScrollBarI0, FR5ScrollBarI}) b->SetTabStop(false);
  VectorDiagramBitmap = std::make_unique<TBitmap>();
  // The bitmap takes its size from FR5_DTDiagrPic, so this needs CreateControls and its
  // CreateVectorControls call to have run already.
  VectorDiagramBitmap->SetSize(FR5_DTDiagrPic->Width(), FR5_DTDiagrPic->Height());
  VV_Rele_Close->Glyph()->LoadFromResourceName("VV_DISABLE");
  VV_Rele_Open->Glyph()->LoadFromResourceName("VV_EN");
  const std::pair<TPaintBox*, const char*> states[] = {
      {Norma_Kpdn, "NORMA"}, {Avar_Kpdn, "AVAR"}, {PAvar_Kpdn, "PREAVAR"}};
  for (const auto& [box, picture] : states) box->Canvas()->Draw(0, 0, ResourceBitmap(picture));
  // Only relays 1 to 8 get the off glyph here; relays 9 to 16 get none.
  for (int k = 1; k <= 8; ++k) M5K[k]->SetGlyph(ResourceBitmap("RELEOFF"));
  Allow->SetGlyph(ResourceBitmap("TELE_OK_FALSE"));
  Kol_Perkl->SetVisible(false);
}

TMeasurePage::~TMeasurePage() {
  // Clears the callback the constructor registered, so the host holds no callback into the
  // destroyed page.
  Host.SetInputOutput(nullptr);
}

void TMeasurePage::CreateControls() {
  TForm* owner = &Host.Window();
  const auto group = [owner](TWinControl* parent, const char* name, const char* caption, int left,
                             int top, int width, int height) {
    return PlaceCaptioned<TGroupBox>(owner, parent, name, caption, left, top, width, height);
  };
  const auto label = [owner](TWinControl* parent, const String& name, const String& caption,
                             int left, int top) {
    return PlaceLabel(owner, parent, name, caption, left, top);
  };
  const auto box = [owner](TWinControl* parent, const String& name, int left, int top) {
    return PlaceControl<TPaintBox>(owner, parent, name, left, top, 23, 23);
  };
  const auto button = [owner](TWinControl* parent, const String& name, int left, int top) {
    return PlaceCaptioned<TSpeedButton>(owner, parent, name, "", left, top, 23, 23);
  };
  const auto edit = [owner](TWinControl* parent, const char* name, int left, int width) {
    return PlaceControl<TEdit>(owner, parent, name, left, 20, width, 21);
  };

  MeasureScroll = new TScrollBox(owner);
  MeasureScroll->SetName("MeasureScroll");
  MeasureScroll->SetParent(Host.TabSheet(2));
  MeasureScroll->SetAlign(alClient);
  MeasureScroll->SetBorderStyle(bsNone);
  TWinControl* page = MeasureScroll;

  // Measurement row: current, voltage and angle blocks side by side.
  GroupBox1 = group(page, "GroupBox1", "", 0, 0, 968, 153);
  Current = group(GroupBox1, "Current", "", 0, 0, 369, 153);
  Voltage = group(GroupBox1, "Voltage", "", 369, 0, 354, 153);
  Ugol = group(GroupBox1, "Ugol", "", 723, 0, 289, 153);

  struct ValueRow {
    TLabel **name, **value, **unit;
    const char *nameName, *nameText, *valueName, *unitName, *unitText;
  };
  // Row i sits at y = 16 + 24 * i, with the value at x + 56 and the unit at x + 130. Row 2 at x =
  // 190 therefore puts its value at (246, 64) and its unit at (320, 64).
  const auto rows = [&](TGroupBox* parent, const ValueRow* r, int count, int x) {
    for (int i = 0; i < count; ++i) {
      const int y = 16 + 24 * i;
      *r[i].name = label(parent, r[i].nameName, r[i].nameText, x, y);
      *r[i].value = label(parent, r[i].valueName, "0", x + 56, y);
      *r[i].unit = label(parent, r[i].unitName, r[i].unitText, x + 130, y);
    }
  };
  const ValueRow currents[] = {
      {&IAL, &M5IA, &IA_IN, "IAL", "IA", "M5IA", "IA_IN", "А"},
      {&IBL, &M5IB, &IB_IN, "IBL", "IB", "M5IB", "IB_IN", "А"},
      {&ICL, &M5IC, &IC_IN, "ICL", "IC", "M5IC", "IC_IN", "А"},
      {&I0L, &M5I0, &I0_IN, "I0L", "3Io", "M5I0", "I0_IN", "А"},
      {&I2L, &M5I2, &I2_IN, "I2L", "I2", "M5I2", "I2_IN", "А"},
  };
  rows(Current, currents, 5, 8);
  const ValueRow secondCurrents[] = {
      {&IAnL, &M5IAn, &IA_INn, "IAnL", "IA", "M5IAn", "IA_INn", "А"},
      {&IBnL, &M5IBn, &IB_INn, "IBnL", "IB", "M5IBn", "IB_INn", "А"},
      {&ICnL, &M5ICn, &IC_INn, "ICnL", "IC", "M5ICn", "IC_INn", "А"},
      {&I0_R_L, &M5I0_R, &I0_R_IN, "I0_R_L", "3Io р.", "M5I0_R", "I0_R_IN", "А"},
      {&I2nL, &M5I2n, &I2_INn, "I2nL", "I2", "M5I2n", "I2_INn", "А"},
  };
  rows(Current, secondCurrents, 5, 190);
  const ValueRow voltages[] = {
      {&UABL, &UAB, &UAB_IN, "UABL", "UAB", "UAB", "UAB_IN", " кB"},
      {&UBCL, &UBC, &UBC_IN, "UBCL", "UBC", "UBC", "UBC_IN", " кB"},
      {&UCAL, &UCA, &UCA_IN, "UCAL", "UCA", "UCA", "UCA_IN", " кB"},
      {&U0L, &U0, &U0_IN, "U0L", "3Uo", "U0", "U0_IN", " кB"},
      {&U2L, &U2, &U2_IN, "U2L", "U2", "U2", "U2_IN", " кB"},
  };
  rows(Voltage, voltages, 5, 8);
  // Moves UCA_IN from 138 (8 + 130) to 147, out of line with the other units.
  UCA_IN->SetLeft(147);
  const ValueRow phaseVoltages[] = {
      {&UAL, &UA, &UA_IN, "UAL", "UA", "UA", "UA_IN", " кB"},
      {&UBL, &UB, &UB_IN, "UBL", "UB", "UB", "UB_IN", " кB"},
      {&UCL, &UC, &UC_IN, "UCL", "UC", "UC", "UC_IN", " кB"},
  };
  rows(Voltage, phaseVoltages, 3, 185);

  // Angle rows: "Ia", "^", "Ubc", "*ej90", value, unit.
  struct AngleRow {
    TLabel **l0, **l1, **l2, **l3, **value, **unit;
    const char* stem;
    const char *a, *b;
  };
  const AngleRow angles[] = {
      {&Ia_Ubc_L, &Ia_Ubc1_L, &Ia_Ubc2_L, &Ia_Ubc3_L, &Ia_Ubc_D, &Ia_Ubc_I, "Ia_Ubc", "Ia", "Ubc"},
      {&Ib_Uca_L, &Ib_Uca1_L, &Ib_Uca2_L, &Ib_Uca3_L, &Ib_Uca_D, &Ib_Uca_I, "Ib_Uca", "Ib", "Uca"},
      {&Ic_Uab_L, &Ic_Uab1_L, &Ic_Uab2_L, &Ic_Uab3_L, &Ic_Uab_D, &Ic_Uab_I, "Ic_Uab", "Ic", "Uab"},
  };
  for (int i = 0; i < 3; ++i) {
    const AngleRow& r = angles[i];
    const int y = 16 + 24 * i;
    const String stem = r.stem;
    *r.l0 = label(Ugol, stem + "_L", r.a, 8, y);
    *r.l1 = label(Ugol, stem + "1_L", "^", 24, y);
    *r.l2 = label(Ugol, stem + "2_L", r.b, 32, y);
    *r.l3 = label(Ugol, stem + "3_L", "*ej90", 56, y);
    *r.value = label(Ugol, stem + "_D", "-", 150, y);
    *r.unit = label(Ugol, stem + "_I", "гр.", 220, y);
  }
  // The two 3Io rows keep the 24-pixel step after the three angle rows: 16 + 24 * 3 = 88, then
  // 112.
  I0_U0_L = label(Ugol, "I0_U0_L", "3Io^3Uo", 8, 88);
  I0_U0_D = label(Ugol, "I0_U0_D", "-", 150, 88);
  I0_U0_I = label(Ugol, "I0_U0_I", "гр.", 220, 88);
  I0_U0_R_L = label(Ugol, "I0_U0_R_L", "3Io р.^3Uo", 8, 112);
  I0_U0_R_D = label(Ugol, "I0_U0_R_D", "-", 150, 112);
  I0_U0_R_I = label(Ugol, "I0_U0_R_I", "гр.", 220, 112);

  // Relays 1 to 8 with telecontrol and the breaker.
  GroupBox2 = group(page, "GroupBox2", "Релейные выходы (KL) ", 0, 153, 257, 297);
  Allow = button(GroupBox2, "Allow", 8, 18);
  Allaw_L = label(GroupBox2, "Allaw_L", "Телеуправление", 40, 22);
  // Fills KL_L, M5K and KL_N at the relay number itself, 1 to 16. The labels sit 4 pixels lower
  // than the 23-pixel button so that their text lines up with it.
  const auto relayRow = [&](TWinControl* parent, int n, int x, int y) {
    const String num = std::to_string(n);
    KL_L[n] = label(parent, "K" + num + "_L", "KL" + num, x, y + 4);
    M5K[n] = button(parent, "M5K" + num, x + 32, y);
    // Relay 16's name label is K17_N.
    KL_N[n] = label(parent, String("K").append(std::to_string(n == 16 ? 17 : n)).append("_N"), kRelayFormText[n],
                    x + 64, y + 4);
  };
  // Relay 8 ends at y = 216, which leaves y = 240 free for the breaker permission row.
  for (int n = 1; n <= 8; ++n) relayRow(GroupBox2, n, 8, 48 + 24 * (n - 1));
  VV_En = button(GroupBox2, "VV_En", 8, 240);
  VV_En_L = label(GroupBox2, "VV_En_L", "Разрешение управления ВВ", 40, 244);
  VV_Rele_Close = button(GroupBox2, "VV_Rele_Close", 8, 266);
  VV_Rele_Open = button(GroupBox2, "VV_Rele_Open", 40, 266);

  // Clock, setting group, acknowledge and oscillograph start.
  GroupBox3 = group(page, "GroupBox3", "Время, Группа уставок Квитирование", 967, 0, 428, 153);
  M5_Day = edit(GroupBox3, "M5_Day", 8, 28);
  M5_Month = edit(GroupBox3, "M5_Month", 40, 28);
  // The year field is 40 wide against 28 for the other fields, so that it can hold a four-digit
  // year.
  M5_Year = edit(GroupBox3, "M5_Year", 72, 40);
  M5_Hour = edit(GroupBox3, "M5_Hour", 124, 28);
  M5_Minute = edit(GroupBox3, "M5_Minute", 156, 28);
  M5_Second = edit(GroupBox3, "M5_Second", 188, 28);
  HandleSynchr =
      PlaceCaptioned<TCheckBox>(owner, GroupBox3, "HandleSynchr", "Синхронизация вручную", 8, 46, 200, 17);
  Button2 = PlaceCaptioned<TButton>(owner, GroupBox3, "Button2", "Синхронизация", 228, 18, 110, 25);
  SpeedButton10 = button(GroupBox3, "SpeedButton10", 8, 72);
  Label84 = label(GroupBox3, "Label84", "Квитирование", 40, 76);
  Osscillog_Start = button(GroupBox3, "Osscillog_Start", 8, 100);
  Osscillog_Start_L = label(GroupBox3, "Osscillog_Start_L", "Пуск Осциллографа", 40, 104);
  M5_GroupLabel = label(GroupBox3, "M5_GroupLabel", "Активная группа уставок: ", 228, 76);
  SettingGroup = PlaceControl<TComboBox>(owner, GroupBox3, "SettingGroup", 228, 96, 120, 21);
  SettingGroup->SetStyle(csDropDownList);
  VT21kz_L = label(GroupBox3, "VT21kz_L", "КЗ", 8, 130);
  VT21kz_T = label(GroupBox3, "VT21kz_T", "", 40, 130);
  VT21kz_I = label(GroupBox3, "VT21kz_I", "A", 96, 130);
  VT21kzN_L = label(GroupBox3, "VT21kzN_L", "N", 120, 130);
  VT21kzN_T = label(GroupBox3, "VT21kzN_T", "", 136, 130);
  // Gets its unit with the others but never shows.
  VT21kzN_I = label(GroupBox3, "VT21kzN_I", "A", 164, 130);
  Type_L = label(GroupBox3, "Type_L", "Тип", 180, 130);
  Type_T = label(GroupBox3, "Type_T", "", 210, 130);
  // The whole KZ and type row starts hidden.
  for (TLabel* l : {VT21kz_L, VT21kz_T, VT21kz_I, VT21kzN_L, VT21kzN_T, VT21kzN_I, Type_L, Type_T})
    l->SetVisible(false);

  // Discrete inputs 1 to 8 and the legend.
  GroupBox8 = group(page, "GroupBox8", "Дискретные входы (DI)", 257, 153, 249, 297);
  const auto inputRow = [&](TWinControl* parent, int n, int x, int y) {
    const String num = std::to_string(n);
    // Label names use the plain number but box names use two digits, so n = 9 gives DI_9_L and
    // M5DI09.
    DI_L[n] = label(parent, "DI_" + num + "_L", "DI" + Two(n), x, y + 4);
    M5DI[n] = box(parent, "M5DI" + Two(n), x + 40, y);
    M5DI[n]->SetAccessibleName("DI" + Two(n));
    DI_N[n] = label(parent, "DI_" + num + "_N", kInputFormText[n], x + 72, y + 4);
  };
  for (int n = 1; n <= 8; ++n) inputRow(GroupBox8, n, 8, 24 + 24 * (n - 1));
  PaintBox2 = box(GroupBox8, "PaintBox2", 8, 232);
  label(GroupBox8, "PaintBox2_L", "- вход активен", 40, 236);
  PaintBox1 = box(GroupBox8, "PaintBox1", 8, 258);
  label(GroupBox8, "PaintBox1_L", "- вход неактивен", 40, 262);

  // LEDs 1 to 16 in two columns of eight.
  GroupBox4 = group(page, "GroupBox4", "Светодиоды (VD) пульта контроллера", 506, 153, 385, 225);
  const auto ledRow = [&](TWinControl* parent, int n, int xLabel, int xBox, int xName, int y) {
    const String num = std::to_string(n);
    LED_L[n] = label(parent, "LED" + num + "_L", "VD" + num, xLabel, y + 4);
    M5LED[n] = box(parent, "M5LED" + num, xBox, y);
    M5LED[n]->SetAccessibleName("VD" + num);
    LED_N[n] = label(parent, "LED" + num + "_N", kLedFormText[n], xName, y + 4);
  };
  for (int n = 1; n <= 8; ++n) ledRow(GroupBox4, n, 8, 48, 80, 16 + 24 * (n - 1));
  // The second column restarts at the top: LED 9 sits at y = 16, beside LED 1.
  for (int n = 9; n <= 16; ++n) ledRow(GroupBox4, n, 160, 208, 240, 16 + 24 * (n - 9));

  // Extra relays and inputs.
  const char* extraCaption = "Дополнительные релейные выходы (KL)  и дискретные входы (DI)";
  Dop_in_out = group(page, "Dop_in_out", extraCaption, 0, 450, 505, 151);
  // Relays 9 to 12 and inputs 9 to 13 go in the first extra panel; relays 13 to 16 and inputs 14
  // to 18 go in the second, at y = 601.
  for (int n = 9; n <= 12; ++n) relayRow(Dop_in_out, n, 8, 16 + 24 * (n - 9));
  for (int n = 9; n <= 13; ++n) inputRow(Dop_in_out, n, 256, 16 + 24 * (n - 9));
  Dop_in_out_2 = group(page, "Dop_in_out_2", extraCaption, 0, 601, 505, 151);
  for (int n = 13; n <= 16; ++n) relayRow(Dop_in_out_2, n, 8, 16 + 24 * (n - 13));
  for (int n = 14; n <= 18; ++n) inputRow(Dop_in_out_2, n, 256, 16 + 24 * (n - 14));

  // Second input panel of M7 and UX.
  SInput = group(page, "SInput", "Дискретные входы (DI)", 257, 153, 249, 456);
  // Fourteen rows whose names start empty; they fill SDI, SDI_L and SDI_N at indices 1 to 14.
  for (int n = 1; n <= 14; ++n) {
    const String num = std::to_string(n);
    const int y = 24 + 24 * (n - 1);
    SDI_L[n] = label(SInput, "SDI_" + num + "_L", "DI" + Two(n), 8, y + 4);
    SDI[n] = box(SInput, "SDI" + Two(n), 48, y);
    SDI[n]->SetAccessibleName("DI" + Two(n));
    SDI_N[n] = label(SInput, "SDI_" + num + "_N", "", 80, y + 4);
  }
  SVarVkl = box(SInput, "SVarVkl", 8, 370);
  label(SInput, "SVarVkl_L", "- вход активен", 40, 374);
  SVarOtkl = box(SInput, "SVarOtkl", 8, 396);
  label(SInput, "SVarOtkl_L", "- вход неактивен", 40, 400);
  SInput->SetVisible(false);

  // Breaker state LEDs 17 and 18.
  WW_State = group(page, "WW_State", "Состояние ВВ", 506, 378, 159, 73);
  // These two calls fill M5LED, LED_L and LED_N at indices 17 and 18 inside WW_State.
  ledRow(WW_State, 17, 8, 48, 80, 16);
  ledRow(WW_State, 18, 8, 48, 80, 40);
  WW_State_2 = group(page, "WW_State_2", "Состояние ВВ", 506, 378, 197, 49);
  label(WW_State_2, "WW_State_2_L", "VD15/16", 8, 20);
  M5LED17_2 = box(WW_State_2, "M5LED17_2", 64, 16);
  label(WW_State_2, "WW_State_2_N", "ВКЛ/ОТКЛ", 96, 20);
  WW_State_2->SetVisible(false);

  // Tap-changer counters and blockings.
  Kol_Perkl = group(page, "Kol_Perkl", "Счётчики переключений РПН и сост. блокировок", 506, 378,
                    434, 274);
  label(Kol_Perkl, "Kol_Perkl_L", "Общее кол. перекл.", 8, 20);
  Kol_Perkl_T = label(Kol_Perkl, "Kol_Perkl_T", "0", 180, 20);
  label(Kol_Perkl, "Kol_Perkl_7_L", "Кол. перекл. за 7 суток", 8, 42);
  Kol_Perkl_7_T = label(Kol_Perkl, "Kol_Perkl_7_T", "0", 180, 42);
  ErrorDevice_L = label(Kol_Perkl, "ErrorDevice_L", "Блок. устройства", 250, 20);
  G_Block = group(Kol_Perkl, "G_Block", "Блокировки", 8, 66, 418, 204);
  // Bits 0 to 7 go in the left column at x = 8 and bits 8 to 15 in the right one at x = 212. Bit
  // 10 lands at (212, 60).
  for (int bit = 0; bit < 16; ++bit) {
    const int x = bit < 8 ? 8 : 212;
    const int y = 12 + 24 * (bit % 8);
    BlockPictures[bit] = box(G_Block, kBlockRows[bit].picture, x, y);
    label(G_Block, String(kBlockRows[bit].picture) + "L", kBlockRows[bit].caption, x + 30, y + 4);
  }

  // Cabinet monitor states.
  KPDN_state = group(page, "KPDN_state", "Аналоговые входы (AI)", 891, 153, 161, 249);
  struct StatePicture {
    TPaintBox** box;
    const char* name;
    const char* caption;
  };
  const StatePicture states[] = {
      {&UBolUmax_S, "UBolUmax_S", "U > Uмакс."}, {&UmenUmin_S, "UmenUmin_S", "U < Uмин."},
      {&IBolImax_S, "IBolImax_S", "I > Iмакс."}, {&ImenImin_S, "ImenImin_S", "I < Iмин."},
      {&RizmenRizmin_S, "RizmenRizmin_S", "Rиз < Rиз.мин."},
  };
  // The state pictures are larger than an LED: rows of 28 pixels.
  const auto stateBox = [&](const char* name, const char* caption, int row) {
    TPaintBox* b = box(KPDN_state, name, 8, 16 + 28 * row);
    // Re-sizes the 23-pixel box that box() created to 28 by 28.
    b->SetBounds(8, 16 + 28 * row, 28, 28);
    label(KPDN_state, String(name) + "L", caption, 44, 24 + 28 * row);
    return b;
  };
  // Rows 0 to 4 hold the five limits and rows 5 to 7 the three cabinet states, so PAvar_Kpdn sits
  // at y = 16 + 28 * 7 = 212.
  for (int i = 0; i < 5; ++i) *states[i].box = stateBox(states[i].name, states[i].caption, i);
  Norma_Kpdn = stateBox("Norma_Kpdn", "Норма", 5);
  Avar_Kpdn = stateBox("Avar_Kpdn", "Аварийный", 6);
  PAvar_Kpdn = stateBox("PAvar_Kpdn", "Предаварийный", 7);
  KPDN_state->SetVisible(false);

  // Last fault.
  LastAvarija = group(page, "LastAvarija", "Последняя авария", 1156, 153, 125, 85);
  Name_Av = label(LastAvarija, "Name_Av", "", 8, 20);
  Value_Av = label(LastAvarija, "Value_Av", "", 8, 44);
  Ed_Izm = label(LastAvarija, "Ed_Izm", "", 80, 44);
  LastAvarija->SetVisible(false);

  // Stage starts.
  MN5_Defence = group(page, "MN5_Defence", "Пуск ступеней и группы уставок", 891, 153, 265, 332);
  for (int i = 0; i < 10; ++i) {
    const String stem = String("MN5_") + kStageRows[i].stem + "_Z_";
    const int y = 16 + 24 * i;
    StageStart[i] = box(MN5_Defence, stem + "V", 8, y);
    StageName[i] = label(MN5_Defence, stem + "L", kStageRows[i].caption, 40, y + 4);
    StageGroup[i] = label(MN5_Defence, stem + "Group", "", 120, y + 4);
  }
  MN5_VK_Z_V = box(MN5_Defence, "MN5_VK_Z_V", 8, 264);
  label(MN5_Defence, "MN5_VK_Z_L", "- пуск", 40, 268);
  MN5_OTK_Z_V = box(MN5_Defence, "MN5_OTK_Z_V", 8, 292);
  label(MN5_Defence, "MN5_OTK_Z_L", "- нет пуска", 40, 296);
  MN5_Defence->SetVisible(false);

  // Phasor groups; their pictures and options belong to the phasor code.
  FR5Vector = group(page, "FR5Vector", "Векторная диаграмма", 506, 485, 281, 320);
  MN5Vector = group(page, "MN5Vector", "Векторная диаграмма", 506, 485, 371, 319);
  FR5_DTDiagr = group(page, "FR5_DTDiagr", "Векторная диаграмма", 787, 485, 489, 420);
  FR5_DoDiagr = group(page, "FR5_DoDiagr", "Векторная диаграмма", 1276, 485, 493, 430);
  struct PhasorLabel {
    TLabel** label;
    const char* name;
  };
  const PhasorLabel phasorLabels[] = {
      {&DT_Iavn_data, "DT_Iavn_data"}, {&DT_Iann_data, "DT_Iann_data"},
      {&DT_Iad_data, "DT_Iad_data"},   {&DT_Ibvn_data, "DT_Ibvn_data"},
      {&DT_Ibnn_data, "DT_Ibnn_data"}, {&DT_Ibd_data, "DT_Ibd_data"},
      {&DT_Icvn_data, "DT_Icvn_data"}, {&DT_Icnn_data, "DT_Icnn_data"},
      {&DT_Icd_data, "DT_Icd_data"},   {&DT_I0r_data, "DT_I0r_data"},
      {&DT_I0i_data, "DT_I0i_data"},   {&DT_U0_data, "DT_U0_data"},
  };
  // The twelve value labels run down FR5Vector at x = 150, from y = 20 to y = 284.
  for (int i = 0; i < 12; ++i)
    *phasorLabels[i].label = label(FR5Vector, phasorLabels[i].name, "-", 150, 20 + 24 * i);
  // The vector controls are created before the four phasor groups are hidden.
  CreateVectorControls();
  for (TGroupBox* g : {FR5Vector, MN5Vector, FR5_DTDiagr, FR5_DoDiagr}) g->SetVisible(false);

  // Operator commands.
  for (int n = 1; n <= 16; ++n) M5K[n]->OnClick = [this, n](TObject*) { SetOutput(n - 1); };
  SpeedButton10->OnClick = [this](TObject* s) { SpeedButton10Click(s); };
  VV_En->OnClick = [this](TObject* s) { VV_EnClick(s); };
  Allow->OnClick = [this](TObject* s) { AllowClick(s); };
  VV_Rele_Close->OnClick = [this](TObject* s) { VV_Rele_CloseClick(s); };
  VV_Rele_Open->OnClick = [this](TObject* s) { VV_Rele_OpenClick(s); };
  Osscillog_Start->OnClick = [this](TObject* s) { Osscillog_StartClick(s); };
  SettingGroup->OnChange = [this](TObject* s) { SettingGroupChange(s); };
  Button2->OnClick = [this](TObject* s) { Button2Click(s); };

  // Names for controls the layout gives no caption of their own.
  for (int n = 1; n <= 16; ++n) M5K[n]->SetAccessibleName("KL" + std::to_string(n));
  const std::pair<TEdit*, const char*> clock[] = {{M5_Day, "день"},   {M5_Month, "месяц"},   {M5_Year, "год"},
                                                  {M5_Hour, "часы"}, {M5_Minute, "минуты"}, {M5_Second, "секунды"}};
  for (const auto& [field, name] : clock) field->SetAccessibleName(name);
  VV_Rele_Close->SetAccessibleName("Включить ВВ");
  VV_Rele_Open->SetAccessibleName("Отключить ВВ");
}

