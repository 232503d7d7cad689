#include "app/DisplayOpening.h"

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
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
// is open; whether it is still being opened; and the lines of the ignored
// arguments, written when it cannot be.
QtMessageHandler previous = nullptr;
bool opening = false;
std::string ignoredText;

// The display named in Qt's "could not connect to display NAME", if Qt said
// so while the display was being opened ("" when it named none).
std::optional<std::string> RefusedDisplay() {
  static const QString kRefused = QStringLiteral("could not connect to display");
  for (const HeldMessage& m : Held()) {
    const qsizetype at = m.text.indexOf(kRefused, 0, Qt::CaseInsensitive);
    if (at >= 0) return m.text.mid(at + kRefused.size()).trimmed().toStdString();
  }
  return std::nullopt;
}

// Whether Qt tried its Wayland platform and could not start it.
bool WaylandRefused() {
  static const QString kWayland = QStringLiteral("platform plugin \"wayland");
  for (const HeldMessage& m : Held())
    if (m.text.contains(kWayland, Qt::CaseInsensitive)) return true;
  return false;
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Which displays were tried: the Wayland one (WAYLAND_DISPLAY, by default
// wayland-0) and the X one that Qt named, else DISPLAY.
std::string DisplaysTried(bool wayland, const std::optional<std::string>& refusedX) {
  const std::string x = !refusedX ? "" : !refusedX->empty() ? *refusedX : Variable("DISPLAY");
  std::string tried;
  if (wayland) {
    const std::string name = Variable("WAYLAND_DISPLAY");
    tried = "cannot connect to the Wayland display " + (name.empty() ? "wayland-0" : name);
    if (!refusedX) return tried;
    return tried + (x.empty() ? ", and DISPLAY is not set" : ", nor to DISPLAY " + x);
  }
  return x.empty() ? "DISPLAY is not set" : "cannot connect to DISPLAY " + x;
}

// The lines of the ignored arguments, the one line on why there is no
// window, and status 1. The displays that refused are named; any other
// reason (a platform plugin that cannot be found or started) comes with Qt's
// own messages before the line.
[[noreturn]] void CannotOpenTheWindowSystem() {
  std::string reason;
  const std::optional<std::string> refused = RefusedDisplay();
  const bool wayland = WaylandRefused();
  if (refused || wayland) {
    reason = DisplaysTried(wayland, refused);
  } else {
    for (const HeldMessage& m : Held()) {
      const QMessageLogContext context(m.file, m.line, m.function, m.category);
      previous(m.type, context, m.text);
    }
    reason = "Qt could not start a platform plugin";
  }
  std::fputs(ignoredText.c_str(), stderr);
  std::fprintf(stderr, "issueview: there is no display to show the window on (%s)\n",
               reason.c_str());
  // Inside Qt's construction of its application: nothing may be unwound.
  std::_Exit(1);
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

DisplayOpening::DisplayOpening(std::string ignoredArguments) {
  ignoredText = std::move(ignoredArguments);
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
