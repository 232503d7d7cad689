#include "ui/ModalBox.h"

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

}  // namespace

void ExecModal(QDialog& box) {
  QPointer<QWidget> active = QApplication::activeWindow();
  QPointer<QWidget> focus = QApplication::focusWidget();
  box.setWindowModality(Qt::ApplicationModal);
  {
    const OtherWindowsDisabled others(box);
    box.exec();
  }
  if (active) active->activateWindow();
  if (focus) focus->setFocus(Qt::OtherFocusReason);
}

}  // namespace iv
