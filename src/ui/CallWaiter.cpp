#include "ui/CallWaiter.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/Errors.h"
#include "ui/CloseSignals.h"
#include "ui/WaitGate.h"

namespace iv {

namespace {

// What the worker and the canceller share with the window's thread.
struct Progress {
  std::mutex mutex;
  std::condition_variable changed;
  bool callEnded = false;
  bool cancelEnded = false;
  std::exception_ptr error;

  // Marks a step done under the lock and wakes the window's thread, whether
  // it waits on the condition or in the event loop.
  void Done(bool Progress::*flag) {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      this->*flag = true;
    }
    changed.notify_all();
    WakeEventLoop();
  }

  bool Ended(bool Progress::*flag) {
    const std::lock_guard<std::mutex> lock(mutex);
    return this->*flag;
  }
};

// Marks a call under way while it lives.
class UnderWay {
 public:
  explicit UnderWay(bool& flag) : flag_(flag) { flag_ = true; }
  ~UnderWay() { flag_ = false; }
  UnderWay(const UnderWay&) = delete;
  UnderWay& operator=(const UnderWay&) = delete;

 private:
  bool& flag_;
};

// The call did not end after the close: the worker is stuck inside the
// driver and cannot be unwound, so the process ends here, as a closed
// window would have ended it.
[[noreturn]] void EndNow() {
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace

void TWindowCallWaiter::Wait(const std::function<void()>& call,
                             const std::function<void()>& cancel) {
  if (underWay_ || closing_) throw EAbort("");
  const UnderWay marked(underWay_);
  Progress progress;
  std::thread worker([&call, &progress] {
    KeepCloseSignalsOffThisThread();
    try {
      call();
    } catch (...) {
      progress.error = std::current_exception();
    }
    progress.Done(&Progress::callEnded);
  });

  bool quiet;
  {
    std::unique_lock<std::mutex> lock(progress.mutex);
    quiet = progress.changed.wait_for(lock, kQuietWait, [&] { return progress.callEnded; });
  }
  if (!quiet) {
    std::thread canceller;
    bool closed = false;
    std::chrono::steady_clock::time_point endBy{};
    const auto requestCancel = [&](bool close) {
      if (close && !closed) {
        closed = true;
        endBy = std::chrono::steady_clock::now() + kCloseGrace;
      }
      // One cancel at a time; another Escape once it has ended asks again.
      if (canceller.joinable()) {
        if (!progress.Ended(&Progress::cancelEnded)) return;
        canceller.join();
        const std::lock_guard<std::mutex> lock(progress.mutex);
        progress.cancelEnded = false;
      }
      try {
        canceller = std::thread([&cancel, &progress] {
          KeepCloseSignalsOffThisThread();
          try {
            cancel();
          } catch (...) {
            // A cancel that fails leaves the call to end by itself.
          }
          progress.Done(&Progress::cancelEnded);
        });
      } catch (const std::system_error&) {
        // No thread to be had: the call ends by itself, or the close's grace
        // ends the tool.
      }
    };
    {
      TWaitGate gate(requestCancel);
      while (!progress.Ended(&Progress::callEnded) ||
             (canceller.joinable() && !progress.Ended(&Progress::cancelEnded))) {
        if (closed && std::chrono::steady_clock::now() >= endBy) EndNow();
        gate.ProcessEvents();
      }
    }
    if (canceller.joinable()) canceller.join();
    if (closed) {
      closing_ = true;
      if (closed_) closed_();
    }
  }
  worker.join();
  if (progress.error) std::rethrow_exception(progress.error);
}

}  // namespace iv
