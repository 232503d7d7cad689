#include "ui/ErrorDisplay.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

#include "ui/ModalBox.h"
#include "ui/Utf8.h"

std::string ErrorDisplayText(std::string_view message) {
  std::string text(message);
  if (!text.empty()) {
    const auto lead = static_cast<unsigned char>(text[Utf8LastCharStart(text)]);
    if (lead > static_cast<unsigned char>('.')) text += '.';
  }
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
