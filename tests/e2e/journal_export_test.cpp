// The journal exports through the real window: a journal read from the
// simulated terminal, the export button, the save dialog, and the workbook
// on disk as openpyxl reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "app/convert.h"
#include "support/automation_hooks.h"
#include "e2e/workbook_window.h"
#include "link/modbus.h"
#include "platform/errortext.h"
#include "platform/systime.h"
#include "support/refused_folder.h"
#include "support/workbook_reader.h"
#include "vcl/dialogs.h"

namespace {

namespace fs = std::filesystem;
using opening_test::WorkbookWindow;
using window_test::Messages;
using workbook_test::ReadWorkbook;

// Converts a form string from code page 1251 to UTF-8, so expected texts can be compared with what
// the workbook reader returns.
std::string U8(const String& s) { return platform::Cp1251ToUtf8(s); }

// Reads the whole file as raw bytes, so a test can prove that an existing file kept its exact
// content.
std::string Bytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// 5 March 2024, 9:07:02 on the local clock.
const platform::SystemTime kClock{2024, 3, 2, 5, 9, 7, 2, 0};
// The download date text every header is expected to show; SetUp pins the clock to kClock, so this
// text does not depend on when the test runs.
constexpr const char* kClockText = "05/03/2024  09.07.02";

// The single timestamp given to every simulated record.
const sim::Stamp kStamp{24, 3, 11, 12, 30, 1, 0};

// Header of every case: a model name padded with blanks, a specification text,
// a serial number with the top bit set, Latin station and feeder names.
constexpr const char* kSpecText = "5A-220V-2024-1";
// The serial sits in two registers, high word first: 0x8000 shifted left 16 plus 0x0001 gives
// 2147483649, the value kSerialText spells, so a signed 32-bit reading would show up as a
// mismatch.
constexpr uint16_t kSerialHigh = 0x8000, kSerialLow = 0x0001;
constexpr const char* kSerialText = "2147483649";

// Expected header texts. Header() reads the model, station and feeder from the device's register
// image, and the other two are constants.
struct HeaderTexts {
  String model, specText, serial, station, feeder;
};

// One cell the export writes besides the grid.
struct Expected {
  // One-based sheet coordinates, the same as the workbook reader's keys.
  int row, col;
  String text;
  bool bold = false;
  // Set where the export is expected to give the cell the "@" number format.
  bool textFormat = false;
};

// Fault header cells for the form's DeviceType. Only types 8, 10 and 11 also expect the station
// and feeder names in rows 2 and 3; for other types those cells must stay empty, because the sheet
// check compares found texts exactly.
std::vector<Expected> FaultHeader(const HeaderTexts& h, int type) {
  std::vector<Expected> e = {
      {1, 2, "Журнал аварий", true, true}, {1, 3, h.model, true, true},
      {4, 2, "Спецификация"},              {4, 3, h.specText, false, true},
      {5, 2, "Серийный номер"},            {5, 3, h.serial},
      {6, 2, "Дата скачивания"},           {6, 3, kClockText},
  };
  if (type == 8 || type == 10 || type == 11)
    e.insert(e.end(), {{2, 2, "Назв ст./подст."}, {3, 2, "Назв прис."}, {2, 3, h.station}, {3, 3, h.feeder}});
  return e;
}

// The event header moves the specification, serial and date down to rows 6 to 8. It also carries
// the export's own column titles in row 11, and adds station and feeder only for type 8.
std::vector<Expected> EventHeader(const HeaderTexts& h, int type) {
  std::vector<Expected> e = {
      {1, 2, "Журнал событий", true, true}, {1, 3, h.model, true, true},
      {6, 2, "Спецификация"},               {6, 3, h.specText, false, true},
      {7, 2, "Серийный номер"},             {7, 3, h.serial},
      {8, 2, "Дата скачивания"},            {8, 3, kClockText},
      {11, 1, "N пп"},                      {11, 2, "Дата события"},
      {11, 3, "Название события"},          {11, 4, "Новое значение"},
  };
  if (type == 8)
    e.insert(e.end(), {{2, 2, "Назв. станц."}, {3, 2, "Назв. прис."}, {2, 3, h.station}, {3, 3, h.feeder}});
  return e;
}

// The switching header puts labels in rows 1 and 4 and values in the rows under them; the type is
// ignored, so every device type expects the same cells.
std::vector<Expected> SwitchingHeader(const HeaderTexts& h, int) {
  return {
      {1, 1, "Название контроллера"}, {1, 2, "Спецификация"}, {1, 3, "Серийный номер"},
      {4, 3, "Дата скачивания"},      {2, 1, h.model, false, true}, {2, 2, h.specText, false, true},
      {2, 3, h.serial},               {5, 3, kClockText},
  };
}

// Widths as the file stores them: a whole width w as w + 182/256, 4.5 as
// 5.28515625 (the format's padding of five pixels).
double Stored(double w) { return w == 4.5 ? 5.28515625 : w + 0.7109375; }

// Expected fault sheet widths keyed by one-based column, seventeen columns in all: columns 6 to 13
// are 4.5 wide and columns 15 to 17 are 4 wide.
std::map<int, double> FaultWidths() {
  std::map<int, double> w{{1, Stored(5)}, {2, Stored(18)}, {3, Stored(18)}, {4, Stored(12)}, {5, Stored(12)},
                          {14, Stored(10)}};
  for (int c = 6; c <= 13; ++c) w[c] = Stored(4.5);
  for (int c = 15; c <= 17; ++c) w[c] = Stored(4);
  return w;
}

// Picks the buttons, grid, header and slave record list a case uses.
enum class Journal { Fault, Event, Switching };

struct JournalCase {
  const char* label;  // also the artefact's name
  const char* model;
  Journal journal;
  // The number of records put in the slave; the read grid must then hold this many rows plus its
  // title row.
  int records;
  std::function<sim::Record(int n)> record;
};

// Lets gtest name a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const JournalCase& c, std::ostream* os) { *os << c.label; }

// Builds a fault record of the given byte length with values varied by n: for n = 3 the third
// argument is 1 + 3 = 4 and the last is 0x5 << 3 = 0x28.
sim::Record FaultOf(uint8_t length, int n) {
  auto r = sim::MakeFaultRecord(length, kStamp, static_cast<uint8_t>(1 + n % 5),
                                static_cast<uint16_t>(n), static_cast<uint16_t>(0x5 << (n % 8)));
  return r;
}

// Three fault record lengths on three models, one switching journal and two event journals, with
// record counts from 2 to 200.
std::vector<JournalCase> JournalCases() {
  return {
      {"fault_MN5", "VT23-MN5", Journal::Fault, 100, [](int n) { return FaultOf(68, n); }},
      {"fault_M5", "VT23-M5", Journal::Fault, 3, [](int n) { return FaultOf(36, n); }},
      {"fault_M7", "VT23-M7", Journal::Fault, 2, [](int n) { return FaultOf(16, n); }},
      {"switching_J7", "VT23-J7", Journal::Switching, 50,
       [](int n) {
         // Switching records alternate the third argument between 0x13 and 0x14. The next line
         // then overwrites the byte whose offset is written as 33 minus sim::kLongHead.
         auto r = sim::MakeFaultRecord(30, kStamp, static_cast<uint8_t>(0x13 + n % 2), 5, 1);
         r.SetByte(33 - sim::kLongHead, 0x12);
         return r;
       }},
      {"events_MN5", "VT23-MN5", Journal::Event, 200,
       [](int n) { return sim::MakeEventRecord(kStamp, static_cast<uint16_t>(1 + n % 40), 5, 250); }},
      {"events_FR5", "VT23-FR5", Journal::Event, 3,
       [](int n) { return sim::MakeEventRecord(kStamp, static_cast<uint16_t>(1 + n), 1, 3); }},
  };
}

class ExportWindow : public WorkbookWindow {
 protected:
  // The base setup must succeed before the clock is pinned, so that every export in the test
  // writes kClockText.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WorkbookWindow::SetUp());
    platform::SetFixedLocalTime(&kClock);
  }
  void TearDown() override {
    // Unpins the clock before the base teardown, so later tests see real time.
    platform::SetFixedLocalTime(nullptr);
    WorkbookWindow::TearDown();
  }

  // Opens a terminal of the model with the header registers set.
  sim::Slave& Open(const char* model) {
    // Slave address 3 matches the OpenAddress(3) below. The header registers are written under the
    // terminal lock, before the form reads them.
    sim::Slave& s = term_.AddVariant(3, model);
    {
      auto lock = term_.Lock();
      s.SetText(6, kSpecText, 14);
      s.regs[13] = kSerialHigh;
      s.regs[14] = kSerialLow;
      s.SetText(240, "Station 7", 16);
      s.SetText(248, "Feeder 12", 16);
    }
    OpenAddress(3);
    vcl::ResetTestHooks();
    // From here on, every modal form the export raises is answered with mrOk.
    vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
    return s;
  }
  HeaderTexts Header() const {
    const TMODBUS* d = form_->Device;
    HeaderTexts h;
    // Takes all ten bytes of registers 0 to 4, high byte first (0x4142 gives "AB"), with no
    // trimming, so the blank padding stays part of the expected model.
    for (unsigned r = 0; r < 5; ++r) h.model += {char(d->RegImage[r] >> 8), char(d->RegImage[r] & 0xFF)};
    h.specText = kSpecText;
    h.serial = kSerialText;
    // Station and feeder texts each come from eight registers, starting at 240 and 248.
    h.station = RegsToText(d->RegImage, 240, 8);
    h.feeder = RegsToText(d->RegImage, 248, 8);
    return h;
  }
  void Load(const char* button) {
    // The click and Settle run inside Exchange, so the grid is filled when Load returns and can be
    // checked right away.
    Exchange([&] {
      form_->Find<TButton>(button)->Click();
      Settle();
    });
  }
  // Clicks the export button; the save dialog answers with name (a 1251
  // path), or is cancelled for an empty name. Later dialogs are cancelled.
  void Export(const char* button, const String& name) {
    // An empty name leaves the queue empty, so the responder returns false and the save dialog
    // counts as cancelled.
    AnswerDialogs(name.empty() ? std::vector<String>{} : std::vector<String>{name});
    form_->Find<TButton>(button)->Click();
  }
  void AnswerDialogs(std::vector<String> names) {
    // The queue is shared, so the responder copies keep it alive after this call returns. Each
    // dialog takes the front name, and once the queue is empty every later dialog is cancelled.
    auto queue = std::make_shared<std::vector<String>>(std::move(names));
    vcl::SetFileDialogResponder([queue](TOpenDialog& d) {
      if (queue->empty()) return false;
      d.SetFileName(queue->front());
      queue->erase(queue->begin());
      return true;
    });
  }
  // Gives a 1251 path in the test directory with no extension added; the tests expect the export
  // to append .xlsx.
  String Path(const String& name) const { return platform::Utf8ToCp1251(dir_.string()) + "/" + name; }
  bool ReferencesEmpty() const {
    // All three automation references must be released after any export, whether it succeeded or
    // failed.
    return form_->ExcelApp.IsEmpty() && form_->ExcelBook.IsEmpty() && form_->ExcelSheet.IsEmpty();
  }
};

class JournalExport : public ExportWindow, public ::testing::WithParamInterface<JournalCase> {};

// Every cell of the sheet: texts where the header and the grid put them and
// nowhere else, bold and "@" only where the export sets them, size 8 inside
// A1:AD200 for the fault journal and the default elsewhere; the widths.
TEST_P(JournalExport, SheetShowsTheGridUnderTheHeader) {
  HeldCase([&] {
    const JournalCase& jc = GetParam();
    sim::Slave& s = Open(jc.model);
    {
      auto lock = term_.Lock();
      std::vector<sim::Record> records;
      for (int n = 0; n < jc.records; ++n) records.push_back(jc.record(n));
      (jc.journal == Journal::Fault ? s.faults : jc.journal == Journal::Event ? s.events : s.oltc) = records;
    }
    TForm1& f = *form_;
    struct Layout {
      const char *load, *save;
      TStringGrid* grid;
      std::vector<Expected> header;
      int titleRow;   // sheet row of grid row 0 (0: the export's own titles)
      int dataRow;    // sheet row of grid row 1
      int columns;    // grid columns copied per data row
      int titles;     // grid titles copied
      std::vector<int> textColumns;
      std::map<int, double> widths;
      bool sized;
    };
    const HeaderTexts h = Header();
    Layout l;
    switch (jc.journal) {
      case Journal::Fault: {
        // Wide device types copy every grid title; the others copy only the first 16.
        const bool wide = f.DeviceType == 8 || f.DeviceType == 10 || f.DeviceType == 11;
        l = {"Reestr_Load", "SaveExcel", f.Reestr, FaultHeader(h, f.DeviceType), 8, 9, f.Reestr->ColCount(),
             wide ? f.Reestr->ColCount() : 16, {4, 5}, FaultWidths(), true};
        break;
      }
      case Journal::Event:
        // Event titles come from the header's row 11, not from the grid, so titleRow is 0 and
        // titles is 0. Data then starts at row 12 and only column 4 is "@".
        l = {"Reestr_Sb_Load", "SaveExcel_Sb", f.ReestrSb, EventHeader(h, f.DeviceType), 0, 12, 4, 0, {4},
             {{1, Stored(5)}, {2, Stored(20)}, {3, Stored(40)}, {4, Stored(20)}}, false};
        break;
      case Journal::Switching:
        // Switching grid titles land on row 7 and data from row 8, fifteen columns each.
        l = {"Reestr_RPN_Load", "SaveExcel_RPN", f.Reestr_RPN, SwitchingHeader(h, f.DeviceType), 7, 8, 15, 15,
             {4, 5}, {{1, Stored(25)}, {2, Stored(25)}, {3, Stored(25)}, {4, Stored(25)}, {5, Stored(25)}},
             false};
        break;
    }
    // A read the terminal was held up in makes the case again (HeldCase).
    Load(l.load);
    // Stops before exporting if the read did not fill one grid row per record.
    ASSERT_EQ(l.grid->RowCount(), jc.records + 1);
    Export(l.save, Path(jc.label));
    EXPECT_EQ(Messages(), std::vector<String>{});
    EXPECT_TRUE(ReferencesEmpty());
    // A successful export must leave no message, no held reference and no running spreadsheet
    // instance.
    EXPECT_FALSE(automation::testing::InstanceRunning());

    const fs::path file = dir_ / (std::string(jc.label) + ".xlsx");
    ASSERT_TRUE(fs::exists(file));
    // Copies the workbook to the artefact directory under the case's label, so the file can be
    // inspected after the run.
    fs::copy_file(file, fs::path(workbook_test::ArtifactDir()) / file.filename(),
                  fs::copy_options::overwrite_existing);
    const auto wb = ReadWorkbook(file.string());
    ASSERT_TRUE(wb.Ok) << wb.Error;
    ASSERT_EQ(wb.Sheets.size(), 1u);
    const auto& sheet = wb.Sheets[0];

    std::map<std::pair<int, int>, std::string> texts;
    std::set<std::pair<int, int>> bold, textFormat;
    for (const Expected& e : l.header) {
      // Empty texts are not expected, because only non-null cells enter found; an empty grid cell
      // must leave no value in the sheet.
      if (!e.text.empty()) texts[{e.row, e.col}] = U8(e.text);
      if (e.bold) bold.insert({e.row, e.col});
      if (e.textFormat) textFormat.insert({e.row, e.col});
    }
    for (int c = 0; c < l.titles; ++c)
      if (!l.grid->Cells(c, 0).empty()) texts[{l.titleRow, c + 1}] = U8(l.grid->Cells(c, 0));
    for (int r = 1; r < l.grid->RowCount(); ++r) {
      // Grid row r goes to sheet row dataRow + r - 1: for fault_MN5, grid row 1 lands on row 9 and
      // record 100 on row 108.
      const int row = l.dataRow + r - 1;
      for (int c = 0; c < l.columns; ++c)
        if (!l.grid->Cells(c, r).empty()) texts[{row, c + 1}] = U8(l.grid->Cells(c, r));
      for (int c : l.textColumns) textFormat.insert({row, c});
    }
    std::map<std::pair<int, int>, std::string> found;
    for (const auto& [at, cell] : sheet.Cells) {
      SCOPED_TRACE(std::to_string(at.first) + "," + std::to_string(at.second));
      // Every non-null cell must be stored as a string.
      if (!cell.Null) {
        found[at] = cell.Value;
        EXPECT_EQ(cell.Type, "s");
      }
      EXPECT_EQ(cell.Bold, bold.count(at) == 1);
      EXPECT_EQ(cell.NumberFormat, textFormat.count(at) ? "@" : "General");
      // The fault export's font size covers A1:AD200, which is rows up to 200 and columns up to
      // 30.
      const bool inRange = at.first <= 200 && at.second <= 30;
      EXPECT_EQ(cell.Size, l.sized && inRange ? 8 : 11);
    }
    // Exact map equality, so any missing, extra or misplaced text fails.
    EXPECT_EQ(found, texts);
    // Each "@" cell must exist in the file even when empty, because the loop above only checks
    // cells the file holds.
    for (const auto& at : textFormat) EXPECT_NE(sheet.Find(at.first, at.second), nullptr);
    if (l.sized) {
      // AD200 must exist, which shows the size was applied out to the range's far corner.
      EXPECT_NE(sheet.Find(200, 30), nullptr);
    }
    // Exact equality again, so a width set on an unexpected column also fails.
    EXPECT_EQ(sheet.Widths, l.widths);
    // The last record's row.
    EXPECT_FALSE(sheet.Text(l.dataRow + jc.records - 1, 1).empty());
  });
}

// Test names end in the label, so each case and its artefact share a name.
INSTANTIATE_TEST_SUITE_P(Journals, JournalExport, ::testing::ValuesIn(JournalCases()),
                         [](const auto& info) { return std::string(info.param.label); });

// Header values, one export per row, through the event journal page.
TEST_F(ExportWindow, HeaderValues) {
  HeldCase([&] {
    // Each row writes registers straight into the form's register image after one read, then
    // exports to its own file, header1, header2 and so on. Registers set by earlier rows stay set,
    // which is why each serial row writes both words.
    Open("VT23-MN5");
    Load("Reestr_Sb_Load");
    TForm1& f = *form_;
    struct Row {
      const char* label;
      std::map<unsigned, uint16_t> regs;
      int row, col;
      String text;
    } rows[] = {
        {"serial 65536", {{13, 1}, {14, 0}}, 7, 3, "65536"},
        {"serial 2147483648", {{13, 0x8000}, {14, 0}}, 7, 3, "2147483648"},
        {"serial 4294967295", {{13, 0xFFFF}, {14, 0xFFFF}}, 7, 3, "4294967295"},
        {"zero byte ends the name", {{0, 0x4142}, {1, 0x4300}, {2, 0x4445}}, 1, 3, "ABC"},
        {"zero specification text", {{6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}}, 6, 3, ""},
        {"date from the local clock", {}, 8, 3, kClockText},
    };
    int n = 0;
    for (const Row& r : rows) {
      SCOPED_TRACE(r.label);
      for (const auto& [reg, v] : r.regs) f.Device->RegImage[reg] = v;
      const String name = "header" + std::to_string(++n);
      Export("SaveExcel_Sb", Path(name));
      const auto wb = ReadWorkbook((dir_ / (name + ".xlsx")).string());
      ASSERT_TRUE(wb.Ok) << wb.Error;
      // For the name row, registers 0x4142 and 0x4300 give "AB" and then "C", and the following
      // zero byte must end the name, so "DE" from register 2 does not appear.
      EXPECT_EQ(wb.Sheets[0].Text(r.row, r.col), U8(r.text));
    }
    EXPECT_EQ(Messages(), std::vector<String>{});
  });
}

// What the user sees and what reaches the disk when something fails.
TEST_F(ExportWindow, Failures) {
  HeldCase([&] {
    Open("VT23-MN5");
    Load("Reestr_Sb_Load");
    TForm1& f = *form_;
    // The reminder that is expected after every failed or refused save.
    const String other = "Не забудьте сохранить сделанные изменения !";
    struct Row {
      const char* label;
      std::function<void()> arrange;
      std::vector<String> dialogAnswers;  // names given to the save dialogs, in turn
      std::vector<String> messages;
      std::vector<String> files;          // what the directory holds afterwards
      std::function<void()> check;
    };
    const fs::path existing = dir_ / "old.xlsx";
    // refused is engaged only by the read-only folder row and is released in that row's check,
    // before the folder is removed.
    test_support::RefusedFolderAccess::MakeTraversable(dir_.string());
    std::optional<test_support::RefusedFolderAccess> refused;
    Row rows[] = {
        {"dialog cancelled", [] {}, {}, {}, {}, [] { EXPECT_FALSE(automation::testing::InstanceRunning()); }},
        {"not installed", [] { automation::testing::SetInstalled(false); }, {Path("a")},
         {"Невозможно открыть Microsoft Excel! Возможно этого приложения на компьютере не установлено.",
          "Ошибка открытия книги Microsoft Excel!"},
         {},
         [] {
           for (const auto& m : vcl::MessageBoxes()) {
             EXPECT_EQ(m.Caption, "Ошибка");
             // Masking with 0xF0 isolates the message box icon bits, so each box must carry the
             // error icon.
             EXPECT_EQ(m.Flags & 0xF0, MB_ICONERROR);
           }
         }},
        {"failing write of the save", [] { automation::testing::FailNextSaveWrite(); }, {Path("b")},
         {"Не удалось сохранить файл " + Path("b.xlsx") + ": на диске нет места.", other}, {},
         [] { EXPECT_FALSE(automation::testing::InstanceRunning()); }},
        {"failed save, saved on the second try", [] { automation::testing::FailNextSaveWrite(); },
         {Path("c"), Path("d")}, {"Не удалось сохранить файл " + Path("c.xlsx") + ": на диске нет места.", other},
         {"d.xlsx"},
         [&] { EXPECT_EQ(automation::testing::SavedPaths(), std::vector<String>{Path("d.xlsx")}); }},
        {"refused replacement",
         [&] {
           // Creates the file that the replacement prompt is about; the responder answers No to
           // yes/no boxes and OK to every other box.
           std::ofstream(existing, std::ios::binary) << "old bytes";
           vcl::SetMessageBoxResponder([](const vcl::MessageBoxRecord& m) {
             return m.Flags & MB_YESNO ? IDNO : IDOK;
           });
         },
         {Path("old.xls")},
         // The user's own "Нет" is no failure: no error box, only the reminder.
         {"Файл " + Path("old.xlsx") + " уже существует. Заменить?", other},
         {"old.xlsx"},
         [&] {
           // Unchanged bytes prove that refusing the replacement left the old file intact. The
           // dialog was given old.xls, while the prompt names old.xlsx.
           EXPECT_EQ(Bytes(existing), "old bytes");
           for (const auto& m : vcl::MessageBoxes()) EXPECT_NE(m.Flags & 0xF0, MB_ICONERROR) << m.Text;
         }},
        {"folder that refuses new files",
         [&] {
           fs::create_directory(dir_ / "ro");
           // Restricts the new folder so the export's save there fails with the EACCES text.
           refused.emplace((dir_ / "ro").string());
         },
         {Path("ro/x")},
         {"Не удалось сохранить файл " + Path("ro/x.xlsx") + ": " + platform::SystemErrorText(EACCES) + ".", other},
         {"ro"},
         [&] {
           refused.reset();
           fs::remove_all(dir_ / "ro");
         }},
        {"failing column width", [] { automation::testing::FailMember("ColumnWidth", "Нет доступа к столбцу"); },
         {Path("e")}, {"Нет доступа к столбцу."}, {},
         [] { EXPECT_FALSE(automation::testing::InstanceRunning()); }},
        {"failing close", [] { automation::testing::FailMember("Close", "Занято"); }, {Path("g")},
         {"Не забудьте сами закрыть Excel."}, {"g.xlsx"}, [] {}},
        {"running instance with another workbook", [] { automation::testing::StartRunningInstanceWithWorkbook(); },
         {Path("h")}, {}, {"h.xlsx"},
         [&] {
           // Only the export's file is saved. The user's workbook stays unsaved, and its active
           // sheet corner is the one it started with.
           EXPECT_EQ(automation::testing::SavedPaths(), std::vector<String>{Path("h.xlsx")});
           const auto books = automation::testing::RunningWorkbooks();
           ASSERT_EQ(books.size(), 1u);
           EXPECT_FALSE(books[0].Saved);
           EXPECT_EQ(automation::testing::ActiveSheetCorner(), automation::testing::StartedWorkbookCorner());
           const auto wb = ReadWorkbook((dir_ / "h.xlsx").string());
           ASSERT_TRUE(wb.Ok) << wb.Error;
           EXPECT_EQ(wb.Sheets[0].Text(1, 2), U8("Журнал событий"));
         }},
    };
    for (const Row& r : rows) {
      SCOPED_TRACE(r.label);
      // Removes the .xlsx files left by earlier rows, so each file list reflects only the current
      // row.
      for (const auto& e : fs::directory_iterator(dir_))
        if (e.path().extension() == ".xlsx") fs::remove(e.path());
      vcl::ResetTestHooks();
      // Clears the hooks and the automation state before arrange, so a fault injected by one row
      // cannot reach the next.
      automation::testing::Reset();
      r.arrange();
      AnswerDialogs(r.dialogAnswers);
      // Clicks directly instead of calling Export, so that a row can give several dialog answers.
      f.Find<TButton>("SaveExcel_Sb")->Click();
      EXPECT_EQ(Messages(), r.messages);
      std::vector<String> files;
      for (const auto& e : fs::directory_iterator(dir_))
        if (e.path().filename() != "settings.ini") files.push_back(platform::Utf8ToCp1251(e.path().filename().string()));
      std::sort(files.begin(), files.end());
      EXPECT_EQ(files, r.files);
      EXPECT_TRUE(ReferencesEmpty());
      // The row's own checks run last, after the shared ones.
      r.check();
    }
  });
}

// The dialog's name as the file on disk: only the newer format is written.
TEST_F(ExportWindow, FileNames) {
  HeldCase([&] {
    Open("VT23-MN5");
    Load("Reestr_Sb_Load");
    struct Row {
      String given, written;
    } rows[] = {
        {"none", "none.xlsx"},
        {"old.xls", "old.xlsx"},
        {"upper.XLSX", "upper.XLSX"},
        {"журнал событий 05.03.2024", "журнал событий 05.03.2024.xlsx"},
    };
    for (const Row& r : rows) {
      SCOPED_TRACE(r.given);
      // A name with no extension or with .xls ends in .xlsx, and .XLSX is kept as given. A name
      // ending in "05.03.2024" still gets .xlsx appended, so ".2024" is not treated as an
      // extension.
      Export("SaveExcel_Sb", Path(r.given));
      // Saved paths build up across rows because nothing resets them in this test, so back() is
      // the current row's save.
      EXPECT_EQ(automation::testing::SavedPaths().back(), Path(r.written));
      // The reader opens the file by its UTF-8 path.
      const auto wb = ReadWorkbook((dir_ / U8(r.written)).string());
      ASSERT_TRUE(wb.Ok) << wb.Error;
      EXPECT_EQ(wb.Sheets[0].Text(1, 2), U8("Журнал событий"));
    }
    EXPECT_EQ(Messages(), std::vector<String>{});
    // The dialog offers both formats but has no default extension and no initial directory, so the
    // .xlsx in each written name comes from the export, not from the dialog.
    EXPECT_EQ(form_->SaveDialog2->Filter(), "Excel (*.xls,*.xlsx)|*.xls;*.xlsx");
    EXPECT_EQ(vcl::DefaultExt(*form_->SaveDialog2), "");
    EXPECT_EQ(form_->SaveDialog2->InitialDir(), "");
  });
}

}  // namespace
