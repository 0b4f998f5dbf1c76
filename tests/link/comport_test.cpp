// Port settings in settings.ini, OpenComPort and the port dialog TForm2.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "link/comport.h"
#include "link/modbus.h"
#include "link/portdialog.h"
#include "peer.h"
#include "platform/portlist.h"
#include "support/message_boxes.h"
#include "support/write_conditions.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "support/testhooks.h"

namespace {

// Each test runs in a fresh current directory (settings.ini lives there).
class InTempDir : public ::testing::Test {
 protected:
  // Each test gets a fresh hook state and its own folder made by mkdtemp, which fills in the
  // XXXXXX of the writable array; the resulting path is copied into dir_ before the array goes out
  // of scope. The test then runs inside that folder, so every relative read and write of
  // settings.ini stays there.
  void SetUp() override {
    vcl::EnsureApplication();
    vcl::EnableTestMode();
    vcl::ResetTestHooks();
    // Kept so TearDown can step back out before the folder is deleted, and later tests do not run
    // in a removed directory.
    old_ = std::filesystem::current_path();
    char tmpl[] = "/tmp/relaytool_link_XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // Passes nullptr rather than a button, because derived fixtures delete their button before
    // this base TearDown runs.
    CloseComPort(nullptr);
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
    vcl::ResetTestHooks();
  }
  // Binary mode keeps the "\r\n" line ends exactly as given. The temporary stream is closed at the
  // end of the statement, so the file is complete before the next line reads it.
  static void WriteSettings(const std::string& text) {
    std::ofstream("settings.ini", std::ios::binary) << text;
  }
  // When there is no settings.ini, nothing is copied and the result is an empty string.
  static std::string ReadSettings() {
    std::ifstream in("settings.ini", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Only the texts are kept, so a test can compare the boxes shown since the hooks were last reset
  // with a plain vector.
  static std::vector<String> Messages() {
    std::vector<String> out;
    for (const auto& m : vcl::MessageBoxes()) out.push_back(m.Text);
    return out;
  }

 private:
  std::filesystem::path old_;
  std::string dir_;
};

using LoadSettings = InTempDir;

// Defaults after a failure are port 1, 19200 baud, 8 data bits, 1 stop bit and parity code 1,
// together with a single "File Error" box. A Parity keyword that is not matched leaves the earlier
// code alone: in the "lower case" row the code was 2 beforehand and is still 2 after "odd". "No"
// overwrites a prior 2 with 0. Port numbers 1 to 255 are accepted; 0, -1 and 257 are not.
TEST_F(LoadSettings, KeysDefaultsAndParityKeywords) {
  struct Row {
    const char* name;
    const char* file;  // null: no settings.ini
    uint8_t parityBefore;
    TComPortSettings expected;
    bool fileError;
  };
  // Every variant has all five keys and differs only in the Parity keyword appended after the "=".
  const char* full = "[p]\r\nPort=12\r\nBaudRate=57600\r\nStopBits=2\r\nDataBits=7\r\nParity=";
  const std::string withEven = std::string(full) + "EVEN\r\n";
  const std::string withOdd = std::string(full) + "ODD\r\n";
  const std::string withNo = std::string(full) + "No\r\n";
  const std::string withLower = std::string(full) + "odd\r\n";
  const Row rows[] = {
      {"no file", nullptr, 0, {1, 19200, 8, 1, 1}, true},
      {"EVEN is code 2", withEven.c_str(), 0, {12, 57600, 7, 2, 2}, false},
      {"ODD is code 1", withOdd.c_str(), 0, {12, 57600, 7, 2, 1}, false},
      {"No is code 0", withNo.c_str(), 2, {12, 57600, 7, 2, 0}, false},
      {"lower case keeps the code", withLower.c_str(), 2, {12, 57600, 7, 2, 2}, false},
      {"missing key", "[p]\r\nPort=3\r\nBaudRate=9600\r\nStopBits=1\r\nParity=No\r\n", 0, {1, 19200, 8, 1, 1}, true},
      {"not a number", "[p]\r\nPort=3\r\nBaudRate=fast\r\nStopBits=1\r\nDataBits=8\r\n", 0, {1, 19200, 8, 1, 1}, true},
      {"empty port", "[p]\r\nPort=\r\nBaudRate=9600\r\nStopBits=1\r\nDataBits=8\r\n", 0, {1, 19200, 8, 1, 1}, true},
      {"port 257", "[p]\r\nPort=257\r\nBaudRate=9600\r\nStopBits=1\r\nDataBits=8\r\nParity=No\r\n", 0, {1, 19200, 8, 1, 1}, true},
      {"port 0", "[p]\r\nPort=0\r\nBaudRate=9600\r\nStopBits=1\r\nDataBits=8\r\nParity=No\r\n", 0, {1, 19200, 8, 1, 1}, true},
      {"port -1", "[p]\r\nPort=-1\r\nBaudRate=9600\r\nStopBits=1\r\nDataBits=8\r\nParity=No\r\n", 0, {1, 19200, 8, 1, 1}, true},
      {"port 255", "[p]\r\nPort=255\r\nBaudRate=9600\r\nStopBits=1\r\nDataBits=8\r\nParity=No\r\n", 2, {255, 9600, 8, 1, 0}, false},
  };
  // The hooks are reset and the file removed for each row, so a box or a file from the previous
  // row cannot pass for this row's result.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    vcl::ResetTestHooks();
    std::filesystem::remove("settings.ini");
    if (r.file) WriteSettings(r.file);
    // The struct is zeroed and only the parity is preset, so the row shows whether
    // LoadPortSettings overwrote ParityCode or kept it.
    TComPortSettings s{};
    s.ParityCode = r.parityBefore;
    LoadPortSettings(s);
    EXPECT_EQ(s.PortNumber, r.expected.PortNumber);
    EXPECT_EQ(s.BaudRate, r.expected.BaudRate);
    EXPECT_EQ(s.DataBits, r.expected.DataBits);
    EXPECT_EQ(s.StopBits, r.expected.StopBits);
    EXPECT_EQ(s.ParityCode, r.expected.ParityCode);
    EXPECT_EQ(Messages(), r.fileError ? std::vector<String>{"File Error"} : std::vector<String>{});
  }
}

// As checked here, parity codes 0, 1 and 2 become the line parities None, Even and Odd. Stop bits
// 1 and 2 pass through unchanged, while stop bits 0 or 3, or parity code 3, make
// PortSettingsToLine return false.
TEST(PortLine, ParityCodesAndStopBits) {
  struct Row {
    uint8_t stop, parity;
    bool ok;
    platform::SerialParity line;
  };
  const Row rows[] = {
      {1, 0, true, platform::SerialParity::None}, {1, 1, true, platform::SerialParity::Even},
      {2, 2, true, platform::SerialParity::Odd},  {3, 0, false, {}},
      {0, 0, false, {}},                          {1, 3, false, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << int(r.stop) << "/" << int(r.parity));
    platform::SerialLine line;
    const TComPortSettings s{4, 38400, 7, r.stop, r.parity};
    ASSERT_EQ(PortSettingsToLine(s, line), r.ok);
    // After a rejection the line's contents are left unchecked.
    if (!r.ok) continue;
    EXPECT_EQ(line.Parity, r.line);
    EXPECT_EQ(line.StopBits, r.stop);
    EXPECT_EQ(line.BaudRate, 38400u);
    EXPECT_EQ(line.DataBits, 7);
  }
  // The timeouts are fixed values, not taken from the settings.
  const platform::SerialTimeouts t = PortTimeouts();
  EXPECT_EQ(t.ReadInterval, 50u);
  EXPECT_EQ(t.ReadTotalMultiplier, 1u);
  EXPECT_EQ(t.ReadTotalConstant, 50u);
  EXPECT_EQ(t.WriteTotalMultiplier, 1u);
  EXPECT_EQ(t.WriteTotalConstant, 1u);
}

// The glyph's body colour tells open (green) from closed (red).
TColor GlyphBody(TSpeedButton& b) { return b.Glyph()->Canvas()->Pixels(8, 10); }

// Adds a button whose glyph shows the port state and a scripted peer whose path serves as the
// device. OpenComPort looks the port number up under [ports] in settings.ini.
class OpenPort : public InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    button = new TSpeedButton(nullptr);
  }
  void TearDown() override {
    delete button;
    InTempDir::TearDown();
  }
  // This rewrites the whole settings.ini; more appends further sections, such as [p] in
  // PortDialog::Store.
  void MapPort(int n, const std::string& path, const std::string& more = "") {
    WriteSettings("[ports]\r\n" + std::to_string(n) + "=" + path + "\r\n" + more);
  }
  ScriptedPeer peer;
  TSpeedButton* button = nullptr;
};

TEST_F(OpenPort, OpensTheMappedPortAndTerminalAnswers) {
  MapPort(12, peer.Path());
  const TComPortSettings s{12, 19200, 8, 1, 1};
  // A successful open returns 1, sets ComPortOpen, stores a valid ComHandle and paints the glyph
  // lime.
  EXPECT_EQ(OpenComPort(button, s), 1);
  EXPECT_EQ(ComPortOpen, 1);
  EXPECT_NE(ComHandle.load(), platform::InvalidSerialHandle);
  EXPECT_EQ(GlyphBody(*button), clLime);
  // This Modbus answer comes from unit 1 with function 3 and two data bytes 0x002A, so register 5
  // must read as 42.
  peer.ReplyAlways(WithCrc(Hex("01 03 02 00 2A")));
  JudgedOnPeer(peer, [&] {
    TMODBUS m(1, 10, ComHandle, 0);
    EXPECT_EQ(m.ReadHoldingRegs(5, 1), 1);
    EXPECT_EQ(m.RegImage[5], 42);
  });
}

TEST_F(OpenPort, FailuresLeaveThePortClosed) {
  MapPort(12, peer.Path());
  struct Row {
    const char* name;
    TComPortSettings s;
  };
  const Row rows[] = {
      {"three stop bits", {12, 19200, 8, 3, 1}},
      {"parity code 3", {12, 19200, 8, 1, 3}},
      {"unknown port", {40, 19200, 8, 1, 1}},
      {"baud rate the line lacks", {12, 12345, 8, 1, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Opening a good port first shows that a failed open also drops a handle that was already
    // open, and not merely fails on a closed port.
    ASSERT_EQ(OpenComPort(button, {12, 19200, 8, 1, 0}), 1);
    // The rows fail for different reasons: 3 stop bits and parity code 3 are refused by the line,
    // port 40 has no [ports] entry, and 12345 baud is refused by the device.
    EXPECT_EQ(OpenComPort(button, r.s), 0);
    EXPECT_EQ(ComHandle.load(), platform::InvalidSerialHandle);
    EXPECT_EQ(GlyphBody(*button), clRed);
    CloseComPort(nullptr);
    EXPECT_EQ(ComPortOpen, 0);
  }
}

// A port that does not open is closed and says which port, which device and
// why; OpenComPort itself shows nothing, and a port that opens clears it.
TEST_F(OpenPort, AFailureSaysWhichPortWhichDeviceAndWhy) {
  // The absolute path of the temporary folder, needed to build the expected texts for devices
  // placed inside it.
  const std::string here = std::filesystem::current_path().string();
  std::filesystem::create_directory("folder");
  const std::string pty = peer.Path();
  struct Row {
    const char* name;
    std::string path;  // COM12 in [ports]; empty: no mapping
    TComPortSettings s;
    bool held;  // another handle holds the device
    std::string why;
  };
  // Every failure on port 12 names the mapped device in parentheses; port 200 has no mapping, so
  // its text has none.
  const std::string com12 = "Не удалось открыть порт COM12 (";
  // The parity text follows the code: 0 is "нет", 1 is "чётная", 2 is "нечётная", and any other
  // value is reported as an unknown code with its number.
  const Row rows[] = {
      {"missing device", here + "/ttyUSB9", {12, 19200, 8, 1, 0}, false,
       com12 + here + "/ttyUSB9): нет такого файла или папки."},
      {"a folder", here + "/folder", {12, 19200, 8, 1, 0}, false, com12 + here + "/folder): это папка."},
      {"/dev/zero", "/dev/zero", {12, 19200, 8, 1, 0}, false,
       com12 + "/dev/zero): устройство не является последовательным портом."},
      {"held by another", pty, {12, 19200, 8, 1, 0}, true, com12 + pty + "): порт занят другой программой."},
      {"three stop bits", pty, {12, 19200, 8, 3, 1}, false,
       com12 + pty + "): порт не принимает настройки: скорость 19200, биты данных 8, стоповые биты 3, чётность: чётная."},
      {"odd parity, three stop bits", pty, {12, 19200, 8, 3, 2}, false,
       com12 + pty + "): порт не принимает настройки: скорость 19200, биты данных 8, стоповые биты 3, чётность: нечётная."},
      {"parity code 3", pty, {12, 9600, 7, 2, 3}, false,
       com12 + pty + "): порт не принимает настройки: скорость 9600, биты данных 7, стоповые биты 2, чётность: неизвестный код 3."},
      {"baud rate the line lacks", pty, {12, 12345, 8, 1, 0}, false,
       com12 + pty + "): порт не принимает настройки: скорость 12345, биты данных 8, стоповые биты 1, чётность: нет."},
      {"number without a device", "", {200, 19200, 8, 1, 0}, false,
       "Не удалось открыть порт COM200: этому номеру порта не сопоставлено устройство."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The row for port 200 still maps 12 to the peer, so only the missing mapping for 200 can
    // cause that failure.
    MapPort(12, r.path.empty() ? pty : r.path);
    // To get the "busy" case, the test opens the device itself first; the ASSERT makes sure it
    // really holds the device exactly when the row asks for that.
    const platform::SerialHandle holder = r.held ? platform::SerialOpen(r.path) : platform::InvalidSerialHandle;
    ASSERT_EQ(r.held, holder != platform::InvalidSerialHandle);
    EXPECT_EQ(OpenComPort(button, r.s), 0);
    EXPECT_EQ(PortOpenFailure(), r.why);
    EXPECT_EQ(ComHandle.load(), platform::InvalidSerialHandle);
    EXPECT_EQ(GlyphBody(*button), clRed);
    // The reason is available only through PortOpenFailure; OpenComPort shows no message box.
    EXPECT_TRUE(Messages().empty());
    // The device is released so the next row can open it.
    if (holder != platform::InvalidSerialHandle) platform::SerialClose(holder);
  }
  MapPort(12, pty);
  ASSERT_EQ(OpenComPort(button, {12, 19200, 8, 1, 0}), 1);
  // A successful open clears the stored reason.
  EXPECT_EQ(PortOpenFailure(), "");
  EXPECT_EQ(OpenComPort(button, {12, 19200, 8, 3, 0}), 0);
  CloseComPort(button);
  // The failed open just before this sets a reason, but CloseComPort on the button clears it
  // again.
  EXPECT_EQ(PortOpenFailure(), "");  // closed by the user: nothing to tell
}

TEST_F(OpenPort, ReopeningClosesThePreviousHandle) {
  MapPort(12, peer.Path());
  ASSERT_EQ(OpenComPort(button, {12, 19200, 8, 1, 0}), 1);
  const platform::SerialHandle first = ComHandle;
  ASSERT_EQ(OpenComPort(button, {12, 9600, 8, 1, 0}), 1);  // exclusive: only works if the first was closed
  EXPECT_NE(ComHandle.load(), first);
  platform::SerialLine line;
  // The old handle no longer answers, which shows the reopen closed it and did not just replace
  // it.
  EXPECT_FALSE(platform::SerialGetLine(first, line));
  ASSERT_TRUE(platform::SerialGetLine(ComHandle, line));
  EXPECT_EQ(line.BaudRate, 9600u);
  CloseComPort(button);
  EXPECT_EQ(ComHandle.load(), platform::InvalidSerialHandle);
  EXPECT_EQ(GlyphBody(*button), clRed);
}

// The port dialog with the main window's COM button as the program wires it:
// open port -> close it; closed port -> OpenComPort with PortSettings.
class PortDialog : public OpenPort {
 protected:
  // The click handler toggles the port with the global PortSettings, so when the dialog or a test
  // clicks the button, it follows the same path as the program.
  void SetUp() override {
    OpenPort::SetUp();
    button->OnClick = [this](TObject*) {
      if (ComPortOpen)
        CloseComPort(button);
      else
        OpenComPort(button, PortSettings);
    };
  }
  void TearDown() override {
    // ListPorts is static and shared by all tests, so it is put back here to keep a ListOnly list
    // from reaching other tests.
    TForm2::ListPorts = platform::ListSerialPorts;
    OpenPort::TearDown();
  }
  // The dialog lists these instead of the machine's ports.
  static void ListOnly(std::vector<String> texts) {
    TForm2::ListPorts = [texts] {
      std::vector<platform::SerialPortEntry> out;
      // Every entry points at /dev/null; only the text matters, because the dialog takes the port
      // number from it.
      for (const String& t : texts) out.push_back({"/dev/null", t});
      return out;
    };
  }
  // The dialog then starts with settings loaded from the file and the port open. The result of
  // OpenComPort is ignored, so a stored port with no mapping just leaves the port closed.
  void Store(const std::string& p) {
    MapPort(12, peer.Path(), "[p]\r\n" + p);
    LoadPortSettings(PortSettings);
    OpenComPort(button, PortSettings);
  }
  static String Selected(TComboBox* c) { return c->ItemIndex() < 0 ? String("<none>") : c->Text(); }
  // 8 data bits, no parity: a pseudo-terminal keeps neither 7 bits nor parity
  // and refuses to be asked for them a second time, so the tests that reopen
  // the port store neither; the keywords are tested above.
  const std::string stored = "Port=12\r\nBaudRate=57600\r\nStopBits=2\r\nDataBits=8\r\nParity=No\r\n";
  // Used only by the test that does not reopen the port after the dialog closes it.
  const std::string storedOdd = "Port=12\r\nBaudRate=57600\r\nStopBits=2\r\nDataBits=7\r\nParity=ODD\r\n";
};

TEST_F(PortDialog, PreselectsTheStoredSettingsAndClosesThePort) {
  Store(storedOdd);
  ASSERT_EQ(ComPortOpen, 1);
  TForm2 dialog(nullptr, button);
  EXPECT_EQ(dialog.Caption(), "Comm");
  // Creating the dialog closes the open port and turns the glyph red.
  EXPECT_EQ(ComPortOpen, 0);
  EXPECT_EQ(ComHandle.load(), platform::InvalidSerialHandle);
  EXPECT_EQ(GlyphBody(*button), clRed);
  EXPECT_GE(dialog.COMM->Items()->IndexOf("12"), 0);
  EXPECT_EQ(Selected(dialog.COMM), "12");
  EXPECT_EQ(Selected(dialog.BautRate), "57600");
  EXPECT_EQ(Selected(dialog.DataBits), "7");
  EXPECT_EQ(Selected(dialog.StopBit), "2");
  EXPECT_EQ(Selected(dialog.Parity), "ODD");
  EXPECT_EQ(vcl::CommaText(dialog.BautRate->Items()), "9600,19200,38400,57600,115200");
  EXPECT_EQ(vcl::CommaText(dialog.Parity->Items()), "No,ODD,EVEN");
  EXPECT_EQ(dialog.FindComponent("Cansel"), dialog.Cansel);
  EXPECT_EQ(dialog.Cansel->Caption(), "Cansel");
}

// Ok without any change writes back the same [p] block, key for key, then reopens the port and
// sets mrOk.
TEST_F(PortDialog, OkWritesTheSameValuesBackAndReopens) {
  Store(stored);
  TForm2 dialog(nullptr, button);
  dialog.Ok->Click();
  EXPECT_EQ(dialog.ModalResult(), mrOk);
  EXPECT_EQ(ComPortOpen, 1);
  EXPECT_EQ(GlyphBody(*button), clLime);
  const TComPortSettings& s = PortSettings;
  EXPECT_EQ(s.PortNumber, 12);
  EXPECT_EQ(s.BaudRate, 57600u);
  EXPECT_EQ(s.ParityCode, 0);
  EXPECT_NE(ReadSettings().find("[p]\r\n" + stored), std::string::npos)
      << ReadSettings();
}

// The cancelled dialog's choices of 115200 and ODD leave the file and PortSettings unchanged, and
// Cansel reopens the port that the dialog had closed. Next, index 4 of
// "9600,19200,38400,57600,115200" picks 115200 and StopBit index 0 picks 1; Ok saves them.
TEST_F(PortDialog, OkSavesTheChoiceAndCanselKeepsTheFile) {
  Store(stored);
  {
    TForm2 dialog(nullptr, button);
    vcl::UserChoose(dialog.BautRate, 4);
    vcl::UserChoose(dialog.Parity, 1);
    const std::string before = ReadSettings();
    dialog.Cansel->Click();
    EXPECT_EQ(dialog.ModalResult(), mrCancel);
    EXPECT_EQ(ReadSettings(), before);
    EXPECT_EQ(PortSettings.BaudRate, 57600u);
    EXPECT_EQ(ComPortOpen, 1);
  }
  TForm2 dialog(nullptr, button);
  vcl::UserChoose(dialog.BautRate, 4);
  vcl::UserChoose(dialog.StopBit, 0);
  dialog.Ok->Click();
  EXPECT_EQ(PortSettings.BaudRate, 115200u);
  EXPECT_EQ(PortSettings.StopBits, 1);
  EXPECT_EQ(ComPortOpen, 1);
  EXPECT_NE(ReadSettings().find("BaudRate=115200\r\nStopBits=1\r\n"), std::string::npos);
}

// Port 31 is not listed, so nothing is selected. 1200 is not in the rate list, so the first rate
// is picked. The unknown parity keyword shows as "No".
TEST_F(PortDialog, UnlistedStoredPortLeavesNoSelection) {
  Store("Port=31\r\nBaudRate=1200\r\nStopBits=1\r\nDataBits=8\r\nParity=Garbage\r\n");
  TForm2 dialog(nullptr, button);
  EXPECT_EQ(dialog.COMM->ItemIndex(), -1);
  EXPECT_EQ(Selected(dialog.BautRate), "9600");  // an unknown rate picks the first
  EXPECT_EQ(Selected(dialog.Parity), "No");
}

TEST_F(PortDialog, ShownModallyAndAnsweredByTheUser) {
  Store(stored);
  // The responder returns mrNone, so the mrOk expected from ShowModal has to come from the Ok
  // click.
  vcl::SetModalResponder([](TForm& form) {
    auto* ok = form.Find<TButton>("Ok");
    if (ok) ok->Click();
    return mrNone;
  });
  TForm2 dialog(nullptr, button);
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(ComPortOpen, 1);
}

TEST_F(PortDialog, StartupInstanceDoesNothing) {
  Store(stored);
  // With the third argument true, the dialog leaves the port open, lists no ports and shows no
  // box.
  TForm2 dialog(nullptr, button, true);
  EXPECT_EQ(ComPortOpen, 1);
  EXPECT_EQ(dialog.COMM->Items()->Count(), 0);
  EXPECT_TRUE(Messages().empty());
}

// When no port is listed, the user is told once, every list stays empty and the port stays closed.
// Ok then writes nothing and reopens the port with the settings already loaded.
TEST_F(PortDialog, NoPortListedKeepsTheStoredSettings) {
  Store(stored);
  ListOnly({});
  const std::string before = ReadSettings();
  TForm2 dialog(nullptr, button);
  EXPECT_EQ(Messages(), std::vector<String>{"Com port not define"});
  EXPECT_EQ(dialog.COMM->Items()->Count(), 0);
  EXPECT_EQ(dialog.BautRate->Items()->Count(), 0);
  EXPECT_EQ(ComPortOpen, 0);
  dialog.Ok->Click();
  EXPECT_EQ(ReadSettings(), before);
  EXPECT_EQ(PortSettings.BaudRate, 57600u);
  EXPECT_EQ(ComPortOpen, 1) << "Ok reopens with the stored settings";
}

// Ok on a settings.ini that cannot be written: the user is told why, the
// file stays as it was and the dialog stays open.
TEST_F(PortDialog, OkThatCannotWriteTheSettingsSaysWhy) {
  const std::filesystem::path home = std::filesystem::current_path();
  test_support::RefusedFolderAccess::MakeTraversable(home.string());
  // Each write condition gets its own folder under the temporary directory, named by the
  // condition's number, so conditions cannot affect each other's files.
  for (const test_support::WriteCondition c : test_support::kAllWriteConditions) {
    const std::filesystem::path parent = home / std::to_string(static_cast<int>(c));
    std::filesystem::create_directories(parent);
    test_support::WriteUnder under(c, parent);
    SCOPED_TRACE(under.How());
    under.Old("settings.ini", "[ports]\r\n12=" + peer.Path() + "\r\n[p]\r\n" + stored);
    // The dialog works on settings.ini in the current folder, so the test moves into the prepared
    // one before loading.
    std::filesystem::current_path(under.Folder());
    LoadPortSettings(PortSettings);
    {
      TForm2 dialog(nullptr, button);
      // Choosing 115200 makes Ok write something different from the stored file.
      vcl::UserChoose(dialog.BautRate, 4);
      const std::vector<String> shown = test_support::MessagesShownBy([&] {
        under.Run([&] {
          dialog.Ok->Click();
          return 0;
        });
      });
      // An empty reason means the condition still allows writing, so Ok succeeds with no box.
      const String why = under.Reason(true);
      if (why.empty()) {
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(dialog.ModalResult(), mrOk);
      } else {
        EXPECT_EQ(shown, std::vector<String>{"Не удалось сохранить файл settings.ini: " + why + "."});
        EXPECT_TRUE(under.OldFilesIntact());
        // A refused write leaves the dialog open with no modal result and the port still closed.
        EXPECT_EQ(dialog.ModalResult(), mrNone);
        EXPECT_EQ(ComPortOpen, 0);
      }
    }
    // Closes the port if Ok reopened it, and returns to the temporary folder before the next
    // condition.
    CloseComPort(nullptr);
    std::filesystem::current_path(home);
  }
}

// The entries keep the list's order. The stored port 12 selects the last entry that equals it, for
// example index 2 in "12,3,12". Texts that are not "COM" followed by a number are dropped, so only
// "12" is left at index 0. If port 12 is not listed, nothing is selected, and no row shows a box.
TEST_F(PortDialog, PortEntriesInListOrderWithTheLastMatchSelected) {
  struct Row {
    const char* name;
    std::vector<String> texts;
    const char* items;
    int selected;
  };
  const Row rows[] = {
      {"list order kept", {"COM7", "COM12", "COM3"}, "7,12,3", 1},
      {"last equal entry", {"COM12", "COM3", "COM12"}, "12,3,12", 2},
      {"not COM or no number skipped", {"LPT1", "COM", "COMx", "COM12"}, "12", 0},
      {"stored port not listed", {"COM1", "COM2"}, "1,2", -1},
  };
  Store(stored);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ListOnly(r.texts);
    TForm2 dialog(nullptr, button);
    EXPECT_EQ(vcl::CommaText(dialog.COMM->Items()), r.items);
    EXPECT_EQ(dialog.COMM->ItemIndex(), r.selected);
    EXPECT_TRUE(Messages().empty());
  }
}

}  // namespace
