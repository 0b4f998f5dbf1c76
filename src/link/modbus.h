#pragma once
// TMODBUS: the Modbus RTU master for one terminal (one slave address) on the
// program's serial port, with the terminal's register image.
//
// Every operation returns 1 on success (GetDevPassword: the password) or one of
// the negative codes below; none throws.
#include <atomic>
#include <chrono>
#include <cstdint>

#include "link/journal_records.h"
#include "link/osc_records.h"
#include "link/regword.h"
#include "platform/serial.h"

enum ModbusResult : int {
  ModbusOk = 1,
  ModbusNoAnswer = -1,   // nothing received, port closed, or link-lost latch set
  ModbusException = -2,  // exception reply (function code with the high bit)
  ModbusBadLength = -3,  // reply too short, a length in it points past what arrived, a
                         // password digit above 9
  ModbusBadCheck = -4,   // CRC or echo mismatch, or only another slave's or function's frame
};

// Register count of an opened terminal's image (addresses 0 to 1615).
constexpr uint16_t FullImageRegs = 1616;

// What a transfer's exchanges read, which decides when it can be judged.
enum class TransferKind {
  Blocks,   // register blocks, or a header and its periods: judged once it has
            // made two exchanges (one reply alone cannot have moved)
  Records,  // a count, then its records: judged from its first exchange (a
            // byte after the count may be the rest of a longer count reply)
};

// Bytes a record reply with length byte L must hold (CRC included) before it
// can be complete; longHead: the request asked the long head.
using RecordLengthRule = uint16_t (*)(uint8_t recordLength, bool longHead);

// Length of a record reply as TransactVar waits for it by default: L + 6, but
// 21 bytes for the 14-byte record with the long head (its Outputs word ends
// at byte 18).
uint16_t ExpectedRecordLength(uint8_t recordLength, bool longHead);

class TMODBUS {
 public:
  // handle is the port at construction; every exchange uses the program's
  // current ComHandle (link/comport.h), so a reopened port is followed and a
  // closed one gives -1 without traffic. Both images start zeroed.
  TMODBUS(uint8_t slaveAddr, uint16_t regCount, platform::SerialHandle handle, int delayMode);
  virtual ~TMODBUS();
  TMODBUS(const TMODBUS&) = delete;
  TMODBUS& operator=(const TMODBUS&) = delete;

  static uint16_t ModbusCRC16(uint16_t length, const uint8_t* bytes);

  // Exchanges: take what waits on the port (looking once more just before
  // the write), write the request, take what is there sooner than a reply
  // could begin (the request's time on the wire after the write), collect
  // the reply into Reply.
  // received = 0 when nothing usable arrived (closed port, failed write or
  // read, silence, or a reply of 256 bytes or more). Reply always starts with
  // this request's slave address and function (or its exception code): bytes
  // before that are dropped and the read goes on. A device that has gone
  // (unplugged, hung up) closes the program's port (ClosePortAfterLoss).
  //
  // Transact asks each read for exactly the bytes still missing of expected,
  // so a good reply ends the exchange the moment its last byte arrives.
  void Transact(const uint8_t* request, uint16_t& received, uint16_t requestLength, uint16_t expected);
  // For replies whose length must equal expected: as Transact, and ends
  // there when what arrived is complete with a matching CRC (an exception
  // reply at 5 bytes); otherwise the next read asks for all the room left,
  // so bytes beyond expected that come with the reply are kept.
  void TransactWhole(const uint8_t* request, uint16_t& received, uint16_t requestLength, uint16_t expected);
  // 8-byte record request; the expected length comes from the record length
  // byte 3 of the reply through `length`. Ends with the last byte of a reply
  // whose CRC matches there; a longer reply is read on while its bytes keep
  // coming.
  void TransactVar(const uint8_t* request, uint16_t& received, RecordLengthRule length = ExpectedRecordLength);
  // No expected length: reads until a read returns nothing, or until what
  // arrived is a complete, valid 8-byte reply (5-byte exception reply).
  void TransactAny(const uint8_t* request, uint16_t& received, uint16_t requestLength);

  // Standard functions.
  int ReadHoldingRegs(uint16_t start, uint16_t count);                         // 0x03
  int WriteMultipleRegs(uint16_t start, uint16_t count, const uint16_t* words); // 0x10
  int WriteSingleReg(uint16_t reg, uint16_t value);                            // 0x06
  int WriteCoil(uint16_t coil, bool on);                                       // 0x05
  // The terminal's own functions.
  int GetDevPassword(uint16_t word1, uint16_t word2);     // 0x21, returns 0..9999
  int SetDevPassword(uint16_t word1, uint16_t word2);     // 0x22
  int WriteIdentityReg(uint16_t reg, uint16_t value);     // 0x30
  int EraseJournal(uint16_t journal);                     // 0x31: 1 faults, 2 events, 3 oscillograms

  // Journal records. (0, 0) asks the count into rec.Count; any other pair
  // asks one record: (0, n) short head, (n, 1) long head. On success the
  // record (all but Count) is cleared, then the layout that its length byte
  // selects is decoded; an unknown length leaves it empty.
  int ReadFaultRecord(uint16_t word1, uint16_t word2, JournalRecord& rec);      // 0x20
  int ReadFaultRecord_FR5(uint16_t word1, uint16_t word2, JournalRecord& rec);  // 0x20
  int ReadFaultRecord_M57(uint16_t word1, uint16_t word2, JournalRecord& rec);  // 0x20, M57 and UX
  int ReadOltcRecord(uint16_t word1, uint16_t word2, JournalRecord& rec);       // 0x17
  int ReadEventRecord(uint16_t word1, uint16_t word2, EventRecord& rec);        // 0x18

  // Oscillograms (0x14). Header lengths: M5 24, MN5 28 (ReadOscHeader_M5),
  // FR5 28, M57 26 (ReadOscHeader_FR5). A header read writes only the fields
  // of its layout.
  int ReadOscCount(uint16_t& count);
  int ReadOscHeader_M5(int n, OscHeader* header, int length);
  int ReadOscHeader_FR5(int n, OscHeader* header, int length);
  // Period p (from 1) of oscillogram n into index p - 1 of data. Lengths: M5
  // and M57 34, MN5 58, FR5 68. A p outside 1..data->PeriodCount gives -3
  // without traffic; channels the container lacks are skipped.
  int ReadOscPeriod_M5(int n, int p, TComtrade_dat_MODBUS* data, int length);
  int ReadOscPeriod_M57(int n, int p, TComtrade_dat_MODBUS* data, int length);
  int ReadOscPeriod_MN5(int n, int p, TComtrade_dat_MODBUS* data, int length, const OscHeader* header);
  int ReadOscPeriod_FR5(int n, int p, TComtrade_dat_MODBUS* data, int length, const OscHeader* header);

  platform::SerialHandle Handle;  // port of the last exchange
  uint8_t Reply[256];             // last reply from its slave address on
  uint32_t RegCount;
  RegWord* RegImage;              // RegCount words, owned
  RegWord* DevImage;              // as last read from the terminal, owned
  uint8_t SlaveAddr;
  // Set by an exchange that completed and received nothing (not for images of
  // 10 registers or fewer, nor a VT21/VT22 image); never cleared.
  std::atomic<int> LinkLost;
  // Non-zero: an unanswered exchange waits through up to 30 silent reads.
  std::atomic<int> DelayMode;
  // The last exchange received bytes, but none of a reply from this slave to
  // this function (it then counts as a mismatch, not as silence: no latch).
  bool OnlyForeignBytes = false;
  // Result for received = 0: -1, or -4 after only foreign bytes.
  int NothingReceived() const;
  // A byte came within the line's silence after the last exchange's reply
  // (3.5 characters at its baud, 1750 us above 19200: a reply sent twice, a
  // stray byte after it): a reply longer than its layout, whatever the first
  // bytes hold.
  bool ReplyOverrun = false;
  // Exchanges started on this object (requests sent or tried).
  uint32_t ExchangeCount() const { return exchanges_; }
  // Bytes of no reply that the exchanges of this object have read and thrown
  // away: bytes waiting before a request, there when it is written or right
  // after, before it could be on the wire (they came after the reply before
  // had ended with its silence: a frame nobody asked for, or the rest of
  // one), and bytes a reception dropped ahead of its reply.
  uint64_t StrayBytes() const { return strayBytes_; }

  // A transfer: the exchanges that make one result (a page read, a journal,
  // the oscillogram list, a download). Its replies may have moved one place
  // (a copy taken for the next reply, every later reply one request late)
  // when an exchange after its first met bytes of no reply, or when a byte
  // comes within the port's read interval (50 ms) after its last reply.
  void BeginTransfer(TransferKind kind);
  // Whether the transfer begun last may hold replies that are not their
  // requests' own. failed: it ended with a failure, and is judged at once by
  // the bytes it met or its last reply being longer than its layout;
  // otherwise the read interval after its last reply is waited out too (once
  // per transfer). False for a transfer too short to be judged.
  bool TransferShifted(bool failed);

  // A read made again after a try of it failed: what it meets ahead of its
  // own reply is what that try left on the line (a late reply, a second
  // copy), thrown away as a purge throws it away, and no sign of a shift. A
  // reply that another follows within the read interval was the late one;
  // the retry's own is the one behind it (up to three are passed over).
  int RetryHoldingRegs(uint16_t start, uint16_t count);

  // The tests every reply goes through first: -1 nothing received (-4 only
  // foreign bytes), -3 no function byte, -2 the exception byte, -3 more
  // bytes than the reply (ReplyOverrun); else 1.
  int CheckReplyHead(uint16_t received, uint8_t exceptionByte) const;

 private:
  enum class Reception { Missing, Room, Record, Open };
  void Exchange(const uint8_t* request, uint16_t requestLength, Reception how, uint16_t expected,
                uint16_t& received, RecordLengthRule recordLength = ExpectedRecordLength);
  bool QuickReplyComplete(uint16_t got) const;
  bool RecordReplyComplete(uint16_t got, uint16_t target) const;
  void LatchIfSilent(uint16_t received);
  void NoteStray(size_t bytes);
  // A byte comes within the port's read interval after the last exchange's
  // reply ended; waits for it no longer. False when no reply is to be
  // followed.
  bool ReplyFollows();
  int RunRecordRequest(uint8_t function, uint16_t word1, uint16_t word2, uint16_t& received,
                       RecordLengthRule recordBytes = ExpectedRecordLength);
  int RecordCountReply(uint16_t received, uint16_t& count);
  int FaultRecord(uint16_t word1, uint16_t word2, JournalRecord& rec, int flavour);
  int OscReply(uint16_t word1, uint16_t word2, int length, uint16_t& received);
  int OscPeriod(int n, int p, TComtrade_dat_MODBUS* data, int length, int layout, const OscHeader* header);

  std::chrono::steady_clock::time_point replyEnd_{};
  bool replyEnded_ = false;  // replyEnd_ holds the end of the last exchange's reply
  uint32_t exchanges_ = 0;
  uint64_t strayBytes_ = 0;
  // The transfer begun last: the number of its first exchange, its kind,
  // and whether an exchange after the first met bytes of no reply.
  uint32_t transferFirst_ = 1;
  TransferKind transferKind_ = TransferKind::Blocks;
  bool transferStray_ = false;
  bool retrying_ = false;    // RetryHoldingRegs: what its exchanges meet is the try's
  bool listenOnly_ = false;  // the next exchange sends nothing and reads a reply to the one before
};
