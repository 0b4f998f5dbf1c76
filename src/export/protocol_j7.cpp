// J7 regulator: the configuration page and the two setting-group pages as
// they stand (typing not yet saved included).
#include "export/protocol.h"

#include "app/pagehost.h"
#include "pages/small/smallpage.h"
#include "vcl/comctrls.h"

void WriteProtocolJ7(ProtocolRun& run) {
  // The configuration read of the M5 family, as the terminal's pages share
  // its registers; nothing waits for it.
  RunPageOperation(run.Host, PageOp::RequestConfRead);
  const TSmallPage* page = run.Host.Page<TSmallPage>();
  if (!page) return;
  using Part = TSmallPage::ProtocolPart;
  WriteProtocolSection(run, run.Host.TabSheet(3), page->ProtocolRows(Part::J7Configuration));
  WriteProtocolSection(run, run.Host.TabSheet(8), page->ProtocolRows(Part::J7Group1));
  WriteProtocolSection(run, run.Host.TabSheet(9), page->ProtocolRows(Part::J7Group2));
}
