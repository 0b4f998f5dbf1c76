// The event journal through the real window against the simulated terminal.
#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <utility>
#include <vector>

#include "e2e/opening_fixture.h"
#include "support/held_retry.h"

namespace {

using opening_test::OpeningWindow;
using window_test::Messages;

// Builds one event record stamped year 12, the given month, day 5, 07:08:09. The default month 3
// gives the kTime cell. Month 0, as in the M5 test's sixth record, makes the row read "Нет
// события" with an empty time cell.
sim::Record Event(uint16_t code, uint16_t value, uint16_t source, uint8_t month = 3) {
  return sim::MakeEventRecord(sim::Stamp{12, month, 5, 7, 8, 9, 0}, code, value, source);
}
// The time cell that every row built by Event with the default month shows.
constexpr const char* kTime = "05/03/2012  07.08.09";

class EventJournal : public OpeningWindow {
 protected:
  // Adds a terminal of the given model at address 3 and opens it through the window. It then
  // resets the hooks so that messages and modal answers from the opening do not count against the
  // load that follows. The returned slave is where the test puts its events.
  sim::Slave& Open(const char* model) {
    sim::Slave& s = term_.AddVariant(3, model);
    OpenAddress(3);
    ResetHooks();
    return s;
  }
  // Resets the window test hooks, then answers every modal form with mrOk so that no dialog holds
  // a load up.
  static void ResetHooks() {
    vcl::ResetTestHooks();
    vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
  }
  // Swaps the slave's event list under the terminal's lock, because the simulated terminal serves
  // requests while the test runs.
  void SetEvents(sim::Slave& s, std::vector<sim::Record> records) {
    auto lock = term_.Lock();
    s.events = std::move(records);
  }
  // Presses the journal's load button inside Exchange and settles, so the whole read has finished
  // before any check.
  void Load() {
    Exchange([&] {
      form_->Find<TButton>("Reestr_Sb_Load")->Click();
      Settle();
    });
  }
  // The master's 0x18 requests since the log was cleared, skipping garbage frames and frames
  // shorter than 6 bytes, as two big-endian words each. For example, bytes 03 18 00 00 00 05 give
  // (0, 5).
  std::vector<std::pair<int, int>> Pairs() {
    std::vector<std::pair<int, int>> pairs;
    for (const sim::Frame& fr : term_.Log())
      if (fr.fromMaster && !fr.garbage && fr.bytes.size() >= 6 && fr.bytes[1] == 0x18)
        pairs.emplace_back(fr.bytes[2] << 8 | fr.bytes[3], fr.bytes[4] << 8 | fr.bytes[5]);
    return pairs;
  }
  // The texts of grid row r; row 0 is the header, so records start at row 1.
  std::vector<String> Row(int r) { return vcl::RowTexts(form_->ReestrSb, r); }
};

TEST_F(EventJournal, M5RowsWithTextsValuesAndSuffixes) {
  HeldCase([&] {
    sim::Slave& s = Open("VT23-M5");
    SetEvents(s, {
                     Event(0x005, 2, 251),
                     Event(0x007, 1, 252),
                     Event(0x102, 15, 0),
                     Event(0x124, 8, 0),
                     Event(0x00D, 1, 250),
                     Event(0x100, 1, 0, 0),
                     Event(0x000, 1, 0),
                     Event(0x500, 3, 0),
                     Event(0x3A2, 5, 0),
                     Event(0x011, 5, 0),
                 });
    // Clears the log so that Pairs sees only this load's requests.
    term_.ClearLog();
    Load();
    TForm1& f = *form_;
    EXPECT_EQ(Messages(), std::vector<String>{});
    // One header row plus one row per record: 10 records give 11.
    EXPECT_EQ(f.ReestrSb->RowCount(), 11);
    // Code 0x00D has no text here and reads "Неизвесное". Row 6 (month 0) and row 7 (code 0) read
    // "Нет события" with no time.
    const std::vector<std::vector<String>> rows = {
        {"1", kTime, "Переключение групп уст. на 2-ю по USB", ""},
        {"2", kTime, "Получена команда ТУ по RS-485 ", "100000000000"},
        {"3", kTime, "Изменение I  сраб. МТЗ 1-1", "1,5 A."},
        {"4", kTime, "Изменение Характеристика МТЗ 3-1", ""},
        {"5", kTime, "Неизвесное", ""},
        {"6", "", "Нет события", ""},
        {"7", "", "Нет события", ""},
        {"8", kTime, "Изменение Время записи осциллограммы", "0,3 сек."},
        {"9", kTime, "Изменение Наз. доп вых реле УРОВ 1-2 ", "KL13"},
        {"10", kTime, "Изменение Адреса реле ", "19200"},
    };
    for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(Row(static_cast<int>(r + 1)), rows[r]) << r + 1;
    // The count request (0,0) comes first. An M5 then asks for record n as (0, n).
    std::vector<std::pair<int, int>> expected = {{0, 0}};
    for (int n = 1; n <= 10; ++n) expected.emplace_back(0, n);
    EXPECT_EQ(Pairs(), expected);
    // A good load leaves the Excel export enabled and the loading label hidden.
    EXPECT_TRUE(f.Find<TButton>("SaveExcel_Sb")->Enabled());
    EXPECT_FALSE(f.Find<TLabel>("Reestr_Load_SB_L")->Visible());
  });
}

TEST_F(EventJournal, J3RowsAndRequestPairs) {
  HeldCase([&] {
    sim::Slave& s = Open("VT23-J3");
    SetEvents(s, {Event(0x102, 0, 250), Event(0x00B, 1, 251), Event(0x003, 0, 0)});
    term_.ClearLog();
    Load();
    EXPECT_EQ(Row(1), (std::vector<String>{"1", kTime, "Изменение ЗМН-1  логик от кнопки ", "И"}));
    EXPECT_EQ(Row(2), (std::vector<String>{"2", kTime, "Очищен журнал событийпо USB", ""}));
    EXPECT_EQ(Row(3), (std::vector<String>{"3", kTime, "Неизвесное", ""}));
    // A J3 asks for record n as (n, 1), the reverse of the M5 order.
    EXPECT_EQ(Pairs(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 1}, {3, 1}}));
  });
}

TEST_F(EventJournal, CountsAndFailures) {
  HeldCase([&] {
    struct Case {
      const char* label;
      int records;
      int failAt;  // request that gets the fault (1: the count), 0 none
      int rowCount;
      // Expected text of column 2 in row 1; "old" means the seeded row was left as it was.
      const char* cell21;
      // Silence unless a case names another fault.
      sim::Fault fault = sim::Fault::Silence;
    };
    // Zero records or more than 200 both end as a 2-row grid reading "Нет событий". Exactly 200
    // gives 201 rows.
    const Case cases[] = {
        {"Empty", 0, 0, 2, "Нет событий"},
        {"TwoHundred", 200, 0, 201, "Включили питание"},
        {"TwoHundredAndOne", 201, 0, 2, "Нет событий"},
        // A reply sent twice in one burst is no record; nor is a copy that comes
        // in front of the next reply. Any row before may be shifted: none of
        // this read's rows stays.
        {"Record5Twice", 10, 6, 3, "old", sim::Fault::Twice},
        {"Record4AgainBeforeRecord5", 10, 5, 3, "old", sim::Fault::Again},
        {"CountWithOneByteMore", 10, 1, 3, "old", sim::Fault::GarbageAfter},
        // Silence latches the link: last. The row before a record that fails
        // may be a copy taken in its place: records 1 to 3 stay.
        {"SilentAtRecord5", 10, 6, 4, "Включили питание"},
        {"SilentCount", 10, 1, 3, "old"},
    };
    // One terminal serves every case, so each case resets the hooks at its end.
    sim::Slave& s = Open("VT23-M5");
    TForm1& f = *form_;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label);
      // Seeds three rows with "old" in column 2, so a failed read that keeps the grid shows 3 rows
      // and "old".
      f.ReestrSb->SetRowCount(3);
      f.ReestrSb->SetCells(2, 1, "old");
      f.ReestrSb->SetCells(2, 2, "old");
      // Every record has code 0x001, whose row reads "Включили питание".
      SetEvents(s, std::vector<sim::Record>(static_cast<size_t>(c.records), Event(0x001, 0, 0)));
      // For failAt 6, a None fault lets 5 requests of function 0x18 pass (the count and records 1
      // to 4), and the case's fault lands on the sixth, record 5's. For failAt 1 the fault lands
      // on the count itself.
      if (c.failAt > 0) {
        if (c.failAt > 1)
          term_.InjectFault({.kind = sim::Fault::None, .count = c.failAt - 1, .onlyFunction = 0x18});
        term_.InjectFault({.kind = c.fault, .count = 1, .onlyFunction = 0x18, .garbage = {0x00}});
      }
      term_.ClearLog();
      Load();
      // Drops any fault a short read left untaken, so it cannot reach the next case.
      term_.ClearFaults();
      EXPECT_EQ(f.ReestrSb->RowCount(), c.rowCount);
      EXPECT_EQ(f.ReestrSb->Cells(2, 1), c.cell21);
      EXPECT_TRUE(f.Find<TButton>("SaveExcel_Sb")->Enabled());
      // Any injected fault ends in exactly one "Терминал не отвечает"; a clean read reports
      // nothing.
      EXPECT_EQ(Messages(), c.failAt ? std::vector<String>{"Терминал не отвечает"} : std::vector<String>{});
      // The no-events grid is also resized to 530 by 400.
      if (c.records == 0 || c.records > 200) {
        EXPECT_EQ(Row(1), (std::vector<String>{"", "", "Нет событий", ""}));
        EXPECT_EQ(f.ReestrSb->Width(), 530);
        EXPECT_EQ(f.ReestrSb->Height(), 400);
      }
      if (c.records == 200) {
        // With 200 records the last request asks for record 200.
        EXPECT_EQ(Pairs().back(), std::make_pair(0, 200));
      }
      // Clears this case's messages before the next case checks its own.
      ResetHooks();
    }
  });
}

// The terminal answers record 5's request with a copy of record 4 and holds
// the real reply 1 ms or 20 ms behind it, at wire pace: no row shows a record
// under another's number and the read fails with the message of a failed
// record; at 20 ms none of this read's rows stays.
TEST_F(EventJournal, ACopyAheadOfTheRealReplyLeavesNoWrongRow) {
  HeldCase([&] {
    sim::Slave& s = Open("VT23-M5");
    TForm1& f = *form_;
    // Replies go out at 19200-baud wire pace, so the 1 ms and 20 ms gaps are real delays. Baud 0
    // at the end restores the default.
    term_.SetWireBaud(19200);
    std::vector<sim::Record> events;
    // Record n carries day n, so row r's time cell starts with its own day "0r/". A row showing
    // another record's day is a record under the wrong number.
    for (uint8_t n = 1; n <= 8; ++n)
      events.push_back(sim::MakeEventRecord(sim::Stamp{12, 3, n, 7, 8, 9, 0}, 0x001, 0, 0));
    SetEvents(s, events);
    for (const int apartMs : {1, 20}) {
      const std::string what = std::to_string(apartMs) + " ms";
      SCOPED_TRACE(what);
      // A terminal that a loaded machine holds up past the read interval is
      // one the rule cannot catch: such a try says nothing and is made again.
      bool again = false;
      held::TryWhileHeld(what, [&]() -> held::Try {
        // The first try only sets the flag. On a later try, the hooks are reset when FreshTry(3)
        // holds.
        if (std::exchange(again, true) && FreshTry(3)) ResetHooks();
        // Column 1 of rows 1 and 2 seeded "old" marks rows the read did not replace.
        f.ReestrSb->SetRowCount(3);
        f.ReestrSb->SetCells(1, 1, "old");
        f.ReestrSb->SetCells(1, 2, "old");
        // Counts taken before the read, so the waits below can tell how many requests and replies
        // belong to it.
        const size_t writes = term_.WritesDone(), requests = term_.RequestCount();
        term_.ClearLog();
        // Four 0x18 requests pass untouched. The next planted fault sends a copy and holds the
        // real reply apartMs behind it.
        term_.InjectFault({.kind = sim::Fault::None, .count = 4, .onlyFunction = 0x18});
        term_.InjectFault({.kind = sim::Fault::Again, .onlyFunction = 0x18, .apart = std::chrono::milliseconds(apartMs)});
        sim::HeldBounds bounds;
        {
          held::RequestClock clock;
          Load();
          // Timing bounds from the request clock around the load at the wire's 19200 baud, for
          // HeldUp below.
          bounds = clock.Bounds(19200);
        }
        bounds.apart = std::chrono::milliseconds(apartMs);
        bounds.lateBehind = std::chrono::milliseconds(20);
        term_.ClearFaults();
        // Taken before ResetHooks, which would drop them.
        const std::vector<String> messages = Messages();
        ResetHooks();
        held::Received(term_, requests + bounds.requests);
        // Waits for a reply to each request of this read plus one more write, the held real reply,
        // so it cannot land in the next try.
        term_.WaitForWrites(writes + (term_.RequestCount() - requests) + 1, std::chrono::seconds(5));
        // A try whose terminal was held up past the read interval returns its reason and is made
        // again, not judged.
        if (auto why = sim::HeldUp(term_.Log(), bounds)) return why;
        EXPECT_EQ(messages, std::vector<String>{"Терминал не отвечает"});
        // Row 0 is the header. A row may only have changed at 1 ms, and then only to its own
        // record.
        for (int r = 1; r < f.ReestrSb->RowCount(); ++r) {
          const String cell = f.ReestrSb->Cells(1, r);
          if (cell == "old") continue;
          EXPECT_LT(apartMs, 20) << "row " << r << " stayed: " << cell;
          char own[16];
          std::snprintf(own, sizeof own, "%02d/", r);
          EXPECT_EQ(cell.substr(0, 3), own) << "row " << r;
        }
        if (apartMs == 20) {
          // At 20 ms the seeded three-row grid is left whole.
          EXPECT_EQ(f.ReestrSb->RowCount(), 3);
        }
        return std::nullopt;
      });
    }
    term_.SetWireBaud(0);
  });
}

TEST_F(EventJournal, AShorterSecondReadLeavesNoRowsOfTheFirst) {
  HeldCase([&] {
    sim::Slave& s = Open("VT23-M5");
    SetEvents(s, std::vector<sim::Record>(10, Event(0x002, 0, 0)));
    Load();
    // ASSERT, because the second load's check means nothing unless the first one filled 10 rows.
    ASSERT_EQ(form_->ReestrSb->RowCount(), 11);
    SetEvents(s, std::vector<sim::Record>(3, Event(0x001, 0, 0)));
    Load();
    // Three records give 4 rows. Every kept row has the second read's code 0x001 text, none the
    // first read's 0x002.
    EXPECT_EQ(form_->ReestrSb->RowCount(), 4);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(form_->ReestrSb->Cells(2, r), "Включили питание") << r;
  });
}

// MN5 rows: texts from the MN5 table; a code without a row reads
// "Неизвесное", never the event of the record before.
TEST_F(EventJournal, MN5RowsWithTextsAndValues) {
  HeldCase([&] {
    sim::Slave& s = Open("VT23-MN5");
    SetEvents(s, {
                     Event(0x005, 2, 250),
                     Event(0x112, 1234, 250),
                     Event(0x31E, 65535, 252),
                     Event(0x0D2, 150, 0),
                     Event(0x1A7, 1, 250),
                     Event(0x000, 1, 0),
                 });
    term_.ClearLog();
    // The load reads six records through the MN5 table.
    Load();
    EXPECT_EQ(Messages(), std::vector<String>{});
    EXPECT_EQ(form_->ReestrSb->RowCount(), 7);
    // Values are scaled per event. 1234 shows as "123,4 A.", 65535 as "-1 град." (read signed),
    // and 150 as "1,5км". Code 0x1A7 has no MN5 row and reads "Неизвесное".
    const std::vector<std::vector<String>> rows = {
        {"1", kTime, "Переключение групп уст. на 2-ю в меню", ""},
        {"2", kTime, "Изменен МТЗ2-1 I  сработ кнопки ", "123,4 A."},
        {"3", kTime, "Изменен МТЗ2-2  Ширина зоны работырпо RS-485", "-1 град."},
        {"4", kTime, "Изменение. L 1-го участка ", "1,5км"},
        {"5", kTime, "Неизвесное", ""},
        {"6", "", "Нет события", ""},
    };
    for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(Row(static_cast<int>(r + 1)), rows[r]) << r + 1;
    std::vector<std::pair<int, int>> expected = {{0, 0}};
    // An MN5 asks for record n as (n, 1), after the (0,0) count request.
    for (int n = 1; n <= 6; ++n) expected.emplace_back(n, 1);
    EXPECT_EQ(Pairs(), expected);
  });
}

// M57, FR5, M7, J7 and UX: an unknown code reads "Неизвесное" with an empty value,
// as the first record or after one with a value; a code with a suffix and one
// with a mask value.
struct VariantCase {
  const char* name;
  const char* model;
  std::vector<sim::Record> events;
  std::vector<std::vector<String>> rows;
};

// Lets gtest name a failing parameter by its case name instead of dumping its bytes.
void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.name; }

// Reuses the journal fixture with each variant case as the parameter.
class EventJournalVariant : public EventJournal, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(EventJournalVariant, RowsShowTexts) {
  HeldCase([&] {
    const VariantCase& c = GetParam();
    sim::Slave& s = Open(c.model);
    SetEvents(s, c.events);
    Load();
    EXPECT_EQ(Messages(), std::vector<String>{});
    // ASSERT, so that row checks never index past a grid shorter than the case's rows.
    ASSERT_EQ(form_->ReestrSb->RowCount(), static_cast<int>(c.rows.size()) + 1);
    for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(Row(static_cast<int>(r + 1)), c.rows[r]) << r + 1;
  });
}

// Each case names its instance through the lambda at the end, for example
// Variants/EventJournalVariant.RowsShowTexts/M57.
INSTANTIATE_TEST_SUITE_P(
    Variants, EventJournalVariant,
    ::testing::Values(
        VariantCase{"M57",
                    "VT23-M57",
                    {Event(0x068, 65535, 252), Event(0x31E, 0, 250), Event(0x386, 1, 251), Event(0x068, 0, 0)},
                    {{"1", kTime, "Изменение. Настройки DI3 по RS-485", "11111111111111110"},
                     {"2", kTime, "Изменен МТЗ2-2  Ширина зоны работырот кнопки ", "0 град."},
                     {"3", kTime, "Неизвесное", ""},
                     {"4", kTime, "Изменение. Настройки DI3 ", "00000000000000000"}}},
        VariantCase{"FR5",
                    "VT23-FR5",
                    {Event(0x1A5, 1, 251), Event(0x39D, 4, 250), Event(0x369, 3, 252), Event(0x0B6, 1, 250)},
                    {{"1", kTime, "Изменен АПВ2-1 Работа по USB", "ВКЛ"},
                     {"2", kTime, "Изменен ДТ1-2 Назн. реле ЛЗШ   от кнопки ", "0010000000000000"},
                     {"3", kTime, "Неизвесное", ""},
                     {"4", kTime, "Изменен Режим работы KL7от кнопки ", "импульсный"}}},
        VariantCase{"M7",
                    "VT23-M7",
                    {Event(0x1A7, 0, 0), Event(0x084, 1, 251), Event(0x06C, 256, 250), Event(0x00F, 0, 0)},
                    {{"1", kTime, "Неизвесное", ""},
                     {"2", kTime, "Изменение. инверсия DI8по USB", "инвертировать"},
                     {"3", kTime, "Изменение. DI МТЗот кнопки ", "00000010000"},
                     {"4", kTime, "Неизвесное", ""}}},
        VariantCase{"J7",
                    "VT23-J7",
                    {Event(0x0FA, 0, 0), Event(0x003, 0, 251), Event(0x007, 5, 252), Event(0x02F, 0, 0)},
                    {{"1", kTime, "Неизвесное", ""},
                     {"2", kTime, "Перекл. привода в сторону прибавить ТУ по USB", ""},
                     {"3", kTime, "Получена команда ТУ по RS-485 ", "10100000"},
                     {"4", kTime, "Неизвесное", ""}}},
        VariantCase{"UX",
                    "VT23-UX",
                    {Event(0x003, 0, 0), Event(0x00A, 3, 250), Event(0x008, 1, 0), Event(0x060, 0, 0)},
                    {{"1", kTime, "Неизвесное", ""},
                     {"2", kTime, "Калибровка канала измерения I2 DCот кнопки ", ""},
                     {"3", kTime, "Изменилось состояние дискретных входов", "1000000000000"},
                     {"4", kTime, "Неизвесное", ""}}}),
    [](const ::testing::TestParamInfo<VariantCase>& info) { return std::string(info.param.name); });

}  // namespace
