// The Win32 window: the form and its buttons as another program finds them
// (class names, control IDs, window texts), the keyboard, the boxes, a close
// request under a box, and the wait for a call.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestComponents.h"
#include "core/BlockingCall.h"
#include "core/Errors.h"
#include "ivleaf/Wide.h"
#include "ui/Application.h"
#include "ui/MessageBox.h"
#include "ui/win32/Win32Parts.h"

namespace iv {
namespace {

using ivleaf::Narrow;

// Every wait below guards against a hang only.
std::chrono::seconds Watchdog() {
  // Without the variable the limit is 20 seconds; a factor of 3 gives 60. Zero, a negative number
  // or text that is no number counts as 1, so the limit does not drop below 20.
  const char* factor = std::getenv("IV_TEST_TIME_FACTOR");
  return std::chrono::seconds(20 * (factor ? std::max(1, std::atoi(factor)) : 1));
}

// Handles the window thread's messages until `done` holds (false: the
// watchdog ran out).
template <class Done>
bool PumpUntil(Done done) {
  const auto end = std::chrono::steady_clock::now() + Watchdog();
  // The condition is tested before any message is handled, so one that already holds returns at
  // once and leaves the queue as it was.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // Wakes for new input or after 50 ms at the latest, so a condition that changes without a
    // message, and the time limit, are still looked at regularly.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) win32::DispatchOne(m);
  }
  return true;
}

std::string Text(HWND window) {
  // Room for 1023 characters and the NUL; a longer window text is cut.
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return Narrow(text);
}

std::string ClassName(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return Narrow(name);
}

// The main form, made through the application and shown, active, with the
// focus on its first button.
struct ShownForm {
  ShownForm() {
    // Set before CreateForm, which is handed only the pointer to fill in and no class name.
    TTestForm::nextClassName = "TMainWindow";
    Application->CreateForm(raw);
    // From here on `form` owns the object; `raw` only received it from CreateForm.
    form.reset(raw);
    form->ShowAtStoredBounds();
    window = win32::FormHandle(*form);
    SetForegroundWindow(window);
    // The buttons are fetched by control ID, 101 and 102, as another program would look them up.
    button1 = GetDlgItem(window, 101);
    button2 = GetDlgItem(window, 102);
    // The focus may arrive only through messages, so they are handled until it does. EXPECT is
    // used because googletest's ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == button1; }));
  }
  TTestForm* raw = nullptr;
  std::unique_ptr<TTestForm> form;
  HWND window = nullptr;
  HWND button1 = nullptr;
  HWND button2 = nullptr;
};

TEST(Window, IsFoundByClassAndCaptionWithItsButtonsAtTheirStoredBounds) {
  ShownForm shown;
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // The sizes and positions below are pixel values for 96 dpi, so at another setting the test ends
  // here instead of reporting each of them.
  ASSERT_EQ(dpi, 96);
  // Searches by class name and caption together, so both must be right for the window to be found.
  EXPECT_EQ(FindWindowW(ivleaf::Wide(shown.form->GetClassInfo().name).c_str(), L"Form1"),
            shown.window);
  RECT outer;
  GetWindowRect(shown.window, &outer);
  // Screen coordinates of the whole window, frame and caption included.
  EXPECT_EQ(outer.left, 190);
  EXPECT_EQ(outer.top, 104);
  EXPECT_EQ(outer.right - outer.left, 831);
  EXPECT_EQ(outer.bottom - outer.top, 142);
  EXPECT_TRUE(IsWindowVisible(shown.window));
  EXPECT_EQ(shown.form->Width(), 831);

  // `at` is the button's top left corner within the form's client area, not on the screen.
  struct Expected {
    HWND button;
    const char* caption;
    POINT at;
  } expected[] = {{shown.button1, "Button1", {88, 16}}, {shown.button2, "Button2", {232, 16}}};
  // Starts as null because the first button must have no sibling before it; after that each button
  // must directly follow the one checked last.
  HWND previous = nullptr;
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.caption);
    ASSERT_NE(e.button, nullptr);
    EXPECT_EQ(ClassName(e.button), "Button");
    EXPECT_EQ(Text(e.button), e.caption);
    RECT r;
    GetWindowRect(e.button, &r);
    POINT at{r.left, r.top};
    // GetWindowRect gives screen coordinates; converting them makes the result independent of
    // where the form stands and how thick its frame is.
    ScreenToClient(shown.window, &at);
    EXPECT_EQ(at.x, e.at.x);
    EXPECT_EQ(at.y, e.at.y);
    EXPECT_EQ(r.right - r.left, 145);
    EXPECT_EQ(r.bottom - r.top, 49);
    const LONG_PTR style = GetWindowLongPtrW(e.button, GWL_STYLE);
    EXPECT_TRUE(style & WS_TABSTOP);
    EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON);  // not the default button
    // The children's order is the tab order.
    EXPECT_EQ(GetWindow(e.button, GW_HWNDPREV), previous);
    previous = e.button;
  }
}

TEST(Window, ReadsTheRegionalSettingsAgainWhenTheSystemAnnouncesTheirChange) {
  ShownForm shown;
  int reads = 0;
  Application->SetOnRegionalSettingsChanged([&] { ++reads; });
  // `reads` is the running total after each message, not the number for that message: "intl" makes
  // it 1, "Policy" and no name leave it there, and the second "intl" makes it 2.
  struct {
    const wchar_t* area;  // null: no area named
    int reads;
  } cases[] = {{L"intl", 1}, {L"Policy", 1}, {nullptr, 1}, {L"intl", 2}};
  for (const auto& c : cases) {
    // Sent, not posted, so the window has handled the message when the count is compared.
    SendMessageW(shown.window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(c.area));
    EXPECT_EQ(reads, c.reads) << (c.area ? Narrow(c.area) : "(none)");
  }
  // The handler refers to the local `reads`, so it is removed before that goes out of scope.
  Application->SetOnRegionalSettingsChanged({});
}

struct KeyboardCase {
  const char* name;
  std::vector<std::pair<WORD, bool>> keys;  // virtual key, with Shift
  // The single entry expected in the form's `calls` once the keys are handled.
  std::string call;
};
void PrintTo(const KeyboardCase& c, std::ostream* os) { *os << c.name; }

class Keyboard : public ::testing::TestWithParam<KeyboardCase> {};

// Builds the key strokes in the order a hand makes them: Shift down, key down, key up, Shift up.
// Without Shift only the middle two are sent.
void Press(WORD key, bool shift) {
  std::vector<INPUT> in;
  auto add = [&](WORD k, bool up) {
    INPUT i = {};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = k;
    i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    in.push_back(i);
  };
  if (shift) add(VK_SHIFT, false);
  add(key, false);
  add(key, true);
  if (shift) add(VK_SHIFT, true);
  // One call for all events, so that no other input can come in between them.
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

TEST_P(Keyboard, FocusStartsOnButton1AndKeysPressTheFocusedButton) {
  ShownForm shown;
  for (const auto& [key, shift] : GetParam().keys) {
    // Read before the key is sent, so that the wait below compares with the button that had the
    // focus until then.
    const HWND before = GetFocus();
    Press(key, shift);
    // The next key goes to whichever window has the focus, so a Tab must have taken effect first;
    // otherwise a Return after it could press the old button.
    if (key == VK_TAB) {
      ASSERT_TRUE(PumpUntil([&] { return GetFocus() != before; }));
    }
  }
  ASSERT_TRUE(PumpUntil([&] { return !shown.form->calls.empty(); }));
  // Compares the whole list, so a wrong handler or a further call recorded by then fails as well.
  EXPECT_EQ(shown.form->calls, std::vector<std::string>{GetParam().call});
}

// With two buttons, Tab twice comes back to Button1, and so does Tab followed by Shift+Tab. The
// names become part of the test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Table, Keyboard,
    ::testing::Values(
        KeyboardCase{"Return", {{VK_RETURN, false}}, "Button1Click:Button1"},
        KeyboardCase{"Space", {{VK_SPACE, false}}, "Button1Click:Button1"},
        KeyboardCase{"TabReturn", {{VK_TAB, false}, {VK_RETURN, false}}, "Button2Click:Button2"},
        KeyboardCase{"TabSpace", {{VK_TAB, false}, {VK_SPACE, false}}, "Button2Click:Button2"},
        KeyboardCase{"TabBackReturn",
                     {{VK_TAB, false}, {VK_TAB, true}, {VK_RETURN, false}},
                     "Button1Click:Button1"},
        KeyboardCase{"TabTabWrapsAround",
                     {{VK_TAB, false}, {VK_TAB, false}, {VK_RETURN, false}},
                     "Button1Click:Button1"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a box showed while it was up, read by another thread as another
// program would, which then closes it (or asks the form to close).
struct SeenBox {
  std::string caption;
  std::string text;
  bool icon = false;
  // Starts as true, which the tests of the error and value boxes reject, so a watcher that finds
  // no box does not pass for a disabled form.
  bool formEnabled = true;
};

bool HasIcon(HWND box) {
  bool found = false;
  // A callback for Windows cannot capture, so the address of `found` travels through the LPARAM.
  EnumChildWindows(
      box,
      [](HWND child, LPARAM seen) -> BOOL {
        // A static control of the icon type counts only when it really holds an icon; an empty one
        // does not.
        if (ClassName(child) == "Static" &&
            (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
            SendMessageW(child, STM_GETICON, 0, 0) != 0)
          *reinterpret_cast<bool*>(seen) = true;
        // TRUE goes on to the next child; the result is already kept in `found`.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Waits for the box of this process, reads it, then posts `closing` to
// the box (or to `form`, when given).
std::thread WatchBox(SeenBox& seen, HWND form, bool closeForm) {
  const DWORD process = GetCurrentProcessId();
  // The window thread is held inside the call that shows the box, so the reading needs a thread of
  // its own. It writes to `seen` without a lock; the caller must join it before reading and keep
  // `seen` alive until then.
  return std::thread([&seen, form, closeForm, process] {
    const auto end = std::chrono::steady_clock::now() + Watchdog();
    while (std::chrono::steady_clock::now() < end) {
      HWND box = nullptr;
      // Passing the last hit back in continues the search behind it. Dialogs of other processes
      // and hidden ones are passed over, and when none is left `box` is null and the search starts
      // again after 20 ms.
      while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(box, &owner);
        if (owner == process && IsWindowVisible(box)) break;
      }
      if (box) {
        seen.caption = Text(box);
        // Larger than the longest text expected, 32768 characters and the line about the cut.
        wchar_t text[40000] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 40000);
        seen.text = Narrow(text);
        seen.icon = HasIcon(box);
        // Read while the box is still up, because the form is expected to be enabled again
        // afterwards.
        seen.formEnabled = IsWindowEnabled(form) != FALSE;
        // Posted, so this thread does not wait for an answer. Closing the form sends the box
        // nothing itself; otherwise the box gets the command its OK button would send.
        if (closeForm)
          PostMessageW(form, WM_CLOSE, 0, 0);
        else
          PostMessageW(box, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(20);
    }
  });
}

TEST(Boxes, ErrorBoxHasTheTitleTheStopIconAndThePeriodAndGivesTheFocusBack) {
  ShownForm shown;
  // ShownForm leaves the focus on Button1, so finding it on Button2 at the end shows that it was
  // given back and not set anew.
  SetFocus(shown.button2);
  SeenBox seen;
  // Started first, since ShowException does not return until the box is closed.
  std::thread watcher = WatchBox(seen, shown.window, false);
  Application->ShowException(EDatabaseError("Table zorud21 does not exist"));
  // Joining comes before the checks: only then are the watcher's writes to `seen` complete and
  // visible here.
  watcher.join();
  EXPECT_EQ(seen.caption, Application->Title());
  EXPECT_EQ(seen.text, "Table zorud21 does not exist.");
  EXPECT_TRUE(seen.icon);
  EXPECT_FALSE(seen.formEnabled) << "the form took input under the box";
  EXPECT_TRUE(IsWindowEnabled(shown.window));
  EXPECT_EQ(GetFocus(), shown.button2);
  EXPECT_EQ(GetActiveWindow(), shown.window);
}

struct ValueCase {
  const char* name;
  std::string value;
  std::string shown;
};
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class ValueBox : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueBox, ShowsTheTextWithoutAnIcon) {
  ShownForm shown;
  SeenBox seen;
  std::thread watcher = WatchBox(seen, shown.window, false);
  ShowMessage(GetParam().value);
  watcher.join();
  EXPECT_EQ(seen.caption, Application->Title());
  EXPECT_EQ(seen.text, GetParam().shown);
  EXPECT_FALSE(seen.icon);
  EXPECT_FALSE(seen.formEnabled);
  EXPECT_TRUE(IsWindowEnabled(shown.window));
}

// In "a&b&&c\td" the single "&" goes, the pair becomes one, and "ab&c" fills four columns, so the
// tab adds four spaces. The length 7 keeps the NUL and "two" in the value, to show that they are
// cut off. 40000 bytes are cut to 32 * 1024 = 32768, and a line below says so.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueBox,
    ::testing::Values(ValueCase{"Plain", "the issue", "the issue"},
                      ValueCase{"AmpersandAndTab", "a&b&&c\td", "ab&c    d"},
                      ValueCase{"UpToTheNul", std::string("one\0two", 7), "one"},
                      ValueCase{"Empty", "", ""},
                      ValueCase{"LongerThanTheCut", std::string(40000, 'x'),
                                std::string(32 * 1024, 'x') +
                                    "\n\nOnly the first 32768 of 40000 bytes are shown."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Boxes, ACloseRequestUnderABoxIsTakenWhenItComes) {
  ShownForm shown;
  SeenBox seen;
  // `true` sends the close request to the form, so the box gets no OK from the watcher.
  std::thread watcher = WatchBox(seen, shown.window, true);
  Application->ShowException(EDatabaseError("shown"));  // returns without an OK
  watcher.join();
  EXPECT_EQ(seen.text, "shown.");
  EXPECT_FALSE(IsWindowVisible(shown.window));
  MSG quit;
  // Takes the quit message out of the queue too, so that a later test's message loop does not meet
  // it.
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "no quit message";
}

// What a call waits on until its cancel opens it.
class Gate {
 public:
  void Open() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    // Called after the lock is released, so a woken thread does not run straight into a held
    // mutex.
    opened_.notify_all();
  }
  void WaitOpen() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition covers a wake-up without cause and an Open that came before the wait, which
    // then returns at once.
    opened_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  // Nothing sets it back, so a gate opens once and each call gets a new one.
  bool open_ = false;
};

// Seen from a timer, which only runs once the window answers during the call.
struct DuringTheCall {
  bool ran = false;
  bool underWay = false;
  bool busyCursor = false;
  bool secondRefused = false;
};
// A timer callback receives no pointer of the caller's, so the test leaves the address of its
// result here before it sets the timer.
DuringTheCall* during = nullptr;

void CALLBACK LookDuringTheCall(HWND, UINT, UINT_PTR id, DWORD) {
  // The timer would repeat; stopping it first makes this run a single look.
  KillTimer(nullptr, id);
  during->ran = true;
  during->underWay = Application->CallUnderWay();
  during->busyCursor = GetCursor() == LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT));
  try {
    // Tried while the first call is still waiting: it must be refused with EAbort. Both functions
    // are empty, so a call that was accepted would have nothing to do.
    RunBlocking([] {}, [] {});
  } catch (const EAbort&) {
    during->secondRefused = true;
  }
}

TEST(Wait, AWaitingCallAnswersDropsInputAndEscapeCancelsIt) {
  ShownForm shown;
  DuringTheCall seen;
  during = &seen;
  // Set before the call; its messages reach the callback only when this thread handles messages,
  // and from here to the end of the call only RunBlocking does so.
  SetTimer(nullptr, 0, 10, &LookDuringTheCall);
  // Input that is queued when the call starts: a click, then Escape.
  PostMessageW(shown.button2, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageW(shown.button2, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  // The click before it must be dropped, while Escape must reach the call as its cancel.
  PostMessageW(shown.button1, WM_KEYDOWN, VK_ESCAPE, 1);
  Gate gate;
  int cancels = 0;
  // The work waits at the gate, Escape runs the cancel, the cancel opens the gate, and the work
  // then throws. The error has to come out of RunBlocking here, in the thread that made the call.
  EXPECT_THROW(RunBlocking(
                   [&] {
                     gate.WaitOpen();
                     throw EDatabaseError("stopped by its cancel");
                   },
                   [&] {
                     ++cancels;
                     gate.Open();
                   }),
               EDatabaseError);
  during = nullptr;
  EXPECT_TRUE(seen.ran) << "the window did not answer during the call";
  EXPECT_TRUE(seen.underWay);
  EXPECT_TRUE(seen.busyCursor);
  EXPECT_TRUE(seen.secondRefused);
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(Application->CallUnderWay());
  PumpUntil([] { return true; });
  // Handles what is still queued, so that a click merely held back during the call would now show
  // up in `calls`.
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) win32::DispatchOne(m);
  EXPECT_EQ(shown.form->calls, std::vector<std::string>{}) << "input reached the window";
}

// Last in its own run: the tool ends after it (the test command runs it so).
TEST(WaitThenClose, ClosingTheWindowCancelsTheCallAndEndsTheTool) {
  ShownForm shown;
  // Queued before the call starts, so it is RunBlocking that meets the close request while the
  // work waits.
  PostMessageW(shown.window, WM_CLOSE, 0, 0);
  Gate gate;
  int cancels = 0;
  // Unlike the call above, the work ends without an error once the gate opens, so RunBlocking
  // returns normally although it was cancelled.
  RunBlocking([&] { gate.WaitOpen(); },
              [&] {
                ++cancels;
                gate.Open();
              });
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(IsWindow(shown.window));  // the window stays until the tool ends
  // After the close request no new call is taken, not even one that has nothing to do.
  EXPECT_THROW(RunBlocking([] {}, [] {}), EAbort);
  MSG quit;
  EXPECT_TRUE(PumpUntil([&] { return PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE); }));
}

}  // namespace
}  // namespace iv
