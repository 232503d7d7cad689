#include "ui/MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cmath>

#include "ui/Application.h"
#include "ui/MessageText.h"

namespace {

std::function<void(std::string_view)>& Hook() {
  static std::function<void(std::string_view)> hook;
  return hook;
}

// The width the label needs for its text, limited to `maxWidth`.
int LabelWidth(const QLabel& label, int maxWidth) {
  QTextDocument doc;
  doc.setDefaultFont(label.font());
  doc.setDocumentMargin(0);
  doc.setHtml(label.text());
  const int ideal = static_cast<int>(std::ceil(doc.idealWidth()));
  return std::max(1, std::min(ideal, maxWidth));
}

}  // namespace

void SetShowMessageHookForTesting(std::function<void(std::string_view)> display) {
  Hook() = std::move(display);
}

void ShowMessage(std::string_view text) {
  if (Hook()) {
    Hook()(text);
    return;
  }
  const MessageText shown = FormatMessageText(text);
  const QString caption = Application ? QString::fromStdString(Application->Title()) : QString();
  const QString plain = QString::fromStdString(shown.plain);

  QDialog box;
  box.setWindowTitle(caption);
  box.setAccessibleName(caption);
  box.setAccessibleDescription(plain);
  box.setWindowModality(Qt::ApplicationModal);
  box.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                     Qt::WindowCloseButtonHint);

  auto* label = new QLabel(&box);
  label->setObjectName("text");
  label->setTextFormat(Qt::RichText);
  label->setText(QString::fromStdString(shown.html));
  label->setAccessibleName(plain);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::NoTextInteraction);

  auto* ok = new QPushButton(QStringLiteral("OK"), &box);
  ok->setObjectName("OK");
  ok->setAccessibleName(QStringLiteral("OK"));
  ok->setDefault(true);  // Enter; Escape rejects the dialog, which closes it the same way
  QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(&box);
  layout->addWidget(label);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const int width = LabelWidth(*label, area.width() / 2);
  label->setFixedWidth(width);
  label->setFixedHeight(label->heightForWidth(width));
  box.adjustSize();
  box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));

  QPointer<QWidget> active = QApplication::activeWindow();
  QPointer<QWidget> focus = QApplication::focusWidget();
  box.exec();
  if (active) active->activateWindow();
  if (focus) focus->setFocus(Qt::OtherFocusReason);
}
