// The terminal scan through the main window: the tree it leaves, the empty
// range, and the port closed while it runs.
#include "thread_fixture.h"

#include <algorithm>

#include "platform/ini.h"
#include "support/message_boxes.h"
#include "support/write_conditions.h"
#include "vcl/stdctrls.h"

namespace thread_test {
namespace {

using ScanWindow = ThreadWindow;

TEST_F(ScanWindow, ListsKnownTerminalsByModelAndDropsUnknownNames) {
  Judged([&] {
    term_.AddVariant(3, "VT23-M5");
    term_.AddVariant(5, "VT21");
    term_.AddVariant(7, "VT23-M5");
    sim::Slave& unknown = term_.AddSlave(2);
    { auto l = term_.Lock(); unknown.SetModelName("XYZ-1"); }
    form_->NumAdrT->SetText("8");
    form_->SearchDev->Click();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(TreeLines(form_->TreeView1),
              (std::vector<std::string>{"VT23-M5: Address 3, Address 7", "VT21: Address 5"}));
    // Children carry the mark that makes them openable; roots do not.
    TTreeNode* root = form_->TreeView1->Items()->GetFirstNode();
    EXPECT_EQ(root->Data(), nullptr);
    EXPECT_NE(root->Item(0)->Data(), nullptr);
    EXPECT_EQ(platform::TIniFile("settings.ini").ReadString("f1", "Number_bits", ""), "8");
    EXPECT_FALSE(form_->Data_Input->Visible());
    EXPECT_EQ(form_->ThreadError, 0);
    // The scan object asked every address 1 to 8 once, for registers 0 to 8.
    size_t reads = 0;
    for (const sim::Frame& f : term_.Log())
      if (f.fromMaster && f.bytes.size() == 8 && f.bytes[1] == 0x03 && f.bytes[5] == 9) ++reads;
    EXPECT_EQ(reads, 8u);
  });
}

TEST_F(ScanWindow, RangeZeroFindsNothing) {
  term_.AddVariant(1, "VT23-M5");
  form_->NumAdrT->SetText("0");
  form_->SearchDev->Click();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TreeLines(form_->TreeView1), (std::vector<std::string>{"Устройство не найдено"}));
  EXPECT_TRUE(Functions(term_).empty());
}

TEST_F(ScanWindow, OnlyAnUnknownNameFindsNothing) {
  sim::Slave& unknown = term_.AddSlave(1);
  { auto l = term_.Lock(); unknown.SetModelName("VT23-M5X"); }
  form_->NumAdrT->SetText("1");
  Judged([&] {
    form_->SearchDev->Click();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(TreeLines(form_->TreeView1), (std::vector<std::string>{"Устройство не найдено"}));
    EXPECT_EQ(Functions(term_), std::vector<uint8_t>{0x03});
  });
}

TEST_F(ScanWindow, BadRangesAreRefused) {
  for (const char* text : {"256", "-1", "", "abc"}) {
    SCOPED_TRACE(text);
    vcl::ResetTestHooks();
    form_->NumAdrT->SetText(text);
    form_->SearchDev->Click();
    EXPECT_EQ(Messages(), std::vector<String>{"Number Address Error"});
    EXPECT_FALSE(form_->ThreadBusy);
  }
  EXPECT_EQ(platform::TIniFile("settings.ini").ReadString("f1", "Number_bits", ""), "1");
}

// A settings.ini that cannot be written: the file and the reason, then
// "File Error" and the range "60" on screen; the scan still runs over the
// range typed before. Each try makes its folder afresh: a held try may have
// written the file.
TEST_F(ScanWindow, AnUnwritableSettingsFileIsReportedAndTheScanStillRuns) {
  term_.AddVariant(2, "VT23-J7");
  const fs::path home = fs::current_path();
  test_support::RefusedFolderAccess::MakeTraversable(home.string());
  int folders = 0;
  for (const test_support::WriteCondition c : test_support::kAllWriteConditions) {
    SCOPED_TRACE(test_support::WriteConditionName(c));
    Judged([&] {
      const fs::path parent = home / std::to_string(++folders);
      fs::create_directories(parent);
      test_support::WriteUnder under(c, parent);
      SCOPED_TRACE(under.How());
      under.Old("settings.ini", "[f1]\r\nNumber_bits=1\r\n");
      fs::current_path(under.Folder());
      struct Home {
        const fs::path& path;
        ~Home() { fs::current_path(path); }
      } backHome{home};
      const size_t before = term_.RequestCount();
      form_->NumAdrT->SetText("2");
      const std::vector<String> shown = test_support::MessagesShownBy([&] {
        under.Run([&] {
          form_->SearchDev->Click();
          return 0;
        });
      });
      const String why = under.Reason(true);
      if (why.empty()) {
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(form_->NumAdrT->Text(), "2");
      } else {
        EXPECT_EQ(shown, (std::vector<String>{"Не удалось сохранить файл settings.ini: " + why + ".", "File Error"}));
        EXPECT_EQ(form_->NumAdrT->Text(), "60");
        EXPECT_TRUE(under.OldFilesIntact());
      }
      ASSERT_TRUE(Settle());
      EXPECT_EQ(TreeLines(form_->TreeView1), (std::vector<std::string>{"VT23-J7: Address 2"}));
      EXPECT_EQ(term_.RequestCount() - before, 2u);  // the count typed before, not 60
    });
  }
}

TEST_F(ScanWindow, EmulationFillsTheFixedTree) {
  form_->EmulationMode = 1;
  form_->SearchDev->Click();
  EXPECT_EQ(TreeLines(form_->TreeView1),
            (std::vector<std::string>{"VT23-M5: M5 2 трансформатора, M5 3 трансформатора",
                                      "VT23-MN5: MN5", "VT23-FR5: FR5", "VT23-J3: J3 100 В, J3 200 В",
                                      "VT23-J7: J7", "KPDN7L: 7L", "VT23-M7: M7", "VT23-M57: M57",
                                      "VT23-UX: UX"}));
  EXPECT_TRUE(Functions(term_).empty());
  form_->EmulationMode = 0;
}

// The scan's completion says nothing, and leaves nothing for a later
// command: a page command on the port still closed says the port is not open
// (the configuration page and the measurement page start theirs without
// looking at the port), and once it is open again runs and says nothing.
TEST_F(ScanWindow, ClosingThePortStopsTheScanAndTheNextPageCommandSaysThePortIsNotOpen) {
  term_.AddVariant(1, "VT23-M5");
  const struct {
    int page;
    const char* name;
  } pages[] = {{2, "configuration"}, {1, "measurements"}};
  for (const auto& c : pages) {
    SCOPED_TRACE(c.name);
    vcl::ResetTestHooks();
    vcl::SetActivePageIndex(form_->PageControl1, 0);
    // A window held past the 2 s of seven silent addresses lets the scan
    // run on before the port is closed.
    JudgedOnMachine(std::chrono::milliseconds(2000), [&] {
      if (!ComPortOpen) form_->SpeedButton1->Click();
      ASSERT_TRUE(ComPortOpen);
      form_->NumAdrT->SetText("60");  // silent addresses from 2 on: about 0.3 s each
      const size_t before = term_.RequestCount();
      form_->SearchDev->Click();
      ASSERT_TRUE(vcl::RunUntil([&] { return term_.RequestCount() >= before + 3; }, 5000));
      form_->SpeedButton1->Click();  // the COM button closes the port
      ASSERT_FALSE(ComPortOpen);
      ASSERT_TRUE(Settle());
      EXPECT_LT(term_.RequestCount() - before, 10u);
      // The tree keeps the progress node.
      ASSERT_EQ(TreeLines(form_->TreeView1).size(), 1u);
      EXPECT_EQ(TreeLines(form_->TreeView1)[0].front(), ' ');
      EXPECT_TRUE(Messages().empty());
    });
    if (ComPortOpen || HasFailure()) return;

    UseTerminal(1);
    term_.ClearLog();
    vcl::SetActivePageIndex(form_->PageControl1, c.page);
    form_->PageControl1Change(nullptr);
    form_->Timer1->SetEnabled(false);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Messages(), std::vector<String>{"COM not open"});
    EXPECT_TRUE(term_.Log().empty());
    EXPECT_EQ(form_->ThreadError, 0);

    form_->SpeedButton1->Click();  // open again
    ASSERT_TRUE(ComPortOpen);
    Judged([&] {
      UseTerminal(1);
      form_->PageControl1Change(nullptr);
      form_->Timer1->SetEnabled(false);
      ASSERT_TRUE(Settle());
      EXPECT_EQ(Messages(), std::vector<String>{"COM not open"});
      EXPECT_EQ(Functions(term_), (std::vector<uint8_t>(c.page == 2 ? 2 : 1, 0x03)));
      EXPECT_EQ(form_->ThreadError, 0);
    });
  }
  vcl::SetActivePageIndex(form_->PageControl1, 0);
}

// A terminal answering after the read window: its reply lands in the next
// address's window, where it is not that address's reply. The reply is held
// until the next request is on the line, so a slow scan cannot still catch
// it in its own window.
TEST_F(ScanWindow, ALateTerminalIsNeverListedAtTheNextAddress) {
  term_.AddVariant(3, "VT23-M5");
  sim::FaultSpec late;
  late.kind = sim::Fault::Held;
  late.onlyAddress = 3;
  term_.InjectFault(late);
  form_->NumAdrT->SetText("4");
  form_->SearchDev->Click();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TreeLines(form_->TreeView1), (std::vector<std::string>{"Устройство не найдено"}));
  // The reply of address 3 went out after the request to address 4 (a
  // simulator slowed down may log them after the scan has ended).
  const auto heldReplyAfterAsk4 = [this] {
    const std::vector<sim::Frame> log = term_.Log();
    const auto ask4 = std::find_if(log.begin(), log.end(),
                                   [](const sim::Frame& f) { return f.fromMaster && f.bytes[0] == 4; });
    return std::any_of(ask4, log.end(), [](const sim::Frame& f) {
      return !f.fromMaster && f.bytes.size() == 23 && f.bytes[0] == 3;
    });
  };
  EXPECT_TRUE(vcl::RunUntil(heldReplyAfterAsk4, 5000));
}

TEST_F(ScanWindow, DelayModeFindsALateTerminalAtItsAddress) {
  term_.AddVariant(1, "VT21");  // answering addresses keep the delay-mode scan short
  term_.AddVariant(2, "VT22");
  term_.AddVariant(3, "VT23-M5");
  sim::FaultSpec late;
  late.kind = sim::Fault::Late;
  late.onlyAddress = 3;
  form_->DelayMode = 1;
  form_->NumAdrT->SetText("3");
  Judged(
      [&] {
        term_.InjectFault(late);
        form_->SearchDev->Click();
        ASSERT_TRUE(Settle());
        EXPECT_EQ(TreeLines(form_->TreeView1),
                  (std::vector<std::string>{"VT23-M5: Address 3", "VT22: Address 2", "VT21: Address 1"}));
      },
      [](sim::HeldBounds& b) {  // the reply to address 3 comes 400 ms late
        b.slowRequest = 3;
        b.slowBy = std::chrono::milliseconds(400);
      });
  form_->DelayMode = 0;
}

TEST_F(ScanWindow, WithThePortClosedTheScanSaysSo) {
  form_->SpeedButton1->Click();  // the COM button closes the port
  ASSERT_FALSE(ComPortOpen);
  form_->SearchDev->Click();
  EXPECT_EQ(Messages(), std::vector<String>{"COM not open"});
  EXPECT_FALSE(form_->ThreadBusy);
}

// A worker held 0.9 s (the interval less an exchange) between two
// exchanges lets the watchdog close.
TEST_F(ScanWindow, ALongScanThatKeepsExchangingOutlivesTheWatchdog) {
  form_->NumAdrT->SetText("10");  // about 3 s of silent addresses
  JudgedOnMachine(std::chrono::milliseconds(900), [&] {
    closed_ = 0;
    form_->SearchDev->Click();
    form_->Timer4->SetInterval(1200);  // each exchange (about 0.3 s) re-arms it
    ASSERT_TRUE(Settle());
    EXPECT_EQ(closed_, 0);
    EXPECT_EQ(TreeLines(form_->TreeView1), (std::vector<std::string>{"Устройство не найдено"}));
  });
}

}  // namespace
}  // namespace thread_test
