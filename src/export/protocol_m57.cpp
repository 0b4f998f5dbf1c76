// M57 (code 11) setting groups: every function of the list shown in the
// editor in turn and copied in the fixed rows of its kind, whether the
// editor shows a field or not.
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>

#include "app/pagehost.h"
#include "export/protocol_mn5.h"
#include "pages/mn5/mn5page.h"
#include "vcl/comctrls.h"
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

// One row of a block, in writing order (the rows of
// TMN5Page::ProtocolM57Rows): a label and its edit or combo, or (box set) a
// group box's caption joined directly to a check box's caption, valued by
// the box.
struct FieldRow {
  bool box;
  uint8_t kinds;  // the block kinds that have the row
};

constexpr FieldRow Fields[] = {
    {false, Kinds({Mtz, Znz, Obr, Apv1, Apv2})},  // MN5_Worck
    // DI5 and DI6 have no rows; DI12 has one although the editor hides it.
    {true, Blocking},  // MN5Blok_DI3
    {true, Blocking},  // MN5Blok_DI4
    {true, Blocking},  // MN5Blok_DI7
    {true, Blocking},  // MN5Blok_DI8
    {true, Blocking},  // MN5Blok_DI9
    {true, Blocking},  // MN5Blok_DI10
    {true, Blocking},  // MN5Blok_DI11
    {true, Blocking},  // MN5Blok_DI12
    {false, Blocking},                                    // MN5_I
    {false, Kinds({Mtz, Znz, Obr, Apv1, Apv2, Urov})},    // MN5_T
    {false, Kinds({Mtz})},                                // MN5_Behaviour
    {false, Kinds({Mtz})},                                // MN5_Acceler_En
    {false, Kinds({Mtz})},                                // MN5_Acceler
    {false, Relays},                                      // MN5_Start_APV
    // The editor leaves this caption empty for МТЗ and ЗНЗ; the row stays.
    {false, Kinds({Mtz, Znz})},  // MN5_Dirrect
    {false, Kinds({Mtz})},       // MN5_Blok
    // KL3 has no operate row, although the editor shows its box.
    {true, Relays},  // MN5_OutputReleKL1
    {true, Relays},  // KL4
    {true, Relays},  // KL6
    {true, Relays},  // KL7
    {true, Relays},  // KL9
    {true, Relays},  // KL10
    {true, Relays},  // KL11
    {true, Relays},  // KL12
    {true, Relays},  // MN5_LZSOutputReleKL3
    {true, Relays},  // MN5_LZSOutputReleKL6
    {true, Relays},  // MN5_UROVReleKL4
    {true, Relays},  // MN5_UROVReleKL7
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
  int sheet;  // the section title's tab sheet (its number)
  PageList list;
  PageOp click;  // the list's click: the read of the group
  PageOp show;   // the editor for one row
  int group;
};
constexpr GroupPage Group1{18, PageList::MN5Group1, PageOp::MN5ListBoxClick, PageOp::MN5ListBoxMacke, 1};
constexpr GroupPage Group2{19, PageList::MN5Group2, PageOp::MN5ListBox_2Click, PageOp::MN5ListBox_2Macke, 2};

int SelectedRow(TPageHost& host, PageList list) {
  TListBox* l = host.FindPageList(list);
  return l ? l->ItemIndex() : -1;
}

void WriteBlock(ProtocolRun& run, const TControl* title, const ProtocolItems& rows, Kind kind) {
  const auto text = [](const TControl* c) { return ProtocolRun::Text(c); };
  run.BlockTitle(text(title));
  for (size_t i = 0; i < std::size(Fields); ++i)
    if (Fields[i].kinds >> kind & 1)
      run.Caption(Fields[i].box ? text(rows[i].caption) + text(rows[i].value) : text(rows[i].caption));
  for (size_t i = 0; i < std::size(Fields); ++i) {
    if (!(Fields[i].kinds >> kind & 1)) continue;
    if (Fields[i].box)
      run.Value(run.CheckText(dynamic_cast<const TCheckBox&>(*rows[i].value)));
    else
      run.Value(text(rows[i].value));
  }
}

void WriteGroup(ProtocolRun& run, const GroupPage& g) {
  TPageHost& f = run.Host;
  RunPageOperation(f, g.click);
  WaitForGroupRead(run);
  run.SectionTitle(ProtocolRun::Text(f.TabSheet(g.sheet)));
  const TMN5Page* page = f.Page<TMN5Page>();
  if (!page) return;
  const TControl* title = g.group == 1 ? page->MN5_Setting_Group : page->MN5_Setting_Group_2;
  const ProtocolItems rows = page->ProtocolM57Rows(g.group);
  if (rows.size() != std::size(Fields)) throw std::logic_error("Протокол: строки групп М57");
  TListBox* list = f.FindPageList(g.list);
  for (int r = 0; list && r < list->Count(); ++r) {
    if (r >= static_cast<int>(std::size(KindOfRow))) continue;
    RunPageOperation(f, g.show, r);
    WriteBlock(run, title, rows, KindOfRow[r]);
  }
}

}  // namespace

void WriteM57GroupPages(ProtocolRun& run) {
  TPageHost& f = run.Host;
  RunPageOperation(f, Group1.show, SelectedRow(f, Group1.list));
  WriteGroup(run, Group1);
  RunPageOperation(f, Group1.show, SelectedRow(f, Group1.list));
  WriteGroup(run, Group2);
  RunPageOperation(f, Group2.show, SelectedRow(f, Group2.list));
}
