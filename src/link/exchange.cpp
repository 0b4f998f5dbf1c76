// TMODBUS construction and the three exchange primitives.
#include <algorithm>
#include <cstring>

#include "link/activity.h"
#include "link/comport.h"
#include "link/crc.h"
#include "link/modbus.h"
#include "platform/systime.h"

namespace {

constexpr uint16_t MaxReply = 255;       // a read never asks for more
constexpr int SilentReadsInDelayMode = 30;
constexpr unsigned DelayPauseMs = 50;
constexpr uint64_t ReadTotalConstantMs = 50;  // as OpenComPort sets it; 1 ms per byte on top

// One read of up to `ask` bytes that waits for its first byte as long as a read
// of `room` bytes would (room ms + 50 ms), so asking for fewer bytes than the
// room never shortens the time a slow terminal has to start its reply. A
// silent repeat asks for few enough bytes that its own total timeout ends
// near the window, so a silent read never lasts much beyond it.
bool ReadWithRoomWindow(platform::SerialHandle h, uint8_t* buf, size_t ask, size_t room, size_t& n) {
  const uint64_t start = platform::TickCountMs();
  const uint64_t window = room + ReadTotalConstantMs;
  size_t want = ask;
  for (;;) {
    n = 0;
    if (!platform::SerialRead(h, buf, want, n)) return false;
    const uint64_t elapsed = platform::TickCountMs() - start;
    if (n > 0 || ask >= room || elapsed >= window) return true;
    const uint64_t left = window - elapsed;
    want = std::min<size_t>(ask, left > ReadTotalConstantMs ? left - ReadTotalConstantMs : 1);
  }
}

// Opens an exchange on the program's current port (kept in `handle`): purges
// both directions and writes the whole request. False: no port, or the write
// failed.
bool SendRequest(platform::SerialHandle& handle, const uint8_t* request, size_t length) {
  handle = ComHandle.load();
  if (handle == platform::InvalidSerialHandle) return false;
  platform::SerialPurge(handle, true, false);
  platform::SerialPurge(handle, false, true);
  size_t written = 0;
  return platform::SerialWrite(handle, request, length, written) && written == length;
}

// Room left in Reply after `got` bytes, never more than a read may ask.
size_t RoomLeft(uint16_t got) { return std::min<size_t>(sizeof(TMODBUS::Reply) - got, MaxReply); }

// Bytes in Reply after a read of n more; a full buffer is no reply (0).
uint16_t Gathered(uint16_t got, size_t n) {
  const size_t total = got + n;
  return total > MaxReply ? 0 : static_cast<uint16_t>(total);
}

// One read of all the room left in reply after `got` bytes; got then counts
// the n bytes read. False when the read failed.
bool ReadIntoRoom(platform::SerialHandle h, uint8_t* reply, uint16_t& got, size_t& n) {
  n = 0;
  if (!platform::SerialRead(h, reply + got, RoomLeft(got), n)) return false;
  got = Gathered(got, n);
  return true;
}

// Delay mode: one more silent read after a pause, up to
// SilentReadsInDelayMode of them. False once they are used up.
bool PauseAfterSilentRead(int& silent) {
  if (++silent >= SilentReadsInDelayMode) return false;
  platform::SleepMs(DelayPauseMs);
  return true;
}

}  // namespace

TMODBUS::TMODBUS(uint8_t slaveAddr, uint16_t regCount, platform::SerialHandle handle, int delayMode)
    : Handle(handle),
      Reply{},
      RegCount(regCount),
      RegImage(new RegWord[regCount]),
      DevImage(new RegWord[regCount]),
      SlaveAddr(slaveAddr),
      LinkLost(0),
      DelayMode(delayMode) {}

TMODBUS::~TMODBUS() {
  delete[] RegImage;
  delete[] DevImage;
}

uint16_t TMODBUS::ModbusCRC16(uint16_t length, const uint8_t* bytes) { return ::ModbusCRC16(length, bytes); }

// The latch: an exchange that completed with nothing received marks the link
// lost, except for small images (the scan object) and the VT21/VT22 relays.
void TMODBUS::LatchIfSilent(uint16_t received) {
  if (received != 0 || RegCount <= 10) return;
  const uint16_t w0 = RegImage[0], w1 = RegImage[1];
  const char name[4] = {static_cast<char>(w0 >> 8), static_cast<char>(w0 & 0xFF), static_cast<char>(w1 >> 8),
                        static_cast<char>(w1 & 0xFF)};
  if (std::memcmp(name, "VT21", 4) == 0 || std::memcmp(name, "VT22", 4) == 0) return;
  LinkLost = 1;
}

// One request/reply exchange. The reply is complete once `expected` bytes are
// in (an exception reply once 5 are). ReadSize::Missing asks each read for
// just the bytes still missing, so a good reply never waits out the read
// interval; ReadSize::Room asks for all the room left in Reply.
void TMODBUS::Exchange(const uint8_t* request, uint16_t requestLength, uint16_t expected, ReadSize size,
                       uint16_t& received) {
  LinkActivityNote activity;  // the watchdog's sign of progress
  received = 0;
  if (!SendRequest(Handle, request, requestLength)) return;
  const platform::SerialHandle h = Handle;

  const uint8_t exceptionByte = static_cast<uint8_t>(request[1] | 0x80);
  uint16_t target = expected;
  uint16_t got = 0;
  int silent = 0;
  for (;;) {
    const size_t room = RoomLeft(got);
    size_t ask = room;
    if (size == ReadSize::Missing && target > got) ask = std::min<size_t>(room, target - got);
    size_t n = 0;
    if (!ReadWithRoomWindow(h, Reply + got, ask, room, n)) return;  // received stays 0, no latch
    got = Gathered(got, n);
    if (got >= 2 && Reply[1] == exceptionByte && target > 5) target = 5;
    if (n > 0 && got > 0 && got < target) continue;
    if (DelayMode != 0 && got < target && got < MaxReply && PauseAfterSilentRead(silent)) continue;
    break;
  }
  received = got;
  LatchIfSilent(received);
}

void TMODBUS::Transact(const uint8_t* request, uint16_t& received, uint16_t requestLength, uint16_t expected) {
  Exchange(request, requestLength, expected, ReadSize::Missing, received);
}

void TMODBUS::TransactWhole(const uint8_t* request, uint16_t& received, uint16_t requestLength,
                            uint16_t expected) {
  Exchange(request, requestLength, expected, ReadSize::Room, received);
}

// Record length as the layouts need it: L + 6, or the end of the layout's last
// field plus the CRC where that lies further.
uint16_t ExpectedRecordLength(uint8_t recordLength, bool longHead) {
  struct LongerRecord {
    uint8_t length;
    bool longHead;
    uint16_t bytes;
  };
  static constexpr LongerRecord Longer[] = {
      {14, true, 21},  // time, cause, inputs and outputs with the long head
  };
  for (const auto& r : Longer)
    if (r.length == recordLength && r.longHead == longHead) return r.bytes;
  return static_cast<uint16_t>(recordLength + 6);
}

// Fault records: the terminal announces the record length L in byte 3; the
// reply is complete at ExpectedRecordLength(L). A first read that returns
// nothing ends the exchange at once, in delay mode too.
void TMODBUS::TransactVar(const uint8_t* request, uint16_t& received) {
  LinkActivityNote activity;
  received = 0;
  if (!SendRequest(Handle, request, 8)) return;
  const platform::SerialHandle h = Handle;

  const bool longHead = request[2] != 0 || request[3] != 0;
  const uint8_t exceptionByte = static_cast<uint8_t>(request[1] | 0x80);
  uint16_t target = 0;
  bool targetKnown = false;
  uint16_t got = 0;
  int silent = 0;
  for (;;) {
    size_t n = 0;
    if (!ReadIntoRoom(h, Reply, got, n)) return;
    // A reply split before its length byte: keep reading until byte 3 is in.
    if (!targetKnown && got >= 2 && Reply[1] == exceptionByte) {
      target = 5;
      targetKnown = true;
    } else if (!targetKnown && got >= 4) {
      target = ExpectedRecordLength(Reply[3], longHead);
      targetKnown = true;
    }
    const bool wantMore = targetKnown ? got < target : got > 0;
    if (n > 0 && got > 0 && wantMore) continue;  // got 0: a full buffer, no reply
    if (DelayMode != 0 && got > 0 && wantMore && got < MaxReply && PauseAfterSilentRead(silent)) continue;
    break;
  }
  received = got;
  LatchIfSilent(received);
}

// No expected length: the reply is whatever arrives before a read returns
// nothing, so the exchange always ends with one silent read.
void TMODBUS::TransactAny(const uint8_t* request, uint16_t& received, uint16_t requestLength) {
  LinkActivityNote activity;
  received = 0;
  if (!SendRequest(Handle, request, requestLength)) return;
  const platform::SerialHandle h = Handle;

  uint16_t got = 0;
  int silent = 0;
  for (;;) {
    size_t n = 0;
    if (!ReadIntoRoom(h, Reply, got, n)) return;
    if (n > 0 && got > 0) continue;
    if (DelayMode != 0 && got == 0 && PauseAfterSilentRead(silent)) continue;
    break;
  }
  received = got;
  LatchIfSilent(received);
}
