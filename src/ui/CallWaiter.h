#pragma once
// TWindowCallWaiter: how the window waits for a call into a driver. The call
// runs on a worker thread. The first half second the window waits quietly
// (a call that ends by then shows nothing); after that it is painted again,
// shows the busy cursor and answers two things: Escape, and closing the
// window. Either one cancels the call (another Escape, once that cancel has
// returned, asks again); every other input is dropped, so nothing else runs
// while the call is under way. After a close the tool ends with status 0 once
// the call has ended, and at the latest kCloseGrace after the close.

#include <chrono>
#include <functional>

#include "core/BlockingCall.h"

namespace iv {

class TWindowCallWaiter final : public TCallWaiter {
 public:
  // `closed`: run once a call during which the window was closed has ended;
  // the window is to close then.
  explicit TWindowCallWaiter(std::function<void()> closed) : closed_(std::move(closed)) {}
  TWindowCallWaiter(const TWindowCallWaiter&) = delete;
  TWindowCallWaiter& operator=(const TWindowCallWaiter&) = delete;
  ~TWindowCallWaiter() = default;

  // Runs `call` as above. Raises EAbort, without running it, while another
  // call is under way or once the window has been closed during one.
  void Wait(const std::function<void()>& call, const std::function<void()>& cancel) override;

  // True from the start of a call until it has ended.
  bool CallUnderWay() const { return underWay_; }

  // How long the window waits quietly, and how long after a close (and its
  // cancel) the tool still waits for the call to end.
  static constexpr std::chrono::milliseconds kQuietWait{500};
  static constexpr std::chrono::milliseconds kCloseGrace{3000};

 private:
  std::function<void()> closed_;
  bool underWay_ = false;
  bool closing_ = false;
};

}  // namespace iv
