// WriteBatch: every pair built before any reaches WriteQueue.
#include "app/writebatch.h"

#include <gtest/gtest.h>

#include "app/mainform.h"
#include "link/modbus.h"
#include "support/main_window.h"

namespace {

class WriteBatchTest : public window_test::MainWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
    WriteSettings(window_test::PortSettings());
    OpenWindow();
    form_->Device = new TMODBUS(1, FullImageRegs, platform::InvalidSerialHandle, 0);
  }
  // Rebuilds the write queue as (address, value) pairs from the form's parallel lists, up to
  // WriteCount.
  std::vector<std::pair<int, int>> Queue() const {
    std::vector<std::pair<int, int>> q;
    for (int i = 0; i < form_->WriteCount; ++i) q.emplace_back(form_->WriteAddrList[i], form_->WriteValueList[i]);
    return q;
  }
};

TEST_F(WriteBatchTest, CommitsInOrderOnlyWhatDiffersFromTheLastRead) {
  // The last read holds 5 at register 81, so writing "5" there is dropped as unchanged.
  form_->Device->DevImage[81] = 5;
  WriteBatch b;
  EXPECT_TRUE(b.AddWhole(80, "100", 1, 4000));
  EXPECT_TRUE(b.AddWhole(81, "5", 1, 1000));
  // The comma is the decimal separator here. 12,345 scaled by 100 is 1234.5, and the queue
  // receives 1234.
  EXPECT_TRUE(b.AddScaled(102, "12,345", 100, 0, 250));
  EXPECT_TRUE(b.AddIndex(83, 1, 1));
  ASSERT_TRUE(b.Commit(*form_));
  // The surviving pairs keep the order in which they were added.
  EXPECT_EQ(Queue(), (std::vector<std::pair<int, int>>{{80, 100}, {102, 1234}, {83, 1}}));
}

TEST_F(WriteBatchTest, AFailedConversionCommitsNothing) {
  struct {
    const char* what;
    std::function<bool(WriteBatch&)> add;
  } const failures[] = {
      {"7,5 as a whole number", [](WriteBatch& b) { return b.AddWhole(114, "7,5", 5, 50); }},
      {"1e2 in hundredths", [](WriteBatch& b) { return b.AddScaled(102, "1e2", 100, 0, 250); }},
      {"no item shown", [](WriteBatch& b) { return b.AddIndex(45, -1, 2); }},
      {"index above max", [](WriteBatch& b) { return b.AddIndex(45, 3, 2); }},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.what);
    form_->WriteCount = 0;
    WriteBatch b;
    // The pairs added before and after the failing conversion are still refused together, because
    // the batch remembers that it failed.
    b.Add(80, 7);
    EXPECT_FALSE(f.add(b));
    b.Add(81, 8);
    EXPECT_TRUE(b.Failed());
    EXPECT_FALSE(b.Commit(*form_));
    EXPECT_EQ(form_->WriteCount, 0);
  }
}

TEST_F(WriteBatchTest, InEmulationTheImageChangesOnlyAtCommit) {
  form_->EmulationMode = 1;
  WriteBatch b;
  b.Add(80, 300);
  // Add only buffers; the image stays untouched until Commit.
  EXPECT_EQ(form_->Device->RegImage[80], 0);
  ASSERT_TRUE(b.Commit(*form_));
  EXPECT_EQ(form_->Device->RegImage[80], 300);
  // In emulation the image is written directly, and nothing is queued.
  EXPECT_EQ(form_->WriteCount, 0);
}

TEST_F(WriteBatchTest, AFullQueueRefusesTheWholeBatch) {
  // With 499 entries there is no room for both pairs. Neither is queued, and the count stays as it
  // was.
  form_->WriteCount = 499;
  WriteBatch b;
  b.Add(80, 1);
  b.Add(81, 2);
  EXPECT_FALSE(b.Commit(*form_));
  EXPECT_EQ(form_->WriteCount, 499);
}

TEST(SetBitFromIndex, SetsClearsAndRefusesNoItem) {
  uint16_t w = 0xE000;
  // Index 1 sets the given bit and index 0 clears it. Starting from 0xE000, setting bits 0 and 12
  // gives 0xF001; index -1 is refused, and the word stays unchanged.
  EXPECT_TRUE(SetBitFromIndex(w, 0, 1));
  EXPECT_TRUE(SetBitFromIndex(w, 12, 1));
  EXPECT_EQ(w, 0xF001);
  EXPECT_TRUE(SetBitFromIndex(w, 0, 0));
  EXPECT_EQ(w, 0xF000);
  EXPECT_FALSE(SetBitFromIndex(w, 3, -1));
  EXPECT_EQ(w, 0xF000);
}

}  // namespace
