#include <windows.h>

#include "ivleaf/TraceLine.h"
#include "ivleaf/Wide.h"

namespace ivleaf {

namespace {

void WriteAll(HANDLE handle, const std::string& text) {
  DWORD written = 0;
  WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// %LOCALAPPDATA%\issueview, made when it is missing; "" without LOCALAPPDATA.
std::wstring TraceFolder() {
  wchar_t base[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", base, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  const std::wstring folder = std::wstring(base, n) + L"\\issueview";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

}  // namespace

void WriteTraceLine(const std::string& line) {
  // UTF-8, lines ending in CR LF as Windows' editors expect.
  const std::string text = "issueview: " + line + "\r\n";
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error != nullptr && error != INVALID_HANDLE_VALUE) WriteAll(error, text);

  const std::wstring folder = TraceFolder();
  if (folder.empty()) return;
  // Appending: each write lands at the end, also with two programs writing.
  const HANDLE file = CreateFileW((folder + L"\\trace.log").c_str(), FILE_APPEND_DATA,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  WriteAll(file, text);
  CloseHandle(file);
}

}  // namespace ivleaf
