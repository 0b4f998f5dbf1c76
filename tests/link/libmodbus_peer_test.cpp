// Our framing against an independent RTU slave: libmodbus, on one side of a
// pair of pseudo-terminals bridged to the other, serving 0x03, 0x06 and 0x10.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <modbus/modbus.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/comport.h"
#include "link/modbus.h"
#include "peer.h"
#include "platform/serial.h"
#include "sim/held.h"
#include "support/held_retry.h"

namespace {

// Two pseudo-terminals whose master sides are joined, so that two programs
// can each open a terminal device by path and talk as over a null-modem cable.
class PtyBridge {
 public:
  PtyBridge() {
    for (int i = 0; i < 2; ++i) {
      master_[i] = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
      ::grantpt(master_[i]);
      ::unlockpt(master_[i]);
      path_[i] = ::ptsname(master_[i]);
      termios t{};
      ::tcgetattr(master_[i], &t);
      ::cfmakeraw(&t);
      ::tcsetattr(master_[i], TCSANOW, &t);
    }
    thread_ = std::thread([this] { Run(); });
  }
  ~PtyBridge() {
    stop_ = true;
    thread_.join();
    ::close(master_[0]);
    ::close(master_[1]);
  }
  const std::string& Path(int side) const { return path_[side]; }

 private:
  void Run() {
    while (!stop_) {
      pollfd p[2] = {{master_[0], POLLIN, 0}, {master_[1], POLLIN, 0}};
      if (::poll(p, 2, 20) <= 0) continue;
      for (int i = 0; i < 2; ++i) {
        if (!(p[i].revents & POLLIN)) continue;
        uint8_t buf[512];
        const ssize_t n = ::read(master_[i], buf, sizeof buf);
        if (n > 0) (void)!::write(master_[1 - i], buf, static_cast<size_t>(n));
      }
    }
  }
  int master_[2];
  std::string path_[2];
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

constexpr int MappedRegisters = 1616;

class LibmodbusSlave {
 public:
  explicit LibmodbusSlave(const std::string& path) {
    ctx_ = modbus_new_rtu(path.c_str(), 19200, 'N', 8, 1);
    mapping_ = modbus_mapping_new(0, 0, MappedRegisters, 0);
    for (int i = 0; i < MappedRegisters; ++i) mapping_->tab_registers[i] = static_cast<uint16_t>(i * 7 ^ 0x5A5A);
    modbus_set_slave(ctx_, 1);
    connected_ = modbus_connect(ctx_) == 0;
    modbus_set_indication_timeout(ctx_, 0, 100000);
    if (connected_) thread_ = std::thread([this] { Run(); });
  }
  ~LibmodbusSlave() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    modbus_close(ctx_);
    modbus_mapping_free(mapping_);
    modbus_free(ctx_);
  }
  bool connected() const { return connected_; }
  uint16_t Register(int i) {
    std::lock_guard<std::mutex> lock(m_);
    return mapping_->tab_registers[i];
  }
  // Each request as received and each reply (its length) as written, timed
  // as the simulated terminal times its own (sim::HeldUp reads it).
  std::vector<sim::Frame> Log() const {
    std::lock_guard<std::mutex> lock(m_);
    return log_;
  }
  void ClearLog() {
    std::lock_guard<std::mutex> lock(m_);
    log_.clear();
  }
  // Requests received and answered since the slave began; until there are
  // `n`, at most 5 s.
  size_t Answered() const {
    std::lock_guard<std::mutex> lock(m_);
    return answered_;
  }
  bool WaitForAnswered(size_t n) const {
    std::unique_lock<std::mutex> lock(m_);
    return answered_cv_.wait_for(lock, std::chrono::seconds(5), [&] { return answered_ >= n; });
  }

 private:
  void Run() {
    uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    while (!stop_) {
      const int rc = modbus_receive(ctx_, query);
      if (rc <= 0) continue;
      const auto received = std::chrono::steady_clock::now();
      {
        std::lock_guard<std::mutex> lock(m_);
        log_.push_back(sim::Frame{received, true, false, sim::Bytes(query, query + rc), {}, {}, {}, {}});
      }
      // No reply before the request could have been on the wire.
      std::this_thread::sleep_until(received + sim::WireTime(static_cast<size_t>(rc),
                                                             sim::LineBaud(modbus_get_socket(ctx_))));
      std::lock_guard<std::mutex> lock(m_);
      const auto begun = std::chrono::steady_clock::now();
      const int sent = modbus_reply(ctx_, query, rc, mapping_);
      const auto written = std::chrono::steady_clock::now();
      if (sent > 0)
        log_.push_back(sim::Frame{begun, false, false, sim::Bytes(static_cast<size_t>(sent)), written, begun,
                                  written, begun});
      ++answered_;
      answered_cv_.notify_all();
    }
  }
  modbus_t* ctx_ = nullptr;
  modbus_mapping_t* mapping_ = nullptr;
  bool connected_ = false;
  mutable std::mutex m_;
  mutable std::condition_variable answered_cv_;
  std::vector<sim::Frame> log_;
  size_t answered_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class LibmodbusPeer : public ::testing::Test {
 protected:
  // Runs `body` until a try is judged: one whose checks failed while the
  // slave was held up (a request received late, a reply written late) says
  // nothing.
  void Judged(const std::function<void()>& body) {
    held::JudgeWhileHeld(::testing::UnitTest::GetInstance()->current_test_info()->name(),
                         {[this] { return slave.Answered(); }, [this](size_t n) { return slave.WaitForAnswered(n); },
                          [this] { slave.ClearLog(); }, [this] { return slave.Log(); }},
                         [] { platform::SerialPurge(ComHandle, true, false); }, body);
  }

  PtyBridge bridge;
  LibmodbusSlave slave{bridge.Path(0)};
  ProgramPort port{bridge.Path(1)};
};

TEST_F(LibmodbusPeer, FullReadBlocksMatchTheSlavesRegisters) {
  ASSERT_TRUE(slave.connected());
  ASSERT_TRUE(port.ok());
  Judged([&] {
    TMODBUS m(1, FullImageRegs, ComHandle, 0);
    struct Block {
      uint16_t start, count;
    };
    const Block blocks[] = {{0, 120}, {240, 16}, {1280, 10}, {1496, 120}};
    for (const Block& b : blocks) {
      SCOPED_TRACE(b.start);
      ASSERT_EQ(m.ReadHoldingRegs(b.start, b.count), 1);
      for (int i = b.start; i < b.start + b.count; ++i) {
        ASSERT_EQ(m.RegImage[i], static_cast<uint16_t>(i * 7 ^ 0x5A5A)) << i;
        ASSERT_EQ(m.DevImage[i], static_cast<uint16_t>(i * 7 ^ 0x5A5A)) << i;
      }
    }
  });
}

TEST_F(LibmodbusPeer, WritesReachTheSlave) {
  ASSERT_TRUE(slave.connected());
  Judged([&] {
    TMODBUS m(1, FullImageRegs, ComHandle, 0);
    EXPECT_EQ(m.WriteSingleReg(10, 0xBEEF), 1);
    EXPECT_EQ(slave.Register(10), 0xBEEF);
    const uint16_t words[] = {0x0001, 0x8000, 0xFFFF, 0x1234};
    EXPECT_EQ(m.WriteMultipleRegs(300, 4, words), 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(slave.Register(300 + i), words[i]);
    EXPECT_EQ(m.ReadHoldingRegs(300, 4), 1);
    EXPECT_EQ(m.RegImage[301], 0x8000);
  });
}

TEST_F(LibmodbusPeer, SlaveExceptionsAreRecognised) {
  ASSERT_TRUE(slave.connected());
  Judged([&] {
    TMODBUS m(1, 2000, ComHandle, 0);  // an image larger than the slave's map
    EXPECT_EQ(m.ReadHoldingRegs(1600, 20), -2);
    EXPECT_EQ(m.WriteSingleReg(1700, 1), -2);
    const uint16_t words[] = {1, 2};
    EXPECT_EQ(m.WriteMultipleRegs(1615, 2, words), -2);
    EXPECT_EQ(m.LinkLost, 0);
  });
}

}  // namespace
