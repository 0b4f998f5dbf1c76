// The worker thread against the simulated terminal: what each command puts on
// the line, what it leaves in the image and in the words it reports into.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <chrono>
#include <memory>
#include <vector>

#include "link/comport.h"
#include "link/modbus.h"
#include "journals/readers.h"
#include "link/thread.h"
#include "oscillograph/listreader.h"
#include "peer.h"
#include "sim/held.h"
#include "sim/sim.h"
#include "support/held_retry.h"
#include "vcl/vcl.h"
#include "support/testhooks.h"
#include "vcl/grids.h"

namespace {

struct ReadFrame {
  uint16_t start, count;
  bool operator==(const ReadFrame& o) const { return start == o.start && count == o.count; }
};
std::ostream& operator<<(std::ostream& os, const ReadFrame& r) {
  return os << r.start << "(" << r.count << ")";
}

uint16_t Word(const sim::Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); }

// A worker with its words and controls, talking to one simulated terminal.
class Worker : public ::testing::Test {
 protected:
  void SetUp() override {
    slave_ = &term_.AddVariant(1, "VT23-M5");
    port_ = std::make_unique<ProgramPort>(term_.DevicePath());
    ASSERT_TRUE(port_->ok());
    owner_ = std::make_unique<TForm>(nullptr);
    done_ = new TTimer(owner_.get());
    done_->SetEnabled(false);
    done_->SetInterval(10);
    status_ = new TLabel(owner_.get());
    progress_ = new TProgressBar(owner_.get());
    device_ = std::make_unique<TMODBUS>(1, FullImageRegs, ComHandle.load(), 0);
    thread_ = std::make_unique<Tread_Modbus>(true);
  }
  void TearDown() override {
    thread_.reset();
    device_.reset();
    owner_.reset();
    port_.reset();
  }

  // Runs one command to its finish; false when it did not finish in time.
  bool Run(int command, int deviceType = 0) {
    Tread_Modbus& t = *thread_;
    t.Device = device_.get();
    t.DeviceType = deviceType;
    t.Command = command;
    t.DoneTimer = done_;
    t.BusyFlag = &busy_;
    t.ErrorCode = &error_;
    t.AutoUpdateFlag = &autoUpdate_;
    t.StatusLabel = status_;
    t.ProgressBar = progress_;
    done_->SetEnabled(false);
    busy_ = 1;
    t.Resume();
    return vcl::RunUntil([this] { return busy_ == 0; }, 20000);
  }
  // Run that starts a write list of pairs with a follow-up read.
  bool RunWrites(std::vector<std::pair<uint16_t, uint16_t>> pairs, int nextCommand, int command = 15) {
    addrs_.clear();
    values_.clear();
    for (auto [a, v] : pairs) {
      addrs_.push_back(a);
      values_.push_back(v);
    }
    thread_->WriteAddrs = addrs_.data();
    thread_->WriteValues = values_.data();
    thread_->WriteCount = static_cast<uint32_t>(pairs.size());
    thread_->NextCommand = nextCommand;
    return Run(command);
  }

  // The log from here on is what Reads() and Functions() look at (the log
  // itself stays whole for sim::HeldUp).
  void Mark() { from_ = term_.Log().size(); }
  std::vector<sim::Frame> Logged() const {
    std::vector<sim::Frame> log = term_.Log();
    log.erase(log.begin(), log.begin() + static_cast<long>(std::min(from_, log.size())));
    return log;
  }
  std::vector<ReadFrame> Reads() const {
    std::vector<ReadFrame> r;
    for (const sim::Frame& f : Logged())
      if (f.fromMaster && !f.garbage && f.bytes.size() == 8 && f.bytes[1] == 0x03)
        r.push_back({Word(f.bytes, 2), Word(f.bytes, 4)});
    return r;
  }
  std::vector<uint8_t> Functions() const {
    std::vector<uint8_t> r;
    for (const sim::Frame& f : Logged())
      if (f.fromMaster && !f.garbage && f.bytes.size() > 1) r.push_back(f.bytes[1]);
    return r;
  }
  // Runs `body` until a try is judged: one whose checks failed while the
  // terminal was held up (its log shows a request late or not at all, or a
  // reply begun late; `allow` sets what the case's own faults may take)
  // says nothing. Each try starts clean: the line drained, no fault left, a
  // link not latched and the words as SetUp left them.
  void Judged(const std::function<void()>& body, const std::function<void(sim::HeldBounds&)>& allow = nullptr,
              uint32_t baud = 0) {
    held::JudgeWhileHeld(
        ::testing::UnitTest::GetInstance()->current_test_info()->name(), term_,
        [this] {
          platform::SerialPurge(ComHandle, true, false);
          from_ = 0;
          device_ = std::make_unique<TMODBUS>(1, FullImageRegs, ComHandle.load(), 0);
          error_ = 0;
          autoUpdate_ = 1;
          done_->SetEnabled(false);
        },
        body, allow, baud);
  }
  void Fail(int nth, sim::Fault kind = sim::Fault::Silence) {
    // Requests before the nth go through untouched.
    if (nth > 1) term_.InjectFault({.kind = sim::Fault::None, .count = nth - 1});
    term_.InjectFault({.kind = kind});
  }

  sim::Terminal term_;
  sim::Slave* slave_ = nullptr;
  std::unique_ptr<ProgramPort> port_;
  std::unique_ptr<TForm> owner_;
  TTimer* done_ = nullptr;
  TLabel* status_ = nullptr;
  TProgressBar* progress_ = nullptr;
  std::unique_ptr<TMODBUS> device_;
  std::unique_ptr<Tread_Modbus> thread_;
  std::atomic<uint8_t> busy_{0};
  std::atomic<uint8_t> autoUpdate_{1};
  std::atomic<int> error_{0};
  std::vector<uint16_t> addrs_, values_;
  size_t from_ = 0;
};

struct ReadCase {
  const char* name;
  int command;
  int deviceType;
  std::vector<ReadFrame> reads;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

const std::vector<ReadFrame> FullM5 = {{0, 120},   {120, 120}, {240, 120}, {256, 120},
                                       {356, 120}, {768, 120}, {868, 120}, {1280, 10}};

const ReadCase ReadCases[] = {
    {"PollAllM5", 0, 0, FullM5},
    {"PollAllFR5", 0, 10, FullM5},
    {"PollAllKpdn", 0, 7, {{16, 50}, {256, 13}, {32, 50}, {256, 13}}},
    {"PollAllM7", 0, 9, {{0, 120}, {120, 120}, {256, 120}, {356, 70}}},
    {"PollAllUX", 0, 12, {{0, 120}, {46, 120}, {166, 96}}},
    {"PollAllUnknownCode", 0, 13, {}},
    {"PollConfig", 1, 0, {{0, 120}, {80, 120}}},
    {"PollGroup1", 2, 0, {{256, 100}, {356, 100}}},
    {"PollGroup2", 3, 0, {{768, 100}, {868, 100}}},
    {"PollJ7Config", 4, 4, {{80, 120}, {16, 120}}},
    {"PollJ7Group1", 5, 4, {{256, 120}}},
    {"PollJ7Group2", 6, 4, {{768, 120}}},
    {"PollKpdnConfig", 7, 7, {{16, 50}, {256, 13}}},
    {"PollKpdnSettings", 8, 7, {{32, 50}, {256, 13}}},
    {"PollMN5Config", 9, 8, {{0, 120}, {80, 120}, {200, 120}}},
    {"PollMN5Group1", 10, 8, {{256, 120}, {352, 120}}},
    {"PollM7Group1", 10, 9, {{256, 120}, {356, 70}}},
    {"PollMN5Group2", 11, 8, {{768, 120}, {864, 120}}},
    {"PollOscSettings", 12, 0, {{1280, 10}}},
    {"PollTechnical", 13, 0, {{0, 120}}},
    {"PollVT21Settings", 14, 6, {{257, 17}}},
    {"PollMeasurementsM5", 25, 0, {{32, 120}}},
    {"PollMeasurementsMN5", 25, 8, {{32, 120}, {1536, 18}}},
    {"PollMeasurementsM57", 25, 11, {{32, 120}, {1536, 18}}},
    {"PollMeasurementsFR5", 25, 10, {{32, 120}, {1536, 24}}},
    {"PollUXPage", 29, 12, {{46, 120}, {166, 96}}},
    {"CodeAbove29", 30, 0, {}},
};

class ReadCommands : public Worker, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadCommands, SendExactlyTheirRangesAndComplete) {
  const ReadCase& c = GetParam();
  { auto l = term_.Lock(); slave_->regs[40] = 0x1234; slave_->regs[300] = 0x5678; }
  Judged([&] {
    ASSERT_TRUE(Run(c.command, c.deviceType));
    EXPECT_EQ(Reads(), c.reads);
    EXPECT_TRUE(done_->Enabled());
    EXPECT_EQ(error_, 0);
    EXPECT_EQ(autoUpdate_, 1);
  });
}

INSTANTIATE_TEST_SUITE_P(Thread, ReadCommands, ::testing::ValuesIn(ReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A page read or the measurement poll that fails after it has filled
// blocks, for whatever reason, puts every one of them back: the one read
// before the failure may be a copy taken while the real reply was held past
// the read window (the poll's 80-151 go into settings files).
struct FailedReadCase {
  const char* name;
  int command;
  int deviceType;
  const char* model;
  std::vector<sim::FaultSpec> faults;  // read requests, in order
};
void PrintTo(const FailedReadCase& c, std::ostream* os) { *os << c.name; }

sim::FaultSpec Pass(int n) { return {.kind = sim::Fault::None, .count = n, .onlyFunction = 0x03}; }
sim::FaultSpec Bad(sim::Fault kind, int n = 1) { return {.kind = kind, .count = n, .onlyFunction = 0x03}; }

const FailedReadCase FailedReadCases[] = {
    {"ConfigSecondRangeUnanswered", PollConfigCommand, 0, "VT23-M5", {Pass(1), Bad(sim::Fault::Silence)}},
    {"Group1SecondRangeBadCrc", PollGroup1Command, 0, "VT23-M5", {Pass(1), Bad(sim::Fault::BadCrc)}},
    {"MN5ConfigThirdRangeRefused", PollMN5ConfigCommand, 8, "VT23-MN5", {Pass(2), Bad(sim::Fault::Exception)}},
    {"FullReadLastBlockShort", PollAllCommand, 0, "VT23-M5", {Pass(7), Bad(sim::Fault::ShortReply)}},
    // Block 5 takes a copy of block 4's reply (256-375 for 356-475), block 6
    // goes unanswered.
    {"FullReadCopyThenUnanswered", PollAllCommand, 0, "VT23-M5",
     {Pass(3), Bad(sim::Fault::Again), Bad(sim::Fault::Silence, 2)}},
    {"KpdnRepeatedBlockFourthUnanswered", PollAllCommand, 7, "KPDN7L", {Pass(3), Bad(sim::Fault::Silence)}},
    {"UXPageAfterTheIdentity", PollAllCommand, 12, "VT23-UX", {Pass(2), Bad(sim::Fault::Silence)}},
    {"VT21SettingsAfterItsRetries", PollAllCommand, 6, "VT21", {Pass(1), Bad(sim::Fault::BadCrc, 4)}},
    {"MN5PollSecondBlockUnanswered", PollMeasurementsCommand, 8, "VT23-MN5", {Pass(1), Bad(sim::Fault::Silence)}},
    {"FR5PollSecondBlockBadCrc", PollMeasurementsCommand, 10, "VT23-FR5", {Pass(1), Bad(sim::Fault::BadCrc)}},
    {"M57PollSecondBlockRefused", PollMeasurementsCommand, 11, "VT23-M57", {Pass(1), Bad(sim::Fault::Exception)}},
    {"VT21PollSettingsAfterItsRetries", PollMeasurementsCommand, 6, "VT21", {Pass(1), Bad(sim::Fault::BadCrc, 4)}},
};

class FailedPageRead : public Worker, public ::testing::WithParamInterface<FailedReadCase> {};

TEST_P(FailedPageRead, PutsBackEveryBlockItFilled) {
  const FailedReadCase& c = GetParam();
  term_.RemoveSlave(1);
  slave_ = &term_.AddVariant(1, c.model);
  {
    auto l = term_.Lock();
    for (uint16_t r = 0; r < FullImageRegs; ++r) slave_->regs[r] = static_cast<uint16_t>(0x4000 + r);
  }
  // The reads meant to pass must be answered within the window: a held one
  // fails the command early.
  Judged([&] {
    for (uint32_t r = 0; r < device_->RegCount; ++r) device_->RegImage[r] = device_->DevImage[r] = 0x0BAD;
    for (const sim::FaultSpec& f : c.faults) term_.InjectFault(f);
    ASSERT_TRUE(Run(c.command, c.deviceType));
    EXPECT_EQ(term_.PendingFaults(), 0u);
    EXPECT_EQ(error_, 1);
    EXPECT_EQ(autoUpdate_, 0);
    EXPECT_TRUE(done_->Enabled());
    for (uint32_t r = 0; r < device_->RegCount; ++r) {
      ASSERT_EQ(device_->RegImage[r], 0x0BAD) << r;
      ASSERT_EQ(device_->DevImage[r], 0x0BAD) << r;
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Thread, FailedPageRead, ::testing::ValuesIn(FailedReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only a full read that ran whole says the image is whole; a failed one, a
// page read and a full read on a lost link leave the word as they found it.
TEST_F(Worker, OnlyAWholeFullReadMarksTheImageWhole) {
  Judged([&] {
    std::atomic<uint8_t> whole{0};
    thread_->WholeImageFlag = &whole;
    ASSERT_TRUE(Run(PollConfigCommand));
    EXPECT_EQ(whole, 0);
    Fail(5);
    ASSERT_TRUE(Run(PollAllCommand));
    EXPECT_EQ(error_, 1);
    EXPECT_EQ(whole, 0);
    ASSERT_TRUE(Run(PollAllCommand));  // the silence latched the link as lost
    EXPECT_EQ(whole, 0);
    error_ = 0;
    device_ = std::make_unique<TMODBUS>(1, FullImageRegs, ComHandle.load(), 0);  // no link-lost latch
    ASSERT_TRUE(Run(PollAllCommand));
    EXPECT_EQ(error_, 0);
    EXPECT_EQ(whole, 1);
    Fail(2);
    ASSERT_TRUE(Run(PollAllCommand));
    EXPECT_EQ(error_, 1);
    EXPECT_EQ(whole, 1);  // put back: the image is as whole as it was
  });
}

TEST_F(Worker, ThirdWriteFailingStopsTheListWithoutFollowUpRead) {
  Judged([&] {
    Fail(3);
    ASSERT_TRUE(RunWrites({{300, 1}, {301, 2}, {302, 3}, {303, 4}}, PollGroup1Command));
    EXPECT_EQ(Functions(), (std::vector<uint8_t>{0x06, 0x06, 0x06}));
    auto l = term_.Lock();
    EXPECT_EQ(slave_->regs[300], 1);
    EXPECT_EQ(slave_->regs[301], 2);
    EXPECT_NE(slave_->regs[302], 3);
    // The acknowledged writes are in both images; the failed one is not.
    EXPECT_EQ(device_->DevImage[301], 2);
    EXPECT_EQ(device_->RegImage[301], 2);
    EXPECT_NE(device_->DevImage[302], 3);
    EXPECT_EQ(error_, 1);
    EXPECT_TRUE(done_->Enabled());
  });
}

TEST_F(Worker, SuccessfulWritesChainTheFollowUpRead) {
  Judged([&] {
    ASSERT_TRUE(RunWrites({{300, 9}}, PollGroup1Command));
    EXPECT_EQ(Functions(), (std::vector<uint8_t>{0x06, 0x03, 0x03}));
    EXPECT_EQ(device_->RegImage[300], 9);
    EXPECT_EQ(error_, 0);
  });
}

TEST_F(Worker, AnEmptyWriteListRunsItsFollowUpAtOnce) {
  Judged([&] {
    ASSERT_TRUE(RunWrites({}, PollOscSettingsCommand));
    EXPECT_EQ(Reads(), (std::vector<ReadFrame>{{1280, 10}}));
  });
}

TEST_F(Worker, UploadShowsProgressBelowHundredThenFullRead) {
  Judged([&] {
    ASSERT_TRUE(RunWrites({{300, 1}, {301, 2}, {302, 3}, {303, 4}}, PollAllCommand, WriteRegListProgressCommand));
    EXPECT_EQ(progress_->Position(), 75);
    EXPECT_EQ(Reads(), FullM5);
  });
}

TEST_F(Worker, BlockWriteSendsOneFrameThenItsFollowUp) {
  Judged([&] {
    const uint16_t start[] = {0x0800};
    const uint16_t words[] = {24, 5, 17};
    thread_->WriteAddrs = start;
    thread_->BlockData = words;
    thread_->WriteCount = 0x10003;  // only the low 16 bits count
    thread_->NextCommand = PollConfigCommand;
    ASSERT_TRUE(Run(WriteRegBlockCommand));
    EXPECT_EQ(Functions(), (std::vector<uint8_t>{0x10, 0x03, 0x03}));
    auto l = term_.Lock();
    EXPECT_EQ(slave_->regs[0x0802], 17);
  });
}

// An error an earlier command left is its completion's to report: the next
// command runs all the same, and ends with its own outcome alone.
TEST_F(Worker, AnErrorLeftSetSkipsNoCommand) {
  Judged([&] {
    // A bad reply, not silence: silence would latch the object's link-lost state.
    term_.InjectFault({.kind = sim::Fault::BadCrc});
    ASSERT_TRUE(Run(PollAllCommand));
    EXPECT_EQ(error_, 1);
    Mark();
    ASSERT_TRUE(Run(PollConfigCommand));
    EXPECT_EQ(Reads(), (std::vector<ReadFrame>{{0, 120}, {80, 120}}));
    EXPECT_TRUE(done_->Enabled());
    EXPECT_EQ(error_, 0);
    // A write with an error left set chains its follow-up read.
    error_ = 1;
    Mark();
    ASSERT_TRUE(RunWrites({{300, 9}}, PollGroup1Command));
    EXPECT_EQ(Functions(), (std::vector<uint8_t>{0x06, 0x03, 0x03}));
    EXPECT_EQ(error_, 0);
  });
}

// The journals and the oscillogram list run only as installed: one that
// finds no reader fails, sends nothing and reads nothing whole.
TEST_F(Worker, AListCommandWithNoReaderFails) {
  for (const int command : {ReadFaultJournalCommand, ReadEventJournalCommand, ReadOltcJournalCommand,
                            ReadOscListCommand}) {
    SCOPED_TRACE(command);
    Tread_Modbus::SetCommandHandler(command, nullptr);
    error_ = 0;
    autoUpdate_ = 1;
    thread_->ReadWhole = true;
    term_.ClearLog();
    ASSERT_TRUE(Run(command));
    EXPECT_EQ(error_, 1);
    EXPECT_EQ(autoUpdate_, 0);
    EXPECT_FALSE(thread_->ReadWhole);
    EXPECT_TRUE(Functions().empty());
    EXPECT_TRUE(done_->Enabled());
  }
  InstallJournalCommands();
  Tread_Modbus::SetCommandHandler(ReadOscListCommand, ReadOscillogramList);
}

struct RetryCase {
  const char* name;
  sim::FaultSpec fault;
  int error;
  int reads;  // 0: not counted (the late replies decide how many)
};
const RetryCase RetryCases[] = {
    {"ThreeFailuresThenSuccess", {.kind = sim::Fault::BadCrc, .count = 3}, 0, 4},
    {"FourFailures", {.kind = sim::Fault::BadCrc, .count = 4}, 1, 4},
    // What the try a retry repeats leaves on the line is thrown away: the
    // retry's own reply decides.
    {"FirstReply350msLate", {.kind = sim::Fault::Slow, .delayMs = 350}, 0, 0},
    {"FirstReply400msLate", {.kind = sim::Fault::Slow, .delayMs = 400}, 0, 0},
    {"FirstReplySentTwice1msApart", {.kind = sim::Fault::Twice, .apart = std::chrono::milliseconds(1)}, 0, 0},
    {"EveryReplySentTwice", {.kind = sim::Fault::Twice, .count = 10}, 1, 4},
};

void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }

class Vt21Retry : public Worker, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(Vt21Retry, FourFailedReadsInARowAreAFault) {
  const RetryCase& c = GetParam();
  term_.RemoveSlave(1);
  slave_ = &term_.AddVariant(1, "VT21");
  // Every read gets settings of its own: read n serves n << 12 | register,
  // so the image shows which reply was kept.
  constexpr uint16_t First = 257, Count = 17;
  int served = 0;  // under the terminal's lock
  {
    auto lock = term_.Lock();
    slave_->functions[0x03] = [&served](sim::Slave& s, const sim::Bytes& q) -> std::optional<sim::Bytes> {
      const unsigned start = q[2] << 8 | q[3], count = q[4] << 8 | q[5];
      ++served;
      sim::Bytes reply{s.address, 0x03, static_cast<uint8_t>(2 * count)};
      for (unsigned r = start; r < start + count; ++r) {
        if (r >= First && r < First + Count) s.regs[r] = static_cast<uint16_t>(served << 12 | r);
        reply.push_back(static_cast<uint8_t>(s.regs[r] >> 8));
        reply.push_back(static_cast<uint8_t>(s.regs[r]));
      }
      return reply;
    };
  }
  constexpr uint32_t Baud = 19200;
  term_.SetWireBaud(Baud);
  Judged(
      [&] {
        {
          auto lock = term_.Lock();
          served = 0;
        }
        // As the opening left it: a VT21 image never latches the link.
        device_->RegImage[0] = 'V' << 8 | 'T';
        device_->RegImage[1] = '2' << 8 | '1';
        term_.InjectFault(c.fault);
        ASSERT_TRUE(Run(PollVT21SettingsCommand, 6));
        EXPECT_EQ(error_, c.error);
        const size_t reads = Reads().size();
        if (c.reads > 0) {
          EXPECT_EQ(reads, static_cast<size_t>(c.reads));
        } else {
          EXPECT_LE(reads, 4u);
        }
        auto lock = term_.Lock();
        if (c.error == 0) {
          // The last read's own reply, not one a try before it left on the line.
          EXPECT_EQ(static_cast<size_t>(served), reads);
          for (uint16_t r = First; r < First + Count; ++r)
            EXPECT_EQ(device_->RegImage[r], served << 12 | r)
                << r << ", read " << (device_->RegImage[r] >> 12) << " kept of " << served;
        }
      },
      [&](sim::HeldBounds& b) {
        b.apart = c.fault.apart.value_or(std::chrono::microseconds(0));
        // Two replies in one paced write: a pause between them is a frame's end.
        b.pausedPacedWrite = true;
        if (c.fault.kind == sim::Fault::Slow) {
          b.slowRequest = 1;
          b.slowBy = std::chrono::milliseconds(c.fault.delayMs);
        }
      },
      Baud);
  term_.SetWireBaud(0);
  auto lock = term_.Lock();
  slave_->functions.erase(0x03);
}

INSTANTIATE_TEST_SUITE_P(Thread, Vt21Retry, ::testing::ValuesIn(RetryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Worker, Vt21ReadsItsSettingsFromVersionNine) {
  Judged([&] {
    for (uint16_t version : {8, 9}) {
      SCOPED_TRACE(version);
      term_.RemoveSlave(1);
      slave_ = &term_.AddVariant(1, "VT21");
      { auto l = term_.Lock(); slave_->regs[5] = version; }
      Mark();
      ASSERT_TRUE(Run(PollAllCommand, 6));
      std::vector<ReadFrame> expected{{0, 32}};
      if (version >= 9) expected.push_back({257, 17});
      EXPECT_EQ(Reads(), expected);
    }
  });
}

TEST_F(Worker, PasswordReadGivesTheDigitsOrAnUnmatchableValue) {
  Judged([&] {
    std::atomic<int> result{0};
    thread_->PasswordResult = &result;
    { auto l = term_.Lock(); slave_->password = {0, 1, 2, 3}; }
    ASSERT_TRUE(Run(ReadDevPasswordCommand));
    EXPECT_EQ(result, 123);
    term_.InjectFault({.kind = sim::Fault::Silence});
    ASSERT_TRUE(Run(ReadDevPasswordCommand));
    EXPECT_EQ(result, UnreadablePassword);
    EXPECT_EQ(error_, 0);  // a failed password read is no link fault
  });
}

TEST_F(Worker, PasswordChangeNeedsTheOldPassword) {
  Judged([&] {
    std::atomic<int> result{0};
    const uint8_t digits[4] = {5, 0, 7, 9};
    thread_->PasswordResult = &result;
    thread_->NewPassword = digits;
    { auto l = term_.Lock(); slave_->password = {1, 2, 3, 4}; }
    // The outcome word is no input: the old password is its own field.
    result = 1234;
    thread_->OldPassword = 4321;
    ASSERT_TRUE(Run(ChangeDevPasswordCommand));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(error_, 0);
    thread_->OldPassword = 1234;
    ASSERT_TRUE(Run(ChangeDevPasswordCommand));
    EXPECT_EQ(result, 1);
    auto l = term_.Lock();
    EXPECT_EQ(slave_->password, (std::array<uint8_t, 4>{5, 0, 7, 9}));
  });
}

// Transfers of several exchanges against a terminal at wire pace: the
// journals, the oscillogram list, a download and the full read.
class Transfers : public Worker {
 protected:
  static constexpr int Records = 4;
  void SetUp() override {
    Worker::SetUp();
    auto l = term_.Lock();
    slave_->faults.clear();
    slave_->events.clear();
    slave_->oltc.clear();
    for (uint8_t n = 1; n <= Records; ++n) {
      const sim::Stamp t{24, 5, n, 10, 20, 30, 0};
      slave_->faults.push_back(sim::MakeFaultRecord(36, t, n));
      slave_->events.push_back(sim::MakeEventRecord(t, n, 0, 0));
      slave_->oltc.push_back(sim::MakeFaultRecord(30, t, n));
    }
    slave_->oscillograms.clear();
    for (uint8_t n = 1; n <= 3; ++n) {
      sim::OscHeaderFields hf;
      hf.periodCount = Records;
      hf.time.day = n;
      sim::Oscillogram osc;
      osc.header = sim::MakeOscHeader(sim::OscLayout::M5, hf);
      for (uint16_t p = 1; p <= Records; ++p)
        osc.periods.push_back(sim::MakeOscPeriod(sim::OscLayout::M5, static_cast<uint16_t>(5000 + 100 * p), {}));
      slave_->oscillograms.push_back(osc);
    }
    for (uint16_t r = 0; r < 1300; ++r) slave_->regs[r] = static_cast<uint16_t>(0x4000 + r);
  }
  void TearDown() override {
    Tread_Modbus::SetComtradeWriter(nullptr);
    Worker::TearDown();
  }
  void AtBaud(uint32_t baud) {
    platform::SerialLine line;
    line.BaudRate = baud;
    ASSERT_TRUE(platform::SerialSetLine(ComHandle, line));
    term_.SetWireBaud(baud);
  }

  struct Kind {
    const char* name;
    int command;
    uint8_t function;
    int requests;  // of a whole transfer
  };
  static constexpr Kind Kinds[] = {
      {"fault journal", ReadFaultJournalCommand, 0x20, 1 + Records},
      {"event journal", ReadEventJournalCommand, 0x18, 1 + Records},
      {"switching journal", ReadOltcJournalCommand, 0x17, 1 + Records},
      {"oscillogram list", ReadOscListCommand, 0x14, 1 + 3},
      {"oscillogram download", SaveOscComtradeCommand, 0x14, 1 + Records},
      {"full read", PollAllCommand, 0x03, 8},
  };

  // Runs one transfer with a grid that holds an older read's rows; returns
  // whether the file step ran.
  bool RunTransfer(const Kind& k) {
    grid_ = new TStringGrid(owner_.get());
    grid_->SetColCount(4);
    grid_->SetRowCount(3);
    grid_->SetCells(1, 1, "old 1");
    grid_->SetCells(1, 2, "old 2");
    thread_->Grid = grid_;
    thread_->OscRow = 2;
    bool written = false;
    Tread_Modbus::SetComtradeWriter([&written](Tread_Modbus&) { written = true; });
    for (uint32_t r = 0; r < device_->RegCount; ++r) device_->RegImage[r] = device_->DevImage[r] = 0x0BAD;
    error_ = 0;
    autoUpdate_ = 1;
    EXPECT_TRUE(Run(k.command, 0));
    return written;
  }
  // The transfer failed and left nothing of its own: no file, the image and
  // the rows as they were (a list keeps its first row's place).
  void ExpectNothingKept(const Kind& k, bool written) {
    EXPECT_EQ(error_, 1);
    EXPECT_FALSE(written);
    EXPECT_FALSE(thread_->ReadWhole);
    if (k.command == PollAllCommand) {
      for (uint32_t r = 0; r < device_->RegCount; ++r) {
        ASSERT_EQ(device_->RegImage[r], 0x0BAD) << r;
        ASSERT_EQ(device_->DevImage[r], 0x0BAD) << r;
      }
    }
    if (k.command == PollAllCommand || k.command == SaveOscComtradeCommand) return;
    EXPECT_EQ(grid_->RowCount(), k.command == ReadOscListCommand ? 2 : 3);
    EXPECT_EQ(grid_->Cells(1, 1), "old 1");
    EXPECT_EQ(grid_->Cells(0, 1), "");
    if (k.command != ReadOscListCommand) {
      EXPECT_EQ(grid_->Cells(1, 2), "old 2");
    }
  }

  TStringGrid* grid_ = nullptr;
};

// A conforming terminal at wire pace is read whole at both speeds, and so is
// one that answers late but within the read window.
TEST_F(Transfers, AConformingTerminalIsReadWhole) {
  for (const uint32_t baud : {19200u, 115200u}) {
    AtBaud(baud);
    for (const bool late : {false, true}) {
      for (const Kind& k : Kinds) {
        const std::string what = std::to_string(baud) + " baud, " + (late ? "late, " : "") + k.name;
        SCOPED_TRACE(what);
        // A terminal that a loaded machine holds up past the read window
        // fails the transfer for reasons of its own: such a try says nothing.
        held::TryWhileHeld(what, [&]() -> held::Try {
          const size_t writes = term_.WritesDone(), requests = term_.RequestCount();
          term_.ClearLog();
          if (late) {
            term_.InjectFault({.kind = sim::Fault::None, .count = 2, .onlyFunction = k.function});
            term_.InjectFault({.kind = sim::Fault::Slow, .delayMs = 30, .onlyFunction = k.function});
          }
          bool written;
          sim::HeldBounds bounds;
          {
            held::RequestClock clock;
            written = RunTransfer(k);
            bounds = clock.Bounds(baud);
          }
          if (late) {
            bounds.slowRequest = 3;
            bounds.slowBy = std::chrono::milliseconds(30);
          }
          term_.ClearFaults();
          if (error_ != 0) {
            // The next try starts clean: the terminal has read every request
            // written and answered it. One it never read, or could not, is
            // the program's.
            held::Received(term_, requests + bounds.requests);
            vcl::RunUntil([&] { return term_.WritesDone() - writes >= term_.RequestCount() - requests; }, 5000);
            device_ = std::make_unique<TMODBUS>(1, FullImageRegs, ComHandle.load(), 0);
            if (auto why = sim::HeldUp(term_.Log(), bounds)) return why;
          }
          EXPECT_EQ(error_, 0);
          EXPECT_EQ(static_cast<int>(Functions().size()), k.requests);
          if (k.command == SaveOscComtradeCommand) {
            EXPECT_TRUE(written);
          }
          if (k.command == PollAllCommand) {
            EXPECT_EQ(device_->RegImage[1280], 0x4000 + 1280);
          }
          if (k.command != PollAllCommand && k.command != SaveOscComtradeCommand) {
            const int rows = k.command == ReadOscListCommand ? 3 : Records;
            EXPECT_EQ(grid_->RowCount(), rows + 1);
            EXPECT_NE(grid_->Cells(1, rows), "");
            EXPECT_TRUE(thread_->ReadWhole);
            EXPECT_EQ(thread_->RowsRead, rows);
          }
          return std::nullopt;
        });
      }
    }
  }
}

// The terminal answers a request with a copy of the reply before, and holds
// its real reply 1 ms, 5 ms or 20 ms behind it: within the silence the copy
// is refused; past it the copy moves every later reply one place back, and a
// later reply comes within the silence of the one before or the last one
// within 50 ms of the end. Either way the transfer fails and leaves nothing
// of its own. At 400 ms (past the read window) the request behind the copy
// finds no reply, and the copy's row goes with the failed record.
TEST_F(Transfers, ACopyAheadOfTheRealReplyFailsTheTransfer) {
  AtBaud(115200);
  for (const int apartMs : {1, 5, 20, 200, 400}) {
    for (const Kind& k : Kinds) {
      SCOPED_TRACE(std::to_string(apartMs) + " ms, " + k.name);
      // A terminal that a loaded machine holds up past the read interval is
      // one the rule cannot catch: such a try says nothing and is made again.
      held::TryWhileHeld(std::to_string(apartMs) + " ms, " + k.name, [&]() -> held::Try {
        const size_t writes = term_.WritesDone(), requests = term_.RequestCount();
        term_.ClearLog();
        // The copy of the second reply comes in front of the third.
        term_.InjectFault({.kind = sim::Fault::None, .count = 1, .onlyFunction = k.function});
        term_.InjectFault({.kind = sim::Fault::Again, .onlyFunction = k.function,
                           .apart = std::chrono::milliseconds(apartMs)});
        bool written;
        sim::HeldBounds bounds;
        {
          held::RequestClock clock;
          written = RunTransfer(k);
          bounds = clock.Bounds(115200);
        }
        bounds.apart = std::chrono::milliseconds(apartMs);
        bounds.lateBehind = std::chrono::milliseconds(20);
        term_.ClearFaults();
        // The terminal has sent all it holds (the copy a write of its own):
        // the next case starts clean.
        // A request it never read (or could not) is the program's.
        held::Received(term_, requests + bounds.requests);
        vcl::RunUntil([&] { return term_.WritesDone() - writes >= term_.RequestCount() - requests + 1; }, 5000);
        // A latched link (no reply) needs a new object for the next try.
        struct Renew {
          std::unique_ptr<TMODBUS>& device;
          ~Renew() { device = std::make_unique<TMODBUS>(1, FullImageRegs, ComHandle.load(), 0); }
        } renew{device_};
        if (auto why = sim::HeldUp(term_.Log(), bounds)) return why;
        held::ExpectReadable(term_.Log());  // the transfer fails: not by a frame of the program's
        if (apartMs >= 200) {
          // The held reply comes within the next request's window and the
          // next within its silence (200 ms), or that request finds no reply
          // (400 ms) and the row before it goes with it: every row left is
          // its own record's.
          EXPECT_EQ(error_, 1);
          EXPECT_FALSE(written);
          if (k.command != PollAllCommand && k.command != SaveOscComtradeCommand) {
            EXPECT_LE(grid_->RowCount(), 3);
            for (int r = 1; r < grid_->RowCount(); ++r) {
              const String cell = grid_->Cells(1, r);
              if (cell.rfind("old", 0) == 0 || cell.empty()) continue;
              char own[16];
              std::snprintf(own, sizeof own, "%02d/", r);
              EXPECT_EQ(cell.substr(0, 3), own) << "row " << r;
            }
          }
        } else {
          ExpectNothingKept(k, written);
        }
        return std::nullopt;
      });
    }
  }
}

}  // namespace
