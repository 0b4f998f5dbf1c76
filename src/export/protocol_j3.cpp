// J3: the configuration page (refilled first in emulation) and the seven
// voltage protections of setting group 1, each shown on the group page in
// turn.
#include "export/protocol.h"

#include "app/mainform.h"
#include "vcl/stdctrls.h"

namespace {

constexpr ProtocolItem Configuration[] = {
    {"M5_KoefTT", "M5_KoefTT_T"},       {"Type_dim_L", "Type_dim_B"},     {"Time_trans_L", "Time_trans_B"},
    {"Synchr_Time_L", "Synchr_Time_B"}, {"Dempf_TIme_L", "Dempf_TIme_T"}, {"T_KL_1_L", "T_KL_1_T"},
    {"T_KL_2_L", "T_KL_2_T"},           {"T_KL_3_L", "T_KL_3_T"},         {"T_KL_4_L", "T_KL_4_T"},
    {"T_KL_5_L", "T_KL_5_T"},           {"T_KL_6_L", "T_KL_6_T"},         {"T_KL_7_L", "T_KL_7_T"},
    {"T_KL_8_L", "T_KL_8_T"},           {"KL1_R_L", "KL1_R_B"},           {"KL2_R_L", "KL2_R_B"},
    {"KL3_R_L", "KL3_R_B"},             {"KL4_R_L", "KL4_R_B"},           {"KL5_R_L", "KL5_R_B"},
    {"KL6_R_L", "KL6_R_B"},             {"KL7_R_L", "KL7_R_B"},           {"KL8_R_L", "KL8_R_B"},
};
// Items 0 to 3 (ЗМН, ЗПН) have a blocking row, 4 to 6 (ЗНЗ, ОБР) do not.
constexpr ProtocolItem WithBlocking[] = {
    {"MTZ_Worck", "MTZ_Worck_B"}, {"MTZ_Block", "MTZ_Block_B"}, {"MTZ_I", "MTZ_I_T"}, {"MTZ_T", "MTZ_T_T"}};
constexpr ProtocolItem WithoutBlocking[] = {{"MTZ_Worck", "MTZ_Worck_B"}, {"MTZ_I", "MTZ_I_T"}, {"MTZ_T", "MTZ_T_T"}};
constexpr int ProtectionCount = 7;
constexpr int FirstWithoutBlocking = 4;

}  // namespace

void WriteProtocolJ3(ProtocolRun& run) {
  RunPageOperation(run.F, PageOp::RequestConfRead);
  WriteProtocolSection(run, "TabSheet3", Configuration);
  run.SectionTitle(run.Text("TabSheet4"));
  for (int item = 0; item < ProtectionCount; ++item) {
    RunPageOperation(run.F, PageOp::ShowJ3Group, item, 0);
    if (item < FirstWithoutBlocking)
      WriteProtocolItems(run, WithBlocking);
    else
      WriteProtocolItems(run, WithoutBlocking);
  }
}

// The group page shows the protection its list selects again, so that a
// save from it writes that protection's registers.
void ReshowJ3(TForm1& form) {
  if (auto* list = form.FindPageList(PageList::Group1); list && list->ItemIndex() >= 0)
    RunPageOperation(form, PageOp::ShowJ3Group, list->ItemIndex(), 0);
}
