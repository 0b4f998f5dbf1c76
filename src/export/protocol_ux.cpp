// UX: the one page of the terminal, copied as it stands, under the caption
// of the configuration tab.
#include "export/protocol.h"

#include "app/pagehost.h"
#include "pages/small/smallpage.h"
#include "vcl/comctrls.h"

void WriteProtocolUX(ProtocolRun& run) {
  run.SectionTitle(ProtocolRun::Text(run.Host.TabSheet(3)));
  const TSmallPage* page = run.Host.Page<TSmallPage>();
  if (!page) return;
  using Part = TSmallPage::ProtocolPart;
  for (Part part : {Part::UXInversions, Part::UXAlgorithms, Part::UXNetwork, Part::UXSettings})
    WriteProtocolItems(run, page->ProtocolRows(part));
}
