#include "ui/CloseSignals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>

namespace iv {

namespace {

constexpr std::array<int, 3> kCloseSignals = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe of the object alive, -1 without one. Set before
// the handlers are installed and reset after they are removed.
volatile sig_atomic_t signalPipe = -1;
std::array<struct sigaction, kCloseSignals.size()> previous{};

extern "C" void OnCloseSignal(int) {
  const int saved = errno;
  const int fd = signalPipe;
  if (fd >= 0) {
    const char byte = 1;
    // A full pipe already holds a request that has not been read.
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

TCloseSignals::TCloseSignals(std::function<void()> closeRequested)
    : closeRequested_(std::move(closeRequested)) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readEnd_ = ends[0];
  writeEnd_ = ends[1];
  notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Read(); });
  signalPipe = writeEnd_;
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  // Calls that the signal interrupts go on where they can.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kCloseSignals.size(); ++i)
    ::sigaction(kCloseSignals[i], &action, &previous[i]);
}

TCloseSignals::~TCloseSignals() {
  if (readEnd_ < 0) return;
  for (std::size_t i = 0; i < kCloseSignals.size(); ++i)
    ::sigaction(kCloseSignals[i], &previous[i], nullptr);
  signalPipe = -1;
  notifier_.reset();
  ::close(readEnd_);
  ::close(writeEnd_);
}

void TCloseSignals::Read() {
  // Signals that came together are one request.
  char bytes[64];
  bool any = false;
  while (::read(readEnd_, bytes, sizeof bytes) > 0) any = true;
  if (any && closeRequested_) closeRequested_();
}

void KeepCloseSignalsOffThisThread() noexcept {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kCloseSignals) sigaddset(&set, signal);
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace iv
