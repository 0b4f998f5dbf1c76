#pragma once
// Simulated terminal: a Modbus RTU slave on a pseudo-terminal pair, serving
// one or more slave addresses from its own thread. Test code only.
//
//   sim::Terminal term;
//   sim::Slave& m5 = term.AddVariant(3, "VT23-M5");
//   auto h = platform::SerialOpen(term.DevicePath());
//   ...exchange frames...
//   { auto lock = term.Lock(); EXPECT_EQ(m5.regs[256], 1); }
//
// Slave data may be changed freely before DevicePath() is taken; after that,
// hold Lock() to read or change it.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;

// CRC-16/MODBUS (poly 0xA001 reflected, init 0xFFFF); frames carry it low byte first.
uint16_t Crc16(const uint8_t* data, size_t n);
Bytes WithCrc(Bytes frame);
// True when the last two bytes are the CRC of the rest.
bool CrcOk(const Bytes& frame);

// ---------------------------------------------------------------- records

// Time stamp as the terminal sends it: year is 0-99 (2000 + year).
struct Stamp {
  uint8_t year = 24, month = 1, day = 1, hour = 0, minute = 0, second = 0, extra = 0;
};

// One journal record (fault, event or tap-changer switching record).
// The reply is: address, function, one unexamined byte, length (for events
// another unexamined byte), the head's unexamined bytes (two for the short
// head, three for the long head), body, CRC; Slave::unexamined says what
// the unexamined bytes hold. Word1 = 0 in
// the request selects the short head, anything else the long head, so
// body[i] lands at reply byte kShortHead + i or kLongHead + i.
struct Record {
  uint8_t length = 14;  // L, reply byte 3 (0 for event records)
  Bytes body;           // from the year byte on
  void SetByte(size_t i, uint8_t v);
  void SetWord(size_t i, uint16_t v);  // high byte first
};
constexpr size_t kShortHead = 6;
constexpr size_t kLongHead = 7;

// Fault or switching record of layout L: stamp, cause, inputs and outputs
// (words for most layouts, bytes for L = 30, absent for L = 16), the rest
// zero. The body is sized so that the reply has the layout's full length.
Record MakeFaultRecord(uint8_t length, const Stamp& t, uint8_t cause, uint16_t inputs = 0,
                       uint16_t outputs = 0);
// Body size MakeFaultRecord gives layout L.
size_t FaultBodySize(uint8_t length);
// Event record: stamp, then code, value, source (the wire order).
Record MakeEventRecord(const Stamp& t, uint16_t code, uint16_t value, uint16_t source);

// ----------------------------------------------------------- oscillograms

// Reply layouts of function 0x14 per variant.
enum class OscLayout { M5, MN5, M57, FR5 };
size_t OscHeaderLength(OscLayout l);  // 24, 28, 26, 28
size_t OscPeriodLength(OscLayout l);  // 34, 58, 34, 68

struct OscHeaderFields {
  uint16_t periodCount = 0;
  uint16_t scaleI = 0, scaleI0 = 0, scaleU = 0, scaleIHigh = 0, scaleILow = 0;
  uint16_t preTriggerMs = 0;
  Stamp time;  // extra is unused
  uint16_t milliseconds = 0;
  uint16_t triggerCode = 0;
  uint8_t options = 0;
};

struct Phasor {
  int16_t re = 0, im = 0;
};

// header: reply bytes 4 .. Length-3; period: reply bytes 6 .. Length-3
// (frequency word first). The slave adds the rest of the frame.
struct Oscillogram {
  Bytes header;
  std::vector<Bytes> periods;
};
// Reply offsets inside a header or a period of layout l that the layout
// leaves unused (beyond bytes 2-3 of a header and 2-5 of a period).
std::span<const uint8_t> OscUnusedBytes(OscLayout l, bool header);
// Fields the layout has are written, the others ignored.
Bytes MakeOscHeader(OscLayout l, const OscHeaderFields& f);
// Frequency in 0.01 Hz, phasor pairs from reply byte 8, and the digital
// bytes as they stand on the wire (words high byte first) after the layout's
// last pair (reply byte 24, 44, 24, 56); zero-padded.
Bytes MakeOscPeriod(OscLayout l, uint16_t frequency, const std::vector<Phasor>& pairs,
                    const Bytes& digital = {});

// ------------------------------------------------------------------ slave

class Slave;
// A function of the terminal's own: gets the request without its CRC and
// returns the reply without its CRC, or nullopt for no reply.
using CustomFunction = std::function<std::optional<Bytes>(Slave&, const Bytes& request)>;

// One terminal at one slave address.
class Slave {
 public:
  explicit Slave(uint8_t address);

  uint8_t address;
  std::vector<uint16_t> regs;       // holding registers 0..65535
  std::map<uint16_t, bool> coils;   // last state written per coil (0x05)
  std::array<uint8_t, 4> password{1, 2, 3, 4};  // digit values, most significant first
  std::vector<Record> faults;       // 0x20, record n at index n-1
  std::vector<Record> events;       // 0x18
  std::vector<Record> oltc;         // 0x17, tap-changer switching journal
  std::vector<Oscillogram> oscillograms;  // 0x14, oscillogram n at index n-1
  std::map<uint8_t, CustomFunction> functions;  // tried before the built-in ones
  // Journal and oscillogram reply bytes the master does not examine: bytes
  // 2-3 of a count reply, byte 2 and the head's bytes 4-5 (short) or 4-6
  // (long) of a record reply, bytes 2-3 of an event reply too, bytes 2-3 of
  // a header, 2-5 of a period, and a layout's unused bytes. Each holds
  // `unexamined`; with echoNumbers they repeat the request instead (the
  // record, oscillogram and period numbers, zeros elsewhere).
  uint8_t unexamined = 0;
  bool echoNumbers = false;
  // The oscillogram layout, when known: its unused bytes get `unexamined` too.
  std::optional<OscLayout> oscLayout;

  // Text two characters per register, high byte first, blank-padded to
  // `chars`; bytes are taken as they are (1251 on the program's side).
  void SetText(uint16_t firstReg, std::string_view text, size_t chars);
  std::string Text(uint16_t firstReg, size_t chars) const;
  void SetModelName(std::string_view name) { SetText(0, name, 12); }
  std::string ModelName() const { return Text(0, 12); }

  // The reply to one request (CRC checked and stripped by the caller), without
  // its CRC; nullopt when the terminal stays silent. Exceptions: 1 unknown
  // function, 2 bad address or record number, 3 bad count or value.
  std::optional<Bytes> Answer(const Bytes& request);
};

// Identity, register image, journals and oscillograms of a known variant.
// modelName is what registers 0-5 report ("VT23-M5", "VT23-MN5", "KPDN7L",
// "VT21", ...); an unknown name gets only the name.
void FillVariant(Slave& s, std::string_view modelName);

// ------------------------------------------------------------------ faults

enum class Fault {
  None,            // the request is answered normally (to let some pass first)
  Silence,         // request ignored, nothing done, no reply
  Exception,       // [addr, fn | 0x80, exceptionCode, CRC]; nothing done
  BadCrc,          // the normal reply with its last CRC byte flipped
  ShortReply,      // the reply without its last `trim` bytes, with a fresh CRC
  Slow,            // the normal reply after delayMs
  SplitGap,        // the normal reply in two writes, delayMs apart
  WrongByteCount,  // 0x03: byte count + 2 (CRC of the altered frame); else normal
  OtherAddress,    // the normal reply as slave `otherAddress` sends it (0: address + 1)
  OtherFunction,   // the normal reply with function `otherFunction` (0: 0x03, or 0x04 for 0x03)
  GarbageBefore,   // `garbage` bytes, then the normal reply, in one write
  ByteGaps,        // every byte of the normal reply in its own write, delayMs apart (0 = 10 ms)
  Late,            // the normal reply after the read window (400 ms + delayMs): it lands in
                   // the next request's window, and that request waits until it is sent
  Held,            // the normal reply held back until the next request (any address) has come
                   // in, then sent before that one is handled (once it could have been on the
                   // wire): it lands in that request's window however slow either side is
  HangUp,          // the first `splitAt` bytes (0 = half) of the reply, then the pty's master
                   // closes: the device is gone until Replug()
  OtherNumber,     // a record, header or period reply whose number bytes (never examined)
                   // are bumped by 1 (0x14, 0x17, 0x18, 0x20; fresh CRC); else normal
  Twice,           // the normal reply twice over in one write (with `apart`: two writes)
  GarbageAfter,    // the normal reply, then `garbage` bytes (empty: FF 00 55), in one write
                   // (with `apart`: a write of its own that much after the reply)
  Again,           // the normal reply; a copy of it goes out again in one write with the
                   // reply to the next request (any address), before that reply (with
                   // `apart`: the copy at once, the real reply held that much behind it)
};

struct FaultSpec {
  Fault kind = Fault::None;
  int count = 1;               // matching requests it applies to
  uint8_t exceptionCode = 2;   // Exception
  int delayMs = 0;             // Slow (0 = 400 ms), SplitGap (0 = 80 ms)
  size_t trim = 2;             // ShortReply: payload bytes dropped
  size_t splitAt = 0;          // SplitGap: bytes in the first write (0 = half)
  uint8_t onlyFunction = 0;    // 0 = any function
  uint8_t onlyAddress = 0;     // 0 = any address
  uint8_t otherAddress = 0;    // OtherAddress
  uint8_t otherFunction = 0;   // OtherFunction
  std::vector<uint8_t> garbage{};  // GarbageBefore, GarbageAfter (empty: FF 00 55)
  // Twice, GarbageAfter, Again: the silence between the end of the first
  // frame and the start of the second, sent as separate writes; unset: one
  // write.
  std::optional<std::chrono::microseconds> apart{};
};

// ------------------------------------------------------------------ modem

// Modem mode: an AT responder in front of the slaves. Lines end with '\r';
// the answer to a line is one write: the echoed line (echo on) and the result.
// "atd..." answers dialReply; a reply starting "\r\nCONNECT" puts the call up,
// after which bytes go to the slaves until a lone "+++" drops back to
// command mode ("ATO" goes on line again, "ATH" hangs up). A lone "+++"
// is answered "\r\nOK\r\n" in either mode.
struct ModemConfig {
  bool echo = true;
  std::string dialReply = "\r\nCONNECT 9600/RLP\r\n";
  std::string hangUpReply = "\r\nOK\r\n";  // the result of "ATH"
};

// --------------------------------------------------------------- terminal

struct Frame {
  std::chrono::steady_clock::time_point t;
  bool fromMaster = true;
  bool garbage = false;  // bytes from the master that formed no request
  Bytes bytes;
  // From the terminal: when the write of its last byte returned (the bytes
  // are on the line); unset until then.
  std::optional<std::chrono::steady_clock::time_point> written;
  // From the terminal: when the write of its first byte began (the byte
  // cannot have arrived before) and when it returned (the byte is in the
  // pty, which hands it to the reader a moment later).
  std::optional<std::chrono::steady_clock::time_point> started;
  std::optional<std::chrono::steady_clock::time_point> firstWritten;
  // From the terminal: when the write of its last byte began.
  std::optional<std::chrono::steady_clock::time_point> lastBegun;
  // From the terminal: a character's time when it paced the bytes (each
  // written that much after the one before), zero when they went in one write.
  std::chrono::microseconds pace{0};
  // From the terminal: the longest time between the starts of two writes
  // of one paced frame (zero when it went in one write).
  std::chrono::microseconds longestGap{0};
};

// The silence before the terminal's last write: from the end of the write
// before it to the first byte of the last (zero when there are fewer than two).
// A test whose outcome rests on the terminal answering within a time looks
// here for a terminal a loaded machine held up.
std::chrono::microseconds SilenceBeforeLastWrite(const std::vector<Frame>& log);

// The baud the program set on a pty (either side's descriptor): 19200 for a
// line it set none on, as the program reckons such a line.
uint32_t LineBaud(int ptyFd);
// The time `bytes` characters of 11 bits take on a wire at `baud`: a
// request's, before which no reply can begin.
std::chrono::microseconds WireTime(size_t bytes, uint32_t baud);

// The pty pair and the serving thread.
class Terminal {
 public:
  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // The slave side of the pty, for platform::SerialOpen. The program may
  // close and reopen it any number of times. Takes the lock, so slave data
  // set up before it is seen by the serving thread (also under TSan).
  std::string DevicePath() const {
    auto lock = Lock();
    return path_;
  }

  Slave& AddSlave(uint8_t address);  // replaces one already there
  Slave& AddVariant(uint8_t address, std::string_view modelName);
  Slave* Find(uint8_t address);  // nullptr if none; fine under Lock()
  void RemoveSlave(uint8_t address);

  std::unique_lock<std::mutex> Lock() const { return std::unique_lock<std::mutex>(mu_); }

  // A path that stays the same across Replug(): a symbolic link, in a folder
  // of this terminal's own, to the current slave side (made on first use,
  // gone while hung up and with the terminal). A program that reopens it
  // finds this terminal or nothing, never a pty that got the number later.
  std::string StablePath();
  // After a HangUp: a new pty pair, as a replugged converter; StablePath()
  // then leads to it. Returns once the serving thread uses it.
  void Replug();
  bool HungUp() const;

  // Faults apply in the order injected, each to its next `count` matching requests.
  void InjectFault(const FaultSpec& f);
  // Also forgets what a fault left to go out with a later reply (a held
  // reply, a copy), so that no try after it gets it.
  void ClearFaults();
  size_t PendingFaults() const;

  // 0 = no pacing; else a reply goes out at wire pace: each byte written a
  // character's time (11 bits) after the one before. Whatever the pacing, no
  // reply starts before the request's wire time has passed since it was
  // read: at the baud the program set on the line (19200 when it set none),
  // or at this one when it is slower.
  void SetWireBaud(uint32_t baud);
  // A terminal with no wire under it (a bench simulator, a virtual port):
  // it answers a request as soon as it has read it, unpaced, the request's
  // wire time not waited.
  void SetAnswerAtOnce(bool on);

  void SetModem(std::optional<ModemConfig> m);
  bool ModemCallUp() const;

  std::vector<Frame> Log() const;
  void ClearLog();
  size_t RequestCount() const;  // well-formed requests received (any address)
  bool WaitForRequests(size_t n, std::chrono::milliseconds timeout) const;
  // Writes of the terminal (replies, modem answers; each part of a split
  // reply counts) that have gone out since it started.
  size_t WritesDone() const;
  bool WaitForWrites(size_t n, std::chrono::milliseconds timeout) const;
  // Requests the terminal has done with: every write of its answer gone out
  // (after any delay), or none due. What it read it may still be answering.
  size_t RequestsDone() const;
  bool WaitForRequestsDone(size_t n, std::chrono::milliseconds timeout) const;

 private:
  void Serve();
  void TakeBytes(const uint8_t* p, size_t n);
  void ParseFrames(bool gapElapsed);
  void ParseModem(bool gapElapsed);
  void HandleRequest(const Bytes& frame);
  void HandleModemLine(const std::string& line);
  // Writes the bytes after delay: in two writes split at splitAt with the gap
  // between, or (everyByte) one write per byte with the gap after each.
  void Send(const Bytes& bytes, size_t splitAt = 0, std::chrono::microseconds gap = {},
            std::chrono::microseconds delay = {}, bool everyByte = false);
  bool Sleep(std::chrono::microseconds d);  // false when stopping
  size_t Note(bool fromMaster, bool garbage, const Bytes& b);  // the frame's log index
  // A counter below, read or waited for (at least n) under the lock.
  size_t Count(const size_t& counter) const;
  bool WaitForCount(const size_t& counter, size_t n, std::chrono::milliseconds timeout) const;
  void NoteWritten(size_t logIndex, std::chrono::steady_clock::time_point lastBegun, std::chrono::microseconds pace,
                   std::chrono::microseconds longestGap);
  void NoteStarted(size_t logIndex, std::chrono::steady_clock::time_point began,
                   std::chrono::steady_clock::time_point returned);

  void OpenPty();    // master_, keep_, path_
  void HangUpNow();  // serving thread: closes the master
  void ReplugIfAsked();

  int master_ = -1;
  int keep_ = -1;    // our own fd on the slave side: keeps the pty alive between opens
  std::string link_;  // StablePath()
  bool hungUp_ = false;
  bool replugAsked_ = false;
  int wake_ = -1;    // eventfd to stop the thread
  std::string path_;

  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  std::map<uint8_t, std::unique_ptr<Slave>> slaves_;
  std::deque<FaultSpec> faults_;
  uint32_t baud_ = 0;
  bool atOnce_ = false;
  std::optional<ModemConfig> modem_;
  bool callUp_ = false;
  bool dataMode_ = false;  // modem: bytes go to the slaves
  std::vector<Frame> log_;
  size_t requests_ = 0;
  size_t writes_ = 0;
  size_t done_ = 0;  // RequestsDone()
  bool dropLeftovers_ = false;  // ClearFaults: held_ and again_ are dropped at the next request

  // serving thread only
  Bytes rx_;
  Bytes held_;  // Fault::Held: the reply that goes out on the next request
  Bytes again_;  // Fault::Again: the copy that goes out with the next reply
  std::optional<std::chrono::microseconds> againApart_;  // and the gap behind it
  std::chrono::microseconds charTime_{0};  // pacing of the reply being sent
  std::chrono::steady_clock::time_point lastByte_;
  std::thread thread_;
};

}  // namespace sim
