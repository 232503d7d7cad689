#pragma once
// TApplication: the one application object of the process. It owns the
// native part's event loop (see Native.h), the forms created through it and
// the title shown on boxes.

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/Component.h"
#include "core/Errors.h"
#include "ui/FormHost.h"

namespace iv {

class TForm;
class TNativeApplication;
class TWindowCallWaiter;

class TApplication : public TComponent, private TFormHost {
 public:
  // Creates the native application (no argument is read), computes the title
  // from `programFileName` (the running program's full file name, handed down
  // by the entry point; empty when unknown) and sets the application icon;
  // sets `Application`.
  explicit TApplication(std::string_view programFileName);
  // The same, with the program's arguments for the native part, which may
  // take its standard options out of them (Qt's -platform, -display, ...);
  // both must outlive the application.
  TApplication(std::string_view programFileName, int& argc, char** argv);
  ~TApplication() override;

  // The start-up step; nothing depends on it.
  void Initialize();

  // Allocates a T, stores it in `reference` and then constructs it with the
  // application as owner; on failure `reference` is null and the error goes
  // on. A form created this way tells the application when it is closed or
  // destroyed; the first one becomes the main form, its native window created
  // at once and left hidden, with the title as its icon text (what a task bar
  // shows; see IconName.h). Closing the main form ends the event loop.
  template <class T>
  void CreateForm(T*& reference);

  // Shows the main form at its stored bounds in the normal state and runs
  // the event loop until the quit message is taken. Returns at once when
  // there is no main form. An error raised while the form is first shown
  // escapes from here, and the loop does not run.
  void Run();
  // Posts the quit message.
  void Terminate();
  // A close request of the main window, as a window manager's close button
  // gives one: the main form is asked to close (a call under way is then
  // cancelled, as closing does; under a box the box goes too); without a main
  // form the event loop is ended.
  void RequestClose();
  bool Terminated() const { return terminated_; }

  // The application error handler: an EAbort is dropped, any other framework
  // error shown; std::bad_alloc is shown as "Out of memory", any other error
  // as a box with an empty text.
  void HandleException(const std::exception& error);
  // The same for the exception being handled; call from inside a catch block.
  void HandleCurrentException() noexcept;
  // The error display (see ErrorDisplay.h).
  void ShowException(const Exception& error);
  // For the native part, from inside a catch block: an error escaped the
  // handling of a message. While the main form is first shown it is kept for
  // Run() to raise; otherwise it goes to the application error handler.
  void HandleDispatchError() noexcept;

  // What runs when the system announces that the user's regional settings
  // have changed (read them again); empty: nothing.
  void SetOnRegionalSettingsChanged(std::function<void()> action) {
    onRegionalSettingsChanged_ = std::move(action);
  }
  // For the native part: the system has announced such a change.
  void RegionalSettingsChanged();

  // True while a call into a driver is under way (see CallWaiter.h): the
  // window then takes no command.
  bool CallUnderWay() const;

  const std::string& Title() const { return title_; }
  TForm* MainForm() const { return mainForm_; }

  // Tests only: replaces the error box by `display` (empty restores it).
  void SetErrorDisplayForTesting(std::function<void(const Exception&)> display) {
    errorDisplayForTesting_ = std::move(display);
  }

 private:
  void FormCreated(TComponent* component);
  // TFormHost.
  void FormClosed(TForm& form) override;
  void FormDestroyed(TForm& form) override;

  std::unique_ptr<TNativeApplication> native_;
  // While the main form is first shown: the first error raised in its
  // events, for Run() to raise; null otherwise.
  std::exception_ptr* firstShowError_ = nullptr;
  std::function<void()> onRegionalSettingsChanged_;
  // Installed as the call waiter while the application lives.
  std::unique_ptr<TWindowCallWaiter> waiter_;
  // The window was closed during a call: the tool ends, and an error that
  // call raised is shown no more.
  bool ending_ = false;
  std::string title_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  std::function<void(const Exception&)> errorDisplayForTesting_;
};

// The application object while it exists; null before and after.
extern TApplication* Application;

// The dispatch guard: runs `action`; an error that escapes it goes to the
// application error handler and goes no further.
void CallGuarded(const std::function<void()>& action) noexcept;

template <class T>
void TApplication::CreateForm(T*& reference) {
  static_assert(std::is_base_of_v<TComponent, T>);
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  static_assert(
      !requires { T::operator new (std::size_t{}); },
      "the owner frees a form with the global deallocation function");
  // The reference holds the object's address before construction starts, so
  // that code run while the form is built can already see it; once the object
  // is complete it is set again from the new-expression, the pointer that
  // designates the object itself. The owner later deletes it like any
  // component: the memory comes from the global allocation function that a
  // plain new-expression of T would use, with the same size.
  void* memory = ::operator new(sizeof(T));
  reference = static_cast<T*>(memory);
  T* object = nullptr;
  try {
    object = ::new (memory) T(this);
  } catch (...) {
    reference = nullptr;
    ::operator delete(memory);
    throw;
  }
  reference = object;
  FormCreated(object);
}

}  // namespace iv
