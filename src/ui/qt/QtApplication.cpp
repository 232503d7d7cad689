// The native application on Qt: a QApplication that lets no error escape
// into Qt.
#include <QApplication>
#include <QMetaObject>
#include <QWidget>
#include <cstdlib>
#include <string_view>

#include "ui/Application.h"
#include "ui/Native.h"
#include "ui/qt/AppIcon.h"
#include "ui/qt/QtMessages.h"

namespace iv {

namespace {

// No error raised while Qt delivers an event may escape into Qt.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      if (Application) Application->HandleDispatchError();
      return false;
    }
  }
};

// The platform plugin that Qt will load, as far as it shows before Qt starts:
// the -platform argument, else QT_QPA_PLATFORM, else Wayland in a Wayland
// session; only its name, without options or the names of fallbacks.
std::string_view PlatformToBeUsed(int argc, char** argv) {
  std::string_view chosen;
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "-platform" || option == "--platform") chosen = argv[i + 1];
  }
  if (chosen.empty()) {
    const char* variable = std::getenv("QT_QPA_PLATFORM");
    if (variable != nullptr) chosen = variable;
  }
  if (chosen.empty()) {
    const char* session = std::getenv("XDG_SESSION_TYPE");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (session != nullptr && std::string_view(session) == "wayland" && wayland != nullptr &&
        *wayland != '\0')
      return "wayland";
    return "xcb";
  }
  return chosen.substr(0, chosen.find_first_of(";:"));
}

// The forms scale their font, size and controls to the screen's pixels per
// inch themselves (TForm::Loaded) and keep their stored position in the
// screen's pixels. Qt's own scaling by the screen's factor would scale the
// stored position too (190,104 at 285,156 on a 144 dpi screen), so it is off,
// unless the user asked for it. A Wayland compositor places the windows
// itself and scales by its own factor: there Qt's scaling stays.
void LeaveScalingToTheForms(int argc, char** argv) {
  if (qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING")) return;
  if (PlatformToBeUsed(argc, argv).starts_with("wayland")) return;
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

class QtApplication final : public TNativeApplication {
 public:
  QtApplication(int& argc, char** argv) {
    QuietenQtStartMessages();
    LeaveScalingToTheForms(argc, argv);
    qt_ = std::make_unique<GuardedApplication>(argc, argv);
    qt_->setQuitOnLastWindowClosed(false);
  }

  void SetTitle(const std::string& title) override {
    QApplication::setApplicationName(QString::fromStdString(title));
    // The desktop entry that launches the program: on Wayland the windows'
    // app_id, by which a shell ties them to the entry's icon and name. On X11
    // the WM_CLASS that Qt gives them is the program's name, which the entry's
    // StartupWMClass names.
    QGuiApplication::setDesktopFileName(QStringLiteral(ISSUEVIEW_DESKTOP_ID));
    QApplication::setWindowIcon(ApplicationIcon());
  }

  void RunLoop() override { QApplication::exec(); }

  void Quit(std::function<void()> taken) override {
    QMetaObject::invokeMethod(
        qt_.get(),
        [taken = std::move(taken)] {
          taken();
          QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
  }

  void HideAllWindows() override {
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
  }

 private:
  std::unique_ptr<QApplication> qt_;
};

}  // namespace

std::unique_ptr<TNativeApplication> MakeNativeApplication(int& argc, char** argv) {
  return std::make_unique<QtApplication>(argc, argv);
}

}  // namespace iv
