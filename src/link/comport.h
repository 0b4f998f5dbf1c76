#pragma once
// The program's serial port: its settings (settings.ini, section "p"), its
// handle and open flag, and opening it.
#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/serial.h"

class TSpeedButton;

struct TComPortSettings {
  uint8_t PortNumber = 0;  // n of COMn
  uint32_t BaudRate = 0;
  uint8_t DataBits = 0;    // 8 or 7
  uint8_t StopBits = 0;    // 1 or 2; anything else fails the opening
  // 0 no parity, 1 even, 2 odd on the line; stored as "No", "ODD", "EVEN"
  // (sic: "ODD" opens even parity, and stored files rely on it).
  uint8_t ParityCode = 0;
};

// Program-wide; atomics because the worker thread reads them while the GUI
// thread opens and closes the port.
extern TComPortSettings PortSettings;
extern std::atomic<platform::SerialHandle> ComHandle;  // InvalidSerialHandle while closed
extern std::atomic<uint8_t> ComPortOpen;               // 1 while open and configured
// Emulation: while set, no exchange and no modem command writes to the port;
// each fails at once as on a closed port, and no link-lost latch is set.
extern std::atomic<uint8_t> SerialTrafficOff;

// Reads section "p" of settings.ini in the current directory. A missing or
// unreadable key shows "File Error" and gives the defaults (COM1, 19200 baud,
// 8 data bits, 1 stop bit, ParityCode 1).
void LoadPortSettings(TComPortSettings& settings);

// Closes ComHandle and opens COM<PortNumber> with the settings: 1 open and
// configured, 0 not (ComHandle invalid). Sets the button's glyph to the open or
// closed plug (button may be null).
int OpenComPort(TSpeedButton* button, const TComPortSettings& settings);

// Closes the port: ComPortOpen := 0, ComHandle closed and invalid, closed
// glyph on the button (may be null).
void CloseComPort(TSpeedButton* button);

// Why the last OpenComPort failed, naming the port, its device and the
// reason ("Не удалось открыть порт COM7 (/dev/zero): <reason>."); "" once the
// port opened or was closed. OpenComPort itself shows nothing: start-up stays
// silent, and the callers a user drives show it.
String PortOpenFailure();
void SetPortOpenFailure(const String& text);

// After an exchange on h found the device gone: closes the port as the COM
// button would (ComPortOpen := 0, the handle released) unless the port has
// been closed or reopened meanwhile. Any thread; the GUI thread's timer then
// shows the closed glyph. True when it closed the port.
bool ClosePortAfterLoss(platform::SerialHandle h);
// Called after ClosePortAfterLoss has closed the port, on the thread that
// found the loss; null for none. The main window shows the closed port.
void SetPortLossListener(std::function<void()> listener);

// The line a settings record asks for; false when StopBits or ParityCode has
// no meaning. Parity codes: 0 none, 1 even, 2 odd.
bool PortSettingsToLine(const TComPortSettings& settings, platform::SerialLine& line);
// Timeouts every exchange relies on: read interval 50 ms, read total 1 ms per
// byte + 50 ms, write total 1 ms per byte + 1 ms.
platform::SerialTimeouts PortTimeouts();
