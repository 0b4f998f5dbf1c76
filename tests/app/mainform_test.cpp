/*
 * Drives the main window TForm1 through the shared MainWindowTest fixture, which writes
 * settings.ini into the test's working directory before OpenWindow reads it; Messages() gives the
 * texts the tests compare against. The tests cover start-up defaults and the [f1] section, the
 * page, grid and timer layout, phone-book and delay-mode writes with CRLF line ends, refused
 * writes, the modem job and its Timer3 completion, the COM button and its glyph, the auto-update
 * tick and the picture resources. Form hooks such as RunModemCommand, StartRequest, InputOutput
 * and TForm2::ListPorts are replaced by lambdas that record calls. Restart destroys the form and
 * resets the test hooks before reopening on the files left on disk.
 */
#include "app/mainform.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "app/dialogs.h"
#include "app/pictures.h"
#include "link/comport.h"
#include "link/modbus.h"
#include "link/portdialog.h"
#include "platform/portlist.h"
#include "support/main_window.h"
#include "support/message_boxes.h"
#include "support/write_conditions.h"
#include "vcl/graphics.h"

namespace fs = std::filesystem;

namespace {

using window_test::Messages;
using window_test::ShowsResource;

// Settings text whose port does not open; most tests start from it because they need no working
// port.
const std::string kPortSection = window_test::PortSettings();
// Why the port of kPortSection does not open.
const String kNoDevice = "Не удалось открыть порт COM99: этому номеру порта не сопоставлено устройство.";

// Read in binary so that CRLF line ends and single-byte Cyrillic are compared as stored; a file
// that cannot be opened yields an empty string.
std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The splash closes at once; every modal form shown is noted.
class MainWindow : public window_test::MainWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
    // Each modal form is named in modals_ and answered mrOk, so the splash and the dialogs never
    // block.
    vcl::SetModalResponder([this](TForm& f) -> TModalResult {
      modals_.push_back(f.Name());
      return mrOk;
    });
  }
  void TearDown() override {
    // The base teardown runs first, then the pseudo-terminal ends are closed; -1 marks an end that
    // was never opened.
    MainWindowTest::TearDown();
    if (ptyMaster_ >= 0) close(ptyMaster_);
    if (ptySlave_ >= 0) close(ptySlave_);
  }
  TForm1* Start(const std::string& ini = "") {
    // An empty text writes no settings, so the window starts on an empty directory.
    if (!ini.empty()) WriteSettings(ini);
    return OpenWindow();
  }
  TForm1* Restart() {
    // Destroying the form before resetting the hooks and reopening makes the new window read only
    // what the old one left on disk.
    form_.reset();
    vcl::ResetTestHooks();
    return OpenWindow();
  }
  // A pseudo-terminal mapped to COM7, the port of the settings.
  std::string OpenablePortSection() {
    char name[256];
    // The slave's path goes into the port settings, which gives the window a tty it can really
    // open; both descriptors stay open until TearDown.
    EXPECT_EQ(openpty(&ptyMaster_, &ptySlave_, name, nullptr, nullptr), 0);
    return window_test::PortSettings(name);
  }

  std::vector<String> modals_;
  int ptyMaster_ = -1, ptySlave_ = -1;
};

TEST_F(MainWindow, EmptyDirectoryStartsWithDefaults) {
  TForm1* f = Start();
  // Only the port section reports its absence.
  EXPECT_EQ(Messages(), std::vector<String>{"File Error"});
  // With no [f1] section the scan range is 1, the mode is normal, the GSM box is hidden and rows
  // 1-10 are numbered with empty phones.
  EXPECT_EQ(f->NumAdrT->Text(), "1");
  EXPECT_EQ(f->Zattr->Caption(), "Обычный режим");
  EXPECT_FALSE(f->CSDConnect_B->Visible());
  EXPECT_EQ(f->DelayMode, 0);
  EXPECT_EQ(f->CSDConnect_L->Caption(), "");
  EXPECT_EQ(f->CSDName_L->Caption(), "");
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(f->TTelefonsNumber->Cells(0, n), std::to_string(n));
    EXPECT_EQ(f->TTelefonsNumber->Cells(1, n), "");
  }
  EXPECT_EQ(f->TTelefonsNumber->Cells(1, 0), "Номер телефона");
  EXPECT_FALSE(f->TTelefonsNumber->Options().Contains(goEditing));
  // The splash was shown first; nothing is written at start-up.
  ASSERT_FALSE(modals_.empty());
  EXPECT_EQ(modals_.front(), "Form3");
  EXPECT_FALSE(fs::exists("settings.ini"));
}

TEST_F(MainWindow, SheetsKeepTheirIndexAndOnlyTheConnectionTabShows) {
  TForm1* f = Start(kPortSection);
  // The names are listed by page index, not by their numbers: index 5 is TabSheet13. Only the tab
  // at index 0 may show.
  const char* names[MainPageCount] = {
      "TabSheet1",  "TabSheet2",  "TabSheet3",  "TabSheet4",  "TabSheet5",  "TabSheet13",
      "TabSheet8",  "TabSheet9",  "TabSheet15", "TabSheet16", "TabSheet17", "TabSheet18",
      "TabSheet19", "TabSheet20", "TabSheet21", "TabSheet22", "TabSheet6",  "TabSheet11",
      "TabSheet14", "TabSheet7",  "TabSheet10", "TabSheet12"};
  ASSERT_EQ(f->PageControl1->PageCount(), MainPageCount);
  for (int i = 0; i < MainPageCount; ++i) {
    SCOPED_TRACE(names[i]);
    TTabSheet* t = f->Sheet(i);
    EXPECT_EQ(t->Name(), names[i]);
    EXPECT_EQ(t, f->FindComponent(names[i]));
    EXPECT_EQ(t->PageIndex(), i);
    EXPECT_EQ(t->TabVisible(), i == 0);
  }
  EXPECT_EQ(f->TabSheet7->Caption(), "Осциллогаф");
  EXPECT_EQ(f->TabSheet8->Caption(), "1-я Группа уставок 1U");
  EXPECT_EQ(f->Reestr->ColCount(), 16);
  EXPECT_EQ(f->Reestr->Cells(12, 0), "Реал.  Вр.");
  EXPECT_EQ(f->ReestrSb->Cells(3, 0), "Новое значение");
  EXPECT_EQ(f->Oscillog->Cells(0, 0), "Номер Осциллограммы");
  const struct {
    TStringGrid* grid;
    int cols, fixedCols, firstWidth;
  } grids[] = {{f->Reestr, 16, 3, -1},
               {f->ReestrSb, 4, 1, 90},
               {f->Reestr_RPN, 14, 1, -1},
               {f->Oscillog, 2, 1, 122},
               {f->TTelefonsNumber, 3, 1, -1}};
  for (const auto& g : grids) {
    SCOPED_TRACE(g.grid->Name());
    EXPECT_EQ(g.grid->ColCount(), g.cols);
    EXPECT_EQ(g.grid->FixedCols(), g.fixedCols);
    EXPECT_EQ(g.grid->FixedRows(), 1);
    // A firstWidth of -1 skips the column-width check for that grid.
    if (g.firstWidth >= 0) {
      EXPECT_EQ(g.grid->ColWidths(0), g.firstWidth);
    }
  }
  EXPECT_EQ(f->TTelefonsNumber->RowCount(), 11);
  EXPECT_EQ(f->ReestrSb->Height(), 400);
  EXPECT_FALSE(f->N5->Enabled());
  EXPECT_FALSE(f->N6->Enabled());
  EXPECT_FALSE(f->Excel1->Enabled());
  EXPECT_FALSE(f->SpeedButton11->Enabled());
  EXPECT_FALSE(f->Auto->Enabled());
  EXPECT_FALSE(f->Data_Input->Visible());
  // The caption is made before ',' is forced: the system's separator.
  const char* sep = std::localeconv()->decimal_point;
  // A null or empty separator falls back to '.'; under a ',' locale the expected caption reads
  // v4,95, and under '.' it reads v4.95.
  EXPECT_EQ(f->Caption(), String("Orvel Config v4") + (sep && *sep ? *sep : '.') + "95");
}

TEST_F(MainWindow, TimersAreDisabledWithTheirIntervals) {
  TForm1* f = Start(kPortSection);
  const std::pair<TTimer*, int> timers[] = {{f->Timer1, 1000}, {f->Timer2, 100}, {f->Timer3, 10},
                                            {f->Timer7, 10},   {f->Timer8, 10}};
  for (const auto& [t, ms] : timers) {
    SCOPED_TRACE(t->Name());
    EXPECT_FALSE(t->Enabled());
    EXPECT_EQ(t->Interval(), ms);
  }
  // Timer4 is only checked for being off; its 60000 ms interval shows up once a modem job starts.
  EXPECT_FALSE(f->Timer4->Enabled());
}

// One [f1] variant: the text after the header, then the expected scan-range text, Zattr caption,
// CSDConnect_B visibility, DelayMode, number of File Error messages, and whether row 1 of the
// phone grid is numbered.
struct F1Case {
  const char* name;
  const char* f1;
  const char* scanRange;
  const char* zattr;
  bool gsmBox;
  int delayMode;
  int fileErrors;
  bool numbered;
};

// Lets gtest print a failing parameter by its name instead of its raw bytes.
void PrintTo(const F1Case& c, std::ostream* os) { *os << c.name; }

class StartUpSettings : public MainWindow, public ::testing::WithParamInterface<F1Case> {};

TEST_P(StartUpSettings, SectionF1) {
  const F1Case& c = GetParam();
  // The section header is lower case here, while PhoneBookIsReadFromF1 uses [F1] with mixed-case
  // keys; both forms are expected to be read.
  TForm1* f = Start(std::string(kPortSection) + "[f1]\r\n" + c.f1);
  int errors = 0;
  for (const String& m : Messages()) errors += m == "File Error";
  EXPECT_EQ(errors, c.fileErrors);
  // No message other than File Error may appear.
  EXPECT_EQ(Messages().size(), static_cast<size_t>(c.fileErrors));
  EXPECT_EQ(f->NumAdrT->Text(), c.scanRange);
  EXPECT_EQ(f->Zattr->Caption(), c.zattr);
  EXPECT_EQ(f->CSDConnect_B->Visible(), c.gsmBox);
  EXPECT_EQ(f->DelayMode, c.delayMode);
  EXPECT_EQ(f->TTelefonsNumber->Cells(0, 1), c.numbered ? "1" : "");
}

// Each case is named by its name field, which the lambda turns into the test's suffix.
// AnyNonZeroDelay shows that a mode of 7 keeps its value while taking the delay caption. The bad
// Regim_delay rows leave CSDConnect_B visible and row 1 unnumbered.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, StartUpSettings,
    ::testing::Values(
        F1Case{"Delay", "Regim_delay=1\r\n", "1", "Задержка 10 сек", true, 1, 0, true},
        F1Case{"AnyNonZeroDelay", "Regim_delay=7\r\nNumber_bits=20\r\n", "20", "Задержка 10 сек",
               true, 7, 0, true},
        F1Case{"Normal", "Regim_delay=0\r\n", "1", "Обычный режим", false, 0, 0, true},
        // The reading stops at the bad value: form state, scan range "60".
        F1Case{"BadDelay", "Regim_delay=abc\r\nNumber_bits=5\r\n", "60", "Обычный режим", true, 0, 1,
               false},
        // Only decimal: the hex forms of the general conversion are refused.
        F1Case{"HexDelay", "Regim_delay=$1\r\n", "60", "Обычный режим", true, 0, 1, false},
        F1Case{"TrailingTextDelay", "Regim_delay=1 сек\r\n", "60", "Обычный режим", true, 0, 1,
               false},
        // The scan range is taken as text; the scan itself checks it.
        F1Case{"BadScanRange", "Number_bits=xyz\r\n", "xyz", "Обычный режим", false, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Tel_number and TEL_NAME without a digit fill the two CSDConnect labels; a number n sends the
// entry to row n of the grid, with the phone in column 1 and the name in column 2.
TEST_F(MainWindow, PhoneBookIsReadFromF1) {
  TForm1* f = Start(std::string(kPortSection) +
                    "[F1]\r\nTel_number=+79001112233\r\nTEL_NAME=Подстанция Север\r\n"
                    "Tel_number3=8 800\r\nTel_name3=Резерв\r\nRegim_delay=1\r\n");
  EXPECT_EQ(f->CSDConnect_L->Caption(), "+79001112233");
  EXPECT_EQ(f->CSDName_L->Caption(), "Подстанция Север");
  EXPECT_EQ(f->TTelefonsNumber->Cells(1, 3), "8 800");
  EXPECT_EQ(f->TTelefonsNumber->Cells(2, 3), "Резерв");
}

TEST_F(MainWindow, PhoneBookWrittenIsReadBackUnchanged) {
  TForm1* f = Start(kPortSection);
  f->TelefonEditClick(nullptr);  // edit
  EXPECT_EQ(f->TelefonEdit->Caption(), "Блокировка");
  EXPECT_TRUE(f->TTelefonsNumber->Options().Contains(goEditing));
  EXPECT_TRUE(vcl::EditCellByUser(f->TTelefonsNumber, 1, 2, "+7 (495) 000-00-00"));
  EXPECT_TRUE(vcl::EditCellByUser(f->TTelefonsNumber, 2, 2, "ПС Ёлкино"));
  // Row 10 is the last row of the 11-row grid.
  EXPECT_TRUE(vcl::EditCellByUser(f->TTelefonsNumber, 2, 10, "Последний"));
  f->CSDConnect_L->SetCaption("112");
  f->CSDName_L->SetCaption("Дежурный");
  f->TelefonEditClick(nullptr);  // lock: writes
  EXPECT_EQ(f->TelefonEdit->Caption(), "Редактирование телефонов");
  EXPECT_TRUE(Messages().empty());

  const std::string bytes = ReadFile("settings.ini");
  EXPECT_NE(bytes.find("Tel_name2=ПС Ёлкино\r\n"), std::string::npos);  // 1251 bytes, CRLF
  EXPECT_NE(bytes.find("Regim_delay=0\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("Tel_Name=Дежурный\r\n"), std::string::npos);
  EXPECT_EQ(bytes.find("\xD0"), std::string::npos);  // no UTF-8 lead byte of Cyrillic
  EXPECT_EQ(bytes.find("\n\n"), std::string::npos);

  // Reading the file back into a fresh window must give the same captions and cells, with no
  // message.
  TForm1* g = Restart();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(g->CSDConnect_L->Caption(), "112");
  EXPECT_EQ(g->CSDName_L->Caption(), "Дежурный");
  EXPECT_EQ(g->TTelefonsNumber->Cells(1, 2), "+7 (495) 000-00-00");
  EXPECT_EQ(g->TTelefonsNumber->Cells(2, 2), "ПС Ёлкино");
  EXPECT_EQ(g->TTelefonsNumber->Cells(2, 10), "Последний");

  // Written again from what was read: the same bytes.
  g->TelefonEditClick(nullptr);
  g->TelefonEditClick(nullptr);
  EXPECT_EQ(ReadFile("settings.ini"), bytes);
}

TEST_F(MainWindow, DelayModeButtonSavesModeAndBook) {
  TForm1* f = Start(kPortSection);
  // A device on InvalidSerialHandle lets the click update the terminal's DelayMode without an open
  // port.
  f->Device = new TMODBUS(1, FullImageRegs, platform::InvalidSerialHandle, 0);
  // Set before the click, so the write is seen to carry the phone book as Tel_number4.
  f->TTelefonsNumber->SetCells(1, 4, "555");
  f->Zattr->Click();
  EXPECT_EQ(f->Device->DelayMode, 1);  // the open terminal follows at once
  EXPECT_EQ(f->Zattr->Caption(), "Задержка 10 сек");
  EXPECT_TRUE(f->CSDConnect_B->Visible());
  EXPECT_EQ(f->DelayMode, 1);
  std::string bytes = ReadFile("settings.ini");
  EXPECT_NE(bytes.find("Regim_delay=1\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("Tel_number4=555\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("[p]"), std::string::npos);  // other sections kept

  // A second click toggles back to 0 and rewrites the file.
  f->Zattr->Click();
  EXPECT_EQ(f->Device->DelayMode, 0);
  EXPECT_EQ(f->Zattr->Caption(), "Обычный режим");
  EXPECT_FALSE(f->CSDConnect_B->Visible());
  EXPECT_EQ(f->DelayMode, 0);
  EXPECT_NE(ReadFile("settings.ini").find("Regim_delay=0\r\n"), std::string::npos);
}

// The delay-mode button and the locking of the phone book on a settings.ini
// that cannot be written: the file and the reason, then "File Error" and the
// scan range "60"; the screen keeps what the press changed.
TEST_F(MainWindow, UnwritableSettingsSayWhyThenFileErrorAndKeepScreenState) {
  TForm1* f = Start(kPortSection);
  const fs::path home = fs::current_path();
  // Home is made traversable before the passes move into subfolders under it.
  test_support::RefusedFolderAccess::MakeTraversable(home.string());
  struct Writer {
    const char* name;
    std::function<void()> press;
    std::function<void()> checkScreen;  // after the press, written or not
  };
  // Read just before each press, so the check holds whichever mode the previous pass left.
  int delayBefore = 0;
  const Writer writers[] = {
      {"delay-mode button", [&] { delayBefore = f->DelayMode; f->Zattr->Click(); },
       [&] {
         EXPECT_EQ(f->DelayMode, 1 - delayBefore);
         EXPECT_EQ(f->Zattr->Caption(), f->DelayMode ? "Задержка 10 сек" : "Обычный режим");
         EXPECT_EQ(f->CSDConnect_B->Visible(), f->DelayMode == 1);
       }},
      {"phone book locked", [&] {
         f->TelefonEdit->Click();  // editing
         f->TTelefonsNumber->SetCells(1, 3, "777");
         f->TelefonEdit->Click();  // locked: writes
       },
       [&] {
         EXPECT_EQ(f->TelefonEdit->Caption(), "Редактирование телефонов");
         EXPECT_FALSE(f->TTelefonsNumber->Options().Contains(goEditing));
         EXPECT_EQ(f->TTelefonsNumber->Cells(1, 3), "777");
       }},
  };
  // n gives every pair of writer and condition a fresh numbered folder under home.
  int n = 0;
  for (const Writer& w : writers) {
    for (const test_support::WriteCondition c : test_support::kAllWriteConditions) {
      const fs::path parent = home / std::to_string(n++);
      fs::create_directories(parent);
      test_support::WriteUnder under(c, parent);
      SCOPED_TRACE(std::string(w.name) + ", " + under.How());
      // An old settings.ini holding the port section is placed first; then the working directory
      // moves to the folder it is in.
      under.Old("settings.ini", kPortSection);
      fs::current_path(under.Folder());
      // 7 is a marker: it survives a successful write and is expected to become 60 when the write
      // is refused.
      f->NumAdrT->SetText("7");
      const std::vector<String> shown = test_support::MessagesShownBy([&] {
        under.Run([&] {
          w.press();
          return 0;
        });
      });
      const String why = under.Reason(true);
      // An empty reason means that the condition lets the write through.
      if (why.empty()) {
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(f->NumAdrT->Text(), "7");
      } else {
        EXPECT_EQ(shown, (std::vector<String>{"Не удалось сохранить файл settings.ini: " + why + ".", "File Error"}));
        EXPECT_EQ(f->NumAdrT->Text(), "60");
        EXPECT_TRUE(under.OldFilesIntact());
      }
      w.checkScreen();
      // Home is restored before the next pass builds its folder.
      fs::current_path(home);
    }
  }
}

TEST_F(MainWindow, DoubleClickTakesARowOnlyWhileLocked) {
  TForm1* f = Start(kPortSection);
  f->TTelefonsNumber->SetCells(1, 5, "321");
  f->TTelefonsNumber->SetCells(2, 5, "Узел 5");
  // Row 5 is selected, so a double click could copy its phone and name.
  vcl::SetRow(f->TTelefonsNumber, 5);

  f->TelefonEditClick(nullptr);  // editing
  f->TTelefonsNumberDblClick(nullptr);
  // While editing, the double click copies nothing.
  EXPECT_EQ(f->CSDConnect_L->Caption(), "");

  f->TelefonEditClick(nullptr);  // locked
  const std::string written = ReadFile("settings.ini");
  f->TTelefonsNumberDblClick(nullptr);
  EXPECT_EQ(f->CSDConnect_L->Caption(), "321");
  EXPECT_EQ(f->CSDName_L->Caption(), "Узел 5");
  EXPECT_EQ(ReadFile("settings.ini"), written);  // nothing written
}

TEST_F(MainWindow, ConnectWithPortClosedSaysComNotOpen) {
  TForm1* f = Start(kPortSection);
  ASSERT_FALSE(ComPortOpen);
  int started = 0;
  // The hook counts starts instead of running a modem command.
  f->RunModemCommand = [&](TTimer*, TLabel*, int, const String&) { ++started; };
  f->CSDConnectSaveClick(nullptr);
  EXPECT_EQ(Messages(), (std::vector<String>{kNoDevice, "COM not open"}));
  EXPECT_EQ(started, 0);
  EXPECT_FALSE(fs::exists("settings.ini") && ReadFile("settings.ini").find("Tel_number") != std::string::npos);

  // The reset button does not look at the port.
  f->CSDConnectsetClick(nullptr);
  EXPECT_EQ(started, 1);
}

TEST_F(MainWindow, ConnectInEmulationSavesBookAndStaysIdle) {
  TForm1* f = Start(OpenablePortSection());
  ASSERT_TRUE(ComPortOpen);
  // With a real tty open and EmulationMode 1, the click saves the phone book and arms Timer3.
  f->EmulationMode = 1;
  f->CSDConnect_L->SetCaption("777");
  f->CSDConnectSaveClick(nullptr);
  EXPECT_TRUE(f->Timer3->Enabled());
  const std::string bytes = ReadFile("settings.ini");
  EXPECT_NE(bytes.find("Tel_number=777\r\n"), std::string::npos);
  EXPECT_EQ(bytes.find("Regim_delay"), std::string::npos);  // the dial does not write the mode
  // One Timer3 tick disarms it and leaves the button on its idle caption.
  f->Timer3->Fire();
  EXPECT_FALSE(f->Timer3->Enabled());
  EXPECT_EQ(f->CSDConnectSave->Caption(), "Связь");
}

TEST_F(MainWindow, ModemJobWaitsForABusyThreadAndStartsOtherwise) {
  TForm1* f = Start(kPortSection);
  std::vector<int> waited;
  std::vector<std::pair<int, String>> started;
  f->WaitForThread = [&](int looks) { waited.push_back(looks); };
  f->RunModemCommand = [&](TTimer* t, TLabel* l, int cmd, const String& phone) {
    EXPECT_EQ(t, f->Timer3);
    EXPECT_EQ(l, f->CSDConnectL);
    started.emplace_back(cmd, phone);
  };
  f->CSDConnect_L->SetCaption("12345");

  // Busy thread: the job waits once with 70, starts nothing, keeps ThreadError and leaves Timer4
  // off.
  f->ThreadBusy = 1;
  f->ThreadError = 1;
  f->StartModemJob(f->Timer3, f->CSDConnectL, TForm1::ModemHangUpCommand);
  EXPECT_EQ(waited, std::vector<int>{70});
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(f->ThreadError, 1);
  EXPECT_FALSE(f->Timer4->Enabled());

  f->ThreadBusy = 0;
  // Idle thread: ModemDialCommand reaches the hook as 27 with the phone from CSDConnect_L,
  // ThreadError is cleared and Timer4 is armed for 60000 ms.
  f->StartModemJob(f->Timer3, f->CSDConnectL, TForm1::ModemDialCommand);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], std::make_pair(27, String("12345")));
  EXPECT_EQ(f->ThreadError, 0);
  EXPECT_TRUE(f->Timer4->Enabled());
  EXPECT_EQ(f->Timer4->Interval(), 60000);
  // Disarmed so it cannot fire after the test.
  f->Timer4->SetEnabled(false);
}

TEST_F(MainWindow, ModemCompletionFollowsTheStatusLine) {
  TForm1* f = Start(kPortSection);
  f->CSDConnect_L->SetCaption("555");
  // Each row sets the status text, its visibility and the button caption before one Timer3 tick,
  // then gives the caption expected after it; the phone in CSDConnect_L is 555, and the last row
  // names 556.
  const struct {
    const char* status;
    bool visible;
    const char* before;
    const char* after;
  } cases[] = {
      {"Связь с номером 555", true, "Связь", "Откл. Связь"},
      {"", false, "Откл. Связь", "Связь"},
      {"Нет связи с 555", true, "Связь", "Связь"},
      {"Ошибка настройки", true, "Откл. Связь", "Откл. Связь"},
      {"Нет связи с 556", true, "Связь", "Откл. Связь"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    f->CSDConnectL->SetCaption(c.status);
    f->CSDConnectL->SetVisible(c.visible);
    f->CSDConnectSave->SetCaption(c.before);
    f->ThreadError = 1;
    f->Timer3->SetEnabled(true);
    f->Timer3->Fire();
    EXPECT_FALSE(f->Timer3->Enabled());
    EXPECT_EQ(f->CSDConnectSave->Caption(), c.after);
    EXPECT_EQ(f->ThreadError, 1);  // not reported here
  }
}

TEST_F(MainWindow, ComButtonClosesAndReopens) {
  TForm1* f = Start(OpenablePortSection());
  ASSERT_TRUE(ComPortOpen);
  // The opened pseudo-terminal starts with the open plug; each click flips both the port and the
  // glyph.
  EXPECT_TRUE(ShowsResource(f->SpeedButton1->Glyph(), "COM_OPEN"));
  f->SpeedButton1->Click();
  EXPECT_FALSE(ComPortOpen);
  EXPECT_TRUE(ShowsResource(f->SpeedButton1->Glyph(), "COM_CLOSE"));
  f->SpeedButton1->Click();
  EXPECT_TRUE(ComPortOpen);
  EXPECT_TRUE(ShowsResource(f->SpeedButton1->Glyph(), "COM_OPEN"));
}

TEST_F(MainWindow, ComButtonWithoutAPortKeepsTheClosedGlyph) {
  TForm1* f = Start(kPortSection);
  EXPECT_TRUE(Messages().empty());  // start-up is silent
  // The press tries to open the port, fails with the device reason and keeps the closed glyph.
  f->SpeedButton1->Click();
  EXPECT_FALSE(ComPortOpen);
  EXPECT_TRUE(ShowsResource(f->SpeedButton1->Glyph(), "COM_CLOSE"));
  EXPECT_EQ(Messages(), std::vector<String>{kNoDevice});
}

// A [ports] entry that names no serial port: start-up says nothing (the
// converter is often plugged in later); the COM button, Ok in the port
// dialog and a command say which port, which device and why, each time.
TEST_F(MainWindow, APortThatDoesNotOpenSaysWhyWhenTheUserAsks) {
  // Each case maps COM7 to a path that is not a serial port and gives the reason text expected for
  // it.
  fs::create_directory(dir_ / "folder");
  const struct {
    const char* name;
    std::string device;
    const char* why;
  } cases[] = {
      {"missing device", (dir_ / "ttyUSB9").string(), "нет такого файла или папки"},
      {"a folder", (dir_ / "folder").string(), "это папка"},
      {"/dev/zero", "/dev/zero", "устройство не является последовательным портом"},
  };
  // The port list is replaced so the dialog offers /dev/null as COM7.
  TForm2::ListPorts = [] { return std::vector<platform::SerialPortEntry>{{"/dev/null", "COM7"}}; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pass starts a fresh window from its own settings, with the hooks reset.
    form_.reset();
    vcl::ResetTestHooks();
    TForm1* f = Start(window_test::PortSettings(c.device));
    EXPECT_TRUE(Messages().empty());
    const String why = "Не удалось открыть порт COM7 (" + c.device + "): " + c.why + ".";
    f->SpeedButton1->Click();
    EXPECT_EQ(Messages(), std::vector<String>{why});
    f->SearchDev->Click();
    // SearchDev reports the reason twice before COM not open.
    EXPECT_EQ(Messages(), (std::vector<String>{why, why, "COM not open"}));
    // The port dialog is answered by clicking its Ok button, which tries the open again and
    // reports again.
    vcl::SetModalResponder([](TForm& form) -> TModalResult {
      if (TButton* ok = form.Find<TButton>("Ok")) ok->Click();
      return mrOk;
    });
    f->N3Click(nullptr);
    EXPECT_EQ(Messages(), (std::vector<String>{why, why, "COM not open", why}));
    EXPECT_FALSE(ComPortOpen);
    EXPECT_TRUE(ShowsResource(f->SpeedButton1->Glyph(), "COM_CLOSE"));
  }
  // ListPorts is a static member that outlives the form, so the real lister is restored for later
  // tests.
  TForm2::ListPorts = platform::ListSerialPorts;
}

// The plug is drawn when the port opens, closes or is lost, and not at
// every tick of the measurement page while nothing changes.
TEST_F(MainWindow, ThePortGlyphIsDrawnOnlyWhenThePortsStateChanges) {
  TForm1* f = Start(OpenablePortSection());
  ASSERT_TRUE(ComPortOpen);
  TBitmap* glyph = f->SpeedButton1->Glyph();
  // The glyph's own change handler is kept and chained, so counting does not stop the redraw.
  const std::function<void()> apply = glyph->OnChangedInternal;
  int draws = 0;
  glyph->OnChangedInternal = [&draws, apply] {
    ++draws;
    if (apply) apply();
  };
  // InputOutput does nothing here, so the ticks reach the glyph only through the port state.
  f->InputOutput = [] {};
  const auto ticks = [f] {
    // Three ticks follow each step: a glyph drawn on every tick would push draws past the expected
    // count.
    for (int i = 0; i < 3; ++i) f->Timer1->Fire();
  };
  const struct {
    const char* step;
    std::function<void()> act;
    int draws;
    const char* shown;
  } steps[] = {
      {"idle, open", [] {}, 0, "COM_OPEN"},
      {"closed by the button", [f] { f->SpeedButton1->Click(); }, 1, "COM_CLOSE"},
      {"opened by the button", [f] { f->SpeedButton1->Click(); }, 2, "COM_OPEN"},
      {"device lost", [] { ClosePortAfterLoss(ComHandle); }, 3, "COM_CLOSE"},
  };
  // draws is cumulative: one more for each change of state, and none for the idle step.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.act();
    ticks();
    EXPECT_EQ(draws, s.draws);
    EXPECT_TRUE(ShowsResource(glyph, s.shown));
  }
  // The original handler is put back before the form is destroyed.
  glyph->OnChangedInternal = apply;
}

TEST_F(MainWindow, AutoUpdateButtonAndTick) {
  TForm1* f = Start(kPortSection);
  f->AutoClick(nullptr);
  EXPECT_EQ(f->AutoUpdate, 1);
  EXPECT_EQ(f->Auto->Caption(), "Откл. Автообновление");

  int redraws = 0, polls = 0;
  f->InputOutput = [&] { ++redraws; };
  f->StartRequest = [&](TTimer*, int) { ++polls; };
  // With the port closed, the tick turns auto-update off, redraws once and polls nothing.
  f->Timer1Timer(nullptr);  // port closed
  EXPECT_EQ(f->AutoUpdate, 0);
  EXPECT_EQ(f->Auto->Caption(), "Автообновление");
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(polls, 0);
}

// With the port open the tick polls only when auto-update is on and the
// thread is idle; otherwise it redraws from the image and sends nothing.
TEST_F(MainWindow, AutoUpdateTickWithThePortOpen) {
  TForm1* f = Start(OpenablePortSection());
  ASSERT_TRUE(ComPortOpen);
  std::vector<std::pair<TTimer*, int>> requests;
  int redraws = 0;
  f->InputOutput = [&] { ++redraws; };
  f->StartRequest = [&](TTimer* t, int cmd) { requests.emplace_back(t, cmd); };
  const struct {
    uint8_t autoUpdate, busy;
    bool polls;
  } cases[] = {{1, 0, true}, {1, 1, false}, {0, 0, false}, {0, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.autoUpdate) << int(c.busy));
    requests.clear();
    redraws = 0;
    f->AutoUpdate = c.autoUpdate;
    f->ThreadBusy = c.busy;
    // Cleared before each tick, so a poll is seen to set it to 1.
    f->SyncSettingGroup = 0;
    f->Timer1->Fire();
    EXPECT_EQ(f->AutoUpdate, c.autoUpdate);  // the open port leaves it
    if (c.polls) {
      // A poll goes out on Timer8 with command 25.
      EXPECT_EQ(requests, (std::vector<std::pair<TTimer*, int>>{{f->Timer8, 25}}));
      EXPECT_EQ(f->SyncSettingGroup, 1);
      EXPECT_EQ(redraws, 0);
    } else {
      EXPECT_TRUE(requests.empty());
      EXPECT_EQ(redraws, 1);
    }
  }
  // Reset so the refresh below runs with an idle thread.
  f->ThreadBusy = 0;

  // "Обновить" with the port open starts the full read on Timer7.
  requests.clear();
  f->SpeedButton11Click(nullptr);
  EXPECT_EQ(requests, (std::vector<std::pair<TTimer*, int>>{{f->Timer7, 0}}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MainWindow, RefreshButton) {
  TForm1* f = Start(kPortSection);
  int refreshed = 0;
  f->RefreshDevice = [&] { ++refreshed; };
  f->EmulationMode = 1;
  // In emulation the refresh only calls RefreshDevice and needs no port.
  f->SpeedButton11Click(nullptr);
  EXPECT_EQ(refreshed, 1);
  EXPECT_TRUE(Messages().empty());
  f->EmulationMode = 0;
  // Armed beforehand to show that a failed open turns Timer2 off.
  f->Timer2->SetEnabled(true);
  f->SpeedButton11Click(nullptr);
  EXPECT_EQ(Messages(), (std::vector<String>{kNoDevice, "COM not open"}));
  EXPECT_FALSE(f->Timer2->Enabled());
}

TEST_F(MainWindow, BusyAnimationAlternatesFrames) {
  TForm1* f = Start(kPortSection);
  TBitmap* begin = ResourceBitmap("BEGIN_IPUT");
  TBitmap* end = ResourceBitmap("END_INPUT");
  // The frame starts on BEGIN_IPUT, and each Timer2 tick swaps it.
  EXPECT_EQ(f->BusyFrame, begin);
  f->Timer2Timer(nullptr);
  EXPECT_EQ(f->BusyFrame, end);
  f->Timer2Timer(nullptr);
  EXPECT_EQ(f->BusyFrame, begin);
  // Pixel (11, 3) differs, so the two frames cannot look the same.
  EXPECT_NE(begin->Canvas()->Pixels(11, 3), end->Canvas()->Pixels(11, 3));
}

TEST_F(MainWindow, PicturesTellOnFromOff) {
  Start(kPortSection);
  const std::pair<const char*, const char*> pairs[] = {
      {"LEDON", "LEDOFF"}, {"RELEON", "RELEOFF"}, {"INPUTON", "INPUTOFF"},
      {"TELE_OK_TRUE", "TELE_OK_FALSE"}, {"Blok_En", "Blok_Dis"}};
  for (const auto& [on, off] : pairs) {
    SCOPED_TRACE(on);
    TBitmap* a = ResourceBitmap(on);
    TBitmap* b = ResourceBitmap(off);
    ASSERT_TRUE(a && b);
    // Pixels are compared over the first bitmap's size; more than one eighth of them must differ
    // for each on/off pair.
    ASSERT_FALSE(a->Empty());
    int differing = 0;
    for (int y = 0; y < a->Height(); ++y)
      for (int x = 0; x < a->Width(); ++x) differing += a->Canvas()->Pixels(x, y) != b->Canvas()->Pixels(x, y);
    EXPECT_GT(differing, a->Width() * a->Height() / 8);
  }
  EXPECT_EQ(ResourceBitmap("DIAGR")->Width(), 375);
  EXPECT_EQ(ResourceBitmap("GRAFDOSR")->Height(), 260);
}

TEST_F(MainWindow, AboutBoxShowsVersionWithComma) {
  TForm1* f = Start(kPortSection);
  // Made with the main window, hidden.
  ASSERT_NE(Form7, nullptr);
  EXPECT_FALSE(Form7->Visible());
  // The about box shows a comma whatever the locale, unlike the main caption.
  EXPECT_EQ(Form7->Label2->Caption(), "Orvel Config v4,95");
  EXPECT_EQ(Form7->Caption(), "О программе");
  modals_.clear();
  f->N8->Click();
  EXPECT_EQ(modals_, std::vector<String>{"Form7"});
  // They go with the main window.
  form_.reset();
  // Both globals are cleared when the main window is destroyed.
  EXPECT_EQ(Form7, nullptr);
  EXPECT_EQ(Form8, nullptr);
}

TEST_F(MainWindow, OverwriteConfirmationKeepsTheLastAnswer) {
  Start(kPortSection);
  ASSERT_NE(Form8, nullptr);
  EXPECT_EQ(Form8->ReplaceConfirmed, 0);
  // The responder clicks the given button and returns mrNone, so the stored answer comes from the
  // click alone and replaces the one before.
  const auto answer = [](TButton* b) {
    vcl::SetModalResponder([b](TForm&) -> TModalResult {
      b->Click();
      return mrNone;
    });
    Form8->ShowModal();
  };
  answer(Form8->Button2);
  EXPECT_EQ(Form8->ReplaceConfirmed, 0);
  answer(Form8->Button1);
  EXPECT_EQ(Form8->ReplaceConfirmed, 1);
  answer(Form8->Button2);
  EXPECT_EQ(Form8->ReplaceConfirmed, 0);
  EXPECT_FALSE(Form8->BorderIcons().Contains(biSystemMenu));
}

TEST_F(MainWindow, SplashClosesOnItsTimerOrDoubleClick) {
  std::unique_ptr<TForm3> splash(new TForm3(nullptr));
  // A new splash arms its 2000 ms timer at construction; one tick hides the splash and disarms the
  // timer.
  EXPECT_TRUE(splash->Timer1->Enabled());
  EXPECT_EQ(splash->Timer1->Interval(), 2000);
  EXPECT_EQ(splash->Image1->Picture()->Width(), 444);  // the JPEG was decoded
  EXPECT_EQ(splash->Image1->Picture()->Height(), 573);
  splash->Show();
  splash->Timer1->Fire();
  EXPECT_FALSE(splash->Timer1->Enabled());
  EXPECT_FALSE(splash->Visible());

  // A second splash is closed by double-clicking its image instead.
  std::unique_ptr<TForm3> again(new TForm3(nullptr));
  again->Show();
  again->Image1->DblClick();
  EXPECT_FALSE(again->Visible());
}

// Offscreen grab of the main window: Cyrillic captions must render as
// distinct glyphs (a missing font draws the same empty boxes for both).
TEST_F(MainWindow, ScreenshotShowsCyrillicText) {
  // Delay mode 1 makes the GSM controls visible, and a Cyrillic phone name gives the grid text to
  // draw.
  TForm1* f = Start(std::string(kPortSection) + "[f1]\r\nRegim_delay=1\r\nTel_name1=Подстанция\r\n");
  f->Show();
  // Events run for 50 ms so the window is laid out and painted before the grab.
  vcl::ProcessEventsFor(50);
  const fs::path png = fs::path(::testing::TempDir()) / "relaytool_main_window.png";
  ASSERT_TRUE(vcl::GrabToPng(f, png.string()));
  EXPECT_GT(fs::file_size(png), 1000u);

  // Counts the pixels unlike the top-left one, which is taken as the background.
  const auto inkOf = [](TBitmap* b) {
    int ink = 0;
    const TColor bg = b->Canvas()->Pixels(0, 0);
    for (int y = 0; y < b->Height(); ++y)
      for (int x = 0; x < b->Width(); ++x) ink += b->Canvas()->Pixels(x, y) != bg;
    return ink;
  };
  // The PNG reads back at the window's size, and the menu, the top panel
  // and the tab row (Cyrillic captions in dark text on light faces) carry
  // text pixels.
  TPicture shot;
  shot.LoadFromFile(png.string());
  ASSERT_GE(shot.Width(), f->ClientWidth());
  ASSERT_GE(shot.Height(), f->ClientHeight());
  int dark = 0;
  // Only the top 80 rows are scanned; a pixel counts as dark when each of its channels is below
  // 100.
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < shot.Width(); ++x) {
      const TColor p = shot.Bitmap()->Canvas()->Pixels(x, y);
      dark += GetRValue(p) < 100 && GetGValue(p) < 100 && GetBValue(p) < 100;
    }
  EXPECT_GT(dark, 500);
  TLabel* label = f->ScanRangeLabel1;
  // Fixed at 200 wide so that both grabs have the same size and differ only by the glyphs.
  label->SetAutoSize(false);
  label->SetWidth(200);
  label->SetCaption("Щит");
  std::unique_ptr<TBitmap> first = vcl::Grab(label);
  label->SetCaption("Лёд");
  std::unique_ptr<TBitmap> second = vcl::Grab(label);
  ASSERT_TRUE(first && second);
  EXPECT_GT(inkOf(first.get()), 20);
  EXPECT_GT(inkOf(second.get()), 20);
  int differing = 0;
  for (int y = 0; y < first->Height() && y < second->Height(); ++y)
    for (int x = 0; x < first->Width() && x < second->Width(); ++x)
      differing += first->Canvas()->Pixels(x, y) != second->Canvas()->Pixels(x, y);
  // More than 20 differing pixels means the two words drew different glyphs.
  EXPECT_GT(differing, 20);
  f->Hide();
}

}  // namespace
