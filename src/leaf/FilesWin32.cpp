#include <windows.h>

#include "ivleaf/Files.h"
#include "ivleaf/Wide.h"

namespace ivleaf {

namespace {

// The attributes of what stands at `path`, or INVALID_FILE_ATTRIBUTES.
DWORD Attributes(const std::string& path) {
  if (path.find('\0') != std::string::npos) return INVALID_FILE_ATTRIBUTES;
  return GetFileAttributesW(Wide(path).c_str());
}

bool Regular(DWORD attributes) {
  return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// A device ("\\.\...", "COM1", "NUL") or a named pipe is never a file of ours.
bool NamesDevice(const std::string& path) {
  return path.starts_with("\\\\.\\") || path.starts_with("//./") ||
         path.starts_with("\\\\?\\pipe") || path.starts_with("\\\\.\\pipe");
}

}  // namespace

bool IsRegularFile(const std::string& path) {
  if (NamesDevice(path)) return false;
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && Regular(attributes);
}

bool IsOtherThanRegularFile(const std::string& path) {
  if (NamesDevice(path)) return true;
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !Regular(attributes);
}

}  // namespace ivleaf
