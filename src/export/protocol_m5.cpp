// M5 family (codes 0, 1, 3): the configuration page refilled from the
// register image with the oscillograph start boxes among its rows, then
// stages 0 to 10 of both setting groups, each shown in its editor in turn.
#include "export/protocol.h"

#include <string>
#include <vector>

#include "app/pagehost.h"
#include "oscillograph/oscpage.h"
#include "pages/m5/m5page.h"
#include "vcl/comctrls.h"
#include "vcl/stdctrls.h"

namespace {

// Stage fields in the page's StageRow order.
enum Field { Worck, Block, I, T, Behaviour, AccelerEn, Acceler, BlockGarm2, StartAPV, UROV, KL3, OutRele, DopOutRele };
static_assert(static_cast<int>(Worck) == static_cast<int>(RowWorck) &&
              static_cast<int>(DopOutRele) == static_cast<int>(RowDopOutRele));

struct RowSet {
  std::initializer_list<Field> group1;
  std::initializer_list<Field> group2;
};

// Per stage kind, the fields in writing order.
const RowSet Mtz{{Worck, Block, I, T, Behaviour, AccelerEn, Acceler, BlockGarm2, StartAPV, UROV, KL3, OutRele, DopOutRele},
                 {Worck, Block, I, T, Behaviour, AccelerEn, Acceler, StartAPV, KL3, OutRele, BlockGarm2}};
const RowSet Znz{{Worck, Block, I, T, StartAPV, UROV, KL3, OutRele, DopOutRele},
                 {Worck, Block, I, T, StartAPV, UROV, KL3, OutRele, DopOutRele}};
const RowSet Obr{{Worck, Block, I, T, Behaviour, StartAPV, UROV, KL3, OutRele, DopOutRele},
                 {Worck, Block, I, Behaviour, StartAPV, UROV, KL3, OutRele, DopOutRele}};
const RowSet Apv1{{Worck, Block, I, T, AccelerEn, Acceler}, {Worck, Block, I, T, AccelerEn, Acceler}};
const RowSet Apv2{{Worck, T}, {Worck, T}};
const RowSet Urov{{T, OutRele, DopOutRele}, {T, OutRele, DopOutRele}};
const RowSet* const Stages[] = {&Mtz, &Mtz, &Mtz, &Mtz, &Znz, &Znz, &Obr, &Obr, &Apv1, &Apv2, &Urov};
constexpr int Apv1Stage = 8;

// A configuration row: a label and its edit or combo, or (box set) the
// group box caption joined to a start box's caption, valued by the box.
struct ConfRow {
  const TControl* caption;
  const TControl* value;
  bool box = false;
};

void WriteConfiguration(ProtocolRun& run, const TM5Page& m5, const TOscPage& osc) {
  std::vector<ConfRow> rows;
  for (const ProtocolItem& i : m5.ProtocolRows(TM5Page::ProtocolPart::M5ConfigurationHead))
    rows.push_back({i.caption, i.value});
  rows.push_back({osc.Oscillog_all_L, osc.Oscillog_all_T});
  rows.push_back({osc.Oscillog_Befor_L, osc.Oscillog_Befor_T});
  for (const TCheckBox* b : osc.ProtocolTriggerBoxes(false)) rows.push_back({osc.OscEv_GROUP, b, true});
  for (const TOscPage::ProtocolInputBox& in : osc.ProtocolInputBoxes(false)) rows.push_back({osc.In_Oscillog_G, in.box, true});
  for (const ProtocolItem& i : m5.ProtocolRows(TM5Page::ProtocolPart::M5ConfigurationTail))
    rows.push_back({i.caption, i.value});

  run.SectionTitle(ProtocolRun::Text(run.Host.TabSheet(3)));
  for (const ConfRow& r : rows)
    run.Caption(r.box ? ProtocolRun::Text(r.caption) + " " + ProtocolRun::Text(r.value) : ProtocolRun::Text(r.caption));
  for (const ConfRow& r : rows)
    run.Value(r.box ? run.CheckText(dynamic_cast<const TCheckBox&>(*r.value)) : ProtocolRun::Text(r.value));
}

void WriteGroup(ProtocolRun& run, const TM5Page& m5, const TControl* titleSheet, PageOp show, bool second) {
  run.SectionTitle(ProtocolRun::Text(titleSheet));
  const ProtocolItems rows = m5.ProtocolStageFields(second);
  for (int k = 0; k < static_cast<int>(std::size(Stages)); ++k) {
    RunPageOperation(run.Host, show, k, 0);
    const std::initializer_list<Field>& fields = second ? Stages[k]->group2 : Stages[k]->group1;
    for (Field f : fields) run.Caption(ProtocolRun::Text(rows[f].caption));
    for (Field f : fields) {
      const String value = ProtocolRun::Text(rows[f].value);
      // АПВ 1 hides the acceleration-time edit and loads nothing into it:
      // what it holds is another stage's value, so the cell stays empty.
      run.Value(k == Apv1Stage && f == Acceler ? String() : value);
    }
  }
}

int ListRow(TPageHost& host, PageList name) {
  TListBox* list = host.FindPageList(name);
  return list ? list->ItemIndex() : -1;
}

}  // namespace

void WriteProtocolM5(ProtocolRun& run) {
  RunPageOperation(run.Host, PageOp::ShowConf);
  const TM5Page* m5 = run.Host.Page<TM5Page>();
  const TOscPage* osc = run.Host.Page<TOscPage>();
  if (!m5 || !osc) return;
  WriteConfiguration(run, *m5, *osc);
  WriteGroup(run, *m5, run.Host.TabSheet(4), PageOp::ShowGroup1Stage, false);
  WriteGroup(run, *m5, run.Host.TabSheet(5), PageOp::ShowGroup2Stage, true);
}

// Both stage editors show again the stages their lists select.
void ReshowM5(TPageHost& host) {
  RunPageOperation(host, PageOp::ShowGroup1Stage, ListRow(host, PageList::Group1), 0);
  RunPageOperation(host, PageOp::ShowGroup2Stage, ListRow(host, PageList::Group2), 0);
}
