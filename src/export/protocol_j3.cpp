// J3: the configuration page (refilled first in emulation) and the seven
// voltage protections of setting group 1, each shown on the group page in
// turn.
#include "export/protocol.h"

#include "app/pagehost.h"
#include "pages/m5/m5page.h"
#include "vcl/comctrls.h"
#include "vcl/stdctrls.h"

namespace {

// Items 0 to 3 (ЗМН, ЗПН) have a blocking row, 4 to 6 (ЗНЗ, ОБР) do not.
constexpr StageRow WithBlocking[] = {RowWorck, RowBlock, RowI, RowT};
constexpr StageRow WithoutBlocking[] = {RowWorck, RowI, RowT};
constexpr int ProtectionCount = 7;
constexpr int FirstWithoutBlocking = 4;

template <size_t N>
ProtocolItems Pick(const ProtocolItems& fields, const StageRow (&rows)[N]) {
  ProtocolItems out;
  for (StageRow r : rows) out.push_back(fields[static_cast<size_t>(r)]);
  return out;
}

}  // namespace

void WriteProtocolJ3(ProtocolRun& run) {
  RunPageOperation(run.Host, PageOp::RequestConfRead);
  const TM5Page* page = run.Host.Page<TM5Page>();
  if (!page) return;
  WriteProtocolSection(run, run.Host.TabSheet(3), page->ProtocolRows(TM5Page::ProtocolPart::J3Configuration));
  run.SectionTitle(ProtocolRun::Text(run.Host.TabSheet(4)));
  const ProtocolItems fields = page->ProtocolStageFields(false);
  const ProtocolItems withBlocking = Pick(fields, WithBlocking), withoutBlocking = Pick(fields, WithoutBlocking);
  for (int item = 0; item < ProtectionCount; ++item) {
    RunPageOperation(run.Host, PageOp::ShowJ3Group, item, 0);
    WriteProtocolItems(run, item < FirstWithoutBlocking ? withBlocking : withoutBlocking);
  }
}

// The group page shows the protection its list selects again, so that a
// save from it writes that protection's registers.
void ReshowJ3(TPageHost& host) {
  if (auto* list = host.FindPageList(PageList::Group1); list && list->ItemIndex() >= 0)
    RunPageOperation(host, PageOp::ShowJ3Group, list->ItemIndex(), 0);
}
