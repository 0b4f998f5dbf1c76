#include "platform/systime.h"

#include <atomic>

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

extern char** environ;

namespace platform {

namespace {
std::atomic<bool> fixedSet{false};
SystemTime fixedTime{};
}  // namespace

void SetFixedLocalTime(const SystemTime* t) {
  if (t) fixedTime = *t;
  fixedSet = t != nullptr;
}

SystemTime GetLocalTime() {
  if (fixedSet) return fixedTime;
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  ::localtime_r(&ts.tv_sec, &local);
  SystemTime st{};
  st.Year = static_cast<uint16_t>(local.tm_year + 1900);
  st.Month = static_cast<uint16_t>(local.tm_mon + 1);
  st.DayOfWeek = static_cast<uint16_t>(local.tm_wday);
  st.Day = static_cast<uint16_t>(local.tm_mday);
  st.Hour = static_cast<uint16_t>(local.tm_hour);
  st.Minute = static_cast<uint16_t>(local.tm_min);
  // A leap second shows as 59, as the original clock never gives 60.
  st.Second = static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  st.Milliseconds = static_cast<uint16_t>(ts.tv_nsec / 1000000);
  return st;
}

bool OpenUrl(const String& url) {
  // The address goes to xdg-open as one argument (no shell); one that looks
  // like an option is refused.
  if (url.empty() || url[0] == '-') return false;
  std::string arg = Cp1251ToUtf8(url);
  char prog[] = "xdg-open";
  char* argv[] = {prog, arg.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ) != 0) return false;
  // The browser may live on; reap the launcher without waiting for it here.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return true;
}

namespace {
std::atomic<uint64_t (*)()> g_testTick{nullptr};
std::atomic<void (*)(unsigned)> g_testSleep{nullptr};
}  // namespace

void SetClockForTesting(uint64_t (*tick)(), void (*sleep)(unsigned)) {
  g_testTick = tick;
  g_testSleep = sleep;
}

uint64_t TickCountMs() {
  if (auto tick = g_testTick.load()) return tick();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

void SleepMs(unsigned ms) {
  if (auto sleep = g_testSleep.load()) return sleep(ms);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace platform
