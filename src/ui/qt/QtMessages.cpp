/*
 * Puts a message handler in front of the one Qt had: it drops one kind of warning and passes the
 * rest on through the saved pointer.
 */
#include "ui/qt/QtMessages.h"

#include <QString>
#include <QtGlobal>

namespace iv {

namespace {

QtMessageHandler previousHandler = nullptr;

void FilterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && IsDroppedQtStartMessage(message.toStdString())) return;
  previousHandler(type, context, message);
}

}  // namespace

bool IsDroppedQtStartMessage(std::string_view message) {
  return message.starts_with("QStandardPaths: XDG_RUNTIME_DIR not set");
}

// A second call does nothing: installing again would save FilterMessage as its own predecessor,
// and it would call itself without end.
void QuietenQtStartMessages() {
  // qInstallMessageHandler hands back Qt's default handler when none was set.
  if (previousHandler == nullptr) previousHandler = qInstallMessageHandler(FilterMessage);
}

}  // namespace iv
