// The MN5 pages' part of opening and refreshing a terminal.
#include <string>

#include "app/pagehost.h"
#include "link/modbus.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "vcl/graphics.h"
#include "app/modeltable.h"
#include "app/named.h"
#include "pages/mn5/mn5page.h"
#include "vcl/stdctrls.h"

namespace {

// A null list reads as row -1.
int RowOf(const TListBox* list) { return list ? list->ItemIndex() : -1; }

// The sixteen boxes MN5DI<group>VD1 .. VD16, in the order given.
std::array<TControl*, 16> MatrixRow(const NamedControls& c, int group, const std::array<int, 16>& order) {
  // Slot i holds the box named by order[i]. ArrangeMatrixRow therefore applies box i + 1's
  // visibility rule to that control.
  std::array<TControl*, 16> boxes{};
  for (int i = 0; i < 16; ++i)
    boxes[i] = c(("MN5DI" + std::to_string(group) + "VD" + std::to_string(order[i])).c_str());
  return boxes;
}
constexpr std::array<int, 16> kInOrder = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

constexpr std::initializer_list<const char*> kDirectionControls = {
    "MN5Vect_diagr",   "MN5_Dirrect",       "MN5_UGL_max",       "MN5_With_max",
    "MN5_Dirrect_B",   "MN5_UGL_max_T",     "MN5_UGL_max_T_G",   "MN5_With_max_T",
    "MN5_With_max_T_G", "MN5Vect_diagr_2",  "MN5_Dirrect_2",     "MN5_UGL_max_2",
    "MN5_With_max_2",  "MN5_Dirrect_B_2",   "MN5_UGL_max_T_2",   "MN5_UGL_max_T_G_2",
    "MN5_With_max_T_2", "MN5_With_max_T_G_2"};
constexpr std::initializer_list<const char*> kStartOfZeroSequence = {
    "MN5_Pusk_UO", "MN5_Pusk_UO_B", "MN5_Pusk_UO_2", "MN5_Pusk_UO_B_2"};

}  // namespace

void TMN5Page::ArrangeMatrixRows(int type) {
  const NamedControls c(Host.Window());
  if (type == DevMN5) {
    // The MN5 list skips group 12. The FR5 list stops at 16 and handles 8 before 7.
    for (int g : {7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20}) ArrangeMatrixRow(MatrixRow(c, g, kInOrder));
  } else if (type == DevFR5) {
    for (int g : {8, 7, 9, 10, 11, 13, 14, 15, 16}) ArrangeMatrixRow(MatrixRow(c, g, kInOrder));
  } else if (type == DevM57) {
    // For M57, group 7's row swaps VD11 and VD14, and group 8's row swaps VD12 and VD14, so the
    // device-type rule falls on the swapped boxes.
    ArrangeMatrixRow(MatrixRow(c, 7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 12, 13, 11, 15, 16}));
    ArrangeMatrixRow(MatrixRow(c, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 13, 12, 15, 16}));
    // VD15 of both M57 rows is hidden after arranging, whatever ArrangeMatrixRow decided.
    c.Hide({"MN5DI7VD15", "MN5DI8VD15"});
  }
}

void TMN5Page::ShowSettings(int type) {
  // MN5 and M57 share ShowMN5Config. Both group editors are then refreshed for the rows currently
  // selected.
  if (type == DevFR5)
    ShowFR5Config();
  else
    ShowMN5Config();
  MN5ListBoxMacke(RowOf(MN5ListBox));
  MN5ListBox_2Macke(RowOf(MN5ListBox_2));
}

void TMN5Page::OnTerminalOpened(const TerminalOpened& t) {
  // Only MN5 is handled here. An emulated terminal is skipped until its first refresh has
  // finished.
  if (t.Type != DevMN5 || (t.Emulated && !t.Refreshed)) return;
  SetupMN5Pages();
  FillMN5EditorLists();
  // The emulated MN5 after its first refresh: the configuration view chosen again.
  if (t.Refreshed) MN5_ConfBoxClick(nullptr);
}

void TMN5Page::OnRefreshDone(const RefreshDone& r) {
  if (r.Type == DevMN5 || r.Type == DevFR5 || r.Type == DevM57) {
    const NamedControls c(Host.Window());
    ArrangeMatrixRows(r.Type);
    if (r.Type == DevM57) {
      SetupMN5Pages();
      FillMN5EditorLists();
    }
    c.SetVisible(kDirectionControls, r.Type == DevMN5);
    if (r.Type == DevFR5) c.Show({"MN5_VD", "MN5_VD_2"});
    c.SetVisible(kStartOfZeroSequence, r.Type != DevM57);
    if (r.Type != DevFR5) c.Hide({"MN5_VD", "MN5_VD_2"});
    if (r.Type == DevFR5) {
      SetupFR5Pages();
      FillFR5EditorLists();
    }
    // The save buttons are shown, and the password button enabled, only while the gate is open.
    c.SetVisible({"MN5SaveSet2", "MN5SaveSet1"}, r.GateOpen);
    MN5SaveConf->SetVisible(r.GateOpen);
    MN5SaveConfNew_parol->SetEnabled(r.GateOpen);
    // This runs last, so the editors load after the layout and set-up above.
    ShowSettings(r.Type);
  }
}
