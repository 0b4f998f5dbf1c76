// The technical page: identity writes with function 0x30 on a simulated terminal.
#include <gtest/gtest.h>

#include <functional>

#include "link/modbus.h"
#include "sim/sim.h"
#include "support/held_retry.h"
#include "support/main_window.h"

namespace {

using window_test::Messages;

class TechnicalPage : public window_test::MainWindowTest {
 protected:
  // ASSERT_NO_FATAL_FAILURE stops SetUp here if the base setup failed, before the window is opened
  // on a broken fixture.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
    WriteSettings(window_test::PortSettings(term_.StablePath()));
    // Every modal form is answered with OK, so no dialog blocks the page's handlers.
    vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
    OpenWindow();
    ASSERT_TRUE(ComPortOpen);
    // The simulated slave answers at address 5, the same address as the device created below.
    slave_ = &term_.AddVariant(5, "VT23-M5");
    form_->Device = new TMODBUS(5, FullImageRegs, ComHandle, 0);
    // Requests are recorded instead of started, so a test can check which follow-up read a write
    // asked for.
    form_->StartRequest = [this](TTimer*, int command) { requests_.push_back(command); };
  }
  // Runs `body`, its writes and their checks, until a try is judged: one
  // whose checks failed while the terminal was held up says nothing and is
  // made again on a fresh link (a reply past the window latches it lost),
  // its message boxes forgotten.
  void Judged(const std::function<void()>& body) {
    // The message boxes shown before this point are kept; on a retry only the boxes that the
    // failed try added are forgotten.
    const size_t boxes = vcl::MessageBoxes().size();
    held::JudgeWhileHeld(::testing::UnitTest::GetInstance()->current_test_info()->name(), term_,
                         [&] {
                           vcl::ForgetMessageBoxesFrom(boxes);
                           delete form_->Device;
                           // A fresh device replaces the one whose link a late reply has latched
                           // as lost.
                           form_->Device = new TMODBUS(5, FullImageRegs, ComHandle, 0);
                         },
                         body);
  }
  std::vector<uint16_t> Identity() {
    // The simulation runs alongside the test, so the slave's registers are read under its lock;
    // the copy holds registers 6-14.
    auto lock = term_.Lock();
    return {slave_->regs.begin() + 6, slave_->regs.begin() + 15};
  }

  sim::Terminal term_;
  sim::Slave* slave_ = nullptr;
  std::vector<int> requests_;
};

TEST_F(TechnicalPage, WritesDigitsOfTheSpecificationAndTheSerialNumber) {
  struct {
    const char* specText;
    const char* serial;
    std::vector<uint16_t> regs;  // 6 to 14
  } const cases[] = {
      {"12A4", "65537", {0x3132, 0x2034, 0x2020, 0x2020, 0x2020, 0x2020, 0x2020, 1, 1}},
      {"98765432109876543210", "4294967295",
       {0x3938, 0x3736, 0x3534, 0x3332, 0x3130, 0x3938, 0x3736, 0xFFFF, 0xFFFF}},
      {"", "0", {0x2020, 0x2020, 0x2020, 0x2020, 0x2020, 0x2020, 0x2020, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.specText);
    Judged([&] {
      requests_.clear();
      form_->Specific_T->SetText(c.specText);
      form_->SN_T->SetText(c.serial);
      form_->SaveSet3->Click();
      EXPECT_EQ(Identity(), c.regs);
      // Exactly one request follows a good write, command 13, which reads the identity back.
      EXPECT_EQ(requests_, std::vector<int>{13});  // read back
      EXPECT_FALSE(form_->Writte_3->Visible());
    });
  }
  EXPECT_EQ(Messages(), std::vector<String>{});
}

TEST_F(TechnicalPage, BadSerialNumberWritesNothing) {
  const std::vector<uint16_t> before = Identity();
  // The texts are empty, non-digit, negative, 2^32 (one past the 32-bit range), eleven digits, and
  // a leading blank; each must be refused.
  for (const char* serial : {"", "12a", "-1", "4294967296", "12345678901", " 1"}) {
    SCOPED_TRACE(serial);
    vcl::ResetTestHooks();
    term_.ClearLog();
    form_->Specific_T->SetText("111");
    form_->SN_T->SetText(serial);
    form_->SaveSet3->Click();
    EXPECT_EQ(Messages(), std::vector<String>{"Eror data"});
    // An empty log means nothing reached the wire; the bad serial number is caught before any
    // write.
    EXPECT_TRUE(term_.Log().empty());
    EXPECT_EQ(Identity(), before);
    EXPECT_FALSE(form_->Writte_3->Visible());
  }
  EXPECT_TRUE(requests_.empty());
}

TEST_F(TechnicalPage, FailedWriteStopsAndTurnsAutoUpdateOff) {
  {
    auto lock = term_.Lock();
    // Register 9 is refused; the ones before it are written.
    slave_->functions[0x30] = [](sim::Slave& s, const sim::Bytes& req) -> std::optional<sim::Bytes> {
      const uint16_t reg = static_cast<uint16_t>(req[2] << 8 | req[3]);
      if (reg == 9) return std::nullopt;
      s.regs[reg] = static_cast<uint16_t>(req[4] << 8 | req[5]);
      return sim::Bytes(req.begin(), req.end());
    };
  }
  Judged([&] {
    form_->AutoUpdate = 1;
    form_->Specific_T->SetText("11111111111111");
    form_->SN_T->SetText("7");
    form_->SaveSet3->Click();
    EXPECT_EQ(Messages(), std::vector<String>{"Терминал не отвечает"});
    EXPECT_EQ(form_->AutoUpdate, 0);
    EXPECT_EQ(form_->Auto->Caption(), "Автообновление");
    const std::vector<uint16_t> regs = Identity();
    EXPECT_EQ(regs[0], 0x3131);
    EXPECT_EQ(regs[2], 0x3131);  // register 8
    // Identity() starts at register 6, so index 3 is register 9; the writes stop there, and
    // registers 13-14 are never reached.
    EXPECT_NE(regs[3], 0x3131);  // register 9 refused
    EXPECT_NE(regs[8], 7);       // serial number untouched
    // A failed write asks for no read-back.
    EXPECT_TRUE(requests_.empty());
  });
}

TEST_F(TechnicalPage, ShowsTheIdentityFromTheImage) {
  RegWord* img = form_->Device->RegImage;
  const char specText[] = "3-5A-220V-50Hz";
  for (int k = 0; k < 7; ++k)
    img[6 + k] = static_cast<uint16_t>(static_cast<uint8_t>(specText[2 * k]) << 8 | static_cast<uint8_t>(specText[2 * k + 1]));
  img[13] = 0xFFFF;
  // 0xFFFF and 0xFFFE give 4294967295 - 1 = 4294967294.
  img[14] = 0xFFFE;
  form_->ShowTechnical();
  EXPECT_EQ(form_->Specific_T->Text(), "3-5A-220V-50Hz");
  EXPECT_EQ(form_->SN_T->Text(), "4294967294");
}

}  // namespace
