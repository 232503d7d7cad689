#include <windows.h>

#include "ivleaf/Library.h"
#include "ivleaf/Wide.h"

namespace ivleaf {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The system's text for an error code, without its closing line break.
std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = n > 0 ? Narrow(std::wstring_view(text, n)) : std::string();
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  return "error " + std::to_string(code) + (message.empty() ? "" : ": " + message);
}

}  // namespace

void* OpenLibrary(const std::string& path, Binding, std::string* problem) {
  // A path: the DLLs it needs are looked for in its own folder, then in the
  // program's and the system's. A bare name: the program's folder, then the
  // system folders. Neither ever searches the current folder. No error box
  // of the system's for a missing DLL: the caller reports it.
  const DWORD flags = HasFolderPart(path)
                          ? LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS
                          : LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;
  // LoadLibraryExW takes "\" alone between folders.
  std::wstring file = Wide(path);
  for (wchar_t& c : file)
    if (c == L'/') c = L'\\';
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE library = LoadLibraryExW(file.c_str(), nullptr, flags);
  const DWORD error = GetLastError();
  SetErrorMode(oldMode);
  if (library == nullptr) *problem = "cannot load " + path + " (" + SystemMessage(error) + ")";
  return reinterpret_cast<void*>(library);
}

void* LibraryFunction(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

std::string LoadedLibraryPath(void* library) {
  if (library == nullptr) return {};
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(static_cast<HMODULE>(library), buffer.data(),
                                       static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return Narrow(std::wstring_view(buffer.data(), n));
    buffer.resize(buffer.size() * 2);
  }
}

bool IsAbsolutePath(std::string_view path) {
  if (!path.empty() && IsSeparator(path[0])) return true;
  return path.size() >= 3 && path[1] == ':' && IsSeparator(path[2]);
}

bool HasFolderPart(std::string_view path) {
  return path.find_first_of("/\\:") != std::string_view::npos;
}

}  // namespace ivleaf
