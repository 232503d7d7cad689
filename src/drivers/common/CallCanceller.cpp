/*
 * Stops a database call that another thread has under way. Arm() stores a session's request and
 * socket, and a Call object marks the span of one call; Cancel() sends the request up to twice
 * and, if the call still has not ended, shuts the socket down. One mutex guards all this state,
 * and the end of a Call wakes the waiting Cancel().
 */
#include "dbxcommon/CallCanceller.h"

#include <memory>
#include <thread>
#include <utility>

namespace dbxcommon {
namespace {

// Where a request's thread tells the cancelling one that it is done; it
// outlives whichever of the two ends last.
struct RequestState {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
};

}  // namespace

void CallCanceller::Arm(const void* session, Socket socket, Request request) {
  const std::lock_guard<std::mutex> lock(mutex_);
  armedFor_ = session;
  request_ = std::move(request);
  socket_ = socket;
  shutDownSinceArmed_ = false;
}

void CallCanceller::Disarm(const void* session) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Another session may have armed the canceller since; its request and socket must stay.
  if (armedFor_ != session) return;
  armedFor_ = nullptr;
  request_ = nullptr;
  socket_ = kNoSocket;
}

CallCanceller::Call::Call(CallCanceller& canceller) : canceller_(canceller) {
  const std::lock_guard<std::mutex> lock(canceller_.mutex_);
  canceller_.underWay_ = true;
  ++canceller_.calls_;
  // Cleared for each call, whereas shutDownSinceArmed_ lasts until the next Arm().
  canceller_.closed_ = false;
}

CallCanceller::Call::~Call() {
  {
    const std::lock_guard<std::mutex> lock(canceller_.mutex_);
    canceller_.underWay_ = false;
  }
  canceller_.ended_.notify_all();
}

dbx::Status CallCanceller::Cancel() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!underWay_ || !request_) return dbx::kSuccess;
  // If this call ends and another begins before the waiting thread wakes, underWay_ is true again,
  // but the changed number still shows that the call ended.
  const std::uint64_t call = calls_;
  const auto callEnded = [&] { return !underWay_ || calls_ != call; };
  const auto deadline = std::chrono::steady_clock::now() + kBreakAfter;
  std::shared_ptr<RequestState> state;
  bool ended = false;
  for (int sent = 0; sent < 2 && !ended && request_; ++sent) {
    state = std::make_shared<RequestState>();
    // The detached thread works on its own copy of the request, so a slow request cannot hold
    // Cancel() past the deadline and Disarm() may clear request_ meanwhile.
    std::thread([request = request_, state] {
      request();
      {
        const std::lock_guard<std::mutex> done(state->mutex);
        state->finished = true;
      }
      state->done.notify_all();
    }).detach();
    // The first wait ends after half of kBreakAfter, then the request goes out again. Waiting
    // releases mutex_, without which the call could not report its end.
    ended = ended_.wait_until(lock, sent == 0 ? deadline - kBreakAfter / 2 : deadline, callEnded);
  }
  if (!ended && socket_ != kNoSocket) {
    ShutDownSocket(socket_);
    closed_ = true;
    shutDownSinceArmed_ = true;
    // The client library closes the socket once it sees the end: its number
    // is not ours to touch again.
    socket_ = kNoSocket;
  }
  lock.unlock();
  // Waits for the last request sent, but not beyond the same deadline, and without mutex_, so that
  // new calls can begin.
  if (ended && waitForRequest_ && state != nullptr) {
    std::unique_lock<std::mutex> done(state->mutex);
    state->done.wait_until(done, deadline, [&] { return state->finished; });
  }
  return dbx::kSuccess;
}

bool CallCanceller::ClosedByCancel() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return closed_;
}

bool CallCanceller::ShutDownSinceArmed() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return shutDownSinceArmed_;
}

}  // namespace dbxcommon
