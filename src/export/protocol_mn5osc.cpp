// The oscillograph section of the MN5 family: trigger boxes, input boxes and
// the record times as the oscillograph page holds them. The read it asks for
// is not waited for.
#include <span>
#include <string>

#include "app/pagehost.h"
#include "export/protocol_mn5.h"
#include "oscillograph/oscpage.h"
#include "vcl/comctrls.h"
#include "vcl/stdctrls.h"

namespace {

// The short form ends before the ЗМН triggers.
constexpr size_t ShortTriggers = 16;
// Record length, pre-trigger time; the full form adds the repeat start.
constexpr size_t ShortClosing = 2;

// A hidden input box (DI12 to DI18 on the M57 page) holds the form's caption
// or another terminal's: its row is named after its input instead.
String InputCaption(const TOscPage::ProtocolInputBox& in) {
  return in.box->Visible() ? in.box->Caption() : "DI" + std::to_string(in.input);
}

}  // namespace

void WriteMN5OscSection(ProtocolRun& run, bool fullForm) {
  RunPageOperation(run.Host, PageOp::RequestOscSettings);
  run.SectionTitle(ProtocolRun::Text(run.Host.TabSheet(7)));
  const TOscPage* osc = run.Host.Page<TOscPage>();
  if (!osc) return;

  std::vector<const TCheckBox*> triggers = osc->ProtocolTriggerBoxes(true);
  if (!fullForm && triggers.size() > ShortTriggers) triggers.resize(ShortTriggers);
  run.BlockTitle(ProtocolRun::Text(osc->MN5OscEv_GROUP));
  for (const TCheckBox* t : triggers) run.Caption(ProtocolRun::ShownText(*t));
  for (const TCheckBox* t : triggers) run.Value(run.CheckText(*t));

  const std::vector<TOscPage::ProtocolInputBox> inputs = osc->ProtocolInputBoxes(true);
  run.BlockTitle(ProtocolRun::Text(osc->MN5In_Oscillog_G));
  for (const auto& in : inputs) run.Caption(InputCaption(in));
  for (const auto& in : inputs) run.Value(run.CheckText(*in.box));

  const ProtocolItem closing[] = {
      {osc->Oscillog_all_L, osc->Oscillog_all_T},
      {osc->Oscillog_Befor_L, osc->Oscillog_Befor_T},
      {osc->OScPovtStart_L, osc->OScPovtStart_B},
  };
  WriteProtocolItems(run, std::span(closing, fullForm ? std::size(closing) : ShortClosing));
}
