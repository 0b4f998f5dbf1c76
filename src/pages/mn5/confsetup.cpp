// Set-up of the MN5-family pages per variant, the layout of the input
// groups, the exclusive check boxes, the step buttons and the page requests.
#include <string>

#include "app/convert.h"
#include "app/pagehost.h"
#include "link/modbus.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "vcl/graphics.h"
#include "app/pagerequest.h"
#include "pages/mn5/confdesign.h"
#include "pages/mn5/mn5page.h"
#include "vcl/extctrls.h"
#include "vcl/stdctrls.h"

namespace {

String Num(int n) { return std::to_string(n); }

// Clear, add in order, select the first item (or none).
template <class List>
void Fill(List* list, Items items, bool select = true) {
  // A null list is skipped, so a control that a page does not have costs nothing here.
  if (!list) return;
  // The update bracket makes the clear and the adds one change of the list rather than one per
  // item.
  list->Items()->BeginUpdate();
  list->Items()->Clear();
  for (const char* s : items) list->Items()->Add(s);
  list->Items()->EndUpdate();
  // With select false the index is -1 and no item is shown; the sync-time combo is filled that
  // way.
  list->SetItemIndex(select ? 0 : -1);
}

// Each row text gets "-group " appended: a row "X" filled for group 2 reads "X-2 ". The list must
// exist, as there is no null check here, and row 0 is selected afterwards.
void FillFunctions(TListBox* list, Items rows, int group) {
  list->Items()->BeginUpdate();
  list->Items()->Clear();
  for (const char* s : rows) list->Items()->Add(String(s) + "-" + Num(group) + " ");
  list->Items()->EndUpdate();
  list->SetItemIndex(0);
}

// Null-tolerant, so the name tables below may list controls that a page lacks.
void SetVisible(TControl* c, bool on) {
  if (c) c->SetVisible(on);
}

}  // namespace

// Rows of the general settings that the M57 lacks.
static const char* const kGeneralRows[] = {
    "MN5Type_dim_L", "MN5Type_dim_B", "MN5_KoefTN", "MN5_KoefTN_T", "MN5_KoefTN_G",
    "MNGist_L",      "MNGist_T",      "MNGist_G",   "MNPcvet_L",    "MNPcvet_B",
    "MNPcvetT_L",    "MNPcvetT_T",    "MNPcvetT_G"};
// RestoreDesign shows all nine again; the M57 set-up hides six of them.
static const char* const kFR5Rows[] = {"FR5_KoefTN", "FR5_KoefTN_T", "FR5_KoefTN_G",
                                       "K_Vir_VN_L", "K_Vir_VN_T",   "K_Vir_VN_G",
                                       "K_Vir_NN_L", "K_Vir_NN_T",   "K_Vir_NN_G"};

// The controls of relay k's three rows on MN5OutputKL.
static std::vector<String> RelayRowNames(int k) {
  // Relay k's six time-row names come first. For example, k = 13 yields eight names and k = 5
  // yields six.
  const String n = Num(k);
  std::vector<String> names = {"MN5T_KL_" + n + "_L", "MN5T_KL_" + n + "_T",
                               "MN5T_KL_" + n + "_G", "MN5T_P_KL_" + n + "_L",
                               "MN5T_P_KL_" + n + "_T", "MN5T_P_KL_" + n + "_G"};
  // Relays 2, 5 and 8 have no mode row, so their mode label and combo names are not added.
  if (k != 2 && k != 5 && k != 8) {
    names.push_back("MN5KL" + n + "_R_L");
    names.push_back("MN5KL" + n + "_R_B");
  }
  return names;
}

// Whatever variant was opened before, the page starts from its design.
void TMN5Page::RestoreDesign() {
  // Every row that a variant's set-up may hide is shown again first. A page opened as M57 and then
  // as MN5 or FR5 therefore gets its general, FR5 and relay 13 to 16 rows back.
  for (const char* n : kGeneralRows) SetVisible(Ctl<TControl>(n), true);
  for (const char* n : kFR5Rows) SetVisible(Ctl<TControl>(n), true);
  for (int k = 13; k <= 16; ++k)
    for (const String& n : RelayRowNames(k)) SetVisible(Ctl<TControl>(n), true);
  // Called after the relay rows are made visible again, because LayoutMN5RelayTimes moves some of
  // those rows on the M57.
  PlaceRelayRowsAsDesigned();
  SetVisible(Ctl<TControl>("MN5inputD4_L"), true);
  // The D4 label gets its design caption back while its combo starts hidden.
  Ctl<TLabel>("MN5inputD4_L")->SetCaption(kInputD4DesignCaption);
  SetVisible(Ctl<TControl>("MN5inputD4_B"), false);
  // Every input group box is shown; only the M57 path of SetupMN5Pages hides groups 16 to 20
  // again.
  for (InputGroup& in : Inputs) in.Box->SetVisible(true);
}

void TMN5Page::CaptionInputGroups(int lastGroup) {
  // Group g is captioned with input number g - 4, so group 7 reads "Вход DI 3".
  for (int g = FirstInputGroup; g <= lastGroup; ++g)
    Input(g).Box->SetCaption("Вход DI " + Num(g - 4));
}

// The lists both set-ups of SetupMN5Pages fill in the same order.
void TMN5Page::FillCommonConfigLists(bool m57) {
  // The M57 hides MN5Type_dim_B together with the other general rows, so its list is not filled.
  if (!m57) Fill(Ctl<TComboBox>("MN5Type_dim_B"), kMeasureType);
  Fill(Ctl<TComboBox>("MN5_Time_trans_B"), kOnOff);
  Fill(Ctl<TComboBox>("MN5Synchr_Time_B"), m57 ? kSyncInputsM57 : kSyncInputs, false);
  Fill(Ctl<TComboBox>("MN5NetControlRS854_B"), kOnOff);
  Fill(Ctl<TComboBox>("MN5Speed_RS485_B"), kSpeeds);
  Fill(Ctl<TComboBox>("MN5VV_En_L_P_B"), kOnOff);
  Fill(Ctl<TComboBox>("MNPcvet_B"), kOnOff);
  Fill(Ctl<TComboBox>("ZOCNEn_B"), m57 ? kNoneAndInputs3To11 : kInputs3To16);
  for (int d = 1; d <= 3; ++d)
    Fill(Ctl<TComboBox>("MN5Invers_inputD" + Num(d) + "_B"), kInversion);
  Fill(Ctl<TComboBox>("MN5inputD4_B"), kInputD4);
  // The M57 hides the D4 row and some FR5 rows, and fills the purpose combos of groups 7 to 11. It
  // then hides group 11's combo, which SetupMN5Pages showed just before calling here.
  if (m57) {
    for (const char* n : {"MN5inputD4_B", "MN5inputD4_L"}) SetVisible(Ctl<TControl>(n), false);
    Input(7).RezRab->SetVisible(false);
    for (const char* n : {"FR5_KoefTN", "FR5_KoefTN_T", "K_Vir_VN_L", "K_Vir_NN_L", "K_Vir_VN_T",
                          "K_Vir_NN_T"})
      SetVisible(Ctl<TControl>(n), false);
    Fill(Input(7).RezRab, kPurposeDI4);
    Fill(Input(8).RezRab, kPurposeDI4);
    Fill(Input(9).RezRab, kPurposeDI5);
    Fill(Input(10).RezRab, kPurposeDI6);
    Fill(Input(11).RezRab, kPurposeDI6);
    Input(11).RezRab->SetVisible(false);
  }
  // Only the relays in kModeRelays have a mode combo to fill.
  for (int k : kModeRelays) Fill(Ctl<TComboBox>("MN5KL" + Num(k) + "_R_B"), kRelayMode);
  // Both lists get the same rows, told apart by the "-1 " or "-2 " suffix.
  FillFunctions(MN5ListBox, m57 ? kFunctionsM57 : kFunctionsMN5, 1);
  FillFunctions(MN5ListBox_2, m57 ? kFunctionsM57 : kFunctionsMN5, 2);
  Fill(MN5_ConfBox, m57 ? kSections9 : kSectionsMN5);
  // For the MN5, the start-stage lists of every input group are filled here. The M57 filled them
  // with its own list before calling, so this branch does not overwrite them.
  if (!m57) {
    Fill(Input(8).RezRab, kPurposeDI4);
    Fill(Input(9).RezRab, kPurposeDI5);
    Fill(Input(10).RezRab, kPurposeDI6);
    for (InputGroup& in : Inputs) Fill(in.MTZ, kStartStages);
  }
}

// The page always starts from RestoreDesign. Type code 8 then takes the full layout with all input
// groups. Any other code takes the M57 layout, which has fewer rows, groups and relays.
void TMN5Page::SetupMN5Pages() {
  RestoreDesign();
  if (Host.TerminalType() == 8) {
    // Step 1 (the general rows) is part of the design just restored.
    CaptionInputGroups(FirstInputGroup + InputGroupCount - 1);
    // Groups 13 to 20 are shown, since RestoreDesign showed every group box only through Inputs.
    for (int g = 13; g <= 20; ++g) Input(g).Box->SetVisible(true);
    MN5OutputDI->SetHeight(kInputDIHeight);
    for (InputGroup& in : Inputs) ArrangeInputGroup(in.VD, in.KL);
    FillCommonConfigLists(false);
    // FillCommonConfigLists(false) leaves visibility alone, so the purpose combos are set
    // afterwards: 7 and 11 hidden, 8 to 10 shown.
    Input(7).RezRab->SetVisible(false);
    Input(11).RezRab->SetVisible(false);
    for (int g = 8; g <= 10; ++g) Input(g).RezRab->SetVisible(true);
    return;
  }
  // The M57's start stages are filled before the common lists, because FillCommonConfigLists(true)
  // does not touch MTZ.
  for (InputGroup& in : Inputs) Fill(in.MTZ, kStartStagesM57);
  // Groups 8 to 11 are shown here. FillCommonConfigLists(true) at the end hides group 11 again, so
  // 8 to 10 stay visible.
  for (int g = 8; g <= 11; ++g) Input(g).RezRab->SetVisible(true);
  for (const char* n : kGeneralRows) SetVisible(Ctl<TControl>(n), false);
  CaptionInputGroups(15);
  for (int g = 13; g <= 15; ++g) Input(g).Box->SetVisible(true);
  for (int g = 16; g <= 20; ++g) Input(g).Box->SetVisible(false);
  // The input panel shrinks to the bottom of group 15 plus a 5 px margin. For example, a box at
  // top 300 with height 60 gives a height of 365.
  MN5OutputDI->SetHeight(Input(15).Box->Top() + Input(15).Box->Height() + 5);
  // Only groups up to 15 are arranged, because 16 to 20 were just hidden.
  for (int g = FirstInputGroup; g <= 15; ++g) ArrangeInputGroup(Input(g).VD, Input(g).KL);
  for (int k = 13; k <= 16; ++k)
    for (const String& n : RelayRowNames(k)) SetVisible(Ctl<TControl>(n), false);
  // This runs after relays 13 to 16 are hidden, so the remaining rows close up under relay 12.
  LayoutMN5RelayTimes();
  FillCommonConfigLists(true);
}

// It follows FillCommonConfigLists(false), but with the FR5's own D4 list, function rows and nine
// sections, and it hides the third inversion row after filling it.
void TMN5Page::SetupFR5Pages() {
  RestoreDesign();
  Input(7).RezRab->SetVisible(false);
  for (int g = 8; g <= 10; ++g) Input(g).RezRab->SetVisible(true);
  Fill(Input(8).RezRab, kPurposeDI4);
  Fill(Input(9).RezRab, kPurposeDI5);
  Fill(Input(10).RezRab, kPurposeDI6);
  Input(11).RezRab->SetVisible(false);
  Fill(Ctl<TComboBox>("MN5Type_dim_B"), kMeasureType);
  for (InputGroup& in : Inputs) ArrangeInputGroup(in.VD, in.KL);
  CaptionInputGroups(FirstInputGroup + InputGroupCount - 1);
  for (int g = 13; g <= 20; ++g) Input(g).Box->SetVisible(true);
  MN5OutputDI->SetHeight(kInputDIHeight);
  Fill(Ctl<TComboBox>("MN5_Time_trans_B"), kOnOff);
  Fill(Ctl<TComboBox>("MN5Synchr_Time_B"), kSyncInputs, false);
  Fill(Ctl<TComboBox>("MN5NetControlRS854_B"), kOnOff);
  Fill(Ctl<TComboBox>("MN5Speed_RS485_B"), kSpeeds);
  Fill(Ctl<TComboBox>("MN5VV_En_L_P_B"), kOnOff);
  Fill(Ctl<TComboBox>("MNPcvet_B"), kOnOff);
  Fill(Ctl<TComboBox>("ZOCNEn_B"), kInputs3To16);
  for (int d = 1; d <= 3; ++d)
    Fill(Ctl<TComboBox>("MN5Invers_inputD" + Num(d) + "_B"), kInversion);
  SetVisible(Ctl<TControl>("MN5Invers_inputD3_L"), false);
  SetVisible(Ctl<TControl>("MN5Invers_inputD3_B"), false);
  Fill(Ctl<TComboBox>("MN5inputD4_B"), kInputD4FR5);
  for (int k : kModeRelays) Fill(Ctl<TComboBox>("MN5KL" + Num(k) + "_R_B"), kRelayMode);
  FillFunctions(MN5ListBox, kFunctionsFR5, 1);
  FillFunctions(MN5ListBox_2, kFunctionsFR5, 2);
  Fill(MN5_ConfBox, kSections9);
}

void TMN5Page::ArrangeInputGroup(const CheckBoxes16& vd, const CheckBoxes16& kl) {
  const auto show = [](TCheckBox* c, bool on) { SetVisible(c, on); };
  // On type code 10, the KL boxes except 2 and 5 are shown. The shown VD boxes, all but 1, 2 and
  // 8, are packed 60 px apart from x = 5: VD3 at 5, VD7 at 245, VD9 at 305, VD10 at 365.
  if (Host.TerminalType() == 10) {
    for (int k = 1; k <= 16; ++k) show(kl[k - 1], k != 2 && k != 5);
    int j = 0;
    for (int k = 1; k <= 16; ++k) {
      TCheckBox* c = vd[k - 1];
      // Empty slots in the box array are skipped, and j advances only for shown boxes.
      if (!c) continue;
      c->SetTop(96);
      const bool on = k != 1 && k != 2 && k != 8;
      c->SetVisible(on);
      if (on) c->SetLeft(5 + 60 * j++);
    }
    return;
  }
  // Other types show KL1 to KL12 without 2 and 5, and VD11 to VD16 only, at 5 + 60 * (k - 11):
  // VD11 at 5, VD16 at 305.
  for (int k = 1; k <= 16; ++k) show(kl[k - 1], k != 2 && k != 5 && k <= 12);
  for (int k = 1; k <= 16; ++k) {
    TCheckBox* c = vd[k - 1];
    if (!c) continue;
    c->SetTop(96);
    c->SetVisible(k >= 11);
    if (k >= 11) c->SetLeft(5 + 60 * (k - 11));
  }
}

void TMN5Page::ArrangeMatrixRow(const std::array<TControl*, 16>& boxes) {
  for (int k = 1; k <= 16; ++k) {
    TControl* c = boxes[k - 1];
    if (!c) continue;
    // Type code 8 shows columns 11 to 15 packed from x = 8 at a 51 px pitch, so 11 is at 8 and 15
    // at 212. Other types keep every box at its own column 8 + 51 * (k - 1) and hide box 8,
    // leaving its column empty.
    if (Host.TerminalType() == 8) {
      c->SetVisible(k >= 11 && k <= 15);
      if (k >= 11) c->SetLeft(8 + 51 * (k - 11));
    } else {
      c->SetVisible(k != 8);
      c->SetLeft(8 + 51 * (k - 1));
    }
  }
}

// M57: the relay-type and release-delay rows move up under the closed-contact
// time row of relay 12.
void TMN5Page::LayoutMN5RelayTimes() {
  // Every named control must exist, as the lookups are not checked. Each row sits 24 px below the
  // last. If relay 12's row is at 400, relay 1's mode row goes to 424, relay 12's to 616, and
  // P_KL_1 to 640.
  int y = Ctl<TControl>("MN5T_KL_12_L")->Top();
  // These are the nine relays up to 12 that have mode rows, the same ones RelayRowNames gives mode
  // names to.
  for (int k : {1, 3, 4, 6, 7, 9, 10, 11, 12}) {
    y += 24;
    Ctl<TControl>("MN5KL" + Num(k) + "_R_L")->SetTop(y);
    Ctl<TControl>("MN5KL" + Num(k) + "_R_B")->SetTop(y);
  }
  // Then all sixteen relays' release-delay rows, including 13 to 16, which the M57 hides.
  for (int k = 1; k <= 16; ++k) {
    y += 24;
    for (const char* part : {"_L", "_T", "_G"})
      Ctl<TControl>("MN5T_P_KL_" + Num(k) + part)->SetTop(y);
  }
}

void TMN5Page::ExclusiveCheckVD(TObject* pressed, const CheckBoxes16& boxes) {
  // Null slots and the pressed box are left alone, so at most the pressed box stays checked, as
  // with radio buttons.
  for (TCheckBox* b : boxes)
    if (b && b != pressed) b->SetChecked(false);
}

void TMN5Page::ExclusiveCheck(TObject* pressed, TCheckBox* a, TCheckBox* b) {
  if (a && a != pressed) a->SetChecked(false);
  if (b && b != pressed) b->SetChecked(false);
}

namespace {

// One spin button and the edit it steps, with the edit's bounds and step.
struct StepRow {
  const char* spin;
  const char* edit;
  double min, max, step;
};
constexpr StepRow kStepRows[] = {
    {"MN5_KoefTT_G", "MN5_KoefTT_T", 1, 4000, 1},
    {"MN5_KoefTTO_G", "MN5_KoefTTO_T", 1, 1000, 1},
    {"MN5_KoefTN_G", "MN5_KoefTN_T", 1, 4000, 1},
    {"FR5_KoefTN_G", "FR5_KoefTN_T", 1, 4000, 1},
    {"MN5Sim_Time_G", "MN5Sim_Time_T", 0, 0.25, 0.01},
    {"MNGist_G", "MNGist_T", 0, 10, 1},
    {"MNPcvetT_G", "MNPcvetT_T", 10, 120, 1},
    {"K_Vir_VN_G", "K_Vir_VN_T", 0.25, 4, 0.01},
    {"K_Vir_NN_G", "K_Vir_NN_T", 0.25, 4, 0.01},
    {"FR5_GROUP_SOED_G", "FR5_GROUP_SOED_T", 0, 11, 1},
    {"MN5Dempf_TIme_G", "MN5Dempf_TIme_T", 3, 25, 1},
    {"MN5Adress_Rele_G", "MN5Adress_Rele_T", 1, 247, 1},
    {"MN5_KKOM_F_CUR1_G", "MN5_KKOM_F_CUR_T", 2, 5, 0.01},
};

}  // namespace

void TMN5Page::WireStepButtons() {
  // Copied into a vector so that the generated rows can be appended to the fixed ones.
  std::vector<StepRow> rows(std::begin(kStepRows), std::end(kStepRows));
  std::vector<String> names;  // keeps the generated names alive
  // The rows hold c_str pointers into names, so names must never reallocate. At two names per row,
  // 42 rows for relays and sections plus one per input group fit in 200 while InputGroupCount is
  // at most 58.
  names.reserve(200);
  const auto add = [&](String spin, String edit, double min, double max, double step) {
    names.push_back(std::move(spin));
    names.push_back(std::move(edit));
    // The element at size - 2 is the spin name pushed just before the edit name.
    rows.push_back({names[names.size() - 2].c_str(), names.back().c_str(), min, max, step});
  };
  for (int g = FirstInputGroup; g < FirstInputGroup + InputGroupCount; ++g)
    add("MN5DI" + Num(g) + "_Time_G", "MN5DI" + Num(g) + "_Time_T", 0, 25000, 1);
  for (int k = 1; k <= 16; ++k) {
    add("MN5T_KL_" + Num(k) + "_G", "MN5T_KL_" + Num(k) + "_T", 5, 50, 1);
    add("MN5T_P_KL_" + Num(k) + "_G", "MN5T_P_KL_" + Num(k) + "_T", 0, 50, 1);
  }
  for (int m = 1; m <= 5; ++m) {
    add("MN5_UREZ_" + Num(m) + "_UCH_G", "MN5_UREZ_" + Num(m) + "_UCH_T", 0.1, 3, 0.01);
    add("MN5_LENGCH_" + Num(m) + "_UCH_G", "MN5_LENGCH_" + Num(m) + "_UCH_T", 0, 50, 0.01);
  }
  for (const StepRow& r : rows) {
    auto* spin = Ctl<TCSpinButton>(r.spin);
    TEdit* edit = Ctl<TEdit>(r.edit);
    // A row whose spin or edit is not on the page gets no handlers.
    if (!spin || !edit) continue;
    // The bounds are copied into locals so that the handlers do not refer to rows, which is gone
    // once this function returns.
    const double min = r.min, max = r.max, step = r.step;
    spin->OnDownClick = [edit, min, max, step](TObject*) {
      // The step helpers take the maximum before the minimum.
      edit->SetText(platform::FloatToStr(StepValueDown(edit->Text(), max, min, step)));
    };
    spin->OnUpClick = [edit, min, max, step](TObject*) {
      edit->SetText(platform::FloatToStr(StepValueUp(edit->Text(), max, min, step)));
    };
  }
}

// The configuration request keeps the busy animation running on a closed port.
void TMN5Page::RequestMN5Config() { Host.ReadPage(ConfigRead, false); }
void TMN5Page::MN5_ConfBoxClick(TObject*) { RequestMN5Config(); }
// The group lists use ReadPage's default for the second argument, unlike the configuration
// request.
void TMN5Page::MN5ListBoxClick(TObject*) { Host.ReadPage(Group1Read); }
void TMN5Page::MN5ListBox_2Click(TObject*) { Host.ReadPage(Group2Read); }

// Each page operation runs the matching member. The row-carrying operations pass their first
// argument as the list row, and the click operations pass their own list as the sender. The two
// lists are also registered with the host.
void TMN5Page::RegisterHandlers() {
  Host.SetPageHandler(PageOp::MN5_ConfBoxClick, [this](int, int) { MN5_ConfBoxClick(MN5_ConfBox); });
  Host.SetPageHandler(PageOp::ShowMN5Config, [this](int, int) { ShowMN5Config(); });
  Host.SetPageHandler(PageOp::ShowFR5Config, [this](int, int) { ShowFR5Config(); });
  Host.SetPageHandler(PageOp::MN5ListBoxClick, [this](int, int) { MN5ListBoxClick(MN5ListBox); });
  Host.SetPageHandler(PageOp::MN5ListBoxMacke, [this](int row, int) { MN5ListBoxMacke(row); });
  Host.SetPageHandler(PageOp::MN5ListBox_2Click, [this](int, int) { MN5ListBox_2Click(MN5ListBox_2); });
  Host.SetPageHandler(PageOp::MN5ListBox_2Macke, [this](int row, int) { MN5ListBox_2Macke(row); });
  Host.SetPageList(PageList::MN5Group1, MN5ListBox);
  Host.SetPageList(PageList::MN5Group2, MN5ListBox_2);
}

