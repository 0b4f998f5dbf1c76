#pragma once
// A scripted slave on a pseudo-terminal: it collects each request frame (the
// bytes up to a short silence) and answers with whatever the responder
// returns, so a test can put any reply, well-formed or not, on the line. A
// frame whose CRC does not match it cannot read: it logs it so (sim::HeldUp
// and held::ExpectReadable judge it the program's fault), leaves it
// unanswered and fails the case when it is destroyed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "link/comport.h"
#include "link/modbus.h"
#include "sim/held.h"
#include "sim/sim.h"

using Bytes = std::vector<uint8_t>;

struct PeerReply {
  Bytes bytes;        // nothing: stay silent
  unsigned delayMs = 0;
};

class ScriptedPeer {
 public:
  using Responder = std::function<PeerReply(const Bytes& request)>;

  ScriptedPeer();
  ~ScriptedPeer();
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  // Path of the side the master opens.
  const std::string& Path() const { return path_; }
  void SetResponder(Responder r);
  // Answers every request with these bytes.
  void ReplyAlways(Bytes reply, unsigned delayMs = 0);
  std::vector<Bytes> Requests() const;  // those it could read
  void ClearRequests();
  // Each request as read and each reply as written, timed as the simulated
  // terminal times its own (sim::HeldUp reads it).
  std::vector<sim::Frame> Log() const;
  // Until the log holds `frames` frames (requests and replies), at most
  // `timeout`; whether it does.
  bool WaitForLog(size_t frames, std::chrono::milliseconds timeout) const;
  // Requests taken and done with (answered or left silent), since the peer
  // began; until there are `n`, at most `timeout`, and whether there are.
  size_t Answered() const;
  bool WaitForAnswered(size_t n, std::chrono::milliseconds timeout) const;

 private:
  void Run();

  int master_ = -1;
  int keepSlave_ = -1;  // keeps the line up between opens
  std::string path_;
  mutable std::mutex m_;
  mutable std::condition_variable logged_;
  Responder responder_;
  std::vector<Bytes> requests_;
  std::vector<sim::Frame> log_;
  std::vector<sim::Frame> unreadable_;  // kept when the log is cleared
  size_t answered_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Frame helpers.
Bytes WithCrc(Bytes frame);
Bytes Hex(const std::string& text);  // "01 03 00 00" -> bytes

// Opens the path as the program's port (ComHandle, ComPortOpen) with the
// line timeouts OpenComPort sets; closes it again on destruction.
class ProgramPort {
 public:
  explicit ProgramPort(const std::string& path);
  ~ProgramPort();
  bool ok() const;
};

// Runs `body` (its exchanges with the peer and its checks) until a try is
// judged: one whose checks failed while the peer was held up (its log shows
// a request late or not at all, or a reply begun late; `allow` sets what the
// case's own delays may take) says nothing. Each try starts with the line
// drained, the log cleared and `renew` run (null: nothing more); a try
// after a held one only. With `slack` (what the case's bounds on time
// leave), a try whose checks failed while a thread of the test waited that
// long for a CPU says nothing either.
void JudgedOnPeer(ScriptedPeer& peer, const std::function<void()>& body,
                  const std::function<void(sim::HeldBounds&)>& allow = nullptr, const std::string& what = {},
                  const std::function<void()>& renew = nullptr,
                  std::optional<std::chrono::microseconds> slack = std::nullopt);

// A scripted peer opened as the program's port, and a master on it (address
// 1, the full image).
class PeerLink : public ::testing::Test {
 protected:
  ScriptedPeer peer;
  ProgramPort port{peer.Path()};
  TMODBUS m{1, FullImageRegs, ComHandle, 0};

  // JudgedOnPeer with the link not latched: not by a case before, nor by a
  // held try.
  void Judged(const std::function<void()>& body, const std::function<void(sim::HeldBounds&)>& allow = nullptr,
              const std::string& what = {}, std::optional<std::chrono::microseconds> slack = std::nullopt);
};

// A reply frame of `total` bytes (CRC included): address 1, the function, the
// bytes and words set, zeros elsewhere, CRC over all before it.
class FrameBuilder {
 public:
  FrameBuilder(size_t total, uint8_t function) : b_(total - 2, 0) {
    b_[0] = 1;
    b_[1] = function;
  }
  FrameBuilder& Byte(size_t at, uint8_t v) {
    b_.at(at) = v;
    return *this;
  }
  FrameBuilder& Word(size_t at, uint16_t v) {
    b_.at(at) = static_cast<uint8_t>(v >> 8);
    b_.at(at + 1) = static_cast<uint8_t>(v);
    return *this;
  }
  Bytes Done() const { return WithCrc(b_); }

 private:
  Bytes b_;
};
