#include "ui/qt/ModalBox.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace iv {

void ExecModal(QDialog& box) {
  QPointer<QWidget> active = QApplication::activeWindow();
  QPointer<QWidget> focus = QApplication::focusWidget();
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  if (active) active->activateWindow();
  if (focus) focus->setFocus(Qt::OtherFocusReason);
}

}  // namespace iv
