// KPDN7L cabinet monitor: both pages, after asking for their reads (which
// nothing waits for).
#include "export/protocol.h"

#include "app/pagehost.h"
#include "pages/small/smallpage.h"
#include "vcl/comctrls.h"

void WriteProtocolKPDN(ProtocolRun& run) {
  RunPageOperation(run.Host, PageOp::RequestKPDNConfig);
  RunPageOperation(run.Host, PageOp::RequestKPDNSettings);
  const TSmallPage* page = run.Host.Page<TSmallPage>();
  if (!page) return;
  using Part = TSmallPage::ProtocolPart;
  WriteProtocolSection(run, run.Host.TabSheet(15), page->ProtocolRows(Part::KPDNConfiguration));
  WriteProtocolSection(run, run.Host.TabSheet(16), page->ProtocolRows(Part::KPDNThresholds));
}
