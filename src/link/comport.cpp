// Port settings (settings.ini, section "p") and opening the program's port.
#include "link/comport.h"

#include <cerrno>

#include "link/comui.h"
#include "platform/errortext.h"
#include "platform/ini.h"
#include "platform/portlist.h"

namespace {

// Section "p" keywords of ParityCode, in code order. "ODD" is code 1, which
// opens even parity: stored files rely on this pairing.
constexpr const char* ParityKeywords[] = {"No", "ODD", "EVEN"};

constexpr TComPortSettings DefaultPortSettings{1, 19200, 8, 1, 1};

const String SettingsFile = "settings.ini";

// "порт не принимает настройки: скорость 19200, биты данных 8, стоповые биты 3, чётность: нет"
String LineSettingsRefused(const TComPortSettings& s) {
  constexpr const char* ParityWords[] = {"нет", "чётная", "нечётная"};  // by the line, not the keyword
  const String parity = s.ParityCode < std::size(ParityWords) ? String(ParityWords[s.ParityCode])
                                                              : "неизвестный код " + platform::IntToStr(s.ParityCode);
  return "порт не принимает настройки: скорость " + platform::IntToStr(static_cast<long long>(s.BaudRate)) +
         ", биты данных " + platform::IntToStr(s.DataBits) + ", стоповые биты " +
         platform::IntToStr(s.StopBits) + ", чётность: " + parity;
}

// "Не удалось открыть порт COM7 (/dev/ttyUSB0): <reason>."
String PortOpenFailureText(const TComPortSettings& s, const String& reason) {
  String text = "Не удалось открыть порт COM" + platform::IntToStr(s.PortNumber);
  const String path = platform::ComPortPath(s.PortNumber);
  if (!path.empty()) text += " (" + path + ")";
  return text + ": " + reason + ".";
}

void CloseHandleOnly() {
  const platform::SerialHandle h = ComHandle.exchange(platform::InvalidSerialHandle);
  if (h != platform::InvalidSerialHandle) platform::SerialClose(h);
}

}  // namespace

void LoadPortSettings(TComPortSettings& settings) {
  platform::TIniFile ini(SettingsFile);
  const String parity = ini.ReadString("p", "Parity", "Def");
  // Each key as text, "Def" when missing, which is no number.
  int port = 0, baud = 0, stop = 0, data = 0;
  const bool ok = platform::TryStrToInt(ini.ReadString("p", "Port", "Def"), port) &&
                  platform::TryStrToInt(ini.ReadString("p", "BaudRate", "Def"), baud) &&
                  platform::TryStrToInt(ini.ReadString("p", "StopBits", "Def"), stop) &&
                  platform::TryStrToInt(ini.ReadString("p", "DataBits", "Def"), data);
  // A port number outside 1-255 does not fit PortNumber: as unreadable.
  if (!ok || port < 1 || port > 255) {
    ShowPortMessage("File Error");
    settings = DefaultPortSettings;
    return;
  }
  settings.PortNumber = static_cast<uint8_t>(port);
  settings.BaudRate = static_cast<uint32_t>(baud);
  settings.StopBits = static_cast<uint8_t>(stop);
  settings.DataBits = static_cast<uint8_t>(data);
  // Exact, case-sensitive; an unknown keyword keeps the code as it was.
  for (uint8_t code = 0; code < std::size(ParityKeywords); ++code)
    if (parity == ParityKeywords[code]) settings.ParityCode = code;
}

bool PortSettingsToLine(const TComPortSettings& settings, platform::SerialLine& line) {
  if (settings.StopBits != 1 && settings.StopBits != 2) return false;
  switch (settings.ParityCode) {
    case 0: line.Parity = platform::SerialParity::None; break;
    case 1: line.Parity = platform::SerialParity::Even; break;
    case 2: line.Parity = platform::SerialParity::Odd; break;
    default: return false;
  }
  line.StopBits = settings.StopBits;
  line.BaudRate = settings.BaudRate;
  line.DataBits = settings.DataBits;
  return true;
}

int OpenComPort(TSpeedButton* button, const TComPortSettings& settings) {
  try {
    CloseHandleOnly();
    const auto fail = [&](const String& reason) {
      SetPortOpenFailure(PortOpenFailureText(settings, reason));
      SetComGlyph(button, false);
      return 0;
    };
    int err = 0;
    const platform::SerialHandle h =
        platform::SerialOpen("COM" + platform::IntToStr(settings.PortNumber), &err);
    if (h == platform::InvalidSerialHandle)
      return fail(err == ENODEV && platform::ComPortPath(settings.PortNumber).empty()
                      ? platform::ReasonText(platform::Reason::PortNotMapped)
                  : err == EBUSY ? platform::ReasonText(platform::Reason::PortBusy)
                                 : platform::SystemErrorText(err));
    // Only what the settings name changes; the rest of the line stays as the
    // driver reports it.
    platform::SerialLine line;
    platform::SerialGetLine(h, line);
    const bool meaningful = PortSettingsToLine(settings, line);
    if (!meaningful || !platform::SerialSetLine(h, line)) {
      err = errno;
      platform::SerialClose(h);
      return fail(!meaningful || err == EINVAL ? LineSettingsRefused(settings) : platform::SystemErrorText(err));
    }
    ComHandle = h;
    ComPortOpen = 1;
    SetPortOpenFailure("");
    SetComGlyph(button, true);
    platform::SerialSetTimeouts(h, PortTimeouts());
    platform::SerialPurge(h, true, false);
    platform::SerialPurge(h, false, true);
    return 1;
  } catch (...) {
    SetPortOpenFailure("");
    ShowPortMessage("COM port ERROR");
    ComPortUnexpectedError();
    return 0;
  }
}

void CloseComPort(TSpeedButton* button) {
  ComPortOpen = 0;
  SetPortOpenFailure("");
  CloseHandleOnly();
  SetComGlyph(button, false);
}
