#include <windows.h>

#include <algorithm>

#include "ivleaf/Files.h"
#include "ivleaf/Wide.h"
#include "ivleaf/Wiping.h"
#include "platform/WholeFile.h"

namespace iv {

namespace {

using Status = WholeFile::Status;

// The one open handle of a read, closed when the read ends.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

Status StatusAt(const std::string& path) {
  if (path.find('\0') != std::string::npos) return Status::Unreadable;
  if (GetFileAttributesW(ivleaf::Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES)
    return Status::Read;
  const DWORD error = GetLastError();
  return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? Status::Missing
                                                                          : Status::Unreadable;
}

// Reads `handle` to its end; false on a read error or past `limit` bytes.
// Room for `expected` bytes is made at once. A file may hold a password: the
// buffer and the room the text outgrows are wiped.
bool ReadAll(HANDLE handle, std::size_t limit, std::size_t expected, std::string& content) {
  char buffer[64 * 1024];
  std::size_t used = 0;
  struct WipeBuffer {
    char* bytes;
    const std::size_t& used;
    ~WipeBuffer() { ivleaf::WipeBytes(bytes, used); }
  } wipeBuffer{buffer, used};
  content.reserve(std::min(expected, limit) + 1);
  for (;;) {
    const std::size_t room = limit - content.size() + 1;  // one byte more tells "too long"
    DWORD n = 0;
    if (!ReadFile(handle, buffer, static_cast<DWORD>(room < sizeof buffer ? room : sizeof buffer),
                  &n, nullptr))
      return false;
    if (n == 0) return true;
    used = std::max(used, static_cast<std::size_t>(n));
    ivleaf::AppendWiping(content, buffer, n);
    if (content.size() > limit) return false;
  }
}

}  // namespace

WholeFile ReadWholeFile(const std::string& path, std::size_t limit) {
  WholeFile file;
  file.status = StatusAt(path);
  if (file.status != Status::Read) return file;
  file.status = Status::Unreadable;
  // A folder, a device or a pipe is never opened.
  if (!ivleaf::IsRegularFile(path)) return file;
  file.regular = true;

  const Handle handle(CreateFileW(ivleaf::Wide(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (handle.get() == INVALID_HANDLE_VALUE) return file;
  // The path may name something else by now: what is read is what is open.
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handle.get()) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(handle.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    file.regular = false;
    return file;
  }
  const unsigned long long size =
      (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  if (size > limit || !ReadAll(handle.get(), limit, static_cast<std::size_t>(size), file.content)) {
    ivleaf::Wipe(file.content);
    return file;
  }
  file.status = Status::Read;
  return file;
}

bool OwnedByProcessUser(const WholeFile&) { return true; }

bool SomethingAt(const std::string& path) { return StatusAt(path) != Status::Missing; }

}  // namespace iv
