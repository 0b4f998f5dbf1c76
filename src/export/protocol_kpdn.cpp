// KPDN7L cabinet monitor: both pages, after asking for their reads (which
// nothing waits for).
#include "export/protocol.h"

#include "app/mainform.h"
#include "pages/small/smallpage.h"

void WriteProtocolKPDN(ProtocolRun& run) {
  RunPageOperation(run.F, PageOp::RequestKPDNConfig);
  RunPageOperation(run.F, PageOp::RequestKPDNSettings);
  const TSmallPage* page = run.F.Page<TSmallPage>();
  if (!page) return;
  using Part = TSmallPage::ProtocolPart;
  WriteProtocolSection(run, run.F.TabSheet15, page->ProtocolRows(Part::KPDNConfiguration));
  WriteProtocolSection(run, run.F.TabSheet16, page->ProtocolRows(Part::KPDNThresholds));
}
