// Saving one function of a setting group of the MN5 family: the pairs at the
// simulated terminal, in order, and the refusals that queue nothing.
#include "opening_fixture.h"

#include "link/modbus.h"
#include "pages/mn5/mn5page.h"

namespace opening_test {
namespace {

// Control (group-1 name), and its new text; "#n" selects item n, "x" ticks.
using Edit = std::pair<const char*, const char*>;

class Mn5GroupSave : public OpeningWindow {
 protected:
  // Adds a VT23 variant at address 3 with the given registers preset, opens it, and selects `row`
  // of the group's list. It returns the page with the log cleared and the password answered, so
  // only the save's traffic is checked afterwards.
  TMN5Page& Open(const char* model, const std::vector<std::pair<uint16_t, uint16_t>>& regs,
                 int group, int row) {
    sim::Slave& s = term_.AddVariant(3, model);
    {
      // The registers are written under the terminal's lock, before the window opens and reads
      // them.
      auto lock = term_.Lock();
      for (const auto& [reg, value] : regs) s.regs[reg] = value;
    }
    OpenAddress(3);
    Settle();
    page_ = form_->Page<TMN5Page>();
    EXPECT_NE(page_, nullptr);
    // Group 1 uses MN5ListBox and group 2 uses MN5ListBox_2, and each has its own row handler.
    TListBox* list = group == 1 ? page_->MN5ListBox : page_->MN5ListBox_2;
    list->SetItemIndex(row);
    if (group == 1)
      page_->MN5ListBoxMacke(row);
    else
      page_->MN5ListBox_2Macke(row);
    // Clearing here drops the frames and hooks from the opening, so the checks see only what the
    // save does.
    term_.ClearLog();
    vcl::ResetTestHooks();
    // Open answers every case with "1234". CancelledPasswordQueuesNothing replaces this answer
    // with an empty one.
    AnswerPassword("1234");
    return *page_;
  }
  void Apply(int group, const Edit& e) {
    // The group-1 control name becomes the editor's name for `group` through EditorName.
    const String name = TMN5Page::EditorName(e.first, group);
    const String text = e.second;
    // A check box is always ticked, whatever the text. A combo takes n from "#n", so "#-1" gives
    // index -1. An edit takes the text as typed.
    if (auto* box = page_->Ctl<TCheckBox>(name))
      box->SetChecked(true);
    else if (auto* combo = page_->Ctl<TComboBox>(name))
      combo->SetItemIndex(std::stoi(text.substr(1)));
    else if (auto* edit = page_->Ctl<TEdit>(name))
      edit->SetText(text);
    else
      ADD_FAILURE() << name;
  }
  void Save(int group) {
    Exchange([&] {
      // Clicks MN5SaveSet1 or MN5SaveSet2, then settles inside Exchange.
      page_->Ctl<TButton>(group == 1 ? "MN5SaveSet1" : "MN5SaveSet2")->Click();
      Settle();
    });
  }
  TMN5Page* page_ = nullptr;
};

struct SaveCase {
  const char* label;
  const char* model;
  // These registers are set on the simulated terminal before the window opens.
  std::vector<std::pair<uint16_t, uint16_t>> regs;  // before opening
  int group, row;
  std::vector<Edit> edits;
  // The (register, value) pairs expected at the terminal, in the order they are written.
  std::vector<std::pair<int, int>> pairs;
};

// Makes gtest print a case as its label instead of the struct's bytes.
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.label; }

// The register 266 starts at 0x0101. The two ЛЗШ ticks add 0x0024 to it, giving 0x0125. An angle
// of -30 goes out as 65536 - 30 = 65506. A time of 300 becomes 30000 and 0,5 becomes 50.
const SaveCase kSaves[] = {
    // Hidden ЛЗШ boxes keep their bits as read; the masks go out ЛЗШ, operation, УРОВ.
    {"MN5RelayMasks", "VT23-MN5", {{266, 0x0101}}, 1, 0,
     {{"MN5_LZSOutputReleKL3", "x"}, {"MN5_LZSOutputReleKL6", "x"}, {"MN5_OutputReleKL16", "x"},
      {"MN5_UROVReleKL7", "x"}},
     {{266, 0x0125}, {267, 0x8000}, {265, 0x0040}}},
    {"MN5NegativeAngle", "VT23-MN5", {}, 1, 0, {{"MN5_UGL_max_T", "-30"}}, {{269, 65506}}},
    {"MN5CurrentCut", "VT23-MN5", {}, 1, 0, {{"MN5_I_T", "1,25"}, {"MN5_T_T", "300"}},
     {{258, 12}, {259, 30000}}},
    {"FR5DifferentialTime", "VT23-FR5", {}, 1, 1, {{"MN5_Acceler_T", "0,5"}}, {{404, 50}}},
    {"FR5Reclose1Led", "VT23-FR5", {}, 1, 10, {{"MN5_VD5", "x"}, {"MN5_I_T", "2,9"}},
     {{418, 2}, {423, 5}}},
    {"MN5Group2PhaseBreak", "VT23-MN5", {}, 2, 6, {{"MN5_I_T", "1,25"}}, {{866, 12}}},
    {"M57Group2BreakerFailure", "VT23-M57", {}, 2, 9, {{"MN5_T_T", "0,5"}}, {{936, 50}}},
};

class Mn5GroupSaves : public Mn5GroupSave, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(Mn5GroupSaves, WritesThePairsInOrder) {
  HeldCase([&] {
    const SaveCase& c = GetParam();
    Open(c.model, c.regs, c.group, c.row);
    for (const Edit& e : c.edits) Apply(c.group, e);
    Save(c.group);
    // A good save shows no message and asks for the password exactly once.
    EXPECT_EQ(Messages(), std::vector<String>{});
    EXPECT_EQ(passwordDialogs_, 1);
    EXPECT_EQ(WriteFrames(term_), c.pairs);
  });
}

// Each label becomes the test's name, so labels must be unique and usable as gtest names.
INSTANTIATE_TEST_SUITE_P(Cases, Mn5GroupSaves, ::testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.label); });

struct CheckCase {
  const char* label;
  const char* model;
  int group, row;
  Edit edit;
  String message;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.label; }

constexpr const char* kDataError = "Ошибка данных!";

// The time limits are shown by pairs of cases: 300 saves in MN5CurrentCut but 300,01 is refused.
// An empty field fails number parsing before the range check.
const CheckCase kChecks[] = {
    {"TimeAbove", "VT23-MN5", 1, 0, {"MN5_T_T", "300,01"}, kDataError},
    {"Exponent", "VT23-MN5", 1, 0, {"MN5_I_T", "1E1"}, kDataError},
    {"AngleFraction", "VT23-MN5", 1, 0, {"MN5_UGL_max_T", "45,5"}, kDataError},
    {"WidthBelow", "VT23-MN5", 2, 0, {"MN5_With_max_T", "9,9"}, kDataError},
    {"ModeWithoutChoice", "VT23-MN5", 1, 0, {"MN5_Worck_B", "#-1"}, kDataError},
    {"EarthCurrentAboveFiveAmp", "VT23-MN5", 1, 4, {"MN5_I_T", "5,01"}, kDataError},
    {"DifferentialTimeAbove", "VT23-FR5", 1, 1, {"MN5_Acceler_T", "1,01"}, kDataError},
    {"BreakerFailureBelow", "VT23-MN5", 1, 12, {"MN5_T_T", "0,24"}, kDataError},
    {"M57PhaseBreakGroup2", "VT23-M57", 2, 5, {"MN5_I_T", "0,4"}, kDataError},
    {"Empty", "VT23-MN5", 1, 0, {"MN5_T_T", ""}, "'' не является допустимым вещественным числом."},
};

class Mn5GroupChecks : public Mn5GroupSave, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(Mn5GroupChecks, RefuseAndQueueNothing) {
  HeldCase([&] {
    const CheckCase& c = GetParam();
    Open(c.model, {}, c.group, c.row);
    // This second change is valid, but it must not be written either when the other edit is
    // refused.
    Apply(c.group, {"MN5_Start_APV_B", "#1"});  // a second change: none of it is queued
    Apply(c.group, c.edit);
    // A snapshot of the first 1024 registers, to show that a refused save leaves the image
    // untouched.
    const std::vector<uint16_t> before(form_->Device->RegImage, form_->Device->RegImage + 1024);
    Save(c.group);
    EXPECT_EQ(Messages(), std::vector<String>{c.message});
    // Zero dialogs means the values are refused before any password is asked for.
    EXPECT_EQ(passwordDialogs_, 0);
    EXPECT_EQ(form_->WriteCount, 0);
    EXPECT_TRUE(WriteFrames(term_).empty());
    EXPECT_EQ(std::vector<uint16_t>(form_->Device->RegImage, form_->Device->RegImage + 1024), before);
  });
}

INSTANTIATE_TEST_SUITE_P(Cases, Mn5GroupChecks, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Mn5GroupSave, CancelledPasswordQueuesNothing) {
  HeldCase([&] {
    Open("VT23-MN5", {}, 1, 0);
    // An empty answer cancels the password, so nothing is written even though the value is valid.
    AnswerPassword("");
    Apply(1, {"MN5_I_T", "2"});
    Save(1);
    EXPECT_EQ(passwordDialogs_, 1);
    EXPECT_EQ(form_->WriteCount, 0);
    EXPECT_TRUE(WriteFrames(term_).empty());
  });
}

// Runs on an emulated node without HeldCase or Open. The save goes to the register image only, and
// the terminal log stays empty.
TEST_F(Mn5GroupSave, EmulatedGroupTwoSaveChangesTheImage) {
  TForm1& f = *form_;
  ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode("MN5"));
  ASSERT_EQ(f.DeviceType, 8);
  page_ = f.Page<TMN5Page>();
  page_->MN5ListBox_2->SetItemIndex(0);
  page_->MN5ListBox_2Macke(0);
  Apply(2, {"MN5_I_T", "7,5"});
  Save(2);
  // The typed 7,5 is stored as 75 in register 770.
  EXPECT_EQ(f.Device->RegImage[770], 75);
  EXPECT_EQ(page_->Ctl<TEdit>("MN5_I_T_2")->Text(), "7,5");
  EXPECT_TRUE(term_.Log().empty());
  EXPECT_EQ(Messages(), std::vector<String>{});
}

}  // namespace
}  // namespace opening_test
