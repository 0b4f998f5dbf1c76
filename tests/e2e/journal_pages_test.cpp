// The journal pages through the real window: the load buttons start the
// journal commands against the simulated terminal, the grids show the rows.
#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/opening_fixture.h"
#include "support/held_retry.h"
#include "journals/journalpage.h"
#include "journals/readers.h"
#include "link/thread.h"
#include "vcl/graphics.h"
#include "support/testhooks.h"

namespace {

namespace fs = std::filesystem;
using opening_test::OpeningWindow;
using window_test::Messages;

// Sets reply word k (high byte first) of a record whose head starts at `head`.
void Word(sim::Record& r, size_t head, size_t k, uint16_t v) { r.SetWord(k - head, v); }
// Writes one byte at reply byte k into the record at k - head, just as Word does for a 16-bit
// word, so the tests can give positions as they stand in the terminal's reply.
void Byte(sim::Record& r, size_t head, size_t k, uint8_t v) { r.SetByte(k - head, v); }

// The time column shows this stamp as kTime, so tests compare column 1 of a row against kTime to
// prove the row came from a kStamp record.
const sim::Stamp kStamp{24, 3, 11, 12, 30, 1, 0};
constexpr const char* kTime = "11/03/2024  12.30.01";

// Fixture for the journal tests. It opens a simulated variant at address 3, swaps a slave's
// records under the terminal lock, clicks a button and lets the window settle, and reads back from
// the wire log which records were requested.
class JournalWindow : public OpeningWindow {
 protected:
  // The hooks are reset after the opening so that messages raised while opening do not show up in
  // a later Messages() check. Every modal dialog is then answered with OK.
  sim::Slave& Open(const char* model) {
    // The returned slave is the one whose record lists SetFaults and SetOltc replace.
    sim::Slave& s = term_.AddVariant(3, model);
    OpenAddress(3);
    vcl::ResetTestHooks();
    vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
    return s;
  }
  // Replaces the fault records while holding the terminal's lock. SetOltc does the same for the
  // tap-changer list.
  void SetFaults(sim::Slave& s, std::vector<sim::Record> records) {
    auto lock = term_.Lock();
    s.faults = std::move(records);
  }
  void SetOltc(sim::Slave& s, std::vector<sim::Record> records) {
    auto lock = term_.Lock();
    s.oltc = std::move(records);
  }
  // The click and Settle run inside Exchange, so the command and its replies have been handled
  // before Click returns.
  void Click(const char* button) {
    Exchange([&] {
      form_->Find<TButton>(button)->Click();
      Settle();
    });
  }
  // Record pairs (a, b) of the requests of one function, in order.
  std::vector<std::pair<int, int>> Pairs(uint8_t function) {
    std::vector<std::pair<int, int>> pairs;
    // Only master frames that are not garbage, are at least six bytes long and carry the function
    // in byte 1 count. Bytes 2-3 and 4-5 are read high byte first. For example, 03 20 00 02 00 01
    // gives the pair (2, 1).
    for (const sim::Frame& fr : term_.Log())
      if (fr.fromMaster && !fr.garbage && fr.bytes.size() >= 6 && fr.bytes[1] == function)
        pairs.emplace_back(fr.bytes[2] << 8 | fr.bytes[3], fr.bytes[4] << 8 | fr.bytes[5]);
    return pairs;
  }
  // Gives n identical records of the given length and cause, all stamped kStamp.
  std::vector<sim::Record> Many(uint8_t length, int n, uint8_t cause) {
    std::vector<sim::Record> v;
    for (int i = 0; i < n; ++i) v.push_back(sim::MakeFaultRecord(length, kStamp, cause));
    return v;
  }
};

// Checks the journal page controls as they stand at startup. The three load buttons are bold and
// enabled, their status labels are red, bold and hidden, and the export buttons are disabled.
// Timer5 is off with a 10 ms interval, and both note labels sit on their own tab sheets.
TEST_F(JournalWindow, PageControls) {
  TForm1& f = *form_;
  for (const char* name : {"Reestr_Load", "Reestr_Sb_Load", "Reestr_RPN_Load"}) {
    SCOPED_TRACE(name);
    auto* b = f.Find<TButton>(name);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Caption(), "Загрузка журнала");
    EXPECT_TRUE(b->Font()->Style().Contains(fsBold));
    EXPECT_TRUE(b->Enabled());
  }
  for (const char* name : {"Reestr_Load_L", "Reestr_Load_SB_L", "Reestr_RPN_Load_L"}) {
    SCOPED_TRACE(name);
    auto* l = f.Find<TLabel>(name);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Caption(), "Загрузка");
    EXPECT_EQ(l->Font()->Color(), clRed);
    EXPECT_TRUE(l->Font()->Style().Contains(fsBold));
    EXPECT_FALSE(l->Visible());
  }
  for (const char* name : {"SaveExcel", "SaveExcel_Sb", "SaveExcel_RPN"}) {
    SCOPED_TRACE(name);
    auto* b = f.Find<TButton>(name);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Caption(), "Сохранить в файл");
    EXPECT_FALSE(b->Enabled());
  }
  auto* t5 = f.Find<TTimer>("Timer5");
  ASSERT_NE(t5, nullptr);
  EXPECT_FALSE(t5->Enabled());
  EXPECT_EQ(t5->Interval(), 10);
  // The timer is switched on and its handler is fired directly once, to show that a single tick
  // turns it off again.
  t5->SetEnabled(true);
  t5->OnTimer(t5);
  EXPECT_FALSE(t5->Enabled());
  const String note =
      "*- дискретные входы и выходы считаются с лево на право начиная с первого входа либо выхода";
  EXPECT_EQ(f.Find<TLabel>("JournalNote")->Caption(), note);
  EXPECT_EQ(f.Find<TLabel>("EventNote")->Caption(), note);
  EXPECT_EQ(f.Find<TLabel>("JournalNote")->Parent(), f.TabSheet6);
  EXPECT_EQ(f.Find<TLabel>("EventNote")->Parent(), f.TabSheet11);
}

// One record per variant in its own layout, and the cells the user sees.
struct VariantRow {
  // Label printed for the case and used as its name in the instantiation.
  const char* label;
  const char* model;
  // Builds the record when the case runs; the cases use Word and Byte positions relative to
  // kShortHead or kLongHead.
  std::function<sim::Record()> record;
  // Pairs of column and the text expected in row 1 of the grid; columns not listed are not
  // checked.
  std::vector<std::pair<int, std::string>> cells;
};

// Makes gtest print a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const VariantRow& c, std::ostream* os) { *os << c.label; }

// Builds one fault record per model in that model's layout. M5 writes relative to the short head
// and the others relative to the long head. The expected cells show the scaling, for example word
// 17 = 10512 on J7 gives "10,51", word 70 = 1234 on MN5 gives "12,34", and word 15 = 1234 on UX
// gives "1,234".
std::vector<VariantRow> VariantRows() {
  using sim::kLongHead;
  using sim::kShortHead;
  return {
      {"M5", "VT23-M5",
       [] {
         auto r = sim::MakeFaultRecord(36, kStamp, 1, 5, 1);
         Word(r, kShortHead, 18, 500);
         Word(r, kShortHead, 28, 40);
         Word(r, kShortHead, 32, 100);
         Byte(r, kShortHead, 38, 2);
         return r;
       },
       {{0, "1"}, {1, kTime}, {2, "МТЗ1-1"}, {3, "1010000000000"}, {4, "100000000000"}, {5, "200"},
        {10, "10"}, {13, "Сильно инверс."}, {14, "40"}}},
      {"J3", "VT23-J3",
       [] {
         auto r = sim::MakeFaultRecord(38, kStamp, 1, 3, 0x81);
         Word(r, kLongHead, 19, 10000);
         Word(r, kLongHead, 39, 60);
         return r;
       },
       {{2, "ЗМН1"}, {3, "11"}, {4, "10000001"}, {5, "6"}, {15, "60"}}},
      {"J7", "VT23-J7",
       [] {
         auto r = sim::MakeFaultRecord(30, kStamp, 3, 31, 1);
         Word(r, kLongHead, 17, 10512);
         Word(r, kLongHead, 25, 100);
         Byte(r, kLongHead, 33, 0x01);
         return r;
       },
       {{2, "Непрерывный ход"}, {3, "11111"}, {4, "10000000"}, {5, "10,51"}, {9, ""}, {11, "Диспетчер"},
        {12, "100"}}},
      {"KPDN7L", "KPDN7L",
       [] {
         auto r = sim::MakeFaultRecord(19, kStamp, 7, 0xFF, 2);
         Word(r, kLongHead, 19, 22000);
         return r;
       },
       {{2, "Rиз. < Rиз. мин. авар.  "}, {3, "11111111"}, {4, "01"}, {5, "220"}, {7, ""}}},
      {"MN5", "VT23-MN5",
       [] {
         auto r = sim::MakeFaultRecord(68, kStamp, 1, 1, 2);
         Word(r, kLongHead, 19, 500);
         Word(r, kLongHead, 57, 40);
         Byte(r, kLongHead, 69, 0x81);
         Word(r, kLongHead, 70, 1234);
         return r;
       },
       {{2, "МТЗ1-1"}, {3, "1000000000000000"}, {4, "0100000000000000"}, {5, "200"},
        {27, "Норм. инверс."}, {28, "40"}, {31, "линейный"}, {32, "А"}, {33, "12,34"}}},
      {"M7", "VT23-M7",
       [] {
         auto r = sim::MakeFaultRecord(16, kStamp, 18);
         Word(r, kLongHead, 15, 500);
         Word(r, kLongHead, 17, 40);
         return r;
       },
       {{0, "1"}, {1, kTime}, {2, "АПВ1 не успешное "}, {3, "200"}, {4, "40"}}},
      {"FR5", "VT23-FR5",
       [] {
         auto r = sim::MakeFaultRecord(70, kStamp, 10);
         Word(r, kLongHead, 69, 125);
         Byte(r, kLongHead, 73, 3);
         return r;
       },
       {{2, "ДТ1-1"}, {26, ""}, {27, "1,25"}, {29, "3"}}},
      {"M57", "VT23-M57",
       [] {
         auto r = sim::MakeFaultRecord(38, kStamp, 92);
         Word(r, kLongHead, 25, 120);
         Word(r, kLongHead, 29, 40);
         Word(r, kLongHead, 31, 10);
         Word(r, kLongHead, 37, 52);
         Byte(r, kLongHead, 39, 0x90);
         return r;
       },
       {{2, "УРОВ 1-2"}, {8, "4,8"}, {12, ""}, {13, ""}, {14, "40"}, {16, "расчётное"}, {17, "А"}}},
      {"UX", "VT23-UX",
       [] {
         auto r = sim::MakeFaultRecord(16, kStamp, 5);
         Word(r, kLongHead, 15, 1234);
         return r;
       },
       {{0, "1"}, {1, kTime}, {2, "Неизвесное"}, {3, "1,234"}}},
  };
}

// Runs RecordShowsInItsColumns once for each VariantRow, with the JournalWindow fixture.
class FaultJournalVariant : public JournalWindow, public ::testing::WithParamInterface<VariantRow> {};

TEST_P(FaultJournalVariant, RecordShowsInItsColumns) {
  HeldCase([&] {
    const VariantRow& v = GetParam();
    sim::Slave& s = Open(v.model);
    SetFaults(s, {v.record()});
    TForm1& f = *form_;
    f.Reestr->SetCells(1, 1, "old");
    Click("Reestr_Load");
    EXPECT_EQ(Messages(), std::vector<String>{});
    // Two rows means the header plus exactly one record row.
    EXPECT_EQ(f.Reestr->RowCount(), 2);
    for (const auto& [col, text] : v.cells) EXPECT_EQ(f.Reestr->Cells(col, 1), text) << "column " << col;
    EXPECT_EQ(f.Reestr->Cells(1, 1), kTime);
    EXPECT_TRUE(f.Find<TButton>("SaveExcel")->Enabled());
    EXPECT_FALSE(f.Find<TLabel>("Reestr_Load_L")->Visible());
  });
}

// Each instance is named by its label, for example
// Variants/FaultJournalVariant.RecordShowsInItsColumns/M5.
INSTANTIATE_TEST_SUITE_P(Variants, FaultJournalVariant, ::testing::ValuesIn(VariantRows()),
                         [](const auto& info) { return std::string(info.param.label); });

// Two records are read per model. The first request is always (0, 0), the count. M5 then asks (0,
// 1) and (0, 2), while J3 and FR5 ask (1, 1) and (2, 1).
TEST_F(JournalWindow, RequestPairsByVariant) {
  HeldCase([&] {
    struct Case {
      const char* model;
      uint8_t length;
      std::vector<std::pair<int, int>> pairs;
    };
    const Case cases[] = {
        {"VT23-M5", 36, {{0, 0}, {0, 1}, {0, 2}}},
        {"VT23-J3", 38, {{0, 0}, {1, 1}, {2, 1}}},
        {"VT23-FR5", 70, {{0, 0}, {1, 1}, {2, 1}}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.model);
      sim::Slave& s = Open(c.model);
      SetFaults(s, Many(c.length, 2, 1));
      // The log is cleared after the opening, so Pairs sees only this read's requests.
      term_.ClearLog();
      Click("Reestr_Load");
      EXPECT_EQ(Pairs(0x20), c.pairs);
    }
  });
}

// One J3 terminal serves every case. 100 records give 101 rows, while 101 records are over the
// limit and read as an empty journal. Each injected fault must bring the no-answer message and
// switch auto-update off.
TEST_F(JournalWindow, CountsAndFailures) {
  HeldCase([&] {
    struct Case {
      const char* label;
      int records;
      int failAt;  // request number that gets the fault (0: none; 1: the count)
      int rowCount;
      bool exportEnabled;
      bool message;
      // Cases that give no kind get Silence; the silent cases are placed last.
      sim::Fault fault = sim::Fault::Silence;
    };
    const Case cases[] = {
        {"Empty", 0, 0, 2, false, false},
        {"Hundred", 100, 0, 101, true, false},
        {"HundredAndOne", 101, 0, 2, false, false},
        // A reply sent twice in one burst is no record; nor is a copy that comes
        // in front of the next reply. Any row before may be shifted: none of
        // this read's rows stays.
        {"Record3Twice", 5, 4, 4, false, true, sim::Fault::Twice},
        {"Record2AgainBeforeRecord3", 5, 3, 4, false, true, sim::Fault::Again},
        {"CountTwice", 5, 1, 4, false, true, sim::Fault::Twice},
        {"CountWithOneByteMore", 5, 1, 4, false, true, sim::Fault::GarbageAfter},
        // Silence latches the link: last. The row before a record that fails
        // may be a copy taken in its place: record 1 stays.
        {"SilentAtRecord3", 5, 4, 2, false, true},
        {"SilentCount", 5, 1, 4, false, true},
    };
    // Opened once, so a case's leftover state meets the next case; that is why the rows are reset
    // at the top of each loop.
    sim::Slave& s = Open("VT23-J3");
    TForm1& f = *form_;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label);
      // Rows of an earlier read: four rows with a marker.
      f.Reestr->SetRowCount(4);
      // Column 2 of the three data rows is marked, so a failed read can be told apart from a read
      // that rewrote the rows.
      for (int r = 1; r < 4; ++r) f.Reestr->SetCells(2, r, "old");
      f.Find<TButton>("SaveExcel")->SetEnabled(false);
      SetFaults(s, Many(38, c.records, 1));
      if (c.failAt > 0) {
        // Lets the first failAt - 1 requests of function 0x20 through untouched, so the next fault
        // hits request failAt. With failAt 4, the count and two records pass and the fourth
        // request gets the fault.
        if (c.failAt > 1) term_.InjectFault({.kind = sim::Fault::None, .count = c.failAt - 1, .onlyFunction = 0x20});
        // The garbage byte is used only by the GarbageAfter kind.
        term_.InjectFault({.kind = c.fault, .count = 1, .onlyFunction = 0x20, .garbage = {0x00}});
      }
      Click("Reestr_Load");
      // Faults not yet used must not carry over into the next case's read.
      term_.ClearFaults();
      EXPECT_EQ(f.Reestr->RowCount(), c.rowCount);
      EXPECT_EQ(f.Find<TButton>("SaveExcel")->Enabled(), c.exportEnabled);
      EXPECT_FALSE(f.Find<TLabel>("Reestr_Load_L")->Visible());
      EXPECT_EQ(Messages(), c.message ? std::vector<String>{"Терминал не отвечает"} : std::vector<String>{});
      // Empty and over-limit reads show the no-events text with an empty time. Failures at the
      // count, and non-silent faults, leave the marked rows. Silence at record 3 keeps the rows
      // read before it, numbered from 1 in column 0.
      if (c.records == 0 || c.records == 101) {
        EXPECT_EQ(f.Reestr->Cells(2, 1), "Нет событий");
        EXPECT_EQ(f.Reestr->Cells(1, 1), "");
      } else if (c.failAt == 1 || c.fault != sim::Fault::Silence) {
        EXPECT_EQ(f.Reestr->Cells(2, 1), "old");
        EXPECT_EQ(f.Reestr->Cells(2, 3), "old");
      } else {
        EXPECT_EQ(f.Reestr->Cells(2, 1), "ЗМН1");
        EXPECT_EQ(f.Reestr->Cells(0, c.rowCount - 1), std::to_string(c.rowCount - 1));
      }
      if (c.message) {
        EXPECT_EQ(f.AutoUpdate, 0);
      }
      // Clears this case's messages and restores the OK responder before the next case.
      vcl::ResetTestHooks();
      vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
    }
  });
}

// The terminal answers record 3's request with a copy of record 2 and holds
// the real reply 1, 20, 200 or 400 ms behind it, at wire pace: no row shows
// a record under another's number, the read fails with the message of a
// failed record and nothing can be exported. 20 ms: the copy moved every
// later reply one place back, and none of this read's rows stays. 400 ms
// (past the read window): the next record finds no reply, and the copy's row
// goes with it.
TEST_F(JournalWindow, ACopyAheadOfTheRealReplyLeavesNoWrongRow) {
  HeldCase([&] {
    sim::Slave& s = Open("VT23-J3");
    TForm1& f = *form_;
    // At 19200 baud each frame takes real time on the wire, so the gap between the copy and the
    // held reply matters.
    term_.SetWireBaud(19200);
    std::vector<sim::Record> records;
    for (uint8_t n = 1; n <= 5; ++n) records.push_back(sim::MakeFaultRecord(38, {24, 3, n, 12, 30, 1, 0}, 1));
    SetFaults(s, records);
    for (const int apartMs : {1, 20, 200, 400}) {
      const std::string what = std::to_string(apartMs) + " ms";
      SCOPED_TRACE(what);
      // A terminal that a loaded machine holds up past the read interval is
      // one the rule cannot catch: such a try says nothing and is made again.
      held::TryWhileHeld(what, [&]() -> held::Try {
        f.Reestr->SetRowCount(4);
        for (int r = 1; r < 4; ++r) f.Reestr->SetCells(1, r, "old");
        // Taken before the read so the wait below can count this read's writes, plus the held
        // reply.
        const size_t writes = term_.WritesDone(), requests = term_.RequestCount();
        term_.ClearLog();
        // The first two requests of 0x20 pass; the third is answered with a copy, and its real
        // reply follows apartMs behind.
        term_.InjectFault({.kind = sim::Fault::None, .count = 2, .onlyFunction = 0x20});
        term_.InjectFault({.kind = sim::Fault::Again, .onlyFunction = 0x20, .apart = std::chrono::milliseconds(apartMs)});
        sim::HeldBounds bounds;
        {
          // The clock spans only the click, so the bounds cover this read's requests at 19200
          // baud.
          held::RequestClock clock;
          Click("Reestr_Load");
          bounds = clock.Bounds(19200);
        }
        // The assumed gap and the allowed lateness are set on the bounds before they are checked
        // against the log.
        bounds.apart = std::chrono::milliseconds(apartMs);
        bounds.lateBehind = std::chrono::milliseconds(20);
        term_.ClearFaults();
        const std::vector<String> messages = Messages();
        vcl::ResetTestHooks();
        vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
        // The held reply has gone out before the next read.
        held::Received(term_, requests + bounds.requests);
        term_.WaitForWrites(writes + (term_.RequestCount() - requests) + 1, std::chrono::seconds(5));
        // When the log shows the machine delayed frames beyond these bounds, the try says nothing
        // and is made again.
        if (auto why = sim::HeldUp(term_.Log(), bounds)) return why;
        EXPECT_EQ(messages, std::vector<String>{"Терминал не отвечает"});
        EXPECT_FALSE(f.Find<TButton>("SaveExcel")->Enabled());
        // Each row either still reads "old" or carries its own record: row 3 must start with
        // "03/". At 20 ms no row may change at all.
        for (int r = 1; r < f.Reestr->RowCount(); ++r) {
          const String cell = f.Reestr->Cells(1, r);
          if (cell == "old") continue;
          EXPECT_NE(apartMs, 20) << "row " << r << " stayed: " << cell;
          char own[16];
          std::snprintf(own, sizeof own, "%02d/", r);
          EXPECT_EQ(cell.substr(0, 3), own) << "row " << r;
        }
        if (apartMs == 20) {
          EXPECT_EQ(f.Reestr->RowCount(), 4);
        }
        // At 200 and 400 ms the read may lose rows but must not add any.
        if (apartMs >= 200) {
          EXPECT_LE(f.Reestr->RowCount(), 4);
        }
        return std::nullopt;
      });
    }
    // Resets the wire pace set above.
    term_.SetWireBaud(0);
  });
}

// The same words give "1,2" in column 8 when the specification text at position 6 starts with '2',
// and "4,8" when it starts with '3'.
TEST_F(JournalWindow, M57ZeroSequenceRatioFollowsTheSpecificationText) {
  HeldCase([&] {
    for (const char first : {'2', '3'}) {
      SCOPED_TRACE(first);
      sim::Slave& s = term_.AddVariant(3, "VT23-M57");
      {
        // The text is set under the lock before OpenAddress, so the opening reads it.
        auto lock = term_.Lock();
        s.SetText(6, std::string(1, first) + "-5A-220V-50Hz", 14);
      }
      OpenAddress(3);
      vcl::ResetTestHooks();
      auto r = sim::MakeFaultRecord(38, kStamp, 1);
      Word(r, sim::kLongHead, 25, 120);
      Word(r, sim::kLongHead, 29, 40);
      Word(r, sim::kLongHead, 31, 10);
      SetFaults(s, {r});
      Click("Reestr_Load");
      EXPECT_EQ(form_->Reestr->Cells(8, 1), first == '2' ? "1,2" : "4,8");
    }
  });
}

// The first read leaves curve text in column 13 of row 2. The second read, with curve 9 and cause
// 9, must blank that cell and column 5 instead of keeping the old values.
TEST_F(JournalWindow, OlderRecordsLeaveNothingBehind) {
  HeldCase([&] {
    sim::Slave& s = Open("VT23-M5");
    TForm1& f = *form_;
    auto withCurve = [](uint8_t curve, uint8_t cause) {
      auto r = sim::MakeFaultRecord(36, kStamp, cause);
      Byte(r, sim::kShortHead, 38, curve);
      return r;
    };
    SetFaults(s, {withCurve(2, 1), withCurve(2, 1)});
    Click("Reestr_Load");
    ASSERT_EQ(f.Reestr->Cells(13, 2), "Сильно инверс.");
    SetFaults(s, {withCurve(9, 1), withCurve(2, 9)});
    Click("Reestr_Load");
    EXPECT_EQ(f.Reestr->Cells(13, 1), "");
    EXPECT_EQ(f.Reestr->Cells(2, 2), "АПВ1-1");
    EXPECT_EQ(f.Reestr->Cells(13, 2), "");
    EXPECT_EQ(f.Reestr->Cells(5, 2), "");
  });
}

// On MN5, word 70 = 65535 shows "L > Max" in column 33. The second record, cause 92 with byte 69 =
// 0x02, must leave columns 26 and 27 empty.
TEST_F(JournalWindow, MN5DistanceMarker) {
  HeldCase([&] {
    sim::Slave& s = Open("VT23-MN5");
    auto r = sim::MakeFaultRecord(68, kStamp, 1);
    Word(r, sim::kLongHead, 70, 65535);
    auto q = sim::MakeFaultRecord(68, kStamp, 92);
    Byte(q, sim::kLongHead, 69, 0x02);
    Word(q, sim::kLongHead, 67, 52);
    SetFaults(s, {r, q});
    Click("Reestr_Load");
    EXPECT_EQ(form_->Reestr->Cells(33, 1), "L > Max");
    EXPECT_EQ(form_->Reestr->Cells(27, 1), "Независимая");
    // Breaker failure of group 2: no characteristic, no operating time.
    EXPECT_EQ(form_->Reestr->Cells(2, 2), "УРОВ 1-2");
    EXPECT_EQ(form_->Reestr->Cells(26, 2), "");
    EXPECT_EQ(form_->Reestr->Cells(27, 2), "");
  });
}

// Tap-changer record with fixed words: word 17 = 10512 shows "10,51" and word 25 = 100 shows
// "100". Word 31 = 65535 appears as the last column. Cause and mode vary per call.
sim::Record Switching(uint8_t cause, uint8_t mode) {
  auto r = sim::MakeFaultRecord(30, kStamp, cause, 31, 1);
  Word(r, sim::kLongHead, 17, 10512);
  Word(r, sim::kLongHead, 25, 100);
  Word(r, sim::kLongHead, 31, 65535);
  Byte(r, sim::kLongHead, 33, mode);
  return r;
}

// Reading the switching journal uses function 0x17, with pairs (0, 0), (1, 1) and (2, 1) for two
// records. Row 1 is checked in full, and row 2 (cause 0x04, mode 0x05) must leave column 10 empty.
TEST_F(JournalWindow, SwitchingJournal) {
  HeldCase([&] {
    sim::Slave& s = Open("VT23-J7");
    TForm1& f = *form_;
    SetOltc(s, {Switching(0x13, 0x12), Switching(0x04, 0x05)});
    term_.ClearLog();
    Click("Reestr_RPN_Load");
    EXPECT_EQ(Messages(), std::vector<String>{});
    EXPECT_EQ(Pairs(0x17), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 1}}));
    EXPECT_EQ(f.Reestr_RPN->RowCount(), 3);
    EXPECT_EQ(vcl::RowTexts(f.Reestr_RPN, 1),
              (std::vector<String>{"1", kTime, "Перекл. на больше автомат. ", "11111", "10000000", "10,51", "0",
                                   "0", "0", "Автомат", "U1 с конт. U2", "100", "0", "0", "65535"}));
    EXPECT_EQ(f.Reestr_RPN->Cells(2, 2), "Перекл. на меньше");
    EXPECT_EQ(f.Reestr_RPN->Cells(10, 2), "");
    EXPECT_TRUE(f.Find<TButton>("SaveExcel_RPN")->Enabled());
    EXPECT_FALSE(f.Find<TLabel>("Reestr_RPN_Load_L")->Visible());
  });
}

// The switching journal's limit is 50, so 51 records read as empty. Unlike the fault journal, the
// export button is expected to be enabled here even after a failed read.
TEST_F(JournalWindow, SwitchingCountsAndFailure) {
  HeldCase([&] {
    sim::Slave& s = Open("VT23-J7");
    TForm1& f = *form_;
    struct Case {
      const char* label;
      int records;
      int failAt;
      int rowCount;
    };
    const Case cases[] = {{"Fifty", 50, 0, 51}, {"FiftyOne", 51, 0, 2}, {"SilentAtRecord3", 5, 4, 2}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label);
      // Every record is Switching(0x00, 0x00), which shows "Перекл. на меньше ТУ по USB" in column
      // 2.
      std::vector<sim::Record> v(static_cast<size_t>(c.records), Switching(0x00, 0x00));
      SetOltc(s, v);
      if (c.failAt > 0) {
        term_.InjectFault({.kind = sim::Fault::None, .count = c.failAt - 1, .onlyFunction = 0x17});
        term_.InjectFault({.kind = sim::Fault::Silence, .count = 1, .onlyFunction = 0x17});
      }
      Click("Reestr_RPN_Load");
      term_.ClearFaults();
      EXPECT_EQ(f.Reestr_RPN->RowCount(), c.rowCount);
      EXPECT_EQ(f.Reestr_RPN->Cells(2, 1), c.records > 50 ? "Нет событий" : "Перекл. на меньше ТУ по USB");
      EXPECT_TRUE(f.Find<TButton>("SaveExcel_RPN")->Enabled());
      EXPECT_EQ(Messages(), c.failAt ? std::vector<String>{"Терминал не отвечает"} : std::vector<String>{});
      vcl::ResetTestHooks();
      vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
    }
  });
}

// What the user starts on a journal page or the oscillogram list, with its
// grid, export button and status label.
struct Reading {
  const char* label;
  const char* model;
  uint8_t function;
  const char* button;
  const char* grid;
  const char* exportButton;
  const char* statusLabel;
};
constexpr Reading kFaults{"fault journal", "VT23-MN5", 0x20, "Reestr_Load", "Reestr", "SaveExcel", "Reestr_Load_L"};
constexpr Reading kEvents{"event journal", "VT23-MN5", 0x18, "Reestr_Sb_Load", "ReestrSb", "SaveExcel_Sb",
                          "Reestr_Load_SB_L"};
constexpr Reading kSwitchings{"switching journal", "VT23-J7", 0x17, "Reestr_RPN_Load", "Reestr_RPN",
                              "SaveExcel_RPN", "Reestr_RPN_Load_L"};
// The oscillogram list has no export button or status label; only AnEmptyReadEndsWithTheQuietToo
// uses it, and it never touches those two fields.
constexpr Reading kOscList{"oscillogram list", "VT23-MN5", 0x14, "OscButton", "Oscillog", nullptr, nullptr};

// n records of the reading's kind in the terminal.
void Fill(sim::Terminal& term, sim::Slave& s, const Reading& r, int n) {
  auto lock = term.Lock();
  const sim::Stamp t{24, 3, 11, 12, 30, 1, 0};
  s.faults.clear();
  s.events.clear();
  s.oltc.clear();
  s.oscillograms.clear();
  for (int i = 0; i < n; ++i) {
    if (r.function == 0x20) s.faults.push_back(sim::MakeFaultRecord(68, t, 1));
    if (r.function == 0x18) s.events.push_back(sim::MakeEventRecord(t, 0x101, 0, 250));
    if (r.function == 0x17) s.oltc.push_back(sim::MakeFaultRecord(30, t, 0x12));
  }
}

// Opens the model at address 3; an opening a loaded machine held up past the
// read window says nothing of the journals and is made again. Null when
// every try was held up (the case is skipped) or the opening failed.
sim::Slave* OpenWhole(sim::Terminal& term, const char* model, const std::function<void()>& open) {
  sim::Slave* s = nullptr;
  bool opened = false;
  held::TryWhileHeld(std::string("the opening of ") + model, [&]() -> held::Try {
    s = &term.AddVariant(3, model);
    term.ClearLog();
    const size_t requests = term.RequestCount();
    sim::HeldBounds bounds;
    {
      held::RequestClock clock;
      open();
      bounds = clock.Bounds();
    }
    // The messages are read before the reset, because the reset clears them.
    const std::vector<String> messages = window_test::Messages();
    vcl::ResetTestHooks();
    vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
    // A clean opening ends the tries at once with the slave returned.
    if (messages.empty()) {
      opened = true;
      return std::nullopt;
    }
    // A failed opening that the machine held up is tried again. A failure with the terminal in
    // time is recorded and leaves the result null.
    if (auto why = held::HeldOn(term, requests, bounds)) return why;
    ADD_FAILURE() << "the opening of " << model << " failed with the terminal in time: " << messages.front();
    return std::nullopt;
  });
  return opened ? s : nullptr;
}

// The time the terminal finished writing its last frame.
std::chrono::steady_clock::time_point LastReplyWritten(const std::vector<sim::Frame>& log) {
  std::chrono::steady_clock::time_point last{};
  for (const sim::Frame& fr : log)
    if (!fr.fromMaster && fr.written) last = std::max(last, *fr.written);
  return last;
}

// An empty journal or list (count 0, or above the journal's limit) is one
// exchange, and still ends with the line quiet for 50 ms: a ninth byte of
// the count reply 10 ms after it fails the read ("Терминал не отвечает", the
// grid as it was) instead of showing an empty journal.
TEST_F(JournalWindow, AnEmptyReadEndsWithTheQuietToo) {
  // The fault, event and oscillogram readings share the MN5 terminal and the switching cases use
  // J7, so only two openings are made. A count of 101 or 201, and 51 for switching, is over the
  // journal's limit.
  HeldCase([&] {
    struct Case {
      Reading reading;
      int count;
    };
    // One opening per terminal (the cases of one model together).
    const Case cases[] = {
        {kFaults, 0}, {kFaults, 101}, {kEvents, 0}, {kEvents, 201}, {kOscList, 0}, {kSwitchings, 0}, {kSwitchings, 51},
    };
    term_.SetWireBaud(19200);
    const char* opened = nullptr;
    sim::Slave* slave = nullptr;
    for (const Case& c : cases) {
      const Reading& r = c.reading;
      // Reopens only when the model changes, which relies on cases of one model being listed
      // together.
      if (!opened || std::string(opened) != r.model) {
        slave = OpenWhole(term_, r.model, [this] { OpenAddress(3); });
        // A skipped opening ends the whole test, not just this case.
        if (!slave) return;
        opened = r.model;
      }
      Fill(term_, *slave, r, c.count);
      TForm1& f = *form_;
      TStringGrid* grid = f.Find<TStringGrid>(r.grid);
      ASSERT_NE(grid, nullptr) << r.grid;
      // Each case is read first with a stray byte after the count reply, then without one.
      for (const bool byteAfter : {true, false}) {
        SCOPED_TRACE(std::string(r.label) + ", count " + std::to_string(c.count) + (byteAfter ? ", byte after" : ""));
        // A terminal a loaded machine held up past the quiet says nothing: again.
        bool again = false;
        held::TryWhileHeld(std::string(r.label) + ", count " + std::to_string(c.count), [&]() -> held::Try {
          // std::exchange returns false on the first try only. On later tries FreshTry(3) runs,
          // and when it returns true the hooks are reset.
          if (std::exchange(again, true) && FreshTry(3)) {
            vcl::ResetTestHooks();
            vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
          }
          // Every column of two rows is marked, so a failed read shows in any column.
          grid->SetRowCount(3);
          for (int row = 1; row < 3; ++row)
            for (int col = 0; col < grid->ColCount(); ++col) grid->SetCells(col, row, "old");
          if (byteAfter)
            term_.InjectFault({.kind = sim::Fault::GarbageAfter, .onlyFunction = r.function, .garbage = {0x00},
                               .apart = std::chrono::milliseconds(10)});
          term_.ClearLog();
          const size_t requests = term_.RequestCount();
          sim::HeldBounds bounds;
          {
            held::RequestClock clock;
            Click(r.button);
            bounds = clock.Bounds(19200);
          }
          // The byte 10 ms after the reply, 30 ms late, would come after the quiet.
          bounds.apart = std::chrono::milliseconds(10);
          bounds.lateBehind = std::chrono::milliseconds(30);
          term_.ClearFaults();
          const std::vector<String> messages = Messages();
          vcl::ResetTestHooks();
          vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
          if (auto why = held::HeldOn(term_, requests, bounds)) return why;
          // An empty or over-limit count must end the read with that one request.
          EXPECT_EQ(Pairs(r.function).size(), 1u);
          if (byteAfter) {
            EXPECT_EQ(messages, std::vector<String>{"Терминал не отвечает"});
            for (int col = 0; col < grid->ColCount(); ++col) EXPECT_EQ(grid->Cells(col, 1), "old") << col;
          } else {
            EXPECT_EQ(messages, std::vector<String>{});
            EXPECT_EQ(grid->RowCount(), 2);
            // The empty row has no number or time. Only the journals, not the oscillogram list,
            // are expected to show the no-events text.
            EXPECT_EQ(grid->Cells(1, 1), "");
            EXPECT_EQ(grid->Cells(0, 1), "");
            if (r.function != 0x14) {
              EXPECT_EQ(grid->Cells(2, 1), "Нет событий");
            }
          }
          return std::nullopt;
        });
      }
    }
    term_.SetWireBaud(0);
  });
}

// A journal is done, and its rows offered for export, only once the line has
// been quiet for 50 ms after the last reply: the button comes back no sooner,
// and a byte within the quiet fails the fault journal's read without the
// button ever coming back.
TEST_F(JournalWindow, TheExportButtonWaitsForTheQuiet) {
  HeldCase([&] {
    term_.SetWireBaud(19200);
    const char* opened = nullptr;
    sim::Slave* slave = nullptr;
    // Only the three journals are used here; the oscillogram list has no export button to watch.
    for (const Reading& r : {kFaults, kEvents, kSwitchings}) {
      if (!opened || std::string(opened) != r.model) {
        slave = OpenWhole(term_, r.model, [this] { OpenAddress(3); });
        if (!slave) return;
        opened = r.model;
      }
      constexpr int Records = 3;
      Fill(term_, *slave, r, Records);
      TForm1& f = *form_;
      TButton* exportButton = f.Find<TButton>(r.exportButton);
      TLabel* status = f.Find<TLabel>(r.statusLabel);
      for (const bool byteAfter : {false, true}) {
        // The stray-byte case is run only for the fault journal.
        if (byteAfter && r.function != 0x20) continue;
        SCOPED_TRACE(std::string(r.label) + (byteAfter ? ", byte 30 ms after the last reply" : ""));
        held::TryWhileHeld(std::string(r.label) + (byteAfter ? ", byte after" : ""), [&]() -> held::Try {
          FreshTry(3);
          exportButton->SetEnabled(false);
          if (byteAfter) {
            // The count and the first two records pass, so the byte lands 30 ms after the reply to
            // the third and last record.
            term_.InjectFault({.kind = sim::Fault::None, .count = Records, .onlyFunction = r.function});
            term_.InjectFault({.kind = sim::Fault::GarbageAfter, .onlyFunction = r.function, .garbage = {0x00},
                               .apart = std::chrono::milliseconds(30)});
          }
          term_.ClearLog();
          const size_t requests = term_.RequestCount();
          std::optional<std::chrono::steady_clock::time_point> offered;
          sim::HeldBounds bounds;
          {
            held::RequestClock clock;
            f.Find<TButton>(r.button)->Click();
            // Polls for up to 30000, noting the first moment the export button turns enabled. The
            // read is done once no command is busy and the status label has gone.
            EXPECT_TRUE(vcl::RunUntil(
                [&] {
                  if (!offered && exportButton->Enabled()) offered = std::chrono::steady_clock::now();
                  // Done once the page has the outcome: the label goes then.
                  return f.ThreadBusy == 0 && !status->Visible();
                },
                30000));
            Settle();
            bounds = clock.Bounds(19200);
          }
          // The byte 30 ms after the reply, 15 ms late, would come after the quiet.
          bounds.apart = std::chrono::milliseconds(30);
          bounds.lateBehind = std::chrono::milliseconds(15);
          held::Settled(term_, requests + bounds.requests);
          term_.ClearFaults();
          const std::vector<String> messages = Messages();
          vcl::ResetTestHooks();
          vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
          const std::vector<sim::Frame> log = term_.Log();
          if (auto why = sim::HeldUp(log, bounds)) return why;
          EXPECT_EQ(Pairs(r.function).size(), 1u + Records);
          EXPECT_FALSE(status->Visible());
          if (byteAfter) {
            EXPECT_FALSE(offered.has_value()) << "offered before the quiet had decided";
            EXPECT_FALSE(exportButton->Enabled());
            EXPECT_EQ(messages, std::vector<String>{"Терминал не отвечает"});
          } else {
            EXPECT_TRUE(offered.has_value());
            if (offered) {
              // 49 rather than 50 ms leaves one millisecond of slack against the 50 ms quiet.
              EXPECT_GE(*offered - LastReplyWritten(log), std::chrono::milliseconds(49));
            }
            EXPECT_EQ(messages, std::vector<String>{});
          }
          return std::nullopt;
        });
      }
    }
    term_.SetWireBaud(0);
  });
}

// A journal whose reader is missing is a failure the user is told of: the
// grid keeps its rows, the label goes, and nothing reaches the terminal.
TEST_F(JournalWindow, AJournalWithNoReaderFailsAndSaysSo) {
  HeldCase([&] {
    Open("VT23-MN5");
    TForm1& f = *form_;
    // Removes the fault journal's command handler, so the click finds no reader.
    Tread_Modbus::SetCommandHandler(ReadFaultJournalCommand, nullptr);
    f.Reestr->SetRowCount(3);
    f.Reestr->SetCells(2, 1, "old");
    term_.ClearLog();
    Click("Reestr_Load");
    // Puts the handlers back before the checks, so a failed assertion cannot leave later tests
    // without them.
    InstallJournalCommands();
    EXPECT_EQ(Messages(), std::vector<String>{"Терминал не отвечает"});
    EXPECT_TRUE(term_.Log().empty());
    EXPECT_EQ(f.Reestr->RowCount(), 3);
    EXPECT_EQ(f.Reestr->Cells(2, 1), "old");
    EXPECT_FALSE(f.Find<TButton>("SaveExcel")->Enabled());
    EXPECT_FALSE(f.Find<TLabel>("Reestr_Load_L")->Visible());
    // The failure also turns auto-update off, as the failed reads in CountsAndFailures do.
    EXPECT_EQ(f.AutoUpdate, 0);
  });
}

// Opening a second terminal at address 4 must clear the switching grid to one empty row across all
// 15 columns.
TEST_F(JournalWindow, OpeningAnotherTerminalEmptiesTheSwitchingJournal) {
  HeldCase([&] {
    sim::Slave& s = Open("VT23-J7");
    SetOltc(s, {Switching(0x00, 0x00), Switching(0x00, 0x00)});
    Click("Reestr_RPN_Load");
    ASSERT_EQ(form_->Reestr_RPN->RowCount(), 3);
    term_.AddVariant(4, "VT23-J7");
    OpenAddress(4);
    EXPECT_EQ(form_->Reestr_RPN->RowCount(), 2);
    for (int c = 0; c < 15; ++c) EXPECT_EQ(form_->Reestr_RPN->Cells(c, 1), "") << c;
  });
}

// Pictures of the fault journal page (MN5) and the tap-changer journal page
// (J7) with rows read from the terminal, for a person to look at:
// build/artifacts/pages/journal_faults_MN5.png and journal_switching_J7.png.
TEST_F(JournalWindow, ScreenshotsOfThePages) {
  HeldCase([&] {
    const fs::path dir = fs::path(RELAYTOOL_ARTIFACTS_DIR) / "pages";
    fs::create_directories(dir);
    TForm1& f = *form_;
    f.Show();
    auto shoot = [&](TTabSheet* sheet, const char* file) {
      int page = -1;
      // Looks up the page index of the wanted sheet. A sheet that is not found leaves -1 and stops
      // the shot.
      for (int i = 0; i < MainPageCount; ++i)
        if (f.Sheet(i) == sheet) page = i;
      ASSERT_GE(page, 0);
      ASSERT_TRUE(f.PageControl1->SelectPageByUser(page));
      Settle();
      const fs::path png = dir / file;
      fs::remove(png);
      ASSERT_TRUE(vcl::GrabToPng(&f, png.string())) << png;
      // A file over 1000 bytes shows that an image was actually written.
      EXPECT_GT(fs::file_size(png), 1000u);
    };

    sim::Slave& mn5 = Open("VT23-MN5");
    std::vector<sim::Record> faults;
    const uint8_t causes[] = {1, 2, 5, 9, 18, 32, 65, 33};
    for (size_t i = 0; i < std::size(causes); ++i) {
      // Minute and second grow with i, so each row's time differs.
      const sim::Stamp at{24, 3, 11, 12, static_cast<uint8_t>(30 + i), static_cast<uint8_t>(7 * i), 0};
      auto r = sim::MakeFaultRecord(68, at, causes[i], static_cast<uint16_t>(1 << i), static_cast<uint16_t>(2 + i));
      Word(r, sim::kLongHead, 19, static_cast<uint16_t>(500 + 37 * i));
      Word(r, sim::kLongHead, 21, static_cast<uint16_t>(480 + 11 * i));
      Word(r, sim::kLongHead, 23, static_cast<uint16_t>(510 - 9 * i));
      Word(r, sim::kLongHead, 31, static_cast<uint16_t>(10000 + 25 * i));
      Word(r, sim::kLongHead, 57, 40);
      Word(r, sim::kLongHead, 61, 100);
      Word(r, sim::kLongHead, 63, 500);
      Word(r, sim::kLongHead, 67, static_cast<uint16_t>(20 + i));
      // The top bit is always set and the low two bits cycle 0 to 3 over the rows.
      Byte(r, sim::kLongHead, 69, static_cast<uint8_t>(0x80 | (i % 4)));
      Word(r, sim::kLongHead, 70, static_cast<uint16_t>(1234 + 100 * i));
      faults.push_back(r);
    }
    SetFaults(mn5, faults);
    Click("Reestr_Load");
    ASSERT_EQ(f.Reestr->RowCount(), static_cast<int>(faults.size()) + 1);
    EXPECT_EQ(f.Reestr->Cells(2, 1), "МТЗ1-1");
    shoot(f.TabSheet6, "journal_faults_MN5.png");

    sim::Slave& j7 = Open("VT23-J7");
    SetOltc(j7, {Switching(0x13, 0x12), Switching(0x04, 0x05), Switching(0x00, 0x00), Switching(0x13, 0x21)});
    Click("Reestr_RPN_Load");
    ASSERT_EQ(f.Reestr_RPN->RowCount(), 5);
    shoot(f.TabSheet14, "journal_switching_J7.png");
    EXPECT_EQ(Messages(), std::vector<String>{});
  });
}

// Each erase button sends one 0x31 request with the pair (code, 0): 2 for Evens_Erase, 1 for
// Alam_Erase and 3 for Osc_Erase. An exception or silence must bring the message, switch
// auto-update off and put back its caption.
TEST_F(JournalWindow, Erase) {
  HeldCase([&] {
    sim::Slave& s = Open("VT23-M5");
    (void)s;
    TForm1& f = *form_;
    struct Case {
      const char* button;
      sim::Fault fault;
      int code;
      bool message;
    };
    const Case cases[] = {
        {"Evens_Erase", sim::Fault::None, 2, false},
        {"Alam_Erase", sim::Fault::Exception, 1, true},
        {"Osc_Erase", sim::Fault::Silence, 3, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.button);
      // Auto-update is switched on before each click, so the case can show whether a failure turns
      // it off.
      f.AutoUpdate = 1;
      f.Auto->SetCaption("Откл. Автообновление");
      term_.ClearLog();
      term_.InjectFault({.kind = c.fault, .count = 1, .onlyFunction = 0x31});
      f.Find<TButton>(c.button)->Click();
      term_.ClearFaults();
      const auto pairs = Pairs(0x31);
      ASSERT_EQ(pairs.size(), 1u);
      EXPECT_EQ(pairs[0], std::make_pair(c.code, 0));
      EXPECT_EQ(Messages(), c.message ? std::vector<String>{"Терминал не отвечает"} : std::vector<String>{});
      EXPECT_EQ(f.AutoUpdate, c.message ? 0 : 1);
      EXPECT_EQ(f.Auto->Caption(), c.message ? "Автообновление" : "Откл. Автообновление");
      vcl::ResetTestHooks();
    }
  });
}

// No erase request may go out when no terminal is open, when a command stays busy and the wait is
// cancelled, or in emulation mode.
TEST_F(JournalWindow, EraseSendsNothingWithoutAnIdleOpenTerminal) {
  HeldCase([&] {
    TForm1& f = *form_;
    term_.ClearLog();
    f.Find<TButton>("Alam_Erase")->Click();  // no terminal open
    EXPECT_TRUE(Pairs(0x31).empty());

    Open("VT23-M5");
    term_.ClearLog();
    f.ThreadBusy = 1;  // a command that never ends: the wait gives up
    vcl::SetModalResponder([](TForm&) -> TModalResult { return mrCancel; });
    f.Find<TButton>("Alam_Erase")->Click();
    // Clears the busy flag set above so the later clicks are not blocked by it.
    f.ThreadBusy = 0;
    EXPECT_TRUE(Pairs(0x31).empty());

    vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
    // Switches emulation mode on; the assert confirms it before the last click.
    f.Emul_WorckClick(nullptr);
    ASSERT_TRUE(f.EmulationMode);
    term_.ClearLog();
    f.Find<TButton>("Alam_Erase")->Click();
    EXPECT_TRUE(Pairs(0x31).empty());
  });
}

}  // namespace
