// The configuration page of the M5 family (TabSheet3): its controls, laid out
// in register order in ScrollBox2, and their handlers.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>
#include <string>

#include "app/pagehost.h"
#include "app/placement.h"
#include "pages/m5/m5page.h"
#include "vcl/extctrls.h"
#include "vcl/stdctrls.h"

namespace {

// Vertical distance between rows: Rows::Next adds it, and StackInputActionRows uses it as the
// smallest step between rows.
constexpr int kRowStep = 24;

// Joins prefix, n in decimal and suffix; for example, Num("T_KL_", 3, "_L") gives "T_KL_3_L".
String Num(const char* prefix, int n, const char* suffix) { return prefix + std::to_string(n) + suffix; }

// Places rows one under the other on a parent: caption at the left, value
// control at valueLeft, spin button right of an edit.
struct Rows {
  TForm& f;
  TWinControl* parent;
  int valueLeft;
  int listWidth;
  // Top of the row being placed. It starts 8 px down in a free-standing column, and InGroup sets
  // it to 18.
  int top = 8;

  TLabel* Label(const String& name, const String& caption) const {
    // The caption is 3 px lower than the 21 px high controls of its row so that its text lines up
    // with theirs.
    return PlaceLabel(&f, parent, name, caption, 8, top + 3);
  }
  TComboBox* List(const String& name) const {
    auto* c = PlaceControl<TComboBox>(&f, parent, name, valueLeft, top, listWidth, 21);
    // A drop-down list style, so the value can only be one of the list's items.
    c->SetStyle(csDropDownList);
    return c;
  }
  TEdit* Edit(const String& name) const {
    auto* e = PlaceControl<TEdit>(&f, parent, name, valueLeft, top, 70, 21);
    e->SetText("");
    return e;
  }
  TCSpinButton* Spin(const String& name, TEdit* edit) const {
    // The spin sits 2 px right of the 70 px edit and is tied to it through its focus control.
    auto* s = PlaceControl<TCSpinButton>(&f, parent, name, valueLeft + 72, top, 16, 21);
    s->SetFocusControl(edit);
    return s;
  }
  void Next() { top += kRowStep; }
  // A label and list row, then the next row.
  void ListRow(TLabel*& label, const String& labelName, const String& caption, TComboBox*& list,
               const String& listName) {
    // The created controls are handed back through the reference parameters, so the caller's
    // members hold them.
    label = Label(labelName, caption);
    list = List(listName);
    Next();
  }
  // A label, edit and spin button row, then the next row.
  void EditRow(TLabel*& label, const String& labelName, const String& caption, TEdit*& edit,
               const String& editName, TCSpinButton*& spin, const String& spinName) {
    label = Label(labelName, caption);
    edit = Edit(editName);
    spin = Spin(spinName, edit);
    Next();
  }
  // Height of a group box that holds the rows placed so far.
  int Bottom() const { return top + 6; }
};

TGroupBox* Group(TForm& f, TWinControl* parent, const char* name, const char* caption, int left, int top,
                 int width) {
  // The height of 100 only holds until the caller sets the height from Rows::Bottom.
  return PlaceCaptioned<TGroupBox>(&f, parent, name, caption, left, top, width, 100);
}

// Rows inside a group box: the first under its caption.
Rows InGroup(TForm& f, TGroupBox* box, int valueLeft, int listWidth) {
  Rows rows{f, box, valueLeft, listWidth};
  // Starting at 18 keeps the first row clear of the group box's caption.
  rows.top = 18;
  return rows;
}

// A name or caption with the row number n in the middle.
struct Numbered {
  const char* prefix;
  const char* suffix;
  // For example, {"VD_In_", "_L"}(7) gives "VD_In_7_L".
  String operator()(int n) const { return Num(prefix, n, suffix); }
};

// Label and list rows for n = first, first + 1, ...; the group box then fits
// all its rows.
template <size_t N>
void ListRows(Rows& rows, int first, Numbered label, Numbered caption, Numbered list,
              std::array<TLabel*, N>& labels, std::array<TComboBox*, N>& lists) {
  for (size_t i = 0; i < N; ++i) {
    // Row i gets the number first + i; with first 7 and seven rows, the names run from 7 to 13 and
    // land in labels[0] to labels[6].
    const int n = first + static_cast<int>(i);
    rows.ListRow(labels[i], label(n), caption(n), lists[i], list(n));
  }
  // The height comes from the Rows object, so it also covers rows placed earlier with the same
  // object, such as the input 4 row of LEDS_Inputs.
  rows.parent->SetHeight(rows.Bottom());
}

}  // namespace

// Stacks the input action rows again from top 18, so that captions that have grown (for example
// after word wrap) do not overlap the next row.
void TM5Page::StackInputActionRows() {
  const auto stack = [](TGroupBox* group, std::initializer_list<std::pair<TLabel*, TComboBox*>> rows) {
    int top = 18;
    for (const auto& [label, list] : rows) {
      list->SetTop(top);
      label->SetTop(top + 3);
      // The step is 24, or more for a tall caption; a label 30 px high gives a step of 39.
      top += std::max(kRowStep, label->Height() + 9);
    }
    // The same 6 px margin as Rows::Bottom.
    group->SetHeight(top + 6);
  };
  const auto row = [](TLabel* l, TComboBox* c) { return std::pair{l, c}; };
  const auto& a = InputActionL;
  const auto& b = ExtraRelayL;
  stack(LEDS_Inputs, {row(VD_In_4_L, VD_In_4_B), row(a[0], VD_In_B[0]), row(a[1], VD_In_B[1]),
                      row(a[2], VD_In_B[2]), row(a[3], VD_In_B[3]), row(a[4], VD_In_B[4]),
                      row(a[5], VD_In_B[5]), row(a[6], VD_In_B[6])});
  stack(OutPut_INput, {row(b[0], ExtraRelayB[0]), row(b[1], ExtraRelayB[1]), row(b[2], ExtraRelayB[2]),
                       row(b[3], ExtraRelayB[3]), row(b[4], ExtraRelayB[4]), row(b[5], ExtraRelayB[5]),
                       row(b[6], ExtraRelayB[6])});
  // OutPut_INput follows LEDS_Inputs 10 px below its new height, so LEDS_Inputs must be stacked
  // first.
  OutPut_INput->SetTop(LEDS_Inputs->Top() + LEDS_Inputs->Height() + 10);
}

void TM5Page::CreateConfigPage() {
  TForm& f = Host.Window();
  TTabSheet* sheet = Host.TabSheet(3);
  // Every row control of the page is placed in this 1021 x 440 scroll box on tab sheet 3.
  ScrollBox2 = PlaceControl<TScrollBox>(&f, sheet, "ScrollBox2", 0, 0, 1021, 440);

  // Left column: the registers outside the group boxes.
  Rows r{f, ScrollBox2, 268, 160};
  r.EditRow(Adress_Rele_L, "Adress_Rele_L", "Адрес устройства по RS-485 от 1 до 247 ш. 1", Adress_Rele_T,
            "Adress_Rele_T", Adress_Rele_G, "Adress_Rele_G");
  r.ListRow(Speed_RS485_L, "Speed_RS485_L", "Скорость по RS-485", Speed_RS485_B, "Speed_RS485_B");
  r.ListRow(Time_trans_L, "Time_trans_L", "Перевод времени ", Time_trans_B, "Time_trans_B");
  r.ListRow(Synchr_Time_L, "Synchr_Time_L", "Синхронизация  времени", Synchr_Time_B, "Synchr_Time_B");
  r.EditRow(M5_KoefTT, "M5_KoefTT", "Коэфф. трансформации Ктт от 1 до 4000", M5_KoefTT_T, "M5_KoefTT_T",
            M5_KoefTT_G, "M5_KoefTT_G");
  r.ListRow(Type_dim_L, "Type_dim_L", "Тип измерения", Type_dim_B, "Type_dim_B");
  r.EditRow(M5_KoefTTO, "M5_KoefTTO", "Коэфф. трансформации Ктo от 1 до 1000", M5_KoefTTO_T, "M5_KoefTTO_T",
            M5_KoefTTO_G, "M5_KoefTTO_G");
  r.ListRow(M5_KL3, "M5_KL3", "KL3", M5_KL3_B, "M5_KL3_B");
  r.EditRow(Sim_Time_L, "Sim_Time_L", "Т. вкл.cимм. от 0 до 25(*10 мс) ш. 1", Sim_Time_T, "Sim_Time_T",
            Sim_Time_G, "Sim_Time_G");
  r.EditRow(Dempf_TIme_L, "Dempf_TIme_L", "Т. демпф. DI от 3 до 25(*10 мс) ш. 1", Dempf_TIme_T,
            "Dempf_TIme_T", Dempf_TIme_G, "Dempf_TIme_G");
  // Relay times KL1 to KL12 are stored at index n - 1, with names T_KL_n_L, T_KL_n_T and T_KL_n_G.
  for (int n = 1; n <= 12; ++n) {
    r.EditRow(RelayTimeL[n - 1], Num("T_KL_", n, "_L"), Num("Т. вкл. KL", n, " от 5 до 50(*10 мс) ш. 1"),
              RelayTimeT[n - 1], Num("T_KL_", n, "_T"), RelayTimeG[n - 1], Num("T_KL_", n, "_G"));
  }
  r.ListRow(VV_En_L_P_L, "VV_En_L_P_L", "Разр упр. BB с лиц. панели и по DI5, DI6", VV_En_L_P_B,
            "VV_En_L_P_B");
  r.ListRow(NetControlRS854_L, "NetControlRS854_L", "Сохранение уставок по RS-485", NetControlRS854_B,
            "NetControlRS854_B");
  r.ListRow(Invers_input_L, "Invers_input_L", "Инверсии дискретных входов", Invers_input_B, "Invers_input_B");

  // Middle column: input times, then the inversions (SetupConfigPages puts
  // Invers_input under Time_Inputs) and, for J3, the relay modes.
  // valueLeft keeps the spin buttons inside the group's border.
  constexpr int middle = 432, middleWidth = 316, valueLeft = 226;
  Time_Inputs = Group(f, ScrollBox2, "Time_Inputs", "Время срабатывания входов", middle, 8, middleWidth);
  Rows t = InGroup(f, Time_Inputs, valueLeft, 70);
  // Inputs 7 to 13 are stored at index n - 7.
  for (int n = 7; n <= 13; ++n) {
    // Odd input numbers get the unit with a leading space and even ones get it without.
    const char* tail = n % 2 ? " сек" : "сек";
    t.EditRow(InputTimeL[n - 7], Num("M5_DI", n, "_T"),
              Num("Т ср. Вх. ", n, " от 0 до 250сек ш. 0,01") + tail, InputTimeT[n - 7],
              Num("M5_T_DI", n, "_T"), InputTimeG[n - 7], Num("M5_T_DI", n, "_G"));
  }
  // Seven rows give a height of 18 + 7*24 + 6 = 192.
  Time_Inputs->SetHeight(t.Bottom());

  // The group starts 10 px under the bottom of Time_Inputs, and its rows are numbered from 1.
  Invers_input = Group(f, ScrollBox2, "Invers_input", "Инверсии дискретных входов", middle,
                       Time_Inputs->Top() + Time_Inputs->Height() + 10, middleWidth);
  Rows inv = InGroup(f, Invers_input, valueLeft, 70);
  ListRows(inv, 1, {"Invers_input", "_L"}, {"Инверсия входа ", ""}, {"Invers_input", "_B"},
           InversInputL, InversInputB);

  // The top follows KL8's caption in the left column. That row is the eighteenth, so its label
  // sits at 8 + 17*24 + 3 = 419 as placed above, and the group starts at 439.
  Rele_setting = Group(f, ScrollBox2, "Rele_setting", "Режим работы реле", middle,
                       RelayTimeL[7]->Top() + 20, middleWidth);
  // The row names are KL{n}_R_L and KL{n}_R_B, with n starting at 1.
  Rows rel = InGroup(f, Rele_setting, 180, 130);
  ListRows(rel, 1, {"KL", "_R_L"}, {"Режим работы  KL", ""}, {"KL", "_R_B"}, RelayModeL,
           RelayModeB);

  // Right column: what inputs 7 to 13 drive.
  constexpr int right = 754, rightWidth = 248;
  LEDS_Inputs = Group(f, ScrollBox2, "LEDS_Inputs", "Действие входов", right, 8, rightWidth);
  Rows led = InGroup(f, LEDS_Inputs, 126, 114);
  // The input 4 row comes first; the ListRows call below continues on the same Rows, so input 7
  // lands one row lower.
  led.ListRow(VD_In_4_L, "VD_In_4_L", "Действие входа 4 на", VD_In_4_B, "VD_In_4_B");
  ListRows(led, 7, {"VD_In_", "_L"}, {"Действие входа ", " на"}, {"VD_In_", "_B"}, InputActionL,
           VD_In_B);
  // This first position comes from the default row heights; StackInputActionRows moves the group
  // again when it re-stacks.
  OutPut_INput = Group(f, ScrollBox2, "OutPut_INput", "Действие входов на доп. реле", right,
                       LEDS_Inputs->Top() + LEDS_Inputs->Height() + 10, rightWidth);
  Rows out = InGroup(f, OutPut_INput, 186, 56);
  ListRows(out, 7, {"OutPut_INput_", "_L"}, {"Действие входа ", " на доп. реле"},
           {"OutPut_INput_", "_B"}, ExtraRelayL, ExtraRelayB);
  // A caption marked " Ошибка данных" wraps before its list.
  const auto wrapBeforeList = [](TLabel* l, TComboBox* list) {
    l->SetWordWrap(true);
    // The caption may use only the space up to 4 px before its list. In LEDS_Inputs the label at 8
    // and the list at 126 leave 114 px; in OutPut_INput, 186 - 8 - 4 = 174 px.
    l->SetWidth(list->Left() - l->Left() - 4);
  };
  wrapBeforeList(VD_In_4_L, VD_In_4_B);
  // One index serves both groups, whose rows are both filled for inputs 7 onward.
  for (size_t i = 0; i < InputActionL.size(); ++i) {
    wrapBeforeList(InputActionL[i], VD_In_B[i]);
    wrapBeforeList(ExtraRelayL[i], ExtraRelayB[i]);
  }

  // Under the scroll box.
  const int below = ScrollBox2->Top() + ScrollBox2->Height() + 6;
  SaveConf = PlaceCaptioned<TButton>(&f, sheet, "SaveConf", "Сохранить", 8, below, 120, 25);
  SaveConf->SetSavesSection(true);
  // 5 px lower than the button so that its text lines up with the button's caption. It stays
  // hidden until shown.
  Writte_Conf = PlaceLabel(&f, sheet, "Writte_Conf", "Запись", 136, below + 5);
  Writte_Conf->Font()->SetColor(clRed);
  Writte_Conf->Font()->SetStyle({fsBold});
  Writte_Conf->SetVisible(false);
  New_parol = PlaceCaptioned<TButton>(&f, sheet, "New_parol", "Изменение пароля", 200, below, 150, 25);
  // The footnote sits 32 px below, under the buttons.
  Label5 = PlaceLabel(&f, sheet, "Label5",
                      "*- входы с 9 по 13 и реле с 9 по 12 являються дополнительными и присутвуют не во всех "
                      "конфигурациях устройства",
                      8, below + 32);
  KeepBoxToSheet(sheet, ScrollBox2, {SaveConf, Writte_Conf, New_parol, Label5});
}
