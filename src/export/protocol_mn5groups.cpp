// Group pages 1 and 2 of MN5 and FR5: each function of the settings list
// shown in the editor in turn, each editor row written only while the editor
// shows it.
#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/pagehost.h"
#include "export/protocol_mn5.h"
#include "pages/mn5/mn5page.h"
#include "vcl/comctrls.h"
#include "vcl/stdctrls.h"

namespace {

using Guard = TMN5Page::ProtocolGuard;

// What differs between the two group pages: the list, its editor call, the
// tab sheet of the title and the group.
struct GroupPage {
  PageList list;
  PageOp macke;
  int sheet;
  int group;
};
constexpr GroupPage Group1{PageList::MN5Group1, PageOp::MN5ListBoxMacke, 18, 1};
constexpr GroupPage Group2{PageList::MN5Group2, PageOp::MN5ListBox_2Macke, 19, 2};

class GroupWriter {
 public:
  GroupWriter(ProtocolRun& run, const GroupPage& page) : run_(run), page_(page) {}

  void Put(bool value, const String& text) const {
    if (value)
      run_.Value(text);
    else
      run_.Caption(text);
  }

  // One pass over the rows: captions (values == false) or values.
  void Pass(bool values) const {
    const bool fr5Box = editor_.fr5Box->Visible();
    for (const TMN5Page::ProtocolEditorRow& rc : editor_.rows) {
      if (rc.guard == Guard::Boxes) {
        if (!rc.caption->Visible()) continue;
        const String groupCaption = ProtocolRun::ShownText(*rc.caption);
        for (const TCheckBox* box : rc.boxes) {
          if (!box->Visible()) continue;
          Put(values, values ? run_.CheckText(*box) : groupCaption + ProtocolRun::ShownText(*box));
        }
        continue;
      }
      if (rc.guard == Guard::Fr5Field && !fr5Box) continue;
      const TControl* control = values ? rc.value : rc.caption;
      if (control->Visible()) Put(values, ProtocolRun::ShownText(*control));
    }
  }

  void Block(int r) const {
    RunPageOperation(run_.Host, page_.macke, r);
    run_.BlockTitle(ProtocolRun::ShownText(*editor_.title));
    Pass(false);
    Pass(true);
  }

  TListBox* List() const { return run_.Host.FindPageList(page_.list); }
  int Selected() const {
    TListBox* list = List();
    return list ? list->ItemIndex() : -1;
  }
  void Click() const {
    if (TListBox* list = List(); list && list->OnClick) list->OnClick(list);
  }

  // Title, then one block per list row (the count read anew each time).
  void Write() {
    run_.SectionTitle(ProtocolRun::Text(run_.Host.TabSheet(page_.sheet)));
    if (!Resolve()) return;
    TListBox* list = List();
    for (int r = 0; list && r < list->Count(); ++r) Block(r);
  }

 private:
  // The editor rebuilds for every function, but its controls stay the same.
  bool Resolve() {
    const TMN5Page* page = run_.Host.Page<TMN5Page>();
    if (page) editor_ = page->ProtocolEditorRows(page_.group);
    return page;
  }

  ProtocolRun& run_;
  const GroupPage& page_;
  TMN5Page::ProtocolEditor editor_{};
};

}  // namespace

void WaitForGroupRead(ProtocolRun& run) {
  TPageHost& f = run.Host;
  if (f.Emulating()) return;
  if (!f.WaitForIdleWorker()) throw std::runtime_error("Терминал не отвечает");
}

void WriteMN5GroupPages(ProtocolRun& run) {
  GroupWriter g1(run, Group1);
  GroupWriter g2(run, Group2);
  RunPageOperation(run.Host, Group1.macke, g1.Selected());
  g1.Click();
  WaitForGroupRead(run);
  g1.Write();
  RunPageOperation(run.Host, Group1.macke, g1.Selected());
  g2.Click();
  WaitForGroupRead(run);
  g2.Write();
  RunPageOperation(run.Host, Group2.macke, g2.Selected());
}
