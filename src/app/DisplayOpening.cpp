#include "app/DisplayOpening.h"

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace iv {

namespace {

// A message of Qt's, held while the display is being opened. The context's
// texts are Qt's own literals, which live as long as the program.
struct HeldMessage {
  QtMsgType type;
  const char* file;
  int line;
  const char* function;
  const char* category;
  QString text;
};

std::vector<HeldMessage>& Held() {
  static std::vector<HeldMessage> held;
  return held;
}

// Qt's handler before this one, to which every message goes once the display
// is open; and whether it is still being opened.
QtMessageHandler previous = nullptr;
bool opening = false;

// The display named in Qt's "could not connect to display NAME", if Qt said
// so while the display was being opened.
std::optional<std::string> RefusedDisplay() {
  static const QString kRefused = QStringLiteral("could not connect to display");
  for (const HeldMessage& m : Held()) {
    const qsizetype at = m.text.indexOf(kRefused, 0, Qt::CaseInsensitive);
    if (at >= 0) return m.text.mid(at + kRefused.size()).trimmed().toStdString();
  }
  return std::nullopt;
}

// The one line on why there is no window, and status 0. A display that
// refused the connection is named; any other reason (a platform plugin that
// cannot be found or started) comes with Qt's own messages before the line.
[[noreturn]] void CannotOpenTheWindowSystem() {
  std::string reason;
  if (const std::optional<std::string> refused = RefusedDisplay()) {
    const char* display = std::getenv("DISPLAY");
    reason = "cannot connect to DISPLAY " +
             (display != nullptr && display[0] != '\0' ? std::string(display) : *refused);
  } else {
    for (const HeldMessage& m : Held()) {
      const QMessageLogContext context(m.file, m.line, m.function, m.category);
      previous(m.type, context, m.text);
    }
    reason = "Qt could not start a platform plugin";
  }
  std::fprintf(stderr, "issueview: there is no display to show the window on (%s)\n",
               reason.c_str());
  // Inside Qt's construction of its application: nothing may be unwound.
  std::_Exit(0);
}

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (!opening) {
    previous(type, context, text);
    return;
  }
  if (type == QtFatalMsg) CannotOpenTheWindowSystem();
  Held().push_back(
      HeldMessage{type, context.file, context.line, context.function, context.category, text});
}

}  // namespace

DisplayOpening::DisplayOpening() {
  // Handlers that Qt's application installs on top of this one stay there:
  // this one is never taken out, it only stops holding messages back.
  // qInstallMessageHandler hands back Qt's default handler when none was set.
  if (previous == nullptr) previous = qInstallMessageHandler(OnMessage);
  opening = true;
}

DisplayOpening::~DisplayOpening() { Opened(); }

void DisplayOpening::Opened() {
  if (!opening) return;
  opening = false;
  // From the top of Qt's chain of handlers, as if they came now.
  for (const HeldMessage& m : Held()) {
    const QMessageLogContext context(m.file, m.line, m.function, m.category);
    qt_message_output(m.type, context, m.text);
  }
  Held().clear();
}

}  // namespace iv
