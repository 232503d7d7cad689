#pragma once
// The seam between the windowing layer and the system's own windows. The
// application object, the form, the button and the boxes keep their rules
// here in shared code; what a window, a control and the event loop are is
// one native part chosen by the build: Qt Widgets (ui/qt) or plain Win32
// (ui/win32). A native part implements the classes and the functions
// declared below, and nothing above this header sees which one it is.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Colors.h"

namespace iv {

class TButton;
class TControl;
class TForm;
struct TFontSettings;

// Bounds in pixels: of a window, its outer frame on the screen; of a
// control, its place in the window's client area.
struct TBounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const TBounds&) const = default;
};

// The native window of a form. Made hidden, without a system window until
// CreateHandle(); it tells its form what the user does to it through the
// form's Native...() functions.
class TNativeForm {
 public:
  virtual ~TNativeForm() = default;

  // Outer bounds, frame included.
  virtual void SetBounds(const TBounds& outer) = 0;
  // How much wider and higher the outer bounds are than the client area.
  virtual int FrameWidth() const = 0;
  virtual int FrameHeight() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetColor(TColor color) = 0;
  // The window's font, which its controls use too.
  virtual void SetFont(const TFontSettings& font) = 0;
  // The controls' extent and their tab order: the client area scrolls when
  // the window is smaller than right x bottom.
  virtual void SetControlsLayout(int right, int bottom, const std::vector<TControl*>& tabOrder) = 0;
  // The logical pixels per inch of the screen the window is on.
  virtual int ScreenPixelsPerInch() const = 0;
  // Creates the system's window, left hidden.
  virtual void CreateHandle() = 0;
  // Shows the window in the normal state at its bounds.
  virtual void ShowNormal() = 0;
  // The name a task bar shows for the window, apart from its caption.
  virtual void SetIconText(const std::string& text) = 0;
  // Asks the window to close as its close button does (see
  // TForm::NativeClosed).
  virtual void Close() = 0;
  // Hides the window and destroys the system's window.
  virtual void DestroyHandle() = 0;
};

// The native control of a button. It lives as long as its button.
class TNativeControl {
 public:
  virtual ~TNativeControl() = default;

  // Shows the control in `parent`'s client area (null: in none).
  virtual void SetParent(TNativeForm* parent) = 0;
  virtual void SetBounds(const TBounds& bounds) = 0;
  virtual void SetTabStop(bool stop) = 0;
  virtual void SetCaption(const std::string& caption) = 0;
};

// The native event loop and what belongs to the process as a whole.
class TNativeApplication {
 public:
  virtual ~TNativeApplication() = default;

  // The application title is known: what shows the process by name (its task
  // bar button, the application's name) takes it.
  virtual void SetTitle(const std::string& title) = 0;
  // Runs the event loop until Quit(); an error raised while a message is
  // handled goes to TApplication::HandleDispatchError().
  virtual void RunLoop() = 0;
  // Posts the quit message: once the messages before it have been handled,
  // `taken` runs and the loop ends.
  virtual void Quit(std::function<void()> taken) = 0;
  // Hides every window of the process (at its end).
  virtual void HideAllWindows() = 0;
};

// Made by the native part. `argc` and `argv` are the program's arguments,
// from which the native part may take its own options; both must outlive
// the application.
std::unique_ptr<TNativeApplication> MakeNativeApplication(int& argc, char** argv);
std::unique_ptr<TNativeForm> MakeNativeForm(TForm& form);
// The native button calls button.Click() when it is pressed.
std::unique_ptr<TNativeControl> MakeNativeButton(TButton& button);

}  // namespace iv
