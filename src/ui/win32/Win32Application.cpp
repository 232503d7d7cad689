// The native application on Win32: the message loop of the window thread.
#include <windows.h>

#include "ui/Application.h"
#include "ui/CloseSignals.h"
#include "ui/Native.h"
#include "ui/win32/Win32Parts.h"

namespace iv {

namespace win32 {

namespace {

DWORD windowThread = 0;
Gate* activeGate = nullptr;

}  // namespace

DWORD WindowThread() { return windowThread; }
Gate* ActiveGate() { return activeGate; }
void SetActiveGate(Gate* gate) { activeGate = gate; }

void Guarded(const std::function<void()>& action) noexcept {
  try {
    action();
  } catch (...) {
    if (Application) Application->HandleDispatchError();
  }
}

namespace {

bool IsPushButton(HWND window) {
  wchar_t name[16] = {};
  if (GetClassNameW(window, name, 16) == 0 || lstrcmpiW(name, L"BUTTON") != 0) return false;
  const LONG_PTR type = GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

}  // namespace

bool TranslateFormKeys(MSG& message) {
  if (message.hwnd == nullptr) return false;
  const HWND root = GetAncestor(message.hwnd, GA_ROOT);
  if (root == nullptr || !IsForm(root)) return false;  // a box's keys are its own
  // Return and Enter press the focused button, as Space does; a form has no
  // default button, so they mean nothing elsewhere.
  if ((message.message == WM_KEYDOWN || message.message == WM_CHAR) &&
      message.wParam == (message.message == WM_KEYDOWN ? VK_RETURN : L'\r')) {
    if (message.message == WM_KEYDOWN && (message.lParam & (1 << 30)) == 0 &&
        IsPushButton(message.hwnd))
      PostMessageW(root, kPressButton, static_cast<WPARAM>(GetDlgCtrlID(message.hwnd)), 0);
    return true;
  }
  // Escape means nothing to a form outside a call under way: the dialog
  // manager would send it as a command.
  if ((message.message == WM_KEYDOWN || message.message == WM_CHAR) &&
      message.wParam == (message.message == WM_KEYDOWN ? VK_ESCAPE : 0x1B))
    return true;
  return IsDialogMessageW(root, &message) != FALSE;
}

void DispatchOne(MSG& message) {
  Guarded([&message] {
    if (TranslateFormKeys(message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  });
}

}  // namespace win32

namespace {

class Win32Application final : public TNativeApplication {
 public:
  Win32Application() {
    // Sizes in pixels of the screen, as the layout is scaled for them,
    // not stretched by the system.
    SetProcessDPIAware();
    win32::windowThread = GetCurrentThreadId();
  }

  void SetTitle(const std::string&) override {}

  void RunLoop() override {
    MSG message;
    for (;;) {
      const BOOL got = GetMessageW(&message, nullptr, 0, 0);
      if (got == 0 || got == -1) break;  // the quit message, or no queue to be had
      win32::DispatchOne(message);
    }
    TakeQuit();
  }

  void Quit(std::function<void()> taken) override {
    taken_ = std::move(taken);
    PostQuitMessage(0);
  }

  void HideAllWindows() override {
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM) -> BOOL {
          ShowWindow(window, SW_HIDE);
          return TRUE;
        },
        0);
  }

 private:
  void TakeQuit() {
    std::function<void()> taken;
    taken.swap(taken_);
    if (taken) taken();
  }

  std::function<void()> taken_;
};

}  // namespace

// Windows has no close signals to keep off a thread (see CloseSignals.h).
void KeepCloseSignalsOffThisThread() noexcept {}

std::unique_ptr<TNativeApplication> MakeNativeApplication(int&, char**) {
  return std::make_unique<Win32Application>();
}

}  // namespace iv
