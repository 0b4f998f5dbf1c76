// The automation layer where the exports do not reach it: lookups without
// regard to case, argument count and type errors, program ids and the
// lifetime of an instance, and what a save writes (read back by openpyxl).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "support/automation_hooks.h"
#include "automation/variant.h"
#include "platform/replacefile.h"
#include "platform/text.h"
#include "support/workbook_reader.h"
#include "support/write_conditions.h"
#include "support/testhooks.h"
#include "vcl/types.h"

namespace fs = std::filesystem;
using automation::EOleException;
using automation::Variant;

namespace {

// What the reader gives back for a 1251 literal.
std::string U8(const String& s) { return platform::Cp1251ToUtf8(s); }

// Reads the whole file in binary mode, so a test can compare it byte for byte.
std::string Bytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The file names are sorted, so a listing compares the same way whatever order the directory
// gives.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class Automation : public ::testing::Test {
 protected:
  // Resets the automation hooks and gives each process its own temporary directory, emptied first
  // so that files from an earlier run cannot satisfy the checks.
  void SetUp() override {
    automation::testing::Reset();
    dir_ = fs::temp_directory_path() / ("relaytool-automation-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The hooks are reset again so that a failure hook, an installed flag or a running instance
    // cannot leak into the next test.
    automation::testing::Reset();
    fs::remove_all(dir_);
  }
  // A 1251 path in the test directory.
  String Path(const String& name) const { return platform::Utf8ToCp1251(dir_.string()) + "/" + name; }
  // An application with one new workbook.
  Variant NewBook(Variant& app) {
    // Assigning through the reference keeps the application alive in the caller; the returned
    // workbook alone would not hold it.
    app = automation::CreateObject("Excel.Application");
    return app.OlePropertyGet("WorkBooks").OleFunction("add");
  }
  fs::path dir_;
};

TEST_F(Automation, MembersAreFoundWithoutRegardToCase) {
  Variant app = automation::CreateObject("excel.application");
  for (const char* name : {"WorkBooks", "workbooks", "WORKBOOKS"}) {
    SCOPED_TRACE(name);
    // One member name, written in three cases, must reach the same property.
    EXPECT_TRUE(app.OlePropertyGet(name).IsObject());
  }
  app.OlePropertyGet("WorkBooks").OleProcedure("add");
  app.OlePropertyGet("Workbooks").OleProcedure("ADD");
  EXPECT_TRUE(app.OlePropertyGet("WorkSheets", 1).IsObject());
  EXPECT_TRUE(app.OlePropertyGet("Worksheets").OlePropertyGet("item", 1).IsObject());
  // After the two "add" calls there are two workbooks, so index 2 is valid here.
  EXPECT_TRUE(app.OlePropertyGet("workBooks", 2).IsObject());
  app.OlePropertyGet("cells", 1, 1).OlePropertySet("value", "x");
  // Each differently cased "add" created a workbook of its own.
  EXPECT_EQ(automation::testing::RunningWorkbooks().size(), 2u);
}

TEST_F(Automation, RefusedCallsRaiseTheAutomationError) {
  Variant app;
  Variant book = NewBook(app);
  Variant cell = app.OlePropertyGet("Cells", 1, 1);
  Variant column = app.OlePropertyGet("Columns").OlePropertyGet("Item", 1);
  Variant font = cell.OlePropertyGet("Font");
  Variant empty;
  struct Case {
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"unknown member", [&] { app.OlePropertyGet("Sheets"); }},
      {"unknown member of a cell", [&] { cell.OlePropertySet("Formula", "=1"); }},
      {"too few arguments", [&] { app.OlePropertyGet("Cells", 1); }},
      {"too many arguments", [&] { book.OleProcedure("Close", true); }},
      {"put without a value", [&] { cell.OlePropertySet("Value"); }},
      {"text as a row", [&] { app.OlePropertyGet("Cells", "A", 1); }},
      {"fractional row", [&] { app.OlePropertyGet("Cells", 1.5, 1); }},
      {"text as a width", [&] { column.OlePropertySet("ColumnWidth", "wide"); }},
      {"text as bold", [&] { font.OlePropertySet("Bold", "yes"); }},
      {"number as a value", [&] { cell.OlePropertySet("Value", 5); }},
      {"number as a path", [&] { book.OleProcedure("SaveAs", 1); }},
      {"put on a get-only member", [&] { app.OlePropertySet("Cells", 1, 1, "x"); }},
      {"get of a put-only member", [&] { cell.OlePropertyGet("NumberFormat"); }},
      {"row 0", [&] { app.OlePropertyGet("Cells", 0, 1); }},
      {"column past the sheet", [&] { app.OlePropertyGet("Cells", 1, 16385); }},
      {"workbook 2 of 1", [&] { app.OlePropertyGet("WorkBooks", 2); }},
      {"bad range", [&] { app.OlePropertyGet("Worksheets", 1).OlePropertyGet("Range", "A0:B2"); }},
      {"opening a file", [&] { app.OlePropertyGet("WorkBooks").OleProcedure("Open", "a.xlsx"); }},
      {"a call on an empty value", [&] { empty.OlePropertyGet("Cells", 1, 1); }},
      {"a call on a text", [&] { Variant("x").OlePropertyGet("Font"); }},
      {"size 0", [&] { font.OlePropertySet("Size", 0); }},
      {"whole column as text", [&] { column.OlePropertySet("NumberFormat", "@"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const EOleException& e) {
      EXPECT_FALSE(e.Message.empty());
    }
  }
}

TEST_F(Automation, ProgramIdsAndTheRunningInstance) {
  // With no instance created yet there is nothing to attach to.
  EXPECT_THROW(automation::GetActiveObject("Excel.Application"), EOleException);
  EXPECT_THROW(automation::CreateObject("Word.Application"), EOleException);
  {
    Variant app = automation::CreateObject("Excel.Application");
    Variant again = automation::GetActiveObject("Excel.Application");
    // GetActiveObject hands back the very instance that CreateObject made, not a second one.
    EXPECT_EQ(again.AsObject(), app.AsObject());
  }
  // Released without workbooks: it ended.
  EXPECT_FALSE(automation::testing::InstanceRunning());
  EXPECT_THROW(automation::GetActiveObject("Excel.Application"), EOleException);
  {
    Variant app;
    NewBook(app);
  }
  // A workbook keeps it running; closing the last one ends it.
  ASSERT_TRUE(automation::testing::InstanceRunning());
  Variant app = automation::GetActiveObject("Excel.Application");
  // Closing the last workbook alone does not end it; the instance ends only after app, the last
  // reference, is cleared.
  app.OlePropertyGet("WorkBooks", 1).OleProcedure("Close");
  app.Clear();
  EXPECT_FALSE(automation::testing::InstanceRunning());

  // With the application marked as not installed, both ways of reaching it fail.
  automation::testing::SetInstalled(false);
  EXPECT_THROW(automation::CreateObject("Excel.Application"), EOleException);
  EXPECT_THROW(automation::GetActiveObject("Excel.Application"), EOleException);
}

TEST_F(Automation, ClosedWorkbookRefusesFurtherCalls) {
  Variant app;
  Variant book = NewBook(app);
  Variant sheet = app.OlePropertyGet("WorkSheets", 1);
  book.OleProcedure("Close");
  // Objects obtained before the close refuse calls afterwards. The empty directory shows that the
  // refused SaveAs wrote nothing.
  EXPECT_THROW(sheet.OlePropertyGet("Cells", 1, 1), EOleException);
  EXPECT_THROW(book.OleProcedure("SaveAs", Path("x")), EOleException);
  EXPECT_THROW(app.OlePropertyGet("Cells", 1, 1), EOleException);
  EXPECT_TRUE(Names(dir_).empty());
}

TEST_F(Automation, SavedWorkbookHoldsTextsStylesAndWidths) {
  Variant app;
  Variant book = NewBook(app);
  Variant sheet = app.OlePropertyGet("WorkSheets", 1);
  Variant columns = app.OlePropertyGet("Columns");
  columns.OlePropertyGet("Item", 1).OlePropertySet("ColumnWidth", 5);
  columns.OlePropertyGet("Item", 2).OlePropertySet("ColumnWidth", 4.5);
  // Sizing the font over a1:c3 creates all nine cells in the file, even the ones given no value,
  // which come back null.
  app.OlePropertyGet("Worksheets").OlePropertyGet("Item", 1).OlePropertyGet("Range", "a1:c3")
      .OlePropertyGet("Font").OlePropertySet("Size", 8);
  app.OlePropertyGet("Cells", 1, 1).OlePropertySet("NumberFormat", "@");
  app.OlePropertyGet("Cells", 1, 1).OlePropertyGet("Font").OlePropertySet("Bold", true);
  sheet.OlePropertyGet("Cells", 1, 1).OlePropertySet("Value", "00101");
  sheet.OlePropertyGet("Cells", 1, 2).OlePropertySet("Value", "05/03/2024  14.07.09");
  sheet.OlePropertyGet("Cells", 2, 1).OlePropertySet("Value", "Журнал аварий");
  sheet.OlePropertyGet("Cells", 4, 4).OlePropertySet("Value", "12,5");
  sheet.OlePropertyGet("Cells", 5, 1).OlePropertySet("Value", "a\x01z");
  sheet.OlePropertyGet("Cells", 6, 1).OlePropertySet("Value", "gone");
  // Setting an empty value removes the cell, so (6, 1) is absent from the saved sheet.
  sheet.OlePropertyGet("Cells", 6, 1).OlePropertySet("Value", "");
  book.OleProcedure("SaveAs", Path("styles"));

  const auto wb = workbook_test::ReadWorkbook((dir_ / "styles.xlsx").string());
  ASSERT_TRUE(wb.Ok) << wb.Error;
  ASSERT_EQ(wb.Sheets.size(), 1u);
  const auto& s = wb.Sheets[0];
  // The reader returns UTF-8, while the literals here are 1251, hence U8.
  EXPECT_EQ(s.Title, U8("Лист1"));
  struct Expect {
    int row, col;
    bool null;
    std::string value, format;
    bool bold;
    double size;
  } expected[] = {
      {1, 1, false, "00101", "@", true, 8},
      {1, 2, false, "05/03/2024  14.07.09", "General", false, 8},
      {1, 3, true, "", "General", false, 8},
      {2, 1, false, "Журнал аварий", "General", false, 8},
      {3, 3, true, "", "General", false, 8},
      {4, 4, false, "12,5", "General", false, 11},
      // Escaped in the file; openpyxl leaves the escape as it stands.
      {5, 1, false, "a_x0001_z", "General", false, 11},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(std::to_string(e.row) + "," + std::to_string(e.col));
    const auto* c = s.Find(e.row, e.col);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Null, e.null);
    if (!e.null) {
      // Every text is stored as a string cell ("s"), so "00101" and "12,5" are not turned into
      // numbers.
      EXPECT_EQ(c->Type, "s");
      EXPECT_EQ(c->Value, U8(e.value));
    }
    EXPECT_EQ(c->NumberFormat, e.format);
    EXPECT_EQ(c->Bold, e.bold);
    EXPECT_EQ(c->Size, e.size);
  }
  EXPECT_EQ(s.Find(6, 1), nullptr);
  // The total is the nine cells of the sized range, plus (4, 4) and (5, 1).
  EXPECT_EQ(s.Cells.size(), 9u + 2u);  // the 3 x 3 sized range, (4, 4) and (5, 1)
  // The saved widths differ from the ones set: 5 is stored as 5.7109375 and 4.5 as 5.28515625.
  EXPECT_EQ(s.Widths, (std::map<int, double>{{1, 5.7109375}, {2, 5.28515625}}));
}

TEST_F(Automation, SaveNamesGetTheNewerFormat) {
  struct Case {
    String given, written;
  } cases[] = {
      {"none", "none.xlsx"},
      {"old.xls", "old.xlsx"},
      {"OLD2.XLS", "OLD2.xlsx"},
      {"upper.XLSX", "upper.XLSX"},
      {"журнал аварий 05.03.2024", "журнал аварий 05.03.2024.xlsx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    Variant app;
    Variant book = NewBook(app);
    book.OleProcedure("SaveAs", Path(c.given));
    book.OleProcedure("Close");
    EXPECT_TRUE(fs::exists(dir_ / platform::Cp1251ToUtf8(c.written)));
    // SavedPaths records the full path that was actually written, with the adjusted extension.
    EXPECT_EQ(automation::testing::SavedPaths().back(), Path(c.written));
  }
  EXPECT_EQ(Names(dir_).size(), std::size(cases));
}

TEST_F(Automation, ExistingFileIsReplacedOnlyWhenTheUserAgrees) {
  // The existing file carries the .xlsx name, and a save requested as "old.xls" lands on that name
  // and collides with it.
  const fs::path target = dir_ / "old.xlsx";
  std::ofstream(target, std::ios::binary) << "old bytes";
  struct Case {
    int answer;
    bool replaced;
  } cases[] = {{IDNO, false}, {IDYES, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    vcl::ResetTestHooks();
    vcl::SetMessageBoxResponder([&](const vcl::MessageBoxRecord&) { return c.answer; });
    Variant app;
    Variant book = NewBook(app);
    if (c.replaced) {
      book.OleProcedure("SaveAs", Path("old.xls"));
      EXPECT_NE(Bytes(target), "old bytes");
    } else {
      // Answering No makes SaveAs throw and leaves the old bytes in place.
      EXPECT_THROW(book.OleProcedure("SaveAs", Path("old.xls")), EOleException);
      EXPECT_EQ(Bytes(target), "old bytes");
    }
    const auto boxes = vcl::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Exactly one Yes/No question is asked, and it names the .xlsx path. The mask 0xF keeps only
    // the button bits of the flags.
    EXPECT_EQ(boxes[0].Text, "Файл " + Path("old.xlsx") + " уже существует. Заменить?");
    EXPECT_EQ(boxes[0].Flags & 0xF, MB_YESNO);
    book.OleProcedure("Close");
  }
  // Only the one target file is left in either case; no temporary remains.
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"old.xlsx"});
}

TEST_F(Automation, FailedWriteLeavesTheOldFileAndNoTemporary) {
  const fs::path target = dir_ / "keep.xlsx";
  std::ofstream(target, std::ios::binary) << "old bytes";
  vcl::SetMessageBoxResponder([](const vcl::MessageBoxRecord&) { return IDYES; });
  Variant app;
  Variant book = NewBook(app);
  app.OlePropertyGet("Cells", 1, 1).OlePropertySet("NumberFormat", "@");
  // The failure is injected into the save's write step, after the overwrite question has been
  // answered Yes.
  automation::testing::FailNextSaveWrite();
  EXPECT_THROW(book.OleProcedure("SaveAs", Path("keep.xlsx")), EOleException);
  EXPECT_EQ(Bytes(target), "old bytes");
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"keep.xlsx"});
  // A failed save is not recorded among the saved paths.
  EXPECT_TRUE(automation::testing::SavedPaths().empty());
  // A save into a missing directory fails the same way.
  EXPECT_THROW(book.OleProcedure("SaveAs", Path("nowhere/x.xlsx")), EOleException);
}

// Under every condition of the disk: the old workbook stays byte for byte, no
// temporary is left, and the error names the system's reason.
TEST_F(Automation, OldWorkbookSurvivesEveryFailure) {
  vcl::SetMessageBoxResponder([](const vcl::MessageBoxRecord&) { return IDYES; });
  for (const test_support::WriteCondition c : test_support::kAllWriteConditions) {
    // Each condition gets its own folder, so one condition's leftovers cannot affect the next.
    const fs::path parent = dir_ / std::to_string(static_cast<int>(c));
    fs::create_directories(parent);
    test_support::WriteUnder under(c, parent);
    SCOPED_TRACE(under.How());
    under.Old("book.xlsx", "old bytes");
    Variant app;
    Variant book = NewBook(app);
    app.OlePropertyGet("Cells", 1, 1).OlePropertySet("Value", "Уставки");
    const String path = platform::Utf8ToCp1251((under.Folder() / "book.xlsx").string());
    String error;
    const bool ok = under.Run([&] {
      try {
        book.OleProcedure("SaveAs", path);
        return true;
      } catch (const EOleException& e) {
        error = e.what();
        return false;
      }
    });
    // Only the Plain condition may succeed; every other condition must fail.
    EXPECT_EQ(ok, c == test_support::WriteCondition::Plain) << error;
    if (ok) {
      // A written .xlsx begins with the zip signature "PK".
      EXPECT_EQ(test_support::FileBytes(under.Folder() / "book.xlsx").substr(0, 2), "PK");
    } else {
      EXPECT_TRUE(under.OldFilesIntact());
      // The error has a fixed form: the path, then the system's reason, then a full stop.
      EXPECT_EQ(error, "Не удалось сохранить файл " + path + ": " + under.Reason(false) + ".");
    }
    // Apart from book.xlsx, the folder must hold no stray file after either outcome.
    EXPECT_TRUE(under.Others({"book.xlsx"}).empty());
    book.OleProcedure("Close");
  }
}

TEST_F(Automation, FailingMemberHookRaisesItsMessage) {
  // The hook makes every put of ColumnWidth fail, and the test expects its message to reach the
  // caller unchanged.
  automation::testing::FailMember("ColumnWidth", "Нет доступа");
  Variant app;
  NewBook(app);
  try {
    app.OlePropertyGet("Columns").OlePropertyGet("Item", 1).OlePropertySet("ColumnWidth", 5);
    ADD_FAILURE() << "no error";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message, "Нет доступа");
  }
}

}  // namespace
