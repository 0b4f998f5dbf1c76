// Group pages 1 and 2 of MN5 and FR5: each function of the settings list
// shown in the editor in turn, each editor row written only while the editor
// shows it.
#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/mainform.h"
#include "export/protocol_mn5.h"
#include "link/launchers.h"
#include "pages/mn5/mn5page.h"
#include "vcl/stdctrls.h"

namespace {

// How a row is guarded: a field by its label (caption) and its value control
// (value); a check-box row by its group box and the box; a row of FR5_Box
// also by FR5_Box.
enum class Guard { Field, Boxes, Fr5Field };

struct GroupRow {
  const char* caption;  // label, or the group box of a check-box row
  const char* value;    // value control; for a check-box row the boxes' name stem
  Guard guard = Guard::Field;
  std::span<const int> boxes = {};  // numbers after the stem, in protocol order
};

constexpr int InputBoxes[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr int RelayBoxes[] = {1, 3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16};
// ЛЗШ and УРОВ give only these two each, whatever else their groups show.
constexpr int LzsBoxes[] = {3, 6};
constexpr int UrovBoxes[] = {4, 7};

// The editor rows in protocol order (group-1 names). Characteristic and
// acceleration are written once, after the operate time.
constexpr GroupRow GroupRows[] = {
    {"MN5_Worck", "MN5_Worck_B"},
    {"MN5Blok_DI", "MN5Blok_DI", Guard::Boxes, InputBoxes},
    {"MN5_I", "MN5_I_T"},
    {"MN5_T", "MN5_T_T"},
    {"MN5_Behaviour", "MN5_Behaviour_B"},
    {"MN5_Acceler_En", "MN5_Acceler_En_B"},
    {"MN5_Acceler", "MN5_Acceler_T"},
    {"MN5_Start_APV", "MN5_Start_APV_B"},
    {"MN5_Dirrect", "MN5_Dirrect_B"},
    {"MN5_Blok", "MN5_Blok_B"},
    {"MN5_OutputRele", "MN5_OutputReleKL", Guard::Boxes, RelayBoxes},
    {"MN5_LZSOutputRele", "MN5_LZSOutputReleKL", Guard::Boxes, LzsBoxes},
    {"MN5_UROVRele", "MN5_UROVReleKL", Guard::Boxes, UrovBoxes},
    {"MN5_Pusk_UO", "MN5_Pusk_UO_B"},
    {"MN5_UGL_max", "MN5_UGL_max_T"},
    {"MN5_With_max", "MN5_With_max_T"},
    {"Fr5_1_Kt_L", "Fr5_1_Kt_T", Guard::Fr5Field},
    {"Fr5_1_Krt_L", "Fr5_1_Krt_T", Guard::Fr5Field},
    {"Fr5_1_Block1_L", "Fr5_1_Block1_T", Guard::Fr5Field},
    {"Fr5_1_Block5_L", "Fr5_1_Block5_T", Guard::Fr5Field},
};
static_assert(std::size(GroupRows) == 20);

// What differs between the two group pages: the list, its editor call, the
// tab sheet of the title and the group (a control's name on the page:
// TMN5Page::EditorName).
struct GroupPage {
  PageList list;
  PageOp macke;
  const char* sheet;
  const char* title;  // the editor's group box: the function's title
  int group;
};
constexpr GroupPage Group1{PageList::MN5Group1, PageOp::MN5ListBoxMacke, "TabSheet18", "MN5_Setting_Group", 1};
constexpr GroupPage Group2{PageList::MN5Group2, PageOp::MN5ListBox_2Macke, "TabSheet19", "MN5_Setting_Group", 2};

// The controls of one row, found once per page: the editor rebuilds for
// every function, but its controls stay the same.
struct RowControls {
  const GroupRow* row;
  const TControl* caption;
  const TControl* value;  // null for a check-box row
  std::vector<const TCheckBox*> boxes;
};

class GroupWriter {
 public:
  GroupWriter(ProtocolRun& run, const GroupPage& page) : run_(run), page_(page) {}

  const TControl& C(const String& group1Name) const {
    return run_.Control(TMN5Page::EditorName(group1Name, page_.group).c_str());
  }

  void Put(bool value, const String& text) const {
    if (value)
      run_.Value(text);
    else
      run_.Caption(text);
  }

  // One pass over the rows: captions (values == false) or values.
  void Pass(bool values) const {
    const bool fr5Box = fr5Box_->Visible();
    for (const RowControls& rc : rows_) {
      const GroupRow& row = *rc.row;
      if (row.guard == Guard::Boxes) {
        if (!rc.caption->Visible()) continue;
        const String groupCaption = ProtocolRun::ShownText(*rc.caption);
        for (const TCheckBox* box : rc.boxes) {
          if (!box->Visible()) continue;
          Put(values, values ? run_.CheckText(*box) : groupCaption + ProtocolRun::ShownText(*box));
        }
        continue;
      }
      if (row.guard == Guard::Fr5Field && !fr5Box) continue;
      const TControl* control = values ? rc.value : rc.caption;
      if (control->Visible()) Put(values, ProtocolRun::ShownText(*control));
    }
  }

  void Block(int r) const {
    RunPageOperation(run_.F, page_.macke, r);
    run_.BlockTitle(ProtocolRun::ShownText(*title_));
    Pass(false);
    Pass(true);
  }

  TListBox* List() const { return run_.F.FindPageList(page_.list); }
  int Selected() const {
    TListBox* list = List();
    return list ? list->ItemIndex() : -1;
  }
  void Click() const {
    if (TListBox* list = List(); list && list->OnClick) list->OnClick(list);
  }

  // Title, then one block per list row (the count read anew each time).
  void Write() {
    run_.SectionTitle(run_.Text(page_.sheet));
    Resolve();
    TListBox* list = List();
    for (int r = 0; list && r < list->Count(); ++r) Block(r);
  }

 private:
  void Resolve() {
    title_ = &C(page_.title);
    fr5Box_ = &C("FR5_Box");
    rows_.clear();
    for (const GroupRow& row : GroupRows) {
      RowControls rc{&row, &C(row.caption), nullptr, {}};
      if (row.guard == Guard::Boxes) {
        for (int box : row.boxes)
          rc.boxes.push_back(&dynamic_cast<const TCheckBox&>(C(row.value + std::to_string(box))));
      } else {
        rc.value = &C(row.value);
      }
      rows_.push_back(std::move(rc));
    }
  }

  ProtocolRun& run_;
  const GroupPage& page_;
  const TControl* title_ = nullptr;
  const TControl* fr5Box_ = nullptr;
  std::vector<RowControls> rows_;
};

}  // namespace

void WaitForGroupRead(ProtocolRun& run) {
  TForm1& f = run.F;
  if (f.EmulationMode) return;
  if (!WaitForIdleThread(f.LinkHost, &f)) throw std::runtime_error("Терминал не отвечает");
}

void WriteMN5GroupPages(ProtocolRun& run) {
  GroupWriter g1(run, Group1);
  GroupWriter g2(run, Group2);
  RunPageOperation(run.F, Group1.macke, g1.Selected());
  g1.Click();
  WaitForGroupRead(run);
  g1.Write();
  RunPageOperation(run.F, Group1.macke, g1.Selected());
  g2.Click();
  WaitForGroupRead(run);
  g2.Write();
  RunPageOperation(run.F, Group2.macke, g2.Selected());
}
