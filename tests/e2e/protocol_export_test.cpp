// The settings protocol through the real window: an emulated or simulated
// terminal, the menu command, the save dialog, and the workbook on disk as
// openpyxl reads it.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/automation_hooks.h"
#include "e2e/workbook_window.h"
#include "export/protocol.h"
#include "link/modbus.h"
#include "pages/small/smallpage.h"
#include "platform/systime.h"
#include "platform/text.h"
#include "support/workbook_reader.h"
#include "vcl/dialogs.h"

namespace {

namespace fs = std::filesystem;
using opening_test::WorkbookWindow;
using window_test::Messages;
using workbook_test::ReadWorkbook;

// Drives the settings-protocol export end to end. Each test opens a node, may change the register
// image, lists or editors, clicks the Excel1 command with a scripted save dialog, and then reads
// the saved workbook back. Captions are checked in column 2 and values in column 3, from the title
// row 10 down. The fixture pins the local clock so the header date is fixed, and counts the
// dialogs each export shows. The failure tests inject automation faults and then check messages,
// files on disk, and that the form has released ExcelApp and ExcelSheet.
std::string U8(const String& s) { return platform::Cp1251ToUtf8(s); }

// 5 March 2007, 9:07:02 on the local clock.
const platform::SystemTime kClock{2007, 3, 1, 5, 9, 7, 2, 0};

// Expected column-2 and column-3 texts from a row on.
struct Rows {
  // Sheet row of captions[0] and values[0]; the two vectors may differ in length and are each
  // compared downward from here.
  int first;
  std::vector<const char*> captions;
  std::vector<const char*> values;
};

// Adds a pinned clock, scripted exports and row checks on top of the opened window. Every test
// reads the form_, dir_ and term_ set up by the base class.
class ProtocolExport : public WorkbookWindow {
 protected:
  // ASSERT_NO_FATAL_FAILURE returns before the clock is pinned if the base setup failed, so
  // TearDown has no clock left fixed that it did not set.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WorkbookWindow::SetUp());
    // With kClock fixed, the header's date cell reads "05/03/2007  09.07.02" in every run.
    platform::SetFixedLocalTime(&kClock);
  }
  void TearDown() override {
    // The real clock is restored before the base teardown, so nothing after this test sees the
    // fixed time.
    platform::SetFixedLocalTime(nullptr);
    WorkbookWindow::TearDown();
  }

  // The hooks and the terminal log are reset after the node opens, so messages, responders and
  // frames from the opening do not count against the export.
  void OpenEmulated(const String& nodeText) {
    OpenEmulatedNode(nodeText);
    vcl::ResetTestHooks();
    term_.ClearLog();
  }

  // Runs the command with the dialog answered by `name` in the test's
  // directory (empty: cancelled); returns the path chosen.
  fs::path Export(const std::string& name = "protocol.xlsx") {
    // The path is built even for an empty name, where it is just the directory; callers that
    // cancel ignore it.
    const fs::path path = dir_ / name;
    // Reset per call, and the responder increments it on each showing, so a save retried after a
    // failure reads 2.
    dialogs_ = 0;
    vcl::SetFileDialogResponder([this, path, name](TOpenDialog& d) {
      ++dialogs_;
      // Returning false answers the dialog as cancelled without setting a file name.
      if (name.empty()) return false;
      d.SetFileName(path.string());
      return true;
    });
    form_->Excel1->Click();
    // Settle lets work queued by the command finish before the caller opens the file.
    Settle();
    return path;
  }

  // For element i the row is first + i. With first 10 and i 3, the captions go to cell (13, 2) and
  // the values to (13, 3); a failure names the row.
  static void ExpectRows(const workbook_test::Sheet& s, const Rows& r) {
    for (size_t i = 0; i < r.captions.size(); ++i)
      EXPECT_EQ(s.Text(r.first + static_cast<int>(i), 2), U8(r.captions[i])) << "row " << r.first + i;
    for (size_t i = 0; i < r.values.size(); ++i)
      EXPECT_EQ(s.Text(r.first + static_cast<int>(i), 3), U8(r.values[i])) << "row " << r.first + i;
  }

  // True only when both automation variants on the form are empty, that is, the export let go of
  // the application and the sheet.
  bool Released() const { return form_->ExcelApp.IsEmpty() && form_->ExcelSheet.IsEmpty(); }

  // Number of times the save dialog was shown during the latest Export call.
  int dialogs_ = 0;
};

// There are 1 + 14 + 12 + 8 = 35 expected rows starting at 10, so the body spans rows 10 to 44;
// this is why any non-null cell from row 10 down must lie above 45.
TEST_F(ProtocolExport, UXCopiesItsPage) {
  OpenEmulated("UX");
  const fs::path file = Export();
  const auto wb = ReadWorkbook(file.string());
  ASSERT_TRUE(wb.Ok) << wb.Error;
  KeepArtifact(file, "UX");
  const auto& s = wb.Sheets.at(0);
  std::vector<const char*> captions = {"Конфигурация"};
  // captions keeps raw c_str pointers into these Strings, so owned is filled completely before any
  // pointer is taken and is not changed afterwards.
  std::vector<String> owned;
  for (int i = 1; i <= 14; ++i) owned.push_back("Вход " + std::to_string(i) + " Инверсия");
  for (int i = 3; i <= 14; ++i) owned.push_back("Вход " + std::to_string(i));
  for (const String& c : owned) captions.push_back(c.c_str());
  for (const char* c : {"Тип сети", "Синхр. времени по", "Iсраб. I1 5 до 25*(10)мА ш. 1",
                        "Iсраб. I2 5 до 25*(10)мА ш. 1", "Tсраб. I1 0 до 20сек. ш. 0,02",
                        "Tсраб. I2 0 до 20сек. ш. 0,02", "T KL1 0,1 до 99,9сек. ш. 0,1",
                        "T KL2 0,1 до 99,9сек. ш. 0,1"})
    captions.push_back(c);
  // The first value is empty because row 10 is the bold section title with nothing beside it.
  std::vector<const char*> values = {""};
  for (int i = 0; i < 14; ++i) values.push_back("не инвертировать");
  for (int i = 0; i < 12; ++i) values.push_back("Алгоритм  А");
  for (const char* v : {"Постоянного тока", "Нет", "5", "5", "0", "0", "0,1", "0,1"}) values.push_back(v);
  ExpectRows(s, {10, captions, values});
  // Below the header, every non-null cell must sit above row 45, be bold only at (10, 2), and have
  // the string type "s".
  for (const auto& [pos, cell] : s.Cells) {
    if (pos.first < 10 || cell.Null) continue;
    EXPECT_LT(pos.first, 45) << "nothing below the body";
    EXPECT_EQ(cell.Bold, pos == std::pair(10, 2)) << pos.first << "," << pos.second;
    if (!cell.Null) {
      EXPECT_EQ(cell.Type, "s") << pos.first << "," << pos.second;
    }
  }
  EXPECT_EQ(Messages(), std::vector<String>{});
  EXPECT_TRUE(Released());
}

// Until the first fill the labels hold their captions of the form, so a
// protocol taken then has no empty rows.
TEST_F(ProtocolExport, UXLabelsHoldTheirCaptionsBeforeTheFirstFill) {
  // Label names paired with the captions the form gives them before any fill; the second inversion
  // label's caption differs from the other thirteen.
  std::vector<std::pair<String, String>> expected;
  for (int i = 1; i <= 14; ++i)
    expected.emplace_back("SinputD" + std::to_string(i) + "Inv_L",
                          (i == 2 ? "Вход D" : "Вход DI") + std::to_string(i) + " инверсия");
  for (int i = 3; i <= 14; ++i) expected.emplace_back("SinputD" + std::to_string(i) + "_L", "Вход DI" + std::to_string(i));
  for (const auto& [name, caption] : {std::pair{"TypeNet_L", "Тип сети"}, {"SSynchr_L", "Синхронизация сети"},
                                      {"SI1Srab_L", "Ток сраб. I1"}, {"SI2Srab_L", "Ток сраб. I2"},
                                      {"STI1Srab_L", "Т сраб. I1"}, {"STI2Srab_L", "Т сраб. I2"},
                                      {"STKL1dejstv_L", "Тдейств. KL1"}, {"STKL2dejstv_L", "Тдейств. KL2"}})
    expected.emplace_back(name, caption);
  for (const auto& [name, caption] : expected) {
    auto* label = form_->Find<TLabel>(name);
    // ASSERT stops the test before a missing label would be dereferenced.
    ASSERT_NE(label, nullptr) << name;
    EXPECT_EQ(label->Caption(), caption) << name;
  }
}

// The J7 body spans three pages: configuration from row 10, the first settings group from 23, the
// second from 35, with row 46 last and 47 empty.
TEST_F(ProtocolExport, J7CopiesThreePagesAsTheyStand) {
  OpenEmulated("J7");
  // Typed and not saved: the protocol shows it as typed.
  form_->Find<TEdit>("J7_K1tn_T")->SetText("12,5");
  const fs::path file = Export();
  const auto wb = ReadWorkbook(file.string());
  ASSERT_TRUE(wb.Ok) << wb.Error;
  KeepArtifact(file, "J7");
  const auto& s = wb.Sheets.at(0);
  ExpectRows(s, {10,
                 {"Конфигурация", "Ктн 1 от 1 до 4000 ш. 1", "Ктт 1 от 1 до 4000 ш. 1", "Номинальный ток I1"},
                 {"", "12,5", "1", "1 A"}});
  EXPECT_EQ(s.Text(23, 2), U8("1-я Группа уставок 1U"));
  EXPECT_EQ(s.Text(24, 3), "90");
  EXPECT_EQ(s.Text(25, 3), "1");  // dead band 10 × 0,1
  EXPECT_EQ(s.Text(35, 2), U8("2-я группа уставок 2U"));
  EXPECT_EQ(s.Text(46, 2), U8("Т. ускорения от 1 до 25 сек ш. 1 сек"));
  EXPECT_TRUE(s.Text(47, 2).empty());
  // Only the three section titles are checked for bold here.
  for (int row : {10, 23, 35}) EXPECT_TRUE(s.Find(row, 2)->Bold) << row;
  // Cell (13, 3) must carry the text format "@" so the reader gets it back as text.
  EXPECT_EQ(s.Find(13, 3)->NumberFormat, "@");
  EXPECT_TRUE(Released());
}

TEST_F(ProtocolExport, KpdnCopiesMarksAndSignedValues) {
  OpenEmulated("7L");
  // 65535 is expected back as "-1" in row 19, a signed reading of the word; 2 leaves row 12's
  // value empty and marks its caption.
  form_->Device->RegImage[262] = 65535;
  form_->Device->RegImage[268] = 2;
  auto* page = form_->Page<TSmallPage>();
  // The two Show calls run after the register writes, so the pages display the changed image when
  // the command copies them.
  page->ShowKPDNConfig();
  page->ShowKPDNSettings();
  const fs::path file = Export();
  const auto wb = ReadWorkbook(file.string());
  ASSERT_TRUE(wb.Ok) << wb.Error;
  KeepArtifact(file, "KPDN7L");
  const auto& s = wb.Sheets.at(0);
  ExpectRows(s, {10,
                 {"Конфигурация", "Перевод времени ", "Тип датчика тока ошибка ввода", "Уставки",
                  "Uмин. авар.  от  160 до 230 В ш. 1 В"},
                 {"", "ОТКЛ", "", "", "190"}});  // the list shows no item for 2
  EXPECT_EQ(s.Text(19, 3), "-1");
  EXPECT_EQ(s.Text(25, 2), U8("Задержка t по DI от 1 до 20 сек. ш. 1 сек."));
  // Row 25 is the last caption and row 26 is empty, which ends the KPDN body.
  EXPECT_TRUE(s.Text(26, 2).empty());
}

// One nominal-voltage variant of J3: the node text and the expected captions of rows 35 and 50,
// which carry the voltage ranges.
struct J3Case {
  const char* node;
  const char* firstVoltage;  // row 35
  const char* earthVoltage;  // row 50
};

// gtest prints the parameter through this overload; the node is converted to UTF-8 so failure
// output is readable.
void PrintTo(const J3Case& c, std::ostream* os) { *os << platform::Cp1251ToUtf8(c.node); }

class J3Protocol : public ProtocolExport, public ::testing::WithParamInterface<J3Case> {};

// The J3 body runs from row 10 to 57, with "Уставки" at 32 in bold and row 58 empty.
TEST_P(J3Protocol, ConfigurationAndTheSevenProtections) {
  OpenEmulated(GetParam().node);
  auto* list = form_->Find<TListBox>("ListBox1");
  ASSERT_NE(list, nullptr);
  list->SetItemIndex(2);
  // List row 2 is selected and its group is shown before the export. Afterwards the test checks
  // that the editor's label and the list index survived the export.
  RunPageOperation(*form_, PageOp::ShowJ3Group, 2, 0);
  const fs::path file = Export();
  const auto wb = ReadWorkbook(file.string());
  ASSERT_TRUE(wb.Ok) << wb.Error;
  // The artifact is named "J3-100V" only for a node that begins with "J3" and contains "100". "J3
  // 200 В" falls through to "J3-220V".
  KeepArtifact(file, String(GetParam().node).substr(0, 2) == "J3" && String(GetParam().node).find("100") != String::npos
                         ? "J3-100V"
                         : "J3-220V");
  const auto& s = wb.Sheets.at(0);
  EXPECT_EQ(s.Text(10, 2), U8("Конфигурация"));
  EXPECT_EQ(s.Text(11, 2), U8("Коэфф. трансформации Ктн от 1 до 4000"));
  EXPECT_EQ(s.Text(16, 2), U8("Т. вкл. KL1 от 5 до 50(*10 мс) ш. 1"));
  EXPECT_EQ(s.Text(31, 2), U8("Режим работы  KL8"));
  EXPECT_EQ(s.Text(32, 2), U8("Уставки"));
  EXPECT_TRUE(s.Find(32, 2)->Bold);
  EXPECT_EQ(s.Text(33, 2), U8("ЗМН 1 Работа"));
  EXPECT_EQ(s.Text(35, 2), U8(GetParam().firstVoltage));
  EXPECT_EQ(s.Text(49, 2), U8("ЗНЗ 1 Работа"));
  EXPECT_EQ(s.Text(50, 2), U8(GetParam().earthVoltage));
  EXPECT_EQ(s.Text(57, 2), U8("ОБР 1 Тсраб. от 0 до 25 сек ш. 0,1 сек"));
  EXPECT_TRUE(s.Text(58, 2).empty());
  // The group page shows the selected protection again.
  EXPECT_EQ(form_->Find<TLabel>("MTZ_Worck")->Caption(), "ЗПН 1 Работа");
  EXPECT_EQ(list->ItemIndex(), 2);
}

const J3Case kJ3Cases[] = {
    {"J3 100 В", "ЗМН 1 U сраб. от 20 до 100 B ш. 0,1 B", "ЗНЗ 1 U сраб. от 10 до 100 В ш. 0,1 В"},
    {"J3 200 В", "ЗМН 1 U сраб. от 40 до 220 B ш. 0,1 B", "ЗНЗ 1 U сраб. от 20 до 220 В ш. 0,1 В"},
};
// The name generator maps a node containing "100" to Nominal100 and any other to Nominal220, which
// gives the two cases distinct test names.
INSTANTIATE_TEST_SUITE_P(Nodes, J3Protocol, ::testing::ValuesIn(kJ3Cases), [](const auto& info) {
  return String(info.param.node).find("100") != String::npos ? std::string("Nominal100") : std::string("Nominal220");
});

struct HeaderCase {
  const char* name;
  // Register index and value pairs written into the image before the export.
  std::vector<std::pair<int, uint16_t>> regs;
  const char* model;   // cell (1, 3)
  const char* serial;  // cell (6, 3)
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

// The serial combines registers 13 and 14 as high and low words. 1 and 0 give 1×65536 + 0 = 65536,
// 0xFFFF and 0xFFFF give 4294967295, and 0 and 7 give 7. The first model keeps its trailing
// blanks, and the second stops at the zero byte.
const HeaderCase kHeaders[] = {
    {"NameWithTrailingBlanks", {{0, 0x5648}, {1, 0x3231}, {2, 0x2D58}, {3, 0x2020}, {4, 0x2020}, {13, 1}, {14, 0}},
     "VH21-X    ", "65536"},
    {"ZeroByteCutsTheName", {{0, 0x5648}, {1, 0x3231}, {2, 0x0058}, {13, 0xFFFF}, {14, 0xFFFF}}, "VH21",
     "4294967295"},
    {"NoName", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {13, 0}, {14, 7}}, "", "7"},
};

class ProtocolHeader : public ProtocolExport, public ::testing::WithParamInterface<HeaderCase> {};

// Header layout: row 1 has the title and the model (bold, text format), row 5 the specification
// label, row 6 the serial, and row 7 the fixed clock's date. Column 2 must read back at the exact
// width checked.
TEST_P(ProtocolHeader, IdentityOfTheImage) {
  OpenEmulated("UX");
  for (const auto& [reg, value] : GetParam().regs) form_->Device->RegImage[reg] = value;
  const auto wb = ReadWorkbook(Export().string());
  ASSERT_TRUE(wb.Ok) << wb.Error;
  const auto& s = wb.Sheets.at(0);
  EXPECT_EQ(s.Text(1, 2), U8("Протокол наладки"));
  EXPECT_EQ(s.Text(1, 3), GetParam().model);
  // The ASSERT guards the two dereferences of the same cell that follow.
  ASSERT_NE(s.Find(1, 3), nullptr);
  EXPECT_TRUE(s.Find(1, 3)->Bold);
  EXPECT_EQ(s.Find(1, 3)->NumberFormat, "@");
  EXPECT_EQ(s.Text(6, 3), GetParam().serial);
  EXPECT_EQ(s.Text(7, 3), "05/03/2007  09.07.02");
  EXPECT_EQ(s.Text(5, 2), U8("Спецификация"));
  EXPECT_EQ(s.Widths.at(2), 40 + 0.7109375);
}

INSTANTIATE_TEST_SUITE_P(Table, ProtocolHeader, ::testing::ValuesIn(kHeaders),
                         [](const auto& info) { return std::string(info.param.name); });

// A cancelled dialog is shown once, starts no automation instance and produces no message.
TEST_F(ProtocolExport, CancelledDialogDoesNothing) {
  OpenEmulated("UX");
  Export("");
  EXPECT_EQ(dialogs_, 1);
  EXPECT_FALSE(automation::testing::InstanceRunning());
  EXPECT_EQ(Messages(), std::vector<String>{});
}

// With automation reported as not installed, the export shows two messages, writes no file and
// still leaves the variants empty.
TEST_F(ProtocolExport, NotInstalledStopsAfterItsMessages) {
  OpenEmulated("UX");
  automation::testing::SetInstalled(false);
  const fs::path file = Export();
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(Messages().size(), 2u);
  EXPECT_TRUE(Released());
}

// Failing NumberFormat aborts during formatting. One message carries the failure text, no workbook
// is left running, and nothing is saved.
TEST_F(ProtocolExport, FailedFormattingClosesTheWorkbookUnsaved) {
  OpenEmulated("J7");
  automation::testing::FailMember("NumberFormat", "Ошибка формата");
  const fs::path file = Export();
  EXPECT_FALSE(fs::exists(file));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("Ошибка формата"), String::npos);
  EXPECT_TRUE(automation::testing::RunningWorkbooks().empty());
  EXPECT_TRUE(Released());
}

// The first save write fails. Because the responder returns the same path again, the second
// dialog's save creates the file.
TEST_F(ProtocolExport, FailedSaveOffersTheDialogAgain) {
  OpenEmulated("UX");
  automation::testing::FailNextSaveWrite();
  const fs::path file = Export();
  // Why, the reminder, then the dialog again, which saves under the same name.
  ASSERT_EQ(Messages().size(), 2u);
  // The path in the message is converted back to the window's code page before the comparison.
  EXPECT_EQ(Messages()[0], "Не удалось сохранить файл " + platform::Utf8ToCp1251(file.string()) + ": на диске нет места.");
  EXPECT_EQ(Messages()[1], "Не забудьте сохранить сделанные изменения !");
  EXPECT_EQ(dialogs_, 2);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_TRUE(Released());
}

// A save that succeeds followed by a failed Close still leaves the file on disk. Only the reminder
// to close Excel by hand is shown.
TEST_F(ProtocolExport, FailedCloseAfterAGoodSave) {
  OpenEmulated("UX");
  automation::testing::FailMember("Close", "нет");
  const fs::path file = Export();
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(Messages(), std::vector<String>{"Не забудьте сами закрыть Excel."});
  EXPECT_TRUE(Released());
}

// A workbook already open in a running instance stays open and unsaved, and its active sheet's
// corner is unchanged. The protocol is the only path saved.
TEST_F(ProtocolExport, AnotherOpenWorkbookIsLeftAlone) {
  OpenEmulated("UX");
  automation::testing::StartRunningInstanceWithWorkbook();
  const fs::path file = Export();
  EXPECT_TRUE(fs::exists(file));
  const auto books = automation::testing::RunningWorkbooks();
  ASSERT_EQ(books.size(), 1u);
  EXPECT_FALSE(books[0].Saved);
  EXPECT_EQ(automation::testing::ActiveSheetCorner(), automation::testing::StartedWorkbookCorner());
  EXPECT_EQ(automation::testing::SavedPaths().size(), 1u);
}

// Device type 6 stops before the dialog with one message and never starts the automation instance.
TEST_F(ProtocolExport, VariantWithoutProtocol) {
  OpenEmulated("UX");
  form_->DeviceType = 6;
  Export();
  EXPECT_EQ(dialogs_, 0);
  EXPECT_EQ(Messages(), std::vector<String>{"Для этого устройства протокол уставок не предусмотрен."});
  EXPECT_FALSE(automation::testing::InstanceRunning());
}

// The first export sets the name; the replacement responder only records what the dialog offers
// and cancels.
TEST_F(ProtocolExport, SecondExportOffersTheLastName) {
  OpenEmulated("UX");
  const fs::path first = Export("first.xlsx");
  String offered;
  vcl::SetFileDialogResponder([&](TOpenDialog& d) {
    offered = d.FileName();
    return false;
  });
  form_->Excel1->Click();
  EXPECT_EQ(offered, first.string());
}

// Every body resolves every control it names (a missing one ends the export
// with its name).
TEST_F(ProtocolExport, EveryBodyFindsItsControls) {
  // The six nodes share one window; each export file is named from its node's first two
  // characters, which are distinct: UX, J7, 7L, J3, M5 and M7.
  for (const char* node : {"UX", "J7", "7L", "J3 100 В", "M5 2 трансформатора", "M7"}) {
    SCOPED_TRACE(node);
    // Reopening resets the hooks, so each node's messages are checked on their own.
    OpenEmulated(node);
    const fs::path file = Export(std::string(node).substr(0, 2) + ".xlsx");
    EXPECT_EQ(Messages(), std::vector<String>{});
    EXPECT_TRUE(fs::exists(file));
  }
}

// M5 family: configuration refilled from the image, the oscillograph start
// boxes among its rows, then both groups' stages, and the editors shown on
// their lists' items again afterwards.
TEST_F(ProtocolExport, M5CopiesConfigurationAndBothGroups) {
  OpenEmulated("M5 2 трансформатора");
  TForm1& f = *form_;
  // Bits 0 and 2 are expected as ВКЛ in rows 31 and 33; the DI3 and DI8 bits of the next register
  // show in rows 47 and 49.
  f.Device->RegImage[1282] = 0b101;             // Пуск МТЗ 1, Пуск МТЗ 2
  f.Device->RegImage[1283] = 1 << 2 | 1 << 7;  // DI3, DI8
  // The oscillograph boxes are refilled from the changed image before the export copies them.
  RunPageOperation(f, PageOp::ShowOscSettings);
  auto* list1 = f.Find<TListBox>("ListBox1");
  auto* list2 = f.Find<TListBox>("ListBox2");
  ASSERT_TRUE(list1 && list2);
  // UserChoose acts like a user click, so the list's change handlers run; Settle lets them finish
  // before the export.
  vcl::UserChoose(list1, 5);
  vcl::UserChoose(list2, 2);
  Settle();
  const fs::path file = Export();
  const auto wb = ReadWorkbook(file.string());
  ASSERT_TRUE(wb.Ok) << wb.Error;
  KeepArtifact(file, "M5");
  const auto& s = wb.Sheets.at(0);
  EXPECT_EQ(Messages(), std::vector<String>{});
  EXPECT_TRUE(Released());

  EXPECT_EQ(s.Text(10, 2), U8("Конфигурация"));
  EXPECT_EQ(s.Text(87, 2), U8("1-я группа уставок"));
  EXPECT_EQ(s.Text(189, 2), U8("2-я группа уставок"));
  // In column 2, only the configuration title and the two group titles are bold.
  for (const auto& [pos, cell] : s.Cells)
    if (pos.first >= 10 && pos.second == 2 && !cell.Null) {
      EXPECT_EQ(cell.Bold, pos.first == 10 || pos.first == 87 || pos.first == 189) << pos.first;
    }
  // Every value beside its caption; the last on row 280.
  for (int row = 11; row <= 280; ++row) {
    if (row == 87 || row == 189) continue;
    EXPECT_FALSE(s.Text(row, 2).empty()) << row;
    // Rows 183 and 275, the two readiness rows, are left out of this check because the cell table
    // expects their value cell to be empty.
    if (row != 183 && row != 275) {
      EXPECT_FALSE(s.Text(row, 3).empty()) << row;
    }
  }
  // Row 281 is empty in both columns, so nothing follows the last relay row.
  EXPECT_TRUE(s.Text(281, 2).empty());
  EXPECT_TRUE(s.Text(281, 3).empty());

  struct Cell {
    int row;
    const char* caption;
    const char* value;  // null: not checked
  };
  const Cell cells[] = {
      {11, "Коэфф. трансформации Ктт от 1 до 4000", nullptr},
      {12, "Коэфф. трансформации Ктo от 1 до 1000", nullptr},
      {13, "KL3", nullptr},
      {14, "Перевод времени ", nullptr},
      {15, "Синхронизация  времени", nullptr},
      {16, "Инверсия входа 1", nullptr},
      {28, "Инверсия входа 13", nullptr},
      {29, "Т зап. осcциллог от 3 до15c ш. 0,1", nullptr},
      {30, "Т зап. до старта. от 0,1 до3c ш. 0,1", nullptr},
      {31, "Старт осциллографа по: Пуск   МТЗ 1", "ВКЛ"},
      {32, "Старт осциллографа по: Работа МТЗ 1", "ОТКЛ"},
      {33, "Старт осциллографа по: Пуск   МТЗ 2", "ВКЛ"},
      {46, "Старт осциллографа по: Работа ОБР 2", "ОТКЛ"},
      {47, "Старт осциллографа по: DI3", "ВКЛ"},
      {48, "Старт осциллографа по: DI7", "ОТКЛ"},
      {49, "Старт осциллографа по: DI8", "ВКЛ"},
      {54, "Старт осциллографа по: DI13", "ОТКЛ"},
      {55, "Действие входа 4 на", nullptr},
      {62, "Действие входа 13 на", nullptr},
      {63, "Действие входа 7 на доп. реле", nullptr},
      {70, "Т ср. Вх. 7 от 0 до 250сек ш. 0,01 сек", nullptr},
      {71, "Т ср. Вх. 8 от 0 до 250сек ш. 0,01сек", nullptr},
      {77, "Т. вкл.cимм. от 0 до 25(*10 мс) ш. 1", nullptr},
      {78, "Т. демпф. DI от 3 до 25(*10 мс) ш. 1", nullptr},
      {86, "Т. вкл. KL8 от 5 до 50(*10 мс) ш. 1", nullptr},
      // Group 1: the first stage of each kind.
      {88, "МТЗ 1-1 Работа", nullptr},
      {90, "МТЗ 1-1 I сраб. от 1 до 120 A ш. 0,1 A", nullptr},
      {100, "МТЗ 1-1 Назначение доп. выходных реле", nullptr},
      {101, "МТЗ 2-1 Работа", nullptr},
      {140, "ЗНЗ 1-1 Работа", nullptr},
      {142, "ЗНЗ 1-1 I сраб. от 0,05 до 20 A ш. 0,01 A", nullptr},
      {148, "ЗНЗ 1-1 Назначение доп.выходных реле", nullptr},
      {158, "ОБР 1-1 Работа", nullptr},
      {167, "ОБР 1-1 Назначение доп выходных реле", nullptr},
      {178, "АПВ 1-1 Работа", nullptr},
      {182, "ЧАПВ 1-1", nullptr},
      {183, "АПВ 1-1 Готовность от 0 до 120 сек ш. 0,1 сек", ""},
      {184, "АПВ 2-1 Работа", nullptr},
      {185, "АПВ 2-1 Тсраб. от 1 до 60 сек ш. 0,1 сек", nullptr},
      {186, "УРОВ 1-1 Т сраб . от 0,25 до 1 сек ш. 0,01 сек", nullptr},
      {188, "УРОВ 1-1 Назначение доп выходных реле", nullptr},
      // Group 2: МТЗ without УРОВ and additional relays, 2nd harmonic last.
      {190, "МТЗ 1-2 Работа", nullptr},
      {200, "МТЗ 1-2 Блок. по 2-й гарм.", nullptr},
      {212, "МТЗ 3-2 Работа", nullptr},
      {234, "ЗНЗ 1-2 Работа", nullptr},
      {252, "ОБР 1-2 Работа", nullptr},
      {254, "ОБР 1-2 I сраб. от 0,5 до 20 A ш. 0,1 A", nullptr},
      {255, "ОБР 1-2 Характеристика", nullptr},
      {270, "АПВ 1-2 Работа", nullptr},
      {275, "АПВ 1-2 Готовность от 0 до 120 сек ш. 0,1 сек", ""},
      {278, "УРОВ 1-2 Т сраб . от 0,25 до 1 сек ш. 0,01 сек", nullptr},
      {280, "УРОВ 1-2 Назначение доп выходных реле", nullptr},
  };
  for (const Cell& c : cells) {
    EXPECT_EQ(s.Text(c.row, 2), U8(c.caption)) << "row " << c.row;
    if (c.value) {
      EXPECT_EQ(s.Text(c.row, 3), U8(c.value)) << "row " << c.row;
    }
  }

  // Re-show: the editors are on the listed stages, the lists unchanged.
  EXPECT_EQ(list1->ItemIndex(), 5);
  EXPECT_EQ(list2->ItemIndex(), 2);
  // List 1 at item 5 puts "ЗНЗ 2-1" back in the first editor, and list 2 at item 2 puts "МТЗ 3-2"
  // back in the second.
  EXPECT_EQ(U8(f.Find<TLabel>("MTZ_Worck")->Caption()), U8("ЗНЗ 2-1 Работа"));
  EXPECT_EQ(U8(f.Find<TLabel>("MTZ_Worck_1")->Caption()), U8("МТЗ 3-2 Работа"));
}

// A stored choice beyond its list marks the caption and leaves the value empty.
struct M5OutOfRange {
  // Register index, the out-of-range value written to it, the sheet row expected to carry the
  // mark, and the label whose caption that row copies.
  int reg;
  int value;
  int row;
  const char* label;
};
const M5OutOfRange kM5OutOfRange[] = {{83, 2, 13, "M5_KL3"},    {45, 3, 14, "Time_trans_L"}, {46, 8, 15, "Synchr_Time_L"},
                                      {131, 3, 55, "VD_In_4_L"}, {134, 6, 56, "VD_In_7_L"},   {150, 5, 63, "OutPut_INput_7_L"}};

TEST_F(ProtocolExport, M5ChoiceOutOfRangeMarksTheCaption) {
  OpenEmulated("M5 2 трансформатора");
  // Each case exports to its own file and then zeroes its register, so only one out-of-range
  // choice is present in each export.
  for (const M5OutOfRange& c : kM5OutOfRange) {
    SCOPED_TRACE(c.label);
    form_->Device->RegImage[c.reg] = static_cast<uint16_t>(c.value);
    const auto wb = ReadWorkbook(Export(std::string(c.label) + ".xlsx").string());
    form_->Device->RegImage[c.reg] = 0;
    ASSERT_TRUE(wb.Ok) << wb.Error;
    const auto& s = wb.Sheets.at(0);
    const std::string caption = s.Text(c.row, 2);
    // The sheet caption must equal the label's current caption; the label itself carries the mark,
    // and the export does not add one of its own.
    EXPECT_EQ(caption, U8(form_->Find<TLabel>(c.label)->Caption()));
    EXPECT_TRUE(caption.ends_with(U8(" Ошибка данных"))) << caption;
    EXPECT_TRUE(s.Text(c.row, 3).empty());
  }
}

// M7: the configuration page as it stands (typing included), then each
// function of the list shown in the editor from the register image.
TEST_F(ProtocolExport, M7CopiesConfigurationAndFunctions) {
  OpenEmulated("M7");
  TForm1& f = *form_;
  auto* list = f.Find<TListBox>("M57ListBox");
  ASSERT_NE(list, nullptr);
  // There are eight functions, matching the eight heading rows checked further down.
  ASSERT_EQ(list->Count(), 8);
  vcl::UserChoose(list, 3);
  Settle();
  ASSERT_EQ(list->ItemIndex(), 3);
  f.Find<TCheckBox>("M57DI3KL7")->SetChecked(true);
  f.Find<TCheckBox>("M57Conf_InputDI11")->SetChecked(true);
  f.Find<TEdit>("M57_KoefTT_T")->SetText("77");  // typed, not saved
  f.Find<TEdit>("M57_I_T")->SetText("9,99");     // typed in the editor, not saved
  // The responder is set directly, not through Export, so the editor can be checked right after
  // Click, before Settle lets the oscillograph read refresh the page.
  const fs::path file = dir_ / "protocol.xlsx";
  vcl::SetFileDialogResponder([file](TOpenDialog& d) {
    d.SetFileName(file.string());
    return true;
  });
  f.Excel1->Click();
  // The selected function is shown again; the list keeps its selection.
  // (The oscillograph read the command starts later refreshes the page.)
  EXPECT_EQ(list->ItemIndex(), 3);
  EXPECT_EQ(U8(f.Find<TGroupBox>("M57_Setting_Group")->Caption()), U8("ЗНЗ 1-1"));
  Settle();
  const auto wb = ReadWorkbook(file.string());
  ASSERT_TRUE(wb.Ok) << wb.Error;
  KeepArtifact(file, "M7");
  const auto& s = wb.Sheets.at(0);
  EXPECT_EQ(Messages(), std::vector<String>{});
  EXPECT_TRUE(Released());

  EXPECT_EQ(s.Text(10, 2), U8("Конфигурация"));
  EXPECT_EQ(s.Text(11, 3), "77");
  EXPECT_EQ(s.Text(173, 2), U8("1-я Группа уставок"));
  for (const auto& [pos, cell] : s.Cells)
    if (pos.first >= 10 && pos.second == 2 && !cell.Null) {
      EXPECT_EQ(cell.Bold, pos.first == 10 || pos.first == 173) << pos.first;
    }
  // Block titles: the input blocks and the three box groups have no value.
  std::vector<int> titles;
  // The input-block titles are every 14 rows from 24 to 136, nine in all, followed by the three
  // box-group titles.
  for (int row = 24; row <= 136; row += 14) titles.push_back(row);
  for (int row : {150, 153, 161}) titles.push_back(row);
  for (int row : titles) {
    EXPECT_FALSE(s.Text(row, 2).empty()) << row;
    EXPECT_TRUE(s.Text(row, 3).empty()) << row;
  }
  EXPECT_EQ(s.Text(24, 2), U8("Вход DI 3"));
  EXPECT_EQ(s.Text(136, 2), U8("Вход DI 11"));
  EXPECT_EQ(s.Text(150, 2), U8("Сигнализация"));
  EXPECT_EQ(s.Text(153, 2), U8("Назначение реле НЦЭВО"));
  EXPECT_EQ(s.Text(161, 2), U8("Пуск DI по МТЗ-3"));
  // Every box row follows its box.
  int boxes = 0;
  // Rows 25 to 172 are 148 rows. Eight input titles (from 38 on) and the three group titles fall
  // in that range, which leaves 148 − 11 = 137 box rows.
  for (int row = 25; row <= 172; ++row) {
    if (std::find(titles.begin(), titles.end(), row) != titles.end()) continue;
    const std::string v = s.Text(row, 3);
    const bool on = row == 28 || row == 172;  // M57DI3KL7, M57Conf_InputDI11
    EXPECT_EQ(v, U8(on ? "Вкл" : "Откл")) << row;
    ++boxes;
  }
  EXPECT_EQ(boxes, 137);
  EXPECT_EQ(s.Text(28, 2), "KL7");
  EXPECT_EQ(s.Text(160, 2), "KL12");  // НЦЭВО without KL9

  // Functions: МТЗ 16 rows, ЗНЗ 13, АПВ 1 6, АПВ 2 3, УРОВ 6.
  const int starts[] = {174, 190, 206, 222, 235, 248, 254, 257};
  const char* headings[] = {"МТЗ 1-1", "МТЗ 2-1", "МТЗ 3-1", "ЗНЗ 1-1", "ЗНЗ 2-1", "АПВ 1-1", "АПВ 2-1", "УРОВ 1-1"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(s.Text(starts[i], 2), U8(headings[i])) << starts[i];
    EXPECT_TRUE(s.Text(starts[i], 3).empty()) << starts[i];
  }
  for (int row = 175; row <= 262; ++row) {
    if (std::find(std::begin(starts), std::end(starts), row) != std::end(starts)) continue;
    EXPECT_FALSE(s.Text(row, 2).empty()) << row;
    EXPECT_FALSE(s.Text(row, 3).empty()) << row;
  }
  EXPECT_TRUE(s.Text(263, 2).empty());
  EXPECT_EQ(s.Text(175, 2), U8("МТЗ 1-1 Работа"));
  EXPECT_EQ(s.Text(185, 2), U8("МТЗ 1-1 Назначение выходных реле на работуKL7"));
  EXPECT_EQ(s.Text(258, 2), U8("УРОВ 1-1 Назначение выходных реле на работуKL7"));
  EXPECT_EQ(s.Text(262, 2), U8("УРОВ 1-1 Назначение выходных реле на работуKL12"));
  // Row 226 is only required to begin with "ЗНЗ 1-1 "; the rest is compared with itself.
  EXPECT_EQ(s.Text(226, 2), U8("ЗНЗ 1-1 ") + s.Text(226, 2).substr(U8("ЗНЗ 1-1 ").size()));
  // The editor's typing is replaced by the stored value.
  EXPECT_NE(s.Text(225, 3), "9,99");

}

// A stored choice beyond the editor's list: the caption carries the mark.
TEST_F(ProtocolExport, M7ChoiceOutOfRangeMarksTheCaption) {
  OpenEmulated("M7");
  form_->Device->RegImage[256] = 2;  // word 0 of МТЗ 1
  const auto wb = ReadWorkbook(Export().string());
  ASSERT_TRUE(wb.Ok) << wb.Error;
  const auto& s = wb.Sheets.at(0);
  // Only the Работа row gets the mark; the next row's caption must not contain it.
  EXPECT_EQ(s.Text(175, 2), U8("МТЗ 1-1 Работа ошибка ввода"));
  EXPECT_EQ(s.Text(176, 2).find(U8("ошибка")), std::string::npos);
}

// A simulated KPDN: both page reads go out, configuration first, and with the
// port closed each read says so while the protocol is still written.
TEST_F(ProtocolExport, KpdnReadsBothPagesFirst) {
  // A simulated KPDN answers at address 3. Exchange runs the export while the terminal is serving
  // frames, and the log is cleared first, so only the export's reads are inspected.
  HeldCase("KpdnReadsBothPagesFirst", [&] {
    term_.AddVariant(3, "KPDN7L");
    OpenAddress(3);
    term_.ClearLog();
    vcl::ResetTestHooks();
    fs::path file;
    Exchange([&] {
      file = Export();
      Settle();
    });
    std::vector<uint16_t> starts;
    // Master frames 8 bytes long with function 0x03 are register reads; bytes 2 and 3 hold the
    // big-endian start address.
    for (const sim::Frame& fr : term_.Log())
      if (fr.fromMaster && fr.bytes.size() == 8 && fr.bytes[1] == 0x03)
        starts.push_back(static_cast<uint16_t>(fr.bytes[2] << 8 | fr.bytes[3]));
    // Yields the position of the first read from address s, or starts.size() if there was none.
    // The ASSERTs use this to require both reads before comparing their order.
    const auto at = [&](uint16_t s) { return std::find(starts.begin(), starts.end(), s) - starts.begin(); };
    ASSERT_NE(at(16), static_cast<long>(starts.size()));
    ASSERT_NE(at(32), static_cast<long>(starts.size()));
    EXPECT_LT(at(16), at(32));
    EXPECT_TRUE(fs::exists(file));

    // After the port is closed, each of the three reads reports "COM not open", yet the workbook
    // is still written.
    CloseComPort(nullptr);
    vcl::ResetTestHooks();
    const fs::path closed = Export("closed.xlsx");
    EXPECT_EQ(Messages(), std::vector<String>(3, "COM not open"));
    EXPECT_TRUE(fs::exists(closed));
  });
}

}  // namespace
