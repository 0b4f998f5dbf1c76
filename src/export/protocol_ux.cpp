// UX: the one page of the terminal, copied as it stands, under the caption
// of the configuration tab.
#include "export/protocol.h"

#include "app/mainform.h"
#include "pages/small/smallpage.h"

void WriteProtocolUX(ProtocolRun& run) {
  run.SectionTitle(ProtocolRun::Text(run.F.TabSheet3));
  const TSmallPage* page = run.F.Page<TSmallPage>();
  if (!page) return;
  using Part = TSmallPage::ProtocolPart;
  for (Part part : {Part::UXInversions, Part::UXAlgorithms, Part::UXNetwork, Part::UXSettings})
    WriteProtocolItems(run, page->ProtocolRows(part));
}
