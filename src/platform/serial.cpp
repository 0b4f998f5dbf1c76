#include "platform/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "platform/portlist.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

constexpr uint32_t kMaxDword = 0xFFFFFFFFu;

std::atomic<SerialReadHold*> g_readHold{nullptr};
std::atomic<SerialWriteHold*> g_writeHold{nullptr};

void HoldWrite(SerialHandle h, SerialWriteStep step) {
  if (SerialWriteHold* hold = g_writeHold.load(std::memory_order_acquire)) hold->At(h, step);
}

// What the line holds for a read; -1 on an error. Bytes the driver has
// received go to the line's input queue a moment later, on the kernel's own
// worker, and FIONREAD alone misses them: a poll moves them there first.
int InputQueued(int fd) {
  pollfd pfd{fd, POLLIN, 0};
  while (::poll(&pfd, 1, 0) < 0 && errno == EINTR) {
  }
  int waiting = 0;
  return ::ioctl(fd, FIONREAD, &waiting) == 0 ? waiting : -1;
}
size_t Waiting(int fd) {
  const int waiting = InputQueued(fd);
  return waiting > 0 ? static_cast<size_t>(waiting) : 0;
}

struct BaudEntry {
  uint32_t rate;
  speed_t code;
};

constexpr BaudEntry kBaudRates[] = {
    {50, B50},         {75, B75},         {110, B110},         {134, B134},
    {150, B150},       {200, B200},       {300, B300},         {600, B600},
    {1200, B1200},     {1800, B1800},     {2400, B2400},       {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},     {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800},   {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

std::optional<speed_t> SpeedCode(uint32_t rate) {
  for (const auto& e : kBaudRates)
    if (e.rate == rate) return e.code;
  return std::nullopt;
}

uint32_t SpeedRate(speed_t code) {
  for (const auto& e : kBaudRates)
    if (e.code == code) return e.rate;
  return 0;
}

// Raw line: no echo, no line editing, no signals, no character translation,
// no flow control; reads return what is there (VMIN = VTIME = 0).
void MakeRaw(termios& t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF | IXANY | INPCK | IGNPAR | IUCLC | IMAXBEL);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
}

// One open port. Handles are never reused, so a stale handle kept after a
// reopen fails instead of reaching the new port; closing wakes a read or
// write in progress on another thread and waits for it to leave.
struct Port {
  int fd = -1;
  int wakeFd = -1;
  std::mutex m;
  std::condition_variable idle;
  int users = 0;
  bool closing = false;
  SerialTimeouts timeouts;
  SerialLine line;                 // a seam's line (a device keeps its own)
  SerialSeam* seam = nullptr;
  std::atomic<bool> lost{false};   // the device has gone
};

// The errors of a device that has gone away rather than of one call.
bool DeviceGoneErrno(int e) { return e == EIO || e == ENXIO || e == ENODEV; }

std::mutex g_portsMutex;
std::unordered_map<SerialHandle, std::shared_ptr<Port>> g_ports;
SerialHandle g_nextHandle = 1;

class PortUse {
 public:
  explicit PortUse(SerialHandle h) {
    {
      std::lock_guard<std::mutex> lock(g_portsMutex);
      auto it = g_ports.find(h);
      if (it == g_ports.end()) return;
      port_ = it->second;
    }
    std::lock_guard<std::mutex> lock(port_->m);
    if (port_->closing) {
      port_.reset();
      return;
    }
    ++port_->users;
  }
  ~PortUse() {
    if (!port_) return;
    std::lock_guard<std::mutex> lock(port_->m);
    if (--port_->users == 0) port_->idle.notify_all();
  }
  PortUse(const PortUse&) = delete;
  PortUse& operator=(const PortUse&) = delete;

  explicit operator bool() const { return port_ != nullptr; }
  Port* operator->() const { return port_.get(); }
  Port& Get() const { return *port_; }

 private:
  std::shared_ptr<Port> port_;
};

timespec ToTimespec(Clock::duration d) {
  if (d < Clock::duration::zero()) d = Clock::duration::zero();
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
  return timespec{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

enum class WaitResult { Ready, HungUp, Timeout, Closed, Error };

// Waits for the port to become readable or writable, for the deadline (none:
// no limit) or for the port being closed. HungUp: the device is gone (a
// hung-up line still reports itself readable, and reads give nothing).
WaitResult WaitPort(Port& p, short events, std::optional<Clock::time_point> deadline) {
  for (;;) {
    pollfd fds[2] = {{p.fd, events, 0}, {p.wakeFd, POLLIN, 0}};
    timespec ts{};
    if (deadline) ts = ToTimespec(*deadline - Clock::now());
    int r = ::ppoll(fds, 2, deadline ? &ts : nullptr, nullptr);
    if (r < 0) {
      if (errno == EINTR) continue;
      return WaitResult::Error;
    }
    if (fds[1].revents) return WaitResult::Closed;
    if (r == 0) return WaitResult::Timeout;
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return WaitResult::HungUp;
    if (fds[0].revents & events) return WaitResult::Ready;
    return WaitResult::Error;
  }
}

String DevicePath(const String& name) {
  std::string_view n = name;
  if (n.substr(0, 4) == "\\\\.\\") n.remove_prefix(4);
  if (!n.empty() && n[0] == '/') return String(n);
  if (n.size() > 3 && SameText1251(n.substr(0, 3), "COM")) {
    int number = 0;
    std::string_view digits = n.substr(3);
    for (char c : digits)
      if (c < '0' || c > '9') return "";
    if (TryStrToInt(digits, number) && number > 0) return ComPortPath(number);
  }
  return "";
}

}  // namespace

SerialHandle SerialOpen(const String& name, int* error) {
  const auto fail = [error](int err) {
    if (error) *error = err;
    return InvalidSerialHandle;
  };
  String path = DevicePath(name);
  if (path.empty()) return fail(ENODEV);
  int fd = ::open(Cp1251ToUtf8(path).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  termios t{};
  // TIOCEXCL does not hold back root; the lock keeps two programs (or two
  // opens in one) off the same port in every case.
  int err = 0;
  if (::tcgetattr(fd, &t) != 0)
    err = errno;
  else if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    err = errno == EWOULDBLOCK ? EBUSY : errno;  // another holder, not a retry
  else if (::ioctl(fd, TIOCEXCL) != 0)
    err = errno;
  if (err != 0) {
    ::close(fd);
    return fail(err);
  }
  MakeRaw(t);
  int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (::tcsetattr(fd, TCSANOW, &t) != 0 || wake < 0) {
    err = errno;
    if (wake >= 0) ::close(wake);
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    return fail(err);
  }
  ::tcflush(fd, TCIOFLUSH);
  auto port = std::make_shared<Port>();
  port->fd = fd;
  port->wakeFd = wake;
  std::lock_guard<std::mutex> lock(g_portsMutex);
  SerialHandle h = g_nextHandle++;
  if (g_nextHandle <= 0) g_nextHandle = 1;
  g_ports.emplace(h, std::move(port));
  return h;
}

SerialHandle SerialOpenSeam(SerialSeam* seam) {
  if (!seam) return InvalidSerialHandle;
  auto port = std::make_shared<Port>();
  port->seam = seam;
  std::lock_guard<std::mutex> lock(g_portsMutex);
  SerialHandle h = g_nextHandle++;
  if (g_nextHandle <= 0) g_nextHandle = 1;
  g_ports.emplace(h, std::move(port));
  return h;
}

void SerialClose(SerialHandle h) {
  std::shared_ptr<Port> port;
  {
    std::lock_guard<std::mutex> lock(g_portsMutex);
    auto it = g_ports.find(h);
    if (it == g_ports.end()) return;
    port = std::move(it->second);
    g_ports.erase(it);
  }
  {
    std::unique_lock<std::mutex> lock(port->m);
    port->closing = true;
    uint64_t one = 1;
    if (port->wakeFd >= 0) (void)!::write(port->wakeFd, &one, sizeof one);
    port->idle.wait(lock, [&] { return port->users == 0; });
  }
  if (port->seam) return;
  // The exclusive flag outlives the descriptor on a pseudo-terminal whose
  // other side stays open; clear it so the port can be opened again.
  ::ioctl(port->fd, TIOCNXCL);
  ::close(port->fd);
  ::close(port->wakeFd);
}

bool SerialBuildTermios(const SerialLine& line, void* termiosOut) {
  if (!termiosOut) return false;
  auto speed = SpeedCode(line.BaudRate);
  if (!speed) return false;
  tcflag_t size;
  switch (line.DataBits) {
    case 5: size = CS5; break;
    case 6: size = CS6; break;
    case 7: size = CS7; break;
    case 8: size = CS8; break;
    default: return false;
  }
  if (line.StopBits != 1 && line.StopBits != 2) return false;
  tcflag_t parity;
  switch (line.Parity) {
    case SerialParity::None: parity = 0; break;
    case SerialParity::Even: parity = PARENB; break;
    case SerialParity::Odd: parity = PARENB | PARODD; break;
    default: return false;
  }
  termios& t = *static_cast<termios*>(termiosOut);
  MakeRaw(t);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR);
  t.c_cflag |= size | parity | (line.StopBits == 2 ? CSTOPB : 0);
  ::cfsetispeed(&t, *speed);
  ::cfsetospeed(&t, *speed);
  return true;
}

bool SerialSetLine(SerialHandle h, const SerialLine& line) {
  PortUse p(h);
  if (!p) return false;
  if (p->seam) {
    termios t{};
    if (!SerialBuildTermios(line, &t)) {
      errno = EINVAL;
      return false;
    }
    std::lock_guard<std::mutex> lock(p->m);
    p->line = line;
    return true;
  }
  termios t{};
  if (::tcgetattr(p->fd, &t) != 0) return false;
  if (!SerialBuildTermios(line, &t)) {
    errno = EINVAL;
    return false;
  }
  // The driver's own answer decides, as SetCommState does. glibc's tcsetattr
  // reads the settings back and reports EINVAL when the driver ignored a flag
  // it cannot carry (a pseudo-terminal drops parity and 7-bit sizes).
  return ::ioctl(p->fd, TCSETS, &t) == 0;
}

bool SerialGetLine(SerialHandle h, SerialLine& line) {
  PortUse p(h);
  if (!p) return false;
  if (p->seam) {
    std::lock_guard<std::mutex> lock(p->m);
    line = p->line;
    return true;
  }
  termios t{};
  if (::tcgetattr(p->fd, &t) != 0) return false;
  line.BaudRate = SpeedRate(::cfgetospeed(&t));
  switch (t.c_cflag & CSIZE) {
    case CS5: line.DataBits = 5; break;
    case CS6: line.DataBits = 6; break;
    case CS7: line.DataBits = 7; break;
    default: line.DataBits = 8; break;
  }
  line.StopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
  line.Parity = !(t.c_cflag & PARENB) ? SerialParity::None
                : (t.c_cflag & PARODD) ? SerialParity::Odd
                                       : SerialParity::Even;
  return true;
}

bool SerialSetTimeouts(SerialHandle h, const SerialTimeouts& t) {
  PortUse p(h);
  if (!p) return false;
  std::lock_guard<std::mutex> lock(p->m);
  p->timeouts = t;
  return true;
}

bool SerialRead(SerialHandle h, uint8_t* buf, size_t n, size_t& received) {
  received = 0;
  PortUse p(h);
  if (!p) return false;
  if (n == 0) return true;
  SerialTimeouts t;
  {
    std::lock_guard<std::mutex> lock(p->m);
    t = p->timeouts;
  }
  if (p->seam) return p->seam->Read(buf, n, received, t);
  const auto start = Clock::now();
  // Win32 special forms: interval MAXDWORD with no total returns at once with
  // what is there; with multiplier MAXDWORD too it waits up to the constant
  // for the first byte and returns with what has come.
  const bool immediate =
      t.ReadInterval == kMaxDword && t.ReadTotalMultiplier == 0 && t.ReadTotalConstant == 0;
  const bool firstByte = t.ReadInterval == kMaxDword && t.ReadTotalMultiplier == kMaxDword &&
                         t.ReadTotalConstant != 0 && t.ReadTotalConstant != kMaxDword;
  std::optional<Clock::time_point> total;
  if (firstByte) {
    total = start + Ms(t.ReadTotalConstant);
  } else if (t.ReadTotalMultiplier != 0 || t.ReadTotalConstant != 0) {
    total = start + Ms(uint64_t{t.ReadTotalMultiplier} * n + t.ReadTotalConstant);
  }
  const bool useInterval = !immediate && !firstByte && t.ReadInterval != 0;
  Clock::time_point lastByte{};
  bool hungUp = false;
  bool lookedAfterClose = false;  // the last read began once the window had closed

  for (;;) {
    ssize_t r = ::read(p->fd, buf + received, n - received);
    if (r > 0) {
      received += static_cast<size_t>(r);
      lastByte = Clock::now();
      if (received == n || firstByte) return true;
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && errno != EAGAIN) {
      if (DeviceGoneErrno(errno)) p->lost = true;
      return false;
    }
    if (hungUp) {  // what was left has been read
      p->lost = true;
      return false;
    }
    if (immediate) return true;
    if (received == 0)
      if (SerialReadHold* hold = g_readHold.load(std::memory_order_acquire)) hold->AfterEmptyLook(h);

    std::optional<Clock::time_point> deadline = total;
    if (useInterval && received > 0) {
      auto gapEnd = lastByte + Ms(t.ReadInterval);
      if (!deadline || gapEnd < *deadline) deadline = gapEnd;
    }
    if (deadline && Clock::now() >= *deadline) {
      // Nothing received: one more look before silence is reported, since a
      // byte that came while this thread was held after the read above (a
      // loaded machine) came within the window.
      if (received > 0 || lookedAfterClose) return true;
      lookedAfterClose = true;
      continue;
    }
    switch (WaitPort(p.Get(), POLLIN, deadline)) {
      case WaitResult::Ready: break;
      case WaitResult::HungUp: hungUp = true; break;
      case WaitResult::Timeout:  // the read at the top is the look after the window
        lookedAfterClose = true;
        break;
      case WaitResult::Closed:
      case WaitResult::Error: return false;
    }
  }
}

void InstallSerialReadHold(SerialReadHold* hold) { g_readHold.store(hold, std::memory_order_release); }

void InstallSerialWriteHold(SerialWriteHold* hold) { g_writeHold.store(hold, std::memory_order_release); }

bool SerialWrite(SerialHandle h, const uint8_t* buf, size_t n, size_t& written, size_t* waitingBefore) {
  written = 0;
  HoldWrite(h, SerialWriteStep::Entry);
  PortUse p(h);
  if (!p) return false;
  SerialTimeouts t;
  {
    std::lock_guard<std::mutex> lock(p->m);
    t = p->timeouts;
  }
  // What waits is counted right before the system call that writes the
  // last bytes, with nothing in between.
  if (p->seam) {
    const size_t before = waitingBefore ? p->seam->BytesWaiting() : 0;
    const bool ok = p->seam->Write(buf, n, written);
    HoldWrite(h, SerialWriteStep::AfterSystemCall);
    if (waitingBefore && ok && n > 0 && written == n) *waitingBefore = before;
    return ok;
  }
  const auto start = Clock::now();
  std::optional<Clock::time_point> deadline;
  if (t.WriteTotalMultiplier != 0 || t.WriteTotalConstant != 0)
    deadline = start + Ms(uint64_t{t.WriteTotalMultiplier} * n + t.WriteTotalConstant);

  while (written < n) {
    const size_t before = waitingBefore ? Waiting(p->fd) : 0;
    ssize_t w = ::write(p->fd, buf + written, n - written);
    if (w > 0) {
      written += static_cast<size_t>(w);
      if (written == n) {
        HoldWrite(h, SerialWriteStep::AfterSystemCall);
        if (waitingBefore) *waitingBefore = before;
      }
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno != EAGAIN) {
      if (DeviceGoneErrno(errno)) p->lost = true;
      return false;
    }
    if (deadline && Clock::now() >= *deadline) return true;  // timed out: written < n
    switch (WaitPort(p.Get(), POLLOUT, deadline)) {
      case WaitResult::Ready: break;
      case WaitResult::Timeout: return true;
      case WaitResult::HungUp:
        p->lost = true;
        return false;
      case WaitResult::Closed:
      case WaitResult::Error: return false;
    }
  }

  // The original write returned once the bytes had left the port; a reply
  // timeout that starts earlier would run while the request is still being
  // sent. Wait for the output queue to empty, allowing twice the time the
  // line needs for it.
  int queued = 0;
  if (n == 0 || ::ioctl(p->fd, TIOCOUTQ, &queued) != 0 || queued <= 0) return true;
  termios tio{};
  uint32_t baud = ::tcgetattr(p->fd, &tio) == 0 ? SpeedRate(::cfgetospeed(&tio)) : 0;
  if (baud == 0) baud = 9600;
  const auto drainEnd = Clock::now() + Ms(uint64_t{static_cast<unsigned>(queued)} * 12 * 2000 / baud + 50);
  while (Clock::now() < drainEnd) {
    if (::ioctl(p->fd, TIOCOUTQ, &queued) != 0 || queued <= 0) break;
    std::this_thread::sleep_for(Ms(1));
  }
  return true;
}

bool SerialReadWaiting(SerialHandle h, uint8_t* buf, size_t n, size_t& received) {
  received = 0;
  PortUse p(h);
  if (!p) return false;
  if (n == 0) return true;
  if (p->seam) return p->seam->ReadWaiting(buf, n, received);
  while (received < n) {
    const ssize_t r = ::read(p->fd, buf + received, n - received);
    if (r > 0) {
      received += static_cast<size_t>(r);
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && errno != EAGAIN) {
      if (DeviceGoneErrno(errno)) p->lost = true;
      return false;
    }
    break;  // nothing more has come (a raw line with no wait reads 0)
  }
  return true;
}

bool SerialPurge(SerialHandle h, bool rx, bool tx) {
  PortUse p(h);
  if (!p) return false;
  if (!rx && !tx) return true;
  if (p->seam) {
    p->seam->Purge(rx, tx);
    return true;
  }
  return ::tcflush(p->fd, rx && tx ? TCIOFLUSH : rx ? TCIFLUSH : TCOFLUSH) == 0;
}

size_t SerialBytesWaiting(SerialHandle h) {
  PortUse p(h);
  if (!p) return 0;
  if (p->seam) return p->seam->BytesWaiting();
  return Waiting(p->fd);
}

bool SerialByteWithin(SerialHandle h, std::chrono::microseconds wait) {
  PortUse p(h);
  if (!p) return false;
  if (p->seam) return p->seam->ByteWithin(wait);
  const auto deadline = Clock::now() + wait;
  for (;;) {
    const int waiting = InputQueued(p->fd);
    if (waiting < 0) return false;
    if (waiting > 0) return true;
    if (Clock::now() >= deadline) return false;
    // A hung-up line reports itself readable with nothing to read: no byte.
    if (WaitPort(p.Get(), POLLIN, deadline) != WaitResult::Ready) return false;
  }
}

bool SerialDeviceLost(SerialHandle h) {
  PortUse p(h);
  if (!p) return false;
  return p->lost || (p->seam && p->seam->DeviceLost());
}

}  // namespace platform
