#pragma once
// How long a reader waits for a writer's lock. SQLite calls the busy handler
// each time a lock it needs is held; the handler sleeps a little and asks for
// another try until the deadline, then SQLite fails the statement with
// "database is locked". Each statement has the whole bound, unless the
// statements of one press share one (ConnectionOption::LockWaitStart): then
// the deadline is counted from the start of the press, so a press whose
// statements each meet a busy writer still waits the bound once in all.

#include <chrono>

namespace sqlitedrv {

inline constexpr std::chrono::milliseconds kLockWait{5000};

class LockWait {
 public:
  // A statement starts (prepare, execute): with no shared bound it gets
  // kLockWait of its own.
  void StatementStarts();
  // The statements from now on share one kLockWait, counted from now.
  void StartShared();

  // sqlite3_busy_handler's handler; `context` is the LockWait.
  static int OnBusy(void* context, int tries);

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point deadline_ = Clock::now() + kLockWait;
  bool shared_ = false;
};

}  // namespace sqlitedrv
