// The configuration page's lists, read request and filler.
#include <string>

#include "app/named.h"
#include "app/pagehost.h"
#include "link/modbus.h"
#include "pages/m5/m5page.h"
#include "vcl/extctrls.h"
#include "vcl/stdctrls.h"

using platform::FloatToStr;
using platform::IntToStr;

namespace {

// Num("a", 7, "b") gives "a7b"; the numbered row captions are built this way.
String Num(const char* prefix, int n, const char* suffix) { return prefix + std::to_string(n) + suffix; }

// Replaces the items without choosing one; callers set ItemIndex themselves where they need it.
void Fill(TComboBox* c, std::initializer_list<const char*> items) {
  TStrings* s = c->Items();
  s->Clear();
  for (const char* i : items) s->Add(i);
}

// Caption written in black.
void Plain(TLabel* l, const String& caption) {
  l->SetCaption(caption);
  // Resetting the colour also clears the red that an earlier MarkWhen left, so ShowConf calls
  // Plain on each label before it marks it.
  l->Font()->SetColor(clBlack);
}
// Appended to the caption as this fill wrote it.
void MarkWhen(bool outOfRange, TLabel* l) {
  // An in-range value changes nothing; if the caption was not reset first, the suffix builds up
  // with each fill.
  if (!outOfRange) return;
  l->SetCaption(l->Caption() + " Ошибка данных");
  l->Font()->SetColor(clRed);
}

}  // namespace

void TM5Page::ComboFromBit(TComboBox* combo, uint16_t word, int bit) {
  // A set bit selects item 1 and a clear bit item 0; e.g. word 0x0004 with bit 2 selects item 1.
  combo->SetItemIndex((word >> bit) & 1 ? 1 : 0);
}

bool TM5Page::BitFromCombo(const TComboBox* combo, uint16_t& word, int bit) {
  const int index = combo->ItemIndex();
  if (index < 0) return false;
  // E.g. word 0x0005, bit 1, index 1 gives 0x0007; index 0 with bit 0 gives 0x0004.
  const uint16_t mask = static_cast<uint16_t>(1u << bit);
  word = static_cast<uint16_t>(index != 0 ? word | mask : word & ~mask);
  return true;
}

// Codes 0, 1 and 3, and code 2, get different ratio captions and sync sources; any other code
// leaves those two as they were. List lengths set the highest index the save and the markings
// accept: 8 sync entries for index 7, 6 per input-action list for 5, 5 per extra-relay list for 4.
void TM5Page::InitConfLists() {
  const int code = Host.TerminalType();
  if (code == 0 || code == 1 || code == 3) {
    M5_KoefTT->SetCaption("Коэфф. трансформации Ктт от 1 до 4000");
    Fill(Synchr_Time_B, {"ОТКЛ", "DI7", "DI8", "DI9", "DI10", "DI11", "DI12", "DI13"});
  } else if (code == 2) {
    M5_KoefTT->SetCaption("Коэфф. трансформации Ктн от 1 до 4000");
    Fill(Synchr_Time_B, {"ОТКЛ", "DI1", "DI2"});
  }
  M5_KoefTTO->SetCaption("Коэфф. трансформации Ктo от 1 до 1000");
  Fill(M5_KL3_B, {"Нормально разомкнутый", "Нормально замкнутый"});
  Fill(Time_trans_B, {"ОТКЛ", "ВКЛ"});
  Fill(Invers_input_B, {"Прямой", "Инверсный"});
  Fill(Type_dim_B, {"Фазные", "Линейн"});
  Fill(VD_In_4_B, {"VD13", "VD13,АЧР+ЧАПВ"});
  VD_In_4_B->SetItemIndex(0);
  for (int n = 7; n <= 13; ++n) {
    // Input 7 gives VD11, input 8 VD12 and inputs 9..13 VD15; each list holds that name alone plus
    // its five combinations.
    const String led = n == 7 ? "VD11" : n == 8 ? "VD12" : "VD15";
    TComboBox* c = VD_In_B[n - 7];
    TStrings* s = c->Items();
    s->Clear();
    s->Add(led);
    for (const char* tail : {", KL4", ", KL4 и KL5", ", KL7", ", KL7 и KL5", ", KL5"}) s->Add(led + tail);
    c->SetItemIndex(0);
  }
  for (TComboBox* c : ExtraRelayB) {
    Fill(c, {"ОТКЛ", "KL9", "KL10", "KL11", "KL12"});
    c->SetItemIndex(0);
  }
  Writte_Conf->SetVisible(false);
}

void TM5Page::RequestConfRead() {
  // In emulation the image is shown as it is, and no request goes to the terminal.
  if (Host.Emulating())
    ShowConf();
  else
    Host.StartPageRequest(ConfigRead);
}

void TM5Page::ShowConf() {
  if (!Host.Terminal()) return;
  const RegWord* image = Host.Terminal()->RegImage;
  const auto reg = [image](int r) { return static_cast<uint16_t>(image[r]); };
  const int code = Host.TerminalType();
  const bool m5Family = code == 0 || code == 1 || code == 3;

  // 1. The RS-485 rows: only while the terminal is reached directly; in
  // emulation, or over RS-485, they would show another fill's values.
  const bool linkRows = !Host.Emulating() && reg(18) == 0;
  const NamedControls c(Host.Window());
  c.SetAvailable({"NetControlRS854_L", "NetControlRS854_B", "Adress_Rele_L", "Speed_RS485_L", "Adress_Rele_T",
                  "Adress_Rele_G", "Speed_RS485_B"},
                 linkRows);
  // With the link on, the M5 family shows these rows and J3 hides them; any other code keeps their
  // earlier state.
  if (!linkRows)
    c.SetAvailable({"VV_En_L_P_L", "VV_En_L_P_B"}, false);
  else if (m5Family)
    c.SetAvailable({"VV_En_L_P_L", "VV_En_L_P_B"}, true);
  else if (code == 2)
    c.Hide({"VV_En_L_P_L", "VV_En_L_P_B"});

  // 2, 3. Captions.
  Plain(M5_KL3, "KL3");
  Plain(Invers_input_L, "Инверсии дискретных входов");
  Plain(Time_trans_L, "Перевод времени ");
  Plain(Synchr_Time_L, "Синхронизация  времени");
  Plain(VD_In_4_L, "Действие входа 4 на");
  for (int n = 7; n <= 13; ++n) {
    Plain(InputActionL[n - 7], Num("Действие входа ", n, " на"));
    Plain(ExtraRelayL[n - 7], Num("Действие входа ", n, " на доп. реле"));
  }
  for (int n = 7; n <= 13; ++n)
    InputTimeL[n - 7]->SetCaption(Num("Т ср. Вх. ", n, " от 0 до 250сек ш. ") + FloatToStr(0.01) +
                                  (n % 2 ? " сек" : "сек"));
  Sim_Time_L->SetCaption("Т. вкл.cимм. от 0 до 25(*10 мс) ш. 1");
  Dempf_TIme_L->SetCaption("Т. демпф. DI от 3 до 25(*10 мс) ш. 1");
  for (int n = 1; n <= 12; ++n) RelayTimeL[n - 1]->SetCaption(Num("Т. вкл. KL", n, " от 5 до 50(*10 мс) ш. 1"));
  for (int n = 1; n <= 8; ++n) RelayModeL[n - 1]->SetCaption(Num("Режим работы  KL", n, ""));

  // 4. Values.
  for (int n = 7; n <= 13; ++n) InputTimeT[n - 7]->SetText(FloatToStr(reg(95 + n) * 0.01));
  Sim_Time_T->SetText(IntToStr(reg(85)));
  Dempf_TIme_T->SetText(IntToStr(reg(96)));
  // Registers 112..123.
  for (int n = 1; n <= 12; ++n) RelayTimeT[n - 1]->SetText(IntToStr(reg(111 + n)));
  // Relay modes: register 131 of J3 only; no register is known for the M5
  // family, whose group box stays hidden.
  if (code == 2)
    for (int n = 1; n <= 8; ++n) ComboFromBit(RelayModeB[n - 1], reg(131), n - 1);
  // For J3 both ratio edits show register 81.
  M5_KoefTTO_T->SetText(IntToStr(reg(81)));
  if (m5Family)
    M5_KoefTT_T->SetText(IntToStr(reg(80)));
  else if (code == 2)
    M5_KoefTT_T->SetText(IntToStr(reg(81)));

  // 5. RS-485 rows.
  if (linkRows) {
    if (code >= 0 && code <= 3) {
      Plain(NetControlRS854_L, "Сохранение уставок по RS-485");
      NetControlRS854_B->SetItemIndex(reg(129));
      MarkWhen(reg(129) > 1, NetControlRS854_L);
    }
    Plain(Adress_Rele_L, "Адрес устройства по RS-485 от 1 до 247 ш. 1");
    Adress_Rele_T->SetText(IntToStr(reg(16)));
    Plain(Speed_RS485_L, "Скорость по RS-485");
    // Raw register values become list positions; values past the end of the list are flagged by
    // the MarkWhen calls just below.
    Speed_RS485_B->SetItemIndex(reg(17));
    Plain(VV_En_L_P_L, "Разр упр. BB с лиц. панели и по DI5, DI6");
    VV_En_L_P_B->SetItemIndex(reg(128));
    MarkWhen(reg(17) > 10, Speed_RS485_L);
    MarkWhen(reg(128) > 1, VV_En_L_P_L);
  }

  // 6-8. Markings.
  MarkWhen(reg(83) > 1, M5_KL3);
  MarkWhen(reg(45) > 2, Time_trans_L);
  MarkWhen(reg(46) > 7, Synchr_Time_L);
  Plain(Type_dim_L, "Тип измерения");
  MarkWhen(reg(80) > 1, Type_dim_L);
  MarkWhen(reg(131) > 2, VD_In_4_L);
  for (int n = 7; n <= 13; ++n) {
    MarkWhen(reg(127 + n) > 5, InputActionL[n - 7]);
    MarkWhen(reg(143 + n) > 4, ExtraRelayL[n - 7]);
  }
  // Runs after the markings, because a marked caption takes two lines and a taller row.
  StackInputActionRows();

  // 9-11. Positions.
  M5_KL3_B->SetItemIndex(reg(83));
  Time_trans_B->SetItemIndex(reg(45));
  Synchr_Time_B->SetItemIndex(reg(46));
  VD_In_4_B->SetItemIndex(reg(131));
  for (int n = 7; n <= 13; ++n) {
    VD_In_B[n - 7]->SetItemIndex(reg(127 + n));
    ExtraRelayB[n - 7]->SetItemIndex(reg(143 + n));
  }
  // Bits 0..12 of register 84, one bit per inversion list.
  for (int n = 1; n <= 13; ++n) ComboFromBit(InversInputB[n - 1], reg(84), n - 1);
  Type_dim_B->SetItemIndex(reg(80));
}
