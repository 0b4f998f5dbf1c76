// The group-1 function editor of the MN5 family on simulated terminals: rows,
// captions and values per variant and function, option lists, masks and the
// red rows of the function list.
#include <cmath>

#include "opening_fixture.h"

#include "link/modbus.h"
#include "pages/mn5/mn5page.h"
#include "pages/small/smallpage.h"

namespace opening_test {
namespace {

// Fixture for the function editors: Open sets up a variant, Build writes values into the image and
// rebuilds a row of the group-1 list, and ShownRows reports which caption rows show.
class Mn5Editor : public OpeningWindow {
 protected:
  // Unlike the configuration fixture, no registers are preset and no password answer is set.
  TMN5Page& Open(uint8_t addr, const char* model) {
    term_.AddVariant(addr, model);
    OpenAddress(addr);
    Settle();
    page_ = form_->Page<TMN5Page>();
    EXPECT_NE(page_, nullptr);
    return *page_;
  }
  // Values go straight into the register image, then the row is selected and MN5ListBoxMacke
  // rebuilds the editor panel from the image.
  void Build(int row, std::initializer_list<std::pair<uint16_t, uint16_t>> regs) {
    for (const auto& [reg, value] : regs) form_->Device->RegImage[reg] = value;
    page_->MN5ListBox->SetItemIndex(row);
    page_->MN5ListBoxMacke(row);
  }
  // A missing control is recorded as a failure naming it, and null is returned.
  TControl* C(const String& name) {
    auto* c = page_->Ctl<TControl>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // Looks up a check box by name and reads its tick.
  bool Checked(const String& name) { return page_->Ctl<TCheckBox>(name)->Checked(); }
  // Caption controls of the panel that show (the rows of FR5_Box only with it).
  std::vector<String> ShownRows() {
    std::vector<String> shown;
    for (const char* n :
         {"MN5_Worck", "MN5Blok_DI", "MN5_I", "MN5_T", "MN5_Behaviour", "MN5_Acceler_En",
          "MN5_Acceler", "MN5_Start_APV", "MN5_Blok", "MN5_OutputRele", "MN5_LZSOutputRele",
          "MN5_UROVRele", "MN5_Pusk_UO", "MN5_UGL_max", "MN5_With_max", "MN5_Dirrect", "MN5_VD",
          "FR5_Box", "Fr5_1_Kt_L", "Fr5_1_Krt_L", "Fr5_1_Block1_L", "Fr5_1_Block5_L"})
      if (C(n)->Visible() && (String(n).rfind("Fr5_1", 0) != 0 || C("FR5_Box")->Visible()))
        shown.push_back(n);
    return shown;
  }
  TMN5Page* page_ = nullptr;
};

struct EditorCase {
  const char* label;
  const char* model;
  int row;
  std::vector<std::pair<uint16_t, uint16_t>> regs;
  // Names of the caption rows ShownRows must return, in its order.
  std::vector<String> shown;
  // Control name with the caption or text it must show.
  std::vector<std::pair<const char*, String>> texts;  // control -> caption or text
};

void PrintTo(const EditorCase& c, std::ostream* os) { *os << c.label; }

// Every stage row of ShownRows' list except MN5_VD and the FR5 rows, as the MN5's first row shows
// them.
const std::vector<String> kStageRowsMN5 = {
    "MN5_Worck",  "MN5Blok_DI",     "MN5_I",          "MN5_T",
    "MN5_Behaviour", "MN5_Acceler_En", "MN5_Acceler", "MN5_Start_APV",
    "MN5_Blok",   "MN5_OutputRele", "MN5_LZSOutputRele", "MN5_UROVRele",
    "MN5_Pusk_UO", "MN5_UGL_max",   "MN5_With_max",   "MN5_Dirrect"};

// The expected texts trace the register values: 1200 shows as "120" and 25 as "0,25"; 65356 read
// as a signed 16-bit word is 65356 − 65536 = −180; undervoltage 575 shows as "57,5" and 150 as
// "1,5"; the FR5 reclose value 65535 shows unsigned as "65535".
const EditorCase kEditors[] = {
    {"MN5Overcurrent", "VT23-MN5", 0,
     {{258, 1200}, {259, 25}, {269, 65356}, {270, 90}},
     kStageRowsMN5,
     {{"MN5_Setting_Group", "МТЗ 1-1"},
      {"MN5_I", "МТЗ 1-1 I сраб. от 1 до 120 A ш. 0,1 A"},
      {"MN5_T", "МТЗ 1-1 Тсраб. от0 до 300 сек ш. 0,01 сек"},
      {"MN5_UGL_max", "МТЗ 1-1 Угл. макс. чувств-180 до 180 град. ш. 1 град."},
      {"MN5_I_T", "120"},
      {"MN5_T_T", "0,25"},
      {"MN5_UGL_max_T", "-180"},
      {"MN5_With_max_T", "90"},
      {"MN5_Pusk_UO", "МТЗ 1-1 Пуск по U"}}},
    {"FR5OvercurrentStage1", "VT23-FR5", 2,
     {{256, 2}, {268, 5}},
     {"MN5_Worck", "MN5Blok_DI", "MN5_I", "MN5_T", "MN5_Behaviour", "MN5_Acceler_En",
      "MN5_Acceler", "MN5_Start_APV", "MN5_Blok", "MN5_OutputRele", "MN5_LZSOutputRele",
      "MN5_UROVRele", "MN5_VD"},
     {{"MN5_Worck_B", "Вкл. по стор. ВН"}, {"MN5_VD", "МТЗ 1-1 Назначение светодиодов"}}},
    {"M57EarthFault1", "VT23-M57", 3,
     {{320, 2}, {322, 7}},
     {"MN5_Worck", "MN5Blok_DI", "MN5_I", "MN5_T", "MN5_Start_APV", "MN5_OutputRele",
      "MN5_LZSOutputRele", "MN5_UROVRele"},
     {{"MN5_I", "ЗНЗ 1-1 I сраб. от 0,1 до 120 A ш. 0,01 A"},
      {"MN5_I_T", "0,07"},
      {"MN5_Worck", "ЗНЗ 1-1 Работа ошибка ввода"}}},
    {"MN5EarthFault2Mode1", "VT23-MN5", 5,
     {{336, 1}, {347, 1}},
     {"MN5_Worck", "MN5Blok_DI", "MN5_I", "MN5_T", "MN5_Start_APV", "MN5_OutputRele",
      "MN5_LZSOutputRele", "MN5_UROVRele", "MN5_Pusk_UO", "MN5_UGL_max", "MN5_With_max",
      "MN5_Dirrect"},
     {{"MN5_I", "ЗНЗ 2-1 I сраб. от 0,02 до 5 A ш. 0,01 A"},
      {"MN5_Worck_B", "ВКЛ по Iи."},
      {"MN5_Pusk_UO", "ЗНЗ 2-1 Пуск по 3U0"},
      {"MN5_Pusk_UO_B", "ВКЛ"}}},
    {"FR5PhaseBreak2", "VT23-FR5", 9,
     {{370, 200}, {377, 12}},
     {"MN5_Worck", "MN5Blok_DI", "MN5_I", "MN5_T", "MN5_Behaviour", "MN5_Start_APV",
      "MN5_OutputRele", "MN5_LZSOutputRele", "MN5_UROVRele", "MN5_VD"},
     {{"MN5_I", "ОБР 2-1 I сраб. от 0,5 до 20 A ш. 0,1 A"}, {"MN5_I_T", "20"}}},
    {"MN5Undervoltage", "VT23-MN5", 8,
     {{384, 1}, {385, 4}, {386, 1}, {387, 575}, {388, 150}, {389, 5}, {390, 0}, {391, 1}},
     {"MN5_Worck", "MN5Blok_DI", "MN5_I", "MN5_T", "MN5_Behaviour", "MN5_Start_APV",
      "MN5_OutputRele", "MN5_Dirrect"},
     {{"MN5_I", "ЗМН 1U сраб. от 20 до 100 В ш. 0,1 В"},
      {"MN5_I_T", "57,5"},
      {"MN5_T_T", "1,5"},
      {"MN5_Behaviour_B", "ИЛИ"},
      {"MN5_Start_APV_B", "ОТКЛ"},
      {"MN5_Dirrect_B", "ВКЛ"},
      {"MN5_Dirrect", "ЗМН 1-1 блок. по ЗОЦН"}}},
    {"FR5Differential", "VT23-FR5", 1,
     {{402, 50}, {403, 300}, {404, 5}, {405, 45}, {406, 7}, {408, 15}, {409, 3}},
     {"MN5_Worck", "MN5Blok_DI", "MN5_I", "MN5_T", "MN5_Acceler", "MN5_Start_APV", "MN5_Blok",
      "MN5_OutputRele", "MN5_LZSOutputRele", "MN5_UROVRele", "MN5_Pusk_UO", "FR5_Box",
      "Fr5_1_Kt_L", "Fr5_1_Krt_L", "Fr5_1_Block1_L", "Fr5_1_Block5_L"},
     {{"MN5_I_T", "0,5"},
      {"MN5_T_T", "30"},
      {"MN5_Acceler_T", "0,05"},
      {"Fr5_1_Kt_T", "0,45"},
      {"Fr5_1_Krt_T", "0,7"},
      {"Fr5_1_Block1_T", "15"},
      {"FR5_Box", "ДT1-1"},
      {"Fr5_1_Kt_L", "ДТ  1-1 kт . от 0 до 0,9  ш. 0,01"},
      {"MN5_T", "ДТ 1-1 І т огр. от10 до 80 А ш. 1 А"},
      {"MN5_Pusk_UO", "ДТ 1-1 Блок. по 5-гарм. ошибка ввода"}}},
    {"FR5CutOff", "VT23-FR5", 0, {},
     {"MN5_Worck", "MN5Blok_DI", "MN5_I", "MN5_T", "MN5_Start_APV", "MN5_Blok", "MN5_OutputRele",
      "MN5_LZSOutputRele", "MN5_UROVRele", "MN5_Pusk_UO", "FR5_Box", "Fr5_1_Block1_L",
      "Fr5_1_Block5_L"},
     {{"MN5_Setting_Group", "ДО  1-1"},
      {"MN5Blok_DI", "ДO  1-1 Блок. по DI"},
      {"MN5_T", "ДO 1-1Тсраб. от0 до 1 сек ш. 0,01 сек"},
      {"Fr5_1_Block1_L", "Д0  1-1 I Блок. по 2-гарм. от 10 до 100%  ш. 1 %"}}},
    {"FR5Reclose1", "VT23-FR5", 10, {{418, 65535}, {419, 15}, {423, 3}},
     {"MN5_Worck", "MN5Blok_DI", "MN5_I", "MN5_T", "MN5_Behaviour", "MN5_VD"},
     {{"MN5_I", "АПВ 1-Тготовн. от 1 до 120 сек ш. 1 сек"},
      {"MN5_I_T", "65535"},
      {"MN5_T_T", "1,5"},
      {"MN5_Behaviour", "АПВ 1-1 ЧАПВ"}}},
    {"M57Reclose2", "VT23-M57", 8, {{422, 600}},
     {"MN5_Worck", "MN5_T"},
     {{"MN5_T", "АПВ 2-1 Тсраб. от1 до 60 сек ш. 0,1 сек"}, {"MN5_T_T", "60"}}},
    {"MN5BreakerFailure", "VT23-MN5", 12, {{424, 25}},
     {"MN5_T"},
     {{"MN5_T", "УРОВ 1-1 Тсраб. от0,25 до 1 сек ш. 0,01 сек"}, {"MN5_T_T", "0,25"}}},
};

class Mn5EditorRows : public Mn5Editor, public ::testing::WithParamInterface<EditorCase> {};

TEST_P(Mn5EditorRows, ShowsTheFunction) {
  HeldCase([&] {
    const EditorCase& c = GetParam();
    Open(3, c.model);
    // The row is first built empty, then the registers go into the image and the same row is
    // rebuilt, so the checked texts come from a rebuild of a panel already set up for that row.
    Build(c.row, {});
    for (const auto& [reg, value] : c.regs) form_->Device->RegImage[reg] = value;
    page_->MN5ListBoxMacke(c.row);
    EXPECT_EQ(ShownRows(), c.shown);
    for (const auto& [name, text] : c.texts) EXPECT_EQ(C(name)->Caption(), text) << name;

    // Group 2 shows the same rows from its own registers (+ 512).
    for (const auto& [reg, value] : c.regs) form_->Device->RegImage[reg + 512] = value;
    page_->MN5ListBox_2Macke(c.row);
    std::vector<String> shown2;
    // EditorName gives each group-1 control name its group-2 counterpart.
    for (const String& n : c.shown) shown2.push_back(TMN5Page::EditorName(n, 2));
    std::vector<String> actual2;
    for (const String& n : ShownRows()) {
      const String n2 = TMN5Page::EditorName(n, 2);
      // Group 1's shown rows are the candidates, and the same prefix rule applies with FR5_Box_2
      // in place of FR5_Box.
      if (C(n2)->Visible() && (n.rfind("Fr5_1", 0) != 0 || C("FR5_Box_2")->Visible()))
        actual2.push_back(n2);
    }
    EXPECT_EQ(actual2, shown2);
    const String panel2 = C("MN5_Setting_Group_2")->Caption();
    // The group-2 panel's caption must end in "-2", as in "МТЗ 1-2".
    ASSERT_GE(panel2.size(), 2u);
    EXPECT_EQ(panel2.substr(panel2.size() - 2), "-2");
  });
}

INSTANTIATE_TEST_SUITE_P(Cases, Mn5EditorRows, ::testing::ValuesIn(kEditors),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Mn5Editor, MasksLedsAndListMarks) {
  HeldCase([&] {
    Open(3, "VT23-FR5");
    // Relay bits 1, 4, 7 have no box; LED 5 ticks VD5 alone; 17 ticks none.
    Build(2, {{267, 0x0092}, {268, 5}});
    // 0x0092 is 0x80 + 0x10 + 0x02, exactly those three bits, so none of the listed boxes may be
    // ticked.
    for (int k : {1, 3, 4, 6, 7, 9, 16}) EXPECT_FALSE(Checked("MN5_OutputReleKL" + std::to_string(k)));
    for (int k = 1; k <= 16; ++k) EXPECT_EQ(Checked("MN5_VD" + std::to_string(k)), k == 5) << k;
    // Bit 0 ticks KL1, LED value 17 lies past the 16 LEDs and ticks none, and 260 at 8 has no list
    // item, which turns the characteristic label red with no choice.
    Build(2, {{267, 0x0001}, {268, 17}, {260, 8}});
    EXPECT_TRUE(Checked("MN5_OutputReleKL1"));
    for (int k = 1; k <= 16; ++k) EXPECT_FALSE(Checked("MN5_VD" + std::to_string(k))) << k;
    auto* label = page_->Ctl<TLabel>("MN5_Behaviour");
    EXPECT_EQ(label->Caption(), "МТЗ 1-1 Характеристика ошибка ввода");
    EXPECT_EQ(label->Font()->Color(), clRed);
    EXPECT_EQ(page_->Ctl<TComboBox>("MN5_Behaviour_B")->ItemIndex(), -1);  // no curve nobody chose
    // The next build with a valid value paints it black again.
    Build(2, {{260, 7}});
    EXPECT_EQ(label->Font()->Color(), clBlack);
    EXPECT_EQ(page_->Ctl<TComboBox>("MN5_Behaviour_B")->Text(), "Тепл. с част. пам.");
  });
}

// FunctionRowOn(row, offset) says whether a row of the function list is marked; offset 0 reads
// group 1's registers and 512 group 2's.
TEST_F(Mn5Editor, RedRowsOfTheFunctionList) {
  HeldCase([&] {
    Open(3, "VT23-FR5");
    TForm1& f = *form_;
    f.Device->RegImage[384] = 1;  // ДО on
    f.Device->RegImage[400] = 0;  // ДТ off
    f.Device->RegImage[421] = 2;  // АПВ 2: only 1 is red
    f.Device->RegImage[424] = 25;
    EXPECT_TRUE(page_->FunctionRowOn(0, 0));
    EXPECT_FALSE(page_->FunctionRowOn(1, 0));
    EXPECT_FALSE(page_->FunctionRowOn(11, 0));
    f.Device->RegImage[421] = 1;
    EXPECT_TRUE(page_->FunctionRowOn(11, 0));
    EXPECT_FALSE(page_->FunctionRowOn(12, 0));
    // The M57 opens at address 4 on the same form, so f still reaches its device, and its list
    // holds its functions on other rows than the FR5's.
    Open(4, "VT23-M57");
    f.Device->RegImage[336] = 1;  // ЗНЗ 2 is row 4
    f.Device->RegImage[416] = 1;  // АПВ 1 is row 7
    EXPECT_TRUE(page_->FunctionRowOn(4, 0));
    EXPECT_TRUE(page_->FunctionRowOn(7, 0));
  });
}

TEST_F(Mn5Editor, ListsAndBoxesAfterOtherVariants) {
  HeldCase([&] {
    uint8_t addr = 3;
    for (const char* model : {"VT23-MN5", "VT23-FR5", "VT23-M57", "VT23-MN5"}) {
      SCOPED_TRACE(model);
      Open(addr++, model);
      // DeviceType 8 is taken as the MN5 and 11 as the M57; the remaining variant, the FR5, builds
      // row 2 instead of row 0.
      const bool mn5 = form_->DeviceType == 8;
      const bool m57 = form_->DeviceType == 11;
      Build(mn5 ? 0 : (m57 ? 0 : 2), {});
      // Item counts must not grow as variants follow each other: the acceleration list stays at 2
      // items and the characteristic list at 8.
      EXPECT_EQ(page_->Ctl<TComboBox>("MN5_Acceler_En_B")->Items()->Count(), 2);
      EXPECT_EQ(page_->Ctl<TComboBox>("MN5_Behaviour_B")->Items()->Count(), 8);
      if (mn5) {
        EXPECT_EQ(page_->Ctl<TComboBox>("MN5_Pusk_UO_B")->Items()->Count(), 3);
      }
      EXPECT_EQ(C("MN5Blok_DI12")->Visible(), !m57);
      EXPECT_EQ(C("MN5Blok_DI16")->Visible(), !m57);
      EXPECT_EQ(C("MN5_OutputReleKL13")->Visible(), !m57);
      // 10 rows on the M57, 13 on the others.
      EXPECT_EQ(page_->MN5ListBox->Items()->Count(), m57 ? 10 : 13);
    }
    // After УРОВ, an МТЗ row shows KL1 again.
    Build(12, {});
    EXPECT_FALSE(C("MN5_OutputReleKL1")->Visible());
    Build(0, {});
    EXPECT_TRUE(C("MN5_OutputReleKL1")->Visible());
  });
}

TEST_F(Mn5Editor, GroupTwoPanelShowsGroupTwoRegisters) {
  HeldCase([&] {
    Open(3, "VT23-MN5");
    TForm1& f = *form_;
    // 768 is 256 + 512, group 2's copy of register 256; group 1's 256 is set to 0 so only group
    // 2's row is on.
    for (const auto& [reg, value] : {std::pair{768, 1}, {770, 25}, {771, 150}, {772, 9}, {256, 0}})
      f.Device->RegImage[reg] = static_cast<uint16_t>(value);
    page_->MN5ListBox_2->SetItemIndex(0);
    page_->MN5ListBox_2Macke(0);
    EXPECT_EQ(C("MN5_Setting_Group_2")->Caption(), "МТЗ 1-2");
    EXPECT_EQ(C("MN5_Worck_B_2")->Caption(), "ВКЛ");
    // 25 shows as "2,5" and 150 as "1,5"; 772 at 9 is no valid characteristic, so its label
    // carries the error text.
    EXPECT_EQ(C("MN5_I_T_2")->Caption(), "2,5");
    EXPECT_EQ(C("MN5_T_T_2")->Caption(), "1,5");
    EXPECT_EQ(C("MN5_I_2")->Caption(), "МТЗ 1-2 I сраб. от 1 до 120 A ш. 0,1 A");
    EXPECT_EQ(C("MN5_Behaviour_2")->Caption(), "МТЗ 1-2 Характеристика ошибка ввода");
    EXPECT_TRUE(page_->FunctionRowOn(0, 512));
    EXPECT_FALSE(page_->FunctionRowOn(0, 0));
    // ДТ of FR5 on group 2: the differential rows are Fr5_2_*.
    Open(4, "VT23-FR5");
    // 405 + 512 = 917, group 2's copy of the register whose 45 shows as "0,45" in Fr5_1_Kt_T.
    f.Device->RegImage[405 + 512] = 45;
    page_->MN5ListBox_2Macke(1);
    EXPECT_EQ(C("Fr5_2_Kt_T")->Caption(), "0,45");
    EXPECT_EQ(C("Fr5_2_Kt_L")->Caption(), "ДТ  1-2 kт . от 0 до 0,9  ш. 0,01");
    EXPECT_TRUE(C("FR5_Box_2")->Visible());
    EXPECT_EQ(C("Fr5_2_Block1_L")->Caption(), "ДТ  1-2 I 2-гарм. от10до 100 ш1 %");
    page_->MN5ListBox_2Macke(0);
    EXPECT_EQ(C("MN5_Setting_Group_2")->Caption(), "ДО 1-2");
    EXPECT_EQ(C("MN5_Worck_2")->Caption(), "ДО  1-2 Работа");
    EXPECT_EQ(C("Fr5_2_Block5_L")->Caption(), "Д0 1-2 I 5 гар. от 10до 100 ш1 %");
    page_->MN5ListBox_2Macke(10);
    EXPECT_EQ(C("MN5_I_2")->Caption(), "АПВ 1-2 Тготовн. от 1 до 120 сек ш. 1 сек");
    // M57 after the others: DI12..DI16 and KL13..KL16 leave group 2's rows too.
    Open(5, "VT23-M57");
    page_->MN5ListBox_2Macke(0);
    EXPECT_FALSE(C("MN5Blok_DI12_2")->Visible());
    EXPECT_FALSE(C("MN5_OutputReleKL13_2")->Visible());
    EXPECT_TRUE(C("MN5Blok_DI7_2")->Visible());
  });
}

// ---- Direction diagram ----

struct DiagramCase {
  const char* label;
  const char* angle;
  const char* width;
  TPoint hatched;  // a row of 40 pixels from here holds red hatching (x < 0: none anywhere)
  TPoint clear;    // a row of 20 pixels from here is black
};

void PrintTo(const DiagramCase& c, std::ostream* os) { *os << c.label; }

// The last two entries have an empty width and a fractional angle, which the diagram cannot show,
// so hatched.x is negative and neither red nor axes are expected.
const DiagramCase kDiagrams[] = {
    {"Angle0Width90", "0", "90", {30, 100}, {170, 110}},
    {"Angle90Width60", "90", "60", {100, 180}, {100, 60}},
    {"Angle180Width20", "180", "20", {170, 100}, {40, 110}},
    {"UnreadableWidth", "45", "", {-1, 0}, {40, 110}},
    {"FractionalAngle", "12,5", "40", {-1, 0}, {40, 110}},
};

class Mn5Diagram : public Mn5Editor, public ::testing::WithParamInterface<DiagramCase> {
 protected:
  // The case's texts in the group-1 edits, the diagram drawn `times` times
  // into a picture of the paint box's size.
  void Draw(TBitmap& bmp, int times = 1) {
    const DiagramCase& c = GetParam();
    // Each call opens the variant anew at address 3 and writes the case's texts straight into the
    // group-1 angle and width edits.
    Open(3, "VT23-MN5");
    TEdit* angle = page_->Ctl<TEdit>("MN5_UGL_max_T");
    TEdit* width = page_->Ctl<TEdit>("MN5_With_max_T");
    angle->SetText(c.angle);
    width->SetText(c.width);
    // 297 × 260, the same rectangle the page test below fills on the form's diagram bitmap.
    bmp.SetSize(297, 260);
    for (int i = 0; i < times; ++i) page_->DrawVect_diagr(&bmp, angle, width);
  }
};

TEST_P(Mn5Diagram, CircleZoneAndHatching) {
  const DiagramCase& c = GetParam();
  TBitmap bmp;
  Draw(bmp);
  TCanvas* canvas = bmp.Canvas();
  // Counts red pixels along a horizontal run of n pixels starting at from.
  const auto redIn = [canvas](TPoint from, int n) {
    int red = 0;
    for (int x = from.x; x < from.x + n; ++x) red += canvas->Pixels(x, from.y) == clRed;
    return red;
  };
  // The circle shows between the texts (at most three of its eighths under
  // one), outside it black.
  int eighths = 0;
  // Samples eight points on a circle of radius 95 around (120, 120), at 22.5° plus steps of 45°,
  // each in a 5 × 5 window; k = 0 gives t = 22.5°, so cx = 120 + 87 = 207 and cy = 120 − 36 = 84.
  for (int k = 0; k < 8; ++k) {
    const double t = (22.5 + 45 * k) * std::acos(-1.0) / 180;
    const int cx = 120 + static_cast<int>(95 * std::cos(t)), cy = 120 - static_cast<int>(95 * std::sin(t));
    bool magenta = false;
    for (int y = cy - 2; y <= cy + 2; ++y)
      for (int x = cx - 2; x <= cx + 2; ++x) magenta = magenta || canvas->Pixels(x, y) == 0xFF00FF;
    eighths += magenta;
  }
  // At least five of the eight sampled points must be found.
  EXPECT_GE(eighths, 5);
  // The corner at (3, 250) lies outside the circle and must be black.
  EXPECT_EQ(canvas->Pixels(3, 250), clBlack);
  if (c.hatched.x >= 0) {
    EXPECT_GT(redIn(c.hatched, 40), 2);
  } else {
    int red = 0;
    // Every third row across the full width is scanned, and none may hold red.
    for (int y = 0; y < 260; y += 3) red += redIn({0, y}, 297);
    EXPECT_EQ(red, 0);
    EXPECT_EQ(canvas->Pixels(60, 120), clBlack);  // no axes either
  }
  // The clear run must hold no red in every case, hatched or not.
  EXPECT_EQ(redIn(c.clear, 20), 0);
  const fs::path dir = fs::path(RELAYTOOL_ARTIFACTS_DIR) / "pages";
  fs::create_directories(dir);
  // Each case's picture is saved under its label for a person to look at.
  vcl::SaveToFile(bmp, (dir / ("direction_" + std::string(c.label) + ".png")).string());
}

// The axis labels and their degree marks show whole: no axis is drawn
// through them (the left axis once ran through "180" and its mark).
TEST_P(Mn5Diagram, AxisLabelsWhole) {
  TBitmap bmp;
  // The second drawing: the labels in the font the canvas keeps from the first.
  Draw(bmp, 2);
  TCanvas* canvas = bmp.Canvas();
  // An entry the diagram cannot show draws no axes (CircleZoneAndHatching
  // checks that); every other draws them with their labels.
  if (GetParam().hatched.x < 0) GTEST_SKIP() << "no axes for this entry";
  ASSERT_NE(canvas->Pixels(60, 120), clBlack) << "no axes drawn";
  // Only the axis entries of the result are used, so the zone arguments are passed as zeros.
  const DiagramTexts t = PlaceDiagramTexts(canvas, 0, 0, "0", 0, 0, 0);
  // Pixels of the diagram at (left, top) against the text alone, black on white.
  const auto whole = [canvas](const String& text, int left, int top) {
    TBitmap alone;
    alone.SetSize(canvas->TextWidth(text), canvas->TextHeight(text));
    TCanvas* a = alone.Canvas();
    a->Font()->Assign(canvas->Font());
    a->Brush()->SetStyle(bsSolid);
    a->Brush()->SetColor(clWhite);
    a->TextOut(0, 0, text);
    int differ = 0;
    for (int y = 0; y < alone.Height(); ++y)
      for (int x = 0; x < alone.Width(); ++x) differ += canvas->Pixels(left + x, top + y) != a->Pixels(x, y);
    return differ;
  };
  for (const DiagramAxisText& a : t.axes) {
    SCOPED_TRACE(a.text);
    EXPECT_EQ(whole(a.text, a.box.Left, a.box.Top), 0);
    // The degree mark is drawn as the letter "o" at the axis's mark point and must be whole too.
    EXPECT_EQ(whole("o", a.mark.x, a.mark.y), 0);
  }
}

// The diagram's texts stand clear of each other at every angle and zone width
// (a zone end near an axis once covered the axis mark).
TEST(DirectionDiagramTexts, NoTextCoversAnother) {
  TBitmap bmp;
  bmp.SetSize(297, 260);
  TCanvas* c = bmp.Canvas();
  const auto intersect = [](const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
  };
  for (int width : {10, 30, 120, 180})
    for (int angle = -180; angle <= 180; angle += 5) {
      SCOPED_TRACE(std::to_string(angle) + "/" + std::to_string(width));
      // e and s are the zone's ends in whole degrees; e above 360 and s below 0 are wrapped, so
      // angle 0 with width 30 gives e = 15 and s = −15 + 360 = 345.
      int e = angle + width / 2, s = angle - width / 2;
      if (e > 360) e -= 360;
      if (s < 0) s += 360;
      const double rad = std::acos(-1.0) / 180;
      // The same ends and the angle go in again as radians.
      const DiagramTexts t = PlaceDiagramTexts(c, e, s, std::to_string(angle), (angle + width * 0.5) * rad,
                                               (angle - width * 0.5) * rad, angle * rad);
      // Four axis texts and three angle texts must be placed each time; the loops below rely on
      // these counts.
      ASSERT_EQ(t.axes.size(), 4u);
      ASSERT_EQ(t.angles.size(), 3u);
      std::vector<TRect> boxes;
      for (const DiagramAxisText& a : t.axes)
        boxes.push_back(TRect{std::min(a.box.Left, a.mark.x), std::min(a.box.Top, a.mark.y),
                              std::max(a.box.Right, a.mark.x + 4), a.box.Bottom});
      for (const DiagramAngleText& a : t.angles) boxes.push_back(a.box);
      for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(intersect(boxes[i], boxes[j])) << i << " and " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Mn5Diagram, ::testing::ValuesIn(kDiagrams),
                         [](const auto& info) { return std::string(info.param.label); });

// The diagram is drawn while its page is in front: the editor rebuilt
// behind it (an export does so for every function) leaves the picture, and
// the page drawn on coming to the front shows the function's diagram.
TEST_F(Mn5Editor, DiagramIsDrawnWithItsPageInFront) {
  HeldCase([&] {
    Open(3, "VT23-MN5");
    // The diagram page must not be in front at the start, or the rebuild below would not happen
    // behind it.
    ASSERT_NE(form_->PageControl1->ActivePage(), form_->TabSheet18);
    TCanvas* canvas = form_->VectDiagrBitmap->Canvas();
    // The bitmap is filled grey first, so any pixel the editor draws shows against it.
    const TColor mark = 0x808080;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(mark);
    canvas->FillRect(TRect{0, 0, 297, 260});
    // Registers 329 and 330 hold the angle and zone width of row 4.
    Build(4, {{320 + 9, 30}, {320 + 10, 90}});  // ЗНЗ 1: angle and zone width
    EXPECT_EQ(C("MN5_UGL_max_T")->Caption(), "30");
    // Still grey: building the row behind the page drew nothing into the bitmap.
    EXPECT_EQ(canvas->Pixels(3, 250), mark);

    bool shown = false;
    Exchange([&] {
      // SelectPageByUser reports whether the page could be selected; it runs inside Exchange so
      // whatever the selection starts completes.
      shown = form_->PageControl1->SelectPageByUser(form_->TabSheet18->PageIndex());
      Settle();
    });
    ASSERT_TRUE(shown);
    // Events are processed for a while so the page coming to the front can paint.
    vcl::ProcessEventsFor(50);
    EXPECT_EQ(canvas->Pixels(3, 250), clBlack);
    bool magenta = false;
    // On the circle sampled above, the point at y = 100 lies near x = 120 − √(95² − 20²) ≈ 27,
    // inside this run.
    for (int x = 24; x <= 30; ++x) magenta = magenta || canvas->Pixels(x, 100) == 0xFF00FF;
    EXPECT_TRUE(magenta);
  });
}

TEST_F(Mn5Editor, EditorSpinButtonsFollowTheRow) {
  HeldCase([&] {
    Open(3, "VT23-MN5");
    struct Step {
      int row;
      const char* spin;
      const char* edit;
      const char* text;
      bool up;
      String result;
    };
    // On row 0 the current steps by 0,1 and stops at 120, so "119,95" up gives "120" and "1,23" up
    // gives "1,33"; the angle and the width stay at their lower limits.
    const Step steps[] = {
        {0, "MN5_I_G", "MN5_I_T", "119,95", true, "120"},
        {0, "MN5_I_G", "MN5_I_T", "1,23", true, "1,33"},
        {0, "MN5_UGL_max_T_G", "MN5_UGL_max_T", "-180", false, "-180"},
        {0, "MN5_With_max_T_G", "MN5_With_max_T", "10", false, "10"},
        {4, "MN5_I_G", "MN5_I_T", "50", false, "0,02"},  // mode "ВКЛ по Iи." below
        {11, "MN5_I_G", "MN5_I_T", "7", true, "7"},      // АПВ 2: no current step
        {12, "MN5_T_T_G", "MN5_T_T", "", true, "1"},
        {-1, "MN5_Acceler_T_G", "MN5_Acceler_T", "", true, "1"},
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(std::string(s.spin) + " row " + std::to_string(s.row));
      // The list index is set without MN5ListBoxMacke, so each click must take its limits from the
      // selected row itself.
      page_->MN5ListBox->SetItemIndex(s.row);
      // On row 4 the mode combo is set to item 1 before the click.
      if (s.row == 4) page_->Ctl<TComboBox>("MN5_Worck_B")->SetItemIndex(1);
      TEdit* e = page_->Ctl<TEdit>(s.edit);
      e->SetText(s.text);
      auto* spin = page_->Ctl<TCSpinButton>(s.spin);
      if (s.up)
        spin->UpClick();
      else
        spin->DownClick();
      EXPECT_EQ(e->Text(), s.result);
    }
  });
}

// ---- M7 list editor ----

class M7Editor : public Mn5Editor {
 protected:
  // The M7 variant opens here, at address 3, for every test of this fixture; these tests run
  // without HeldCase.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Mn5Editor::SetUp());
    Open(3, "VT23-M7");
    // The M7 editor lives on TSmallPage, not on the MN5 page.
    small_ = form_->Page<TSmallPage>();
    ASSERT_NE(small_, nullptr);
    // The lists as the M7 page fills them.
    for (const char* n :
         {"M57_Worck_B", "M57Blok_DI_B", "M57_Acceler_En_B", "M57_Start_APV_B", "M57_Pusk_UROV_B"})
      Fill(n, {"ОТКЛ", "ВКЛ"});
    Fill("M57_Behaviour_B", {"Независимая", "Норм. инверс.", "Сильно инверс.", "РТВ 1", "РТ-80"});
  }
  // Replaces a combo's items with the given ones and selects the first; a missing combo stops the
  // set-up.
  void Fill(const char* name, std::initializer_list<const char*> items) {
    auto* c = form_->Find<TComboBox>(name);
    ASSERT_NE(c, nullptr) << name;
    c->Items()->Clear();
    for (const char* s : items) c->Items()->Add(s);
    c->SetItemIndex(0);
  }
  // Values go into the image and M57ListBoxMacke rebuilds the M7 editor for the row.
  void BuildM7(int row, std::initializer_list<std::pair<uint16_t, uint16_t>> regs) {
    for (const auto& [reg, value] : regs) form_->Device->RegImage[reg] = value;
    small_->M57ListBoxMacke(row);
  }
  std::vector<String> ShownM7Rows() {
    std::vector<String> shown;
    for (const char* n : {"M57_Worck", "M57Blok_DI", "M57_I", "M57_T", "M57_Behaviour",
                          "M57_Acceler_En", "M57_Acceler", "M57_Start_APV", "M57_Pusk_UROV",
                          "M57_OutputRele", "M57_LSHRele"})
      if (C(n)->Visible()) shown.push_back(n);
    return shown;
  }
  // The editor belongs to the M7 pages.
  TControl* C(const String& name) {
    auto* c = form_->Find<TControl>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // Checked likewise searches the whole form.
  bool Checked(const String& name) { return form_->Find<TCheckBox>(name)->Checked(); }
  TSmallPage* small_ = nullptr;
};

TEST_F(M7Editor, OvercurrentShowsEveryRow) {
  // 0x0009 sets bits 0 and 3, ticking KL1 and KL4, and 1200 shows as "120".
  BuildM7(0, {{258, 1200}, {267, 0x0009}});
  EXPECT_EQ(ShownM7Rows().size(), 11u);
  EXPECT_EQ(C("M57Blok_DI")->Caption(), "МТЗ 1-1 1 Блок. по DI3");
  EXPECT_EQ(C("M57_I")->Caption(), "МТЗ 1-1 I сраб. от 1 до 120 A ш. 0,1 A");
  EXPECT_EQ(C("M57_I_T")->Caption(), "120");
  EXPECT_TRUE(Checked("M57_OutputReleKL1"));
  EXPECT_TRUE(Checked("M57_OutputReleKL4"));
  EXPECT_FALSE(C("M57_OutputReleKL6")->Visible());
}

TEST_F(M7Editor, EarthFaultLzshFromItsOwnWord) {
  // On row 3 the LZSH box KL3 follows bit 2 (0x0004) of register 326 and ignores the same bit in
  // 266; row 4 reads 342 likewise, not 282.
  BuildM7(3, {{326, 0x0004}, {266, 0}});
  EXPECT_TRUE(Checked("M57_LSHReleKL3"));
  BuildM7(3, {{326, 0}, {266, 0x0004}});
  EXPECT_FALSE(Checked("M57_LSHReleKL3"));
  BuildM7(4, {{342, 0x0004}, {282, 0}});
  EXPECT_TRUE(Checked("M57_LSHReleKL3"));
  EXPECT_EQ(ShownM7Rows(),
            (std::vector<String>{"M57_Worck", "M57Blok_DI", "M57_I", "M57_T", "M57_Start_APV",
                                 "M57_Pusk_UROV", "M57_OutputRele", "M57_LSHRele"}));
}

TEST_F(M7Editor, BreakerFailureTimeChoice) {
  struct Case {
    uint16_t value;
    String text;
    bool red;
  };
  // 25 and 50 are list items shown as "0,25" and "0,5"; 30 and 0 have no item, so the combo text
  // is empty and the label turns red with the error text.
  for (const Case& c : {Case{25, "0,25", false}, Case{50, "0,5", false}, Case{30, "", true}, Case{0, "", true}}) {
    SCOPED_TRACE(c.value);
    BuildM7(7, {{424, c.value}});
    EXPECT_EQ(form_->Find<TComboBox>("M57_Pusk_UROV_B")->Text(), c.text);
    auto* label = form_->Find<TLabel>("M57_Pusk_UROV");
    EXPECT_EQ(label->Caption(),
              c.red ? String("Время Уров сек. ошибка ввода") : String("Время Уров сек."));
    EXPECT_EQ(label->Font()->Color() == clRed, c.red);
  }
  // Row 7 shows only the time choice and the relay row.
  EXPECT_EQ(ShownM7Rows(), (std::vector<String>{"M57_Pusk_UROV", "M57_OutputRele"}));
}

TEST_F(Mn5Editor, ScreenshotsOfTheEditor) {
  HeldCase([&] {
    const fs::path dir = fs::path(RELAYTOOL_ARTIFACTS_DIR) / "pages";
    fs::create_directories(dir);
    uint8_t addr = 3;
    // The MN5 shows row 0 and the FR5 row 1, the ДТ row with its FR5 box.
    for (const auto& [model, row] : {std::pair{"VT23-MN5", 0}, std::pair{"VT23-FR5", 1}}) {
      Open(addr++, model);
      form_->PageControl1->SetActivePage(form_->TabSheet18);
      Build(row, {});
      vcl::ProcessEventsFor(20);
      // substr(5) drops "VT23-", giving group1_MN5_row0.png and group1_FR5_row1.png.
      const fs::path png = dir / ("group1_" + String(model).substr(5) + "_row" + std::to_string(row) + ".png");
      EXPECT_TRUE(vcl::GrabToPng(form_.get(), png.string())) << png;
    }
  });
}

}  // namespace
}  // namespace opening_test
