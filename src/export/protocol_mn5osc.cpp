// The oscillograph section of the MN5 family: trigger boxes, input boxes and
// the record times as the oscillograph page holds them. The read it asks for
// is not waited for.
#include <span>
#include <string>

#include "app/mainform.h"
#include "export/protocol_mn5.h"
#include "vcl/stdctrls.h"

namespace {

// Start and operation of each function; the short form ends before ЗМН.
constexpr const char* Triggers[] = {
    "MN5MTZ_1_S_C", "MN5MTZ_1_W_C", "MN5MTZ_2_S_C", "MN5MTZ_2_W_C", "MN5MTZ_3_S_C",
    "MN5MTZ_3_W_C", "MN5MTZ_4_S_C", "MN5MTZ_4_W_C", "MN5ZNZ_1_S_C", "MN5ZNZ_1_W_C",
    "MN5ZNZ_2_S_C", "MN5ZNZ_2_W_C", "MN5OBR_1_S_C", "MN5OBR_1_W_C", "MN5OBR_2_S_C",
    "MN5OBR_2_W_C", "MN5ZMN_1_S_C", "MN5ZMN_1_W_C", "MN5ZMN_2_S_C", "MN5ZMN_2_W_C",
};
constexpr size_t ShortTriggers = 16;

// Inputs with a row (never DI5, DI6): the box of DIn is MN5DI<n>_C.
constexpr int Inputs[] = {3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};

// Record length, pre-trigger time; the full form adds the repeat start.
constexpr ProtocolItem Closing[] = {
    {"Oscillog_all_L", "Oscillog_all_T"},
    {"Oscillog_Befor_L", "Oscillog_Befor_T"},
    {"OScPovtStart_L", "OScPovtStart_B"},
};
constexpr size_t ShortClosing = 2;

const TCheckBox& Box(const ProtocolRun& run, const String& name) {
  return dynamic_cast<const TCheckBox&>(run.Control(name.c_str()));
}

// A hidden input box (DI12 to DI18 on the M57 page) holds the form's caption
// or another terminal's: its row is named after its input instead.
String InputCaption(const ProtocolRun& run, int input) {
  const TCheckBox& box = Box(run, "MN5DI" + std::to_string(input) + "_C");
  return box.Visible() ? box.Caption() : "DI" + std::to_string(input);
}

}  // namespace

void WriteMN5OscSection(ProtocolRun& run, bool fullForm) {
  RunPageOperation(run.F, PageOp::RequestOscSettings);
  run.SectionTitle(run.Text("TabSheet7"));

  const std::span<const char* const> triggers(Triggers, fullForm ? std::size(Triggers) : ShortTriggers);
  run.BlockTitle(run.Text("MN5OscEv_GROUP"));
  for (const char* t : triggers) run.Caption(run.Text(t));
  for (const char* t : triggers) run.Value(run.CheckText(Box(run, t)));

  run.BlockTitle(run.Text("MN5In_Oscillog_G"));
  for (int n : Inputs) run.Caption(InputCaption(run, n));
  for (int n : Inputs) run.Value(run.CheckText(Box(run, "MN5DI" + std::to_string(n) + "_C")));

  WriteProtocolItems(run, std::span(Closing, fullForm ? std::size(Closing) : ShortClosing));
}
