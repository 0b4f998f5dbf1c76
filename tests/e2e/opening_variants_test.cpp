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
const char* const kSerial = "Серийный номер 100003";
const char* const kVersion = "Версия ПО 2.05";

const VariantCase kVariants[] = {
    {"M5", "VT23-M5", 0,
     {"VT23-M5   3-5A-220V-50Hz", kSerial, "M5 Количество трансформаторов 3", kVersion},
     {1, 2, 3, 4, 5, 6, 7, 11}, 16},
    {"KPDN7L", "KPDN7L", 7, {"KPDN7L    0-5A-220V-50Hz", kSerial, kVersion},
     {1, 2, 6, 15, 16}, 16},
    {"M57", "VT23-M57", 11, {"VT23-M57  0-5A-220V-50Hz", kSerial, kVersion},
     {1, 2, 6, 7, 11, 17, 18, 19}, 18},
    {"M7", "VT23-M7", 9, {"VT23-M7   0-5A-220V-50Hz", kSerial, kVersion},
     {1, 2, 6, 11, 20, 21}, 5},
    {"UX", "VT23-UX", 12, {"VT23-UX   0-5A-220V-50Hz", kSerial, kVersion},
     {1, 2, 6, 11, 22}, 4},
    {"FR5", "VT23-FR5", 10, {"VT23-FR5  0-5A-220V-50Hz", kSerial, kVersion},
     {1, 2, 6, 7, 11, 17, 18, 19}, 30},
    {"MN5", "VT23-MN5", 8,
     {"VT23-MN5  3-5A-220V-50Hz", kSerial, "MN5 Количество трансформаторов 3", kVersion},
     {1, 2, 6, 7, 11, 17, 18, 19}, 34},
    {"J7", "VT23-J7", 4, {"VT23-J7   0-5A-220V-50Hz", kSerial, "Версия ПО 2.5"},
     {1, 2, 6, 8, 9, 11, 13, 14}, 16},
    {"J3", "VT23-J3", 2,
     {"VT23-J3   2-5A-220V-50Hz", kSerial, "Номинальное напряжение 220 В", kVersion},
     {1, 2, 3, 4, 6, 11}, 16},
    {"VT22", "VT22", 5, {"VT22    ", "Версия 3"}, {1, 2}, 16},
    {"VT21", "VT21", 6, {"VT21    ", "Версия 9"}, {1, 2, 12}, 16},
    {"Unknown", "VT99-XX", 0, {}, {1}, 16},
    {"ZeroPadded", std::string("VT23-M5\0\0\0\0\0", 12), 0, {}, {1}, 16},
};

void PrintTo(const VariantCase& v, std::ostream* os) { *os << v.label; }

class OpenVariant : public OpeningWindow, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(OpenVariant, ShowsItsIdentityPagesAndJournalColumns) {
  HeldCase([&] {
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
  });
}

INSTANTIATE_TEST_SUITE_P(Variants, OpenVariant, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.label); });

// The first refresh after the full read shows the terminal's active group
// (DI7 here), not the error caption of a group list not filled yet.
struct ActiveGroupCase {
  const char* model;
  int groupReg;
};

void PrintTo(const ActiveGroupCase& c, std::ostream* os) { *os << c.model; }

class FirstRefreshGroup : public OpeningWindow,
                          public ::testing::WithParamInterface<ActiveGroupCase> {};

TEST_P(FirstRefreshGroup, ShowsTheActiveGroup) {
  HeldCase([&] {
    const ActiveGroupCase& c = GetParam();
    sim::Slave& slave = term_.AddVariant(3, c.model);
    {
      auto lock = term_.Lock();
      slave.SetModelName(c.model);
      slave.regs[c.groupReg] = 7;
    }
    OpenAddress(3);
    TForm1& f = *form_;
    auto* label = f.Find<TLabel>("M5_GroupLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption(), "Активная группа уставок");
    EXPECT_EQ(f.Find<TComboBox>("SettingGroup")->Text(), "DI7");
  });
}

INSTANTIATE_TEST_SUITE_P(Variants, FirstRefreshGroup,
                         ::testing::Values(ActiveGroupCase{"VT23-M57", 83},
                                           ActiveGroupCase{"VT23-FR5", 84}),
                         [](const auto& info) { return std::string(info.param.model).substr(5); });

TEST_F(OpeningWindow, SilentAddressLeavesNoVariantAndAutoUpdateOff) {
  HeldCase([&] {
    term_.AddVariant(3, "VT23-M5");
    OpenAddress(3);
    TForm1& f = *form_;
    ASSERT_EQ(f.DeviceType, 0);
    const std::vector<String> memo = MemoLines(f);
    ASSERT_FALSE(memo.empty());
    f.AutoClick(nullptr);
    ASSERT_EQ(f.AutoUpdate, 1);
    vcl::ResetTestHooks();
    vcl::SetModalResponder(window_test::AnswerOk);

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
  });
}

struct GateCase {
  const char* label;
  const char* model;
  int netControlReg;                 // the register that allows saving over RS-485
  std::vector<const char*> hidden;   // save controls hidden while the gate is closed
  std::vector<const char*> disabled; // controls disabled while the gate is closed
  std::vector<const char*> offRs485 = {};  // shown only when not reached over RS-485
};

const GateCase kGates[] = {
    {"M5", "VT23-M5", 129, {"SaveSet1", "SaveSet2", "SaveConf", "New_parol", "SaveOsc"},
     {"SaveSet1", "SaveSet2", "SaveConf", "New_parol"}},
    {"J3", "VT23-J3", 129, {"SaveSet1", "SaveSet2", "SaveConf", "New_parol"}, {"SaveSet1", "SaveSet2", "SaveConf"}},
    {"J7", "VT23-J7", 129, {"J7_Conf_save", "J7_Save_1", "J7_Save_2"}, {}, {"J7_Connection"}},
    {"MN5", "VT23-MN5", 88, {"MN5SaveSet1", "MN5SaveSet2", "MN5SaveConf", "SaveOsc"}, {"MN5SaveConfNew_parol"}},
    {"FR5", "VT23-FR5", 88, {"MN5SaveSet1", "MN5SaveSet2", "MN5SaveConf", "SaveOsc"}, {"MN5SaveConfNew_parol"}},
    {"M57", "VT23-M57", 88, {"MN5SaveSet1", "MN5SaveSet2", "MN5SaveConf", "SaveOsc"}, {"MN5SaveConfNew_parol"}},
    {"M7", "VT23-M7", 88, {"M57_Conf_Writte", "M57SaveSet"}, {}},
    {"UX", "VT23-UX", 88, {"M57_Conf_Writte", "M57SaveSet"}, {}},
};

void PrintTo(const GateCase& g, std::ostream* os) { *os << g.label; }

class SaveGate : public OpeningWindow, public ::testing::WithParamInterface<GateCase> {
 protected:
  // Stand-ins for save buttons whose pages are not built yet.
  void EnsureControls(const std::vector<const char*>& names) {
    TForm1& f = *form_;
    for (const char* name : names) {
      if (f.FindComponent(name)) continue;
      TButton* b = new TButton(&f);
      b->SetName(name);
      b->SetParent(f.TabSheet1);
    }
  }
};

// Closed only over RS-485 with saving over RS-485 off; the settings-file and
// protocol menu items follow the gate for every variant.
TEST_P(SaveGate, HidesTheSaveControlsOverRs485WithSavingOff) {
  HeldCase([&] {
    const GateCase& g = GetParam();
    TForm1& f = *form_;
    EnsureControls(g.hidden);
    EnsureControls(g.disabled);
    EnsureControls(g.offRs485);
    struct {
      uint16_t r18, net;
      bool open;
    } const cases[] = {{1, 0, false}, {1, 1, true}, {0, 0, true}, {1, 0, false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << "r18 " << c.r18 << " net " << c.net);
      sim::Slave& slave = term_.AddVariant(3, g.model);
      {
        auto lock = term_.Lock();
        slave.regs[18] = c.r18;
        slave.regs[g.netControlReg] = c.net;
      }
      OpenAddress(3);
      ASSERT_EQ(Messages(), std::vector<String>{});
      for (const char* name : g.hidden) {
        SCOPED_TRACE(name);
        EXPECT_EQ(f.Find<TControl>(name)->Visible(), c.open);
      }
      for (const char* name : g.disabled) {
        SCOPED_TRACE(name);
        EXPECT_EQ(f.Find<TControl>(name)->Enabled(), c.open);
      }
      EXPECT_EQ(f.N5->Enabled(), c.open);
      EXPECT_EQ(f.N6->Enabled(), c.open);
      EXPECT_EQ(f.Excel1->Enabled(), c.open);
      for (const char* name : g.offRs485) {
        SCOPED_TRACE(name);
        EXPECT_EQ(f.Find<TControl>(name)->Visible(), c.r18 == 0);
      }
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Variants, SaveGate, ::testing::ValuesIn(kGates),
                         [](const auto& info) { return std::string(info.param.label); });

// The opening read and the release of the old Device share the port and the
// Device with the worker thread: opening waits until the thread is idle.
TEST_F(OpeningWindow, WaitsForTheWorkerThreadBeforeItsOwnRead) {
  term_.AddVariant(3, "VT23-MN5");
  TForm1& f = *form_;
  TMODBUS* const before = f.Device;
  int waits = 0;
  bool threadEnds = false;
  f.WaitForThread = [&](int) {
    ++waits;
    if (threadEnds) f.ThreadBusy = 0;
  };
  term_.ClearLog();

  f.ThreadBusy = 1;  // a command that does not end while the wait dialog looks
  ClickAddress(3);
  vcl::ProcessEventsFor(50);
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(f.Device, before);
  EXPECT_EQ(f.DeviceType, 0);
  EXPECT_TRUE(term_.Log().empty());

  threadEnds = true;
  const bool judged = held::TryWhileHeld("the opening once the worker is idle", [&] {
    waits = 1;
    return HeldStep([&] {
      ClickAddress(3);
      Settle();
    });
  });
  if (!judged) return;
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(f.DeviceType, 8);
  ASSERT_NE(f.Device, nullptr);
  EXPECT_EQ(f.Device->SlaveAddr, 3);
  EXPECT_FALSE(term_.Log().empty());
  EXPECT_EQ(Messages(), std::vector<String>{});
}

TEST_F(OpeningWindow, NodesWithoutTheScanMarkOpenNothing) {
  HeldCase([&] {
    term_.AddVariant(3, "VT23-MN5");
    OpenAddress(3);
    TForm1& f = *form_;
    ASSERT_EQ(f.DeviceType, 8);
    const std::set<int> tabs = VisibleTabs(f);
    TMODBUS* device = f.Device;
    term_.ClearLog();

    TTreeNode* group = f.TreeView1->Items()->Add(nullptr, "Address 3");  // no mark
    vcl::DblClickNodeByUser(f.TreeView1, group);
    Settle();
    EXPECT_EQ(f.DeviceType, 8);
    EXPECT_EQ(f.Device, device);
    EXPECT_EQ(VisibleTabs(f), tabs);
    EXPECT_TRUE(term_.Log().empty());
  });
}

}  // namespace
}  // namespace opening_test
