/*
 * Checks how COM numbers map to device paths. Fixed blocks of 32 map to ttyS, ttyUSB and ttyACM. A
 * [Ports] section of settings.ini in the current directory can map any number and wins over the
 * fixed block. ListSerialPorts reports mapped paths that exist, sorted by number, and SerialOpen
 * accepts the COM name forms used by the program.
 */
#include "platform/portlist.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>

#include "platform/serial.h"
#include "temp_dir.h"

using namespace platform;

namespace {

class PortList : public ::testing::Test {
 protected:
  TempCurrentDir dir_;
};

// Parses the digits after the three-letter "COM" prefix; for example "COM250" gives 250.
int Number(const SerialPortEntry& e) { return std::stoi(e.Text.substr(3)); }

}  // namespace

// Numbers 1..32, 33..64 and 65..96 map onto indexes 0..31 of each device family; 0, negatives and
// 97 have no path.
TEST_F(PortList, FixedNumbering) {
  struct Case {
    int n;
    const char* path;
  } cases[] = {
      {1, "/dev/ttyS0"},    {32, "/dev/ttyS31"},   {33, "/dev/ttyUSB0"}, {64, "/dev/ttyUSB31"},
      {65, "/dev/ttyACM0"}, {96, "/dev/ttyACM31"}, {97, ""},             {0, ""},
      {-1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(ComPortPath(c.n), c.path);
  }
}

TEST_F(PortList, SettingsSectionMapsAnyNumber) {
  // The key " 1 " is trimmed and "033" reads as 33. A non-numeric key is ignored, and an empty
  // value falls back to the fixed numbering.
  WriteFileBytes("settings.ini",
                 "[p]\r\nPort=1\r\n"
                 "[Ports]\r\n"
                 " 1 = /tmp/first \r\n"
                 "200=/dev/pts/77\r\n"
                 "033=/tmp/padded\r\n"
                 "abc=/tmp/ignored\r\n"
                 "5=\r\n");
  struct Case {
    int n;
    const char* path;
  } cases[] = {
      {1, "/tmp/first"},  // wins over ttyS0
      {200, "/dev/pts/77"},
      {33, "/tmp/padded"},
      {5, "/dev/ttyS4"},  // empty value: fixed numbering
      {2, "/dev/ttyS1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(ComPortPath(c.n), c.path);
  }
}

// Section name "ports" differs in case from the other test, and lookup still finds it. Only paths
// that exist are listed, so 121 is absent.
TEST_F(PortList, ListsExistingMappedPortsInNumberOrder) {
  WriteFileBytes("present-a", "");
  WriteFileBytes("present-b", "");
  WriteFileBytes("settings.ini",
                 "[ports]\r\n"
                 "250=" + dir_.Path() + "/present-a\r\n"
                 "120=" + dir_.Path() + "/present-b\r\n"
                 "121=" + dir_.Path() + "/missing\r\n");
  auto list = ListSerialPorts();
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                             [](const auto& a, const auto& b) { return Number(a) < Number(b); }));
  auto find = [&](const char* text) {
    return std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.Text == text; });
  };
  ASSERT_NE(find("COM250"), list.end());
  EXPECT_EQ(find("COM250")->ValueName, dir_.Path() + "/present-a");
  ASSERT_NE(find("COM120"), list.end());
  EXPECT_EQ(find("COM121"), list.end());
  for (const auto& e : list) {
    SCOPED_TRACE(e.Text);
    // Each listed path must exist, and must agree with ComPortPath for its number.
    EXPECT_EQ(::access(e.ValueName.c_str(), F_OK), 0);
    EXPECT_EQ(ComPortPath(Number(e)), e.ValueName);
  }
}

TEST_F(PortList, ComNameOpensTheMappedPseudoTerminal) {
  int master = -1, slave = -1;
  char name[128];
  // The slave end is closed at once; SerialOpen reaches the pseudo-terminal only by the path
  // mapped to COM7.
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  ::close(slave);
  WriteFileBytes("settings.ini", std::string("[ports]\r\n7=") + name + "\r\n");
  // The bare name, the "\\.\" device prefix and lower case all resolve to the same mapped port.
  for (const char* com : {"COM7", "\\\\.\\COM7", "com7"}) {
    SCOPED_TRACE(com);
    SerialHandle h = SerialOpen(com);
    ASSERT_NE(h, InvalidSerialHandle);
    uint8_t b = 0x5A;
    size_t written = 0;
    EXPECT_TRUE(SerialWrite(h, &b, 1, written));
    uint8_t got = 0;
    EXPECT_EQ(::read(master, &got, 1), 1);
    EXPECT_EQ(got, 0x5A);
    SerialClose(h);
  }
  ::close(master);
}
