// M5 family (codes 0, 1, 3): the configuration page refilled from the
// register image with the oscillograph start boxes among its rows, then
// stages 0 to 10 of both setting groups, each shown in its editor in turn.
#include "export/protocol.h"

#include <string>

#include "app/mainform.h"
#include "vcl/stdctrls.h"

namespace {

// A configuration row: a label and its edit or combo, or (box set) the
// group box caption joined to a start box's caption, valued by the box.
struct ConfRow {
  const char* caption;
  const char* value;
  bool box = false;
};

constexpr ConfRow Configuration[] = {
    {"M5_KoefTT", "M5_KoefTT_T"},
    {"M5_KoefTTO", "M5_KoefTTO_T"},
    {"M5_KL3", "M5_KL3_B"},
    {"Time_trans_L", "Time_trans_B"},
    {"Synchr_Time_L", "Synchr_Time_B"},
    {"Invers_input1_L", "Invers_input1_B"},
    {"Invers_input2_L", "Invers_input2_B"},
    {"Invers_input3_L", "Invers_input3_B"},
    {"Invers_input4_L", "Invers_input4_B"},
    {"Invers_input5_L", "Invers_input5_B"},
    {"Invers_input6_L", "Invers_input6_B"},
    {"Invers_input7_L", "Invers_input7_B"},
    {"Invers_input8_L", "Invers_input8_B"},
    {"Invers_input9_L", "Invers_input9_B"},
    {"Invers_input10_L", "Invers_input10_B"},
    {"Invers_input11_L", "Invers_input11_B"},
    {"Invers_input12_L", "Invers_input12_B"},
    {"Invers_input13_L", "Invers_input13_B"},
    {"Oscillog_all_L", "Oscillog_all_T"},
    {"Oscillog_Befor_L", "Oscillog_Befor_T"},
    {"OscEv_GROUP", "MTZ_1_S_C", true},
    {"OscEv_GROUP", "MTZ_1_W_C", true},
    {"OscEv_GROUP", "MTZ_2_S_C", true},
    {"OscEv_GROUP", "MTZ_2_W_C", true},
    {"OscEv_GROUP", "MTZ_3_S_C", true},
    {"OscEv_GROUP", "MTZ_3_W_C", true},
    {"OscEv_GROUP", "MTZ_4_S_C", true},
    {"OscEv_GROUP", "MTZ_4_W_C", true},
    {"OscEv_GROUP", "ZNZ_1_S_C", true},
    {"OscEv_GROUP", "ZNZ_1_W_C", true},
    {"OscEv_GROUP", "ZNZ_2_S_C", true},
    {"OscEv_GROUP", "ZNZ_2_W_C", true},
    {"OscEv_GROUP", "OBR_1_S_C", true},
    {"OscEv_GROUP", "OBR_1_W_C", true},
    {"OscEv_GROUP", "OBR_2_S_C", true},
    {"OscEv_GROUP", "OBR_2_W_C", true},
    {"In_Oscillog_G", "DI3_C", true},
    {"In_Oscillog_G", "DI7_C", true},
    {"In_Oscillog_G", "DI8_C", true},
    {"In_Oscillog_G", "DI9_C", true},
    {"In_Oscillog_G", "DI10_C", true},
    {"In_Oscillog_G", "DI11_C", true},
    {"In_Oscillog_G", "DI12_C", true},
    {"In_Oscillog_G", "DI13_C", true},
    {"VD_In_4_L", "VD_In_4_B"},
    {"VD_In_7_L", "VD_In_7_B"},
    {"VD_In_8_L", "VD_In_8_B"},
    {"VD_In_9_L", "VD_In_9_B"},
    {"VD_In_10_L", "VD_In_10_B"},
    {"VD_In_11_L", "VD_In_11_B"},
    {"VD_In_12_L", "VD_In_12_B"},
    {"VD_In_13_L", "VD_In_13_B"},
    {"OutPut_INput_7_L", "OutPut_INput_7_B"},
    {"OutPut_INput_8_L", "OutPut_INput_8_B"},
    {"OutPut_INput_9_L", "OutPut_INput_9_B"},
    {"OutPut_INput_10_L", "OutPut_INput_10_B"},
    {"OutPut_INput_11_L", "OutPut_INput_11_B"},
    {"OutPut_INput_12_L", "OutPut_INput_12_B"},
    {"OutPut_INput_13_L", "OutPut_INput_13_B"},
    {"M5_DI7_T", "M5_T_DI7_T"},
    {"M5_DI8_T", "M5_T_DI8_T"},
    {"M5_DI9_T", "M5_T_DI9_T"},
    {"M5_DI10_T", "M5_T_DI10_T"},
    {"M5_DI11_T", "M5_T_DI11_T"},
    {"M5_DI12_T", "M5_T_DI12_T"},
    {"M5_DI13_T", "M5_T_DI13_T"},
    {"Sim_Time_L", "Sim_Time_T"},
    {"Dempf_TIme_L", "Dempf_TIme_T"},
    {"T_KL_1_L", "T_KL_1_T"},
    {"T_KL_2_L", "T_KL_2_T"},
    {"T_KL_3_L", "T_KL_3_T"},
    {"T_KL_4_L", "T_KL_4_T"},
    {"T_KL_5_L", "T_KL_5_T"},
    {"T_KL_6_L", "T_KL_6_T"},
    {"T_KL_7_L", "T_KL_7_T"},
    {"T_KL_8_L", "T_KL_8_T"},
};
static_assert(std::size(Configuration) == 76);

// Editor fields by label and value control; group 2 adds "_1" to both.
enum Field { Worck, Block, I, T, Behaviour, AccelerEn, Acceler, BlockGarm2, StartAPV, UROV, KL3, OutRele, DopOutRele };
constexpr ProtocolItem Fields[] = {
    {"MTZ_Worck", "MTZ_Worck_B"},
    {"MTZ_Block", "MTZ_Block_B"},
    {"MTZ_I", "MTZ_I_T"},
    {"MTZ_T", "MTZ_T_T"},
    {"MTZ_Behaviour", "MTZ_Behaviour_B"},
    {"MTZ_Acceler_En", "MTZ_Acceler_En_B"},
    {"MTZ_Acceler", "MTZ_Acceler_T"},
    {"MTZ_Block_Garm2", "MTZ_Block_Garm2_B"},
    {"MTZ_Start_APV", "MTZ_Start_APV_B"},
    {"MTZ_UROV", "MTZ_UROV_B"},
    {"MTZ_KL3", "MTZ_KL3_B"},
    {"MTZ_Out_Rele", "MTZ_Out_Rele_B"},
    {"MTZ__dop_Out_Rele", "MTZ__dop_Out_Rele_B"},
};

struct RowSet {
  std::initializer_list<Field> group1;
  std::initializer_list<Field> group2;
};

// Per stage kind, the fields in writing order.
const RowSet Mtz{{Worck, Block, I, T, Behaviour, AccelerEn, Acceler, BlockGarm2, StartAPV, UROV, KL3, OutRele, DopOutRele},
                 {Worck, Block, I, T, Behaviour, AccelerEn, Acceler, StartAPV, KL3, OutRele, BlockGarm2}};
const RowSet Znz{{Worck, Block, I, T, StartAPV, UROV, KL3, OutRele, DopOutRele},
                 {Worck, Block, I, T, StartAPV, UROV, KL3, OutRele, DopOutRele}};
const RowSet Obr{{Worck, Block, I, T, Behaviour, StartAPV, UROV, KL3, OutRele, DopOutRele},
                 {Worck, Block, I, Behaviour, StartAPV, UROV, KL3, OutRele, DopOutRele}};
const RowSet Apv1{{Worck, Block, I, T, AccelerEn, Acceler}, {Worck, Block, I, T, AccelerEn, Acceler}};
const RowSet Apv2{{Worck, T}, {Worck, T}};
const RowSet Urov{{T, OutRele, DopOutRele}, {T, OutRele, DopOutRele}};
const RowSet* const Stages[] = {&Mtz, &Mtz, &Mtz, &Mtz, &Znz, &Znz, &Obr, &Obr, &Apv1, &Apv2, &Urov};
constexpr int Apv1Stage = 8;

void WriteConfiguration(ProtocolRun& run) {
  run.SectionTitle(run.Text("TabSheet3"));
  for (const ConfRow& r : Configuration)
    run.Caption(r.box ? run.Text(r.caption) + " " + run.Text(r.value) : run.Text(r.caption));
  for (const ConfRow& r : Configuration)
    run.Value(r.box ? run.CheckText(dynamic_cast<const TCheckBox&>(run.Control(r.value))) : run.Text(r.value));
}

void WriteGroup(ProtocolRun& run, const char* titleSheet, PageOp show, bool second) {
  run.SectionTitle(run.Text(titleSheet));
  const std::string suffix = second ? "_1" : "";
  for (int k = 0; k < static_cast<int>(std::size(Stages)); ++k) {
    RunPageOperation(run.F, show, k, 0);
    const std::initializer_list<Field>& fields = second ? Stages[k]->group2 : Stages[k]->group1;
    for (Field f : fields) run.Caption(run.Text((Fields[f].caption + suffix).c_str()));
    for (Field f : fields) {
      const String value = run.Text((Fields[f].value + suffix).c_str());
      // АПВ 1 hides the acceleration-time edit and loads nothing into it:
      // what it holds is another stage's value, so the cell stays empty.
      run.Value(k == Apv1Stage && f == Acceler ? String() : value);
    }
  }
}

int ListRow(TForm1& form, PageList name) {
  TListBox* list = form.FindPageList(name);
  return list ? list->ItemIndex() : -1;
}

}  // namespace

void WriteProtocolM5(ProtocolRun& run) {
  RunPageOperation(run.F, PageOp::ShowConf);
  WriteConfiguration(run);
  WriteGroup(run, "TabSheet4", PageOp::ShowGroup1Stage, false);
  WriteGroup(run, "TabSheet5", PageOp::ShowGroup2Stage, true);
}

// Both stage editors show again the stages their lists select.
void ReshowM5(TForm1& form) {
  RunPageOperation(form, PageOp::ShowGroup1Stage, ListRow(form, PageList::Group1), 0);
  RunPageOperation(form, PageOp::ShowGroup2Stage, ListRow(form, PageList::Group2), 0);
}
