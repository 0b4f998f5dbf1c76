#pragma once
// Which commands the worker is inside of, for the completions to look at: a
// completion that runs while a command is in work runs while the next
// command runs. The chosen commands run through a counting handler; install
// before the worker first runs (a fixture's SetUp, before the window opens)
// and remove after it has gone.
#include <array>
#include <atomic>
#include <initializer_list>
#include <vector>

#include "link/thread.h"
#include "vcl/extctrls.h"

namespace e2e {

class CommandsInWork {
 public:
  using Method = void (Tread_Modbus::*)();
  struct Row {
    int command;
    Method run;
  };

  void Install(std::initializer_list<Row> rows) {
    for (const Row& row : rows) {
      installed_.push_back(row.command);
      Tread_Modbus::SetCommandHandler(row.command, [this, run = row.run](Tread_Modbus& t) {
        ++begun_[static_cast<size_t>(t.Command)];
        ++inWork_;
        struct Leave {
          std::atomic<int>& n;
          ~Leave() { --n; }
        } leave{inWork_};
        (t.*run)();
      });
    }
  }
  void Remove() {
    for (int command : installed_) Tread_Modbus::SetCommandHandler(command, nullptr);
    installed_.clear();
  }

  int InWork() const { return inWork_; }
  int Begun(int command) const { return begun_[static_cast<size_t>(command)]; }

  // A run of a completion handler: the commands in work as it began, and
  // how many of `command` had begun by then.
  struct Run {
    int inWork;
    int begun;
  };
  // Records each run of the timer's handler (before the handler itself).
  void Watch(TTimer* timer, int command, std::vector<Run>& runs) {
    TNotifyEvent handler = timer->OnTimer;
    timer->OnTimer = [this, handler, command, &runs](TObject* sender) {
      runs.push_back({InWork(), Begun(command)});
      handler(sender);
    };
  }

 private:
  std::atomic<int> inWork_{0};
  std::array<std::atomic<int>, PollUXPageCommand + 1> begun_{};
  std::vector<int> installed_;
};

}  // namespace e2e
