// The M57 protocol through the real window: an emulated or simulated M57,
// the menu command, the save dialog, and the workbook on disk as openpyxl
// reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/mainform.h"
#include "support/automation_hooks.h"
#include "e2e/workbook_window.h"
#include "export/protocol.h"
#include "link/comport.h"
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

std::string U8(const String& s) { return platform::Cp1251ToUtf8(s); }

class M57Protocol : public WorkbookWindow {
 protected:
  void OpenEmulated(const String& node = "M57") {
    OpenEmulatedNode(node);
    vcl::ResetTestHooks();
  }

  // The menu command, the dialog answered with name in the test's directory.
  workbook_test::Sheet Export(const std::string& name = "protocol.xlsx") {
    TForm1& f = *form_;
    Exchange([&] {
      file_ = RunProtocolCommand(name);
      // Before the completions of the reads refresh the pages.
      shown1_ = U8(f.Find<TGroupBox>("MN5_Setting_Group")->Caption());
      shown2_ = U8(f.Find<TGroupBox>("MN5_Setting_Group_2")->Caption());
      selected1_ = f.Find<TListBox>("MN5ListBox")->ItemIndex();
      selected2_ = f.Find<TListBox>("MN5ListBox_2")->ItemIndex();
      Settle();
    });
    return FirstSheet(file_);
  }

  fs::path file_;
  // The editors' titles and the lists' rows right after the export.
  std::string shown1_, shown2_;
  int selected1_ = 0, selected2_ = 0;
};

// Section titles, the only bold cells below the header.
constexpr int kConfigTitle = 10;
constexpr int kGroup1Title = 300;
constexpr int kGroup2Title = 510;
constexpr int kOscTitle = 720;
constexpr int kEnd = 755;

// Headings: column 2 only.
constexpr int kInputHeadings[] = {20, 43, 67, 91, 115, 138, 161, 184, 207};
constexpr int kOscHeadings[] = {721, 738};

// Rows of the group pages: blocks by list row, the kind's size and the
// row within it of the direction field (empty caption), 0 for none.
struct Block {
  const char* title;  // without the group's "-1" / "-2"
  int rows;
  int direction;
};
constexpr Block kBlocks[] = {{"МТЗ 1", 30, 16}, {"МТЗ 2", 30, 16}, {"МТЗ 3", 30, 16}, {"ЗНЗ 1", 26, 13},
                             {"ЗНЗ 2", 26, 13}, {"ОБР 1", 25, 0},  {"ОБР 2", 25, 0},  {"АПВ 1", 12, 0},
                             {"АПВ 2", 3, 0},   {"УРОВ 1", 2, 0}};

using Row = std::pair<const char*, const char*>;  // column 2, column 3

// The general rows; BB in the last is Latin, and so is the c of "cимм".
const Row kGeneral[] = {
    {"Ктт  от1 до 4000 ш. 1", "1"},
    {"Ктт0  от1 до 1000 ш. 1", "1"},
    {"Т. вкл.cимм. от  от0 до 0,25 (*10 мс) ш. 0,01", nullptr},
    {"Т. демпф. DI от3 до 25 (*10 мс) ш. 1", nullptr},
    {"Разр упр. BB с лиц. панели", nullptr},
};

// МТЗ 1-1 from its registers 256-271 as the test sets them.
const Row kFirstBlock[] = {
    {"МТЗ 1-1", ""},
    {"МТЗ 1-1 Работа", "ОТКЛ"},
    {"МТЗ 1-1 Блок. по DIDI3", "Вкл"},
    {"МТЗ 1-1 Блок. по DIDI4", "Откл"},
    {"МТЗ 1-1 Блок. по DIDI7", "Откл"},
    {"МТЗ 1-1 Блок. по DIDI8", "Откл"},
    {"МТЗ 1-1 Блок. по DIDI9", "Откл"},
    {"МТЗ 1-1 Блок. по DIDI10", "Откл"},
    {"МТЗ 1-1 Блок. по DIDI11", "Откл"},
    {"МТЗ 1-1 Блок. по DIDI12", "Вкл"},  // the editor hides this box
    {"МТЗ 1-1 I сраб. от 1 до 120 A ш. 0,1 A", "12,5"},
    {"МТЗ 1-1 Тсраб. от0 до 300 сек ш. 0,01 сек", "1,5"},
    {"МТЗ 1-1 Характеристика", "Норм. инверс."},
    {"МТЗ 1-1 Ускорение", "ОТКЛ"},
    {"МТЗ 1-1 Т ускор. 0 до 1 сек ш. 0,01 сек", "0"},
    {"МТЗ 1-1 ПУСК АПВ", "ОТКЛ"},
    {"", "ОТКЛ"},
    {"МТЗ 1-1 Блок. по 2-гарм.", "ВКЛ"},
    {"МТЗ 1-1 Назначение выходных реле на работуKL1", "Откл"},
    {"МТЗ 1-1 Назначение выходных реле на работуKL4", "Откл"},
    {"МТЗ 1-1 Назначение выходных реле на работуKL6", "Откл"},
    {"МТЗ 1-1 Назначение выходных реле на работуKL7", "Откл"},
    {"МТЗ 1-1 Назначение выходных реле на работуKL9", "Вкл"},
    {"МТЗ 1-1 Назначение выходных реле на работуKL10", "Откл"},
    {"МТЗ 1-1 Назначение выходных реле на работуKL11", "Откл"},
    {"МТЗ 1-1 Назначение выходных реле на работуKL12", "Откл"},
    {"МТЗ 1-1 Назначение выходных реле на пуск (ЛЗШ)KL3", "Откл"},
    {"МТЗ 1-1 Назначение выходных реле на пуск (ЛЗШ)KL6", "Вкл"},
    {"МТЗ 1-1 Назначение выходных реле на пуск (УРОВ)KL4", "Откл"},
    {"МТЗ 1-1 Назначение выходных реле на пуск (УРОВ)KL7", "Вкл"},
};

// The oscillograph section from its title.
const Row kOsc[] = {
    {"Осциллогаф", ""},
    {"Старт осциллографа по:", ""},
    {"Пуск МТЗ1", "Вкл"},
    {"Работа МТЗ1", "Откл"},
    {"Пуск МТЗ2", "Откл"},
    {"Работа МТЗ2", "Откл"},
    {"Пуск МТЗ3", "Откл"},
    {"Работа  МТЗ3", "Откл"},
    {"Пуск МТЗ4", "Откл"},
    {"Работа  МТЗ4", "Вкл"},  // hidden for this variant
    {"Пуск ЗНЗ1", "Откл"},
    {"Работа ЗНЗ1", "Откл"},
    {"Пуск ЗНЗ2", "Откл"},
    {"Работа ЗНЗ2", "Откл"},
    {"Пуск ОБР1", "Откл"},
    {"Работа ОБР1", "Откл"},
    {"Пуск ОБР2", "Откл"},
    {"Работа ОБР2", "Вкл"},
    {"Старт осциллографа по:", ""},
    {"DI3", "Откл"},
    {"DI4", "Вкл"},
    {"DI7", "Откл"},
    {"DI8", "Откл"},
    {"DI9", "Откл"},
    {"DI10", "Откл"},
    {"DI11", "Откл"},
    {"DI12", "Вкл"},  // DI12 to DI18: hidden boxes
    {"DI13", "Откл"},
    {"DI14", "Откл"},
    {"DI15", "Откл"},
    {"DI16", "Откл"},
    {"DI17", "Откл"},
    {"DI18", "Вкл"},
};

void ExpectRows(const workbook_test::Sheet& s, int first, std::span<const Row> rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const int row = first + static_cast<int>(i);
    EXPECT_EQ(s.Text(row, 2), U8(rows[i].first)) << row;
    if (rows[i].second) {
      EXPECT_EQ(s.Text(row, 3), U8(rows[i].second)) << row;
    }
  }
}

TEST_F(M57Protocol, EmulatedM57InFixedRows) {
  OpenEmulated();
  TForm1& f = *form_;
  RegWord* r = f.Device->RegImage;
  r[95] = 5;                             // acknowledgement by DI5
  r[93] = 1 << 2 | 1 << 10 | 1 << 15;    // signalling KL3, KL11, KL16
  r[256] = 0;                            // МТЗ 1-1 off
  r[257] = 1 << 2 | 1 << 11;             // blocked by DI3 and DI12
  r[258] = 125;                          // 12,5 A
  r[259] = 150;                          // 1,5 s
  r[265] = 1 << 6;                       // УРОВ KL7
  r[266] = 1 << 5;                       // ЛЗШ KL6
  r[267] = 1 << 2 | 1 << 8;              // KL3 (no row) and KL9
  r[1282] = 1;                           // start of МТЗ 1
  r[1283] = 1 << 3 | 1 << 7;             // operation of МТЗ 4, ОБР 2
  r[1284] = 1 << 3 | 1 << 11;            // DI4, DI12
  r[1285] = 1 << 1;                      // DI18
  RunPageOperation(f, PageOp::ShowOscSettings);
  f.Find<TListBox>("MN5ListBox")->SetItemIndex(3);
  f.Find<TListBox>("MN5ListBox_2")->SetItemIndex(2);
  const auto s = Export();
  EXPECT_EQ(Messages(), std::vector<String>{});
  fs::copy_file(file_, fs::path(workbook_test::ArtifactDir()) / "protocol-M57.xlsx",
                fs::copy_options::overwrite_existing);

  EXPECT_EQ(s.Text(2, 2), U8("Назв. станц."));
  EXPECT_EQ(s.Text(3, 2), U8("Назв. прис."));
  const std::map<int, const char*> titles = {{kConfigTitle, "Конфигурация"},
                                             {kGroup1Title, "1-я Группа уставок"},
                                             {kGroup2Title, "2-я Группа уставок"},
                                             {kOscTitle, "Осциллогаф"}};
  for (const auto& [row, text] : titles) EXPECT_EQ(s.Text(row, 2), U8(text)) << row;
  for (const auto& [pos, cell] : s.Cells) {
    if (pos.first < 2 || cell.Null) continue;
    EXPECT_EQ(cell.Bold, pos.second == 2 && titles.contains(pos.first)) << pos.first << "," << pos.second;
    EXPECT_LT(pos.first, kEnd) << pos.second;
  }

  // Column 3 is empty exactly on the titles and headings, column 2 exactly
  // on the direction rows of the МТЗ and ЗНЗ blocks.
  std::set<int> headings(std::begin(kInputHeadings), std::end(kInputHeadings));
  headings.insert(std::begin(kOscHeadings), std::end(kOscHeadings));
  for (const auto& [row, text] : titles) headings.insert(row);
  std::set<int> directions;
  for (int title : {kGroup1Title, kGroup2Title}) {
    int row = title + 1;
    for (const Block& b : kBlocks) {
      headings.insert(row);
      if (b.direction) directions.insert(row + b.direction);
      row += b.rows;
    }
    EXPECT_EQ(row, title + 210);
  }
  for (int row = kConfigTitle; row < kEnd; ++row) {
    EXPECT_EQ(s.Text(row, 2).empty(), directions.contains(row)) << row;
    EXPECT_EQ(s.Text(row, 3).empty(), headings.contains(row)) << row << " " << s.Text(row, 2);
  }

  ExpectRows(s, 11, kGeneral);
  ExpectRows(s, 16, std::vector<Row>{{"Инверсия дискретных входов DI1", "Не инверт."},
                                     {"Инверсия дискретных входов DI2", "Не инверт."},
                                     {"Инверсия дискретных входов DI3", "Не инверт."},
                                     {"Вход DI4", "Действ. на VD13"}});
  EXPECT_EQ(s.Text(20, 2), U8("Вход DI 3"));
  EXPECT_EQ(s.Text(207, 2), U8("Вход DI 11"));
  std::vector<int> purposes;
  for (int row = 16; row < 230; ++row)
    if (s.Text(row, 2) == U8("Назначение")) purposes.push_back(row);
  EXPECT_EQ(purposes, (std::vector<int>{52, 76, 100}));
  EXPECT_EQ(s.Text(230, 2), U8("Т. вкл. KL1 от 5 до 50(*10 мс) ш. 1"));
  EXPECT_EQ(s.Text(256, 2), U8("Т. откл. KL12 от 0 до 50(*10 мс) ш. 1"));
  ExpectRows(s, 257, std::vector<Row>{{"Cохранение уст. по RS-485", nullptr}});

  // The acknowledgement row twice, the twelve signalling relays three times.
  for (int row : {262, 275}) ExpectRows(s, row, std::vector<Row>{{"Назначение квитирования ", "DI5"}});
  const char* relays[] = {"KL3", "KL4", "KL6", "KL7", "KL9", "KL10", "KL11", "KL12", "KL13", "KL14", "KL15", "KL16"};
  for (int first : {263, 276, 288})
    for (int k = 0; k < 12; ++k) {
      const bool on = k == 0 || k == 6 || k == 11;
      EXPECT_EQ(s.Text(first + k, 2), relays[k]) << first + k;
      EXPECT_EQ(s.Text(first + k, 3), U8(on ? "Вкл" : "Откл")) << first + k;
    }

  ExpectRows(s, kGroup1Title + 1, kFirstBlock);
  // Both groups: each block under its title, every caption led by it.
  for (const auto& [group, title] : {std::pair{"-1", kGroup1Title}, {"-2", kGroup2Title}}) {
    int row = title + 1;
    for (const Block& b : kBlocks) {
      const std::string heading = U8(String(b.title) + group);
      EXPECT_EQ(s.Text(row, 2), heading) << row;
      for (int k = 1; k < b.rows; ++k) {
        if (k == b.direction) continue;
        EXPECT_TRUE(s.Text(row + k, 2).starts_with(heading + " ")) << row + k;
      }
      row += b.rows;
    }
  }

  ExpectRows(s, kOscTitle, kOsc);
  EXPECT_TRUE(s.Text(753, 2).starts_with(U8("Т зап. осcциллог от "))) << s.Text(753, 2);
  EXPECT_TRUE(s.Text(754, 2).starts_with(U8("Т зап. до старта. от "))) << s.Text(754, 2);

  // Both editors show their lists' rows again; the lists keep them.
  EXPECT_EQ(selected1_, 3);
  EXPECT_EQ(selected2_, 2);
  EXPECT_EQ(shown1_, U8("ЗНЗ 1-1"));
  EXPECT_EQ(shown2_, U8("МТЗ 3-2"));
}

// The lists set directly: the configuration loop and both groups follow the
// group-1 list's rows; rows past the tenth write nothing, and with no row
// selected no function is shown again.
struct ListCase {
  const char* name;
  int rows;      // of both lists
  int selected;  // ItemIndex of both lists
  int group1;    // rows of the section titles
  int group2;
  int osc;
  const char* shown1;  // the editors' titles afterwards
  const char* shown2;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }
const ListCase kListCases[] = {
    {"ThirteenRows", 13, 12, kGroup1Title, kGroup2Title, kOscTitle, "УРОВ 1-1", "УРОВ 1-2"},
    {"NoRows", 0, -1, 11, 12, 13, "МТЗ 1-1", "МТЗ 1-2"},
    {"NoneSelected", 10, -1, kGroup1Title, kGroup2Title, kOscTitle, "УРОВ 1-1", "УРОВ 1-2"},
};

class M57ProtocolLists : public M57Protocol, public ::testing::WithParamInterface<ListCase> {};

TEST_P(M57ProtocolLists, RowsFollowTheList) {
  const ListCase& c = GetParam();
  OpenEmulated();
  TForm1& f = *form_;
  for (const char* name : {"MN5ListBox", "MN5ListBox_2"}) {
    auto* list = f.Find<TListBox>(name);
    ASSERT_NE(list, nullptr);
    const std::vector<String> items = list->Items()->ToVector();
    list->Clear();
    for (int i = 0; i < c.rows; ++i) list->Items()->Add(i < 10 ? items[static_cast<size_t>(i)] : "ЗМН 1-1 ");
    list->SetItemIndex(c.selected);
  }
  const auto s = Export(std::string(c.name) + ".xlsx");
  EXPECT_EQ(Messages(), std::vector<String>{});
  const int titles[] = {kConfigTitle, c.group1, c.group2, c.osc};
  for (const auto& [pos, cell] : s.Cells) {
    if (pos.first < kConfigTitle || cell.Null) continue;
    EXPECT_EQ(cell.Bold, pos.second == 2 && std::ranges::count(titles, pos.first) == 1) << pos.first;
    EXPECT_LT(pos.first, c.osc + 35) << pos.first << "," << pos.second;
  }
  EXPECT_EQ(s.Text(c.group1, 2), U8("1-я Группа уставок"));
  EXPECT_EQ(s.Text(c.group2, 2), U8("2-я Группа уставок"));
  EXPECT_EQ(s.Text(c.osc, 2), U8("Осциллогаф"));
  EXPECT_EQ(s.Text(c.osc + 34, 2).empty(), false);
  if (c.rows > 0) {
    EXPECT_TRUE(s.Text(c.group2 - 1, 2).starts_with(U8("УРОВ 1-1 "))) << s.Text(c.group2 - 1, 2);
    EXPECT_TRUE(s.Text(c.osc - 1, 2).starts_with(U8("УРОВ 1-2 "))) << s.Text(c.osc - 1, 2);
  }
  EXPECT_EQ(shown1_, U8(c.shown1));
  EXPECT_EQ(shown2_, U8(c.shown2));
  EXPECT_EQ(selected1_, c.selected);
  EXPECT_EQ(selected2_, c.selected);
}

INSTANTIATE_TEST_SUITE_P(Table, M57ProtocolLists, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An M57 opened after an MN5 whose signalling section was shown: the relay
// rows are the M57's own register 93, not the boxes the MN5 left.
TEST_F(M57Protocol, AfterAnMN5TheRelayRowsAreTheM57s) {
  OpenEmulated("MN5");
  TMN5Page* page = form_->Page<TMN5Page>();
  ASSERT_NE(page, nullptr);
  form_->Device->RegImage[93] = 1 << 3;  // MN5: KL4
  page->MN5_ConfBox->SetItemIndex(8);
  ASSERT_EQ(page->MN5_ConfBox->Items()->Strings(8), "Сигнализация");
  page->ShowMN5Config();
  ASSERT_TRUE(page->Ctl<TCheckBox>("MN5Conf_OutputReleKL4")->Checked());

  OpenEmulated("M57");
  form_->Device->RegImage[93] = 1 << 11;  // M57: KL12
  const auto s = Export();
  for (int first : {263, 276, 288}) {
    EXPECT_EQ(s.Text(first + 1, 2), "KL4");
    EXPECT_EQ(s.Text(first + 1, 3), U8("Откл")) << first + 1;
    EXPECT_EQ(s.Text(first + 7, 2), "KL12");
    EXPECT_EQ(s.Text(first + 7, 3), U8("Вкл")) << first + 7;
  }
}

// A simulated M57: each group is read, and copied only once its read is
// complete; with the port closed each read says so and the rows are written.
TEST_F(M57Protocol, SimulatedGroupsAreReadBeforeTheirLoops) {
  HeldCase([&] {
    sim::Slave& m57 = term_.AddVariant(3, "VT23-M57");
    OpenAddress(3);
    Settle();
    {
      // Changed after the full read: only the group reads bring them in, and
      // the first block of each group is copied right after its read starts.
      auto lock = term_.Lock();
      m57.regs[259] = 150;  // МТЗ 1-1, 1,5 s
      m57.regs[771] = 250;  // МТЗ 1-2, 2,5 s
    }
    term_.ClearLog();
    vcl::ResetTestHooks();
    const auto s = Export();
    EXPECT_EQ(Messages(), std::vector<String>{});
    EXPECT_EQ(s.Text(kGroup1Title + 12, 3), "1,5");
    EXPECT_EQ(s.Text(kGroup2Title + 12, 3), "2,5");
    std::vector<uint16_t> starts;
    for (const sim::Frame& fr : term_.Log())
      if (fr.fromMaster && fr.bytes.size() == 8 && fr.bytes[1] == 0x03)
        starts.push_back(static_cast<uint16_t>(fr.bytes[2] << 8 | fr.bytes[3]));
    for (uint16_t first : {256, 352, 768, 864})
      EXPECT_NE(std::find(starts.begin(), starts.end(), first), starts.end()) << first;

    CloseComPort(nullptr);
    vcl::ResetTestHooks();
    const auto closed = Export("closed.xlsx");
    // The header's read, both group reads and the oscillograph's.
    EXPECT_EQ(Messages(), std::vector<String>(4, "COM not open"));
    EXPECT_EQ(closed.Text(kGroup2Title + 12, 3), "2,5");
    EXPECT_EQ(closed.Text(kOscTitle, 2), U8("Осциллогаф"));
    EXPECT_FALSE(closed.Text(kEnd - 1, 3).empty());
  });
}

}  // namespace
