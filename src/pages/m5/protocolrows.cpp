// The rows the settings protocol copies from the M5 family's pages.
#include <span>

#include "app/pagehost.h"
#include "pages/m5/m5page.h"
#include "vcl/forms.h"

namespace {

// The oscillograph's rows stand between head and tail.
constexpr ProtocolNames M5ConfigurationHead[] = {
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
};
// Tail rows: the input-action lists of inputs 4 and 7..13, extra relays 7..13, input times,
// symmetry and damping times, and relay times 1..8 only; each pair names a caption control and its
// value control.
constexpr ProtocolNames M5ConfigurationTail[] = {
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
// J3 rows follow SaveJ3Branch's fields: ratio, measurement type, time transfer and sync, damping,
// relay times 1..8 and the eight relay modes, with no KoefTTO, KL3 or inversion rows.
constexpr ProtocolNames J3Configuration[] = {
    {"M5_KoefTT", "M5_KoefTT_T"},       {"Type_dim_L", "Type_dim_B"},     {"Time_trans_L", "Time_trans_B"},
    {"Synchr_Time_L", "Synchr_Time_B"}, {"Dempf_TIme_L", "Dempf_TIme_T"}, {"T_KL_1_L", "T_KL_1_T"},
    {"T_KL_2_L", "T_KL_2_T"},           {"T_KL_3_L", "T_KL_3_T"},         {"T_KL_4_L", "T_KL_4_T"},
    {"T_KL_5_L", "T_KL_5_T"},           {"T_KL_6_L", "T_KL_6_T"},         {"T_KL_7_L", "T_KL_7_T"},
    {"T_KL_8_L", "T_KL_8_T"},           {"KL1_R_L", "KL1_R_B"},           {"KL2_R_L", "KL2_R_B"},
    {"KL3_R_L", "KL3_R_B"},             {"KL4_R_L", "KL4_R_B"},           {"KL5_R_L", "KL5_R_B"},
    {"KL6_R_L", "KL6_R_B"},             {"KL7_R_L", "KL7_R_B"},           {"KL8_R_L", "KL8_R_B"},
};

// Group 2 adds "_1" to both names.
constexpr ProtocolNames StageFields[] = {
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
// With thirteen entries, RowDopOutRele must equal 12; adding a row to the table or to StageRow
// without the other stops the build.
static_assert(std::size(StageFields) == RowDopOutRele + 1);

}  // namespace

// Names are resolved against the host window on each call, so the items refer to the controls as
// they are at that moment.
ProtocolItems TM5Page::ProtocolRows(ProtocolPart part) const {
  switch (part) {
    case ProtocolPart::M5ConfigurationHead: return ProtocolItemsOf(Host.Window(), M5ConfigurationHead);
    case ProtocolPart::M5ConfigurationTail: return ProtocolItemsOf(Host.Window(), M5ConfigurationTail);
    case ProtocolPart::J3Configuration: return ProtocolItemsOf(Host.Window(), J3Configuration);
  }
  // Reached only for a value outside the three enumerators, and then gives an empty list.
  return {};
}

ProtocolItems TM5Page::ProtocolStageFields(bool second) const {
  // E.g. for group 2, "MTZ_I" and "MTZ_I_T" become "MTZ_I_1" and "MTZ_I_T_1".
  const String suffix = second ? "_1" : "";
  ProtocolItems items;
  for (const ProtocolNames& f : StageFields)
    items.push_back({&ProtocolControl(Host.Window(), f.caption + suffix), &ProtocolControl(Host.Window(), f.value + suffix)});
  return items;
}
