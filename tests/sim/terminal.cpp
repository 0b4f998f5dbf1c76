// The pty pair and the serving thread: request framing, faults, pacing,
// the frame log and the modem front end.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "sim/sim.h"

namespace sim {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Silence that ends an incomplete request (3.5 characters on a real line).
constexpr auto kFrameGap = 5ms;
constexpr int kDefaultSlowMs = 400;
constexpr int kDefaultSplitGapMs = 80;
constexpr int kDefaultByteGapMs = 10;
constexpr int kLateMs = 400;  // past the 305 ms read window
constexpr size_t kModemLineMax = 256;

const std::string kOk = "\r\nOK\r\n";
const std::string kError = "\r\nERROR\r\n";

// Request length from the function code; 0 while more bytes are needed to tell.
size_t RequestLength(const Bytes& rx) {
  if (rx.size() < 2) return 0;
  if (rx[1] != 0x10) return 8;  // every other function sends 8 bytes
  return rx.size() < 7 ? 0 : 9u + rx[6];
}

// A modem's escape to command mode: "+++" alone between silences.
bool IsEscape(const Bytes& rx) { return rx == Bytes{'+', '+', '+'}; }

// OtherNumber: the reply carries the next number instead of the one asked:
// a header (0x14 with word 2 = 0) in bytes 2-3, a period or a journal record
// in bytes 4-5. Count requests are left alone.
void BumpNumber(const Bytes& request, Bytes& reply) {
  if (request.size() < 6 || reply.size() < 6) return;
  const uint8_t fn = request[1];
  if (fn != 0x14 && fn != 0x17 && fn != 0x18 && fn != 0x20) return;
  if (reply[1] != fn) return;  // an exception reply
  const bool count = (request[2] | request[3] | request[4] | request[5]) == 0;
  if (count) return;
  const size_t at = fn == 0x14 && request[4] == 0 && request[5] == 0 ? 2 : 4;
  const uint16_t v = static_cast<uint16_t>((reply[at] << 8 | reply[at + 1]) + 1);
  reply[at] = static_cast<uint8_t>(v >> 8);
  reply[at + 1] = static_cast<uint8_t>(v);
}

bool Matches(const FaultSpec& f, uint8_t address, uint8_t function) {
  return (f.onlyAddress == 0 || f.onlyAddress == address) && (f.onlyFunction == 0 || f.onlyFunction == function);
}

std::chrono::microseconds Left(Clock::time_point until) {
  return std::max(std::chrono::duration_cast<std::chrono::microseconds>(until - Clock::now()),
                  std::chrono::microseconds(0));
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::chrono::microseconds SilenceBeforeLastWrite(const std::vector<Frame>& log) {
  const Frame* last = nullptr;
  const Frame* before = nullptr;
  for (const Frame& f : log) {
    if (f.fromMaster) continue;
    before = last;
    last = &f;
  }
  if (!before || !last || !before->written || !last->started) return {};
  return std::chrono::duration_cast<std::chrono::microseconds>(*last->started - *before->written);
}

uint32_t LineBaud(int ptyFd) {
  termios t{};
  if (ptyFd < 0 || tcgetattr(ptyFd, &t) != 0) return 19200;
  switch (cfgetospeed(&t)) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 19200;
  }
}

std::chrono::microseconds WireTime(size_t bytes, uint32_t baud) {
  return std::chrono::microseconds((bytes * 11'000'000ull + baud - 1) / baud);
}

void Terminal::OpenPty() {
  termios tio{};
  cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  char name[128] = {};
  int master = -1, keep = -1;
  if (openpty(&master, &keep, name, &tio, nullptr) != 0)
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(keep, F_SETFD, FD_CLOEXEC);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  auto lock = Lock();
  master_ = master;
  keep_ = keep;
  path_ = name;
  hungUp_ = false;
  if (!link_.empty()) {
    // Re-point the stable path atomically: a new link, renamed over the old.
    const std::string tmp = link_ + ".new";
    ::unlink(tmp.c_str());
    if (::symlink(path_.c_str(), tmp.c_str()) == 0) ::rename(tmp.c_str(), link_.c_str());
  }
}

std::string Terminal::StablePath() {
  auto lock = Lock();
  if (link_.empty()) {
    char tmpl[] = "/tmp/relaytool-sim-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    link_ = std::string(tmpl) + "/tty";
    if (!hungUp_ && ::symlink(path_.c_str(), link_.c_str()) != 0) throw std::runtime_error("symlink failed");
  }
  return link_;
}

bool Terminal::HungUp() const {
  auto lock = Lock();
  return hungUp_;
}

void Terminal::HangUpNow() {
  int master, keep;
  {
    auto lock = Lock();
    master = master_;
    keep = keep_;
    master_ = keep_ = -1;
    hungUp_ = true;
    // No path of ours leads to the dead pty: once the program lets go of it,
    // its number may be another terminal's, and a reopen would take that.
    if (!link_.empty()) ::unlink(link_.c_str());
  }
  // The slave side reads EIO and polls POLLHUP from now on.
  if (master >= 0) close(master);
  if (keep >= 0) close(keep);
}

void Terminal::Replug() {
  auto lock = Lock();
  replugAsked_ = true;
  cv_.wait(lock, [&] { return !replugAsked_; });
}

void Terminal::ReplugIfAsked() {
  {
    auto lock = Lock();
    if (!replugAsked_) return;
  }
  if (master_ >= 0) HangUpNow();
  OpenPty();
  rx_.clear();
  auto lock = Lock();
  replugAsked_ = false;
  cv_.notify_all();
}

Terminal::Terminal() {
  OpenPty();
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_ < 0) throw std::runtime_error("eventfd failed");
  thread_ = std::thread(&Terminal::Serve, this);
}

Terminal::~Terminal() {
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(wake_, &one, sizeof one);
  if (thread_.joinable()) thread_.join();
  close(wake_);
  if (keep_ >= 0) close(keep_);
  if (master_ >= 0) close(master_);
  if (!link_.empty()) {
    ::unlink(link_.c_str());
    ::rmdir(link_.substr(0, link_.rfind('/')).c_str());
  }
}

Slave& Terminal::AddSlave(uint8_t address) {
  auto lock = Lock();
  auto& s = slaves_[address];
  s = std::make_unique<Slave>(address);
  return *s;
}

Slave& Terminal::AddVariant(uint8_t address, std::string_view modelName) {
  Slave& s = AddSlave(address);
  auto lock = Lock();
  FillVariant(s, modelName);
  return s;
}

Slave* Terminal::Find(uint8_t address) {
  // Only the test's thread adds or removes slaves, so no lock here: Find may
  // be called while holding Lock().
  auto it = slaves_.find(address);
  return it == slaves_.end() ? nullptr : it->second.get();
}

void Terminal::RemoveSlave(uint8_t address) {
  auto lock = Lock();
  slaves_.erase(address);
}

void Terminal::InjectFault(const FaultSpec& f) {
  auto lock = Lock();
  if (f.count > 0) faults_.push_back(f);
}

void Terminal::ClearFaults() {
  auto lock = Lock();
  faults_.clear();
  dropLeftovers_ = true;
}

size_t Terminal::PendingFaults() const {
  auto lock = Lock();
  return faults_.size();
}

void Terminal::SetWireBaud(uint32_t baud) {
  auto lock = Lock();
  baud_ = baud;
}

void Terminal::SetAnswerAtOnce(bool on) {
  auto lock = Lock();
  atOnce_ = on;
}

void Terminal::SetModem(std::optional<ModemConfig> m) {
  auto lock = Lock();
  modem_ = std::move(m);
  callUp_ = false;
}

bool Terminal::ModemCallUp() const {
  auto lock = Lock();
  return callUp_;
}

std::vector<Frame> Terminal::Log() const {
  auto lock = Lock();
  return log_;
}

void Terminal::ClearLog() {
  auto lock = Lock();
  log_.clear();
}

size_t Terminal::Count(const size_t& counter) const {
  auto lock = Lock();
  return counter;
}

bool Terminal::WaitForCount(const size_t& counter, size_t n, std::chrono::milliseconds timeout) const {
  auto lock = Lock();
  return cv_.wait_for(lock, timeout, [&] { return counter >= n; });
}

size_t Terminal::RequestCount() const { return Count(requests_); }
bool Terminal::WaitForRequests(size_t n, std::chrono::milliseconds timeout) const {
  return WaitForCount(requests_, n, timeout);
}
size_t Terminal::WritesDone() const { return Count(writes_); }
bool Terminal::WaitForWrites(size_t n, std::chrono::milliseconds timeout) const {
  return WaitForCount(writes_, n, timeout);
}
size_t Terminal::RequestsDone() const { return Count(done_); }
bool Terminal::WaitForRequestsDone(size_t n, std::chrono::milliseconds timeout) const {
  return WaitForCount(done_, n, timeout);
}

size_t Terminal::Note(bool fromMaster, bool garbage, const Bytes& b) {
  auto lock = Lock();
  if (!b.empty()) log_.push_back(Frame{Clock::now(), fromMaster, garbage, b, {}, {}, {}, {}});
  return log_.size() - 1;
}

// Stamped with the start and the return of the write that carried the
// first byte.
void Terminal::NoteStarted(size_t logIndex, Clock::time_point began, Clock::time_point returned) {
  auto lock = Lock();
  if (logIndex >= log_.size() || log_[logIndex].started) return;
  log_[logIndex].started = began;
  log_[logIndex].firstWritten = returned;
}

void Terminal::NoteWritten(size_t logIndex, Clock::time_point lastBegun, std::chrono::microseconds pace,
                           std::chrono::microseconds longestGap) {
  auto lock = Lock();
  // A ClearLog() meanwhile took the frame away; the count goes on.
  if (logIndex < log_.size()) {
    log_[logIndex].written = Clock::now();
    log_[logIndex].lastBegun = lastBegun;
    log_[logIndex].pace = pace;
    log_[logIndex].longestGap = longestGap;
  }
  ++writes_;
  cv_.notify_all();
}

bool Terminal::Sleep(std::chrono::microseconds d) {
  if (d.count() <= 0) return true;
  pollfd p{wake_, POLLIN, 0};
  const auto until = Clock::now() + d;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - Clock::now());
    if (left.count() <= 0) return true;
    timespec ts{static_cast<time_t>(left.count() / 1000000), static_cast<long>(left.count() % 1000000) * 1000};
    if (ppoll(&p, 1, &ts, nullptr) > 0) return false;
  }
}

void Terminal::Serve() {
  pollfd fds[2] = {{master_, POLLIN, 0}, {wake_, POLLIN, 0}};
  uint8_t buf[512];
  for (;;) {
    ReplugIfAsked();
    fds[0].fd = master_;  // -1 while hung up: poll ignores it
    fds[0].revents = fds[1].revents = 0;
    const int r = poll(fds, 2, 2);
    if (r < 0 && errno != EINTR) break;
    if (fds[1].revents) break;
    if (master_ < 0) continue;
    // The program opens the port exclusively; clear that so it can close and
    // reopen (a non-root user is refused while the flag is set).
    ioctl(keep_, TIOCNXCL);
    if (fds[0].revents & POLLIN) {
      for (;;) {
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) break;
        TakeBytes(buf, static_cast<size_t>(n));
      }
    }
    const bool gap = !rx_.empty() && Clock::now() - lastByte_ >= kFrameGap;
    bool commandMode;
    {
      auto lock = Lock();
      commandMode = modem_.has_value() && !dataMode_;
    }
    if (commandMode)
      ParseModem(gap);
    else
      ParseFrames(gap);
  }
}

void Terminal::TakeBytes(const uint8_t* p, size_t n) {
  rx_.insert(rx_.end(), p, p + n);
  lastByte_ = Clock::now();
}

void Terminal::ParseFrames(bool gapElapsed) {
  Bytes junk;
  for (;;) {
    const size_t need = RequestLength(rx_);
    if (need == 0 || rx_.size() < need) {
      // After a silence an incomplete frame never completes: it may be noise
      // that hides a whole request behind it, so slide on through it.
      if (!gapElapsed || rx_.empty() || IsEscape(rx_)) break;
      junk.push_back(rx_.front());
      rx_.erase(rx_.begin());
      continue;
    }
    Bytes frame(rx_.begin(), rx_.begin() + static_cast<long>(need));
    if (CrcOk(frame)) {
      rx_.erase(rx_.begin(), rx_.begin() + static_cast<long>(need));
      Note(true, true, junk);
      junk.clear();
      HandleRequest(frame);
      continue;
    }
    // Not a request here: slide one byte and look again.
    junk.push_back(rx_.front());
    rx_.erase(rx_.begin());
  }
  Note(true, true, junk);
  if (gapElapsed && IsEscape(rx_)) {
    bool modem = false;
    {
      auto lock = Lock();
      modem = modem_.has_value();
      if (modem) dataMode_ = false;
    }
    Note(true, !modem, rx_);
    rx_.clear();
    if (modem) Send(Bytes(kOk.begin(), kOk.end()));
  }
}

void Terminal::HandleRequest(const Bytes& frame) {
  struct DoneOnReturn {
    Terminal& t;
    ~DoneOnReturn() {
      auto lock = t.Lock();
      ++t.done_;
      t.cv_.notify_all();
    }
  } done{*this};
  Note(true, false, frame);
  {
    auto lock = Lock();
    if (dropLeftovers_) {
      held_.clear();
      again_.clear();
      againApart_.reset();
      dropLeftovers_ = false;
    }
  }
  // Nothing answers a request before it could have been on the wire: its
  // time there at the line's baud (or at the wire baud set, when slower)
  // after it was read.
  uint32_t wireBaud = 0;
  bool atOnce = false;
  {
    auto lock = Lock();
    wireBaud = baud_;
    atOnce = atOnce_;
  }
  const uint32_t lineBaud = LineBaud(keep_);
  const Clock::time_point answerable =
      atOnce ? Clock::now()
             : Clock::now() + WireTime(frame.size(), wireBaud > 0 ? std::min(wireBaud, lineBaud) : lineBaud);
  if (!held_.empty()) {
    Send(held_, 0, {}, Left(answerable));
    held_.clear();
  }
  // Fault::Again: the copy goes out in front of this request's reply, or
  // alone when this request gets none.
  struct CopyLeftAlone {
    Terminal& t;
    Bytes copy;
    Clock::time_point answerable;
    ~CopyLeftAlone() {
      if (!copy.empty()) t.Send(copy, 0, {}, Left(answerable));
    }
  } pending{*this, std::move(again_), answerable};
  again_.clear();
  const auto copyApart = againApart_;
  againApart_.reset();
  const uint8_t address = frame[0], function = frame[1];
  FaultSpec fault;
  Bytes reply;
  {
    auto lock = Lock();
    ++requests_;
    cv_.notify_all();
    auto it = slaves_.find(address);
    if (it == slaves_.end()) return;  // nobody at this address
    for (auto f = faults_.begin(); f != faults_.end(); ++f) {
      if (!Matches(*f, address, function)) continue;
      fault = *f;
      if (--f->count <= 0) faults_.erase(f);
      break;
    }
    charTime_ = std::chrono::microseconds(wireBaud > 0 ? 11'000'000ull / wireBaud : 0);
    if (fault.kind == Fault::Silence) return;
    if (fault.kind == Fault::Exception) {
      reply = {address, static_cast<uint8_t>(function | 0x80), fault.exceptionCode};
    } else {
      auto answer = it->second->Answer(Bytes(frame.begin(), frame.end() - 2));
      if (!answer) return;
      reply = std::move(*answer);
    }
  }

  if (fault.kind == Fault::ShortReply) reply.resize(reply.size() > fault.trim ? reply.size() - fault.trim : 0);
  if (fault.kind == Fault::WrongByteCount && reply.size() > 2 && reply[1] == 0x03)
    reply[2] = static_cast<uint8_t>(reply[2] + 2);
  if (fault.kind == Fault::OtherAddress && !reply.empty())
    reply[0] = fault.otherAddress != 0 ? fault.otherAddress : static_cast<uint8_t>(address + 1);
  if (fault.kind == Fault::OtherFunction && reply.size() > 1)
    reply[1] = fault.otherFunction != 0 ? fault.otherFunction : function == 0x03 ? 0x04 : 0x03;
  if (fault.kind == Fault::OtherNumber) BumpNumber(frame, reply);
  Bytes wire = WithCrc(std::move(reply));
  if (fault.kind == Fault::BadCrc) wire.back() ^= 0xFF;
  const Bytes garbage = fault.garbage.empty() ? Bytes{0xFF, 0x00, 0x55} : fault.garbage;
  if (fault.kind == Fault::GarbageBefore) wire.insert(wire.begin(), garbage.begin(), garbage.end());
  if (fault.kind == Fault::GarbageAfter) wire.insert(wire.end(), garbage.begin(), garbage.end());
  const Bytes once = wire;
  // Twice and GarbageAfter with `apart`: the second frame is a write of its own.
  size_t apartAt = 0;
  if ((fault.kind == Fault::Twice || fault.kind == Fault::GarbageAfter) && fault.apart)
    apartAt = fault.kind == Fault::Twice ? once.size() : once.size() - garbage.size();
  if (fault.kind == Fault::Twice) wire.insert(wire.end(), once.begin(), once.end());
  if (fault.kind == Fault::Again) {
    again_ = once;
    againApart_ = fault.apart;
  }

  std::chrono::microseconds delay = Left(answerable);
  if (copyApart && !pending.copy.empty()) {
    // The copy after the turnaround, the real reply held behind it.
    Send(pending.copy, 0, {}, delay);
    delay = *copyApart;
  } else {
    wire.insert(wire.begin(), pending.copy.begin(), pending.copy.end());
  }
  pending.copy.clear();

  if (fault.kind == Fault::Held) {
    held_ = std::move(wire);
    return;
  }

  if (fault.kind == Fault::Slow) delay += std::chrono::milliseconds(fault.delayMs > 0 ? fault.delayMs : kDefaultSlowMs);
  if (fault.kind == Fault::Late) delay += std::chrono::milliseconds(kLateMs + fault.delayMs);
  size_t splitAt = 0;
  std::chrono::microseconds gap{0};
  if (apartAt > 0) {
    splitAt = apartAt;
    gap = *fault.apart;
  }
  if (fault.kind == Fault::SplitGap) {
    splitAt = fault.splitAt > 0 ? std::min(fault.splitAt, wire.size()) : wire.size() / 2;
    gap = std::chrono::milliseconds(fault.delayMs > 0 ? fault.delayMs : kDefaultSplitGapMs);
  }
  if (fault.kind == Fault::HangUp) {
    wire.resize(fault.splitAt > 0 ? std::min(fault.splitAt, wire.size()) : wire.size() / 2);
    Send(wire, 0, {}, delay);
    HangUpNow();
    return;
  }
  if (fault.kind == Fault::ByteGaps)
    Send(wire, 0, std::chrono::milliseconds(fault.delayMs > 0 ? fault.delayMs : kDefaultByteGapMs), delay, true);
  else
    Send(wire, splitAt, gap, delay);
}

void Terminal::Send(const Bytes& bytes, size_t splitAt, std::chrono::microseconds gap,
                    std::chrono::microseconds delay, bool everyByte) {
  if (!Sleep(delay)) return;
  auto writeAll = [&](const uint8_t* p, size_t n) {
    if (n == 0) return;
    const size_t logIndex = Note(false, false, Bytes(p, p + n));
    // One write(); only a full pty buffer (nobody reading) makes us go on,
    // and one that has taken nothing for 200 ms makes us give up: a thread
    // the machine did not run for a while still sends the whole reply.
    // Paced: byte i goes out once (i + 1) characters' time has passed, all
    // that are due in one write.
    const auto start = Clock::now();
    const uint8_t* const first = p;
    Clock::time_point lastBegun{};
    std::chrono::microseconds longestGap{0};
    Clock::time_point full{};  // since when the pty has taken nothing
    while (n > 0) {
      size_t ask = n;
      if (charTime_.count() > 0) {
        const int64_t sent = p - first;
        const auto due = start + charTime_ * (sent + 1);
        if (!Sleep(std::chrono::duration_cast<std::chrono::microseconds>(due - Clock::now()))) return;
        const int64_t dueNow = (Clock::now() - start) / charTime_;
        ask = std::min(n, static_cast<size_t>(std::max<int64_t>(dueNow - sent, 1)));
      }
      const auto before = Clock::now();
      const ssize_t w = write(master_, p, ask);
      if (w > 0 && p != first)
        longestGap = std::max(longestGap, std::chrono::duration_cast<std::chrono::microseconds>(before - lastBegun));
      if (w > 0) lastBegun = before;
      if (w > 0 && p == first) NoteStarted(logIndex, before, Clock::now());
      if (w > 0) {
        p += w;
        n -= static_cast<size_t>(w);
        full = {};
      } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
        return;
      } else {
        if (full == Clock::time_point{}) full = Clock::now();
        if (Clock::now() - full > 200ms || !Sleep(1ms)) return;
      }
    }
    if (n == 0) NoteWritten(logIndex, lastBegun, charTime_, longestGap);
  };
  if (everyByte) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (i > 0 && !Sleep(gap)) return;
      writeAll(bytes.data() + i, 1);
    }
    return;
  }
  if (splitAt == 0 || splitAt >= bytes.size()) {
    writeAll(bytes.data(), bytes.size());
    return;
  }
  writeAll(bytes.data(), splitAt);
  if (!Sleep(gap)) return;
  writeAll(bytes.data() + splitAt, bytes.size() - splitAt);
}

void Terminal::ParseModem(bool gapElapsed) {
  for (;;) {
    auto cr = std::find(rx_.begin(), rx_.end(), '\r');
    if (cr == rx_.end()) break;
    std::string line(rx_.begin(), cr);
    rx_.erase(rx_.begin(), cr + 1);
    line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
    HandleModemLine(line);
  }
  if (gapElapsed && IsEscape(rx_)) {
    Note(true, false, rx_);
    rx_.clear();
    Send(Bytes(kOk.begin(), kOk.end()));
  }
  if (rx_.size() > kModemLineMax) {
    Note(true, true, rx_);
    rx_.clear();
  }
}

void Terminal::HandleModemLine(const std::string& line) {
  Note(true, false, Bytes(line.begin(), line.end()));
  std::string answer;
  {
    auto lock = Lock();
    if (!modem_) return;
    if (modem_->echo) answer = line + "\r";
    // A modem syncs on "AT": whatever came before it is dropped.
    const std::string upper = Upper(line);
    const size_t at = upper.find("AT");
    if (at == std::string::npos) return;
    const std::string cmd = upper.substr(at);
    std::string result = kOk;
    if (cmd == "AT" || cmd.rfind("AT+", 0) == 0 || cmd.rfind("AT&", 0) == 0) {
    } else if (cmd == "ATE0" || cmd == "ATE1") {
      modem_->echo = cmd == "ATE1";
    } else if (cmd == "ATH" || cmd == "ATH0") {
      callUp_ = dataMode_ = false;
      result = modem_->hangUpReply;
    } else if (cmd == "ATO" && callUp_) {
      dataMode_ = true;
    } else if (cmd.rfind("ATD", 0) == 0) {
      result = modem_->dialReply;
      callUp_ = dataMode_ = result.rfind("\r\nCONNECT", 0) == 0;
    } else {
      result = kError;
    }
    answer += result;
  }
  Send(Bytes(answer.begin(), answer.end()));
}

}  // namespace sim
