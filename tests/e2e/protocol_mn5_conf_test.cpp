// The configuration part of the MN5 and FR5 protocols through the real
// window: an emulated terminal, the menu command, and the workbook as
// openpyxl reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "support/automation_hooks.h"
#include "e2e/workbook_window.h"
#include "link/modbus.h"
#include "pages/mn5/mn5page.h"
#include "support/workbook_reader.h"
#include "vcl/dialogs.h"
#include "vcl/stdctrls.h"

namespace {

namespace fs = std::filesystem;
using opening_test::WorkbookWindow;
using window_test::Messages;
using workbook_test::ReadWorkbook;
using workbook_test::Sheet;

std::string U8(const String& s) { return platform::Cp1251ToUtf8(s); }

class MN5ProtocolConf : public WorkbookWindow {
 protected:
  TMN5Page& OpenEmulated(const String& node) {
    OpenEmulatedNode(node);
    vcl::ResetTestHooks();
    return *form_->Page<TMN5Page>();
  }

  // Runs the command with the dialog answered, and reads the file back.
  Sheet Export(const std::string& name, const std::string& artifact = "") {
    fs::path path;
    Exchange([&] {
      path = RunProtocolCommand(name);
      Settle();
    });
    const Sheet s = FirstSheet(path);
    if (!artifact.empty()) KeepArtifact(path, artifact);
    return s;
  }

  // Shows a section of the configuration page as its list click does.
  static void ShowSection(TMN5Page& p, int row, bool fr5 = false) {
    p.MN5_ConfBox->SetItemIndex(row);
    if (fr5)
      p.ShowFR5Config();
    else
      p.ShowMN5Config();
  }
};

// Row map of one variant's configuration part.
struct ConfRows {
  const char* node;
  std::vector<std::pair<int, const char*>> captions;  // row, column-2 text
  std::vector<int> choiceRows;                         // ZOCNEn_L rows
  std::vector<int> assignmentRows;                     // first row of each KL3..KL16 run
  int faultLocator;                                    // first row, 0 none
  int last;                                            // last configuration row
};
// The section titles after the configuration block, in order.
const char* const kLaterTitles[] = {"1-я Группа уставок", "2-я Группа уставок", "Осциллогаф"};

const std::pair<int, const char*> kCommonRows[] = {
    {12, "Ктт0  от1 до 1000 ш. 1"},
    {15, "Т. вкл.cимм. от  от0 до 0,25 (*10 мс) ш. 0,01"},
    {16, "Т. демпф. DI от3 до 25 (*10 мс) ш. 1"},
    {17, "Разр упр. BB с лиц. панели"},
    {18, "Гистерезис от0 до 10 град. ш. 1"},
    {19, "Разр. Вкл. подсветки"},
    {20, "T вкл. подсв. ЖКИ от10 до 120 град. ш. 1"},
    {21, "Инверсия дискретных входов DI1"},
    {26, "Инверсия"},
    {29, "УРОВ KL7"},
    {30, "Пуск по l"},
    {31, "ЛЗШ KL3"},
    {32, "ЛЗШ KL6"},
    {33, "Т сраб. Вх. от 0 до 25000 (*10 мс) ш. 1"},
    {34, "KL1"},
    {42, "KL12"},
    {43, "VD11"},
    {47, "VD15"},
    {57, "Назначение"},
    {100, "УРОВ KL6"},
    {349, "VD15"},
    {350, "Т. вкл. KL1 от 5 до 50(*10 мс) ш. 1"},
    {351, "Т. вкл. KL3 от 5 до 50(*10 мс) ш. 1"},
    {362, "Т. вкл. KL16 от 5 до 50(*10 мс) ш. 1"},
    {363, "Режим работы KL1"},
    {375, "Режим работы KL16"},
    {376, "Т. откл. KL1 от 0 до 50(*10 мс) ш. 1"},
    {388, "Т. откл. KL16 от 0 до 50(*10 мс) ш. 1"},
    {389, "Cохранение уст. по RS-485"},
    {390, "Адрес устройства по RS-485 от 1 до 247 ш. 1"},
    {391, "Скорость по RS-485"},
    {392, "Синхронизация времени"},
    {393, "Перевод времени с летнего на зимний"},
};

const ConfRows kVariants[] = {
    {"MN5",
     {{11, "Ктт  от1 до 4000 ш. 1"}, {13, "Ктн  от1 до 4000 ш. 1"}, {14, "Тип измерения напряжения"},
      {23, "Инверсия дискретных входов DI3"}, {24, "Вход DI4"}, {432, "К комп фазн тока от 2 до 5 ш. 0,01"},
      {433, "R 1-го участка от 0,1 до 3 ш. 0,01 Ом/км."}, {442, "L 5-го участка от 0 до 50 ш. 0,01 км."}},
     {394, 407},
     {395, 408, 420},
     432,
     442},
    {"FR5",
     {{11, "Ктн от1 до 4000 ш. 1"}, {13, "Ктт вн  от1 до 4000 ш. 1"}, {14, "Ктт нн  от1 до 4000ш. 1"},
      // The D3 row the FR5 page hides keeps its design caption.
      {23, "Инверсия дискретных входов  D3"}, {24, ""}},
     {394},
     {395, 407},
     0,
     418},
};

void PrintTo(const ConfRows& c, std::ostream* os) { *os << c.node; }

constexpr int kBlockTitles[] = {25, 48, 72, 96, 120, 143, 166, 189, 212, 235, 258, 281, 304, 327};
constexpr int kAssignmentRelays[] = {3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16};

class ConfigurationRows : public MN5ProtocolConf, public ::testing::WithParamInterface<ConfRows> {};

TEST_P(ConfigurationRows, RowMapOfTheVariant) {
  const ConfRows& v = GetParam();
  TMN5Page& p = OpenEmulated(v.node);
  TForm1& f = *form_;
  f.Device->RegImage[208] = 150;
  f.Device->RegImage[95] = 5;  // acknowledgement by DI5: MN5
  f.Device->RegImage[85] = 5;  // FR5
  f.Find<TEdit>("MN5_KoefTT_T")->SetText("4000");  // typed, not saved
  f.Find<TCheckBox>("MN5DI12KL4")->SetChecked(true);
  const Sheet s = Export(std::string(v.node) + ".xlsx", v.node);
  EXPECT_EQ(Messages(), std::vector<String>{});

  EXPECT_EQ(s.Text(2, 2), U8("Назв. станц."));
  EXPECT_EQ(s.Text(3, 2), U8("Назв. прис."));
  EXPECT_EQ(s.Text(2, 3), std::string(16, ' '));
  EXPECT_EQ(s.Text(10, 2), U8("Конфигурация"));
  for (const auto& rows : {std::vector(std::begin(kCommonRows), std::end(kCommonRows)), v.captions})
    for (const auto& [row, caption] : rows) EXPECT_EQ(s.Text(row, 2), U8(caption)) << "row " << row;
  EXPECT_EQ(s.Text(11, 3), "4000");
  EXPECT_EQ(s.Find(11, 3)->Type, "s");

  // Titles and headings have an empty column 3; every other row pairs.
  std::vector<int> headings(std::begin(kBlockTitles), std::end(kBlockTitles));
  headings.push_back(10);
  for (int row = 10; row <= v.last; ++row) {
    const bool heading = std::count(headings.begin(), headings.end(), row) > 0;
    EXPECT_EQ(s.Text(row, 3).empty(), heading) << "row " << row;
    if (row != 24) {
      EXPECT_FALSE(s.Text(row, 2).empty()) << "row " << row;
    }
    const workbook_test::Cell* c = s.Find(row, 2);
    EXPECT_EQ(c && c->Bold, row == 10) << "row " << row;
  }
  for (int i = 0; i < 14; ++i)
    EXPECT_EQ(s.Text(kBlockTitles[i], 2), U8("Вход DI " + std::to_string(i + 3))) << kBlockTitles[i];
  // "Назначение" only in the blocks of DI4 to DI6, "УРОВ KL6" only in DI6's.
  for (int row = 21; row <= 349; ++row) {
    EXPECT_EQ(s.Text(row, 2) == U8("Назначение"), row == 57 || row == 81 || row == 105) << row;
    EXPECT_EQ(s.Text(row, 2) == U8("УРОВ KL6"), row == 100) << row;
  }
  EXPECT_EQ(s.Text(143 + 11, 2), "KL4");  // of DI8, as ticked
  EXPECT_EQ(s.Text(143 + 11, 3), U8("Вкл"));

  for (int row : v.choiceRows) {
    EXPECT_EQ(s.Text(row, 2), U8("Назначение квитирования ")) << row;
    EXPECT_EQ(s.Text(row, 3), "DI5") << row;
  }
  for (int first : v.assignmentRows)
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(s.Text(first + i, 2), "KL" + std::to_string(kAssignmentRelays[i])) << first + i;
      EXPECT_EQ(s.Text(first + i, 3), s.Text(v.assignmentRows[0] + i, 3)) << first + i;
    }
  if (v.faultLocator) {
    EXPECT_EQ(s.Text(v.faultLocator, 3), "1,5");
  }
  // Group 1 right below; bold only on the four section titles.
  EXPECT_EQ(s.Text(v.last + 1, 2), U8(kLaterTitles[0]));
  std::vector<int> bold;
  for (const auto& [pos, cell] : s.Cells)
    if (pos.first >= 2 && cell.Bold) bold.push_back(pos.first);
  ASSERT_EQ(bold.size(), 4u);
  EXPECT_EQ(bold[0], 10);
  EXPECT_EQ(bold[1], v.last + 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.Text(bold[i + 1], 2), U8(kLaterTitles[i]));
  // The page keeps its section.
  EXPECT_EQ(p.MN5_ConfBox->ItemIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(Variants, ConfigurationRows, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.node); });

// The shared controls never show an earlier terminal: MN5 A shows "ОМП"
// and "Сигнализация", MN5 B with other registers is exported from its
// general section.
TEST_F(MN5ProtocolConf, SharedControlsShowThisTerminal) {
  TMN5Page& a = OpenEmulated("MN5");
  TForm1& f = *form_;
  for (int r = 208; r <= 218; ++r) f.Device->RegImage[r] = 222;
  f.Device->RegImage[93] = 0xFFFF;
  f.Device->RegImage[95] = 3;
  for (int row : {9, 8, 7}) ShowSection(a, row);  // ОМП, Сигнализация, Квитирование
  ASSERT_EQ(f.Find<TEdit>("MN5_LENGCH_5_UCH_T")->Text(), "2,22");
  const Sheet sa = Export("a.xlsx");
  EXPECT_EQ(sa.Text(432, 3), "2,22");
  EXPECT_EQ(sa.Text(395, 3), U8("Вкл"));

  TMN5Page& b = OpenEmulated("MN5");
  ASSERT_EQ(b.MN5_ConfBox->ItemIndex(), 0);
  f.Device->RegImage[93] = 1 << 10;  // KL11
  f.Device->RegImage[210] = 77;
  const Sheet sb = Export("b.xlsx");
  EXPECT_EQ(sb.Text(394, 3), U8("Нет"));
  for (int first : {395, 408, 420})
    for (int i = 0; i < 12; ++i)
      EXPECT_EQ(sb.Text(first + i, 3), U8(kAssignmentRelays[i] == 11 ? "Вкл" : "Откл")) << first + i;
  EXPECT_EQ(sb.Text(432, 3), "0");
  EXPECT_EQ(sb.Text(434, 3), "0,77");
  EXPECT_EQ(sb.Text(442, 2), U8("L 5-го участка от 0 до 50 ш. 0,01 км."));
  EXPECT_EQ(b.MN5_ConfBox->ItemIndex(), 0);
}

// A section shown is copied as it stands, the user's typing included.
TEST_F(MN5ProtocolConf, ShownSectionKeepsTheTyping) {
  struct Case {
    int section;
    std::function<void(TForm1&)> type;
    int row;
    const char* value;
  };
  const Case cases[] = {
      {9, [](TForm1& f) { f.Find<TEdit>("MN5_UREZ_1_UCH_T")->SetText("1,23"); }, 433, "1,23"},
      {7, [](TForm1& f) { f.Find<TComboBox>("ZOCNEn_B")->SetItemIndex(4); }, 394, "DI6"},
      {8, [](TForm1& f) { f.Find<TCheckBox>("MN5Conf_OutputReleKL9")->SetChecked(true); }, 399, "Вкл"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    TMN5Page& p = OpenEmulated("MN5");
    ShowSection(p, c.section);
    c.type(*form_);
    const Sheet s = Export("typed" + std::to_string(c.section) + ".xlsx");
    EXPECT_EQ(s.Text(c.row, 3), U8(c.value));
    EXPECT_EQ(p.MN5_ConfBox->ItemIndex(), c.section);
  }
}

// Station bytes the display set leaves alone (a control code, a byte 1251
// has no letter for) and one it translates: the file still opens.
TEST_F(MN5ProtocolConf, StationBytesOfTheDisplaySet) {
  OpenEmulated("FR5");
  form_->Device->RegImage[240] = 0x0198;
  form_->Device->RegImage[241] = 0xA041;
  form_->Device->RegImage[248] = 0x4142;
  form_->Device->RegImage[249] = 0x0043;
  const Sheet s = Export("station.xlsx");
  const std::string name = s.Text(2, 3);
  EXPECT_NE(name.find(U8("БA")), std::string::npos) << name;
  // A zero byte ends the feeder name.
  EXPECT_EQ(s.Text(3, 3), "AB");
}

}  // namespace

namespace {

// With the port closed each read the body starts says so (the header's and
// the oscillograph section's, both list clicks), and the protocol is written
// all the same.
TEST_F(MN5ProtocolConf, PortClosedEveryReadSaysSo) {
  HeldCase([&] {
    term_.AddVariant(4, "VT23-MN5");
    OpenAddress(4);
    ASSERT_EQ(form_->DeviceType, 8);
    CloseComPort(nullptr);
    vcl::ResetTestHooks();
    const Sheet s = Export("closed.xlsx");
    EXPECT_EQ(Messages(), std::vector<String>(4, "COM not open"));
    EXPECT_EQ(s.Text(394, 2), s.Text(407, 2));
    EXPECT_EQ(s.Text(443, 2), U8("1-я Группа уставок"));
    bool osc = false;
    for (const auto& [pos, cell] : s.Cells) osc = osc || (pos.second == 2 && cell.Value == U8("Осциллогаф"));
    EXPECT_TRUE(osc);
  });
}

}  // namespace
