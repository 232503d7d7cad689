#include "ui/ErrorDisplay.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

#include "ui/ModalBox.h"

std::string ErrorDisplayText(std::string_view message) {
  // The last byte decides as the last character's lead byte would: in UTF-8
  // both are 0x80 or above for a multi-byte character, and equal otherwise.
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

void ShowErrorBox(const std::string& caption, const std::string& text) {
  const QString qCaption = QString::fromStdString(caption);
  const QString qText = QString::fromStdString(text);
  QMessageBox box(QMessageBox::Critical, qCaption, qText, QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  // Some styles put an icon on dialog buttons; the box's one button shows its text alone.
  box.button(QMessageBox::Ok)->setIcon(QIcon());
  box.setAccessibleName(qCaption);
  box.setAccessibleDescription(qText);
  ExecModal(box);
}
