#include "ui/qt/ModalBox.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <vector>

namespace iv {

namespace {

// Disables every other top-level window while it lives, then enables again
// those it disabled. A disabled window takes no mouse or key input, and
// assistive technology reports it and its controls as insensitive, so that
// their accessible actions (a button's Press) do nothing either.
class OtherWindowsDisabled {
 public:
  explicit OtherWindowsDisabled(const QWidget& box) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window == &box || !window->isEnabled()) continue;
      disabled_.emplace_back(window);
      window->setEnabled(false);
    }
  }
  ~OtherWindowsDisabled() {
    for (const QPointer<QWidget>& window : disabled_)
      if (window) window->setEnabled(true);
  }
  OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
  OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

 private:
  std::vector<QPointer<QWidget>> disabled_;
};

// While it lives, a window other than the box that becomes active (a click
// on it, or a window manager) hands the activation on to the box, so that
// the keys still reach the box, as when Qt blocked the other windows.
class ActivationKeptOnBox final : public QObject {
 public:
  explicit ActivationKeptOnBox(QWidget& box) : box_(box) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~ActivationKeptOnBox() override { QCoreApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::WindowActivate) return false;
    auto* window = qobject_cast<QWidget*>(receiver);
    if (window == nullptr || !window->isWindow() || window == &box_ || window->isEnabled())
      return false;
    QMetaObject::invokeMethod(
        &box_,
        [box = &box_] {
          box->raise();
          box->activateWindow();
        },
        Qt::QueuedConnection);
    return false;
  }

 private:
  QWidget& box_;
};

}  // namespace

void ExecModal(QDialog& box) {
  QPointer<QWidget> active = QApplication::activeWindow();
  QPointer<QWidget> focus = QApplication::focusWidget();
  // Modal to its parent alone, and it has none: Qt blocks no other window.
  // Qt drops a close request (a window manager's WM_DELETE_WINDOW) of a window
  // that a modal box blocks, so a request that came while the box was up, or
  // that the program read before the key that closed the box, was lost. The
  // other windows are disabled instead, which takes their input away as
  // blocking did, and a close request of the main window is taken when it
  // comes: it ends the box's event loop with the application's.
  box.setWindowModality(Qt::WindowModal);
  {
    const OtherWindowsDisabled others(box);
    const ActivationKeptOnBox activation(box);
    box.exec();
  }
  if (active) active->activateWindow();
  if (focus) focus->setFocus(Qt::OtherFocusReason);
}

}  // namespace iv
