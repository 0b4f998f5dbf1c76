// Opening each simulated terminal through the tree of the real main window.
#include "opening_fixture.h"

namespace opening_test {
namespace {

struct VariantCase {
  const char* label;
  std::string model;  // registers 0-5 as the terminal reports them
  int deviceType;
  std::vector<String> memo;  // empty: Memo2 keeps its earlier (empty) lines
  std::set<int> tabs;
  int faultColumns;
};

// The simulator's identity: specification text "<digit>-5A-220V-50Hz",
// serial number 100000 + address, version 0x0205.
const VariantCase kVariants[] = {
    {"M5", "VT23-M5", 0,
     {"VT23-M5   3-5A-220V-50Hz", "Серийный номер 100003", "M5 Количество трансформаторов 3",
      "Версия ПО 2.05"},
     {1, 2, 3, 4, 5, 6, 7, 11}, 16},
    {"KPDN7L", "KPDN7L", 7,
     {"KPDN7L    0-5A-220V-50Hz", "Серийный номер 100003", "Версия ПО 2.05"},
     {1, 2, 6, 15, 16}, 16},
    {"M57", "VT23-M57", 11,
     {"VT23-M57  0-5A-220V-50Hz", "Серийный номер 100003", "Версия ПО 2.05"},
     {1, 2, 6, 7, 11, 17, 18, 19}, 18},
    {"M7", "VT23-M7", 9,
     {"VT23-M7   0-5A-220V-50Hz", "Серийный номер 100003", "Версия ПО 2.05"},
     {1, 2, 6, 11, 20, 21}, 5},
    {"UX", "VT23-UX", 12,
     {"VT23-UX   0-5A-220V-50Hz", "Серийный номер 100003", "Версия ПО 2.05"},
     {1, 2, 6, 11, 22}, 4},
    {"FR5", "VT23-FR5", 10,
     {"VT23-FR5  0-5A-220V-50Hz", "Серийный номер 100003", "Версия ПО 2.05"},
     {1, 2, 6, 7, 11, 17, 18, 19}, 30},
    {"MN5", "VT23-MN5", 8,
     {"VT23-MN5  3-5A-220V-50Hz", "Серийный номер 100003", "MN5 Количество трансформаторов 3",
      "Версия ПО 2.05"},
     {1, 2, 6, 7, 11, 17, 18, 19}, 34},
    {"J7", "VT23-J7", 4,
     {"VT23-J7   0-5A-220V-50Hz", "Серийный номер 100003", "Версия ПО 2.5"},
     {1, 2, 6, 8, 9, 11, 13, 14}, 16},
    {"J3", "VT23-J3", 2,
     {"VT23-J3   2-5A-220V-50Hz", "Серийный номер 100003", "Номинальное напряжение 220 В",
      "Версия ПО 2.05"},
     {1, 2, 3, 4, 6, 11}, 16},
    {"VT22", "VT22", 5, {"VT22    ", "Версия 3"}, {1, 2}, 16},
    {"VT21", "VT21", 6, {"VT21    ", "Версия 9"}, {1, 2, 12}, 16},
    {"Unknown", "VT99-XX", 0, {}, {1}, 16},
    {"ZeroPadded", std::string("VT23-M5\0\0\0\0\0", 12), 0, {}, {1}, 16},
};

void PrintTo(const VariantCase& v, std::ostream* os) { *os << v.label; }

class OpenVariant : public OpeningWindow, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(OpenVariant, ShowsItsIdentityPagesAndJournalColumns) {
  const VariantCase& v = GetParam();
  sim::Slave& slave = term_.AddVariant(3, v.model);
  {
    auto lock = term_.Lock();
    slave.SetModelName(v.model);
    if (v.deviceType == 5) slave.regs[5] = 3;
    if (v.deviceType == 6) slave.regs[5] = 9;  // settings page from version 9 on
  }
  OpenAddress(3);
  TForm1& f = *form_;
  EXPECT_EQ(f.DeviceType, v.deviceType);
  EXPECT_EQ(MemoLines(f), v.memo);
  EXPECT_EQ(VisibleTabs(f), v.tabs);
  EXPECT_EQ(f.Reestr->ColCount(), v.faultColumns);
  EXPECT_EQ(Messages(), std::vector<String>{});
  // The journal grids are left with one empty data row.
  EXPECT_EQ(f.Reestr->RowCount(), 2);
  EXPECT_EQ(f.ReestrSb->RowCount(), 2);
  EXPECT_EQ(f.Oscillog->RowCount(), 2);
  if (v.deviceType == 2) {
    EXPECT_EQ(f.J3VoltageLimits, (std::array<double, 6>{220, 20, 260, 80, 220, 40}));
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, OpenVariant, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(OpeningWindow, SilentAddressLeavesNoVariantAndAutoUpdateOff) {
  term_.AddVariant(3, "VT23-M5");
  OpenAddress(3);
  TForm1& f = *form_;
  ASSERT_EQ(f.DeviceType, 0);
  const std::vector<String> memo = MemoLines(f);
  ASSERT_FALSE(memo.empty());
  f.AutoClick(nullptr);
  ASSERT_EQ(f.AutoUpdate, 1);
  vcl::ResetTestHooks();
  vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });

  f.Reestr->SetCells(1, 1, "kept");
  OpenAddress(9);  // nobody there
  EXPECT_EQ(Messages(), std::vector<String>{"Терминал не отвечает"});
  EXPECT_EQ(VisibleTabs(f), std::set<int>{1});
  EXPECT_EQ(f.DeviceType, 0);
  EXPECT_EQ(f.AutoUpdate, 0);
  EXPECT_EQ(f.Auto->Caption(), "Автообновление");
  EXPECT_FALSE(f.Data_Input->Visible());
  ASSERT_NE(f.Device, nullptr);
  EXPECT_EQ(f.Device->SlaveAddr, 9);
  // The identity of the terminal opened before and the journal grids stay.
  EXPECT_EQ(MemoLines(f), memo);
  EXPECT_EQ(f.Reestr->Cells(1, 1), "kept");
}

TEST_F(OpeningWindow, SaveGateHidesTheSaveButtonsOverRs485) {
  // Stand-ins for the save buttons of the configuration page.
  TForm1& f = *form_;
  for (const char* name : {"SaveSet1", "SaveSet2", "SaveConf"}) {
    TButton* b = new TButton(&f);
    b->SetName(name);
    b->SetParent(f.TabSheet3);
  }
  struct {
    uint16_t r18, r129;
    bool open;
  } const cases[] = {{1, 0, false}, {1, 1, true}, {0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "r18 " << c.r18 << " r129 " << c.r129);
    sim::Slave& slave = term_.AddVariant(3, "VT23-M5");
    {
      auto lock = term_.Lock();
      slave.regs[18] = c.r18;
      slave.regs[129] = c.r129;
    }
    OpenAddress(3);
    for (const char* name : {"SaveSet1", "SaveSet2", "SaveConf", "New_parol"}) {
      SCOPED_TRACE(name);
      TControl* b = f.Find<TControl>(name);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->Visible(), c.open);
      EXPECT_EQ(b->Enabled(), c.open);
    }
    EXPECT_EQ(f.N5->Enabled(), c.open);
    EXPECT_EQ(f.N6->Enabled(), c.open);
    EXPECT_EQ(f.Excel1->Enabled(), c.open);
  }
}

TEST_F(OpeningWindow, NodesWithoutTheScanMarkOpenNothing) {
  term_.AddVariant(3, "VT23-MN5");
  OpenAddress(3);
  TForm1& f = *form_;
  ASSERT_EQ(f.DeviceType, 8);
  const std::set<int> tabs = VisibleTabs(f);
  TMODBUS* device = f.Device;
  term_.ClearLog();

  TTreeNode* group = f.TreeView1->Items()->Add(nullptr, "Address 3");  // no mark
  f.TreeView1->DblClickNodeByUser(group);
  Settle();
  EXPECT_EQ(f.DeviceType, 8);
  EXPECT_EQ(f.Device, device);
  EXPECT_EQ(VisibleTabs(f), tabs);
  EXPECT_TRUE(term_.Log().empty());
}

}  // namespace
}  // namespace opening_test
