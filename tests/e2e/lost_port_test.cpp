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

class LostPort : public ThreadWindow {
 protected:
  // A press of the scan button starts the scan at once, asks the terminal
  // and says nothing.
  void ExpectThePressScans() {
    const size_t before = term_.RequestCount();
    form_->SearchDev->Click();
    EXPECT_TRUE(form_->ThreadBusy);
    EXPECT_TRUE(term_.WaitForRequests(before + 1, std::chrono::seconds(10)));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(form_->ThreadError, 0);
  }
};

TEST_F(LostPort, AHangUpDuringAFullReadClosesThePortAndTheSamePathReopens) {
  term_.AddVariant(1, "VT23-M5");
  Judged([&] {
    // A try made again starts where the first did: the device back, the port open.
    if (term_.HungUp()) term_.Replug();
    if (!ComPortOpen) form_->SpeedButton1->Click();
    ASSERT_TRUE(ComPortOpen);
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
  });
}

// A device lost mid-scan, on the connection page where the once-a-second
// look does not run: the button shows the closed port and the busy caption
// goes as soon as the scan stops. The scan's completion says nothing and
// leaves nothing for later: once the port is open again the next press scans.
TEST_F(LostPort, AScanStoppedByALostDeviceShowsTheClosedPortAndTheNextPressScans) {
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
  EXPECT_TRUE(Messages().empty());
  window_test::SavePagePicture(&f, "lost-port-scan-stopped");

  term_.Replug();
  f.SpeedButton1->Click();
  ASSERT_TRUE(ComPortOpen);
  ExpectThePressScans();
}

// A password change nothing answered says so in its dialog and leaves no
// error for the scan button: the press scans, and says nothing.
TEST_F(LostPort, AnUnansweredPasswordChangeLeavesNothingForTheScan) {
  TForm1& f = *form_;
  term_.AddVariant(1, "VT23-M5");
  UseTerminal(9);  // no terminal there
  String label;
  answers_["Form9"] = [&](TForm& d) { return TypePasswordChange(d, "1234", "1234", label); };
  f.New_parolClick(nullptr);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(label, "Ошибка пароля");
  EXPECT_EQ(f.ThreadError, 0);
  ExpectThePressScans();
}

}  // namespace
}  // namespace thread_test
