// The configuration pages' set-up per variant code, each page its part:
// stage lists, heights, zone rows, the group choice, hidden tabs and the
// oscillograph start table.
#include <gtest/gtest.h>

#include <vector>

#include "app/variantsteps.h"
#include "oscillograph/oscpage.h"
#include "pages/measure/measurepage.h"
#include "m5_fixture.h"
#include "vcl/comctrls.h"

namespace {

using m5_test::M5Window;

// Which oscillograph start table a code must leave behind: the M5 layout, the MN5 layout, or an
// empty table.
enum class Osc { None, M5, MN5 };

struct SetupRow {
  int code;
  // Expected item counts of ListBox1 and ListBox2.
  int list1, list2;
  int listHeight;
  // Height expected for both the MTZ and MTZ_2 group boxes.
  int mtzHeight;
  // Whether the zone edits are visible and enabled.
  bool zoneRows;
  int groupItems;
  int groupSelected;
  // groupItems, groupSelected and groupLast describe the SettingGroup combo: its count, its
  // selection and its final item.
  const char* groupLast;
  // True when TabSheet3, TabSheet4 and TabSheet5 must be hidden.
  bool tabsHidden;
  bool groupAvailable;
  Osc osc;
};

// Reading the rows: code 3 has 9 stage items in list 1 and 11 in list 2, and is the only code with
// zone rows. Codes 5 and 6 give a five-item group choice that ends in "текущая дата" with item 4
// selected. Codes 7 and 8 hide the tabs, and code 9 hides the group choice.
const SetupRow kRows[] = {
    {0, 11, 11, 283, 345, false, 9, 0, "DI13", false, true, Osc::M5},
    {1, 13, 13, 283, 345, false, 9, 0, "DI13", false, true, Osc::M5},
    {2, 7, 7, 233, 297, false, 9, 0, "DI13", false, true, Osc::None},
    {3, 9, 11, 233, 345, true, 9, 0, "DI13", false, true, Osc::None},
    {4, 0, 0, 233, 297, false, 9, 0, "DI13", false, true, Osc::None},
    {5, 0, 0, 233, 297, false, 5, 4, "текущая дата", false, true, Osc::None},
    {6, 0, 0, 233, 297, false, 5, 4, "текущая дата", false, true, Osc::None},
    {7, 0, 0, 233, 297, false, 9, 0, "DI13", true, true, Osc::None},
    {8, 0, 0, 233, 297, false, 19, 0, "напр. мощн.", true, true, Osc::MN5},
    {9, 0, 0, 233, 297, false, 9, 0, "DI13", false, false, Osc::None},
    {10, 0, 0, 233, 297, false, 13, 0, "DI13", false, true, Osc::MN5},
    {11, 0, 0, 233, 297, false, 11, 0, "DI11", false, true, Osc::MN5},
    {12, 0, 0, 233, 297, false, 9, 0, "DI13", false, true, Osc::None},
};

// Bit order of register 1282 in the M5 table: entry n names the box expected at bit n.
const char* const kM5Triggers[16] = {"MTZ_1_S_C", "MTZ_1_W_C", "MTZ_2_S_C", "MTZ_2_W_C", "MTZ_3_S_C",
                                     "MTZ_3_W_C", "MTZ_4_S_C", "MTZ_4_W_C", "ZNZ_1_S_C", "ZNZ_1_W_C",
                                     "ZNZ_2_S_C", "ZNZ_2_W_C", "OBR_1_S_C", "OBR_1_W_C", "OBR_2_S_C",
                                     "OBR_2_W_C"};
// MN5 functions in bit order; each yields an "_S_C" box at that bit of 1282 and a "_W_C" box at
// the same bit of 1283.
const char* const kMN5Functions[10] = {"MTZ_1", "MTZ_2", "MTZ_3", "MTZ_4", "ZNZ_1",
                                       "ZNZ_2", "OBR_1", "OBR_2", "ZMN_1", "ZMN_2"};

class SetupConfigPages : public M5Window {
 protected:
  // Other pages may not have created these controls yet. Ensure makes each one by name on the
  // given tab sheet, or reuses it if it exists, so the table checks compare against the same
  // objects the oscillograph page finds.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(M5Window::SetUp());
    // Controls of pages that may not be built yet.
    Ensure<TGroupBox>("MTZ", form_->TabSheet4);
    Ensure<TGroupBox>("MTZ_2", form_->TabSheet5);
    Ensure<TEdit>("ZNZ_BEG_Zone_T", form_->TabSheet4);
    Ensure<TEdit>("ZNZ_END_Zone_T_1", form_->TabSheet5);
    Ensure<TComboBox>("Speed_KPDN_B", form_->TabSheet15);
    for (const char* n : kM5Triggers) Ensure<TCheckBox>(n, form_->TabSheet7);
    for (const char* n : {"DI3_C", "DI7_C", "DI8_C", "DI9_C", "DI10_C", "DI11_C", "DI12_C", "DI13_C"})
      Ensure<TCheckBox>(n, form_->TabSheet7);
    for (const char* f : kMN5Functions)
      for (const char* end : {"_S_C", "_W_C"}) Ensure<TCheckBox>(String("MN5") + f + end, form_->TabSheet7);
    // DI3 to DI18, sixteen boxes, cover every slot the MN5 table fills in 1284 and 1285.
    for (int n = 3; n <= 18; ++n) Ensure<TCheckBox>("MN5DI" + std::to_string(n) + "_C", form_->TabSheet7);
  }

  // Runs the set-up of every page involved for one code: the M5 page, tab visibility, then the
  // measurement and oscillograph parts. The checks read the combined result.
  void Run(int code) {
    form_->DeviceType = code;
    page_->SetupConfigPages(0);
    VariantSteps(*form_).ConfigTabs(code);
    form_->Page<TMeasurePage>()->ConfigPagesPart(code);
    form_->Page<TOscPage>()->ConfigPagesPart(code);
  }
  TCheckBox* Box(const String& name) { return form_->Find<TCheckBox>(name); }
  // Counts the filled slots over registers 1282–1285 at 16 bits each, 64 slots in all, so any
  // leftover entry raises the count.
  int EntryCount() {
    int n = 0;
    for (int reg = 1282; reg <= 1285; ++reg)
      for (int bit = 0; bit < 16; ++bit) n += form_->Page<TOscPage>()->OscStartBoxes.At(reg, bit) != nullptr;
    return n;
  }
  void ExpectM5Table() {
    const OscStartTable& t = form_->Page<TOscPage>()->OscStartBoxes;
    for (int bit = 0; bit < 16; ++bit) EXPECT_EQ(t.At(1282, bit), Box(kM5Triggers[bit])) << bit;
    EXPECT_EQ(t.At(1283, 2), Box("DI3_C"));
    for (int n = 7; n <= 13; ++n) EXPECT_EQ(t.At(1283, n - 1), Box("DI" + std::to_string(n) + "_C"));
    // 16 trigger boxes in 1282, plus DI3 and DI7–DI13 (1 + 7) in 1283, give 24.
    EXPECT_EQ(EntryCount(), 24);
    EXPECT_EQ(Box("MTZ_1_S_C")->Caption(), "Пуск   МТЗ 1");
    EXPECT_EQ(Box("OBR_2_W_C")->Caption(), "Работа ОБР 2");
  }
  void ExpectMN5Table() {
    const OscStartTable& t = form_->Page<TOscPage>()->OscStartBoxes;
    for (int bit = 0; bit < 10; ++bit) {
      EXPECT_EQ(t.At(1282, bit), Box(String("MN5") + kMN5Functions[bit] + "_S_C")) << bit;
      EXPECT_EQ(t.At(1283, bit), Box(String("MN5") + kMN5Functions[bit] + "_W_C")) << bit;
    }
    for (int n = 3; n <= 16; ++n) EXPECT_EQ(t.At(1284, n - 1), Box("MN5DI" + std::to_string(n) + "_C"));
    EXPECT_EQ(t.At(1285, 0), Box("MN5DI17_C"));
    EXPECT_EQ(t.At(1285, 1), Box("MN5DI18_C"));
    // 10 "_S_C" and 10 "_W_C" boxes, 14 inputs DI3–DI16 in 1284 and 2 in 1285 give 36.
    EXPECT_EQ(EntryCount(), 36);
  }
};

TEST_F(SetupConfigPages, ResultingStateByCode) {
  TListBox* list1 = page_->ListBox1;
  TListBox* list2 = page_->ListBox2;
  auto* group = Get<TComboBox>("SettingGroup");
  ASSERT_NE(group, nullptr);
  for (const SetupRow& r : kRows) {
    SCOPED_TRACE("code " + std::to_string(r.code));
    // Start from the M5 tabs shown and a stale start table.
    VariantSteps(*form_).ShowTabs({3, 4, 5});
    form_->Page<TOscPage>()->OscStartBoxes.Set(1285, 15, Box("DI3_C"));
    Run(r.code);
    EXPECT_EQ(list1->Items()->Count(), r.list1);
    EXPECT_EQ(list2->Items()->Count(), r.list2);
    // The first item is selected when the list has any items; otherwise none is.
    EXPECT_EQ(list1->ItemIndex(), r.list1 ? 0 : -1);
    EXPECT_EQ(list1->Height(), r.listHeight);
    EXPECT_EQ(list2->Height(), r.listHeight);
    EXPECT_EQ(Get<TGroupBox>("MTZ")->Height(), r.mtzHeight);
    EXPECT_EQ(Get<TGroupBox>("MTZ_2")->Height(), r.mtzHeight);
    EXPECT_EQ(Get<TEdit>("ZNZ_BEG_Zone_T")->Visible(), r.zoneRows);
    EXPECT_EQ(Get<TEdit>("ZNZ_END_Zone_T_1")->Enabled(), r.zoneRows);
    EXPECT_EQ(group->Items()->Count(), r.groupItems);
    EXPECT_EQ(group->ItemIndex(), r.groupSelected);
    // Index groupItems - 1 is the final item of the group choice.
    EXPECT_EQ(group->Items()->Strings(r.groupItems - 1), r.groupLast);
    EXPECT_EQ(group->Visible(), r.groupAvailable);
    EXPECT_EQ(group->Enabled(), r.groupAvailable);
    for (TTabSheet* t : {form_->TabSheet3, form_->TabSheet4, form_->TabSheet5})
      EXPECT_EQ(t->TabVisible(), !r.tabsHidden) << t->Name();
    switch (r.osc) {
      case Osc::M5:
        ExpectM5Table();
        break;
      case Osc::MN5:
        ExpectMN5Table();
        break;
      case Osc::None:
        EXPECT_TRUE(form_->Page<TOscPage>()->OscStartBoxes.Empty());
        break;
    }
    // For codes 5 and 6 the selection 4 must also reach the measurement page.
    if (r.code == 5 || r.code == 6) {
      EXPECT_EQ(form_->Page<TMeasurePage>()->SettingGroupIndex, 4);
    }
  }
}

// Spot checks of list texts; the trailing spaces are part of the expected strings. On code 2, list
// 2 starts with "ЗМН 1-2 ".
TEST_F(SetupConfigPages, StageListEntriesOfTheM5Family) {
  Run(1);
  EXPECT_EQ(page_->ListBox1->Items()->Strings(11), "ЗМН 1-1 ");
  EXPECT_EQ(page_->ListBox2->Items()->Strings(12), "ЗМН 2-2 ");
  Run(3);
  EXPECT_EQ(page_->ListBox1->Items()->Strings(8), "АПВ 1-1 ");
  EXPECT_EQ(page_->ListBox2->Items()->Strings(10), "УРОВ 1-2 ");
  Run(2);
  EXPECT_EQ(page_->ListBox1->Items()->Strings(6), "ОБР  ");
  EXPECT_EQ(page_->ListBox2->Items()->Strings(0), "ЗМН 1-2 ");
}

// The MN5 layout fills bits 0–9 of 1283 and parts of 1284 and 1285. Switching to M5 must drop
// those entries: bits 3–5 and 13–15 of 1283, which M5 leaves unused, and all of 1284 and 1285.
TEST_F(SetupConfigPages, M5AfterMN5LeavesNoBoxOfTheMN5Layout) {
  Run(8);
  ExpectMN5Table();
  Run(0);
  ExpectM5Table();
  for (int bit : {3, 4, 5, 13, 14, 15}) EXPECT_EQ(form_->Page<TOscPage>()->OscStartBoxes.At(1283, bit), nullptr) << bit;
  for (int bit = 0; bit < 16; ++bit) {
    EXPECT_EQ(form_->Page<TOscPage>()->OscStartBoxes.At(1284, bit), nullptr);
    EXPECT_EQ(form_->Page<TOscPage>()->OscStartBoxes.At(1285, bit), nullptr);
  }
}

// Two runs of the same code must give identical combo items, list items and list height, so set-up
// replaces entries rather than appending them.
TEST_F(SetupConfigPages, SecondRunGivesTheSameLists) {
  const char* const lists[] = {"Speed_KPDN_B", "SettingGroup"};
  for (int code : {0, 2, 5, 8}) {
    SCOPED_TRACE(code);
    Run(code);
    std::vector<std::vector<String>> first;
    for (const char* n : lists) first.push_back(Get<TComboBox>(n)->Items()->ToVector());
    const auto l1 = page_->ListBox1->Items()->ToVector();
    const int h1 = page_->ListBox1->Height();
    Run(code);
    for (size_t i = 0; i < std::size(lists); ++i)
      EXPECT_EQ(Get<TComboBox>(lists[i])->Items()->ToVector(), first[i]) << lists[i];
    EXPECT_EQ(page_->ListBox1->Items()->ToVector(), l1);
    EXPECT_EQ(page_->ListBox1->Height(), h1);
  }
  // The loop ends on code 8, which leaves 11 items in Speed_KPDN_B.
  EXPECT_EQ(Get<TComboBox>("Speed_KPDN_B")->Items()->Count(), 11);
}

}  // namespace
