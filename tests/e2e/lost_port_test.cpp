// A device that goes away during an exchange (a USB converter unplugged, here
// the pty's master closed): the port is closed at once, the user is told
// once, and the same path opens again when the device is back.
#include "app/pagerequest.h"
#include "link/comport.h"
#include "link/thread.h"
#include "thread_fixture.h"
#include "vcl/extctrls.h"

namespace thread_test {
namespace {

using window_test::ShowsResource;

using LostPort = ThreadWindow;

TEST_F(LostPort, AHangUpDuringAFullReadClosesThePortAndTheSamePathReopens) {
  term_.AddVariant(1, "VT23-M5");
  UseTerminal(1);
  sim::FaultSpec pass;  // two reads of the full read go through
  pass.kind = sim::Fault::None;
  pass.count = 2;
  term_.InjectFault(pass);
  sim::FaultSpec hangUp;
  hangUp.kind = sim::Fault::HangUp;
  term_.InjectFault(hangUp);

  form_->StartRequest(form_->Timer8, PollAllCommand);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(term_.HungUp());
  EXPECT_EQ(Messages(), std::vector<String>{"Терминал не отвечает"});
  EXPECT_FALSE(ComPortOpen);
  EXPECT_EQ(ComHandle.load(), platform::InvalidSerialHandle);
  EXPECT_EQ(form_->Device->LinkLost, 0);  // a failed read, not silence
  form_->Timer1->Fire();                  // the once-a-second look shows it
  EXPECT_TRUE(ShowsResource(form_->SpeedButton1->Glyph(), "COM_CLOSE"));

  // Later requests are refused as on a closed port, without a thread command.
  RequestPageRead(*form_, PollAllCommand, true);
  EXPECT_EQ(Messages(), (std::vector<String>{"Терминал не отвечает", "COM not open"}));
  EXPECT_FALSE(form_->ThreadBusy);

  // Replugged under the same name: one click on the COM button opens it.
  term_.Replug();
  form_->SpeedButton1->Click();
  ASSERT_TRUE(ComPortOpen);
  EXPECT_TRUE(ShowsResource(form_->SpeedButton1->Glyph(), "COM_OPEN"));
  UseTerminal(1);
  form_->StartRequest(form_->Timer8, PollAllCommand);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Messages().size(), 2u);
  {
    auto lock = term_.Lock();
    EXPECT_EQ(form_->Device->RegImage[0], term_.Find(1)->regs[0]);
  }
}

// A device lost mid-scan, on the connection page where the once-a-second
// look does not run: the button shows the closed port and the busy caption
// goes as soon as the scan stops. The error it leaves is reported by the
// next press of the scan button, once, and the press after that scans.
TEST_F(LostPort, AScanStoppedByALostDeviceShowsTheClosedPortAndReportsOnTheNextPress) {
  TForm1& f = *form_;
  term_.AddVariant(1, "VT23-M5");
  term_.AddVariant(2, "VT23-M5");
  f.NumAdrT->SetText("3");
  sim::FaultSpec hangUp;
  hangUp.kind = sim::Fault::HangUp;
  term_.InjectFault(hangUp);
  ASSERT_EQ(f.PageControl1->ActivePageIndex(), 0);
  f.SearchDev->Click();
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(vcl::RunUntil([&f] { return ShowsResource(f.SpeedButton1->Glyph(), "COM_CLOSE"); }, 5000));
  EXPECT_FALSE(f.Timer1->Enabled());
  EXPECT_FALSE(ComPortOpen);
  EXPECT_FALSE(f.Data_Input->Visible());
  EXPECT_FALSE(f.PaintBox4->Visible());
  EXPECT_EQ(f.ThreadError, 2);
  EXPECT_TRUE(Messages().empty());
  window_test::SavePagePicture(&f, "lost-port-scan-stopped");

  term_.Replug();
  f.SpeedButton1->Click();
  ASSERT_TRUE(ComPortOpen);
  term_.ClearLog();
  f.SearchDev->Click();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Messages(), std::vector<String>{"Ошибка СОМ порта"});
  EXPECT_EQ(f.ThreadError, 0);
  EXPECT_FALSE(f.Data_Input->Visible());
  EXPECT_TRUE(term_.Log().empty());

  f.SearchDev->Click();
  ASSERT_TRUE(vcl::RunUntil([&f] { return !f.ThreadBusy && !f.Data_Input->Visible(); }, 20000));
  EXPECT_EQ(TreeLines(f.TreeView1), std::vector<std::string>{"VT23-M5: Address 1, Address 2"});
  EXPECT_EQ(Messages().size(), 1u);
}

// An error a password change left (nothing answered it) is reported by the
// scan button as by any other command, and the busy caption stays hidden.
TEST_F(LostPort, AScanPressedWithAPendingErrorReportsIt) {
  TForm1& f = *form_;
  UseTerminal(9);  // no terminal there
  String label;
  answers_["Form9"] = [&](TForm& d) { return TypePasswordChange(d, "1234", "1234", label); };
  f.New_parolClick(nullptr);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(label, "Ошибка пароля");
  ASSERT_EQ(f.ThreadError, 1);
  term_.ClearLog();
  f.SearchDev->Click();
  EXPECT_EQ(Messages(), std::vector<String>{"Терминал не отвечает"});
  EXPECT_FALSE(f.Data_Input->Visible());
  EXPECT_FALSE(f.ThreadBusy);
  EXPECT_EQ(f.ThreadError, 0);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(term_.Log().empty());
}

}  // namespace
}  // namespace thread_test
