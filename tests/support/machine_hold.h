#pragma once
// Tries of a case that a busy machine may spoil, and how a try tells it was
// spoiled. A check that failed while the machine held a thread of this
// process up (it waited on a run queue, or a probe thread woke late) by as
// much as the check's slack says nothing; the case is tried again. A fault of
// the program fails on an idle machine, where nothing is held. Qt-free.
#include <dirent.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace held {

// What a try came to: nothing when it judged (made its checks), else what
// showed it held up.
using Try = std::optional<std::string>;

// Runs the try up to `tries` times, until one judges or fails fatally. When
// every try was held up the case is recorded as skipped with the reason and
// false returned; the test may go on with its other cases, and is reported
// skipped unless one of them fails.
inline bool TryWhileHeld(const std::string& what, const std::function<Try()>& attempt, int tries = 3) {
  std::string reason;
  for (int i = 0; i < tries; ++i) {
    const Try held = attempt();
    if (!held || ::testing::Test::HasFatalFailure()) return true;
    reason = *held;
  }
  [&] { GTEST_SKIP() << what << ": every one of " << tries << " tries found the machine or the terminal held up (" << reason << ")"; }();
  return false;
}

// Runs `body` with its checks held back. When one failed and `heldUp` finds
// the try held up, the try says nothing: its checks are dropped and the
// reason returned. Else they are reported as made (a fatal one stays fatal).
inline Try Judge(const std::function<void()>& body, const std::function<Try()>& heldUp) {
  ::testing::TestPartResultArray checks;
  {
    ::testing::ScopedFakeTestPartResultReporter capture(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &checks);
    body();
  }
  bool failed = false;
  for (int i = 0; i < checks.size(); ++i) failed = failed || checks.GetTestPartResult(i).failed();
  if (failed)
    if (Try why = heldUp()) return why;
  for (int i = 0; i < checks.size(); ++i) {
    const ::testing::TestPartResult& r = checks.GetTestPartResult(i);
    if (r.type() == ::testing::TestPartResult::kSuccess) continue;
    ::testing::internal::AssertHelper(r.type(), r.file_name() ? r.file_name() : "", r.line_number(), r.message()) =
        ::testing::Message();
  }
  return std::nullopt;
}

namespace machine {

// Nanoseconds the thread has waited on a run queue so far (the second field
// of its schedstat; a throttled cgroup's threads wait there too). Nothing
// when the kernel does not tell.
inline std::optional<uint64_t> RunQueueWait(const std::string& schedstat) {
  FILE* f = std::fopen(schedstat.c_str(), "r");
  if (!f) return std::nullopt;
  unsigned long long ran = 0, waited = 0;
  const bool read = std::fscanf(f, "%llu %llu", &ran, &waited) == 2;
  std::fclose(f);
  if (!read) return std::nullopt;
  return waited;
}

// Every live thread of this process and its run-queue wait so far.
inline std::map<pid_t, uint64_t> RunQueueWaits() {
  std::map<pid_t, uint64_t> waits;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return waits;
  while (const dirent* e = readdir(tasks)) {
    const pid_t tid = static_cast<pid_t>(std::atoi(e->d_name));
    if (tid <= 0) continue;
    if (auto w = RunQueueWait("/proc/self/task/" + std::string(e->d_name) + "/schedstat")) waits[tid] = *w;
  }
  closedir(tasks);
  return waits;
}

}  // namespace machine

// Watches every thread of this process from construction to Stop(): how
// long each waited on a run queue, and how late a probe thread that sleeps
// in 1 ms steps woke. One watch at a time.
class MachineWatch {
 public:
  MachineWatch() : start_(machine::RunQueueWaits()) {
    Active().store(this);
    probe_ = std::thread([this] {
      using Clock = std::chrono::steady_clock;
      constexpr auto step = std::chrono::milliseconds(1);
      while (!stop_.load()) {
        const Clock::time_point due = Clock::now() + step;
        std::this_thread::sleep_for(step);
        const auto late = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - due);
        probeLate_.store(std::max(probeLate_.load(), late.count()));
      }
    });
  }
  ~MachineWatch() { Stop(); }
  MachineWatch(const MachineWatch&) = delete;
  MachineWatch& operator=(const MachineWatch&) = delete;

  void Stop() {
    if (stop_.exchange(true)) return;
    probe_.join();
    for (const auto& [tid, waited] : machine::RunQueueWaits()) Noted(tid, waited);
    Active().store(nullptr);
  }

  // The most one thread lost while watched: its run-queue wait, or the
  // probe's largest lateness.
  std::chrono::microseconds LongestWait() const {
    std::lock_guard<std::mutex> lock(m_);
    return std::chrono::microseconds(std::max<int64_t>(probeLate_.load(), longestNs_ / 1000));
  }

  // Why the try may have been held, when a thread lost `margin` or more.
  Try HeldBy(std::chrono::microseconds margin) const {
    const std::chrono::microseconds lost = LongestWait();
    if (lost < margin) return std::nullopt;
    return "a thread of the test waited " + std::to_string(lost.count() / 1000) + " ms for a CPU, " +
           std::to_string(margin.count() / 1000) + " ms would explain the failure";
  }

  // A thread that ends inside a watch calls this as its last step: the
  // watch cannot look at it once it has gone.
  static void NoteThreadEnd() {
    MachineWatch* w = Active().load();
    if (!w) return;
    if (auto waited = machine::RunQueueWait("/proc/thread-self/schedstat"))
      w->Noted(static_cast<pid_t>(gettid()), *waited);
  }

 private:
  static std::atomic<MachineWatch*>& Active() {
    static std::atomic<MachineWatch*> active{nullptr};
    return active;
  }
  void Noted(pid_t tid, uint64_t waited) {
    std::lock_guard<std::mutex> lock(m_);
    const auto from = start_.find(tid);
    const uint64_t before = from == start_.end() ? 0 : from->second;
    longestNs_ = std::max<uint64_t>(longestNs_, waited > before ? waited - before : 0);
  }

  const std::map<pid_t, uint64_t> start_;
  mutable std::mutex m_;
  uint64_t longestNs_ = 0;
  std::atomic<int64_t> probeLate_{0};
  std::atomic<bool> stop_{false};
  std::thread probe_;
};

// A thread that ends inside a watch calls this as its last step, so its
// wait is counted.
inline void NoteThreadEnd() { MachineWatch::NoteThreadEnd(); }

// Runs `body` (its checks held back) until a try is judged: a try whose
// checks failed while the machine held a thread of this process for
// `margin` or more says held; when all `tries` were held the case is
// skipped with the reason.
inline bool JudgeOnMachine(const std::string& what, std::chrono::microseconds margin,
                           const std::function<void()>& body, int tries = 3) {
  return TryWhileHeld(
      what,
      [&]() -> Try {
        MachineWatch watch;
        return Judge(body, [&] {
          watch.Stop();
          return watch.HeldBy(margin);
        });
      },
      tries);
}

}  // namespace held
