// SetupConfigPages: the fixed item lists and the presence of controls of the
// configuration, setting-group, KPDN and oscillograph pages and of the group
// choice, per variant code. Controls of other pages are reached by name and
// skipped while absent.
#include <string>
#include <vector>

#include "app/mainform.h"
#include "app/named.h"
#include "pages/m5/m5page.h"
#include "vcl/stdctrls.h"

namespace {

using Names = std::vector<String>;
using Items = std::vector<String>;

// prefix + n + suffix for n in [from, to].
Names Numbered(const char* prefix, int from, int to, const char* suffix = "") {
  Names names;
  for (int n = from; n <= to; ++n) names.push_back(prefix + std::to_string(n) + suffix);
  return names;
}

Names Join(std::initializer_list<Names> parts) {
  Names all;
  for (const Names& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Label, edit and spin button of relay-time rows from..to.
Names RelayTimeRows(int from, int to) {
  Names names;
  for (int n = from; n <= to; ++n)
    for (const char* part : {"_L", "_T", "_G"}) names.push_back("T_KL_" + std::to_string(n) + part);
  return names;
}

Names ZoneRows(const char* suffix) {
  Names names;
  for (const char* base : {"ZNZ_BEG_Zone", "ZNZ_BEG_Zone_T", "ZNZ_BEG_Zone_T_G", "ZNZ_END_Zone",
                           "ZNZ_END_Zone_T", "ZNZ_END_Zone_T_G"})
    names.push_back(String(base) + suffix);
  return names;
}

Items Speeds() {
  return {"1200", "2400", "4800", "9600", "14400", "19200", "28800", "38400", "57600", "76800", "115200"};
}
const Items kOffOn = {"ОТКЛ", "ВКЛ"};
const Items kCurves = {"Независимая",  "Норм. инверс.", "Сильно инверс.", "Черезв. инверс",
                       "РТВ 1",        "РТ-80",         "Тепл. без пам.", "Тепл. с част. пам."};
const Items kRelayChoices = {"ОТКЛ", "KL1", "KL4", "KL7", "KL1 и KL4", "KL1 и KL7"};
const Items kExtraRelays = {"ОТКЛ", "KL9", "KL10", "KL11", "KL12"};
const Items kExtraRelays13 = {"ОТКЛ", "KL9", "KL10", "KL11", "KL12", "KL13"};

Items Numbered(const Items& head, const char* prefix, int from, int to) {
  Items items = head;
  for (int n = from; n <= to; ++n) items.push_back(prefix + std::to_string(n));
  return items;
}

// The oscillograph start boxes of the M5 layout (Table O): the sixteen
// trigger boxes of register 1282 in bit order, with their captions.
struct CaptionedBox {
  const char* name;
  const char* caption;
};
constexpr CaptionedBox kM5Triggers[16] = {
    {"MTZ_1_S_C", "Пуск   МТЗ 1"}, {"MTZ_1_W_C", "Работа МТЗ 1"}, {"MTZ_2_S_C", "Пуск   МТЗ 2"},
    {"MTZ_2_W_C", "Работа МТЗ 2"}, {"MTZ_3_S_C", "Пуск   МТЗ 3"}, {"MTZ_3_W_C", "Работа МТЗ 3"},
    {"MTZ_4_S_C", "Пуск   МТЗ 4"}, {"MTZ_4_W_C", "Работа МТЗ 4"}, {"ZNZ_1_S_C", "Пуск   ЗНЗ 1"},
    {"ZNZ_1_W_C", "Работа ЗНЗ 1"}, {"ZNZ_2_S_C", "Пуск   ЗНЗ 2"}, {"ZNZ_2_W_C", "Работа ЗНЗ 2"},
    {"OBR_1_S_C", "Пуск   ОБР 1"}, {"OBR_1_W_C", "Работа ОБР 1"}, {"OBR_2_S_C", "Пуск   ОБР 2"},
    {"OBR_2_W_C", "Работа ОБР 2"},
};
// The ten protection functions of the MN5 layout (Table P), bit order.
constexpr const char* kMN5Functions[10] = {"MTZ_1", "MTZ_2", "MTZ_3", "MTZ_4", "ZNZ_1",
                                           "ZNZ_2", "OBR_1", "OBR_2", "ZMN_1", "ZMN_2"};

}  // namespace

namespace {

// Name-based steps of the routine.
class ConfigPagesSetup {
 public:
  ConfigPagesSetup(TForm1& f, TM5Page& page) : F(f), C(f), Page(page), Code(f.DeviceType) {}

  void Run();

 private:
  TForm1& F;
  NamedControls C;
  TM5Page& Page;
  const int Code;

  void Visible(const Names& names, bool on) const {
    for (const String& n : names)
      if (TControl* c = C(n.c_str())) c->SetVisible(on);
  }
  void Enabled(const Names& names, bool on) const {
    for (const String& n : names)
      if (TControl* c = C(n.c_str())) c->SetEnabled(on);
  }
  void Available(const Names& names, bool on) const {
    Enabled(names, on);
    Visible(names, on);
  }
  void Height(const char* name, int h) const {
    if (TControl* c = C(name)) c->SetHeight(h);
  }
  void GrowHeight(const char* name, int by) const {
    if (TControl* c = C(name)) c->SetHeight(c->Height() + by);
  }
  // Cleared, given the items, first item selected.
  void List(const String& name, const Items& items) const {
    TStrings* strings = nullptr;
    TComponent* comp = F.FindComponent(name);
    if (auto* combo = dynamic_cast<TComboBox*>(comp))
      strings = combo->Items();
    else if (auto* list = dynamic_cast<TListBox*>(comp))
      strings = list->Items();
    if (!strings) return;
    strings->Clear();
    for (const String& item : items) strings->Add(item);
    SelectFirst(name);
  }
  void SelectFirst(const String& name, int index = 0) const {
    TComponent* comp = F.FindComponent(name);
    if (auto* combo = dynamic_cast<TComboBox*>(comp))
      combo->SetItemIndex(index);
    else if (auto* list = dynamic_cast<TListBox*>(comp))
      list->SetItemIndex(index);
  }
  void Append(const String& name, const Items& items) const {
    if (auto* list = F.Find<TListBox>(name))
      for (const String& item : items) list->Items()->Add(item);
  }
  void Lists(const Names& names, const Items& items) const {
    for (const String& n : names) List(n, items);
  }
  TCheckBox* Box(const String& name) const { return F.Find<TCheckBox>(name); }
  void Caption(const String& name, const String& caption) const { C.SetCaption(name.c_str(), caption); }

  void TableG1() const;
  void TableG2() const;
  void TableO() const;
  void TableP() const;
  void TableF() const;
  void TableH() const;
};

}  // namespace

void ConfigPagesSetup::Run() {
  // The start boxes of an earlier terminal must not stay in the table.
  F.OscStartBoxes.Clear();

  // 1.
  Enabled({"M5_KoefTT", "M5_KoefTTO", "M5_KL3", "Time_trans_B", "Synchr_Time_B", "Invers_input_B"}, true);
  Available({"Osscillog_Start", "Osscillog_Start_L"}, true);
  Caption("Osscillog_Start_L", "Пуск Осциллографа");
  // 2, 3.
  Visible(RelayTimeRows(9, 12), true);
  Enabled({"Type_dim_L"}, false);
  Enabled(Join({{"Sim_Time_L", "Sim_Time_T", "Sim_Time_G", "Dempf_TIme_L", "Dempf_TIme_T", "Dempf_TIme_G"},
                RelayTimeRows(1, 8)}),
          true);
  // 4. KPDN configuration page.
  List("Speed_KPDN_B", Speeds());
  List("Currreent_sensor_KPDN_B", {"0-50A", "1-100A"});
  List("Time_trans_KPDN_B", kOffOn);
  // 5. No register holds the relay modes of the M5 family: their group box
  // stays unavailable there (J3 keeps register 131).
  const bool m5Family = Code == 0 || Code == 1 || Code == 3;
  Available({"Rele_setting"}, !m5Family);
  C.SetLeft("Rele_setting", 432);
  C.SetTop("Rele_setting", C.Top("T_KL_8_L") + 20);
  Visible({"Invers_input"}, false);
  // 6, 7.
  Available({"New_parol"}, true);
  Enabled({"M5_KoefTT_T", "M5_KoefTT_G", "M5_KoefTTO_T", "M5_KoefTTO_G", "M5_KL3_B", "Time_trans_B",
           "Synchr_Time_B", "Invers_input_B"},
          true);
  Enabled({"Type_dim_B"}, false);
  Visible({"OutPut_INput", "Time_Inputs", "LEDS_Inputs"}, true);
  // 8. Group pages: no zone rows.
  Available(ZoneRows(""), false);
  Height("MTZ", 297);
  Available(ZoneRows("_1"), false);
  Height("MTZ_2", 297);
  // 9.
  Visible(Join({{"M5_KoefTT", "M5_KoefTTO", "M5_KL3", "Time_trans_L", "Synchr_Time_L", "Sim_Time_L",
                 "Sim_Time_T", "Sim_Time_G", "Dempf_TIme_L", "Dempf_TIme_T", "Dempf_TIme_G"},
                RelayTimeRows(1, 8)}),
          true);
  Visible({"Invers_input_L", "Type_dim_L"}, false);
  // 10. Configuration lists.
  List("NetControlRS854_B", kOffOn);
  List("Speed_RS485_B", Speeds());
  List("VV_En_L_P_B", kOffOn);
  Lists(Numbered("KL", 1, 8, "_R_B"), {"Потенциальный", "Импульсный"});
  Lists(Numbered("Invers_input", 1, 13, "_B"), kOffOn);
  // 11.
  Visible({"M5_KoefTT_T", "M5_KoefTT_G", "M5_KoefTTO_T", "M5_KoefTTO_G", "M5_KL3_B", "Time_trans_B",
           "Synchr_Time_B", "OutPut_INput", "Time_Inputs"},
          true);
  Visible({"Invers_input_B"}, false);
  C.SetTop("Invers_input", C.Top("Time_Inputs") + C.Height("Time_Inputs") + 10);
  C.SetLeft("Invers_input", C.Left("Time_Inputs"));
  Visible({"Type_dim_B"}, false);
  // 12-14.
  F.TabSheet4->SetCaption("1-я группа уставок");
  Available({"M5_GroupLabel", "SettingGroup"}, Code != 9);
  Available({"VV_En", "VV_En_L", "VV_Rele_Close", "VV_Rele_Open"}, false);
  Available({"Osscillog_Start", "Osscillog_Start_L"}, true);
  // 15, 16.
  if (Page.ListBox1) Page.ListBox1->Items()->Clear();
  TableG1();
  SelectFirst("ListBox1");
  Lists({"MTZ_Worck_B", "MTZ_Acceler_En_B", "MTZ_Start_APV_B", "MTZ_UROV_B", "MTZ_KL3_B"}, kOffOn);
  List("MTZ_Out_Rele_B", kRelayChoices);
  List("MTZ_Block_Garm2_B", kOffOn);
  // 17, 18.
  if (Page.ListBox2) Page.ListBox2->Items()->Clear();
  TableG2();
  SelectFirst("ListBox2");
  Height("ListBox2", 233);
  Height("ListBox1", 233);
  List("MTZ_Worck_B_1", kOffOn);
  List("MTZ_Behaviour_B_1", kCurves);
  Lists({"MTZ_Acceler_En_B_1", "MTZ_Start_APV_B_1", "MTZ_UROV_B_1", "MTZ_KL3_B_1", "MTZ_Block_Garm2_B_1"},
        kOffOn);
  List("MTZ_Out_Rele_B_1", kRelayChoices);
  // 19.
  List("SettingGroup", Numbered({"1-я", "2-я"}, "DI", Code == 10 ? 3 : 7, 13));
  // 20. Measurement page.
  Visible({"Dop_in_out", "SInput", "Dop_in_out_2", "WW_State", "WW_State_2"}, false);
  Visible({"GroupBox8", "GroupBox2", "GroupBox4"}, true);
  // 21. Oscillograph page.
  Visible(Join({Numbered("MN5DI", 3, 18, "_C"), {"MN5MTZ_4_S_C", "MN5MTZ_4_W_C"}}), true);
  // 22-24.
  TableF();
  Visible({"VT21kz_L", "VT21kz_T", "VT21kz_I", "VT21kzN_L", "VT21kzN_T", "VT21kzN_I", "Type_L", "Type_T"},
          false);
  TableH();
}

void ConfigPagesSetup::TableG1() const {
  const Items stages = {"МТЗ 1-1 ", "МТЗ 2-1 ", "МТЗ 3-1 ", "МТЗ 4-1 ", "ЗНЗ 1-1 ", "ЗНЗ 2-1 ",
                        "ОБР 1-1 ", "ОБР 2-1 ", "АПВ 1-1 ", "АПВ 2-1 ", "УРОВ 1-1 "};
  switch (Code) {
    case 0:
    case 1:
      Append("ListBox1", stages);
      List("MTZ_Block_B", kOffOn);
      Height("MTZ", 345);
      Height("MTZ_2", 345);
      List("MTZ_Behaviour_B", kCurves);
      TableO();
      List("MTZ__dop_Out_Rele_B", kExtraRelays);
      break;
    case 2:
      Append("ListBox1", {"ЗМН 1 ", "ЗМН 2 ", "ЗПН 1 ", "ЗПН 2 ", "ЗНЗ 1 ", "ЗНЗ 2 ", "ОБР  "});
      List("MTZ_Behaviour_B", {"И", "ИЛИ"});
      List("MTZ_Block_B", kOffOn);
      List("MTZ__dop_Out_Rele_B", kExtraRelays13);
      break;
    case 3:
      Append("ListBox1", Items(stages.begin(), stages.begin() + 9));
      List("MTZ_Block_B", kOffOn);
      Height("MTZ", 345);
      Height("MTZ_2", 345);
      Available(ZoneRows(""), true);
      Available(ZoneRows("_1"), true);
      List("MTZ__dop_Out_Rele_B", kExtraRelays13);
      break;
    default:
      break;
  }
}

void ConfigPagesSetup::TableG2() const {
  switch (Code) {
    case 0:
    case 1:
    case 3:
      List("MTZ__dop_Out_Rele_B_1", kExtraRelays);
      Append("ListBox2", {"МТЗ 1-2 ", "МТЗ 2-2 ", "МТЗ 3-2 ", "МТЗ 4-2 ", "ЗНЗ 1-2 ", "ЗНЗ 2-2 ",
                          "ОБР 1-2 ", "ОБР 2-2 ", "АПВ 1-2 ", "АПВ 2-2 ", "УРОВ 1-2 "});
      List("MTZ_Block_B_1", kOffOn);
      break;
    case 2:
      List("MTZ__dop_Out_Rele_B_1", kExtraRelays13);
      Append("ListBox2", {"ЗМН 1-2 ", "ЗМН 2-2 ", "ЗПН 1-2 ", "ЗПН 2-2 ", "ЗНЗ 1-2 ", "ЗНЗ 2-2 ", "ОБР 1-2 "});
      List("MTZ_Block_B_1", {"И", "ИЛИ"});
      break;
    default:
      break;
  }
}

void ConfigPagesSetup::TableO() const {
  constexpr int triggers = OscStartTable::FirstReg;  // 1282
  constexpr int inputs = OscStartTable::FirstReg + 1;
  for (int bit = 0; bit < 16; ++bit) {
    Caption(kM5Triggers[bit].name, kM5Triggers[bit].caption);
    F.OscStartBoxes.Set(triggers, bit, Box(kM5Triggers[bit].name));
  }
  Caption("DI3_C", "DI3");
  F.OscStartBoxes.Set(inputs, 2, Box("DI3_C"));
  for (int n = 7; n <= 13; ++n) {
    const String name = "DI" + std::to_string(n) + "_C";
    Caption(name, "DI" + std::to_string(n));
    F.OscStartBoxes.Set(inputs, n - 1, Box(name));
  }
}

void ConfigPagesSetup::TableP() const {
  for (int bit = 0; bit < 10; ++bit) {
    const String base = String("MN5") + kMN5Functions[bit];
    F.OscStartBoxes.Set(1282, bit, Box(base + "_S_C"));
    F.OscStartBoxes.Set(1283, bit, Box(base + "_W_C"));
  }
  // DI3..DI16 are bits 2..15 of 1284, DI17 and DI18 bits 0 and 1 of 1285.
  for (int n = 3; n <= 18; ++n) {
    const int entry = n - 1;
    F.OscStartBoxes.Set(1284 + entry / 16, entry % 16, Box("MN5DI" + std::to_string(n) + "_C"));
  }
}

void ConfigPagesSetup::TableF() const {
  switch (Code) {
    case 0:
      GrowHeight("ListBox1", 50);
      GrowHeight("ListBox2", 50);
      Visible({"Dop_in_out", "GroupBox8"}, true);
      Visible({"SInput", "K13_L", "M5K13", "K13_N"}, false);
      break;
    case 1:
      Append("ListBox1", {"ЗМН 1-1 ", "ЗМН 2-1 "});
      Append("ListBox2", {"ЗМН 1-2 ", "ЗМН 2-2 "});
      GrowHeight("ListBox1", 50);
      GrowHeight("ListBox2", 50);
      break;
    case 7:
      C.HideTabs({3, 4, 5});
      break;
    case 8:
    case 10:
      Visible({"K13_L", "M5K13", "K13_N", "Dop_in_out", "GroupBox8", "Dop_in_out_2", "WW_State"}, true);
      Visible({"SInput"}, false);
      Caption("DI3_C", "DI3");
      for (int n = 7; n <= 13; ++n) Caption("DI" + std::to_string(n) + "_C", "DI" + std::to_string(n));
      TableP();
      for (int n = 3; n <= 18; ++n) Caption("MN5DI" + std::to_string(n) + "_C", "DI" + std::to_string(n));
      Visible({"MN5DI17_C", "MN5DI18_C", "MN5ZMN_1_W_C", "MN5ZMN_2_W_C", "MN5ZMN_1_S_C", "MN5ZMN_2_S_C"}, true);
      break;
    case 11:
      Visible({"K13_L", "M5K13", "K13_N", "Dop_in_out", "GroupBox8", "WW_State"}, true);
      Visible({"SInput", "Dop_in_out_2"}, false);
      TableP();
      for (int n = 3; n <= 11; ++n) Caption("MN5DI" + std::to_string(n) + "_C", "DI" + std::to_string(n));
      Visible(Numbered("MN5DI", 12, 18, "_C"), false);
      Visible({"MN5DI5_C", "MN5DI6_C"}, true);
      Visible({"MN5ZMN_1_W_C", "MN5ZMN_2_W_C", "MN5ZMN_1_S_C", "MN5ZMN_2_S_C", "MN5MTZ_4_W_C",
               "MN5MTZ_4_S_C"},
              false);
      break;
    default:
      break;
  }
}

void ConfigPagesSetup::TableH() const {
  switch (Code) {
    case 5:
    case 6: {
      const bool vt21 = Code == 6;
      Caption("M5_GroupLabel", "Отображ. даты и времени для");
      List("SettingGroup", {"первое КЗ", "второе КЗ", "третье КЗ", "последнее КЗ", "текущая дата"});
      SelectFirst("SettingGroup", 4);
      F.SettingGroupIndex = 4;
      Caption("VT21kz_L", vt21 ? "Iкз" : "Uкз");
      Caption("VT21kzN_L", vt21 ? "Номер Iкз" : "Номер Uкз");
      Caption("VT21kzN_I", vt21 ? " A" : " В");
      Caption("VT21kz_I", vt21 ? " A" : " В");
      break;
    }
    case 8: {
      Items items = Numbered({"1-я", "2-я"}, "DI", 3, 18);
      items.push_back("напр. мощн.");
      List("SettingGroup", items);
      C.HideTabs({3, 4, 5});
      Visible({"DI_11_L", "M5DI11", "DI_11_N", "DI_12_L", "M5DI12", "DI_12_N", "DI_13_L", "M5DI13", "DI_13_N"},
              true);
      break;
    }
    case 11:
      List("SettingGroup", Numbered({"1-я", "2-я"}, "DI", 3, 11));
      Visible({"MN5_ZMN1_Z_L", "MN5_ZMN1_Z_V", "MN5_ZMN1_Z_Group", "MN5_ZMN2_Z_L", "MN5_ZMN2_Z_V",
               "MN5_ZMN2_Z_Group"},
              false);
      Visible({"DI_11_L", "M5DI11", "DI_11_N"}, true);
      Visible({"DI_12_L", "M5DI12", "DI_12_N", "DI_13_L", "M5DI13", "DI_13_N"}, false);
      break;
    default:
      break;
  }
}

void TM5Page::SetupConfigPages(int) {
  ConfigPagesSetup setup(Main, *this);
  setup.Run();
}
