// A read that fails keeps nothing of itself, and a settings file is saved,
// loaded or exported only over an image read whole: through the window, on
// the simulated terminal.
#include <chrono>

#include "opening_fixture.h"
#include "vcl/menus.h"

namespace opening_test {
namespace {

// Both register images of the open terminal.
std::vector<uint16_t> Images(const TForm1& f) {
  std::vector<uint16_t> words;
  if (!f.Device) return words;
  for (uint32_t r = 0; r < f.Device->RegCount; ++r) words.push_back(f.Device->RegImage[r]);
  for (uint32_t r = 0; r < f.Device->RegCount; ++r) words.push_back(f.Device->DevImage[r]);
  return words;
}

// What every control under parent shows, one line each.
std::vector<std::string> Shown(TWinControl* parent) {
  std::vector<TControl*> controls;
  AllControls(parent, controls);
  std::vector<std::string> lines;
  for (TControl* c : controls) {
    std::string line = c->Name() + " '" + c->Caption() + "'";
    if (auto* box = dynamic_cast<TCheckBox*>(c)) line += box->Checked() ? " checked" : "";
    if (auto* list = dynamic_cast<TComboBox*>(c)) line += " #" + std::to_string(list->ItemIndex());
    line += c->Visible() ? "" : " hidden";
    line += c->Enabled() ? "" : " disabled";
    lines.push_back(line);
  }
  return lines;
}

constexpr int kGroup1Page = 3;  // "1-я Группа уставок"
constexpr uint8_t kRead = 0x03;

// Stages 7 (ОБР 2-1) and 8 (АПВ 1-1) of group 1: their "Работа" registers
// are in the block 356-475, a hundred above registers the terminal holds off.
constexpr int kObr21Work = 256 + 16 * 7, kApv11Work = 256 + 16 * 8;

class FailedRead : public OpeningWindow {
 protected:
  sim::Slave& AddM5() {
    sim::Slave& m5 = term_.AddVariant(3, "VT23-M5");
    auto lock = term_.Lock();
    m5.regs[18] = 0;  // the save gate open
    m5.regs[kObr21Work] = 1;
    m5.regs[kApv11Work] = 1;
    m5.regs[kObr21Work - 100] = 0;
    m5.regs[kApv11Work - 100] = 0;
    // Words that tell a register filled from the copy from one never read.
    for (int r = 270; r < 276; ++r) m5.regs[r] = static_cast<uint16_t>(r);
    return m5;
  }

  // The group-1 page as the user sees it, each stage chosen in turn.
  std::vector<std::string> Group1Shows() {
    TForm1& f = *form_;
    EXPECT_TRUE(f.PageControl1->SelectPageByUser(kGroup1Page));
    Settle();
    auto* list = f.Find<TListBox>("ListBox1");
    std::vector<std::string> lines;
    for (int i = 0; i < list->Items()->Count(); ++i) {
      vcl::UserChoose(list, i);
      Settle();
      lines.push_back("stage " + list->Items()->Strings(i));
      for (std::string& l : Shown(f.Sheet(kGroup1Page))) lines.push_back(std::move(l));
    }
    return lines;
  }
  int WorkShown(int stage) {
    auto* list = form_->Find<TListBox>("ListBox1");
    vcl::UserChoose(list, stage);
    Settle();
    return form_->Find<TComboBox>("MTZ_Worck_B")->ItemIndex();
  }

 public:
  // The read requests before the nth go through; the (n+1)th is answered
  // with a copy of the nth's reply, and the one after it goes unanswered.
  void CopyThenSilence(int n) {
    term_.InjectFault({.kind = sim::Fault::None, .count = n - 1, .onlyFunction = kRead});
    term_.InjectFault({.kind = sim::Fault::Again, .onlyFunction = kRead});
    term_.InjectFault({.kind = sim::Fault::Silence, .count = 2, .onlyFunction = kRead});
  }
  void SilenceAt(int n) {
    if (n > 1) term_.InjectFault({.kind = sim::Fault::None, .count = n - 1, .onlyFunction = kRead});
    term_.InjectFault({.kind = sim::Fault::Silence, .onlyFunction = kRead});
  }

  // The read requests before the nth go through; the (n+1)th is answered
  // with a copy of the nth's reply, and its real reply comes 200 ms behind,
  // in the next request's window.
  void CopyThenHeld(int n) {
    term_.InjectFault({.kind = sim::Fault::None, .count = n - 1, .onlyFunction = kRead});
    term_.InjectFault(
        {.kind = sim::Fault::Again, .onlyFunction = kRead, .apart = std::chrono::milliseconds(200)});
  }
  // Until the terminal has sent what it holds after CopyThenHeld: a reply
  // for every request since the counts were taken, and the copy.
  void UntilHeldRepliesSent(size_t writes, size_t requests) {
    const size_t sent = writes + (term_.RequestCount() - requests) + 1;
    EXPECT_TRUE(term_.WaitForWrites(sent, std::chrono::seconds(10)));
  }

  // The read requests since the log was cleared.
  std::vector<std::pair<int, int>> Reads() const {
    std::vector<std::pair<int, int>> reads;
    for (const sim::Frame& fr : term_.Log())
      if (fr.fromMaster && !fr.garbage && fr.bytes.size() == 8 && fr.bytes[1] == kRead)
        reads.emplace_back(fr.bytes[2] << 8 | fr.bytes[3], fr.bytes[4] << 8 | fr.bytes[5]);
    return reads;
  }
  // The full read of an M5, block by block.
  static std::vector<std::pair<int, int>> FullM5Read() {
    return {{0, 120}, {120, 120}, {240, 120}, {256, 120}, {356, 120}, {768, 120}, {868, 120}, {1280, 10}};
  }

 protected:
  // Runs `step` with faults planted, and checks that the requests they were
  // planted for took them all. A terminal a loaded machine held up fails an
  // earlier request instead and leaves a fault untaken: such a try says
  // nothing and the case is made again (HeldCase). `apart`: the planted
  // copy's real reply is meant to come that much behind it.
  void PlantedStep(const std::function<void()>& step, std::chrono::milliseconds apart = {}) {
    const size_t requests = term_.RequestCount();
    term_.ClearLog();
    sim::HeldBounds bounds;
    {
      held::RequestClock clock;
      step();
      bounds = clock.Bounds();
    }
    bounds.apart = apart;
    held::Settled(term_, requests + bounds.requests);
    if (term_.PendingFaults() > 0)
      if (held::Try why = sim::HeldUp(term_.Log(), bounds)) throw HeldTry{*why};
    EXPECT_EQ(term_.PendingFaults(), 0u);
  }

  bool MenusEnabled(bool on) {
    const TForm1& f = *form_;
    EXPECT_EQ(f.N5->Enabled(), on);
    EXPECT_EQ(f.N6->Enabled(), on);
    EXPECT_EQ(f.Excel1->Enabled(), on);
    return f.N5->Enabled() == on && f.N6->Enabled() == on && f.Excel1->Enabled() == on;
  }
};

// The full read of an open M5 takes a copy of registers 256-375 for 356-475
// and finds the next block unanswered; a page read fails at its second
// range after the terminal's values changed. Either way the image and the
// page stay as they were: ОБР 2-1 and АПВ 1-1 on, as the terminal holds them.
TEST_F(FailedRead, PutsBackEveryBlockItFilled) {
  HeldCase([&] {
    sim::Slave& m5 = AddM5();
    struct Case {
      const char* name;
      void (FailedRead::*fail)(int);
      int at;
      bool fullRead;
    };
    const Case cases[] = {
        {"full read, copy of 256-375 for 356-475", &FailedRead::CopyThenSilence, 4, true},
        {"full read, last block unanswered", &FailedRead::SilenceAt, 8, true},
        {"group-1 page read, second range unanswered", &FailedRead::SilenceAt, 2, false},
    };
    TForm1& f = *form_;
    std::vector<uint16_t> held;
    {
      auto lock = term_.Lock();
      held.assign(m5.regs.begin() + 300, m5.regs.begin() + 310);
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      term_.ClearFaults();
      OpenAddress(3);
      ASSERT_EQ(f.DeviceType, DevM5);
      std::vector<std::string> before;
      int work7 = 0, work8 = 0;
      Exchange([&] {
        before = Group1Shows();
        work7 = WorkShown(7);
        work8 = WorkShown(8);
      });
      EXPECT_EQ(work7, 1);
      EXPECT_EQ(work8, 1);
      const std::vector<uint16_t> image = Images(f);
      ASSERT_TRUE(MenusEnabled(true));
      {
        // Only the block a page read takes first holds news.
        auto lock = term_.Lock();
        for (int r = 300; r < 310; ++r) m5.regs[r] = static_cast<uint16_t>(0x5000 + r);
      }
      vcl::ResetTestHooks();
      vcl::SetModalResponder(window_test::AnswerOk);
      (this->*c.fail)(c.at);
      PlantedStep([&] {
        if (c.fullRead) {
          f.SpeedButton11->Click();
        } else {
          vcl::UserChoose(form_->Find<TListBox>("ListBox1"), 0);
        }
        Settle();
      });
      EXPECT_TRUE(Images(f) == image) << "the image changed";
      EXPECT_TRUE(MenusEnabled(true));
      std::vector<std::string> after;
      Exchange([&] {
        after = Group1Shows();
        work7 = WorkShown(7);
        work8 = WorkShown(8);
      });
      EXPECT_EQ(after, before);
      EXPECT_EQ(work7, 1);
      EXPECT_EQ(work8, 1);
      EXPECT_FALSE(Messages().empty());
      for (const String& m : Messages()) EXPECT_EQ(m, "Терминал не отвечает");
      {
        auto lock = term_.Lock();
        std::copy(held.begin(), held.end(), m5.regs.begin() + 300);
      }
    }
  });
}

// The opening's full read fails: nothing of it stays, and the pages show
// what a full read that failed at its first block shows.
TEST_F(FailedRead, AnOpeningWhoseFullReadFailsKeepsOnlyTheOpeningRead) {
  HeldCase([&] {
    sim::Slave& m5 = AddM5();
    std::vector<uint16_t> identity;
    {
      auto lock = term_.Lock();
      identity.assign(m5.regs.begin(), m5.regs.begin() + 21);
    }
    TForm1& f = *form_;
    std::vector<std::string> nothingRead;
    // The opening read is request 1, the full read's blocks 2 to 9.
    for (const bool copy : {false, true}) {
      SCOPED_TRACE(copy ? "copy of 256-375 for 356-475" : "first block unanswered");
      OpenAddress(3);
      ASSERT_TRUE(MenusEnabled(true));
      term_.ClearFaults();
      if (copy)
        CopyThenSilence(5);
      else
        SilenceAt(2);
      PlantedStep([&] { OpenAddress(3); });
      ASSERT_EQ(f.DeviceType, DevM5);
      const std::vector<uint16_t> image = Images(f);
      ASSERT_EQ(image.size(), 2u * FullImageRegs);
      for (uint32_t r = 0; r < FullImageRegs; ++r) {
        const uint16_t expected = r < identity.size() ? identity[r] : 0;
        ASSERT_EQ(image[r], expected) << r;
        ASSERT_EQ(image[FullImageRegs + r], expected) << r;
      }
      EXPECT_TRUE(MenusEnabled(false));
      std::vector<std::string> shown;
      Exchange([&] { shown = Group1Shows(); });
      if (copy)
        EXPECT_EQ(shown, nothingRead);
      else
        nothingRead = shown;
      term_.ClearFaults();
    }
  });
}

// Good, failed, good openings of an M5: the failed full read says so at
// once and leaves nothing pending, and the next opening is read whole (every
// block sent), shows the pages as the first did, enables the settings-file
// items and reports nothing, nor does the page read after it.
TEST_F(FailedRead, AFailedOpeningSaysSoAtOnceAndTheNextOneStartsClean) {
  HeldCase([&] {
    AddM5();
    TForm1& f = *form_;
    struct Case {
      const char* name;
      void (FailedRead::*fail)(int);
      int at;  // the read request that fails; the opening read is the first
    };
    const Case cases[] = {
        {"copy of 256-375 for 356-475, its real reply 200 ms behind", &FailedRead::CopyThenHeld, 5},
        {"copy of 256-375 for 356-475, then silence", &FailedRead::CopyThenSilence, 5},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      vcl::ResetTestHooks();
      vcl::SetModalResponder(window_test::AnswerOk);
      term_.ClearFaults();
      OpenAddress(3);
      ASSERT_EQ(Messages(), std::vector<String>{});
      ASSERT_TRUE(MenusEnabled(true));
      std::vector<std::string> good;
      Exchange([&] { good = Group1Shows(); });
      ASSERT_TRUE(f.PageControl1->SelectPageByUser(0));
      Settle();

      const size_t writes = term_.WritesDone(), requests = term_.RequestCount();
      (this->*c.fail)(c.at);
      PlantedStep([&] { OpenAddress(3); },
                  c.fail == &FailedRead::CopyThenHeld ? std::chrono::milliseconds(200) : std::chrono::milliseconds(0));
      EXPECT_EQ(Messages(), std::vector<String>{"Терминал не отвечает"});
      EXPECT_EQ(f.ThreadError, 0);
      EXPECT_TRUE(MenusEnabled(false));
      if (c.fail == &FailedRead::CopyThenHeld) UntilHeldRepliesSent(writes, requests);

      term_.ClearFaults();
      vcl::ResetTestHooks();
      vcl::SetModalResponder(window_test::AnswerOk);
      term_.ClearLog();
      OpenAddress(3);
      std::vector<std::pair<int, int>> whole = FullM5Read();
      whole.insert(whole.begin(), {0, 21});  // the opening read
      EXPECT_EQ(Reads(), whole);
      EXPECT_TRUE(MenusEnabled(true));
      std::vector<std::string> shown;
      Exchange([&] { shown = Group1Shows(); });
      EXPECT_EQ(shown, good);
      EXPECT_EQ(Messages(), std::vector<String>{});
      ASSERT_TRUE(f.PageControl1->SelectPageByUser(0));
      Settle();
    }
  });
}

// "Обновить" pressed after an opening whose full read failed reads the
// terminal whole again.
TEST_F(FailedRead, RefreshAfterAFailedOpeningRunsItsRead) {
  HeldCase([&] {
    AddM5();
    TForm1& f = *form_;
    OpenAddress(3);
    ASSERT_TRUE(MenusEnabled(true));
    const size_t writes = term_.WritesDone(), requests = term_.RequestCount();
    const size_t logFrom = term_.Log().size();
    CopyThenHeld(5);
    sim::HeldBounds bounds;
    {
      held::RequestClock clock;
      OpenAddress(3);
      bounds = clock.Bounds();
    }
    ASSERT_EQ(Messages(), std::vector<String>{"Терминал не отвечает"});
    ASSERT_TRUE(MenusEnabled(false));
    UntilHeldRepliesSent(writes, requests);
    if (f.Device->LinkLost) {
      // Latched as lost: a refresh on it rightly sends nothing. Only a
      // terminal the machine held past the read window excuses that.
      held::Received(term_, requests + bounds.requests, logFrom);
      std::vector<sim::Frame> log = term_.Log();
      log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(std::min(logFrom, log.size())));
      bounds.apart = std::chrono::milliseconds(200);
      if (held::Try why = sim::HeldUp(log, bounds)) throw HeldTry{"the link latched as lost: " + *why};
    }
    term_.ClearFaults();
    vcl::ResetTestHooks();
    vcl::SetModalResponder(window_test::AnswerOk);
    term_.ClearLog();
    Exchange([&] {
      f.SpeedButton11->Click();
      Settle();
    });
    EXPECT_EQ(Reads(), FullM5Read());
    EXPECT_EQ(Messages(), std::vector<String>{});
    EXPECT_TRUE(MenusEnabled(true));
  });
}

struct OpenedCase {
  const char* label;
  const char* model;
};
// Every variant whose opening or refresh enables the settings-file items.
const OpenedCase kOpened[] = {
    {"M5", "VT23-M5"},   {"KPDN7L", "KPDN7L"}, {"M57", "VT23-M57"}, {"M7", "VT23-M7"},
    {"UX", "VT23-UX"},   {"FR5", "VT23-FR5"},  {"MN5", "VT23-MN5"}, {"J7", "VT23-J7"},
    {"J3", "VT23-J3"},
};
void PrintTo(const OpenedCase& c, std::ostream* os) { *os << c.label; }

class SettingsFileMenus : public FailedRead, public ::testing::WithParamInterface<OpenedCase> {};

// After a good opening, an opening whose read fails (the opening read, the
// full read's second block, its last) says so and leaves "Загрузка уставок в
// устройство", "Сохранение уставок в ПК" and "Сохранение уставок в  Excel"
// disabled, and choosing them does nothing; the next good opening enables
// them.
TEST_P(SettingsFileMenus, FollowOnlyAReadOfTheWholeImage) {
  HeldCase([&] {
    const OpenedCase& c = GetParam();
    TForm1& f = *form_;
    sim::Slave& slave = term_.AddVariant(3, c.model);
    {
      auto lock = term_.Lock();
      slave.regs[18] = 0;
    }
    OpenAddress(3);
    ASSERT_EQ(Messages(), std::vector<String>{});
    ASSERT_TRUE(MenusEnabled(true));
    struct Failure {
      const char* name;
      int at;
    };
    const Failure failures[] = {
        {"opening read unanswered", 1},
        {"full read's second block unanswered", 3},
        {"full read's last block unanswered", 0},
    };
    for (const Failure& fail : failures) {
      SCOPED_TRACE(fail.name);
      vcl::ResetTestHooks();
      vcl::SetModalResponder(window_test::AnswerOk);
      term_.ClearLog();
      if (fail.at > 0) {
        SilenceAt(fail.at);
      } else {
        // Counted on a good opening: its last read request.
        OpenAddress(3);
        ASSERT_TRUE(MenusEnabled(true));
        int reads = 0;
        for (const sim::Frame& frame : term_.Log())
          if (frame.fromMaster && !frame.garbage && frame.bytes.size() > 1 && frame.bytes[1] == kRead) ++reads;
        SilenceAt(reads);
      }
      PlantedStep([&] { OpenAddress(3); });
      // Said at once, whichever read failed.
      EXPECT_EQ(Messages(), std::vector<String>{"Терминал не отвечает"});
      EXPECT_TRUE(MenusEnabled(false));
      vcl::ResetTestHooks();
      vcl::SetModalResponder(window_test::AnswerOk);
      for (TMenuItem* item : {f.N6, f.N5, f.Excel1}) item->Click();
      Settle();
      EXPECT_TRUE(vcl::FileDialogs().empty());
      EXPECT_EQ(Messages(), std::vector<String>{});

      term_.ClearFaults();
      OpenAddress(3);
      EXPECT_TRUE(MenusEnabled(true));
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Variants, SettingsFileMenus, ::testing::ValuesIn(kOpened),
                         [](const auto& info) { return std::string(info.param.label); });

// Emulated terminals keep their rules: a double click on an emulated node
// enables the items, also after a real opening failed; switching emulation
// off disables them.
TEST_F(FailedRead, EmulatedTerminalsEnableTheItemsAsBefore) {
  HeldCase([&] {
    AddM5();
    TForm1& f = *form_;
    OpenAddress(3);
    ASSERT_TRUE(MenusEnabled(true));
    SilenceAt(3);
    OpenAddress(3);
    ASSERT_TRUE(MenusEnabled(false));
    ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode("M5 3 трансформатора"));
    EXPECT_TRUE(MenusEnabled(true));
    f.Emul_Worck->Click();
    ASSERT_EQ(f.EmulationMode, 0);
    EXPECT_TRUE(MenusEnabled(false));
  });
}

}  // namespace
}  // namespace opening_test
