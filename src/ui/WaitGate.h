#pragma once
// TWaitGate: what the window does while a call that it waits for is visibly
// under way (see CallWaiter.h). The native part implements it.

#include <functional>
#include <memory>

namespace iv {

class TWaitGate {
 public:
  // While the gate lives: the busy cursor is shown; Escape runs
  // cancel(false); a request to close a window runs cancel(true) and leaves
  // the window as it is; every other input is dropped. The windows are
  // painted again as the system asks.
  explicit TWaitGate(std::function<void(bool close)> cancel);
  ~TWaitGate();
  TWaitGate(const TWaitGate&) = delete;
  TWaitGate& operator=(const TWaitGate&) = delete;

  // Handles the events that have come, or waits for one: returns after
  // WakeEventLoop(), after an event, and at the latest after kTickMilliseconds.
  void ProcessEvents();

  static constexpr int kTickMilliseconds = 100;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Wakes the window's thread from ProcessEvents() or its event loop; may be
// called from any thread.
void WakeEventLoop();

}  // namespace iv
