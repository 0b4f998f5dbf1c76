#include "platform/portlist.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/ini.h"

namespace platform {

namespace {

constexpr const char* kSettingsFile = "settings.ini";
constexpr const char* kPortsSection = "ports";

// Device families with fixed COM numbers: COM(first + n) is /dev/<name>n.
struct Family {
  const char* name;
  int first;
  bool checkUart;  // the kernel makes ttyS nodes for UARTs that are not there
};
constexpr Family kFamilies[] = {
    {"ttyS", 1, true},
    {"ttyUSB", 33, false},
    {"ttyACM", 65, false},
};
constexpr int kPerFamily = 32;

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// A ttyS node is a real port when the serial core knows its UART type.
bool UartPresent(const std::string& name) {
  std::string typeFile = "/sys/class/tty/" + name + "/type";
  if (FILE* f = std::fopen(typeFile.c_str(), "r")) {
    int type = PORT_UNKNOWN;
    bool read = std::fscanf(f, "%d", &type) == 1;
    std::fclose(f);
    if (read) return type != PORT_UNKNOWN;
  }
  int fd = ::open(("/dev/" + name).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  serial_struct info{};
  bool present = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
  ::close(fd);
  return present;
}

// COM number -> path from section "ports" of settings.ini; keys that are no
// positive number are skipped, the first of two keys for one number wins.
std::map<int, String> MappedPorts() {
  std::map<int, String> ports;
  TIniFile ini(kSettingsFile);
  for (const String& key : ini.ReadSection(kPortsSection)) {
    int n = 0;
    if (!TryStrToInt(key, n) || n <= 0 || ports.count(n)) continue;
    String path = ini.ReadString(kPortsSection, key, "");
    if (!path.empty()) ports.emplace(n, path);
  }
  return ports;
}

String FixedPath(int n) {
  for (const auto& f : kFamilies)
    if (n >= f.first && n < f.first + kPerFamily)
      return String("/dev/") + f.name + std::to_string(n - f.first);
  return "";
}

}  // namespace

String ComPortPath(int n) {
  auto mapped = MappedPorts();
  auto it = mapped.find(n);
  if (it != mapped.end()) return it->second;
  return FixedPath(n);
}

std::vector<SerialPortEntry> ListSerialPorts() {
  std::map<int, String> ports;
  auto mapped = MappedPorts();
  for (const auto& [n, path] : mapped)
    if (Exists(Cp1251ToUtf8(path))) ports.emplace(n, path);

  for (const auto& f : kFamilies) {
    for (int i = 0; i < kPerFamily; ++i) {
      int n = f.first + i;
      std::string name = f.name + std::to_string(i);
      String path = "/dev/" + name;
      if (mapped.count(n) || !Exists(path)) continue;
      // A device mapped to another number is listed there only.
      bool elsewhere = std::any_of(mapped.begin(), mapped.end(),
                                   [&](const auto& m) { return m.second == path; });
      if (elsewhere || (f.checkUart && !UartPresent(name))) continue;
      ports.emplace(n, path);
    }
  }

  std::vector<SerialPortEntry> list;
  for (const auto& [n, path] : ports) list.push_back({path, "COM" + std::to_string(n)});
  return list;
}

}  // namespace platform
