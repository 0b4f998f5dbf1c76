// TThread on std::thread with the original's suspend/resume life.
#include "vcl/thread.h"

#include <chrono>

#include "vcl/forms.h"

TThread::TThread(bool createSuspended) : alive_(std::make_shared<int>(0)) {
  vcl::EnsureApplication();
  if (!createSuspended) {
    // Start once the derived constructor has finished: the GUI loop runs
    // this after the current event.
    std::weak_ptr<int> alive = alive_;
    vcl::PostToGui([this, alive] {
      if (!alive.expired()) StartThread();
    });
  }
}

TThread::~TThread() {
  {
    std::lock_guard<std::mutex> l(m_);
    terminated_ = true;
    suspended_ = false;
    resumePending_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();
    } else {
      thread_.join();
    }
  }
}

void TThread::StartThread() {
  std::lock_guard<std::mutex> l(m_);
  if (started_) return;
  started_ = true;
  thread_ = std::thread([this] { Run(); });
}

void TThread::Run() {
  try {
    Execute();
  } catch (...) {
    // An exception that escapes Execute ends the thread.
  }
  {
    std::lock_guard<std::mutex> l(m_);
    finished_ = true;
  }
  cv_.notify_all();
}

void TThread::Resume() {
  bool start = false;
  {
    std::lock_guard<std::mutex> l(m_);
    if (!started_) {
      start = true;
    } else if (suspended_) {
      suspended_ = false;
    } else {
      // Not suspended yet: the next Suspend() returns at once.
      resumePending_ = true;
    }
  }
  if (start) {
    StartThread();
  } else {
    cv_.notify_all();
  }
}

void TThread::Suspend() {
  std::unique_lock<std::mutex> l(m_);
  if (thread_.get_id() != std::this_thread::get_id()) {
    // Asynchronous suspension is not supported; see the header.
    return;
  }
  if (resumePending_) {
    resumePending_ = false;
    return;
  }
  if (terminated_) return;
  suspended_ = true;
  cv_.wait(l, [this] { return !suspended_ || terminated_; });
  suspended_ = false;
  resumePending_ = false;
}

void TThread::Terminate() {
  std::lock_guard<std::mutex> l(m_);
  terminated_ = true;
}

bool TThread::Terminated() const {
  std::lock_guard<std::mutex> l(m_);
  return terminated_;
}

void TThread::Synchronize(const std::function<void()>& fn) {
  if (!fn) return;
  if (vcl::IsGuiThread()) {
    fn();
    return;
  }
  if (Application && Application->Terminated()) return;
  struct State {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr error;
  };
  auto st = std::make_shared<State>();
  vcl::PostToGui([st, fn] {
    try {
      fn();
    } catch (...) {
      st->error = std::current_exception();
    }
    std::lock_guard<std::mutex> l(st->m);
    st->done = true;
    st->cv.notify_all();
  });
  std::unique_lock<std::mutex> l(st->m);
  while (!st->done) {
    st->cv.wait_for(l, std::chrono::milliseconds(50));
    if (!st->done && Application && Application->Terminated()) return;
  }
  // As the original: an exception of fn goes on in the worker.
  if (st->error) std::rethrow_exception(st->error);
}

