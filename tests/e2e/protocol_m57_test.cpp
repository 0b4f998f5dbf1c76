// The M57 protocol through the real window: an emulated or simulated M57,
// the workbook on disk as openpyxl reads it.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/mainform.h"
#include "automation/testing.h"
#include "e2e/opening_fixture.h"
#include "export/protocol_mn5.h"
#include "journals/excel_helpers.h"
#include "support/workbook_reader.h"
#include "vcl/dialogs.h"
#include "vcl/stdctrls.h"

namespace {

namespace fs = std::filesystem;
using opening_test::OpeningWindow;
using window_test::Messages;
using workbook_test::ReadWorkbook;

std::string U8(const String& s) { return platform::Cp1251ToUtf8(s); }

class M57Protocol : public OpeningWindow {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpeningWindow::SetUp());
    automation::testing::Reset();
  }
  void TearDown() override {
    automation::testing::Reset();
    OpeningWindow::TearDown();
  }

  void OpenEmulated() {
    OpenEmulatedNode("M57");
    vcl::ResetTestHooks();
  }

  // The group pages alone from row 300, saved under name.
  workbook_test::Sheet Export(const std::string& name = "protocol.xlsx") {
    TForm1& f = *form_;
    const fs::path path = dir_ / name;
    f.SaveDialog2->SetInitialDir("");
    f.SaveDialog2->SetFileName(path.string());
    RunExcelExport(f, [&] {
      ProtocolRun run(f, "Вкл", "Откл");
      run.CaptionRow = run.ValueRow = 300;
      WriteM57GroupPages(run);
    });
    // Before the completions of the reads refresh the pages.
    shown1_ = U8(f.Find<TGroupBox>("MN5_Setting_Group")->Caption());
    shown2_ = U8(f.Find<TGroupBox>("MN5_Setting_Group_2")->Caption());
    selected1_ = f.Find<TListBox>("MN5ListBox")->ItemIndex();
    selected2_ = f.Find<TListBox>("MN5ListBox_2")->ItemIndex();
    Settle();
    const auto wb = ReadWorkbook(path.string());
    EXPECT_TRUE(wb.Ok) << wb.Error;
    return wb.Ok ? wb.Sheets.at(0) : workbook_test::Sheet{};
  }

  // The editors' titles and the lists' rows right after the export.
  std::string shown1_, shown2_;
  int selected1_ = 0, selected2_ = 0;
};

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
constexpr int kGroup1Title = 300;
constexpr int kGroup2Title = 510;

// МТЗ 1-1 from its registers 256-271.
const std::pair<const char*, const char*> kFirstBlock[] = {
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

TEST_F(M57Protocol, GroupPagesInFixedRows) {
  OpenEmulated();
  TForm1& f = *form_;
  RegWord* r = f.Device->RegImage;
  r[256] = 0;                     // off
  r[257] = 1 << 2 | 1 << 11;      // blocked by DI3 and DI12
  r[258] = 125;                   // 12,5 A
  r[259] = 150;                   // 1,5 s
  r[265] = 1 << 6;                // УРОВ KL7
  r[266] = 1 << 5;                // ЛЗШ KL6
  r[267] = 1 << 2 | 1 << 8;       // KL3 (no row) and KL9
  auto* list1 = f.Find<TListBox>("MN5ListBox");
  auto* list2 = f.Find<TListBox>("MN5ListBox_2");
  ASSERT_TRUE(list1 && list2);
  list1->SetItemIndex(3);
  list2->SetItemIndex(2);
  const auto s = Export();
  EXPECT_EQ(Messages(), std::vector<String>{});

  EXPECT_EQ(s.Text(kGroup1Title, 2), U8("1-я Группа уставок"));
  EXPECT_EQ(s.Text(kGroup2Title, 2), U8("2-я Группа уставок"));
  for (const auto& [pos, cell] : s.Cells) {
    if (pos.first >= 10 && pos.second == 2 && !cell.Null)
      EXPECT_EQ(cell.Bold, pos.first == kGroup1Title || pos.first == kGroup2Title) << pos.first;
  }
  for (size_t i = 0; i < std::size(kFirstBlock); ++i) {
    const int row = kGroup1Title + 1 + static_cast<int>(i);
    EXPECT_EQ(s.Text(row, 2), U8(kFirstBlock[i].first)) << row;
    EXPECT_EQ(s.Text(row, 3), U8(kFirstBlock[i].second)) << row;
  }
  // Both groups: each block under its title, every caption led by it (the
  // direction rows aside), every value beside its caption.
  for (const auto& [group, title] : {std::pair{"-1", kGroup1Title}, {"-2", kGroup2Title}}) {
    int row = title + 1;
    for (const Block& b : kBlocks) {
      const std::string heading = U8(String(b.title) + group);
      SCOPED_TRACE(heading);
      EXPECT_EQ(s.Text(row, 2), heading) << row;
      EXPECT_EQ(s.Text(row, 3), "") << row;
      for (int k = 1; k < b.rows; ++k) {
        const int at = row + k;
        if (k == b.direction) {
          EXPECT_EQ(s.Text(at, 2), "") << at;
          EXPECT_EQ(s.Text(at, 3), U8("ОТКЛ")) << at;
          continue;
        }
        EXPECT_TRUE(s.Text(at, 2).starts_with(heading + " ")) << at << " " << s.Text(at, 2);
        EXPECT_FALSE(s.Text(at, 3).empty()) << at;
      }
      row += b.rows;
    }
    EXPECT_EQ(row, title + 210);
  }
  // Both editors show their lists' rows again; the lists keep them.
  EXPECT_EQ(selected1_, 3);
  EXPECT_EQ(selected2_, 2);
  EXPECT_EQ(shown1_, U8("ЗНЗ 1-1"));
  EXPECT_EQ(shown2_, U8("МТЗ 3-2"));
}

// The lists set directly: rows past the tenth write nothing, an empty list
// leaves its title alone, and with no row selected nothing is shown again.
struct ListCase {
  const char* name;
  int rows;       // of both lists
  int selected;   // ItemIndex of both lists
  int group2;     // row of the group-2 title
  int end;        // first row after group 2
  const char* shown1;  // the editors' titles afterwards
  const char* shown2;
};
const ListCase kListCases[] = {
    {"ThirteenRows", 13, 12, kGroup2Title, kGroup2Title + 210, "УРОВ 1-1", "УРОВ 1-2"},
    {"NoRows", 0, -1, kGroup1Title + 1, kGroup1Title + 2, "МТЗ 1-1", "МТЗ 1-2"},
    {"NoneSelected", 10, -1, kGroup2Title, kGroup2Title + 210, "УРОВ 1-1", "УРОВ 1-2"},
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
  EXPECT_EQ(s.Text(kGroup1Title, 2), U8("1-я Группа уставок"));
  EXPECT_EQ(s.Text(c.group2, 2), U8("2-я Группа уставок"));
  EXPECT_TRUE(s.Find(c.group2, 2)->Bold);
  if (c.rows > 0) {
    EXPECT_EQ(s.Text(c.group2 - 1, 2).substr(0, U8("УРОВ 1-1").size()), U8("УРОВ 1-1"));
    EXPECT_EQ(s.Text(c.end - 1, 2).substr(0, U8("УРОВ 1-2").size()), U8("УРОВ 1-2"));
  }
  for (const auto& [pos, cell] : s.Cells) EXPECT_LT(pos.first, c.end) << pos.first << "," << pos.second;
  EXPECT_EQ(shown1_, U8(c.shown1));
  EXPECT_EQ(shown2_, U8(c.shown2));
  EXPECT_EQ(selected1_, c.selected);
}

INSTANTIATE_TEST_SUITE_P(Table, M57ProtocolLists, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A simulated M57: each group is read, and copied only once its read is
// complete; with the port closed each read says so and the rows are written.
TEST_F(M57Protocol, SimulatedGroupsAreReadBeforeTheirLoops) {
  sim::Slave& m57 = term_.AddVariant(3, "VT23-M57");
  OpenAddress(3);
  Settle();
  // Changed after the full read: only the group reads bring them in, and
  // the first block of each group is copied right after its read starts.
  m57.regs[259] = 150;  // МТЗ 1-1, 1,5 s
  m57.regs[771] = 250;  // МТЗ 1-2, 2,5 s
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
  EXPECT_EQ(Messages(), std::vector<String>(2, "COM not open"));
  EXPECT_EQ(closed.Text(kGroup2Title + 12, 3), "2,5");
}

}  // namespace
