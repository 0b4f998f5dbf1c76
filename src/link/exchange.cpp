// TMODBUS construction and the three exchange primitives.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "link/activity.h"
#include "link/comport.h"
#include "link/crc.h"
#include "link/exchange_hold.h"
#include "link/frame.h"
#include "link/modbus.h"
#include "platform/systime.h"

namespace {

constexpr uint16_t MaxReply = 255;       // a read never asks for more
constexpr int SilentReadsInDelayMode = 30;
constexpr unsigned DelayPauseMs = 50;
constexpr uint64_t ReadTotalConstantMs = 50;  // as OpenComPort sets it; 1 ms per byte on top
constexpr uint16_t QuickReplyLength = 8;      // the 8-byte replies of TransactAny's functions
constexpr uint16_t ExceptionReplyLength = 5;
constexpr uint16_t RecordHeadLength = 4;      // a record reply up to its length byte 3
constexpr auto TransferQuiet = std::chrono::milliseconds(50);  // the port's read interval

uint32_t LineBaud(platform::SerialHandle h) {
  platform::SerialLine line;
  return platform::SerialGetLine(h, line) && line.BaudRate > 0 ? line.BaudRate : 19200;
}

// Tenths of a character of 11 bits at `baud`.
std::chrono::microseconds Characters(uint64_t tenths, uint32_t baud) {
  return std::chrono::microseconds((tenths * 1'100'000ull + baud - 1) / baud);
}

// The silence that ends a frame: 3.5 characters at the line's baud, and
// 1750 us at any baud above 19200.
std::chrono::microseconds FrameSilence(platform::SerialHandle h) {
  const uint32_t baud = LineBaud(h);
  if (baud > 19200) return std::chrono::microseconds(1750);
  return Characters(35, baud);
}

// One read of up to `ask` bytes that waits for its first byte until windowEnd
// (TickCountMs). A silent read whose own total timeout (1 ms per byte + 50 ms)
// ended before the window is repeated, asking few enough bytes that it ends
// near the window: asking for fewer bytes than the room never shortens the
// time a slow terminal has to start its reply, and a silent read never lasts
// much beyond the window.
bool ReadInWindow(platform::SerialHandle h, uint8_t* buf, size_t ask, uint64_t windowEnd, size_t& n) {
  uint64_t now = platform::TickCountMs();
  for (;;) {
    const uint64_t left = windowEnd > now ? windowEnd - now : 0;
    const size_t want = std::min<size_t>(ask, left > ReadTotalConstantMs ? left - ReadTotalConstantMs : 1);
    n = 0;
    if (!platform::SerialRead(h, buf, want, n)) return false;
    now = platform::TickCountMs();
    if (n > 0 || now >= windowEnd) return true;
  }
}

std::atomic<link_hold::ExchangeHold*> g_hold{nullptr};

void HoldAt(link_hold::ExchangeStep step, uint32_t exchange) {
  if (link_hold::ExchangeHold* hold = g_hold.load(std::memory_order_acquire)) hold->At(step, exchange);
}

// The exchange whose request this thread is writing (0: none).
thread_local uint32_t t_writing = 0;

// The port write's own steps, told to the installed hold as the steps of
// the exchange that writes.
class WriteSteps final : public platform::SerialWriteHold {
 public:
  void At(platform::SerialHandle, platform::SerialWriteStep step) override {
    if (t_writing == 0) return;
    HoldAt(step == platform::SerialWriteStep::Entry ? link_hold::ExchangeStep::WriteEntry
                                                    : link_hold::ExchangeStep::InWrite,
           t_writing);
  }
};
WriteSteps g_writeSteps;

// Reads and counts what waits on the port, until a read finds nothing more
// or `most` bytes are taken. Bounded, so a line that never stops sending
// cannot hold the request.
size_t TakeWaiting(platform::SerialHandle h, size_t most = SIZE_MAX) {
  constexpr int MaxReads = 64;
  uint8_t scrap[256];
  size_t taken = 0;
  for (int i = 0; i < MaxReads && taken < most; ++i) {
    size_t n = 0;
    if (!platform::SerialReadWaiting(h, scrap, std::min(sizeof scrap, most - taken), n) || n == 0) break;
    taken += n;
  }
  return taken;
}

// Opens exchange number `exchange` on the program's current port (kept in
// `handle`): takes what waits on the port by reading it, so that no byte is
// thrown away unseen (`taken`: how many; they came after the last reply had
// ended with its silence), purges unsent output, looks once more and writes
// the whole request, taking what waited right before its system call. A
// byte that came later reaches the reception. False: no port, emulation, or
// the write failed.
bool SendRequest(platform::SerialHandle& handle, const uint8_t* request, size_t length, uint32_t exchange,
                 size_t& taken) {
  taken = 0;
  handle = SerialTrafficOff ? platform::InvalidSerialHandle : ComHandle.load();
  if (handle == platform::InvalidSerialHandle) return false;
  HoldAt(link_hold::ExchangeStep::BeforeLook, exchange);
  const bool waiting = platform::SerialBytesWaiting(handle) > 0;
  HoldAt(link_hold::ExchangeStep::BeforeTake, exchange);
  if (waiting) taken = TakeWaiting(handle);
  platform::SerialPurge(handle, false, true);
  HoldAt(link_hold::ExchangeStep::BeforeWrite, exchange);
  // After every step that may hold this thread up: bytes there now came
  // before the request went out, so they cannot be its reply.
  taken += TakeWaiting(handle);
  HoldAt(link_hold::ExchangeStep::AfterLastLook, exchange);
  // What waited just before the write's system call came before the
  // request, whatever held this thread up on the way there: taken as counted
  // there, no more. What came during or after the call may be the reply (a
  // port that answers at once, faster than its baud): the reception judges
  // it.
  size_t before = 0;
  size_t written = 0;
  t_writing = exchange;
  const bool sent = platform::SerialWrite(handle, request, length, written, &before) && written == length;
  t_writing = 0;
  if (!sent) return false;
  if (before > 0) taken += TakeWaiting(handle, before);
  HoldAt(link_hold::ExchangeStep::AfterWrite, exchange);
  return true;
}

// A failed read or write on a device that has gone: the port is closed at
// once, so the user sees it closed and a replugged device reopens.
void CloseIfDeviceLost(platform::SerialHandle h) {
  if (h != platform::InvalidSerialHandle && platform::SerialDeviceLost(h)) ClosePortAfterLoss(h);
}

// Room left in Reply after `got` bytes, never more than a read may ask.
size_t RoomLeft(uint16_t got) { return std::min<size_t>(sizeof(TMODBUS::Reply) - got, MaxReply); }

// Drops bytes from the front of the reply until it starts as a reply to this
// request must: the slave address, then the function or its exception code.
// Bytes from another slave, another function or line noise are not this
// terminal's reply. True when bytes were dropped.
bool DropForeignStart(uint8_t* reply, uint16_t& got, uint8_t slave, uint8_t function) {
  const uint8_t exception = static_cast<uint8_t>(function | 0x80);
  uint16_t skip = 0;
  while (skip < got) {
    const bool addressOk = reply[skip] == slave;
    const bool functionOk = skip + 1 >= got || reply[skip + 1] == function || reply[skip + 1] == exception;
    if (addressOk && functionOk) break;
    ++skip;
  }
  if (skip == 0) return false;
  std::memmove(reply, reply + skip, got - skip);
  got = static_cast<uint16_t>(got - skip);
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

void TMODBUS::NoteStray(size_t bytes) {
  if (bytes == 0) return;
  strayBytes_ += bytes;
  if (!retrying_ && exchanges_ > transferFirst_) transferStray_ = true;
}

int TMODBUS::NothingReceived() const { return OnlyForeignBytes ? ModbusBadCheck : ModbusNoAnswer; }

int TMODBUS::CheckReplyHead(uint16_t received, uint8_t exceptionByte) const {
  if (received == 0) return NothingReceived();
  if (received < 2) return ModbusBadLength;
  if (Reply[1] == exceptionByte) return ModbusException;
  if (ReplyOverrun) return ModbusBadLength;
  return ModbusOk;
}

// One request/reply exchange, for the three primitives:
//  Missing the reply is complete once `expected` bytes are in (an exception
//          reply once 5 are); each read asks for just the bytes still missing.
//  Room    as Missing, but a reply of `expected` bytes whose CRC does not
//          match there is read on, asking for all the room left, so that a
//          longer reply shows as longer.
//  Record  the length comes from the record length byte 3 of the reply: the
//          first reads ask for the bytes up to it, the next for exactly the
//          rest, so a complete reply ends the exchange with its last byte.
//          Where the CRC does not match at that length the reply may be
//          longer: one more byte at a time while they keep coming, until the
//          CRC matches. A first read that returns nothing ends the exchange,
//          in delay mode too.
//  Open    no expected length: reads until a read returns nothing, except
//          that a complete, valid 8-byte reply or 5-byte exception reply to
//          this request ends it at once.
// Bytes before the start of a reply to this request (another slave's frame,
// another function's, noise) are dropped and the read goes on within the
// same window; an exchange that got nothing else reports nothing received,
// with OnlyForeignBytes set and no latch.
void TMODBUS::Exchange(const uint8_t* request, uint16_t requestLength, Reception how, uint16_t expected,
                       uint16_t& received, RecordLengthRule recordLength) {
  LinkActivityNote activity;  // the watchdog's sign of progress
  received = 0;
  OnlyForeignBytes = false;
  ReplyOverrun = false;
  replyEnded_ = false;
  ++exchanges_;
  size_t taken = 0;
  bool sent = false;
  if (listenOnly_) {
    listenOnly_ = false;
    Handle = SerialTrafficOff ? platform::InvalidSerialHandle : ComHandle.load();
    sent = Handle != platform::InvalidSerialHandle;
  } else {
    sent = SendRequest(Handle, request, requestLength, exchanges_, taken);
  }
  NoteStray(taken);
  if (!sent) {
    CloseIfDeviceLost(Handle);
    return;
  }
  const platform::SerialHandle h = Handle;

  const uint8_t function = request[1];
  const uint8_t exceptionByte = static_cast<uint8_t>(function | 0x80);
  const bool longHead = request[2] != 0 || request[3] != 0;  // Record only
  uint16_t target = how == Reception::Open ? QuickReplyLength : expected;
  bool targetKnown = how != Reception::Record;
  uint16_t got = 0;
  size_t seen = 0;  // bytes read, dropped ones included
  int silent = 0;
  bool dropped = false;
  bool freshWindow = true;
  uint64_t windowEnd = 0;
  size_t n = 0;
  for (;;) {
    const size_t room = RoomLeft(got);
    size_t ask = room;
    // Past a record's length without a matching CRC: one byte more, waiting
    // for it no longer than the read interval.
    const bool recordTail = how == Reception::Record && targetKnown && got >= target;
    if (how != Reception::Record && target > got)
      ask = std::min<size_t>(room, target - got);
    else if (how == Reception::Record)
      ask = std::min<size_t>(room, !targetKnown ? (got < RecordHeadLength ? RecordHeadLength - got : 1)
                                   : recordTail ? 1
                                                : target - got);
    ask = std::min<size_t>(ask, MaxReply + 1u - seen);  // the byte that overflows ends a read
    if (freshWindow) windowEnd = platform::TickCountMs() + (recordTail ? 0 : room) + ReadTotalConstantMs;
    n = 0;
    if (!ReadInWindow(h, Reply + got, ask, windowEnd, n)) {  // received stays 0, no latch
      CloseIfDeviceLost(h);
      return;
    }
    // A full buffer is no reply; dropped bytes count too, so a line that
    // never stops sending cannot hold the exchange.
    seen += n;
    const bool overflow = got + n > MaxReply || seen > MaxReply;
    if (overflow) seen = 0;
    got = overflow ? 0 : static_cast<uint16_t>(got + n);
    const uint16_t before = got;
    if (DropForeignStart(Reply, got, SlaveAddr, function)) {
      dropped = true;
      NoteStray(static_cast<size_t>(before - got));
    }
    // A read whose bytes were all dropped keeps the window it started.
    freshWindow = !(n > 0 && got == 0 && !overflow);
    if (!freshWindow && platform::TickCountMs() < windowEnd) continue;

    if (got >= 2 && Reply[1] == exceptionByte) {
      target = targetKnown ? std::min(target, ExceptionReplyLength) : ExceptionReplyLength;
      targetKnown = true;
    } else if (!targetKnown && got >= 4) {
      target = recordLength(Reply[3], longHead);
      targetKnown = true;
    }

    if (how == Reception::Open) {
      if (QuickReplyComplete(got)) break;
      if (n > 0 && got > 0 && !overflow) continue;
      if (DelayMode != 0 && got == 0 && PauseAfterSilentRead(silent)) {
        freshWindow = true;  // the read after the pause has its own window
        continue;
      }
      break;
    }
    // A reply split before its length byte: keep reading until byte 3 is in.
    // Room: a reply of the expected length that is not valid there may go on.
    const bool roomGoesOn = how == Reception::Room && got == target && !RecordReplyComplete(got, target);
    const bool wantMore = !targetKnown               ? got > 0
                          : how == Reception::Record ? !RecordReplyComplete(got, target)
                                                     : got < target || roomGoesOn;
    if (n > 0 && got > 0 && wantMore) continue;  // got 0: a full buffer, no reply
    const bool waitInDelayMode =
        how == Reception::Record ? got > 0 && (!targetKnown || got < target) : got < target;
    if (DelayMode != 0 && waitInDelayMode && got < MaxReply && PauseAfterSilentRead(silent)) {
      freshWindow = true;
      continue;
    }
    break;
  }
  received = got;
  OnlyForeignBytes = got == 0 && dropped;
  // A reply ends with the line's silence: a byte within 3.5 characters of
  // its last one (a copy of it, a stray byte) makes it longer than its
  // layout. A reception that ended on a silent read has had its silence.
  if (got > 0) {
    replyEnd_ = std::chrono::steady_clock::now();
    replyEnded_ = true;
    ReplyOverrun = platform::SerialByteWithin(h, n > 0 ? FrameSilence(h) : std::chrono::microseconds(0));
  }
  if (!OnlyForeignBytes) LatchIfSilent(received);
}

namespace link_hold {
ExchangeHold* Installed() { return g_hold.load(std::memory_order_acquire); }
void Install(ExchangeHold* hold) {
  g_hold.store(hold, std::memory_order_release);
  platform::InstallSerialWriteHold(hold ? &g_writeSteps : nullptr);
}
}  // namespace link_hold

bool TMODBUS::ReplyFollows() {
  if (!replyEnded_ || Handle == platform::InvalidSerialHandle) return false;
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
      replyEnd_ + TransferQuiet - std::chrono::steady_clock::now());
  return platform::SerialByteWithin(Handle, std::max(left, std::chrono::microseconds(0)));
}

void TMODBUS::BeginTransfer(TransferKind kind) {
  transferFirst_ = exchanges_ + 1;
  transferKind_ = kind;
  transferStray_ = false;
}

bool TMODBUS::TransferShifted(bool failed) {
  const uint32_t made = exchanges_ + 1 - transferFirst_;
  if (made < (transferKind_ == TransferKind::Blocks ? 2u : 1u)) return false;
  if (transferStray_) return true;
  if (failed) return ReplyOverrun;
  const bool byteAfter = ReplyFollows();
  replyEnded_ = false;  // one wait per transfer
  return byteAfter;
}

// What arrived is a whole reply to an 8-byte exchange: eight bytes with a
// good CRC, or a five-byte exception reply with a good CRC (address and
// function were checked as the bytes came).
bool TMODBUS::QuickReplyComplete(uint16_t got) const {
  if (got == QuickReplyLength && !(Reply[1] & 0x80)) return link_frame::CrcMatches(Reply, 6);
  if (got == ExceptionReplyLength && (Reply[1] & 0x80)) return link_frame::CrcMatches(Reply, 3);
  return false;
}

// A record reply of at least its expected length is complete when it is an
// exception reply or its last two bytes are the CRC of the rest.
bool TMODBUS::RecordReplyComplete(uint16_t got, uint16_t target) const {
  if (got < target) return false;
  return (Reply[1] & 0x80) != 0 || (got >= 3 && link_frame::CrcMatches(Reply, static_cast<uint16_t>(got - 2)));
}

void TMODBUS::Transact(const uint8_t* request, uint16_t& received, uint16_t requestLength, uint16_t expected) {
  Exchange(request, requestLength, Reception::Missing, expected, received);
}

void TMODBUS::TransactWhole(const uint8_t* request, uint16_t& received, uint16_t requestLength,
                            uint16_t expected) {
  Exchange(request, requestLength, Reception::Room, expected, received);
}

// Record length when nothing more is known of the layout: L + 6, or the end
// of the 14-byte record's last field plus the CRC where that lies further.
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

void TMODBUS::TransactVar(const uint8_t* request, uint16_t& received, RecordLengthRule length) {
  Exchange(request, 8, Reception::Record, 0, received, length);
}

void TMODBUS::TransactAny(const uint8_t* request, uint16_t& received, uint16_t requestLength) {
  Exchange(request, requestLength, Reception::Open, 0, received);
}
