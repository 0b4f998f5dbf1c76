// The setting-group stage pages on the simulator: one save per stage kind in
// both groups, the J3 page, refusals, the save gate, a failed write and
// emulation. What reached the terminal is checked frame by frame.
#include <filesystem>

#include "opening_fixture.h"
#include "pages/m5/m5page.h"
#include "vcl/extctrls.h"

namespace opening_test {
namespace {

using Regs = std::initializer_list<std::pair<uint16_t, uint16_t>>;
using Pairs = std::vector<std::pair<int, int>>;

class StagePagesE2E : public OpeningWindow {
 protected:
  TM5Page& Open(const char* model, Regs regs = {}) {
    sim::Slave& s = term_.AddVariant(3, model);
    {
      auto lock = term_.Lock();
      for (const auto& [reg, value] : regs) s.regs[reg] = value;
    }
    slave_ = &s;
    OpenAddress(3);
    page_ = form_->Page<TM5Page>();
    EXPECT_NE(page_, nullptr);
    return *page_;
  }
  // Selects the group's page and the stage, as the user does, and waits for
  // the read and the refill.
  StagePanel& Select(int group, int stage) {
    StagePanel& p = group ? page_->Group2 : page_->Group1;
    Exchange([&] {
      form_->PageControl1->SelectPageByUser(group ? 4 : 3);
      Settle();
      vcl::UserChoose(p.list, stage);
      Settle();
    });
    term_.ClearLog();
    vcl::ResetTestHooks();
    AnswerPassword("1234");
    return p;
  }
  uint16_t TermReg(int r) {
    auto lock = term_.Lock();
    return slave_->regs[r];
  }

  sim::Slave* slave_ = nullptr;
  TM5Page* page_ = nullptr;
};

struct SaveCase {
  const char* what;
  int group;
  int stage;
  std::function<void(StagePanel&)> edit;
  Pairs frames;
};

TEST_F(StagePagesE2E, OneSavePerStageKindInBothGroups) {
  HeldCase([&] {
    const SaveCase cases[] = {
        {"МТЗ 1-1", 0, 0,
         [](StagePanel& p) {
           vcl::UserChoose(p.Choice(RowWorck), 0);
           p.Edit(RowI)->SetText("2,5");
           vcl::UserChoose(p.Choice(RowBlockGarm2), 1);
           vcl::UserChoose(p.Choice(RowStartAPV), 0);
         },
         {{256, 0}, {258, 25}, {264, 0}, {263, 1}}},
        {"МТЗ 2-2", 1, 1, [](StagePanel& p) { p.Edit(RowT)->SetText("1,257"); }, {{787, 125}}},
        {"ЗНЗ 1-2", 1, 4,
         [](StagePanel& p) {
           p.Edit(RowT)->SetText("1");
           vcl::UserChoose(p.Choice(RowStartAPV), 0);
         },
         {{836, 0}, {835, 100}}},
        {"ОБР 1-1", 0, 6,
         [](StagePanel& p) {
           vcl::UserChoose(p.Choice(RowBehaviour), 2);
           vcl::UserChoose(p.Choice(RowStartAPV), 0);
         },
         {{357, 0}, {356, 2}}},
        {"АПВ 1-2 with garbage in the hidden acceleration edit", 1, 8,
         [](StagePanel& p) {
           p.Edit(RowAcceler)->SetText("xyz");
           p.Edit(RowI)->SetText("20");
           p.Edit(RowT)->SetText("2,5");
         },
         {{898, 20}, {899, 25}}},
        {"АПВ 2-1", 0, 9,
         [](StagePanel& p) {
           vcl::UserChoose(p.Choice(RowWorck), 1);
           p.Edit(RowT)->SetText("2");
         },
         {{400, 1}, {401, 20}}},
        {"УРОВ 1-2", 1, 10,
         [](StagePanel& p) {
           p.Edit(RowT)->SetText("0,5");
           vcl::UserChoose(p.Choice(RowOutRele), 2);
         },
         {{928, 50}, {929, 2}}},
    };
    Open("VT23-M5");
    for (const SaveCase& c : cases) {
      SCOPED_TRACE(c.what);
      StagePanel& p = Select(c.group, c.stage);
      c.edit(p);
      Exchange([&] {
        p.save->Click();
        Settle();
      });
      EXPECT_EQ(window_test::Messages(), std::vector<String>{});
      EXPECT_EQ(passwordDialogs_, 1);
      EXPECT_EQ(WriteFrames(term_), c.frames);
      for (const auto& [reg, value] : c.frames) EXPECT_EQ(TermReg(reg), value) << reg;
    }
  });
}

TEST_F(StagePagesE2E, J3Item4WritesOnly320To322) {
  HeldCase([&] {
    Open("VT23-J3", {{320, 1}, {321, 500}, {322, 10}, {323, 7}});
    StagePanel& p = Select(0, 4);
    EXPECT_EQ(p.Edit(RowI)->Text(), "50");
    vcl::UserChoose(p.Choice(RowWorck), 0);
    p.Edit(RowI)->SetText("60");
    p.Edit(RowT)->SetText("2,5");
    Exchange([&] {
      vcl::UserKey(p.inputs[RowT], VK_RETURN, '\r');
      Settle();
    });
    EXPECT_EQ(passwordDialogs_, 1);
    EXPECT_EQ(WriteFrames(term_), (Pairs{{320, 0}, {321, 600}, {322, 25}}));
    EXPECT_EQ(p.Edit(RowI)->Text(), "60");
  });
}

struct Refusal {
  const char* what;
  int stage;
  std::function<void(StagePanel&)> edit;
  const char* message;  // contained in the one message box
};

TEST_F(StagePagesE2E, RefusalsAskNoPasswordAndSendNothing) {
  HeldCase([&] {
    const Refusal cases[] = {
        {"120,01 A", 0, [](StagePanel& p) { p.Edit(RowI)->SetText("120,01"); }, "Ошибка данных!"},
        {"0,04 A on ЗНЗ", 4, [](StagePanel& p) { p.Edit(RowI)->SetText("0,04"); }, "Ошибка данных!"},
        {"1e2 s on ЗНЗ", 4, [](StagePanel& p) { p.Edit(RowT)->SetText("1e2"); }, "Ошибка данных!"},
        {"+5 A on ОБР", 6, [](StagePanel& p) { p.Edit(RowI)->SetText("+5"); }, "Ошибка данных!"},
        {"empty choice", 0, [](StagePanel& p) { p.Choice(RowKL3)->SetItemIndex(-1); }, "Ошибка данных!"},
        {"1.5 with a point", 0, [](StagePanel& p) { p.Edit(RowI)->SetText("1.5"); }, "1.5"},
    };
    Open("VT23-M5");
    for (const Refusal& c : cases) {
      SCOPED_TRACE(c.what);
      StagePanel& p = Select(0, c.stage);
      c.edit(p);
      p.save->Click();
      Settle();
      const auto messages = window_test::Messages();
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find(c.message), String::npos) << messages[0];
      EXPECT_EQ(passwordDialogs_, 0);
      EXPECT_TRUE(WriteFrames(term_).empty());
      EXPECT_EQ(form_->WriteCount, 0);
    }
  });
}

TEST_F(StagePagesE2E, ClosedGateEnterDoesNothing) {
  HeldCase([&] {
    Open("VT23-M5", {{18, 1}, {129, 0}});
    StagePanel& p = Select(0, 0);
    p.Edit(RowI)->SetText("3");
    vcl::UserKey(p.inputs[RowI], VK_RETURN, '\r');
    Settle();
    EXPECT_EQ(passwordDialogs_, 0);
    EXPECT_EQ(window_test::Messages(), std::vector<String>{});
    EXPECT_TRUE(WriteFrames(term_).empty());
  });
}

TEST_F(StagePagesE2E, AWriteFailingAtTheSecondPairKeepsTheTerminalsValues) {
  HeldCase([&] {
    Open("VT23-M5");
    StagePanel& p = Select(0, 0);
    p.Edit(RowI)->SetText("3");
    p.Edit(RowT)->SetText("2");
    SilenceWritesAfter(1);
    p.save->Click();
    Settle();
    EXPECT_EQ(window_test::Messages(), std::vector<String>{"Терминал не отвечает"});
    // The page shows what the terminal holds: the first pair written, the
    // second not.
    EXPECT_EQ(TermReg(258), 30);
    EXPECT_EQ(TermReg(259), 5);
    EXPECT_EQ(p.Edit(RowI)->Text(), "3");
    EXPECT_EQ(p.Edit(RowT)->Text(), "0,05");
  });
}

TEST_F(StagePagesE2E, EmulationUpdatesTheImageAtOnce) {
  ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode("M5 3 трансформатора"));
  page_ = form_->Page<TM5Page>();
  StagePanel& p = Select(1, 2);
  term_.ClearLog();
  p.Edit(RowI)->SetText("3");
  p.save->Click();
  Settle();
  EXPECT_EQ(passwordDialogs_, 0);
  EXPECT_EQ(form_->Device->RegImage[802].load(), 30);
  EXPECT_EQ(p.Edit(RowI)->Text(), "3");
  EXPECT_TRUE(term_.Log().empty());
}

// The stage pages as a person sees them: M5 group 1 (МТЗ 1, УРОВ) and J3.
TEST_F(StagePagesE2E, Screenshots) {
  HeldCase([&] {
    const std::filesystem::path dir = std::filesystem::path(RELAYTOOL_ARTIFACTS_DIR) / "pages";
    std::filesystem::create_directories(dir);
    Open("VT23-M5");
    Select(0, 0);
    EXPECT_TRUE(vcl::GrabToPng(form_.get(), (dir / "stages_M5_MTZ1.png").string()));
    Select(1, 10);
    EXPECT_TRUE(vcl::GrabToPng(form_.get(), (dir / "stages_M5_UROV_group2.png").string()));
    Open("VT23-J3");
    Select(0, 0);
    EXPECT_TRUE(vcl::GrabToPng(form_.get(), (dir / "stages_J3_ZMN1.png").string()));
  });
}

}  // namespace
}  // namespace opening_test
