#include "ui/MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "ui/Application.h"
#include "ui/MessageText.h"
#include "ui/ModalBox.h"

namespace {

std::function<void(std::string_view)>& Hook() {
  static std::function<void(std::string_view)> hook;
  return hook;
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
  box.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                     Qt::WindowCloseButtonHint);

  // A read-only text view rather than a label: a label does not break a word
  // that is wider than the line, and would cut off a long value without blanks.
  auto* view = new QTextEdit(&box);
  view->setObjectName("text");
  view->setReadOnly(true);
  view->setTextInteractionFlags(Qt::NoTextInteraction);
  view->setFocusPolicy(Qt::NoFocus);
  view->setContextMenuPolicy(Qt::NoContextMenu);
  view->setFrameShape(QFrame::NoFrame);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  view->viewport()->setAutoFillBackground(false);
  view->viewport()->setCursor(Qt::ArrowCursor);
  view->document()->setDocumentMargin(0);
  view->setHtml(QString::fromStdString(shown.html));
  view->setAccessibleName(plain);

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
  layout->addWidget(view);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // As wide as the longest line, at most half the screen; as high as the
  // text broken to that width.
  QTextDocument& document = *view->document();
  const std::unique_ptr<QTextDocument> unbroken(document.clone());
  unbroken->setTextWidth(-1);
  const int ideal = static_cast<int>(std::ceil(unbroken->idealWidth()));
  const int width = std::max(1, std::min(ideal, area.width() / 2));
  view->setLineWrapMode(QTextEdit::FixedPixelWidth);
  view->setLineWrapColumnOrWidth(width);
  view->setFixedSize(width, std::max(1, static_cast<int>(std::ceil(document.size().height()))));
  box.adjustSize();
  box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));

  ExecModal(box);
}
