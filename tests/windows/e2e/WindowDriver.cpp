// The end-to-end tests' driver on Windows: starts the program, and drives
// and reads its windows the way a person's clicks and a screen reader do,
// through the messages of the platform's own controls (BM_CLICK, WM_CLOSE,
// GetWindowTextW). One command a line on standard input, one answer a line
// on standard output ("ok ...", or "error <what>"); texts in answers have
// "\", tab and line breaks escaped as \\, \t, \n and \r.
//
//   start <program>           starts it, its folder the current folder
//   form <button>             waits until the window TForm1 is visible and
//                             has a button of that caption
//   press <button>            BM_CLICK on it, then WaitForInputIdle
//   box                       waits for a message box of the program:
//                             "ok <caption>\t<text>"
//   no_box <milliseconds>     fails if a box comes up within that time
//   close_box                 presses the box's OK and waits until it has gone
//   escape                    Escape to the program's window
//   close                     asks the main window to close (WM_CLOSE)
//   exit                      waits until the program has ended: "ok <status>"
//
// Every wait gives up after the seconds of the first argument.

#include <windows.h>

#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ivleaf/Wide.h"

namespace {

using ivleaf::Narrow;
using ivleaf::Wide;

DWORD gTimeoutMs = 30000;
PROCESS_INFORMATION gProcess{};

struct Failed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

std::string TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int n = GetWindowTextW(window, text.data(), length + 1);
  return Narrow(std::wstring_view(text.data(), static_cast<std::size_t>(n > 0 ? n : 0)));
}

std::string ClassOf(HWND window) {
  wchar_t name[256];
  const int n = GetClassNameW(window, name, 256);
  return Narrow(std::wstring_view(name, static_cast<std::size_t>(n > 0 ? n : 0)));
}

bool OfProgram(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  return pid == gProcess.dwProcessId;
}

// Polls `probe` until it gives a window, for at most the timeout.
template <class Probe>
HWND WaitFor(Probe probe, const std::string& what, DWORD timeoutMs = gTimeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    if (HWND found = probe()) return found;
    if (GetTickCount64() > deadline) throw Failed("timed out waiting for " + what);
    Sleep(50);
  }
}

HWND Form() {
  HWND form = FindWindowW(L"TForm1", nullptr);
  return form != nullptr && OfProgram(form) && IsWindowVisible(form) ? form : nullptr;
}

HWND Button(const std::string& caption) {
  HWND form = Form();
  if (form == nullptr) return nullptr;
  struct Search {
    std::string caption;
    HWND found = nullptr;
  } search{caption};
  EnumChildWindows(
      form,
      [](HWND child, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        if (ClassOf(child) == "Button" && TextOf(child) == s->caption) {
          s->found = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A message box of the program: a visible dialog window of its process.
HWND Box() {
  struct Search {
    HWND found = nullptr;
  } search;
  EnumWindows(
      [](HWND window, LPARAM p) -> BOOL {
        if (OfProgram(window) && IsWindowVisible(window) && ClassOf(window) == "#32770") {
          reinterpret_cast<Search*>(p)->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The box's text: its static controls that hold text, in their order.
std::string BoxText(HWND box) {
  std::vector<std::string> texts;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM p) -> BOOL {
        if (ClassOf(child) == "Static") {
          std::string text = TextOf(child);
          if (!text.empty()) reinterpret_cast<std::vector<std::string>*>(p)->push_back(text);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&texts));
  std::string joined;
  for (const std::string& text : texts) joined += (joined.empty() ? "" : "\n") + text;
  return joined;
}

std::string Run(const std::string& command, const std::string& argument) {
  if (command == "start") {
    std::wstring line = L"\"" + Wide(argument) + L"\"";
    const std::wstring program = Wide(argument);
    const std::wstring folder = program.substr(0, program.find_last_of(L"\\/"));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &gProcess))
      throw Failed("cannot start " + argument + ": error " + std::to_string(GetLastError()));
    return std::to_string(gProcess.dwProcessId);
  }
  if (gProcess.hProcess == nullptr) throw Failed("no program started");
  if (command == "form") {
    WaitFor([&] { return Button(argument); }, "Form1 with its button " + argument);
    return {};
  }
  if (command == "press") {
    HWND button = WaitFor([&] { return Button(argument); }, "the button " + argument);
    // Posted: a click's handler may show a box and wait in its loop.
    PostMessageW(button, BM_CLICK, 0, 0);
    WaitForInputIdle(gProcess.hProcess, gTimeoutMs);
    return {};
  }
  if (command == "box") {
    HWND box = WaitFor(Box, "a box");
    // Its text is set when the box is made; a moment for it to be laid out.
    WaitForInputIdle(gProcess.hProcess, gTimeoutMs);
    return TextOf(box) + "\t" + BoxText(box);
  }
  if (command == "no_box") {
    const ULONGLONG deadline = GetTickCount64() + std::stoul(argument);
    while (GetTickCount64() < deadline) {
      if (HWND box = Box()) throw Failed("a box came up: " + BoxText(box));
      Sleep(50);
    }
    return {};
  }
  if (command == "close_box") {
    HWND box = WaitFor(Box, "a box");
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    WaitFor([box] { return IsWindow(box) && IsWindowVisible(box) ? nullptr : box; },
            "the box to go");
    return {};
  }
  if (command == "escape") {
    HWND form = WaitFor(Form, "Form1");
    PostMessageW(form, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageW(form, WM_KEYUP, VK_ESCAPE, 1 | (1u << 30) | (1u << 31));
    return {};
  }
  if (command == "close") {
    HWND form = WaitFor(Form, "Form1");
    PostMessageW(form, WM_CLOSE, 0, 0);
    return {};
  }
  if (command == "exit") {
    if (WaitForSingleObject(gProcess.hProcess, gTimeoutMs) != WAIT_OBJECT_0)
      throw Failed("the program did not end");
    DWORD status = 0;
    GetExitCodeProcess(gProcess.hProcess, &status);
    return std::to_string(status);
  }
  throw Failed("unknown command " + command);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) gTimeoutMs = static_cast<DWORD>(std::stod(argv[1]) * 1000);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t space = line.find(' ');
    const std::string command = line.substr(0, space);
    const std::string argument = space == std::string::npos ? "" : line.substr(space + 1);
    try {
      std::cout << "ok " << Escaped(Run(command, argument)) << std::endl;
    } catch (const std::exception& e) {
      std::cout << "error " << Escaped(e.what()) << std::endl;
    }
  }
  // The program is left to the harness, which ends what it started.
  return 0;
}
