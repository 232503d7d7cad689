#include "ui/Application.h"

#include <QApplication>
#include <QMetaObject>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "ui/AppIcon.h"
#include "ui/CallWaiter.h"
#include "ui/ErrorDisplay.h"
#include "ui/Form.h"
#include "ui/IconName.h"
#include "ui/QtMessages.h"
#include "ui/Title.h"

namespace iv {

TApplication* Application = nullptr;

namespace {

// Qt keeps references to argc and argv for the life of the application.
int fakeArgc = 1;
std::string fakeArg0 = "issueview";
char* fakeArgv[] = {fakeArg0.data(), nullptr};

// While the main form is first shown: where the first error raised in its
// events is kept for Run to raise, instead of being handled; null otherwise.
std::exception_ptr* firstShowError = nullptr;

// No error raised while Qt delivers an event may escape into Qt.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      if (firstShowError) {
        if (!*firstShowError) *firstShowError = std::current_exception();
      } else if (Application) {
        Application->HandleCurrentException();
      }
      return false;
    }
  }
};

// Keeps the errors of the events of the main form's first showing.
class FirstShow {
 public:
  FirstShow() { firstShowError = &error_; }
  ~FirstShow() { firstShowError = nullptr; }
  FirstShow(const FirstShow&) = delete;
  FirstShow& operator=(const FirstShow&) = delete;

  // Raises the first error kept, if any.
  void RaiseError() {
    firstShowError = nullptr;
    if (error_) std::rethrow_exception(error_);
  }

 private:
  std::exception_ptr error_;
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

}  // namespace

TApplication::TApplication(std::string_view programFileName)
    : TApplication(programFileName, fakeArgc, fakeArgv) {}

TApplication::TApplication(std::string_view programFileName, int& argc, char** argv)
    : TComponent(nullptr) {
  if (argv == fakeArgv && !programFileName.empty()) {
    fakeArg0 = programFileName;
    fakeArgv[0] = fakeArg0.data();
  }
  QuietenQtStartMessages();
  LeaveScalingToTheForms(argc, argv);
  qt_ = std::make_unique<GuardedApplication>(argc, argv);
  qt_->setQuitOnLastWindowClosed(false);
  // After the Qt application is made: it has set the user's locale, by whose
  // rules the title is lowered.
  title_ = ApplicationTitle(programFileName);
  QApplication::setApplicationName(QString::fromStdString(title_));
  // The desktop entry that launches the program: on Wayland the windows'
  // app_id, by which a shell ties them to the entry's icon and name. On X11
  // the WM_CLASS that Qt gives them is the program's name, which the entry's
  // StartupWMClass names.
  QGuiApplication::setDesktopFileName(QStringLiteral(ISSUEVIEW_DESKTOP_ID));
  QApplication::setWindowIcon(ApplicationIcon());
  waiter_ = std::make_unique<TWindowCallWaiter>([this] {
    ending_ = true;
    Terminate();
  });
  SetCallWaiter(waiter_.get());
  Application = this;
}

TApplication::~TApplication() {
  MarkDestroying();
  // What the components release on their way out runs in place.
  if (CurrentCallWaiter() == waiter_.get()) SetCallWaiter(nullptr);
  for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
  DestroyComponents();
  if (Application == this) Application = nullptr;
  qt_.reset();
}

void TApplication::Initialize() {}

bool TApplication::CallUnderWay() const { return waiter_ && waiter_->CallUnderWay(); }

void TApplication::FormCreated(TComponent* component) {
  auto* form = dynamic_cast<TForm*>(component);
  if (!form) return;
  form->SetHost(this);
  if (mainForm_) return;
  // A task bar names the program by the main window's icon text: the
  // application title, while the caption stays the form's own.
  form->CreateHandle();
  SetIconName(*form, QString::fromStdString(title_));
  mainForm_ = form;
}

void TApplication::FormClosed(TForm& form) {
  if (mainForm_ == &form) Terminate();
}

void TApplication::FormDestroyed(TForm& form) {
  if (mainForm_ == &form) mainForm_ = nullptr;
}

void TApplication::Run() {
  if (!mainForm_) return;
  {
    // An error while the main form is first shown goes to the entry point,
    // like one in its creation, and the loop never runs. It is raised from
    // here once Qt has delivered the show, never through Qt's own frames.
    FirstShow show;
    mainForm_->ShowAtStoredBounds();
    show.RaiseError();
  }
  // Errors raised while an event is handled are caught in notify(), so the
  // loop only ends when the quit message is taken.
  QApplication::exec();
  terminated_ = true;
}

void TApplication::Terminate() {
  QMetaObject::invokeMethod(
      qt_.get(),
      [this] {
        terminated_ = true;
        QCoreApplication::exit(0);
      },
      Qt::QueuedConnection);
}

void TApplication::RequestClose() {
  if (mainForm_)
    mainForm_->close();
  else
    Terminate();
}

void TApplication::HandleException(const std::exception& error) {
  if (dynamic_cast<const EAbort*>(&error)) return;
  if (const auto* e = dynamic_cast<const Exception*>(&error)) {
    ShowException(*e);
  } else if (dynamic_cast<const std::bad_alloc*>(&error)) {
    ShowException(EOutOfMemory());
  } else {
    ShowException(Exception(""));
  }
}

void TApplication::HandleCurrentException() noexcept {
  try {
    try {
      throw;
    } catch (const std::exception& e) {
      HandleException(e);
    } catch (...) {
      ShowException(Exception(""));
    }
  } catch (...) {
    // Showing the error failed itself (out of memory): nothing more can be shown.
  }
}

void TApplication::ShowException(const Exception& error) {
  if (ending_) return;
  if (errorDisplayForTesting_) {
    errorDisplayForTesting_(error);
    return;
  }
  ShowErrorBox(title_, ErrorDisplayText(error.Message()));
}

void CallGuarded(const std::function<void()>& action) noexcept {
  try {
    action();
  } catch (...) {
    if (Application) Application->HandleCurrentException();
  }
}

}  // namespace iv
