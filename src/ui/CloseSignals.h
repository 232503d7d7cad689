#pragma once
// TCloseSignals: SIGTERM, SIGINT and SIGHUP taken as a close request of the
// window, so that the orderly close runs (the data set closed, the session
// ended at the server) and the process ends with status 0, where the signals'
// default action would kill it. POSIX signals, read by the Qt event loop:
// Linux only. Windows has no such signals, and there the blocking below does
// nothing.

#include <functional>
#include <memory>

class QSocketNotifier;

namespace iv {

class TCloseSignals {
 public:
  // Installs a handler for each of the three signals that does nothing but
  // write one byte to a pipe of its own (async-signal-safe); the event loop
  // reads the pipe and runs `closeRequested` once for what it read. Should
  // the pipe not be had, the signals keep their dispositions. Needs the Qt
  // application; one such object at a time.
  explicit TCloseSignals(std::function<void()> closeRequested);
  // Restores the dispositions the signals had before and closes the pipe: a
  // signal after that acts as it did before.
  ~TCloseSignals();
  TCloseSignals(const TCloseSignals&) = delete;
  TCloseSignals& operator=(const TCloseSignals&) = delete;

 private:
  void Read();

  std::function<void()> closeRequested_;
  int readEnd_ = -1;
  int writeEnd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

// Blocks the three signals in the calling thread, so that the process takes
// them on another one and no call of this thread (a driver's) is interrupted
// by one.
void KeepCloseSignalsOffThisThread() noexcept;

}  // namespace iv
