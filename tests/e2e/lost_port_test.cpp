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
  std::string PortPath() override { return term_.StablePath(); }
};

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

}  // namespace
}  // namespace thread_test
