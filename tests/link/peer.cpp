/*
 * Runs a Modbus slave simulation for tests on a pseudo-terminal. A worker thread reads the master
 * side, treats each burst of bytes that ends in a 5 ms silence as one request, and checks whether
 * the burst splits into CRC-ended requests. It logs the burst, asks the current responder for a
 * reply, and waits until the request could have crossed the wire before writing that reply.
 * Requests, the log and the answered count share one mutex, and each update wakes the waiters on
 * `logged_`. ProgramPort opens the slave path as the program's global ComHandle, and JudgedOnPeer
 * drives held::JudgeWhileHeld from the peer's counters and log.
 */
#include "peer.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

#include "link/comport.h"
#include "link/crc.h"
#include "platform/serial.h"
#include "support/held_retry.h"

namespace {

// Whether bytes read as one frame are whole requests, each ending with its
// CRC: one, or several run together while this thread was held.
bool WholeRequests(const Bytes& b) {
  // Splits by dynamic programming: from each reachable start, every end at least 4 bytes on whose
  // last two bytes match the CRC of the bytes before becomes reachable. For two 8-byte requests
  // run together, splits[8] and then splits[16] are set.
  std::vector<bool> splits(b.size() + 1, false);  // splits[i]: b[0, i) is whole requests
  splits[0] = true;
  for (size_t i = 0; i < b.size(); ++i) {
    if (!splits[i]) continue;
    for (size_t end = i + 4; end <= b.size(); ++end) {
      const uint16_t crc = ModbusCRC16(static_cast<uint16_t>(end - 2 - i), b.data() + i);
      // The CRC travels low byte first.
      if (b[end - 2] == static_cast<uint8_t>(crc) && b[end - 1] == static_cast<uint8_t>(crc >> 8)) splits[end] = true;
    }
  }
  return splits[b.size()];
}

}  // namespace

ScriptedPeer::ScriptedPeer() {
  // The master and slave ends are both set raw, so bytes pass without echo or translation.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ::grantpt(master_);
  ::unlockpt(master_);
  path_ = ::ptsname(master_);
  termios t{};
  ::tcgetattr(master_, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(master_, TCSANOW, &t);
  keepSlave_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios s{};
  ::tcgetattr(keepSlave_, &s);
  ::cfmakeraw(&s);
  ::tcsetattr(keepSlave_, TCSANOW, &s);
  // The thread starts last because Run reads master_ right away.
  thread_ = std::thread([this] { Run(); });
}

ScriptedPeer::~ScriptedPeer() {
  stop_ = true;
  // Run checks stop_ after each poll, so joining can wait out a reply's sleeps. The descriptors
  // close only after the join.
  thread_.join();
  ::close(keepSlave_);
  ::close(master_);
  // Whatever a case made of the replies, the program's frames were readable.
  held::ExpectReadable(unreadable_);
}

void ScriptedPeer::SetResponder(Responder r) {
  std::lock_guard<std::mutex> lock(m_);
  responder_ = std::move(r);
}

void ScriptedPeer::ReplyAlways(Bytes reply, unsigned delayMs) {
  SetResponder([reply, delayMs](const Bytes&) { return PeerReply{reply, delayMs}; });
}

std::vector<Bytes> ScriptedPeer::Requests() const {
  std::lock_guard<std::mutex> lock(m_);
  return requests_;
}

void ScriptedPeer::ClearRequests() {
  std::lock_guard<std::mutex> lock(m_);
  // answered_ and unreadable_ survive this, so WaitForAnswered counts from the peer's start.
  requests_.clear();
  log_.clear();
}

bool ScriptedPeer::WaitForLog(size_t frames, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(m_);
  return logged_.wait_for(lock, timeout, [&] { return log_.size() >= frames; });
}

size_t ScriptedPeer::Answered() const {
  std::lock_guard<std::mutex> lock(m_);
  return answered_;
}

bool ScriptedPeer::WaitForAnswered(size_t n, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(m_);
  return logged_.wait_for(lock, timeout, [&] { return answered_ >= n; });
}

std::vector<sim::Frame> ScriptedPeer::Log() const {
  std::lock_guard<std::mutex> lock(m_);
  return log_;
}

void ScriptedPeer::Run() {
  Bytes frame;
  std::chrono::steady_clock::time_point lastRead{};
  while (!stop_) {
    pollfd p{master_, POLLIN, 0};
    // A request ends at 5 ms of silence (well under the master's read interval).
    const int r = ::poll(&p, 1, frame.empty() ? 20 : 5);
    if (r > 0 && (p.revents & POLLIN)) {
      uint8_t buf[512];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) {
        frame.insert(frame.end(), buf, buf + n);
        lastRead = std::chrono::steady_clock::now();
      }
      // Keeps collecting until the line falls silent.
      continue;
    }
    if (frame.empty()) continue;
    // What it cannot read is no request: logged so, and left unanswered.
    const bool readable = WholeRequests(frame);
    Responder responder;
    {
      std::lock_guard<std::mutex> lock(m_);
      if (readable) {
        requests_.push_back(frame);
        // The responder is copied under the lock and called outside it, so a test may swap it
        // mid-run. An unreadable frame gets none and stays silent.
        responder = responder_;
      }
      log_.push_back(sim::Frame{std::chrono::steady_clock::now(), true, !readable, frame, {}, {}, {}, {}});
      if (!readable) unreadable_.push_back(log_.back());
    }
    logged_.notify_all();
    PeerReply reply = responder ? responder(frame) : PeerReply{};
    // No reply before the request could have been on the wire.
    const auto answerable = lastRead + sim::WireTime(frame.size(), sim::LineBaud(master_));
    frame.clear();
    // A silent reply still counts as answered, so waiters move on.
    if (reply.bytes.empty()) {
      {
        std::lock_guard<std::mutex> lock(m_);
        ++answered_;
      }
      logged_.notify_all();
      continue;
    }
    std::this_thread::sleep_until(answerable);
    if (reply.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
    const auto started = std::chrono::steady_clock::now();
    size_t off = 0;
    while (off < reply.bytes.size()) {
      const ssize_t n = ::write(master_, reply.bytes.data() + off, reply.bytes.size() - off);
      // Stops at the first write that moves no bytes.
      if (n <= 0) break;
      off += static_cast<size_t>(n);
    }
    const auto written = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(m_);
    // The reply frame is timed from the first write's start to the last write's return.
    log_.push_back(sim::Frame{started, false, false, reply.bytes, written, started, written, started});
    ++answered_;
    logged_.notify_all();
  }
}

Bytes WithCrc(Bytes frame) {
  const uint16_t crc = ModbusCRC16(static_cast<uint16_t>(frame.size()), frame.data());
  // Appends the CRC low byte first, so a 6-byte request becomes 8 bytes.
  frame.push_back(static_cast<uint8_t>(crc));
  frame.push_back(static_cast<uint8_t>(crc >> 8));
  return frame;
}

Bytes Hex(const std::string& text) {
  Bytes out;
  std::istringstream in(text);
  std::string tok;
  while (in >> tok) out.push_back(static_cast<uint8_t>(std::stoul(tok, nullptr, 16)));
  return out;
}

ProgramPort::ProgramPort(const std::string& path) {
  const platform::SerialHandle h = platform::SerialOpen(path);
  // On failure ComHandle and ComPortOpen are left untouched.
  if (h == platform::InvalidSerialHandle) return;
  platform::SerialSetTimeouts(h, PortTimeouts());
  ComHandle = h;
  ComPortOpen = 1;
}

ProgramPort::~ProgramPort() { CloseComPort(nullptr); }

void JudgedOnPeer(ScriptedPeer& peer, const std::function<void()>& body,
                  const std::function<void(sim::HeldBounds&)>& allow, const std::string& what,
                  const std::function<void()>& renew, std::optional<std::chrono::microseconds> slack) {
  bool retry = false;
  // Without `what`, the running gtest case's name labels the tries.
  held::JudgeWhileHeld(
      what.empty() ? ::testing::UnitTest::GetInstance()->current_test_info()->name() : what,
      {[&peer] { return peer.Answered(); },
       [&peer](size_t n) { return peer.WaitForAnswered(n, std::chrono::seconds(5)); },
       [&peer] { peer.ClearRequests(); }, [&peer] { return peer.Log(); }},
      [&] {
        platform::SerialPurge(ComHandle, true, false);
        // renew runs on the second and later tries only, after the input is purged.
        if (retry && renew) renew();
        retry = true;
      },
      body, allow, 0, slack);
}

void PeerLink::Judged(const std::function<void()>& body, const std::function<void(sim::HeldBounds&)>& allow,
                      const std::string& what, std::optional<std::chrono::microseconds> slack) {
  m.LinkLost = 0;  // what a case before left latched when every try was held
  JudgedOnPeer(peer, body, allow, what, [this] { m.LinkLost = 0; }, slack);  // the held try's latch
}

bool ProgramPort::ok() const { return ComHandle.load() != platform::InvalidSerialHandle; }
