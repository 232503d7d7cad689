// The wait gate on Qt: an event filter on the application.
#include "ui/WaitGate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace iv {

namespace {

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

// Installed on the application while the gate lives: Escape and a window's
// close ask for the cancel; all other input is dropped.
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

}  // namespace

struct TWaitGate::State {
  explicit State(std::function<void(bool close)> cancel) : gate(std::move(cancel)) {
    // Wakes the loop now and then, so that a waiter sees its time run out
    // (a single timer may fire a little early).
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(kTickMilliseconds);
  }

  BusyCursor busy;
  InputGate gate;
  QTimer tick;
};

TWaitGate::TWaitGate(std::function<void(bool close)> cancel)
    : state_(std::make_unique<State>(std::move(cancel))) {}

TWaitGate::~TWaitGate() = default;

void TWaitGate::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

void WakeEventLoop() {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
}

}  // namespace iv
