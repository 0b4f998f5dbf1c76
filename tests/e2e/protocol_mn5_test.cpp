// The group pages and the oscillograph section of the MN5-family protocol
// through the menu command: emulated and simulated terminals, the workbook
// read back with openpyxl. The sections are found by their titles.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/automation_hooks.h"
#include "e2e/workbook_window.h"
#include "export/protocol_mn5.h"
#include "link/comport.h"
#include "link/modbus.h"
#include "support/workbook_reader.h"
#include "vcl/dialogs.h"
#include "vcl/stdctrls.h"

namespace {

namespace fs = std::filesystem;
using opening_test::WorkbookWindow;
using window_test::Messages;
using workbook_test::ReadWorkbook;
using workbook_test::Sheet;
using Clock = std::chrono::steady_clock;

std::string U8(const String& s) { return platform::Cp1251ToUtf8(s); }

// Column-2 row of a text at or below `from`; 0 when there is none.
int FindRow(const Sheet& s, const String& text, int from = 10) {
  const std::string t = U8(text);
  for (int row = from; row < 3000; ++row)
    if (s.Text(row, 2) == t) return row;
  return 0;
}

class Mn5Protocol : public WorkbookWindow {
 protected:
  void OpenEmulated(const String& node) {
    OpenEmulatedNode(node);
    vcl::ResetTestHooks();
    vcl::SetModalResponder(window_test::AnswerOk);
  }
  TListBox* List(const char* name) { return form_->Find<TListBox>(name); }

  // The protocol of the open terminal through the menu command.
  Sheet Export(const std::string& name = "protocol.xlsx") {
    fs::path path;
    Exchange([&] {
      path = RunProtocolCommand(name);
      Settle();
    });
    return FirstSheet(path);
  }
};

// ---------------------------------------------------------------- groups

// Rows written per function in list order, both groups alike.
struct GroupCase {
  const char* name;
  const char* node;
  std::vector<const char*> hidden;  // boxes hidden before the export
  std::vector<int> rows;
  const char* openedBefore = nullptr;  // a terminal opened earlier in the run
};

void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

const GroupCase kGroupCases[] = {
    // МТЗ ×4, ЗНЗ ×2, ОБР ×2, ЗМН ×2, АПВ 1, АПВ 2, УРОВ
    {"MN5", "MN5", {}, {43, 43, 43, 43, 39, 39, 36, 36, 33, 33, 18, 2, 1}},
    // ДО, ДТ, МТЗ ×4, ЗНЗ ×2, ОБР ×2, АПВ 1, АПВ 2, УРОВ
    {"FR5", "FR5", {}, {39, 42, 39, 39, 39, 39, 39, 39, 36, 36, 18, 2, 1}},
    // A hidden relay box: every function with relay rows loses one.
    {"MN5HiddenRelayBox", "MN5", {"MN5_OutputReleKL11", "MN5_OutputReleKL11_2"},
     {42, 42, 42, 42, 38, 38, 35, 35, 32, 32, 18, 2, 1}},
    // The M57 editor hides the boxes of DI12 to DI16 and KL13 to KL16; an
    // MN5 opened after it has them all again.
    {"MN5AfterM57", "MN5", {}, {43, 43, 43, 43, 39, 39, 36, 36, 33, 33, 18, 2, 1}, "M57"},
};

class Mn5GroupRows : public Mn5Protocol, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(Mn5GroupRows, EveryFunctionAsTheEditorShowsIt) {
  const GroupCase& c = GetParam();
  if (c.openedBefore) OpenEmulated(c.openedBefore);
  OpenEmulated(c.node);
  for (const char* n : c.hidden) form_->Find<TControl>(n)->SetVisible(false);
  const Sheet s = Export();
  EXPECT_EQ(Messages(), std::vector<String>{});

  int row = FindRow(s, "1-я Группа уставок");
  ASSERT_GT(row, 0);
  for (const auto& [title, suffix] : {std::pair{"2-я Группа уставок", "-1"}, {"Осциллогаф", "-2"}}) {
    EXPECT_TRUE(s.Find(row, 2)->Bold) << row;
    ++row;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "function " << i << " at row " << row);
      const std::string heading = s.Text(row, 2);
      EXPECT_TRUE(heading.ends_with(suffix)) << heading;
      EXPECT_TRUE(s.Text(row, 3).empty());
      EXPECT_FALSE(s.Find(row, 2)->Bold);
      for (int k = 1; k <= c.rows[i]; ++k) {
        EXPECT_FALSE(s.Text(row + k, 2).empty()) << row + k;
        EXPECT_FALSE(s.Text(row + k, 3).empty()) << row + k;
      }
      row += 1 + c.rows[i];
    }
    ASSERT_EQ(s.Text(row, 2), U8(title)) << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, Mn5GroupRows, ::testing::ValuesIn(kGroupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Mn5Protocol, MN5RowsJoinTheBoxCaptionsAndEndOnTheSelectedFunctions) {
  OpenEmulated("MN5");
  TForm1& f = *form_;
  f.Device->RegImage[257] = 1 << 2 | 1 << 15;  // МТЗ 1-1 blocked by DI3 and DI16
  vcl::UserChoose(List("MN5ListBox"), 5);
  vcl::UserChoose(List("MN5ListBox_2"), 2);
  Settle();
  // Typed in the editor and not saved: the protocol shows the stored value.
  f.Find<TEdit>("MN5_I_T")->SetText("9,99");
  const Sheet s = Export();
  const int t = FindRow(s, "1-я Группа уставок");
  ASSERT_GT(t, 0);
  const struct {
    int offset;
    const char* caption;
    const char* value;
  } cells[] = {
      {1, "МТЗ 1-1", ""},
      {2, "МТЗ 1-1 Работа", nullptr},
      {3, "МТЗ 1-1 Блок. по DIDI3", "Вкл"},
      {4, "МТЗ 1-1 Блок. по DIDI4", "Откл"},
      {16, "МТЗ 1-1 Блок. по DIDI16", "Вкл"},
  };
  for (const auto& c : cells) {
    EXPECT_EQ(s.Text(t + c.offset, 2), U8(c.caption)) << c.offset;
    if (c.value) {
      EXPECT_EQ(s.Text(t + c.offset, 3), U8(c.value)) << c.offset;
    }
  }
  // ЛЗШ and УРОВ: two boxes each; the characteristic once, after the time.
  int lzs = 0, urov = 0, characteristic = 0;
  for (int row = t + 2; row <= t + 44; ++row) {
    const std::string caption = s.Text(row, 2);
    lzs += caption.starts_with(U8("МТЗ 1-1 Назначение выходных реле на пуск (ЛЗШ)"));
    urov += caption.starts_with(U8("МТЗ 1-1 Назначение выходных реле на пуск (УРОВ)"));
    characteristic += caption == U8("МТЗ 1-1 Характеристика");
  }
  EXPECT_EQ(lzs, 2);
  EXPECT_EQ(urov, 2);
  EXPECT_EQ(characteristic, 1);
  EXPECT_NE(s.Text(FindRow(s, "МТЗ 1-1 I сраб. от 1 до 120 A ш. 0,1 A", t), 3), "9,99");

  EXPECT_EQ(List("MN5ListBox")->ItemIndex(), 5);
  EXPECT_EQ(List("MN5ListBox_2")->ItemIndex(), 2);
  EXPECT_EQ(U8(f.Find<TGroupBox>("MN5_Setting_Group")->Caption()), U8("ЗНЗ 2-1"));
  EXPECT_EQ(U8(f.Find<TGroupBox>("MN5_Setting_Group_2")->Caption()), U8("МТЗ 3-2"));
}

// FR5_Box counts only for ДО (its two harmonic rows) and ДТ (all four): they
// end their blocks.
TEST_F(Mn5Protocol, FR5DifferentialRowsOnlyWhileTheirBoxShows) {
  OpenEmulated("FR5");
  const Sheet s = Export();
  const int t = FindRow(s, "1-я Группа уставок");
  ASSERT_GT(t, 0);
  const int doEnd = t + 1 + 39, dtEnd = doEnd + 1 + 42;
  EXPECT_EQ(s.Text(doEnd - 1, 2), U8("Д0  1-1 I Блок. по 2-гарм. от 10 до 100%  ш. 1 %"));
  EXPECT_EQ(s.Text(doEnd, 2), U8("Д0  1-1 I Блок. по 5-гарм. от 10 до 100%  ш. 1 %"));
  EXPECT_EQ(s.Text(doEnd - 2, 2), U8("ДO 1-1 Блок. по 5-гарм."));
  EXPECT_EQ(s.Text(dtEnd - 3, 2), U8("ДТ  1-1 kт . от 0 до 0,9  ш. 0,01"));
  EXPECT_EQ(s.Text(dtEnd - 2, 2), U8("ДТ  1-1 k от 0 до 1  ш. 0,1"));
  EXPECT_EQ(s.Text(dtEnd - 1, 2), U8("ДТ  1-1 I-2 гарм. от 10до 100 ш.1 %"));
  EXPECT_EQ(s.Text(dtEnd, 2), U8("ДТ  1-1 I-5 гарм. от 10до 100 ш. 1 %"));
  // No other function of the group has a row of the box.
  for (int row = dtEnd + 1; row < FindRow(s, "2-я Группа уставок"); ++row) {
    const std::string caption = s.Text(row, 2);
    EXPECT_FALSE(caption.find(U8("гарм. от")) != std::string::npos) << row << " " << caption;
  }
}

// ---------------------------------------------------------- oscillograph

struct OscCase {
  const char* node;
  std::vector<const char*> lastTriggers;  // the four after ОБР 2
};

void PrintTo(const OscCase& c, std::ostream* os) { *os << c.node; }
const OscCase kOscCases[] = {
    {"MN5", {"Пуск ЗМН1", "Работа ЗМН1", "Пуск ЗМН2", "Работа ЗМН2"}},
    {"FR5", {"Пуск ДО", "Работа ДО", "Пуск ДТ", "Работа ДТ"}},
};

class Mn5OscRows : public Mn5Protocol, public ::testing::WithParamInterface<OscCase> {};

TEST_P(Mn5OscRows, FullFormAsThePageHoldsIt) {
  OpenEmulated(GetParam().node);
  TForm1& f = *form_;
  auto& r = f.Device->RegImage;
  r[1280] = 50;
  r[1281] = 3;
  r[1282] = 1;                            // Пуск МТЗ1
  r[1283] = 1 << 9;                       // the last trigger
  r[1284] = 1 << 2 | 1 << 4 | 1 << 5;     // DI3, and DI5, DI6 which have no row
  r[1285] = 1 << 1;                       // DI18
  r[1286] = 2;                            // beyond the list
  RunPageOperation(f, PageOp::ShowOscSettings);
  const Sheet s = Export();
  const int t = FindRow(s, "Осциллогаф");
  ASSERT_GT(t, 0);
  std::vector<const char*> captions = {"Осциллогаф", "Старт осциллографа по:",
      "Пуск МТЗ1", "Работа МТЗ1", "Пуск МТЗ2", "Работа МТЗ2", "Пуск МТЗ3", "Работа  МТЗ3", "Пуск МТЗ4",
      "Работа  МТЗ4", "Пуск ЗНЗ1", "Работа ЗНЗ1", "Пуск ЗНЗ2", "Работа ЗНЗ2", "Пуск ОБР1", "Работа ОБР1",
      "Пуск ОБР2", "Работа ОБР2"};
  for (const char* c : GetParam().lastTriggers) captions.push_back(c);
  for (const char* c : {"Старт осциллографа по:", "DI3", "DI4", "DI7", "DI8", "DI9", "DI10", "DI11", "DI12",
                        "DI13", "DI14", "DI15", "DI16", "DI17", "DI18", "Т зап. осcциллог от 3 до15c ш. 0,1",
                        "Т зап. до старта. от 0,1 до1c ш. 0,1", "Разр. повт. пуска ошибка ввода"})
    captions.push_back(c);
  ASSERT_EQ(captions.size(), 40u);
  std::vector<const char*> values(40, "Откл");
  values[0] = values[1] = values[22] = "";
  values[2] = values[21] = values[23] = values[36] = "Вкл";
  values[37] = "5";
  values[38] = "0,3";
  values[39] = "";  // 2 is no item: the page shows none
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(s.Text(t + i, 2), U8(captions[i])) << "row " << t + i;
    EXPECT_EQ(s.Text(t + i, 3), U8(values[i])) << "row " << t + i;
    EXPECT_EQ(s.Find(t + i, 2)->Bold, i == 0) << "row " << t + i;
  }
  EXPECT_TRUE(s.Text(t + 40, 2).empty());
  EXPECT_TRUE(s.Text(t + 40, 3).empty());
}

INSTANTIATE_TEST_SUITE_P(Variants, Mn5OscRows, ::testing::ValuesIn(kOscCases),
                         [](const auto& info) { return std::string(info.param.node); });

// M57: no ЗМН triggers and no repeat-start row; the hidden input boxes DI12
// to DI18 give their inputs' names in a run that opened only an M57.
TEST_F(Mn5Protocol, M57ShortFormNamesTheHiddenInputs) {
  OpenEmulated("M57");
  TForm1& f = *form_;
  f.Device->RegImage[1284] = 1 << 11;  // DI12
  RunPageOperation(f, PageOp::ShowOscSettings);
  ASSERT_FALSE(f.Find<TCheckBox>("MN5DI12_C")->Visible());
  const Sheet s = Export();
  const int t = FindRow(s, "Осциллогаф");
  ASSERT_GT(t, 0);
  EXPECT_EQ(s.Text(t + 17, 2), U8("Работа ОБР2"));
  EXPECT_EQ(s.Text(t + 18, 2), U8("Старт осциллографа по:"));
  EXPECT_TRUE(s.Text(t + 18, 3).empty());
  for (int n = 12; n <= 18; ++n) EXPECT_EQ(s.Text(t + 14 + n, 2), "DI" + std::to_string(n));
  EXPECT_EQ(s.Text(t + 26, 3), U8("Вкл"));
  EXPECT_EQ(s.Text(t + 33, 2), U8("Т зап. осcциллог от 3 до15c ш. 0,1"));
  EXPECT_EQ(s.Text(t + 34, 2), U8("Т зап. до старта. от 0,1 до1c ш. 0,1"));
  EXPECT_TRUE(s.Text(t + 35, 2).empty());
  EXPECT_TRUE(s.Text(t + 35, 3).empty());
}

// ------------------------------------------------------------- simulated

// A register changed in the terminal after opening reaches the protocol: the
// group-1 read is complete before the first function block is built.
TEST_F(Mn5Protocol, SimulatedGroupReadCompletesBeforeTheFirstBlock) {
  HeldCase([&] {
    sim::Slave& slave = term_.AddVariant(5, "VT23-MN5");
    OpenAddress(5);
    Settle();
    TForm1& f = *form_;
    Exchange([&] {
      vcl::UserChoose(List("MN5ListBox"), 3);
      Settle();
    });
    {
      auto lock = term_.Lock();
      slave.regs[258] = 777;  // МТЗ 1-1 I × 0,1
      slave.regs[387] = 555;  // ЗМН 1-1 U × 0,1, second half of the read
    }
    std::vector<std::pair<int, Clock::time_point>> builds;
    const TForm1::PageHandler build = *f.FindPageHandler(PageOp::MN5ListBoxMacke);
    f.SetPageHandler(PageOp::MN5ListBoxMacke, [&builds, build](int row, int flag) {
      builds.emplace_back(row, Clock::now());
      build(row, flag);
    });
    term_.ClearLog();
    vcl::ResetTestHooks();
    vcl::SetModalResponder(window_test::AnswerOk);
    const Sheet s = Export();
    EXPECT_EQ(Messages(), std::vector<String>{});

    const int t = FindRow(s, "1-я Группа уставок");
    ASSERT_GT(t, 0);
    EXPECT_EQ(s.Text(FindRow(s, "МТЗ 1-1 I сраб. от 1 до 120 A ш. 0,1 A", t), 3), "77,7");
    RunPageOperation(f, PageOp::MN5ListBoxMacke, 8);  // ЗМН 1-1
    EXPECT_EQ(s.Text(FindRow(s, f.Find<TLabel>("MN5_I")->Caption(), t), 3), "55,5");

    // The reply to the read of 352 (the end of command 10) came before the
    // editor built row 0.
    const auto log = term_.Log();
    std::optional<Clock::time_point> group1Done;
    for (size_t i = 0; i + 1 < log.size(); ++i) {
      const sim::Bytes& b = log[i].bytes;
      if (log[i].fromMaster && b.size() == 8 && b[1] == 0x03 && (b[2] << 8 | b[3]) == 352 && !log[i + 1].fromMaster) {
        group1Done = log[i + 1].t;
        break;
      }
    }
    ASSERT_TRUE(group1Done.has_value());
    const auto first = std::find_if(builds.begin(), builds.end(), [](const auto& b) { return b.first == 0; });
    ASSERT_NE(first, builds.end());
    EXPECT_LT(*group1Done, first->second);
  });
}

// A group-1 read that gets no answer: the completion reports it as for any
// page read, and the blocks are copied from the image as last read.
TEST_F(Mn5Protocol, SimulatedFailedGroupReadIsReportedAndTheProtocolComplete) {
  HeldCase([&] {
    sim::Slave& slave = term_.AddVariant(5, "VT23-MN5");
    OpenAddress(5);
    Settle();
    TForm1& f = *form_;
    const uint16_t before = f.Device->RegImage[258];
    {
      auto lock = term_.Lock();
      slave.regs[258] = static_cast<uint16_t>(before + 1);
      // Reads answer as usual, but the one from 256 is refused.
      slave.functions[0x03] = [](sim::Slave& s, const sim::Bytes& req) -> std::optional<sim::Bytes> {
        const int start = req[2] << 8 | req[3], count = req[4] << 8 | req[5];
        if (start == 256) return sim::Bytes{s.address, 0x83, 0x02};
        sim::Bytes reply{s.address, 0x03, static_cast<uint8_t>(2 * count)};
        for (int r = start; r < start + count; ++r) {
          reply.push_back(static_cast<uint8_t>(s.regs[r] >> 8));
          reply.push_back(static_cast<uint8_t>(s.regs[r]));
        }
        return reply;
      };
    }
    vcl::ResetTestHooks();
    vcl::SetModalResponder(window_test::AnswerOk);
    const Sheet s = Export();
    EXPECT_EQ(Messages(), std::vector<String>{"Терминал не отвечает"});
    EXPECT_EQ(f.ThreadError, 0);
    const int t = FindRow(s, "1-я Группа уставок");
    ASSERT_GT(t, 0);
    ASSERT_GT(FindRow(s, "2-я Группа уставок", t), 0);
    ASSERT_GT(FindRow(s, "Осциллогаф", t), 0);
    EXPECT_EQ(s.Text(FindRow(s, "МТЗ 1-1 I сраб. от 1 до 120 A ш. 0,1 A", t), 3),
              U8(platform::FloatToStr(before * 0.1)));
  });
}

// Port closed: the header's oscillograph read, both list clicks and the
// section's own read each say so, and the whole protocol is still written.
TEST_F(Mn5Protocol, ClosedPortSaysSoFourTimesAndTheProtocolIsComplete) {
  HeldCase([&] {
    term_.AddVariant(5, "VT23-MN5");
    OpenAddress(5);
    Settle();
    CloseComPort(nullptr);
    vcl::ResetTestHooks();
    vcl::SetModalResponder(window_test::AnswerOk);
    const Sheet s = Export();
    EXPECT_EQ(Messages(), std::vector<String>(4, "COM not open"));
    const int t = FindRow(s, "1-я Группа уставок");
    ASSERT_GT(t, 0);
    const int osc = FindRow(s, "Осциллогаф", t);
    ASSERT_GT(osc, 0);
    EXPECT_EQ(s.Text(osc + 39, 2), U8("Разр. повт. пуска"));
    EXPECT_FALSE(s.Text(osc + 39, 3).empty());
  });
}

}  // namespace
