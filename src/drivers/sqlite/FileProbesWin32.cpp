/*
 * Answers the same questions through the Windows API, with paths converted to wide strings first.
 * As a rule a failed call counts as "no"; the folder probe makes one exception.
 */
#include <windows.h>

#include <array>

#include "FileProbes.h"
#include "ivleaf/Files.h"
#include "ivleaf/Wide.h"

namespace sqlitedrv {

bool InWalMode(const std::string& path) {
  // A device or a pipe is never opened.
  if (!ivleaf::IsRegularFile(path)) return false;
  // Full sharing lets this open succeed beside a process that has the database open for writing,
  // and does not block others meanwhile.
  const HANDLE file = CreateFileW(ivleaf::Wide(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::array<char, kDatabaseHeaderSize> header{};
  DWORD n = 0;
  // The handle is checked again, since the path may have come to name something else after the
  // first check.
  const bool read = GetFileType(file) == FILE_TYPE_DISK &&
                    ReadFile(file, header.data(), kDatabaseHeaderSize, &n, nullptr) &&
                    n == kDatabaseHeaderSize;
  CloseHandle(file);
  return read && IsWalHeader(std::string_view(header.data(), header.size()));
}

bool Exists(const std::string& path) {
  return GetFileAttributesW(ivleaf::Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool OnReadOnlyMount(const std::string& path) {
  wchar_t root[MAX_PATH];
  DWORD flags = 0;
  // The volume's root is found first, because the flags are asked of a volume, not of a file.
  return GetVolumePathNameW(ivleaf::Wide(path).c_str(), root, MAX_PATH) &&
         GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
         (flags & FILE_READ_ONLY_VOLUME) != 0;
}

bool FolderWritable(const std::string& folder) {
  // Access lists decide, so the one sure answer is a file made and removed.
  const std::wstring probe =
      ivleaf::Wide(folder) + L"\\.issueview-probe-" + std::to_wstring(GetCurrentProcessId());
  // CREATE_NEW never touches an existing file, and closing the handle deletes the new one.
  const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  // A file already holding the probe's name counts as writable; every other failure means no.
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_EXISTS;
  CloseHandle(file);
  return true;
}

std::size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

}  // namespace sqlitedrv
