// SetupConfigPages: the fixed item lists and the presence of controls of the
// configuration, setting-group, KPDN and oscillograph pages and of the group
// choice, per variant code. Controls of other pages are reached by name and
// skipped while absent.
#include <string>
#include <vector>

#include "app/named.h"
#include "app/pagehost.h"
#include "pages/m5/m5page.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

namespace {

using Names = std::vector<String>;
using Items = std::vector<String>;

// prefix + n + suffix for n in [from, to].
Names Numbered(const char* prefix, int from, int to, const char* suffix = "") {
  // Numbered("KL", 1, 8, "_R_B") gives KL1_R_B .. KL8_R_B; when from > to the result is empty.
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
  // Three names per row, e.g. RelayTimeRows(9, 12) gives 12 names: T_KL_9_L, T_KL_9_T, T_KL_9_G,
  // ... T_KL_12_G.
  Names names;
  for (int n = from; n <= to; ++n)
    for (const char* part : {"_L", "_T", "_G"}) names.push_back("T_KL_" + std::to_string(n) + part);
  return names;
}

// The six zone-start and zone-end controls; suffix "" for group 1 and "_1" for group 2.
Names ZoneRows(const char* suffix) {
  Names names;
  for (const char* base : {"ZNZ_BEG_Zone", "ZNZ_BEG_Zone_T", "ZNZ_BEG_Zone_T_G", "ZNZ_END_Zone",
                           "ZNZ_END_Zone_T", "ZNZ_END_Zone_T_G"})
    names.push_back(String(base) + suffix);
  return names;
}

// Eleven rates, indices 0..10, matching the highest index the save passes for register 17 and
// ShowConf's mark above 10.
Items Speeds() {
  return {"1200", "2400", "4800", "9600", "14400", "19200", "28800", "38400", "57600", "76800", "115200"};
}
const Items kOffOn = {"ОТКЛ", "ВКЛ"};
const Items kCurves = {"Независимая",  "Норм. инверс.", "Сильно инверс.", "Черезв. инверс",
                       "РТВ 1",        "РТ-80",         "Тепл. без пам.", "Тепл. с част. пам."};
// Six entries; the two extra-relay lists below differ only by KL13.
const Items kRelayChoices = {"ОТКЛ", "KL1", "KL4", "KL7", "KL1 и KL4", "KL1 и KL7"};
const Items kExtraRelays = {"ОТКЛ", "KL9", "KL10", "KL11", "KL12"};
const Items kExtraRelays13 = {"ОТКЛ", "KL9", "KL10", "KL11", "KL12", "KL13"};

}  // namespace

namespace {

// Name-based steps of the routine.
class ConfigPagesSetup {
 public:
  // The variant code is read once here, and every step of one Run uses that value.
  ConfigPagesSetup(TPageHost& host, TM5Page& page)
      : H(host), F(host.Window()), C(host.Window()), Page(page), Code(host.TerminalType()) {}

  void Run();

 private:
  TPageHost& H;
  const TForm& F;
  NamedControls C;
  TM5Page& Page;
  const int Code;

  // Names that C does not resolve are skipped, so a control absent for this variant does not stop
  // the run.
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
    // Only combo and list boxes take items; an unknown name or any other type leaves everything
    // unchanged and selects nothing.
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
  // Adds to a list box without clearing it or selecting; Run clears ListBox1 and ListBox2 before
  // the tables append.
  void Append(const String& name, const Items& items) const {
    if (auto* list = F.Find<TListBox>(name))
      for (const String& item : items) list->Items()->Add(item);
  }
  void Lists(const Names& names, const Items& items) const {
    for (const String& n : names) List(n, items);
  }
  void Caption(const String& name, const String& caption) const { C.SetCaption(name.c_str(), caption); }

  void TableG1() const;
  void TableG2() const;
  void TableF() const;
};

}  // namespace

// Steps run in order, and a later step wins for the same control: Invers_input_B is enabled in
// steps 1 and 7 and hidden in step 11, and Type_dim_B is disabled in step 7 and hidden in step 11.
void ConfigPagesSetup::Run() {
  // 1.
  Enabled({"M5_KoefTT", "M5_KoefTTO", "M5_KL3", "Time_trans_B", "Synchr_Time_B", "Invers_input_B"}, true);
  // 2, 3.
  Visible(RelayTimeRows(9, 12), true);
  Enabled({"Type_dim_L"}, false);
  Enabled(Join({{"Sim_Time_L", "Sim_Time_T", "Sim_Time_G", "Dempf_TIme_L", "Dempf_TIme_T", "Dempf_TIme_G"},
                RelayTimeRows(1, 8)}),
          true);
  // 4. The other pages' lists (KPDN configuration page).
  for (const auto& page : H.Pages())
    if (page.get() != &Page) page->OnConfigListsFilled();
  // 5. No register holds the relay modes of the M5 family: their group box
  // stays unavailable there (J3 keeps register 131).
  const bool m5Family = Code == 0 || Code == 1 || Code == 3;
  // Available for code 2 and for any code outside 0..3, and placed 20 below the eighth relay-time
  // label.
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
  // Placed after Time_Inputs is made visible: 10 below its bottom edge and aligned with its left
  // edge.
  C.SetTop("Invers_input", C.Top("Time_Inputs") + C.Height("Time_Inputs") + 10);
  C.SetLeft("Invers_input", C.Left("Time_Inputs"));
  Visible({"Type_dim_B"}, false);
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
  // Both lists get 233 here; TableF then adds 50 for codes 0 and 1, giving 283.
  Height("ListBox2", 233);
  Height("ListBox1", 233);
  List("MTZ_Worck_B_1", kOffOn);
  List("MTZ_Behaviour_B_1", kCurves);
  Lists({"MTZ_Acceler_En_B_1", "MTZ_Start_APV_B_1", "MTZ_UROV_B_1", "MTZ_KL3_B_1", "MTZ_Block_Garm2_B_1"},
        kOffOn);
  List("MTZ_Out_Rele_B_1", kRelayChoices);
  // 22-24; the measurement and oscillograph pages and the tabs do their
  // own part.
  TableF();
}

// Codes 0 and 1 list all 11 group-1 stages and code 3 the first 9 (through АПВ 1-1, so without АПВ
// 2-1 and УРОВ). Code 2 lists seven J3 stages and gets an И/ИЛИ behaviour list; other codes append
// nothing.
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

// Codes 0, 1 and 3 share the 11 group-2 stages and the five-entry extra-relay list; code 2 gets
// seven stages, the six-entry list and И/ИЛИ for MTZ_Block_B_1.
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

// Code 1 adds two stages to each list, making 13 in each; codes 0 and 1 also grow both lists by
// 50.
void ConfigPagesSetup::TableF() const {
  switch (Code) {
    case 0:
      GrowHeight("ListBox1", 50);
      GrowHeight("ListBox2", 50);
      break;
    case 1:
      Append("ListBox1", {"ЗМН 1-1 ", "ЗМН 2-1 "});
      Append("ListBox2", {"ЗМН 1-2 ", "ЗМН 2-2 "});
      GrowHeight("ListBox1", 50);
      GrowHeight("ListBox2", 50);
      break;
    default:
      break;
  }
}

// The argument is ignored; each call builds a new setup object, so the current variant code is
// read fresh.
void TM5Page::SetupConfigPages(int) {
  ConfigPagesSetup setup(Host, *this);
  setup.Run();
}
