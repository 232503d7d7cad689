#pragma once
// Calls that may wait long on something outside the process (a database
// server that stops answering). The lower layers run each such call through
// RunBlocking; whoever shows the program's window installs a waiter that keeps
// the window answering while the call waits and lets the user cancel it.
// Without a waiter a call runs in place, on the calling thread.

#include <functional>

namespace iv {

class TCallWaiter {
 public:
  // Runs `call` and returns once it has ended. The waiter may run it on
  // another thread, so `call` touches only what no other code uses until it
  // has ended. `cancel` asks the call to end early; it may be run from yet
  // another thread while the call is under way, and again once it has
  // returned, never twice at the same time. An error raised by `call` comes
  // out of Wait.
  virtual void Wait(const std::function<void()>& call, const std::function<void()>& cancel) = 0;

 protected:
  ~TCallWaiter() = default;
};

// Installs `waiter` (null: calls run in place); it must outlive its use.
void SetCallWaiter(TCallWaiter* waiter);
TCallWaiter* CurrentCallWaiter();

// Runs `call` through the waiter installed, or in place.
void RunBlocking(const std::function<void()>& call, const std::function<void()>& cancel);

}  // namespace iv
