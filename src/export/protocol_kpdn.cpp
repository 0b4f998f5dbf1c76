// KPDN7L cabinet monitor: both pages, after asking for their reads (which
// nothing waits for).
#include "export/protocol.h"

namespace {

constexpr ProtocolItem Configuration[] = {
    {"Time_trans_KPDN_L", "Time_trans_KPDN_B"},
    {"Currreent_sensor_KPDN_L", "Currreent_sensor_KPDN_B"},
};
constexpr ProtocolItem Thresholds[] = {
    {"KPDN_avar_Umin_L", "KPDN_avar_Umin_T"},   {"KPDN_preavar_Umin_L", "KPDN_preavar_Umin_T"},
    {"KPDN_avar_Umax_L", "KPDN_avar_Umax_T"},   {"KPDN_avar_PUmax_L", "KPDN_avar_PUmax_T"},
    {"KPDN_timr_UTime_L", "KPDN_timr_UTime_T"}, {"KPDN_avar_Imin_L", "KPDN_avar_Imin_T"},
    {"KPDN_avar_Imax_L", "KPDN_avar_Imax_T"},   {"KPDN_timr_ITime_L", "KPDN_timr_ITime_T"},
    {"KPDN_rez_Rmin_L", "KPDN_rez_Rmin_T"},     {"KPDN_rez_PRmin_L", "KPDN_rez_PRmin_T"},
    {"KPDN_timr_RTime_L", "KPDN_timr_RTime_T"}, {"KPDN_timr_DTime_L", "KPDN_timr_DTime_T"},
};

}  // namespace

void WriteProtocolKPDN(ProtocolRun& run) {
  RunPageOperation(run.F, PageOp::RequestKPDNConfig);
  RunPageOperation(run.F, PageOp::RequestKPDNSettings);
  WriteProtocolSection(run, "TabSheet15", Configuration);
  WriteProtocolSection(run, "TabSheet16", Thresholds);
}
