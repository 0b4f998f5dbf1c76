// The default register image of emulated terminals.
#include <gtest/gtest.h>

#include "app/modeltable.h"
#include "link/modbus.h"
#include "support/main_window.h"

namespace {

// Each test runs on a main window opened from the port settings, with every modal form answered
// mrOk, and on a TMODBUS device whose RegImage of FullImageRegs words is what
// FillEmulatedRegisters writes.
class EmulatedImage : public window_test::MainWindowTest {
 protected:
  void SetUp() override {
    // Wrapped so that a failure inside the base set-up stops here instead of opening a window on a
    // half-built fixture.
    ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
    WriteSettings(window_test::PortSettings());
    vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
    OpenWindow();
    // Assigned after OpenWindow, so the fills below write into this device's image.
    form_->Device = new TMODBUS(2, FullImageRegs, ComHandle, 0);
  }
  // Fills the image for `code` with `node` selected in the tree.
  const RegWord* Fill(int code, const String& node = "") {
    // Cleared first so that a node added by an earlier Fill is not still selected; with an empty
    // node nothing is selected at all.
    form_->TreeView1->Items()->Clear();
    if (!node.empty()) vcl::SetSelected(form_->TreeView1, form_->TreeView1->Items()->Add(nullptr, node));
    // Set before filling, since what FillEmulatedRegisters writes differs by this code.
    form_->DeviceType = code;
    // Leftovers of an earlier image must not survive.
    for (uint16_t r = 0; r < FullImageRegs; ++r) form_->Device->RegImage[r] = 0x5A5A;
    form_->FillEmulatedRegisters();
    // The pointer aims into the device's own image, so the next Fill overwrites what an earlier
    // caller still holds.
    return form_->Device->RegImage;
  }
  // Reads count words from first as signed 16-bit values, so 0xFE0C compares as -500.
  std::vector<int> Signed(const RegWord* img, int first, int count) {
    std::vector<int> v;
    for (int r = first; r < first + count; ++r) v.push_back(static_cast<int16_t>(img[r].load()));
    return v;
  }
};

TEST_F(EmulatedImage, PhasorWordsMatchTheTerminalsDefaults) {
  EXPECT_EQ(Signed(Fill(DevMN5), 1536, 18),
            (std::vector<int>{-500, 0, 249, -433, 249, 433, 0, -300, 0, -900, 0, -500, -433, 249,
                              433, 249, 600, 0}));
  // FR5 and M57 share one 24-word expectation; the trace names the code of a failing pass.
  for (int code : {DevFR5, DevM57}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Signed(Fill(code), 1536, 24),
              (std::vector<int>{-500, 0, 249, -433, 249, 433, -400, 100, 113, -396, 286, 296, 0,
                                -300, 600, 0, 0, -900, -100, -100, 136, -36, -36, 136}));
  }
}

TEST_F(EmulatedImage, J3ThresholdsFollowTheNode) {
  struct {
    const char* node;
    std::vector<int> thresholds;  // 259, 275, 291, 307, 321, 337, 353
  } const cases[] = {
      {"J3 100 В", {400, 400, 400, 400, 500, 500, 600}},
      {"J3 200 В", {800, 800, 1600, 1600, 1000, 1000, 1200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node);
    // Only the node caption differs between the cases; words 770 and 865 are expected to be the
    // same under both.
    const RegWord* img = Fill(DevJ3, c.node);
    std::vector<int> got;
    for (int r : {259, 275, 291, 307, 321, 337, 353}) got.push_back(img[r]);
    EXPECT_EQ(got, c.thresholds);
    EXPECT_EQ(img[768 + 2], 400);
    EXPECT_EQ(img[864 + 1], 600);
  }
}

TEST_F(EmulatedImage, NamesAndCommonWords) {
  struct {
    int code;
    String name;  // registers 0-5, blank-padded; empty: all zero
    uint16_t reg15;
  } const cases[] = {
      {DevM5, "VT23-М5     ", 0}, {DevJ3, "VT23-J3     ", 0}, {DevJ7, "VT23-J7     ", 0},
      {DevKPDN7L, "KPDN7L      ", 0}, {DevMN5, "", 1},   {DevFR5, "", 1},
      {DevM57, "", 1},             {DevM7, "", 0},       {DevUX, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Every code is filled with the same node selected, so only the code changes between rows.
    const RegWord* img = Fill(c.code, "J3 100 В");
    if (c.name.empty()) {
      // After the 0x5A5A seeding, a zero in each of registers 0-14 shows that the fill cleared it.
      for (int r = 0; r <= 14; ++r) EXPECT_EQ(img[r], 0) << r;
    } else {
      // RegsText is expected to give two characters per register with both ends included:
      // registers 0-5 give the 12-character name, and 6-12 give the 14 blanks.
      EXPECT_EQ(RegsText(img, 0, 5), c.name);
      EXPECT_EQ(RegsText(img, 6, 12), String(14, ' '));
    }
    EXPECT_EQ(img[15], c.reg15);
    EXPECT_EQ(img[16], 1);
    EXPECT_EQ(img[35], c.code == DevKPDN7L ? 0x5555 : 0xFFFF);
    EXPECT_EQ(img[38], c.code == DevJ7 ? 0 : 0xAAAA);
    EXPECT_EQ(img[1600], 0);
  }
}

TEST_F(EmulatedImage, GroupBlocksOfTheM5Family) {
  // Group 2 is group 1 + 512 except the last two blocks, which the terminal
  // keeps at 960 and 976.
  struct {
    int at;
    std::vector<uint16_t> words;
  } const blocks[] = {
      {256, {1, 0, 10, 5, 0, 0, 1, 0, 1, 1, 1, 1, 0}},
      {768, {1, 0, 10, 5, 0, 0, 1, 0, 1, 1, 1, 1, 0}},
      {848, {0, 1, 500, 5, 1, 1, 0, 0, 0, 0, 180}},
      {880, {1, 1, 20, 5, 0, 1, 1, 0, 0, 0}},
      {912, {0, 10}},
      {432, {0, 1, 500, 10, 0}},
      {448, {0, 1, 500, 10, 0}},
      {944, {0, 0, 0, 0, 0}},
      {960, {0, 1, 500, 10, 0}},
      {976, {0, 1, 500, 10, 0}},
      {1280, {60, 10, 0, 0}},
  };
  // The same block table must hold for both DevM5 and DevMN8.
  for (int code : {DevM5, DevMN8}) {
    const RegWord* img = Fill(code);
    for (const auto& b : blocks) {
      SCOPED_TRACE(::testing::Message() << "code " << code << " block " << b.at);
      // Compares as many words as the block lists, starting at its address.
      EXPECT_EQ(std::vector<uint16_t>(img + b.at, img + b.at + b.words.size()), b.words);
    }
  }
}

TEST_F(EmulatedImage, GroupBlocksOfTheMN5Family) {
  // Codes 10 and 11 share the blocks at 384-415 and 896-927; code 8 has two
  // short blocks at 384 and 400 only.
  const RegWord* img = Fill(DevFR5);
  // 32 words are copied from each of 384 and 896, which lie 512 apart, before the next Fill
  // overwrites the image.
  std::vector<uint16_t> fr5(img + 384, img + 416), fr5g2(img + 896, img + 928);
  EXPECT_EQ(fr5, fr5g2);
  EXPECT_EQ(img[402], 500);
  EXPECT_EQ(img[423], 1);
  // Refilling as MN5 overwrites the image that img points at.
  img = Fill(DevMN5);
  EXPECT_EQ(img[387], 700);
  EXPECT_EQ(img[403], 700);
  EXPECT_EQ(img[390], 0);
  EXPECT_EQ(img[423], 0);
  EXPECT_EQ(img[83], 0);
  EXPECT_EQ(img[264], 0);  // group 1 МТЗ word 8
  EXPECT_EQ(img[776], 1);  // group 2 МТЗ word 8
}

}  // namespace
