// The rows the settings protocol copies from the small terminals' pages.
#include <span>
#include <string>

#include "app/pagehost.h"
#include "link/modbus.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "pages/small/smallpage.h"
#include "vcl/stdctrls.h"

namespace {

// Each row pairs a label's name with its value control's name. The suffixes follow the pages'
// convention seen in Edit and List: _L labels, _T edits, _B combo boxes. The third member is given
// as true only for the two _nom rows. Rows reach ProtocolItemsOf in this array order.
constexpr ProtocolNames J7Configuration[] = {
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
// J7Group1 and J7Group2 mirror each other row for row and differ only in the _1 or _2 in each
// name.
constexpr ProtocolNames J7Group1[] = {
    {"J7_U0_1_L", "J7_U0_1_T"},           {"J7_ZN_1_L", "J7_ZN_1_T"},       {"J7_Tsr_1_L", "J7_Tsr_1_T"},
    {"J7_Tper_1_L", "J7_Tper_1_T"},       {"J7_Razr_RTB_1_L", "J7_Razr_RTB_1_B"},
    {"J7_TIkor_1_L", "J7_TIkor_1_T"},     {"J7_Ust_RTB_1_L", "J7_Ust_RTB_1_T"},
    {"J7_PowtVkl_1_L", "J7_PowtVkl_1_T"}, {"J7_NumP_1_L", "J7_NumP_1_T"},   {"J7_Ikomp_1_L", "J7_Ikomp_1_B"},
    {"J7_Tyskr_1_L", "J7_Tyskr_1_T"},
};
constexpr ProtocolNames J7Group2[] = {
    {"J7_U0_2_L", "J7_U0_2_T"},           {"J7_ZN_2_L", "J7_ZN_2_T"},       {"J7_Tsr_2_L", "J7_Tsr_2_T"},
    {"J7_Tper_2_L", "J7_Tper_2_T"},       {"J7_Razr_RTB_2_L", "J7_Razr_RTB_2_B"},
    {"J7_TIkor_2_L", "J7_TIkor_2_T"},     {"J7_Ust_RTB_2_L", "J7_Ust_RTB_2_T"},
    {"J7_PowtVkl_2_L", "J7_PowtVkl_2_T"}, {"J7_NumP_2_L", "J7_NumP_2_T"},   {"J7_Ikomp_2_L", "J7_Ikomp_2_B"},
    {"J7_Tyskr_2_L", "J7_Tyskr_2_T"},
};

// These are control names spelled exactly as the controls are named, irregular spellings included,
// so they cannot be corrected here on their own.
constexpr ProtocolNames KPDNConfiguration[] = {
    {"Time_trans_KPDN_L", "Time_trans_KPDN_B"},
    {"Currreent_sensor_KPDN_L", "Currreent_sensor_KPDN_B"},
};
constexpr ProtocolNames KPDNThresholds[] = {
    {"KPDN_avar_Umin_L", "KPDN_avar_Umin_T"},   {"KPDN_preavar_Umin_L", "KPDN_preavar_Umin_T"},
    {"KPDN_avar_Umax_L", "KPDN_avar_Umax_T"},   {"KPDN_avar_PUmax_L", "KPDN_avar_PUmax_T"},
    {"KPDN_timr_UTime_L", "KPDN_timr_UTime_T"}, {"KPDN_avar_Imin_L", "KPDN_avar_Imin_T"},
    {"KPDN_avar_Imax_L", "KPDN_avar_Imax_T"},   {"KPDN_timr_ITime_L", "KPDN_timr_ITime_T"},
    {"KPDN_rez_Rmin_L", "KPDN_rez_Rmin_T"},     {"KPDN_rez_PRmin_L", "KPDN_rez_PRmin_T"},
    {"KPDN_timr_RTime_L", "KPDN_timr_RTime_T"}, {"KPDN_timr_DTime_L", "KPDN_timr_DTime_T"},
};

// One row for each of the 14 inversion combo boxes that CreateUXPage builds, DI1 to DI14.
// UXAlgorithms starts at D3 because CreateUXPage builds algorithm lists only for inputs 3 to 14.
constexpr ProtocolNames UXInversions[] = {
    {"SinputD1Inv_L", "SinputD1Inv_B"},   {"SinputD2Inv_L", "SinputD2Inv_B"},   {"SinputD3Inv_L", "SinputD3Inv_B"},
    {"SinputD4Inv_L", "SinputD4Inv_B"},   {"SinputD5Inv_L", "SinputD5Inv_B"},   {"SinputD6Inv_L", "SinputD6Inv_B"},
    {"SinputD7Inv_L", "SinputD7Inv_B"},   {"SinputD8Inv_L", "SinputD8Inv_B"},   {"SinputD9Inv_L", "SinputD9Inv_B"},
    {"SinputD10Inv_L", "SinputD10Inv_B"}, {"SinputD11Inv_L", "SinputD11Inv_B"}, {"SinputD12Inv_L", "SinputD12Inv_B"},
    {"SinputD13Inv_L", "SinputD13Inv_B"}, {"SinputD14Inv_L", "SinputD14Inv_B"},
};
constexpr ProtocolNames UXAlgorithms[] = {
    {"SinputD3_L", "SinputD3_B"},   {"SinputD4_L", "SinputD4_B"},   {"SinputD5_L", "SinputD5_B"},
    {"SinputD6_L", "SinputD6_B"},   {"SinputD7_L", "SinputD7_B"},   {"SinputD8_L", "SinputD8_B"},
    {"SinputD9_L", "SinputD9_B"},   {"SinputD10_L", "SinputD10_B"}, {"SinputD11_L", "SinputD11_B"},
    {"SinputD12_L", "SinputD12_B"}, {"SinputD13_L", "SinputD13_B"}, {"SinputD14_L", "SinputD14_B"},
};
// UXNetwork names the two lists that CreateUXPage places after the numeric rows. UXSettings names
// the six UXEdits bases.
constexpr ProtocolNames UXNetwork[] = {{"TypeNet_L", "TypeNet_B"}, {"SSynchr_L", "SSynchr_B"}};
constexpr ProtocolNames UXSettings[] = {
    {"SI1Srab_L", "SI1Srab_T"},   {"SI2Srab_L", "SI2Srab_T"},         {"STI1Srab_L", "STI1Srab_T"},
    {"STI2Srab_L", "STI2Srab_T"}, {"STKL1dejstv_L", "STKL1dejstv_T"}, {"STKL2dejstv_L", "STKL2dejstv_T"},
};

// The first two labels carry no _L suffix, so the names in this table cannot be derived from a
// shared base name.
constexpr ProtocolNames M7General[] = {
    {"M57_KoefTT", "M57_KoefTT_T"},
    {"M57_KoefTTO", "M57_KoefTTO_T"},
    {"M57_Sim_Time_L", "M57_Sim_Time_T"},
    {"M57_VV_En_L_P_L", "M57_VV_En_L_P_B"},
    {"M57_RarrPerTime_L", "M57_RarrPerTime_B"},
    {"M57_RarrSinchTime_L", "M57_RarrSinchTime_B"},
    {"M57_RarrKvDIEn_L", "M57_RarrKvDIEn_B"},
    {"DI1_INvers_L", "DI1_INvers_B"},
    {"DI2_INvers_L", "DI2_INvers_B"},
    {"DI3_INvers_L", "DI3_INvers_B"},
    {"DI4_INvers_L", "DI4_INvers_B"},
    {"DI5_INvers_L", "DI5_INvers_B"},
    {"DI6_INvers_L", "DI6_INvers_B"},
};

// The span views one of the constexpr arrays above. Those arrays have static storage, so every
// view in Parts stays valid for the whole program.
struct Part {
  TSmallPage::ProtocolPart part;
  std::span<const ProtocolNames> rows;
};
// ProtocolRows scans this table linearly. Each ProtocolPart value appears once, so the first match
// is the only one.
const Part Parts[] = {
    {TSmallPage::ProtocolPart::J7Configuration, J7Configuration},
    {TSmallPage::ProtocolPart::J7Group1, J7Group1},
    {TSmallPage::ProtocolPart::J7Group2, J7Group2},
    {TSmallPage::ProtocolPart::KPDNConfiguration, KPDNConfiguration},
    {TSmallPage::ProtocolPart::KPDNThresholds, KPDNThresholds},
    {TSmallPage::ProtocolPart::UXInversions, UXInversions},
    {TSmallPage::ProtocolPart::UXAlgorithms, UXAlgorithms},
    {TSmallPage::ProtocolPart::UXNetwork, UXNetwork},
    {TSmallPage::ProtocolPart::UXSettings, UXSettings},
    {TSmallPage::ProtocolPart::M7General, M7General},
};

// The M7 input blocks DI3 to DI11: group box M7GroupBoxDI<n>, boxes
// M57DI<n><box>.
constexpr int FirstInput = 3;
// Inclusive range: inputs 3 to 11 give nine blocks. For example, n = 3 with box "KL1" gives the
// name "M57DI3KL1", and its group box is "M7GroupBoxDI3".
constexpr int LastInput = 11;
constexpr const char* InputBoxes[] = {"Invers", "KL1",  "KL4",  "KL7",  "KL9",  "KL10", "KL11",
                                      "KL12",   "VD10", "VD11", "VD12", "VD13", "VD14"};
// A group box's name and the names of its check boxes, in the order they are appended to the
// protocol.
struct BoxGroup {
  const char* group;
  std::initializer_list<const char*> boxes;
};
// Appended after the DI blocks in this order: signal relays, closed-contact relays, then start
// inputs.
const BoxGroup BoxGroups[] = {
    {"M57Conf_OutputRele", {"M57Conf_OutputReleKL11", "M57Conf_OutputReleKL12"}},
    // KL9 has no row.
    {"M57NCVO_OutputReleKL",
     {"M57NCVO_OutputReleKL3", "M57NCVO_OutputReleKL4", "M57NCVO_OutputReleKL6", "M57NCVO_OutputReleKL7",
      "M57NCVO_OutputReleKL10", "M57NCVO_OutputReleKL11", "M57NCVO_OutputReleKL12"}},
    {"M57Conf_InputDI",
     {"M57Conf_InputDI1", "M57Conf_InputDI2", "M57Conf_InputDI3", "M57Conf_InputDI4", "M57Conf_InputDI5",
      "M57Conf_InputDI6", "M57Conf_InputDI7", "M57Conf_InputDI8", "M57Conf_InputDI9", "M57Conf_InputDI10",
      "M57Conf_InputDI11"}},
};

// The editor's fields: label, value control.
constexpr ProtocolNames EditorFields[] = {
    {"M57_Worck", "M57_Worck_B"},           {"M57Blok_DI", "M57Blok_DI_B"},
    {"M57_I", "M57_I_T"},                   {"M57_T", "M57_T_T"},
    {"M57_Behaviour", "M57_Behaviour_B"},   {"M57_Acceler_En", "M57_Acceler_En_B"},
    {"M57_Acceler", "M57_Acceler_T"},       {"M57_Start_APV", "M57_Start_APV_B"},
};
// Pushed into M7ProtocolEditor::relays in this order, which is the editor's protocol order.
constexpr const char* EditorRelays[] = {"M57_OutputReleKL1",  "M57_OutputReleKL4",  "M57_OutputReleKL6",
                                        "M57_OutputReleKL7",  "M57_OutputReleKL9",  "M57_OutputReleKL10",
                                        "M57_OutputReleKL11", "M57_OutputReleKL12"};

}  // namespace

// Returns an empty ProtocolItems when Parts has no entry for the requested part.
ProtocolItems TSmallPage::ProtocolRows(ProtocolPart part) const {
  for (const Part& p : Parts)
    if (p.part == part) return ProtocolItemsOf(Host.Window(), p.rows);
  return {};
}

// Builds the list in the order the protocol reads it: first the nine DI blocks, 13 boxes each, so
// 117 boxes. Then each BoxGroup follows in table order. ProtocolControl and ProtocolBox return
// references whose addresses are stored, so the result points into the window's controls and holds
// only while those controls exist.
std::vector<ProtocolBoxes> TSmallPage::M7ProtocolBoxes() const {
  std::vector<ProtocolBoxes> out;
  for (int n = FirstInput; n <= LastInput; ++n) {
    // The group box takes the M7 prefix while its boxes take M57DI. Both names are built from the
    // same n.
    ProtocolBoxes g{&ProtocolControl(Host.Window(), "M7GroupBoxDI" + std::to_string(n)), {}};
    for (const char* b : InputBoxes) g.boxes.push_back(&ProtocolBox(Host.Window(), "M57DI" + std::to_string(n) + b));
    out.push_back(std::move(g));
  }
  for (const BoxGroup& bg : BoxGroups) {
    ProtocolBoxes g{&ProtocolControl(Host.Window(), bg.group), {}};
    for (const char* b : bg.boxes) g.boxes.push_back(&ProtocolBox(Host.Window(), b));
    out.push_back(std::move(g));
  }
  return out;
}

// The braced initialiser follows the member order: title, relay group box, fields. The relays
// start empty and are filled by the loop below.
TSmallPage::M7ProtocolEditor TSmallPage::M7ProtocolEditorRows() const {
  M7ProtocolEditor e{&ProtocolControl(Host.Window(), "M57_Setting_Group"), &ProtocolControl(Host.Window(), "M57_OutputRele"),
                     ProtocolItemsOf(Host.Window(), EditorFields), {}};
  for (const char* r : EditorRelays) e.relays.push_back(&ProtocolBox(Host.Window(), r));
  return e;
}
