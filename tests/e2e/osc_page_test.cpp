// The oscillograph page through the window: the settings group (filler,
// spins, save) and the oscillogram list, on emulated and simulated terminals.
#include "osc_fixture.h"

namespace opening_test {
namespace {

// ---------------------------------------------------------------- filler

TEST_F(OscPage, M5FillerAndSave) {
  // Each case here runs inside HeldCase, which makes another try when the timing of the simulated
  // line spoiled one.
  HeldCase([&] {
    // Set before the open, since each save asks for the password: the responder types 1234 into
    // Form6 and presses its OK button.
    AnswerPassword(true);
    // The lengths are stored in tenths of a second: 1280 = 50 shows as "5" and 1281 = 5 as "0,5".
    // 0x8003 in 1282 and 0xFFFF in 1283 check the boxes tested below.
    sim::Slave& s = OpenSimulated(0, {{1280, 50}, {1281, 5}, {1282, 0x8003}, {1283, 0xFFFF}, {1286, 7}});
    TOscPage& p = Page();
    EXPECT_EQ(p.Oscillog_all_T->Text(), "5");
    EXPECT_EQ(p.Oscillog_Befor_T->Text(), "0,5");
    EXPECT_EQ(p.Oscillog_all_L->Caption(), "Т зап. осcциллог от 3 до15c ш. 0,1");
    EXPECT_EQ(p.Oscillog_Befor_L->Caption(), "Т зап. до старта. от 0,1 до3c ш. 0,1");
    // On M5 the repeat-start choice stays hidden and only the M5 event group shows.
    EXPECT_FALSE(p.OScPovtStart_L->Visible());
    EXPECT_FALSE(p.OScPovtStart_B->Visible());
    EXPECT_TRUE(p.OscEv_GROUP->Visible());
    EXPECT_FALSE(p.MN5OscEv_GROUP->Visible());
    EXPECT_EQ(C<TCheckBox>("MTZ_1_S_C")->Caption(), "Пуск   МТЗ 1");
    EXPECT_TRUE(Checked("MTZ_1_S_C"));
    EXPECT_TRUE(Checked("MTZ_1_W_C"));
    EXPECT_FALSE(Checked("MTZ_2_S_C"));
    EXPECT_TRUE(Checked("OBR_2_W_C"));
    for (const char* di : {"DI3_C", "DI7_C", "DI8_C", "DI9_C", "DI10_C", "DI11_C", "DI12_C", "DI13_C"})
      EXPECT_TRUE(Checked(di)) << di;

    // MTZ_2_S_C is bit 2 of 1282, and 15 s is the top of the M5 range.
    C<TCheckBox>("MTZ_2_S_C")->Click();
    p.Oscillog_all_T->SetText("15");
    term_.ClearLog();
    Save();
    // 15 s in tenths.
    EXPECT_EQ(SimReg(s, 1280), 150);
    // 0x8003 | 0x0004: the click on MTZ_2_S_C added bit 2.
    EXPECT_EQ(SimReg(s, 1282), 0x8007);
    EXPECT_EQ(SimReg(s, 1283), 0x1FC4);  // only the bits with a box
    EXPECT_EQ(SimReg(s, 1286), 7);       // not written for M5
    EXPECT_TRUE(Messages().empty());
  });
}

TEST_F(OscPage, MN5RedRepeatChoiceSavesZero) {
  HeldCase([&] {
    AnswerPassword(true);
    // 1281 = 10 is 1 s, the MN5 limit. 1286 = 2 matches none of the repeat-start items, so the
    // choice shows no item and a red label.
    sim::Slave& s = OpenSimulated(8, {{1280, 30}, {1281, 10}, {1282, 0x0201}, {1283, 0x0100},
                                      {1284, 0x8004}, {1285, 0x0002}, {1286, 2}});
    TOscPage& p = Page();
    EXPECT_EQ(p.Oscillog_Befor_L->Caption(), "Т зап. до старта. от 0,1 до1c ш. 0,1");
    EXPECT_EQ(p.OScPovtStart_L->Caption(), "Разр. повт. пуска ошибка ввода");
    EXPECT_EQ(p.OScPovtStart_L->Font()->Color(), clRed);
    EXPECT_EQ(p.OScPovtStart_B->ItemIndex(), -1);
    EXPECT_TRUE(p.MN5OscEv_GROUP->Visible());
    EXPECT_TRUE(Checked("MN5MTZ_1_S_C"));
    EXPECT_TRUE(Checked("MN5ZMN_2_S_C"));
    EXPECT_TRUE(Checked("MN5ZMN_1_W_C"));
    EXPECT_FALSE(Checked("MN5MTZ_1_W_C"));
    EXPECT_TRUE(Checked("MN5DI3_C"));
    EXPECT_TRUE(Checked("MN5DI16_C"));
    EXPECT_FALSE(Checked("MN5DI17_C"));
    EXPECT_TRUE(Checked("MN5DI18_C"));
    // The stored 2 is no choice: the save asks for one before anything else.
    p.SaveOsc->Click();
    EXPECT_EQ(Messages(), std::vector<String>{"Ошибка данных!"});
    // The refused save wrote nothing, so the terminal keeps its 2.
    EXPECT_EQ(SimReg(s, 1286), 2);
    // Item 0 is then written as 0.
    p.OScPovtStart_B->SetItemIndex(0);
    Save();
    EXPECT_EQ(SimReg(s, 1286), 0);
    // Bits the page did not touch go back as read.
    EXPECT_EQ(SimReg(s, 1282), 0x0201);
    EXPECT_EQ(SimReg(s, 1284), 0x8004);
    EXPECT_EQ(SimReg(s, 1285), 0x0002);
    // A valid choice brings the label back to its plain caption.
    EXPECT_EQ(p.OScPovtStart_L->Caption(), "Разр. повт. пуска");
  });
}

// M57: the boxes it hides (МТЗ4, ЗМН1, ЗМН2, DI12 to DI18) keep their bits.
TEST_F(OscPage, M57KeepsTheBitsOfItsHiddenBoxes) {
  HeldCase([&] {
    AnswerPassword(true);
    // Type 11 opens as VT23-M57. 1280 = 30 is 3 s.
    sim::Slave& s = OpenSimulated(11, {{1280, 30}, {1281, 5}, {1282, 0x0308}, {1283, 0x0308},
                                       {1284, 0xF800}, {1285, 0x0003}, {1286, 1}});
    Page().Oscillog_all_T->SetText("4");
    Save();
    // "4" is written in tenths: 40.
    EXPECT_EQ(SimReg(s, 1280), 40);
    // These four registers come back unchanged, hidden bits included, because only the length was
    // edited.
    EXPECT_EQ(SimReg(s, 1282), 0x0308);
    EXPECT_EQ(SimReg(s, 1283), 0x0308);
    EXPECT_EQ(SimReg(s, 1284), 0xF800);
    EXPECT_EQ(SimReg(s, 1285), 0x0003);
    EXPECT_EQ(SimReg(s, 1286), 1);
  });
}

TEST_F(OscPage, CancelledPasswordLeavesImageAndTerminal) {
  HeldCase([&] {
    AnswerPassword(false);
    // FR5 (type 10), with the password dialog cancelled.
    sim::Slave& s = OpenSimulated(10, {{1280, 30}, {1281, 5}});
    TOscPage& p = Page();
    p.Oscillog_all_T->SetText("12");
    C<TCheckBox>("MN5MTZ_1_S_C")->Click();
    term_.ClearLog();
    Save();
    // After the cancel the window's register image stays as read. 1280 keeps 30, and 1282 keeps
    // the 0 it was opened with, not the box just clicked.
    EXPECT_EQ(form_->Device->RegImage[1280], 30);
    EXPECT_EQ(form_->Device->RegImage[1282], 0);
    EXPECT_EQ(SimReg(s, 1280), 30);
    EXPECT_EQ(form_->WriteCount, 0);
    // Byte 1 of a request is its Modbus function. No request from the master may be 0x06, the
    // single-register write.
    for (const sim::Frame& fr : term_.Log()) {
      if (fr.fromMaster) {
        EXPECT_NE(fr.bytes[1], 0x06);
      }
    }
  });
}

TEST_F(OscPage, ClosedSaveGateDoesNothing) {
  HeldCase([&] {
    AnswerPassword(true);
    sim::Slave& s = OpenSimulated(8, {{1280, 30}});
    {
      auto lock = term_.Lock();
      s.regs[18] = 1;  // over RS-485, saving over it off
      s.regs[88] = 0;
    }
    // The RS-485 state is set both on the terminal and in the window's image, so the gate is
    // closed whichever one the save reads.
    form_->Device->RegImage[18] = 1;
    form_->Device->RegImage[88] = 0;
    Page().Oscillog_all_T->SetText("12");
    term_.ClearLog();
    Save();
    // Not even the password check goes out.
    EXPECT_TRUE(term_.Log().empty());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(SimReg(s, 1280), 30);
  });
}

// ---------------------------------------------------------------- texts

struct TextCase {
  // Texts typed into the length edit and the pre-trigger edit before the save.
  const char* length;
  const char* before;
  // The variant opened on the emulated terminal.
  int type;
  // Registers 1280 and 1281 after the save; -1: refused with the message.
  int lengthReg, beforeReg;
  // The single message the save must show, or nullptr for a save that passes.
  const char* message;
};

// On an emulated terminal a save changes only the window's register image. Nothing is written, so
// WriteCount stays 0 in every case.
TEST_F(OscPage, LengthAndPreTriggerTexts) {
  // "3,99" gives 39, so the tenths are cut, not rounded. "1,5" before the trigger passes on types
  // 0 and 10 and is refused on 8 and 11. "1e1", "+5" and " 5" are refused with the data error. A
  // dot or an empty text fails the number conversion with its own message.
  const TextCase cases[] = {
      {"15", "1", 0, 150, 10, nullptr},
      {"3,99", "0,1", 0, 39, 1, nullptr},
      {"3", "3", 0, 30, 30, nullptr},
      {"15,1", "1", 0, -1, -1, "Ошибка данных!"},
      {"2,9", "1", 0, -1, -1, "Ошибка данных!"},
      {"0", "1", 0, -1, -1, "Ошибка данных!"},
      {"5", "0,05", 0, -1, -1, "Ошибка данных!"},
      {"1e1", "1", 0, -1, -1, "Ошибка данных!"},
      {"+5", "1", 0, -1, -1, "Ошибка данных!"},
      {" 5", "1", 0, -1, -1, "Ошибка данных!"},
      {"5", "1,5", 0, 50, 15, nullptr},
      {"5", "1,5", 10, 50, 15, nullptr},
      {"5", "1,5", 8, -1, -1, "Ошибка данных!"},
      {"5", "1,5", 11, -1, -1, "Ошибка данных!"},
      {"5", "0,05", 8, -1, -1, "Ошибка данных!"},
      {"1.5", "1", 0, -1, -1, "'1.5' не является допустимым вещественным числом."},
      {"", "1", 0, -1, -1, "'' не является допустимым вещественным числом."},
      {"5", "", 0, -1, -1, "'' не является допустимым вещественным числом."},
  };
  // The cases are grouped by variant, so a terminal is opened again only when the type changes.
  int opened = -1;
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::string(c.length) + " / " + c.before + " on " + std::to_string(c.type));
    if (opened != c.type) {
      OpenEmulated(c.type);
      opened = c.type;
    }
    TForm1& f = *form_;
    // The image is reset before each case, so a refused save shows up as 60 and 7 left in place.
    f.Device->RegImage[1280] = 60;
    f.Device->RegImage[1281] = 7;
    // Only the messages this case adds are compared; earlier ones stay in the list.
    const size_t shown = Messages().size();
    TOscPage& p = Page();
    p.Oscillog_all_T->SetText(c.length);
    p.Oscillog_Befor_T->SetText(c.before);
    Save();
    const std::vector<String> all = Messages();
    // The messages from the count taken before the save onward.
    const std::vector<String> added(all.begin() + static_cast<long>(shown), all.end());
    if (c.message) {
      EXPECT_EQ(added, std::vector<String>{c.message});
      EXPECT_EQ(f.Device->RegImage[1280], 60);
      EXPECT_EQ(f.Device->RegImage[1281], 7);
    } else {
      EXPECT_TRUE(added.empty());
      EXPECT_EQ(f.Device->RegImage[1280], c.lengthReg);
      EXPECT_EQ(f.Device->RegImage[1281], c.beforeReg);
    }
    EXPECT_EQ(f.WriteCount, 0);
  }
}

TEST_F(OscPage, EnterOnTheListGridAndButtonSaves) {
  // Enter on the list grid, on a box of the settings group, or on the list button each runs the
  // save.
  OpenEmulated(0);
  TForm1& f = *form_;
  Page().Oscillog_all_T->SetText("7");
  // "7" becomes 70 through Enter on the grid.
  vcl::UserKey(f.Oscillog, VK_RETURN, '\r');
  Settle();
  EXPECT_EQ(f.Device->RegImage[1280], 70);
  Page().Oscillog_all_T->SetText("8");
  // Any other key starts nothing, so no Settle is needed before the check.
  vcl::UserKey(f.Oscillog, 'A', 'a');
  EXPECT_EQ(f.Device->RegImage[1280], 70);
  vcl::UserKey(C<TCheckBox>("DI3_C"), VK_RETURN, '\r');
  Settle();
  EXPECT_EQ(f.Device->RegImage[1280], 80);
  Page().Oscillog_all_T->SetText("9");
  vcl::UserKey(Page().OscButton, VK_RETURN, '\r');
  Settle();
  EXPECT_EQ(f.Device->RegImage[1280], 90);
}

// ---------------------------------------------------------------- spins

TEST_F(OscPage, SpinButtons) {
  // length picks the length edit and spin over the pre-trigger ones, and up picks UpClick over
  // DownClick.
  struct Case {
    int type;
    bool length;
    bool up;
    const char* text;
    const char* result;
  } cases[] = {
      {0, true, true, "15", "15"},     {0, true, false, "3", "3"},      {0, true, true, "14,95", "15"},
      {0, true, false, "", "3"},       {0, true, true, "abc", "15"},    {0, true, false, "5", "4,9"},
      {8, false, true, "1", "1"},      {8, false, false, "2,5", "0,1"}, {0, false, false, "2,5", "2,4"},
      {0, false, true, "2,95", "3"},   {10, false, true, "0,9", "1"},   {11, false, false, "0,1", "0,1"},
  };
  int opened = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.up ? " up" : " down") + " on " + std::to_string(c.type));
    if (opened != c.type) {
      OpenEmulated(c.type);
      opened = c.type;
    }
    TOscPage& p = Page();
    // Each case starts from the text it sets, so the order of the cases does not matter within a
    // variant.
    TEdit* edit = c.length ? p.Oscillog_all_T : p.Oscillog_Befor_T;
    TCSpinButton* spin = c.length ? p.Oscillog_all_G : p.Oscillog_Befor_G;
    edit->SetText(c.text);
    if (c.up)
      spin->UpClick();
    else
      spin->DownClick();
    EXPECT_EQ(edit->Text(), c.result);
  }
}

// ---------------------------------------------------------------- list

sim::Oscillogram Osc(sim::OscLayout l, sim::Stamp t, uint16_t periods, uint16_t ms = 0) {
  // A header only, with an empty body: the list reads only headers.
  sim::OscHeaderFields h;
  h.periodCount = periods;
  h.time = t;
  h.milliseconds = ms;
  return {sim::MakeOscHeader(l, h), {}};
}

class OscList : public OscPage {
 protected:
  // The list button reads the count and then the headers into the window's Oscillog grid.
  void Load() {
    Exchange([&] {
      Page().OscButton->Click();
      Settle();
    });
  }
  // Row 0 is the grid's heading row, so rows are taken from 1. Each row is its number and its
  // text, joined by "|".
  std::vector<String> Rows() {
    std::vector<String> rows;
    for (int r = 1; r < form_->Oscillog->RowCount(); ++r)
      rows.push_back(form_->Oscillog->Cells(0, r) + "|" + form_->Oscillog->Cells(1, r));
    return rows;
  }
};

TEST_F(OscList, RowTextsAndDateFallbacks) {
  HeldCase([&] {
    struct Case {
      int type;
      sim::OscLayout layout;
    } variants[] = {{0, sim::OscLayout::M5}, {8, sim::OscLayout::MN5}, {10, sim::OscLayout::FR5},
                    {11, sim::OscLayout::M57}};
    for (const Case& v : variants) {
      SCOPED_TRACE(v.type);
      // Each variant is opened afresh, with the same four oscillograms in its own header layout.
      sim::Slave& s = OpenSimulated(v.type);
      {
        auto lock = term_.Lock();
        // Under the terminal's lock, as the simulated terminal's thread reads this list.
        s.oscillograms = {
            Osc(v.layout, {12, 3, 5, 9, 7, 45}, 150),  Osc(v.layout, {12, 0, 0, 24, 60, 61}, 151),
            Osc(v.layout, {255, 13, 32, 23, 61, 60}, 0), Osc(v.layout, {0, 12, 31, 0, 0, 0}, 75),
        };
      }
      Load();
      // The record time is the period count divided by 50: 150 gives 3 s, 151 gives 3,02 s, 75
      // gives 1,5 s and 0 gives 0. The dates show what the page makes of out-of-range stamp
      // fields.
      EXPECT_EQ(Rows(), (std::vector<String>{
                            "1|05/03/2012  09.07.45  время записи. 3 cек.",
                            "2|01/01/2012  01.60.01  время записи. 3,02 cек.",
                            "3|01/01/2255  23.01.60  время записи. 0 cек.",
                            "4|31/12/2000  00.00.00  время записи. 1,5 cек.",
                        }));
      EXPECT_TRUE(Messages().empty());
    }
  });
}

TEST_F(OscList, CountsShrinkAndEmpty) {
  HeldCase([&] {
    sim::Slave& s = OpenSimulated(0);
    // Fills the list with n oscillograms that are all alike.
    const auto set = [&](int n) {
      auto lock = term_.Lock();
      s.oscillograms.clear();
      for (int i = 0; i < n; ++i) s.oscillograms.push_back(Osc(sim::OscLayout::M5, {12, 1, 1, 0, 0, 0}, 50));
    };
    set(10);
    Load();
    // One row per oscillogram plus the heading row.
    EXPECT_EQ(form_->Oscillog->RowCount(), 11);
    set(3);
    Load();
    EXPECT_EQ(form_->Oscillog->RowCount(), 4);
    EXPECT_EQ(form_->Oscillog->Cells(0, 3), "3");
    set(0);
    Load();
    // An empty list still keeps one blank row under the heading.
    EXPECT_EQ(form_->Oscillog->RowCount(), 2);
    EXPECT_EQ(form_->Oscillog->Cells(0, 1), "");
    EXPECT_EQ(form_->Oscillog->Cells(1, 1), "");
    EXPECT_TRUE(Messages().empty());
  });
}

TEST_F(OscList, AFailingHeaderKeepsTheRowsBefore) {
  HeldCase([&] {
    sim::Slave& s = OpenSimulated(8);
    const auto set = [&](int n, uint8_t day) {
      auto lock = term_.Lock();
      s.oscillograms.clear();
      for (int i = 0; i < n; ++i) s.oscillograms.push_back(Osc(sim::OscLayout::MN5, {12, 1, day, 0, 0, 0}, 50));
    };
    set(5, 1);
    Load();
    ASSERT_EQ(form_->Oscillog->RowCount(), 6);
    set(5, 2);
    // The count and the first two headers answer; the third does not. The
    // second may be a copy of the first taken in its place: the list shows
    // what a failure at the second header shows.
    term_.InjectFault({.kind = sim::Fault::None, .count = 3, .onlyFunction = 0x14});
    term_.InjectFault({.kind = sim::Fault::Silence, .onlyFunction = 0x14});
    Load();
    // The heading row plus two rows.
    EXPECT_EQ(form_->Oscillog->RowCount(), 3);
    // Day 02 shows that the new read wrote row 1.
    EXPECT_EQ(form_->Oscillog->Cells(1, 1).substr(0, 2), "02");
    // Row 2 is counted but not written (the grid dropped its old cells when the
    // read set the row count back to 2).
    EXPECT_EQ(form_->Oscillog->Cells(1, 2), "");
    // The failure is told once.
    EXPECT_EQ(Messages(), std::vector<String>{"Терминал не отвечает"});
  });
}

TEST_F(OscList, AFailingCountKeepsTheList) {
  HeldCase([&] {
    sim::Slave& s = OpenSimulated(10);
    {
      auto lock = term_.Lock();
      s.oscillograms.resize(1);
    }
    Load();
    const std::vector<String> before = Rows();
    // Function 0x14 answers with an exception, so the count itself fails.
    term_.InjectFault({.kind = sim::Fault::Exception, .onlyFunction = 0x14});
    Load();
    // The rows from the read that worked stay.
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(Messages(), std::vector<String>{"Терминал не отвечает"});
  });
}

TEST_F(OscPage, ScreenshotsOfThePage) {
  // The artifacts directory is made on demand.
  const fs::path dir = fs::path(RELAYTOOL_ARTIFACTS_DIR) / "pages";
  fs::create_directories(dir);
  for (int type : {0, 8}) {
    OpenEmulated(type);
    // Window events are processed for 20 ms so the page is drawn before the grab.
    vcl::ProcessEventsFor(20);
    const fs::path png = dir / ("oscillograph_" + std::string(type == 0 ? "M5" : "MN5") + ".png");
    EXPECT_TRUE(vcl::GrabToPng(form_.get(), png.string())) << png;
  }
}

}  // namespace
}  // namespace opening_test
