#include "ui/ModalBox.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

void ExecModal(QDialog& box) {
  QPointer<QWidget> active = QApplication::activeWindow();
  QPointer<QWidget> focus = QApplication::focusWidget();
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  if (active) active->activateWindow();
  if (focus) focus->setFocus(Qt::OtherFocusReason);
}
