// J7 regulator: the configuration page and the two setting-group pages as
// they stand (typing not yet saved included).
#include "export/protocol.h"

namespace {

constexpr ProtocolItem Configuration[] = {
    {"J7_K1tn_L", "J7_K1tn_T"},
    {"J7_K1tt_L", "J7_K1tt_T"},
    {"J7_I1nom_L", "J7_I1nom_B", true},
    {"J7_K2tn_L", "J7_K2tn_T"},
    {"J7_K2tt_L", "J7_K2tt_T"},
    {"J7_I2nom_L", "J7_I2nom_B", true},
    {"J7_Dempf_TIme_L", "J7_Dempf_TIme_T"},
    {"J7_RPN_Work_L", "J7_RPN_Work_B"},
    {"J7_Chanel_control_L", "J7_Chanel_control_B"},
    {"J7_Time_trans_L", "J7_Time_trans_B"},
    {"J7_Synchr_Time_L", "J7_Synchr_Time_B"},
    {"J7_RPN_L", "J7_RPN_B"},
};
constexpr ProtocolItem Group1[] = {
    {"J7_U0_1_L", "J7_U0_1_T"},           {"J7_ZN_1_L", "J7_ZN_1_T"},       {"J7_Tsr_1_L", "J7_Tsr_1_T"},
    {"J7_Tper_1_L", "J7_Tper_1_T"},       {"J7_Razr_RTB_1_L", "J7_Razr_RTB_1_B"},
    {"J7_TIkor_1_L", "J7_TIkor_1_T"},     {"J7_Ust_RTB_1_L", "J7_Ust_RTB_1_T"},
    {"J7_PowtVkl_1_L", "J7_PowtVkl_1_T"}, {"J7_NumP_1_L", "J7_NumP_1_T"},   {"J7_Ikomp_1_L", "J7_Ikomp_1_B"},
    {"J7_Tyskr_1_L", "J7_Tyskr_1_T"},
};
constexpr ProtocolItem Group2[] = {
    {"J7_U0_2_L", "J7_U0_2_T"},           {"J7_ZN_2_L", "J7_ZN_2_T"},       {"J7_Tsr_2_L", "J7_Tsr_2_T"},
    {"J7_Tper_2_L", "J7_Tper_2_T"},       {"J7_Razr_RTB_2_L", "J7_Razr_RTB_2_B"},
    {"J7_TIkor_2_L", "J7_TIkor_2_T"},     {"J7_Ust_RTB_2_L", "J7_Ust_RTB_2_T"},
    {"J7_PowtVkl_2_L", "J7_PowtVkl_2_T"}, {"J7_NumP_2_L", "J7_NumP_2_T"},   {"J7_Ikomp_2_L", "J7_Ikomp_2_B"},
    {"J7_Tyskr_2_L", "J7_Tyskr_2_T"},
};

}  // namespace

void WriteProtocolJ7(ProtocolRun& run) {
  // The configuration read of the M5 family, as the terminal's pages share
  // its registers; nothing waits for it.
  RunPageOperation(run.F, PageOp::RequestConfRead);
  WriteProtocolSection(run, "TabSheet3", Configuration);
  WriteProtocolSection(run, "TabSheet8", Group1);
  WriteProtocolSection(run, "TabSheet9", Group2);
}
