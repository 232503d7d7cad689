/*
 * Runs a thread that shuts down a call's socket once the call has lasted longer than a fixed
 * bound. A Call object marks the call's start and end, and one mutex guards the state it shares
 * with the thread.
 */
#include "dbxcommon/SilenceWatch.h"

namespace dbxcommon {

SilenceWatch::SilenceWatch(std::chrono::milliseconds bound)
    : bound_(bound), thread_([this] { Run(); }) {}

SilenceWatch::~SilenceWatch() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

SilenceWatch::Call::Call(SilenceWatch& watch, Socket socket) : watch_(watch) {
  {
    const std::lock_guard<std::mutex> lock(watch_.mutex_);
    watch_.socket_ = socket;
    watch_.deadline_ = std::chrono::steady_clock::now() + watch_.bound_;
    watch_.underWay_ = socket != kNoSocket;
    watch_.fired_ = false;
    // The number tells the thread that a new call has begun, even if the earlier one ended before
    // it woke.
    ++watch_.calls_;
  }
  watch_.changed_.notify_all();
}

// The thread is not woken: at the old deadline it finds nothing under way.
SilenceWatch::Call::~Call() {
  const std::lock_guard<std::mutex> lock(watch_.mutex_);
  watch_.underWay_ = false;
}

bool SilenceWatch::Fired() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return fired_;
}

void SilenceWatch::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!ending_) {
    if (!underWay_) {
      changed_.wait(lock);
      continue;
    }
    const std::uint64_t call = calls_;
    const auto deadline = deadline_;
    changed_.wait_until(lock, deadline, [&] { return ending_ || calls_ != call; });
    if (!ending_ && underWay_ && calls_ == call && std::chrono::steady_clock::now() >= deadline) {
      // Done under the lock, so ~Call cannot finish meanwhile and the socket is still that call's.
      ShutDownSocket(socket_);
      fired_ = true;
      underWay_ = false;
    }
  }
}

}  // namespace dbxcommon
