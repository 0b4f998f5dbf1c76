// Standard functions and the terminal's password, identity and erase functions.
#include <cstring>

#include "link/frame.h"
#include "link/modbus.h"

namespace {

using link_frame::BuildRequest8;
using link_frame::CrcMatches;

// The reply's head (TMODBUS::CheckReplyHead), then -3 shorter than
// `minimum`. Address and function are the request's: the exchange drops
// anything else.
int CheckHead(const TMODBUS& m, uint16_t received, uint8_t exceptionByte, uint16_t minimum) {
  if (int r = m.CheckReplyHead(received, exceptionByte); r != ModbusOk) return r;
  if (received < minimum) return ModbusBadLength;
  return ModbusOk;
}

}  // namespace

int TMODBUS::ReadHoldingRegs(uint16_t start, uint16_t count) {
  if (LinkLost) return ModbusNoAnswer;
  // A read must fit the image and one 256-byte reply.
  if (count > 125 || static_cast<uint32_t>(start) + count > RegCount) return ModbusBadLength;
  uint8_t req[8];
  BuildRequest8(req, SlaveAddr, 0x03, start, count);
  const uint16_t expected = static_cast<uint16_t>(5 + 2 * count);
  uint16_t received = 0;
  Transact(req, received, 8, expected);
  if (int r = CheckHead(*this, received, 0x83, expected); r != ModbusOk) return r;
  // The byte count must describe exactly the words asked for; a count that
  // would put the CRC elsewhere is a wrong length, never a read past the reply.
  const uint16_t byteCount = Reply[2];
  if (byteCount != 2 * count || byteCount + 5u > received) return ModbusBadLength;
  if (!CrcMatches(Reply, static_cast<uint16_t>(3 + byteCount))) return ModbusBadCheck;
  for (uint16_t i = 0; i < count; ++i) {
    const uint16_t w = static_cast<uint16_t>(Reply[3 + 2 * i] << 8 | Reply[4 + 2 * i]);
    RegImage[start + i] = w;
    DevImage[start + i] = w;
  }
  return ModbusOk;
}

int TMODBUS::RetryHoldingRegs(uint16_t start, uint16_t count) {
  constexpr int MaxLateReplies = 3;
  retrying_ = true;
  int result = ReadHoldingRegs(start, count);
  for (int late = 0; result == ModbusOk && late < MaxLateReplies && ReplyFollows(); ++late) {
    listenOnly_ = true;
    result = ReadHoldingRegs(start, count);
  }
  listenOnly_ = false;  // left set when the read sent nothing (a latched link)
  retrying_ = false;
  return result;
}

int TMODBUS::WriteMultipleRegs(uint16_t start, uint16_t count, const uint16_t* words) {
  // Still sent while the link-lost latch is set.
  if (count > 123) return ModbusBadLength;  // would not fit one frame
  uint8_t req[256];
  req[0] = SlaveAddr;
  req[1] = 0x10;
  req[2] = static_cast<uint8_t>(start >> 8);
  req[3] = static_cast<uint8_t>(start);
  req[4] = static_cast<uint8_t>(count >> 8);
  req[5] = static_cast<uint8_t>(count);
  req[6] = static_cast<uint8_t>(2 * count);
  for (uint16_t i = 0; i < count; ++i) {
    req[7 + 2 * i] = static_cast<uint8_t>(words[i] >> 8);
    req[8 + 2 * i] = static_cast<uint8_t>(words[i]);
  }
  const uint16_t len = static_cast<uint16_t>(7 + 2 * count);
  const uint16_t crc = ModbusCRC16(len, req);
  req[len] = static_cast<uint8_t>(crc);
  req[len + 1] = static_cast<uint8_t>(crc >> 8);
  uint16_t received = 0;
  TransactAny(req, received, static_cast<uint16_t>(len + 2));
  if (int r = CheckHead(*this, received, 0x90, 8); r != ModbusOk) return r;
  if (received != 8) return ModbusBadLength;
  if (!CrcMatches(Reply, 6)) return ModbusBadCheck;
  // The acknowledgement repeats start and count.
  if (link_frame::WordAt(Reply, 2) != start || link_frame::WordAt(Reply, 4) != count) return ModbusBadCheck;
  return ModbusOk;
}

namespace {

enum class Exchange8 { Transact, Any };
enum class Check8 { Echo, Crc };

// Functions whose request and reply are both 8 bytes, one row each.
struct Function8 {
  uint8_t code;
  bool refusedWhileLinkLost;
  Exchange8 exchange;
  Check8 check;
};

constexpr Function8 WriteSingleRegFn{0x06, true, Exchange8::Transact, Check8::Echo};
constexpr Function8 WriteCoilFn{0x05, true, Exchange8::Any, Check8::Echo};
constexpr Function8 GetDevPasswordFn{0x21, true, Exchange8::Any, Check8::Crc};
constexpr Function8 SetDevPasswordFn{0x22, true, Exchange8::Transact, Check8::Echo};
constexpr Function8 WriteIdentityRegFn{0x30, true, Exchange8::Any, Check8::Echo};
constexpr Function8 EraseJournalFn{0x31, false, Exchange8::Any, Check8::Echo};
// Runs one 8-byte function; 1 on success (the reply then sits in Reply).
int Run8(TMODBUS& m, const Function8& f, uint16_t word1, uint16_t word2) {
  if (f.refusedWhileLinkLost && m.LinkLost) return ModbusNoAnswer;
  uint8_t req[8];
  BuildRequest8(req, m.SlaveAddr, f.code, word1, word2);
  uint16_t received = 0;
  if (f.exchange == Exchange8::Transact)
    m.Transact(req, received, 8, 8);
  else
    m.TransactAny(req, received, 8);
  if (int r = CheckHead(m, received, static_cast<uint8_t>(f.code | 0x80), 8); r != ModbusOk) return r;
  const bool ok = f.check == Check8::Echo ? std::memcmp(m.Reply, req, 8) == 0 : CrcMatches(m.Reply, 6);
  return ok ? ModbusOk : ModbusBadCheck;
}

}  // namespace

int TMODBUS::WriteSingleReg(uint16_t reg, uint16_t value) { return Run8(*this, WriteSingleRegFn, reg, value); }

int TMODBUS::WriteCoil(uint16_t coil, bool on) { return Run8(*this, WriteCoilFn, coil, on ? 0xFF00 : 0x0000); }

int TMODBUS::GetDevPassword(uint16_t word1, uint16_t word2) {
  const int r = Run8(*this, GetDevPasswordFn, word1, word2);
  if (r != ModbusOk) return r;
  // Four digit values 0-9 (not characters), most significant first; anything
  // else is no password the terminal can hold.
  for (int i = 2; i < 6; ++i)
    if (Reply[i] > 9) return ModbusBadLength;
  return Reply[2] * 1000 + Reply[3] * 100 + Reply[4] * 10 + Reply[5];
}

int TMODBUS::SetDevPassword(uint16_t word1, uint16_t word2) { return Run8(*this, SetDevPasswordFn, word1, word2); }

int TMODBUS::WriteIdentityReg(uint16_t reg, uint16_t value) {
  return Run8(*this, WriteIdentityRegFn, reg, value);
}

int TMODBUS::EraseJournal(uint16_t journal) { return Run8(*this, EraseJournalFn, journal, 0); }
