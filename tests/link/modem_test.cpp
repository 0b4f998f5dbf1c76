// The modem commands against the simulated GSM modem: the dial, its line
// switch, the hang-up, and a port with no modem behind it.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

#include "link/comport.h"
#include "link/thread.h"
#include "peer.h"
#include "sim/sim.h"
#include "support/held_retry.h"
#include "support/testhooks.h"
#include "vcl/vcl.h"

namespace {

class Modem : public ::testing::Test {
 protected:
  void SetUp() override {
    term_.AddVariant(1, "VT23-M5");
    port_ = std::make_unique<ProgramPort>(term_.DevicePath());
    ASSERT_TRUE(port_->ok());
    owner_ = std::make_unique<TForm>(nullptr);
    done_ = new TTimer(owner_.get());
    done_->SetEnabled(false);
    status_ = new TLabel(owner_.get());
    status_->SetVisible(false);
    thread_ = std::make_unique<Tread_Modbus>(true);
  }
  void TearDown() override {
    thread_.reset();
    owner_.reset();
    port_.reset();
  }
  // clearError: as the modem starter does before each modem command.
  bool Run(int command, const String& phone, bool clearError = true) {
    Tread_Modbus& t = *thread_;
    t.Command = command;
    t.DoneTimer = done_;
    t.StatusLabel = status_;
    t.ModemHandle = ComHandle.load();
    t.PhoneNumber = phone;
    t.BusyFlag = &busy_;
    t.ErrorCode = &error_;
    t.AutoUpdateFlag = &autoUpdate_;
    busy_ = 1;
    if (clearError) error_ = 0;
    t.Resume();
    return vcl::RunUntil([this] { return busy_ == 0; }, 60000);
  }
  // Runs `body` until a try is judged: one whose checks failed while the
  // terminal was held up (an answer begun late after the line it answers)
  // says nothing. Each try starts with the line drained and no call up.
  void Judged(const std::function<void()>& body) {
    held::JudgeWhileHeld(
        ::testing::UnitTest::GetInstance()->current_test_info()->name(), term_,
        [this] {
          platform::SerialPurge(ComHandle.load(), true, false);
          term_.SetModem(std::nullopt);
          done_->SetEnabled(false);
          status_->SetVisible(false);
          error_ = 0;
          autoUpdate_ = 1;
        },
        body);
  }
  platform::SerialLine Line() const {
    platform::SerialLine line;
    EXPECT_TRUE(platform::SerialGetLine(ComHandle.load(), line));
    return line;
  }

  sim::Terminal term_;
  std::unique_ptr<ProgramPort> port_;
  std::unique_ptr<TForm> owner_;
  TTimer* done_ = nullptr;
  TLabel* status_ = nullptr;
  std::unique_ptr<Tread_Modbus> thread_;
  std::atomic<uint8_t> busy_{0};
  std::atomic<uint8_t> autoUpdate_{1};
  std::atomic<int> error_{0};
};

struct DialCase {
  const char* name;
  bool echo;
  const char* dialReply;
  const char* status;
  int error;
  bool callUp;
};

void PrintTo(const DialCase& c, std::ostream* os) { *os << c.name; }

// With echo on, the hang-up before the dial gets "ATH\r\r\nOK\r\n", not the
// bare OK: that failed hang-up's link fault stays although the call is up.
const DialCase DialCases[] = {
    {"EchoOn", true, "\r\nCONNECT 9600/RLP\r\n", "Связь с номером 5551234", 1, true},
    {"EchoOff", false, "\r\nCONNECT 9600/RLP\r\n", "Связь с номером 5551234", 0, true},
    {"OtherSpeed", false, "\r\nCONNECT 14400\r\n", "Нет связи с 5551234", 1, true},
    {"NoCarrier", false, "\r\nNO CARRIER\r\n", "Нет связи с 5551234", 1, false},
};

class ModemDial : public Modem, public ::testing::WithParamInterface<DialCase> {};

TEST_P(ModemDial, DialsAndSwitchesTheLine) {
  const DialCase& c = GetParam();
  Judged([&] {
    platform::SerialLine slow = Line();
    slow.BaudRate = 19200;
    slow.StopBits = 2;
    ASSERT_TRUE(platform::SerialSetLine(ComHandle.load(), slow));
    term_.SetModem(sim::ModemConfig{c.echo, c.dialReply});
    ASSERT_TRUE(Run(ModemDialCommand, "5551234"));
    EXPECT_EQ(status_->Caption(), c.status);
    EXPECT_TRUE(status_->Visible());
    EXPECT_EQ(error_, c.error);
    EXPECT_EQ(term_.ModemCallUp(), c.callUp);
    const platform::SerialLine line = Line();
    EXPECT_EQ(line.BaudRate, 9600u);
    EXPECT_EQ(line.DataBits, 8);
    EXPECT_EQ(line.StopBits, 2);  // the rest of the line stays
    EXPECT_TRUE(done_->Enabled());
  });
}

INSTANTIATE_TEST_SUITE_P(Thread, ModemDial, ::testing::ValuesIn(DialCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Modem, HangUpEndsTheCallAndHidesTheStatus) {
  Judged([&] {
    term_.SetModem(sim::ModemConfig{false, "\r\nCONNECT 9600/RLP\r\n"});
    ASSERT_TRUE(Run(ModemDialCommand, "77"));
    ASSERT_TRUE(term_.ModemCallUp());
    ASSERT_TRUE(Run(ModemHangUpCommand, "77"));
    EXPECT_FALSE(term_.ModemCallUp());
    EXPECT_FALSE(status_->Visible());
    EXPECT_EQ(error_, 0);
    // No call up: the hang-up still ends with OK.
    ASSERT_TRUE(Run(ModemHangUpCommand, "77"));
    EXPECT_FALSE(status_->Visible());
    EXPECT_EQ(error_, 0);
  });
}

// A hang-up answered ERROR before a dial that connects: the dial shows the
// call and the link fault stays for the dial's completion; the next command
// (a scan of no address) sends nothing and ends with no error of its own.
TEST_F(Modem, FailedHangUpBeforeTheDialKeepsItsLinkFault) {
  Judged([&] {
    sim::ModemConfig modem{false, "\r\nCONNECT 9600/RLP\r\n"};
    modem.hangUpReply = "\r\nERROR\r\n";
    term_.SetModem(modem);
    ASSERT_TRUE(Run(ModemDialCommand, "5551234"));
    EXPECT_EQ(status_->Caption(), "Связь с номером 5551234");
    EXPECT_TRUE(term_.ModemCallUp());
    EXPECT_EQ(error_, 1);
    EXPECT_EQ(autoUpdate_, 0);
    const size_t requests = term_.RequestCount();
    done_->SetEnabled(false);
    ASSERT_TRUE(Run(ScanDevicesCommand, "5551234", false));
    EXPECT_EQ(error_, 0);
    EXPECT_TRUE(done_->Enabled());
    EXPECT_EQ(term_.RequestCount(), requests);
  });
}

TEST_F(Modem, NoModemOnThePortIsASetUpError) {
  term_.SetModem(std::nullopt);
  ASSERT_TRUE(Run(ModemDialCommand, "5551234"));
  EXPECT_EQ(status_->Caption(), "Ошибка настройки");
  EXPECT_TRUE(status_->Visible());
  EXPECT_EQ(error_, 1);
  EXPECT_EQ(autoUpdate_, 0);
}

}  // namespace
