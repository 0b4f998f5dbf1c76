#pragma once
// TThread: a worker with the original's suspend/resume life.
//
// - Created suspended, it starts on the first Resume(). Created running, it
//   starts once the GUI event loop next runs (after the constructor of the
//   derived class has finished), or at once on Resume().
// - Suspend() called by the thread itself blocks it until Resume(). A
//   Resume() that arrives while the thread is still running (it has not yet
//   suspended) is kept, and the thread's next Suspend() returns at once, so
//   a wake-up is never lost.
// - Synchronize(fn) runs fn on the GUI thread and blocks the WORKER until it
//   has run; the GUI thread keeps processing events meanwhile. Never make the
//   GUI thread wait for a worker that may be in Synchronize (deadlock). When
//   the program is ending, Synchronize returns without running fn.
// - Control setters called from the worker are safe: they update the model
//   and queue the widget update in order.
// - The destructor terminates, resumes and joins the thread.
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "vcl/classes.h"

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TThread : public TObject {
 public:
  explicit TThread(bool createSuspended);
  ~TThread() override;

  void Resume();
  // From the thread itself: blocks until resumed. From another thread: the
  // thread blocks at its next Suspend() check point instead (asynchronous
  // suspension is not supported).
  void Suspend();
  void Terminate();
  bool Terminated() const;
  void SetPriority(TThreadPriority) {}  // ignored

  static void Synchronize(const std::function<void()>& fn);

 protected:
  virtual void Execute() = 0;

 private:
  friend struct vcl::hooks::Access;
  void Run();
  void StartThread();

  mutable std::mutex m_;
  std::condition_variable cv_;
  std::thread thread_;
  bool started_ = false;
  bool suspended_ = false;
  bool resumePending_ = false;
  bool terminated_ = false;
  bool finished_ = false;
  std::shared_ptr<int> alive_;
};
