#pragma once
// Serial port on termios with the Win32-style behaviour the link relies on:
// exclusive open, raw line, interval/total read timeouts, purge.
//
// A handle is a number of this layer, not a file descriptor, and is never
// given out twice: a copy kept after the port was closed and opened again
// fails instead of reaching the new port. The functions may be called from
// any thread; SerialClose wakes a read or write in progress on another thread
// (it returns false) and returns once that call has left.
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "platform/text.h"

namespace platform {

using SerialHandle = int;
constexpr SerialHandle InvalidSerialHandle = -1;

enum class SerialParity { None, Even, Odd };

struct SerialLine {
  uint32_t BaudRate = 19200;
  uint8_t DataBits = 8;  // 5 to 8 (the port dialog offers 7 and 8)
  uint8_t StopBits = 1;  // 1 or 2
  SerialParity Parity = SerialParity::None;
};

// All in milliseconds; 0 means "not used", as on the original platform. All
// zero: a read waits for the whole count. ReadInterval 0xFFFFFFFF with no
// total: a read returns at once with what is there; with multiplier
// 0xFFFFFFFF too, it waits up to the constant for the first byte.
struct SerialTimeouts {
  uint32_t ReadInterval = 0;          // longest gap between two bytes
  uint32_t ReadTotalMultiplier = 0;   // per requested byte
  uint32_t ReadTotalConstant = 0;
  uint32_t WriteTotalMultiplier = 0;  // per byte written
  uint32_t WriteTotalConstant = 0;
};

// Opens "COMn" (or "\\.\COMn") through the port list (portlist.h) or a device
// path directly (anything starting with '/'). Raw mode, CLOCAL|CREAD, no flow
// control, TIOCEXCL plus an flock() so that root cannot open it twice either;
// input and output are purged. Returns InvalidSerialHandle on failure (no
// such port, not a terminal, already open) with the errno in *error: ENODEV
// when no device is known for the name, EBUSY when another holds the port.
SerialHandle SerialOpen(const String& name, int* error = nullptr);
void SerialClose(SerialHandle h);

// Puts raw mode and the line (data bits 5-8, stop bits 1 or 2, parity, a
// standard baud rate from 50 to 4000000) into the struct termios pointed to;
// other settings stay as they were. false, and nothing changed, for a line
// that cannot be set. Kept separate so tests can check it (a pseudo-terminal
// drops the parity flags).
bool SerialBuildTermios(const SerialLine& line, void* termiosOut);
// false with errno set; EINVAL for a line the struct cannot carry.
bool SerialSetLine(SerialHandle h, const SerialLine& line);
bool SerialGetLine(SerialHandle h, SerialLine& line);
bool SerialSetTimeouts(SerialHandle h, const SerialTimeouts& t);

// Read up to n bytes. Returns when n bytes arrived, when ReadInterval passed
// after the last byte (counted from the first byte on), or when the total
// timeout (multiplier * n + constant) passed. false only on an error of the
// device, a hang-up or a closed handle (received then holds what arrived
// before it).
bool SerialRead(SerialHandle h, uint8_t* buf, size_t n, size_t& received);
// Writes n bytes and, like the original, returns once they have left the
// port. When the write total timeout passes first: true with written < n.
// With `waitingBefore`, the bytes received and not yet read just before the
// system call that writes the last bytes: they came before the request went
// out (set only when the whole of the bytes was written).
bool SerialWrite(SerialHandle h, const uint8_t* buf, size_t n, size_t& written, size_t* waitingBefore = nullptr);
// Takes up to n bytes that have arrived and are not yet read, without
// waiting for more (received 0: none). false only on an error of the device
// or a closed handle.
bool SerialReadWaiting(SerialHandle h, uint8_t* buf, size_t n, size_t& received);
// Discards unread input and/or unsent output.
bool SerialPurge(SerialHandle h, bool rx, bool tx);
// Bytes received and not yet read, without waiting; 0 on any failure.
size_t SerialBytesWaiting(SerialHandle h);
// Waits up to `wait` for a byte to arrive and leaves it unread: true as soon
// as one is there (at once when one already is), false after `wait` of
// silence or on any failure.
bool SerialByteWithin(SerialHandle h, std::chrono::microseconds wait);

// True once a read or write on h found the device gone (a hang-up, EIO,
// ENXIO, ENODEV: a USB converter unplugged, a pseudo-terminal's other side
// closed). The handle stays open until SerialClose.
bool SerialDeviceLost(SerialHandle h);

// An in-process port in place of a device, for tests and the fuzz harness:
// the calls on a handle from SerialOpenSeam go to the seam, which the caller
// owns and keeps alive until SerialClose. Line settings are accepted and
// kept; the timeouts set are passed to every Read.
class SerialSeam {
 public:
  virtual ~SerialSeam() = default;
  virtual bool Read(uint8_t* buf, size_t n, size_t& received, const SerialTimeouts& t) = 0;
  virtual bool Write(const uint8_t* buf, size_t n, size_t& written) = 0;
  virtual void Purge(bool /*rx*/, bool /*tx*/) {}
  // By default a seam keeps its bytes for Read, as its Purge does.
  virtual bool ReadWaiting(uint8_t* /*buf*/, size_t /*n*/, size_t& received) {
    received = 0;
    return true;
  }
  virtual size_t BytesWaiting() const { return 0; }
  virtual bool ByteWithin(std::chrono::microseconds /*wait*/) { return BytesWaiting() > 0; }
  virtual bool DeviceLost() const { return false; }
};
SerialHandle SerialOpenSeam(SerialSeam* seam);

// Where a test holds a read on a device as a busy machine holds its thread:
// after a look at the port found nothing and before the read judges whether
// its window has closed. The program installs none.
class SerialReadHold {
 public:
  virtual ~SerialReadHold() = default;
  virtual void AfterEmptyLook(SerialHandle h) = 0;
};
void InstallSerialReadHold(SerialReadHold* hold);  // null: none

// Where a test holds a write: at its entry, and right after the system call
// that wrote its last bytes. The program installs none.
enum class SerialWriteStep { Entry, AfterSystemCall };
class SerialWriteHold {
 public:
  virtual ~SerialWriteHold() = default;
  virtual void At(SerialHandle h, SerialWriteStep step) = 0;
};
void InstallSerialWriteHold(SerialWriteHold* hold);  // null: none

}  // namespace platform
