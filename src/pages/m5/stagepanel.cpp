// The stage editor of a setting-group page: list, panel with fifteen rows,
// save button and its "Запись" label, at the positions of the original form.
#include "pages/m5/stagepanel.h"

#include "app/placement.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

namespace {

enum class Input { Choice, Edit };
struct RowNames {
  const char* label;
  const char* input;
  const char* spin;  // nullptr: a choice row
};
// Names of each row in StageRow order, so kRows[r] builds row r. A row with a spin name gets an
// edit and a spin button; a row without one gets a drop-down list. Group 2 appends "_1" to every
// name.
constexpr RowNames kRows[StageRowCount] = {
    {"MTZ_Worck", "MTZ_Worck_B", nullptr},
    {"MTZ_Block", "MTZ_Block_B", nullptr},
    {"MTZ_I", "MTZ_I_T", "MTZ_I_T_G"},
    {"MTZ_T", "MTZ_T_T", "MTZ_T_T_G"},
    {"MTZ_Behaviour", "MTZ_Behaviour_B", nullptr},
    {"MTZ_Acceler_En", "MTZ_Acceler_En_B", nullptr},
    {"MTZ_Acceler", "MTZ_Acceler_T", "MTZ_Acceler_T_G"},
    {"MTZ_Block_Garm2", "MTZ_Block_Garm2_B", nullptr},
    {"MTZ_Start_APV", "MTZ_Start_APV_B", nullptr},
    {"MTZ_UROV", "MTZ_UROV_B", nullptr},
    {"MTZ_KL3", "MTZ_KL3_B", nullptr},
    {"MTZ_Out_Rele", "MTZ_Out_Rele_B", nullptr},
    {"MTZ__dop_Out_Rele", "MTZ__dop_Out_Rele_B", nullptr},
    {"ZNZ_BEG_Zone", "ZNZ_BEG_Zone_T", "ZNZ_BEG_Zone_T_G"},
    {"ZNZ_END_Zone", "ZNZ_END_Zone_T", "ZNZ_END_Zone_T_G"},
};

}  // namespace

// dynamic_cast gives null when the row was built as the other kind. For example, Choice(RowI) is
// null because row 2 is an edit row.
TComboBox* StagePanel::Choice(StageRow r) const { return dynamic_cast<TComboBox*>(inputs[r]); }
TEdit* StagePanel::Edit(StageRow r) const { return dynamic_cast<TEdit*>(inputs[r]); }

// Rows built as drop-down lists have a null spins entry, so only their label and input are
// touched.
void StagePanel::SetRowVisible(StageRow r, bool on) const {
  labels[r]->SetVisible(on);
  inputs[r]->SetVisible(on);
  if (spins[r]) spins[r]->SetVisible(on);
}

// Enabling and visibility move together here: a row made unavailable is also hidden, and one made
// available is shown again.
void StagePanel::SetRowAvailable(StageRow r, bool on) const {
  labels[r]->SetEnabled(on);
  inputs[r]->SetEnabled(on);
  if (spins[r]) spins[r]->SetEnabled(on);
  SetRowVisible(r, on);
}

void CreateStagePanel(TForm& f, TTabSheet* sheet, int group, StagePanel& p) {
  // Group 0 keeps the table names as they are; any other group appends "_1", so "MTZ_I_T" becomes
  // "MTZ_I_T_1".
  const String suffix = group ? "_1" : "";
  p.group = group;
  p.list = PlaceControl<TListBox>(&f, sheet, group ? "ListBox2" : "ListBox1", 0, 8, 121, 233);
  // Owner-drawn with a fixed item height, so every item is painted by the page's draw handler,
  // which colours stages by their register values.
  p.list->SetStyle(lbOwnerDrawFixed);
  p.list->SetAccessibleName("Функции");
  p.list->SetItemHeight(24);
  p.list->Font()->SetHeight(-19);
  p.list->Font()->SetStyle({fsBold});
  // The two groups' panels differ by one pixel in top and width.
  p.box = group ? PlaceControl<TGroupBox>(&f, sheet, "MTZ_2", 128, 0, 497, 393)
                : PlaceControl<TGroupBox>(&f, sheet, "MTZ", 128, 1, 496, 393);
  p.box->Font()->SetHeight(-15);
  p.box->Font()->SetStyle({fsBold});
  for (int r = 0; r < StageRowCount; ++r) {
    const RowNames& n = kRows[r];
    // Rows are 24 pixels apart from 24 down: row 0 at 24, row 14 at 24 + 336 = 360. Each label
    // sits 8 pixels lower to line up with its input's text.
    const int top = 24 + 24 * r;
    // The rows' own font, not the panel caption's.
    TLabel* label = PlaceLabel(&f, p.box, n.label + suffix, "", 16, top + 8);
    label->Font()->SetHeight(-11);
    label->Font()->SetStyle({});
    p.labels[r] = label;
    if (n.spin) {
      // The edit is 129 wide, so the 16-wide spin button placed at 472 ends at 488, next to the
      // 145-wide lists that end at 489.
      auto* edit = PlaceControl<TEdit>(&f, p.box, n.input + suffix, 344, top, 129, 21);
      edit->SetText("");
      edit->Font()->SetHeight(-11);
      edit->Font()->SetStyle({});
      p.inputs[r] = edit;
      auto* spin = PlaceControl<TCSpinButton>(&f, p.box, n.spin + suffix, 472, top, 16, 21);
      spin->SetFocusControl(edit);
      p.spins[r] = spin;
    } else {
      auto* choice = PlaceControl<TComboBox>(&f, p.box, n.input + suffix, 344, top, 145, 21);
      // A drop-down list lets the user only pick items, so ItemIndex is the value the save code
      // reads.
      choice->SetStyle(csDropDownList);
      choice->Font()->SetHeight(-11);
      choice->Font()->SetStyle({});
      p.inputs[r] = choice;
    }
  }
  // The save button and the "Запись" label sit on the sheet below the panel, not inside it.
  p.save = PlaceCaptioned<TButton>(&f, sheet, group ? "SaveSet2" : "SaveSet1", "Сохранить", 232, 408, 120, 25);
  p.save->SetSavesSection(true);
  p.writte = PlaceLabel(&f, sheet, group ? "Writte_2" : "Writte_1", "Запись", 408, 408);
  p.writte->Font()->SetHeight(-16);
  p.writte->Font()->SetStyle({fsBold});
  p.writte->Font()->SetColor(clRed);
  // Starts hidden; CommitAndWrite hands this label to the host's queued write.
  p.writte->SetVisible(false);
}
