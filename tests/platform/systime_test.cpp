#include "platform/systime.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <time.h>
#include <thread>

#include "support/machine_hold.h"
#include "temp_dir.h"

using namespace platform;

TEST(SysTime, LocalTimeMatchesTheCalendar) {
  // The clock the local time reads (time() may lag it by a tick).
  const auto now = [] {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec;
  };
  std::time_t before = now();
  SystemTime st = GetLocalTime();
  std::time_t after = now();
  std::tm lt{};
  localtime_r(&before, &lt);
  if (before != after) GTEST_SKIP() << "second changed during the test";
  EXPECT_EQ(st.Year, lt.tm_year + 1900);
  EXPECT_EQ(st.Month, lt.tm_mon + 1);
  EXPECT_EQ(st.Day, lt.tm_mday);
  EXPECT_EQ(st.DayOfWeek, lt.tm_wday);
  EXPECT_EQ(st.Hour, lt.tm_hour);
  EXPECT_EQ(st.Minute, lt.tm_min);
  EXPECT_EQ(st.Second, lt.tm_sec);
  EXPECT_LT(st.Milliseconds, 1000);
}

TEST(SysTime, TickCountAndSleep) {
  // The shortest of a few sleeps: a loaded machine only makes one longer.
  held::JudgeOnMachine("sleep", std::chrono::milliseconds(130), [] {
    uint64_t shortest = 0;
    for (int i = 0; i < 3; ++i) {
      const uint64_t t0 = TickCountMs();
      SleepMs(60);
      const uint64_t ms = TickCountMs() - t0;
      EXPECT_GE(ms, 60u);
      if (i == 0 || ms < shortest) shortest = ms;
    }
    EXPECT_LT(shortest, 200u);
  });
}

// A stand-in xdg-open records what it was asked to open.
TEST(SysTime, OpenUrlHandsTheAddressToTheDesktop) {
  TempCurrentDir dir;
  const std::string script = dir.Path() + "/xdg-open";
  WriteFileBytes(script, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + dir.Path() + "/called\"\n");
  ::chmod(script.c_str(), 0755);
  const char* oldPath = std::getenv("PATH");
  std::string savedPath = oldPath ? oldPath : "";
  ::setenv("PATH", (dir.Path() + ":/usr/bin:/bin").c_str(), 1);

  EXPECT_TRUE(OpenUrl("http://www.example.ru/a b;$(x)"));
  std::string called;
  // Until the stand-in has run: a wait for it, however busy the machine.
  for (int i = 0; i < 1000 && called.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    called = ReadFileBytes(dir.Path() + "/called");
  }
  EXPECT_EQ(called, "1|http://www.example.ru/a b;$(x)");
  EXPECT_FALSE(OpenUrl("--version"));
  EXPECT_FALSE(OpenUrl(""));

  ::setenv("PATH", dir.Path().c_str(), 1);
  ::unlink(script.c_str());
  EXPECT_FALSE(OpenUrl("http://www.example.ru"));
  ::setenv("PATH", savedPath.c_str(), 1);
}
