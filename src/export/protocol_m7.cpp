// M7 (code 9): the configuration page copied as it stands, then every
// function of the settings list shown in the editor in turn, each field
// written only while the editor shows it.
#include "export/protocol.h"

#include <string>

#include "app/pagehost.h"
#include "pages/small/smallpage.h"
#include "vcl/comctrls.h"
#include "vcl/stdctrls.h"

namespace {

void WriteConfiguration(ProtocolRun& run, const TSmallPage& page) {
  WriteProtocolSection(run, run.Host.TabSheet(3), page.ProtocolRows(TSmallPage::ProtocolPart::M7General));
  for (const ProtocolBoxes& g : page.M7ProtocolBoxes()) WriteProtocolBoxes(run, g);
}

TListBox* FunctionList(TPageHost& host) { return host.FindPageList(PageList::M57Group); }

// Each field only while the editor shows it; the first value is guarded by
// its label.
void WriteFunction(ProtocolRun& run, const TSmallPage::M7ProtocolEditor& e) {
  run.BlockTitle(ProtocolRun::Text(e.title));
  const bool relays = e.relayGroup->Visible();
  const String relayCaption = ProtocolRun::Text(e.relayGroup);
  for (const ProtocolItem& f : e.fields)
    if (f.caption->Visible()) run.Caption(ProtocolRun::Text(f.caption));
  if (relays)
    for (const TCheckBox* r : e.relays)
      if (r->Visible()) run.Caption(relayCaption + ProtocolRun::ShownText(*r));
  for (size_t i = 0; i < e.fields.size(); ++i)
    if ((i == 0 ? e.fields[i].caption : e.fields[i].value)->Visible()) run.Value(ProtocolRun::Text(e.fields[i].value));
  if (relays)
    for (const TCheckBox* r : e.relays)
      if (r->Visible()) run.Value(run.CheckText(*r));
}

}  // namespace

void WriteProtocolM7(ProtocolRun& run) {
  TPageHost& f = run.Host;
  const TSmallPage* page = f.Page<TSmallPage>();
  if (!page) return;
  WriteConfiguration(run, *page);
  TListBox* list = FunctionList(f);
  RunPageOperation(f, PageOp::M57ListBoxMacke, list ? list->ItemIndex() : -1);
  if (list && list->OnClick) list->OnClick(list);
  run.SectionTitle(ProtocolRun::Text(f.TabSheet(18)));
  const TSmallPage::M7ProtocolEditor editor = page->M7ProtocolEditorRows();
  for (int r = 0; list && r < list->Count(); ++r) {
    RunPageOperation(f, PageOp::M57ListBoxMacke, r);
    WriteFunction(run, editor);
  }
}

// The editor shows again the function the list selects.
void ReshowM7(TPageHost& host) {
  if (TListBox* list = FunctionList(host)) RunPageOperation(host, PageOp::M57ListBoxMacke, list->ItemIndex());
}
