// The wait gate on Win32: a message loop of its own that lets through what
// paints and moves the windows and drops the input to them.
#include "ui/WaitGate.h"

#include <windows.h>

#include "ui/win32/Win32Parts.h"

namespace iv {

namespace {

bool IsDroppedInput(const MSG& m) {
  // Alt+F4 goes on to become a close request; the frame's buttons (the
  // close button among them) are the non-client area's and go on too.
  if (m.message == WM_SYSKEYDOWN && m.wParam == VK_F4) return false;
  if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) return true;
  if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) return true;
  return false;
}

}  // namespace

struct TWaitGate::State final : win32::Gate {
  explicit State(std::function<void(bool close)> c) : cancel(std::move(c)) {
    win32::SetActiveGate(this);
    previousCursor = SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
  }
  ~State() {
    win32::SetActiveGate(nullptr);
    if (quitTaken) PostQuitMessage(quitCode);
    SetCursor(previousCursor ? previousCursor
                             : LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  void CloseRequested() override { cancel(true); }

  std::function<void(bool close)> cancel;
  HCURSOR previousCursor = nullptr;
  // A quit message taken here, kept for the event loop, which ends on it.
  bool quitTaken = false;
  int quitCode = 0;
};

TWaitGate::TWaitGate(std::function<void(bool close)> cancel)
    : state_(std::make_unique<State>(std::move(cancel))) {}

TWaitGate::~TWaitGate() = default;

void TWaitGate::ProcessEvents() {
  MsgWaitForMultipleObjectsEx(0, nullptr, kTickMilliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      state_->quitTaken = true;
      state_->quitCode = static_cast<int>(m.wParam);
      continue;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE && (m.lParam & (1 << 30)) == 0) {
      state_->cancel(false);
      continue;
    }
    if (IsDroppedInput(m)) continue;
    win32::Guarded([&m] {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    });
  }
}

void WakeEventLoop() { PostThreadMessageW(win32::WindowThread(), WM_NULL, 0, 0); }

}  // namespace iv
