// M57 (code 11) setting groups: every function of the list shown in the
// editor in turn and copied in the fixed rows of its kind, whether the
// editor shows a field or not.
#include <cstdint>
#include <iterator>
#include <string>

#include "app/mainform.h"
#include "export/protocol_mn5.h"
#include "vcl/stdctrls.h"

namespace {

enum Kind : uint8_t { Mtz, Znz, Obr, Apv1, Apv2, Urov, KindCount };

constexpr uint8_t Kinds(std::initializer_list<Kind> ks) {
  uint8_t m = 0;
  for (Kind k : ks) m = static_cast<uint8_t>(m | 1u << k);
  return m;
}
constexpr uint8_t Blocking = Kinds({Mtz, Znz, Obr, Apv1});
constexpr uint8_t Relays = Kinds({Mtz, Znz, Obr});

// One row of a block, in writing order: a label and its edit or combo, or
// (box set) a group box's caption joined directly to a check box's caption,
// valued by the box. Names are group 1's; group 2 adds "_2".
struct FieldRow {
  const char* caption;
  const char* value;
  bool box;
  uint8_t kinds;  // the block kinds that have the row
};

constexpr FieldRow Fields[] = {
    {"MN5_Worck", "MN5_Worck_B", false, Kinds({Mtz, Znz, Obr, Apv1, Apv2})},
    // DI5 and DI6 have no rows; DI12 has one although the editor hides it.
    {"MN5Blok_DI", "MN5Blok_DI3", true, Blocking},
    {"MN5Blok_DI", "MN5Blok_DI4", true, Blocking},
    {"MN5Blok_DI", "MN5Blok_DI7", true, Blocking},
    {"MN5Blok_DI", "MN5Blok_DI8", true, Blocking},
    {"MN5Blok_DI", "MN5Blok_DI9", true, Blocking},
    {"MN5Blok_DI", "MN5Blok_DI10", true, Blocking},
    {"MN5Blok_DI", "MN5Blok_DI11", true, Blocking},
    {"MN5Blok_DI", "MN5Blok_DI12", true, Blocking},
    {"MN5_I", "MN5_I_T", false, Blocking},
    {"MN5_T", "MN5_T_T", false, Kinds({Mtz, Znz, Obr, Apv1, Apv2, Urov})},
    {"MN5_Behaviour", "MN5_Behaviour_B", false, Kinds({Mtz})},
    {"MN5_Acceler_En", "MN5_Acceler_En_B", false, Kinds({Mtz})},
    {"MN5_Acceler", "MN5_Acceler_T", false, Kinds({Mtz})},
    {"MN5_Start_APV", "MN5_Start_APV_B", false, Relays},
    // The editor leaves this caption empty for МТЗ and ЗНЗ; the row stays.
    {"MN5_Dirrect", "MN5_Dirrect_B", false, Kinds({Mtz, Znz})},
    {"MN5_Blok", "MN5_Blok_B", false, Kinds({Mtz})},
    // KL3 has no operate row, although the editor shows its box.
    {"MN5_OutputRele", "MN5_OutputReleKL1", true, Relays},
    {"MN5_OutputRele", "MN5_OutputReleKL4", true, Relays},
    {"MN5_OutputRele", "MN5_OutputReleKL6", true, Relays},
    {"MN5_OutputRele", "MN5_OutputReleKL7", true, Relays},
    {"MN5_OutputRele", "MN5_OutputReleKL9", true, Relays},
    {"MN5_OutputRele", "MN5_OutputReleKL10", true, Relays},
    {"MN5_OutputRele", "MN5_OutputReleKL11", true, Relays},
    {"MN5_OutputRele", "MN5_OutputReleKL12", true, Relays},
    {"MN5_LZSOutputRele", "MN5_LZSOutputReleKL3", true, Relays},
    {"MN5_LZSOutputRele", "MN5_LZSOutputReleKL6", true, Relays},
    {"MN5_UROVRele", "MN5_UROVReleKL4", true, Relays},
    {"MN5_UROVRele", "MN5_UROVReleKL7", true, Relays},
};

constexpr int FieldCount(Kind k) {
  int n = 0;
  for (const FieldRow& f : Fields) n += f.kinds >> k & 1;
  return n;
}
static_assert(FieldCount(Mtz) == 29 && FieldCount(Znz) == 25 && FieldCount(Obr) == 24);
static_assert(FieldCount(Apv1) == 11 && FieldCount(Apv2) == 2 && FieldCount(Urov) == 1);

// The block kind of each row of the function list; later rows write nothing.
constexpr Kind KindOfRow[] = {Mtz, Mtz, Mtz, Znz, Znz, Obr, Obr, Apv1, Apv2, Urov};

// What differs between the two group pages.
struct GroupPage {
  const char* sheet;  // the section title's tab sheet
  PageList list;
  PageOp click;  // the list's click: the read of the group
  PageOp show;   // the editor for one row
  const char* suffix;
};
constexpr GroupPage Group1{"TabSheet18", PageList::MN5Group1, PageOp::MN5ListBoxClick, PageOp::MN5ListBoxMacke, ""};
constexpr GroupPage Group2{"TabSheet19", PageList::MN5Group2, PageOp::MN5ListBox_2Click, PageOp::MN5ListBox_2Macke, "_2"};

int SelectedRow(TForm1& form, PageList list) {
  TListBox* l = form.FindPageList(list);
  return l ? l->ItemIndex() : -1;
}

void WriteBlock(ProtocolRun& run, Kind kind, const std::string& suffix) {
  const auto text = [&](const char* name) { return run.Text((name + suffix).c_str()); };
  run.BlockTitle(text("MN5_Setting_Group"));
  for (const FieldRow& f : Fields)
    if (f.kinds >> kind & 1) run.Caption(f.box ? text(f.caption) + text(f.value) : text(f.caption));
  for (const FieldRow& f : Fields) {
    if (!(f.kinds >> kind & 1)) continue;
    if (f.box)
      run.Value(run.CheckText(dynamic_cast<const TCheckBox&>(run.Control((f.value + suffix).c_str()))));
    else
      run.Value(text(f.value));
  }
}

void WriteGroup(ProtocolRun& run, const GroupPage& g) {
  TForm1& f = run.F;
  RunPageOperation(f, g.click);
  WaitForGroupRead(run);
  run.SectionTitle(run.Text(g.sheet));
  TListBox* list = f.FindPageList(g.list);
  for (int r = 0; list && r < list->Count(); ++r) {
    if (r >= static_cast<int>(std::size(KindOfRow))) continue;
    RunPageOperation(f, g.show, r);
    WriteBlock(run, KindOfRow[r], g.suffix);
  }
}

}  // namespace

void WriteM57GroupPages(ProtocolRun& run) {
  TForm1& f = run.F;
  RunPageOperation(f, Group1.show, SelectedRow(f, Group1.list));
  WriteGroup(run, Group1);
  RunPageOperation(f, Group1.show, SelectedRow(f, Group1.list));
  WriteGroup(run, Group2);
  RunPageOperation(f, Group2.show, SelectedRow(f, Group2.list));
}
