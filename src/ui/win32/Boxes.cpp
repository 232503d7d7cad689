// The text box on Win32: the system's message box. While it is up every
// other window of the program is disabled; afterwards they are enabled
// again, the window that was active is activated and the focus returns to
// where it was. A close request of the main window is taken when it comes:
// the quit message it posts ends the box's own message loop.
#include <windows.h>

#include <string>
#include <vector>

#include "ivleaf/Wide.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/TextBox.h"
#include "ui/win32/Win32Parts.h"

namespace iv {

namespace {

// Disables the program's enabled windows while it lives.
class OtherWindowsDisabled {
 public:
  OtherWindowsDisabled() {
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list) -> BOOL {
          if (IsWindowVisible(window) && IsWindowEnabled(window)) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&disabled_));
    for (HWND window : disabled_) EnableWindow(window, FALSE);
  }
  ~OtherWindowsDisabled() {
    for (HWND window : disabled_)
      if (IsWindow(window)) EnableWindow(window, TRUE);
  }
  OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
  OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

 private:
  std::vector<HWND> disabled_;
};

}  // namespace

void ShowTextBox(std::string_view caption, BoxIcon icon, const MessageText& text,
                 std::string_view) {
  std::string shown = text.plain;
  if (text.shownBytes < text.totalBytes)
    shown.append("\n\n").append(NotShownNote(text.shownBytes, text.totalBytes));
  const std::wstring wideText = ivleaf::Wide(shown);
  const std::wstring wideCaption = ivleaf::Wide(caption);

  const HWND active = GetActiveWindow();
  const HWND focus = GetFocus();
  // Owned by the window that was active, else by the main form: the box
  // stays in front of it and the system activates the owner again after.
  HWND owner = active;
  if (owner == nullptr && Application && Application->MainForm())
    owner = win32::FormHandle(*Application->MainForm());
  {
    const OtherWindowsDisabled disabled;
    // Without an owner the box disables the thread's windows itself.
    MessageBoxW(owner, wideText.c_str(), wideCaption.c_str(),
                MB_OK | (icon == BoxIcon::Stop ? MB_ICONERROR : 0) |
                    (owner == nullptr ? MB_TASKMODAL : MB_APPLMODAL));
  }
  if (active && IsWindow(active)) SetActiveWindow(active);
  if (focus && IsWindow(focus)) SetFocus(focus);
}

}  // namespace iv
