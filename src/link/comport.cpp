// Port settings (settings.ini, section "p") and opening the program's port.
#include "link/comport.h"

#include "link/comui.h"
#include "platform/ini.h"

namespace {

// Section "p" keywords of ParityCode, in code order. "ODD" is code 1, which
// opens even parity: stored files rely on this pairing.
constexpr const char* ParityKeywords[] = {"No", "ODD", "EVEN"};

constexpr TComPortSettings DefaultPortSettings{1, 19200, 8, 1, 1};

const String SettingsFile = "settings.ini";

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
    const platform::SerialHandle h = platform::SerialOpen("COM" + platform::IntToStr(settings.PortNumber));
    if (h == platform::InvalidSerialHandle) {
      SetComGlyph(button, false);
      return 0;
    }
    // Only what the settings name changes; the rest of the line stays as the
    // driver reports it.
    platform::SerialLine line;
    platform::SerialGetLine(h, line);
    if (!PortSettingsToLine(settings, line) || !platform::SerialSetLine(h, line)) {
      platform::SerialClose(h);
      SetComGlyph(button, false);
      return 0;
    }
    ComHandle = h;
    ComPortOpen = 1;
    SetComGlyph(button, true);
    platform::SerialSetTimeouts(h, PortTimeouts());
    platform::SerialPurge(h, true, false);
    platform::SerialPurge(h, false, true);
    return 1;
  } catch (...) {
    ShowPortMessage("COM port ERROR");
    ComPortUnexpectedError();
    return 0;
  }
}

void CloseComPort(TSpeedButton* button) {
  ComPortOpen = 0;
  CloseHandleOnly();
  SetComGlyph(button, false);
}
