// M7 (code 9): the configuration page copied as it stands, then every
// function of the settings list shown in the editor in turn, each field
// written only while the editor shows it.
#include "export/protocol.h"

#include <string>

#include "app/mainform.h"
#include "vcl/stdctrls.h"

namespace {

constexpr ProtocolItem General[] = {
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
constexpr int FirstInput = 3;
constexpr int LastInput = 11;
// Boxes of an input block after "M57DI<n>".
constexpr const char* InputBoxes[] = {"Invers", "KL1",  "KL4",  "KL7",  "KL9",  "KL10", "KL11",
                                      "KL12",   "VD10", "VD11", "VD12", "VD13", "VD14"};

struct BoxGroup {
  const char* group;
  std::initializer_list<const char*> boxes;
};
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

// Editor fields: label, value control; the first value is guarded by its label.
constexpr ProtocolItem Fields[] = {
    {"M57_Worck", "M57_Worck_B"},           {"M57Blok_DI", "M57Blok_DI_B"},
    {"M57_I", "M57_I_T"},                   {"M57_T", "M57_T_T"},
    {"M57_Behaviour", "M57_Behaviour_B"},   {"M57_Acceler_En", "M57_Acceler_En_B"},
    {"M57_Acceler", "M57_Acceler_T"},       {"M57_Start_APV", "M57_Start_APV_B"},
};
constexpr const char* Relays[] = {"M57_OutputReleKL1",  "M57_OutputReleKL4",  "M57_OutputReleKL6",
                                  "M57_OutputReleKL7",  "M57_OutputReleKL9",  "M57_OutputReleKL10",
                                  "M57_OutputReleKL11", "M57_OutputReleKL12"};

const TCheckBox& Box(const ProtocolRun& run, const char* name) {
  return dynamic_cast<const TCheckBox&>(run.Control(name));
}

// A plain title, then the boxes' captions and their texts.
void WriteBoxes(ProtocolRun& run, const char* group, std::span<const std::string> boxes) {
  run.BlockTitle(run.Text(group));
  for (const std::string& b : boxes) run.Caption(run.Text(b.c_str()));
  for (const std::string& b : boxes) run.Value(run.CheckText(Box(run, b.c_str())));
}

void WriteConfiguration(ProtocolRun& run) {
  WriteProtocolSection(run, "TabSheet3", General);
  for (int n = FirstInput; n <= LastInput; ++n) {
    std::vector<std::string> boxes;
    for (const char* b : InputBoxes) boxes.push_back("M57DI" + std::to_string(n) + b);
    WriteBoxes(run, ("M7GroupBoxDI" + std::to_string(n)).c_str(), boxes);
  }
  for (const BoxGroup& g : BoxGroups) WriteBoxes(run, g.group, std::vector<std::string>(g.boxes.begin(), g.boxes.end()));
}

TListBox* FunctionList(TForm1& form) { return form.FindPageList(PageList::M57Group); }

void WriteFunction(ProtocolRun& run) {
  run.BlockTitle(run.Text("M57_Setting_Group"));
  const bool relays = run.Control("M57_OutputRele").Visible();
  const String relayCaption = run.Text("M57_OutputRele");
  for (const ProtocolItem& f : Fields)
    if (run.Control(f.caption).Visible()) run.Caption(run.Text(f.caption));
  if (relays)
    for (const char* r : Relays)
      if (run.Control(r).Visible()) run.Caption(relayCaption + run.Text(r));
  for (size_t i = 0; i < std::size(Fields); ++i)
    if (run.Control(i == 0 ? Fields[i].caption : Fields[i].value).Visible()) run.Value(run.Text(Fields[i].value));
  if (relays)
    for (const char* r : Relays)
      if (run.Control(r).Visible()) run.Value(run.CheckText(Box(run, r)));
}

}  // namespace

void WriteProtocolM7(ProtocolRun& run) {
  WriteConfiguration(run);
  TForm1& f = run.F;
  TListBox* list = FunctionList(f);
  RunPageOperation(f, PageOp::M57ListBoxMacke, list ? list->ItemIndex() : -1);
  if (list && list->OnClick) list->OnClick(list);
  run.SectionTitle(run.Text("TabSheet18"));
  for (int r = 0; list && r < list->Count(); ++r) {
    RunPageOperation(f, PageOp::M57ListBoxMacke, r);
    WriteFunction(run);
  }
}

// The editor shows again the function the list selects.
void ReshowM7(TForm1& form) {
  if (TListBox* list = FunctionList(form)) RunPageOperation(form, PageOp::M57ListBoxMacke, list->ItemIndex());
}
