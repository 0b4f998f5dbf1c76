#pragma once
// Serial port on termios with the Win32-style behaviour the link relies on:
// exclusive open, raw line, interval/total read timeouts, purge.
#include <cstddef>
#include <cstdint>

#include "platform/text.h"

namespace platform {

using SerialHandle = int;
constexpr SerialHandle InvalidSerialHandle = -1;

enum class SerialParity { None, Even, Odd };

struct SerialLine {
  uint32_t BaudRate = 19200;
  uint8_t DataBits = 8;  // 7 or 8
  uint8_t StopBits = 1;  // 1 or 2
  SerialParity Parity = SerialParity::None;
};

// All in milliseconds; 0 means "not used", as on the original platform.
struct SerialTimeouts {
  uint32_t ReadInterval = 0;          // longest gap between two bytes
  uint32_t ReadTotalMultiplier = 0;   // per requested byte
  uint32_t ReadTotalConstant = 0;
  uint32_t WriteTotalMultiplier = 0;  // per byte written
  uint32_t WriteTotalConstant = 0;
};

// Opens "COMn" through the port list (portlist.h) or a device path directly
// (anything starting with '/'). Raw mode, CLOCAL|CREAD, no flow control,
// TIOCEXCL. Returns InvalidSerialHandle on failure.
SerialHandle SerialOpen(const String& name);
void SerialClose(SerialHandle h);

// termios settings for a line; kept separate so tests can check them (a
// pseudo-terminal drops the parity flags).
bool SerialBuildTermios(const SerialLine& line, void* termiosOut);
bool SerialSetLine(SerialHandle h, const SerialLine& line);
bool SerialGetLine(SerialHandle h, SerialLine& line);
bool SerialSetTimeouts(SerialHandle h, const SerialTimeouts& t);

// Read up to n bytes. Returns when n bytes arrived, when ReadInterval passed
// after the last byte, or when the total timeout passed. false only on an
// error of the device (received then holds what arrived before it).
bool SerialRead(SerialHandle h, uint8_t* buf, size_t n, size_t& received);
bool SerialWrite(SerialHandle h, const uint8_t* buf, size_t n, size_t& written);
// Discards unread input and/or unsent output.
bool SerialPurge(SerialHandle h, bool rx, bool tx);

}  // namespace platform
