// The configuration page of the M5 family (TabSheet3): its controls, laid out
// in register order in ScrollBox2, and their handlers.
#include <string>

#include "app/mainform.h"
#include "app/placement.h"
#include "pages/m5/m5page.h"
#include "vcl/extctrls.h"
#include "vcl/stdctrls.h"

namespace {

constexpr int kRowStep = 24;

String Num(const char* prefix, int n, const char* suffix) { return prefix + std::to_string(n) + suffix; }

// Places rows one under the other on a parent: caption at the left, value
// control at valueLeft, spin button right of an edit.
struct Rows {
  TForm1& f;
  TWinControl* parent;
  int valueLeft;
  int listWidth;
  int top = 8;

  TLabel* Label(const String& name, const String& caption) const {
    return PlaceLabel(&f, parent, name, caption, 8, top + 3);
  }
  TComboBox* List(const String& name) const {
    auto* c = PlaceControl<TComboBox>(&f, parent, name, valueLeft, top, listWidth, 21);
    c->SetStyle(csDropDownList);
    return c;
  }
  TEdit* Edit(const String& name) const {
    auto* e = PlaceControl<TEdit>(&f, parent, name, valueLeft, top, 70, 21);
    e->SetText("");
    return e;
  }
  TCSpinButton* Spin(const String& name, TEdit* edit) const {
    auto* s = PlaceControl<TCSpinButton>(&f, parent, name, valueLeft + 72, top, 16, 21);
    s->SetFocusControl(edit);
    return s;
  }
  void Next() { top += kRowStep; }
  // Height of a group box that holds the rows placed so far.
  int Bottom() const { return top + 6; }
};

TGroupBox* Group(TForm1& f, TWinControl* parent, const char* name, const char* caption, int left, int top,
                 int width) {
  return PlaceCaptioned<TGroupBox>(&f, parent, name, caption, left, top, width, 100);
}

}  // namespace

void TM5Page::CreateConfigPage() {
  TForm1& f = Main;
  TTabSheet* sheet = f.TabSheet3;
  ScrollBox2 = PlaceControl<TScrollBox>(&f, sheet, "ScrollBox2", 0, 0, 1021, 440);

  // Left column: the registers outside the group boxes.
  Rows r{f, ScrollBox2, 268, 160};
  Adress_Rele_L = r.Label("Adress_Rele_L", "Адрес устройства по RS-485 от 1 до 247 ш. 1");
  Adress_Rele_T = r.Edit("Adress_Rele_T");
  Adress_Rele_G = r.Spin("Adress_Rele_G", Adress_Rele_T);
  r.Next();
  Speed_RS485_L = r.Label("Speed_RS485_L", "Скорость по RS-485");
  Speed_RS485_B = r.List("Speed_RS485_B");
  r.Next();
  Time_trans_L = r.Label("Time_trans_L", "Перевод времени ");
  Time_trans_B = r.List("Time_trans_B");
  r.Next();
  Synchr_Time_L = r.Label("Synchr_Time_L", "Синхронизация  времени");
  Synchr_Time_B = r.List("Synchr_Time_B");
  r.Next();
  M5_KoefTT = r.Label("M5_KoefTT", "Коэфф. трансформации Ктт от 1 до 4000");
  M5_KoefTT_T = r.Edit("M5_KoefTT_T");
  M5_KoefTT_G = r.Spin("M5_KoefTT_G", M5_KoefTT_T);
  r.Next();
  Type_dim_L = r.Label("Type_dim_L", "Тип измерения");
  Type_dim_B = r.List("Type_dim_B");
  r.Next();
  M5_KoefTTO = r.Label("M5_KoefTTO", "Коэфф. трансформации Ктo от 1 до 1000");
  M5_KoefTTO_T = r.Edit("M5_KoefTTO_T");
  M5_KoefTTO_G = r.Spin("M5_KoefTTO_G", M5_KoefTTO_T);
  r.Next();
  M5_KL3 = r.Label("M5_KL3", "KL3");
  M5_KL3_B = r.List("M5_KL3_B");
  r.Next();
  Sim_Time_L = r.Label("Sim_Time_L", "Т. вкл.cимм. от 0 до 25(*10 мс) ш. 1");
  Sim_Time_T = r.Edit("Sim_Time_T");
  Sim_Time_G = r.Spin("Sim_Time_G", Sim_Time_T);
  r.Next();
  Dempf_TIme_L = r.Label("Dempf_TIme_L", "Т. демпф. DI от 3 до 25(*10 мс) ш. 1");
  Dempf_TIme_T = r.Edit("Dempf_TIme_T");
  Dempf_TIme_G = r.Spin("Dempf_TIme_G", Dempf_TIme_T);
  r.Next();
  for (int n = 1; n <= 12; ++n) {
    RelayTimeL[n - 1] = r.Label(Num("T_KL_", n, "_L"), Num("Т. вкл. KL", n, " от 5 до 50(*10 мс) ш. 1"));
    RelayTimeT[n - 1] = r.Edit(Num("T_KL_", n, "_T"));
    RelayTimeG[n - 1] = r.Spin(Num("T_KL_", n, "_G"), RelayTimeT[n - 1]);
    r.Next();
  }
  VV_En_L_P_L = r.Label("VV_En_L_P_L", "Разр упр. BB с лиц. панели и по DI5, DI6");
  VV_En_L_P_B = r.List("VV_En_L_P_B");
  r.Next();
  NetControlRS854_L = r.Label("NetControlRS854_L", "Сохранение уставок по RS-485");
  NetControlRS854_B = r.List("NetControlRS854_B");
  r.Next();
  Invers_input_L = r.Label("Invers_input_L", "Инверсии дискретных входов");
  Invers_input_B = r.List("Invers_input_B");
  r.Next();

  // Middle column: input times, then the inversions (SetupConfigPages puts
  // Invers_input under Time_Inputs) and, for J3, the relay modes.
  constexpr int middle = 432, middleWidth = 316;
  Time_Inputs = Group(f, ScrollBox2, "Time_Inputs", "Время срабатывания входов", middle, 8, middleWidth);
  Rows t{f, Time_Inputs, 234, 70};
  t.top = 18;
  for (int n = 7; n <= 13; ++n) {
    const char* tail = n % 2 ? " сек" : "сек";
    InputTimeL[n - 7] = t.Label(Num("M5_DI", n, "_T"), Num("Т ср. Вх. ", n, " от 0 до 250сек ш. 0,01") + tail);
    InputTimeT[n - 7] = t.Edit(Num("M5_T_DI", n, "_T"));
    InputTimeG[n - 7] = t.Spin(Num("M5_T_DI", n, "_G"), InputTimeT[n - 7]);
    t.Next();
  }
  Time_Inputs->SetHeight(t.Bottom());

  Invers_input = Group(f, ScrollBox2, "Invers_input", "Инверсии дискретных входов", middle,
                       Time_Inputs->Top() + Time_Inputs->Height() + 10, middleWidth);
  Rows inv{f, Invers_input, 234, 70};
  inv.top = 18;
  for (int n = 1; n <= 13; ++n) {
    InversInputL[n - 1] = inv.Label(Num("Invers_input", n, "_L"), Num("Инверсия входа ", n, ""));
    InversInputB[n - 1] = inv.List(Num("Invers_input", n, "_B"));
    inv.Next();
  }
  Invers_input->SetHeight(inv.Bottom());

  Rele_setting = Group(f, ScrollBox2, "Rele_setting", "Режим работы реле", middle,
                       RelayTimeL[7]->Top() + 20, middleWidth);
  Rows rel{f, Rele_setting, 180, 130};
  rel.top = 18;
  for (int n = 1; n <= 8; ++n) {
    RelayModeL[n - 1] = rel.Label(Num("KL", n, "_R_L"), Num("Режим работы  KL", n, ""));
    RelayModeB[n - 1] = rel.List(Num("KL", n, "_R_B"));
    rel.Next();
  }
  Rele_setting->SetHeight(rel.Bottom());

  // Right column: what inputs 7 to 13 drive.
  constexpr int right = 754, rightWidth = 248;
  LEDS_Inputs = Group(f, ScrollBox2, "LEDS_Inputs", "Действие входов", right, 8, rightWidth);
  Rows led{f, LEDS_Inputs, 126, 114};
  led.top = 18;
  VD_In_4_L = led.Label("VD_In_4_L", "Действие входа 4 на");
  VD_In_4_B = led.List("VD_In_4_B");
  led.Next();
  for (int n = 7; n <= 13; ++n) {
    InputActionL[n - 7] = led.Label(Num("VD_In_", n, "_L"), Num("Действие входа ", n, " на"));
    VD_In_B[n - 7] = led.List(Num("VD_In_", n, "_B"));
    led.Next();
  }
  LEDS_Inputs->SetHeight(led.Bottom());
  OutPut_INput = Group(f, ScrollBox2, "OutPut_INput", "Действие входов на доп. реле", right,
                       LEDS_Inputs->Top() + LEDS_Inputs->Height() + 10, rightWidth);
  Rows out{f, OutPut_INput, 186, 56};
  out.top = 18;
  for (int n = 7; n <= 13; ++n) {
    ExtraRelayL[n - 7] = out.Label(Num("OutPut_INput_", n, "_L"), Num("Действие входа ", n, " на доп. реле"));
    ExtraRelayB[n - 7] = out.List(Num("OutPut_INput_", n, "_B"));
    out.Next();
  }
  OutPut_INput->SetHeight(out.Bottom());

  // Under the scroll box.
  const int below = ScrollBox2->Top() + ScrollBox2->Height() + 6;
  SaveConf = PlaceCaptioned<TButton>(&f, sheet, "SaveConf", "Сохранить", 8, below, 120, 25);
  Writte_Conf = PlaceLabel(&f, sheet, "Writte_Conf", "Запись", 136, below + 5);
  Writte_Conf->Font()->SetColor(clRed);
  Writte_Conf->Font()->SetStyle({fsBold});
  Writte_Conf->SetVisible(false);
  New_parol = PlaceCaptioned<TButton>(&f, sheet, "New_parol", "Изменение пароля", 200, below, 150, 25);
  Label5 = PlaceLabel(&f, sheet, "Label5",
                      "*- входы с 9 по 13 и реле с 9 по 12 являються дополнительными и присутвуют не во всех "
                      "конфигурациях устройства",
                      8, below + 32);
}
