// Operator commands of the measurement page on simulated terminals: what
// reached the terminal, frame by frame.
#include "opening_fixture.h"
#include "app/convert.h"
#include "pages/measure/measurepage.h"

namespace opening_test {
namespace {

// Requests of one function code the program sent since the log was cleared.
std::vector<sim::Bytes> Requests(const sim::Terminal& term, uint8_t function) {
  // Keeps only frames the program sent (fromMaster), drops those the simulator marked garbage and
  // any of two bytes or fewer, then matches the function code at byte 1. Frames stay in log order.
  // Open clears the log, so only the frames caused by the test's own actions are seen.
  std::vector<sim::Bytes> out;
  for (const sim::Frame& f : term.Log())
    if (f.fromMaster && !f.garbage && f.bytes.size() > 2 && f.bytes[1] == function)
      out.push_back(f.bytes);
  return out;
}

// Reads a big-endian word from b[at] and b[at + 1], so bytes 0x30, 0x02 give 0x3002. In a request,
// offset 2 holds the address and offset 4 the value or count. at + 1 must lie inside b.
uint16_t Word(const sim::Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); }

class MeasureCommands : public OpeningWindow {
 protected:
  // Opens the variant at address 3 with the given registers.
  TMeasurePage& Open(const char* model, std::initializer_list<std::pair<uint16_t, uint16_t>> regs) {
    // The registers are set before OpenAddress, so the opening reads of the window already find
    // them.
    sim::Slave& s = term_.AddVariant(3, model);
    {
      // The inner scope holds the terminal's lock only while the registers are written and
      // releases it before the window opens the address.
      auto lock = term_.Lock();
      for (const auto& [reg, value] : regs) s.regs[reg] = value;
    }
    OpenAddress(3);
    Settle();
    // The log, the test hooks and the dialog count are reset after the opening, so each check
    // counts only the command under test. The password responder is installed after this reset.
    term_.ClearLog();
    vcl::ResetTestHooks();
    passwordDialogs_ = 0;
    // By default the password dialog is answered with "1234". A case can install a different
    // answer afterwards, as the refusal cases do with "9999" and with an empty text.
    AnswerPassword("1234");
    TMeasurePage* page = form_->Page<TMeasurePage>();
    EXPECT_NE(page, nullptr);
    return *page;
  }
  // The password dialog gets this text and OK; an empty text cancels it.
  void AnswerPassword(String text) {
    // Every modal form except Form6 is answered with OK. Each time Form6 (the dialog with the
    // Parol edit) shows, passwordDialogs_ is incremented.
    vcl::SetModalResponder([this, text](TForm& f) -> TModalResult {
      if (f.Name() != "Form6") return window_test::AnswerOk(f);
      ++passwordDialogs_;
      if (text.empty()) {
        f.Find<TButton>("Button2")->Click();
        return mrCancel;
      }
      f.Find<TEdit>("Parol")->TypeByUser(text);
      f.Find<TButton>("Button1")->Click();
      // A refused password leaves the dialog open with its error: the user
      // then cancels it.
      TLabel* error = f.Find<TLabel>("Label1");
      // Waits up to 5000 for either the dialog's own modal result or a visible Label1. The
      // password is treated as refused, and Button2 clicked, only when that wait succeeds and the
      // result is still 0.
      if (vcl::RunUntil([&] { return f.ModalResult() != 0 || (error && error->Visible()); }, 5000) &&
          f.ModalResult() == 0) {
        f.Find<TButton>("Button2")->Click();
        return mrCancel;
      }
      return 0;  // the dialog closes itself once the terminal answered
    });
  }
  // The clock typed by hand, 2026-12-10 14:35:07, and sent.
  void SendClockFromTheEdits(TMeasurePage& page) {
    // With HandleSynchr checked, the six edits give the time 2026-12-10 14:35:07. The clock tests
    // expect these fields packed as bytes.
    page.HandleSynchr->SetChecked(true);
    const std::pair<TEdit*, const char*> edits[] = {
        {page.M5_Year, "2026"}, {page.M5_Month, "12"},  {page.M5_Day, "10"},
        {page.M5_Hour, "14"},   {page.M5_Minute, "35"}, {page.M5_Second, "7"}};
    for (const auto& [edit, text] : edits) edit->SetText(text);
    Exchange([&] {
      page.Button2->Click();
      Settle();
    });
  }
};

TEST_F(MeasureCommands, RelayAfterPasswordWritesItsCoil) {
  HeldCase([&] {
    TMeasurePage& page = Open("VT23-M5", {{130, 1}});
    form_->AutoUpdate = 1;
    Exchange([&] {
      page.M5K[3]->Click();
      Settle();
    });
    EXPECT_EQ(passwordDialogs_, 1);
    EXPECT_EQ(Requests(term_, 0x21).size(), 1u);  // the password read
    // The password read comes before the coil.
    std::vector<uint8_t> functions;
    for (const sim::Frame& f : term_.Log())
      if (f.fromMaster && !f.garbage && f.bytes.size() > 2 &&
          (f.bytes[1] == 0x21 || f.bytes[1] == 0x05))
        functions.push_back(f.bytes[1]);
    EXPECT_EQ(functions, (std::vector<uint8_t>{0x21, 0x05}));
    const auto coils = Requests(term_, 0x05);
    ASSERT_EQ(coils.size(), 1u);
    // M5K[3] addresses coil 0x3002, and 0xFF00 is the Modbus value for switching a coil on.
    EXPECT_EQ(Word(coils[0], 2), 0x3002);
    EXPECT_EQ(Word(coils[0], 4), 0xFF00);
    // AutoUpdate stays 1 after a successful command; in the failed-frame test it ends at 0.
    EXPECT_EQ(form_->AutoUpdate, 1);
    auto lock = term_.Lock();
    EXPECT_TRUE(term_.Find(3)->coils[0x3002]);
  });
}

TEST_F(MeasureCommands, RelayWithoutPermissionOrPasswordSendsNothing) {
  HeldCase([&] {
    struct Case {
      const char* name;
      const char* model;
      uint16_t reg, value;
      String password;
    };
    // Each case differs from the accepted command in one point: the register value (130 or 89 at
    // 0, or 112 at 1 on J7), the KPDN7L model, or the answer given to the password dialog.
    const Case cases[] = {
        {"M5 telecontrol off", "VT23-M5", 130, 0, "1234"},
        {"MN5 telecontrol off", "VT23-MN5", 89, 0, "1234"},
        {"J7 telecontrol off", "VT23-J7", 112, 1, "1234"},
        {"cabinet", "KPDN7L", 130, 1, "1234"},
        {"wrong password", "VT23-M5", 130, 1, "9999"},
        {"password cancelled", "VT23-M5", 130, 1, ""},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      TMeasurePage& page = Open(c.model, {{c.reg, c.value}});
      // Replaces the "1234" answer that Open installed with this case's text.
      AnswerPassword(c.password);
      form_->AutoUpdate = 1;
      page.SetOutput(0);
      Settle();
      EXPECT_TRUE(Requests(term_, 0x05).empty());
      // A refused command also shows no message.
      EXPECT_EQ(Messages(), std::vector<String>{});
      EXPECT_EQ(form_->AutoUpdate, 1);
    }
  });
}

TEST_F(MeasureCommands, RelayTerminalsSendAtOnce) {
  HeldCase([&] {
    for (const char* model : {"VT21", "VT22"}) {
      SCOPED_TRACE(model);
      // Register 5 at 9 is the version that the group-command cases vary. Here VT21 and VT22 write
      // the coil at once, with no dialog and no 0x21 read.
      TMeasurePage& page = Open(model, {{5, 9}});
      page.SetOutput(5);
      Settle();
      EXPECT_EQ(passwordDialogs_, 0);
      EXPECT_TRUE(Requests(term_, 0x21).empty());
      const auto coils = Requests(term_, 0x05);
      ASSERT_EQ(coils.size(), 1u);
      // Output 5 goes to coil 0x3005 here, while on VT23-M5 the button M5K[3] went to coil 0x3002.
      EXPECT_EQ(Word(coils[0], 2), 0x3005);
    }
  });
}

TEST_F(MeasureCommands, AcknowledgeCoilPerVariantThenFullRead) {
  HeldCase([&] {
    const std::pair<const char*, uint16_t> cases[] = {
        {"VT23-M5", 0x3010}, {"VT23-MN5", 0x3010}, {"VT21", 0x3004}, {"VT22", 0x3006}};
    for (const auto& [model, coil] : cases) {
      SCOPED_TRACE(model);
      TMeasurePage& page = Open(model, {{5, 9}});
      Exchange([&] {
        page.SpeedButton10->Click();
        Settle();
      });
      EXPECT_EQ(passwordDialogs_, 0);
      const auto coils = Requests(term_, 0x05);
      ASSERT_EQ(coils.size(), 1u);
      EXPECT_EQ(Word(coils[0], 2), coil);
      EXPECT_FALSE(Requests(term_, 0x03).empty());  // the refresh
    }
  });
}

TEST_F(MeasureCommands, FailedFrameReportsAndLeavesAutoUpdateOff) {
  HeldCase([&] {
    TMeasurePage& page = Open("VT23-M5", {});
    form_->AutoUpdate = 1;
    // One exception fault is injected before the oscillogram start, whose coil is 0x3011. The
    // failure shows a message, sets AutoUpdate to 0 and restores the Auto caption.
    term_.InjectFault({sim::Fault::Exception, 1});
    page.Osscillog_StartClick(nullptr);
    Settle();
    const auto coils = Requests(term_, 0x05);
    ASSERT_EQ(coils.size(), 1u);
    EXPECT_EQ(Word(coils[0], 2), 0x3011);
    EXPECT_EQ(Messages(), std::vector<String>{"Терминал не отвечает"});
    EXPECT_EQ(form_->AutoUpdate, 0);
    EXPECT_EQ(form_->Auto->Caption(), "Автообновление");
  });
}

TEST_F(MeasureCommands, TelecontrolToggleWritesItsRegister) {
  HeldCase([&] {
    struct Case {
      const char* model;
      uint16_t reg, before, written;
    };
    // Register 130 on M5 toggles between 0 and 1, and register 89 on MN5 and FR5 toggles between 0
    // and 255. Register 18 set to 0 lets the write through.
    const Case cases[] = {{"VT23-M5", 130, 0, 1}, {"VT23-M5", 130, 1, 0}, {"VT23-MN5", 89, 0, 255},
                          {"VT23-FR5", 89, 255, 0}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.before));
      TMeasurePage& page = Open(c.model, {{c.reg, c.before}, {18, 0}});
      Exchange([&] {
        page.Allow->Click();
        Settle();
      });
      const auto writes = Requests(term_, 0x06);
      ASSERT_EQ(writes.size(), 1u);
      EXPECT_EQ(Word(writes[0], 2), c.reg);
      EXPECT_EQ(Word(writes[0], 4), c.written);
    }
    // Over RS-485 only the refresh.
    TMeasurePage& page = Open("VT23-M5", {{18, 1}});
    Exchange([&] {
      page.Allow->Click();
      Settle();
    });
    EXPECT_EQ(passwordDialogs_, 0);
    EXPECT_TRUE(Requests(term_, 0x06).empty());
  });
}

TEST_F(MeasureCommands, TelecontrolToggleWithoutARegisterOnlyRefreshes) {
  HeldCase([&] {
    struct Case {
      const char* model;
      int passwords;  // J7 asks nothing at all
      bool refreshed;
    };
    const Case cases[] = {{"VT22", 1, true}, {"VT21", 1, true}, {"KPDN7L", 1, true},
                          {"VT23-J7", 0, false}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.model);
      TMeasurePage& page = Open(c.model, {{18, 0}});
      // The handler is called directly because the layout table hides Allow on the VT22, VT21 and
      // KPDN7L pages.
      page.AllowClick(nullptr);
      Settle();
      EXPECT_EQ(passwordDialogs_, c.passwords);
      EXPECT_TRUE(Requests(term_, 0x06).empty());
      EXPECT_TRUE(Requests(term_, 0x05).empty());
      EXPECT_EQ(Requests(term_, 0x03).empty(), !c.refreshed);
      EXPECT_EQ(Messages(), std::vector<String>{});
    }
  });
}

TEST_F(MeasureCommands, BreakerCommandsNeedTheirPermission) {
  HeldCase([&] {
    struct Case {
      const char* name;
      uint16_t permission;
      bool close;
      int coils;
      uint16_t value;
    };
    // Register 129 gives the breaker permission. Without it, neither the dialog nor the coil
    // follows. With it, the password is asked once, then coil 0x3030 is written with 0xFF00 to
    // close or 0x0000 to open.
    const Case cases[] = {{"close without permission", 0, true, 0, 0},
                          {"open without permission", 0, false, 0, 0},
                          {"close", 1, true, 1, 0xFF00},
                          {"open", 1, false, 1, 0x0000}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      TMeasurePage& page = Open("VT23-M5", {{129, c.permission}});
      form_->AutoUpdate = 1;
      if (c.close)
        page.VV_Rele_CloseClick(nullptr);
      else
        page.VV_Rele_OpenClick(nullptr);
      Settle();
      EXPECT_EQ(passwordDialogs_, c.coils);
      const auto coils = Requests(term_, 0x05);
      ASSERT_EQ(coils.size(), static_cast<size_t>(c.coils));
      if (c.coils) {
        EXPECT_EQ(Word(coils[0], 2), 0x3030);
        EXPECT_EQ(Word(coils[0], 4), c.value);
      }
      EXPECT_TRUE(Requests(term_, 0x03).empty());  // no refresh
      EXPECT_EQ(form_->AutoUpdate, 1);
    }
  });
}

TEST_F(MeasureCommands, GroupChoiceOfVariantsWithoutAGroupRegisterOnlyReads) {
  HeldCase([&] {
    // These variants have no group register. Choosing index 1 asks for no password and writes
    // nothing, only reads, yet still records SettingGroupIndex 1.
    for (const char* model : {"KPDN7L", "VT23-M7", "VT23-UX"}) {
      SCOPED_TRACE(model);
      TMeasurePage& page = Open(model, {});
      // The choice is hidden on these pages: the handler is run directly.
      page.SettingGroup->Items()->Clear();
      for (const char* item : {"1-я", "2-я"}) page.SettingGroup->Items()->Add(item);
      page.SettingGroup->SetItemIndex(1);
      page.SettingGroupChange(nullptr);
      Settle();
      EXPECT_EQ(passwordDialogs_, 0);
      EXPECT_TRUE(Requests(term_, 0x06).empty());
      EXPECT_FALSE(Requests(term_, 0x03).empty());
      EXPECT_EQ(form_->Page<TMeasurePage>()->SettingGroupIndex, 1);
    }
  });
}

TEST_F(MeasureCommands, ClockFromTheEditsWritesOnlyChangedRegisters) {
  HeldCase([&] {
    // Register 40 packs year and month as 0x1A0C (26, 12), register 41 packs day and hour, and
    // register 42 packs minute and second. The edits give 0x0A0E (10, 14) and 0x2307 (35, 7), so
    // only registers 41 and 42 differ, and each is written with its own 0x06 request.
    TMeasurePage& page = Open("VT23-M5", {{40, 0x1A0C}, {41, 0x0000}, {42, 0x0000}});
    SendClockFromTheEdits(page);
    EXPECT_EQ(passwordDialogs_, 0);
    const auto writes = Requests(term_, 0x06);
    ASSERT_EQ(writes.size(), 2u);  // register 40 already holds the value
    EXPECT_EQ(Word(writes[0], 2), 41);
    EXPECT_EQ(Word(writes[0], 4), 0x0A0E);
    EXPECT_EQ(Word(writes[1], 2), 42);
    EXPECT_EQ(Word(writes[1], 4), 0x2307);
    auto lock = term_.Lock();
    EXPECT_EQ(term_.Find(3)->regs[42], 0x2307);
  });
}

// VT21 takes the clock in a single 0x10 write of four registers at 0x0800. The byte count sits at
// offset 6, so the words start at offset 7: 0x001A (year 26), 0x0C0A (month 12, day 10), 0x0E23
// (14 h 35 min) and 0x0700 (7 s in the high byte).
TEST_F(MeasureCommands, RelayTerminalClockIsOneBlockWrite) {
  HeldCase([&] {
    TMeasurePage& page = Open("VT21", {{5, 9}});
    SendClockFromTheEdits(page);
    const auto blocks = Requests(term_, 0x10);
    ASSERT_EQ(blocks.size(), 1u);
    const sim::Bytes& b = blocks[0];
    EXPECT_EQ(Word(b, 2), 0x0800);
    EXPECT_EQ(Word(b, 4), 4);
    EXPECT_EQ(Word(b, 7), 0x001A);
    EXPECT_EQ(Word(b, 9), 0x0C0A);
    EXPECT_EQ(Word(b, 11), 0x0E23);
    EXPECT_EQ(Word(b, 13), 0x0700);
  });
}

TEST_F(MeasureCommands, RelayTerminalGroupCommand) {
  HeldCase([&] {
    struct Case {
      const char* model;
      uint16_t version;
      int entry;
      uint16_t command;
    };
    // The word written to 0x4000 depends on model, version and entry. On VT21, entry 3 gives
    // 0x4400 at version 9 but 0x4900 at version 8.
    const Case cases[] = {{"VT22", 3, 3, 0x4900}, {"VT22", 3, 4, 0x4A00}, {"VT21", 9, 3, 0x4400},
                          {"VT21", 8, 3, 0x4900}, {"VT21", 9, 9, 0x4A00}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.model) + " entry " + std::to_string(c.entry));
      TMeasurePage& page = Open(c.model, {{5, c.version}});
      // Pads the list with "entry" items up to index c.entry. With 3 items and entry 4, for
      // example, indices 3 and 4 are added.
      if (page.SettingGroup->Items()->Count() <= c.entry)
        for (int i = page.SettingGroup->Items()->Count(); i <= c.entry; ++i)
          page.SettingGroup->Items()->Add("entry");
      Exchange([&] {
        vcl::UserChoose(page.SettingGroup, c.entry);
        Settle();
      });
      EXPECT_EQ(passwordDialogs_, 0);
      const auto writes = Requests(term_, 0x06);
      ASSERT_EQ(writes.size(), 1u);
      EXPECT_EQ(Word(writes[0], 2), 0x4000);
      EXPECT_EQ(Word(writes[0], 4), c.command);
    }
  });
}

TEST_F(MeasureCommands, GroupChoiceAfterPassword) {
  HeldCase([&] {
    // On MN5 with register 83 at 1, the group choice asks for the password and then writes
    // register 83 with the code parsed from the chosen item's text, which is 3 for index 2.
    TMeasurePage& page = Open("VT23-MN5", {{83, 1}});
    ASSERT_GE(page.SettingGroup->Items()->Count(), 3);
    Exchange([&] {
      vcl::UserChoose(page.SettingGroup, 2);  // "DI3"
      Settle();
    });
    EXPECT_EQ(passwordDialogs_, 1);
    const auto writes = Requests(term_, 0x06);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(Word(writes[0], 2), 83);
    EXPECT_EQ(Word(writes[0], 4), ParseChannelCode(page.SettingGroup->Items()->Strings(2)));
    EXPECT_EQ(page.SettingGroup->ItemIndex(), 2);
    auto lock = term_.Lock();
    EXPECT_EQ(term_.Find(3)->regs[83], 3);
  });
}

}  // namespace
}  // namespace opening_test
