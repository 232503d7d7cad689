#pragma once
// What the parts of the Win32 native window layer share among themselves:
// the window thread, the wait gate under way, the boxes that are up, and the
// message loop's handling of one message.

#include <windows.h>

#include <functional>

namespace iv {
class TForm;
}  // namespace iv

namespace iv::win32 {

// The thread that made the application: every window lives on it.
DWORD WindowThread();

// The wait gate while it lives (see WaitGate.h), or null. The form's window
// procedure asks it about a close request and the cursor.
class Gate {
 public:
  virtual void CloseRequested() = 0;

 protected:
  ~Gate() = default;
};
Gate* ActiveGate();
void SetActiveGate(Gate* gate);

// Whether `window` is the window of a form; a form's window (null before
// it is made).
bool IsForm(HWND window);
HWND FormHandle(const TForm& form);

// The keys a form's window answers before its controls see them: Tab and
// Shift+Tab move the focus between the controls that take it; Space,
// Return and Enter press the focused button. True when `message` was taken.
bool TranslateFormKeys(MSG& message);

// Handles one message taken from the queue: the form keys, then the
// message's window.
void DispatchOne(MSG& message);

// Runs `action`; an error that escapes it goes to the application's
// dispatch (TApplication::HandleDispatchError) and no further: no error may
// unwind through the system's frames.
void Guarded(const std::function<void()>& action) noexcept;

// The application icon of `size` pixels, kept for the whole run.
HICON ApplicationIcon(int size);

// A private message that a form posts
// itself to press one of its buttons (wParam: the button's control ID).
inline constexpr UINT kPressButton = WM_APP + 1;

}  // namespace iv::win32
