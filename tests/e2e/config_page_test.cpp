// The configuration page of the M5 and J3 terminals on the simulator: saving
// by button and by Enter, refusals, kept bits, the save gate, a failed write
// and emulation. What reached the terminal is checked frame by frame.
#include <filesystem>

#include "link/password.h"
#include "opening_fixture.h"
#include "pages/m5/m5page.h"
#include "vcl/extctrls.h"
#include "support/testhooks.h"

namespace opening_test {
namespace {

using Regs = std::initializer_list<std::pair<uint16_t, uint16_t>>;
using Pairs = std::vector<std::pair<int, int>>;

// Valid link rows, so that a save of the unchanged page is accepted.
constexpr std::pair<uint16_t, uint16_t> kLinkRows[] = {{16, 3}, {17, 5}, {128, 0}, {129, 1}};

// Fixture for the configuration page: Open puts one simulated terminal at address 3, shows page 2
// with the password answered, and the helpers read back the terminal's registers or drive a save
// inside an exchange.
class ConfigPage : public OpeningWindow {
 protected:
  // The link rows go in before the case's own rows, so a case can override one of them (the
  // closed-gate case sets 129 to 0). Both are written under the terminal's lock.
  TM5Page& Open(const char* model, Regs regs = {}) {
    sim::Slave& s = term_.AddVariant(3, model);
    {
      auto lock = term_.Lock();
      for (const auto& [reg, value] : kLinkRows) s.regs[reg] = value;
      for (const auto& [reg, value] : regs) s.regs[reg] = value;
    }
    // slave_ is set before the window opens, so TermReg can read this terminal's registers in any
    // later step.
    slave_ = &s;
    OpenAddress(3);
    Exchange([&] {
      form_->PageControl1->SelectPageByUser(2);
      Settle();
    });
    // The log is cleared after the page's opening read, so WriteFrames and Log later hold only
    // what the case itself sends.
    term_.ClearLog();
    vcl::ResetTestHooks();
    AnswerPassword("1234");
    TM5Page* page = form_->Page<TM5Page>();
    // EXPECT rather than ASSERT, because an ASSERT cannot return from a function with a value; a
    // null page still crashes on the dereference below.
    EXPECT_NE(page, nullptr);
    return *page;
  }
  // Reads the simulator's register under its lock. It needs Open to have run first, since slave_
  // is null until then.
  uint16_t TermReg(int r) {
    auto lock = term_.Lock();
    return slave_->regs[r];
  }
  // The save by its button, the writes and the reread after them.
  void Save(TM5Page& p) {
    Exchange([&] {
      p.SaveConf->Click();
      Settle();
    });
  }
  // Presses Enter on the given control, as key VK_RETURN with character '\r', inside one exchange.
  void Enter(TWinControl* c) {
    Exchange([&] {
      vcl::UserKey(c, VK_RETURN, '\r');
      Settle();
    });
  }

  // Null until Open; each Open replaces it with the newest variant.
  sim::Slave* slave_ = nullptr;
};

TEST_F(ConfigPage, M5SavesChangedFieldsInQueueOrderAndShowsTheReread) {
  HeldCase([&] {
    TM5Page& p = Open("VT23-M5");
    p.M5_KoefTT_T->SetText("600");
    // "12,345" is stored in hundredths with the rest cut off: 1234 goes to 104, and the reread
    // shows it back as "12,34".
    p.InputTimeT[2]->SetText("12,345");  // DI9, register 104
    vcl::UserChoose(p.M5_KL3_B, 1);
    vcl::UserChoose(p.InversInputB[12], 1);  // bit 12 of 84
    p.RelayTimeT[11]->SetText("50");    // KL12, register 123
    p.Adress_Rele_T->SetText("7");
    Save(p);
    EXPECT_EQ(passwordDialogs_, 1);
    EXPECT_EQ(window_test::Messages(), std::vector<String>{});
    // The pairs are (register, value) in the order they were sent. Choosing item 1 for inversion
    // 12 sets 1<<12 = 0x1000 in 84.
    EXPECT_EQ(WriteFrames(term_), (Pairs{{80, 600}, {104, 1234}, {83, 1}, {84, 0x1000}, {123, 50}, {16, 7}}));
    EXPECT_EQ(TermReg(104), 1234);
    EXPECT_EQ(TermReg(84), 0x1000);
    // The follow-up read refilled the page from the terminal.
    EXPECT_EQ(p.InputTimeT[2]->Text(), "12,34");
    EXPECT_EQ(p.M5_KoefTT_T->Text(), "600");
    EXPECT_FALSE(p.Writte_Conf->Visible());
  });
}

TEST_F(ConfigPage, EnterSavesFromAFieldButNotFromTheInversionsOfInputs4To6) {
  HeldCase([&] {
    TM5Page& p = Open("VT23-M5");
    p.Sim_Time_T->SetText("20");
    // Enter on this inversion list must start nothing: no password dialog and no frame.
    Enter(p.InversInputB[4]);  // input 5
    EXPECT_EQ(passwordDialogs_, 0);
    EXPECT_TRUE(WriteFrames(term_).empty());
    Enter(p.Sim_Time_T);
    EXPECT_EQ(passwordDialogs_, 1);
    EXPECT_EQ(WriteFrames(term_), (Pairs{{85, 20}}));
  });
}

TEST_F(ConfigPage, J3SavesItsOwnRegistersKeepingTheHighBitsOf131) {
  HeldCase([&] {
    TM5Page& p = Open("VT23-J3", {{131, 0xA500}});
    EXPECT_EQ(p.RelayModeB[0]->ItemIndex(), 0);
    vcl::UserChoose(p.RelayModeB[0], 1);
    vcl::UserChoose(p.RelayModeB[2], 1);
    p.M5_KoefTT_T->SetText("35");  // voltage-transformer ratio, register 81
    vcl::UserChoose(p.Type_dim_B, 1);
    Enter(p.M5_KoefTT_T);
    EXPECT_EQ(passwordDialogs_, 1);
    // 131 starts at 0xA500. Relay modes 0 and 2 set bits 0 and 2 (0x05), and the high byte is
    // kept, giving 0xA505. Type_dim_B's choice is sent to 80 as 1, after 81 and 131.
    EXPECT_EQ(WriteFrames(term_), (Pairs{{81, 35}, {131, 0xA505}, {80, 1}}));
    EXPECT_EQ(TermReg(131), 0xA505);
    EXPECT_EQ(p.RelayModeB[2]->ItemIndex(), 1);
  });
}

TEST_F(ConfigPage, M5KeepsBits13To15Of84AndNeverWritesTheTelecontrolWord) {
  HeldCase([&] {
    TM5Page& p = Open("VT23-M5", {{84, 0xE001}, {130, 1}});
    EXPECT_EQ(p.InversInputB[0]->ItemIndex(), 1);
    vcl::UserChoose(p.InversInputB[0], 0);
    vcl::UserChoose(p.InversInputB[1], 1);
    Save(p);
    // 84 starts at 0xE001. Clearing bit 0 and setting bit 1 gives 0x0002, and bits 13 to 15 are
    // kept, so 0xE002 is written. 130 is never written, so it stays 1.
    EXPECT_EQ(WriteFrames(term_), (Pairs{{84, 0xE002}}));
    EXPECT_EQ(TermReg(130), 1);
  });
}

// One invalid edit, with a label that SCOPED_TRACE prints when that case fails.
struct Refusal {
  const char* what;
  std::function<void(TM5Page&)> edit;
};

TEST_F(ConfigPage, RefusalsAskNoPasswordAndSendNothing) {
  HeldCase([&] {
    const Refusal cases[] = {
        {"0 in M5_KoefTTO_T", [](TM5Page& p) { p.M5_KoefTTO_T->SetText("0"); }},
        {"7,5 in T_KL_3_T", [](TM5Page& p) { p.RelayTimeT[2]->SetText("7,5"); }},
        {"1e2 in M5_T_DI7_T", [](TM5Page& p) { p.InputTimeT[0]->SetText("1e2"); }},
        {"+5 in M5_T_DI8_T", [](TM5Page& p) { p.InputTimeT[1]->SetText("+5"); }},
        {"2,5 in Sim_Time_T", [](TM5Page& p) { p.Sim_Time_T->SetText("2,5"); }},
        {"Time_trans_B showing no item", [](TM5Page& p) { p.Time_trans_B->SetItemIndex(-1); }},
        {"an inversion showing no item", [](TM5Page& p) { p.InversInputB[7]->SetItemIndex(-1); }},
    };
    TM5Page& p = Open("VT23-M5");
    for (const Refusal& c : cases) {
      SCOPED_TRACE(c.what);
      // All the cases share one page. Each starts from a fresh page selection, a cleared log and
      // reset hooks, so its message, dialog count and frames are its own.
      form_->PageControl1->SelectPageByUser(2);
      Settle();
      term_.ClearLog();
      vcl::ResetTestHooks();
      AnswerPassword("1234");
      c.edit(p);
      p.SaveConf->Click();
      Settle();
      EXPECT_EQ(window_test::Messages(), std::vector<String>{"Ошибка данных!"});
      EXPECT_EQ(passwordDialogs_, 0);
      EXPECT_TRUE(WriteFrames(term_).empty());
      EXPECT_EQ(form_->WriteCount, 0);
      // A refused save stages nothing either: the device's image of 84 stays 0.
      EXPECT_EQ(form_->Device->RegImage[84].load(), 0);
    }
  });
}

TEST_F(ConfigPage, J3RefusesAnAddressWithDecimalsAndAListShowingNoItem) {
  HeldCase([&] {
    TM5Page& p = Open("VT23-J3");
    // The first save is refused for the address with decimals. The second has a valid address but
    // a relay-mode list showing no item, so it is refused again and two messages are shown.
    p.Adress_Rele_T->SetText("247,5");
    p.SaveConf->Click();
    Settle();
    p.Adress_Rele_T->SetText("3");
    p.RelayModeB[5]->SetItemIndex(-1);
    p.SaveConf->Click();
    Settle();
    EXPECT_EQ(window_test::Messages(), (std::vector<String>{"Ошибка данных!", "Ошибка данных!"}));
    EXPECT_EQ(passwordDialogs_, 0);
    EXPECT_TRUE(WriteFrames(term_).empty());
  });
}

TEST_F(ConfigPage, ClosedGateEnterAsksNothingAndWritesNothing) {
  HeldCase([&] {
    for (const char* model : {"VT23-M5", "VT23-J3"}) {
      SCOPED_TRACE(model);
      // These rows override kLinkRows, 129 going from 1 to 0 and 18 set to 1. Under them the save
      // button is hidden, and Enter must not save either.
      TM5Page& p = Open(model, {{18, 1}, {129, 0}});
      EXPECT_FALSE(p.SaveConf->Visible());
      p.M5_KoefTT_T->SetText("100");
      Enter(p.M5_KoefTT_T);
      EXPECT_EQ(passwordDialogs_, 0);
      EXPECT_EQ(window_test::Messages(), std::vector<String>{});
      EXPECT_TRUE(WriteFrames(term_).empty());
      // The RS-485 rows are not shown while the terminal is reached over RS-485.
      EXPECT_FALSE(p.Adress_Rele_T->Visible());
      EXPECT_FALSE(p.NetControlRS854_B->Enabled());
    }
  });
}

TEST_F(ConfigPage, AWriteFailingAtTheSecondPairLeavesNoUnsentBitsOnThePage) {
  HeldCase([&] {
    TM5Page& p = Open("VT23-M5");
    p.M5_KoefTT_T->SetText("600");
    vcl::UserChoose(p.InversInputB[3], 1);  // bit 3 of 84, the second pair
    // Only the first write is answered: 80 = 600 reaches the terminal, and the second pair, 84,
    // times out.
    SilenceWritesAfter(1);
    p.SaveConf->Click();
    Settle();
    EXPECT_EQ(window_test::Messages(), std::vector<String>{"Терминал не отвечает"});
    EXPECT_EQ(TermReg(80), 600);
    EXPECT_EQ(TermReg(84), 0);
    EXPECT_EQ(form_->Device->RegImage[84].load(), 0);
    // After the failure neither the image nor the page keeps the unsent inversion bit.
    EXPECT_EQ(p.InversInputB[3]->ItemIndex(), 0);
  });
}

// A password change the terminal did not answer says so in its dialog and
// leaves nothing behind: the page's next read and the next save report only
// themselves.
TEST_F(ConfigPage, AFailedPasswordChangeLeavesNothingForTheNextReadOrSave) {
  HeldCase([&] {
    TM5Page& p = Open("VT23-M5");
    String changeLabel;
    // Form9, the change dialog, gets the new password twice and the old one. It waits up to 10000
    // for an error label or a close, records the label, and cancels if the dialog is still open.
    // Form6, the ordinary password dialog, gets "1234", and any other form is answered OK.
    vcl::SetModalResponder([&](TForm& f) -> TModalResult {
      if (f.Name() == "Form9") {
        auto& d = static_cast<TForm9&>(f);
        d.Edit2->TypeByUser("5079");
        d.Edit1->TypeByUser("5079");
        d.Parol->TypeByUser("1234");
        d.Button1->Click();
        vcl::RunUntil([&d] { return d.Label1->Visible() || d.ModalResult() != mrNone; }, 10000);
        changeLabel = d.Label1->Visible() ? d.Label1->Caption() : String();
        if (d.ModalResult() == mrNone) d.Button2->Click();
        return mrNone;
      }
      if (f.Name() == "Form6") {
        f.Find<TEdit>("Parol")->TypeByUser("1234");
        f.Find<TButton>("Button1")->Click();
        return mrNone;  // closes itself once the terminal answered
      }
      return window_test::AnswerOk(f);
    });
    const auto failAChange = [&] {
      // Only replies to function 0x21 get a bad CRC, so only the change request fails. Its faults
      // are cleared before the assertions.
      term_.InjectFault({.kind = sim::Fault::BadCrc, .onlyFunction = 0x21});
      changeLabel.clear();
      p.New_parol->Click();
      Settle();
      term_.ClearFaults();
      ASSERT_EQ(changeLabel, "Ошибка пароля");
      term_.ClearLog();
    };

    // An ASSERT inside the lambda only leaves the lambda, so a failure there has to be caught here
    // to stop the case.
    ASSERT_NO_FATAL_FAILURE(failAChange());
    {
      auto lock = term_.Lock();
      // The terminal changes 80 behind the page. Going away to page 0 and back to page 2 must
      // reread it as 750, with no leftover error message.
      slave_->regs[80] = 750;
    }
    Exchange([&] {
      form_->PageControl1->SelectPageByUser(0);
      form_->PageControl1->SelectPageByUser(2);
      Settle();
    });
    EXPECT_EQ(window_test::Messages(), std::vector<String>{});
    EXPECT_EQ(p.M5_KoefTT_T->Text(), "750");

    ASSERT_NO_FATAL_FAILURE(failAChange());
    p.Sim_Time_T->SetText("20");
    Save(p);
    EXPECT_EQ(window_test::Messages(), std::vector<String>{});
    // The save after a second failed change sends only its own pair, with no message.
    EXPECT_EQ(WriteFrames(term_), (Pairs{{85, 20}}));
    EXPECT_EQ(TermReg(85), 20);
    EXPECT_EQ(p.Sim_Time_T->Text(), "20");
  });
}

TEST_F(ConfigPage, EmulationSavesIntoTheImageAtOnce) {
  // An emulated node has no terminal behind it: the save goes straight into RegImage, with no
  // password dialog and an empty log.
  ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode("M5 3 трансформатора"));
  ASSERT_NE(form_->Device, nullptr);
  form_->PageControl1->SelectPageByUser(2);
  Settle();
  vcl::ResetTestHooks();
  AnswerPassword("1234");
  term_.ClearLog();
  TM5Page& p = *form_->Page<TM5Page>();
  EXPECT_FALSE(p.Adress_Rele_T->Visible());
  p.Dempf_TIme_T->SetText("25");
  vcl::UserChoose(p.InversInputB[0], 1);
  p.SaveConf->Click();
  Settle();
  EXPECT_EQ(passwordDialogs_, 0);
  EXPECT_EQ(window_test::Messages(), std::vector<String>{});
  EXPECT_EQ(form_->Device->RegImage[96].load(), 25);
  EXPECT_EQ(form_->Device->RegImage[84].load(), 1);
  EXPECT_EQ(p.Dempf_TIme_T->Text(), "25");
  EXPECT_EQ(p.InversInputB[0]->ItemIndex(), 1);
  EXPECT_TRUE(term_.Log().empty());
}

// The page as a person sees it, M5 and J3.
TEST_F(ConfigPage, Screenshots) {
  HeldCase([&] {
    const std::filesystem::path dir = std::filesystem::path(RELAYTOOL_ARTIFACTS_DIR) / "pages";
    std::filesystem::create_directories(dir);
    for (const char* model : {"VT23-M5", "VT23-J3"}) {
      Open(model);
      // model + 5 skips the "VT23-" prefix, so the files are config_M5.png and config_J3.png.
      const auto png = dir / (std::string("config_") + (model + 5) + ".png");
      EXPECT_TRUE(vcl::GrabToPng(form_.get(), png.string())) << png;
    }
    // The J3 relay modes, under the relay times.
    TM5Page& p = *form_->Page<TM5Page>();
    vcl::ScrollInView(p.ScrollBox2, p.Rele_setting);
    const auto png = dir / "config_J3_relay_modes.png";
    EXPECT_TRUE(vcl::GrabToPng(form_.get(), png.string())) << png;
  });
}

}  // namespace
}  // namespace opening_test
