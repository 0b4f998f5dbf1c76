// Emulation on a port that leads to a terminal: whatever the user presses on
// any emulated terminal, no byte reaches the line, and no error of the real
// line before reaches an emulated page.
#include <set>

#include "link/comport.h"
#include "link/thread.h"
#include "thread_fixture.h"
#include "vcl/menus.h"

namespace thread_test {
namespace {

// The messages only a real exchange can give.
bool IsLinkMessage(const String& text) {
  return text == "Терминал не отвечает" || text == "Ошибка СОМ порта" || text == "COM not open";
}

// Buttons of the top panel that leave the emulated terminal (the COM button,
// the emulation switch, delay mode): the test presses them on purpose only.
const std::set<String> NotDriven = {"SpeedButton1", "Emul_Worck", "Zattr"};

// The tab sheet a control lies on, or null (the top panel).
TTabSheet* SheetOf(TControl* c) {
  for (TWinControl* p = c->Parent(); p; p = p->Parent())
    if (auto* sheet = dynamic_cast<TTabSheet*>(p)) return sheet;
  return nullptr;
}

void CollectButtons(TComponent* owner, std::vector<TControl*>& out) {
  for (int i = 0; i < vcl::ComponentCount(owner); ++i) {
    TComponent* c = vcl::Components(owner, i);
    if (dynamic_cast<TButton*>(c) || dynamic_cast<TSpeedButton*>(c)) out.push_back(static_cast<TControl*>(c));
    CollectButtons(c, out);
  }
}

class EmulationLine : public ThreadWindow {
 protected:
  // The password change as the user types it on the J7 of the report:
  // 1234 three times and Enter.
  void AnswerPasswordChange() {
    answers_["Form9"] = [this](TForm& d) {
      ++passwordChanges_;
      return TypePasswordChange(d, "1234", "1234", changeLabel_);
    };
  }

  // Every button the user can reach on every tab of the open terminal.
  void PressEverything(const String& node) {
    TForm1& f = *form_;
    std::vector<TControl*> buttons;
    CollectButtons(&f, buttons);
    for (int page = 0; page < MainPageCount; ++page) {
      TTabSheet* sheet = f.Sheet(page);
      if (!sheet->TabVisible() || !f.PageControl1->SelectPageByUser(page)) continue;
      Settle();
      for (TControl* b : buttons) {
        if (NotDriven.count(b->Name()) || !b->Showing() || !b->Enabled()) continue;
        TTabSheet* on = SheetOf(b);
        if (on && on != sheet) continue;
        if (!on && page != 0) continue;  // the top panel once per terminal
        SCOPED_TRACE(node + ": " + b->Name());
        b->Click();
        Settle();
        ASSERT_EQ(f.EmulationMode, 1);
        if (f.PageControl1->ActivePageIndex() != page) f.PageControl1->SelectPageByUser(page);
      }
    }
    for (TMenuItem* item : {f.N5, f.N6, f.Excel1}) {
      item->Click();
      Settle();
    }
    f.StartModemJob(f.Timer3, f.CSDConnectL, TForm1::ModemDialCommand);
    f.StartModemJob(f.Timer3, f.CSDConnectL, TForm1::ModemHangUpCommand);
    Settle();
    f.New_parolClick(nullptr);
    Settle();
  }

  void Settle() { ASSERT_TRUE(WaitUntilIdle(30000, 20)) << "the worker thread is still busy"; }

  int passwordChanges_ = 0;
  String changeLabel_;
};

TEST_F(EmulationLine, NoByteReachesTheLineFromAnyEmulatedTerminal) {
  TForm1& f = *form_;
  AnswerPasswordChange();

  // The report's start: a password change on the real line, where no
  // terminal answers, leaves the lost latch set (and, said in its dialog, no
  // error).
  UseTerminal(9);
  f.New_parolClick(nullptr);
  Settle();
  ASSERT_EQ(changeLabel_, "Ошибка пароля");
  ASSERT_EQ(f.ThreadError, 0);
  ASSERT_EQ(f.Device->LinkLost, 1);

  f.Emul_Worck->Click();
  ASSERT_EQ(f.EmulationMode, 1);
  EXPECT_EQ(f.ThreadError, 0);
  EXPECT_EQ(f.Device->LinkLost, 0);
  term_.ClearLog();
  const size_t messagesBefore = Messages().size();

  f.SearchDev->Click();
  std::vector<String> nodes;
  for (TTreeNode* n = f.TreeView1->Items()->GetFirstNode(); n; n = n->GetNext())
    if (n->Parent()) nodes.push_back(n->Text());
  ASSERT_EQ(nodes.size(), 11u);
  passwordChanges_ = 0;
  for (const String& text : nodes) {
    SCOPED_TRACE(text);
    f.SearchDev->Click();  // opening the terminals' pages may not rebuild the tree
    TTreeNode* node = nullptr;
    for (TTreeNode* n = f.TreeView1->Items()->GetFirstNode(); n && !node; n = n->GetNext())
      if (n->Text() == text) node = n;
    ASSERT_NE(node, nullptr);
    vcl::DblClickNodeByUser(f.TreeView1, node);
    Settle();
    ASSERT_NO_FATAL_FAILURE(PressEverything(text));
    if (text == "J7") {
      f.PageControl1->SelectPageByUser(f.TabSheet13->PageIndex());
      Settle();
      window_test::SavePagePicture(&f, "emulation-j7-after-every-command");
    }
    EXPECT_TRUE(term_.Log().empty()) << term_.Log().size() << " frames";
  }
  // The dialog opened and closed in silence every time.
  EXPECT_GE(passwordChanges_, static_cast<int>(nodes.size()));
  EXPECT_EQ(changeLabel_, "");
  EXPECT_EQ(f.ThreadError, 0);
  std::vector<String> shown = Messages();
  for (size_t i = messagesBefore; i < shown.size(); ++i) EXPECT_FALSE(IsLinkMessage(shown[i])) << shown[i];

  // Back on the real line, the first bytes the terminal sees are the first
  // request made after emulation: nothing of emulation was held back.
  f.Emul_Worck->Click();
  ASSERT_EQ(f.EmulationMode, 0);
  term_.AddVariant(1, "VT23-M5");
  UseTerminal(1);
  form_->StartRequest(form_->Timer8, PollTechnicalCommand);
  Settle();
  const std::vector<sim::Frame> log = term_.Log();
  ASSERT_FALSE(log.empty());
  for (const sim::Frame& fr : log) {
    if (!fr.fromMaster) continue;
    EXPECT_FALSE(fr.garbage);
    ASSERT_GE(fr.bytes.size(), 2u);
    EXPECT_EQ(fr.bytes[0], 1);
    EXPECT_EQ(fr.bytes[1], 0x03);
  }
}

// Leaving emulation drops what emulation left: the pages of a real terminal
// opened next report only their own exchanges.
TEST_F(EmulationLine, LeavingEmulationClearsThePendingErrorAndTheLatch) {
  TForm1& f = *form_;
  term_.AddVariant(1, "VT23-M5");
  f.Emul_Worck->Click();
  UseTerminal(1);
  f.ThreadError = 1;
  f.Device->LinkLost = 1;
  f.Emul_Worck->Click();
  ASSERT_EQ(f.EmulationMode, 0);
  EXPECT_EQ(f.ThreadError, 0);
  EXPECT_EQ(f.Device->LinkLost, 0);
  f.StartRequest(f.Timer8, PollTechnicalCommand);
  Settle();
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(f.Data_Input->Visible());
  auto l = term_.Lock();
  EXPECT_EQ(f.Device->RegImage[0], term_.Find(1)->regs[0]);
}

}  // namespace
}  // namespace thread_test
