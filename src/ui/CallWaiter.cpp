#include "ui/CallWaiter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/Errors.h"
#include "ui/CloseSignals.h"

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
  // it waits on the condition or in Qt's event loop.
  void Done(bool Progress::*flag) {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      this->*flag = true;
    }
    changed.notify_all();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
  }

  bool Ended(bool Progress::*flag) {
    const std::lock_guard<std::mutex> lock(mutex);
    return this->*flag;
  }
};

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

bool IsWindow(QObject* object) {
  if (qobject_cast<QWindow*>(object) != nullptr) return true;
  auto* widget = qobject_cast<QWidget*>(object);
  return widget != nullptr && widget->isWindow();
}

// Installed on the application while the call is visibly under way: Escape
// and a window's close ask for the cancel; all other input is dropped.
class InputGate final : public QObject {
 public:
  explicit InputGate(std::function<void(bool close)> cancel) : cancel_(std::move(cancel)) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~InputGate() override { QCoreApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::Close && IsWindow(receiver)) {
      event->ignore();  // the window stays until the call has ended
      cancel_(true);
      return true;
    }
    if (!IsInput(event->type())) return false;
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) cancel_(false);
    }
    return true;
  }

 private:
  std::function<void(bool close)> cancel_;
};

// Shows the busy cursor while it lives.
class BusyCursor {
 public:
  BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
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
    // After a close: wakes the loop below now and then, so that it sees the
    // grace run out (a single timer may fire a little early).
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    const auto requestCancel = [&](bool close) {
      if (close && !closed) {
        closed = true;
        endBy = std::chrono::steady_clock::now() + kCloseGrace;
        wake.start(100);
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
      const BusyCursor busy;
      const InputGate gate(requestCancel);
      while (!progress.Ended(&Progress::callEnded) ||
             (canceller.joinable() && !progress.Ended(&Progress::cancelEnded))) {
        if (closed && std::chrono::steady_clock::now() >= endBy) EndNow();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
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
