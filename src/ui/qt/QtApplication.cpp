// The native application on Qt: a QApplication that lets no error escape
// into Qt.
#include <QApplication>
#include <QMetaObject>
#include <QWidget>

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

class QtApplication final : public TNativeApplication {
 public:
  QtApplication(int& argc, char** argv) {
    QuietenQtStartMessages();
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
