/*
 * Routes a blocking call through one process-wide waiter; with none set, the call runs directly
 * and its cancel function goes unused.
 */
#include "core/BlockingCall.h"

namespace iv {

namespace {

TCallWaiter* installed = nullptr;

}  // namespace

void SetCallWaiter(TCallWaiter* waiter) { installed = waiter; }

TCallWaiter* CurrentCallWaiter() { return installed; }

void RunBlocking(const std::function<void()>& call, const std::function<void()>& cancel) {
  if (installed == nullptr) {
    call();
    return;
  }
  installed->Wait(call, cancel);
}

}  // namespace iv
