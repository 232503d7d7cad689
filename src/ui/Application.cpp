#include "ui/Application.h"

#include <exception>
#include <string_view>

#include "ui/CallWaiter.h"
#include "ui/ErrorDisplay.h"
#include "ui/Form.h"
#include "ui/Native.h"
#include "ui/Title.h"

namespace iv {

TApplication* Application = nullptr;

namespace {

// The native part may keep references to argc and argv for the life of the
// application.
int fakeArgc = 1;
std::string fakeArg0 = "issueview";
char* fakeArgv[] = {fakeArg0.data(), nullptr};

// Keeps the errors of the events of the main form's first showing.
class FirstShow {
 public:
  explicit FirstShow(std::exception_ptr*& slot) : slot_(slot) { slot_ = &error_; }
  ~FirstShow() { slot_ = nullptr; }
  FirstShow(const FirstShow&) = delete;
  FirstShow& operator=(const FirstShow&) = delete;

  // Raises the first error kept, if any.
  void RaiseError() {
    slot_ = nullptr;
    if (error_) std::rethrow_exception(error_);
  }

 private:
  std::exception_ptr*& slot_;
  std::exception_ptr error_;
};

}  // namespace

TApplication::TApplication(std::string_view programFileName)
    : TApplication(programFileName, fakeArgc, fakeArgv) {}

TApplication::TApplication(std::string_view programFileName, int& argc, char** argv)
    : TComponent(nullptr) {
  if (argv == fakeArgv && !programFileName.empty()) {
    fakeArg0 = programFileName;
    fakeArgv[0] = fakeArg0.data();
  }
  native_ = MakeNativeApplication(argc, argv);
  // After the native application is made: it has set the user's locale, by
  // whose rules the title is lowered.
  title_ = ApplicationTitle(programFileName);
  native_->SetTitle(title_);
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
  native_->HideAllWindows();
  DestroyComponents();
  if (Application == this) Application = nullptr;
  native_.reset();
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
  form->SetIconText(title_);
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
    // here once the native part has delivered the show, never through its
    // own frames.
    FirstShow show(firstShowError_);
    mainForm_->ShowAtStoredBounds();
    show.RaiseError();
  }
  // Errors raised while a message is handled go to HandleDispatchError(), so
  // the loop only ends when the quit message is taken.
  native_->RunLoop();
  terminated_ = true;
}

void TApplication::Terminate() {
  native_->Quit([this] { terminated_ = true; });
}

void TApplication::HandleDispatchError() noexcept {
  if (firstShowError_) {
    if (!*firstShowError_) *firstShowError_ = std::current_exception();
    return;
  }
  HandleCurrentException();
}

void TApplication::RegionalSettingsChanged() {
  CallGuarded([this] {
    if (onRegionalSettingsChanged_) onRegionalSettingsChanged_();
  });
}

void TApplication::RequestClose() {
  if (mainForm_)
    mainForm_->Close();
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
