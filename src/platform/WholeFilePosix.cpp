#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "ivleaf/Wiping.h"
#include "platform/WholeFile.h"

namespace iv {

namespace {

using Status = WholeFile::Status;
using ivleaf::Wipe;
using ivleaf::WipeBytes;

// The one open descriptor of a read, closed when the read ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }

 private:
  int fd_;
};

// stat of `path`; the status that a failure stands for otherwise.
Status StatPath(const std::string& path, struct stat& st) {
  // A NUL inside the name would silently name another file.
  if (path.find('\0') != std::string::npos) return Status::Unreadable;
  if (::stat(path.c_str(), &st) == 0) return Status::Read;
  return (errno == ENOENT || errno == ENOTDIR) ? Status::Missing : Status::Unreadable;
}

// Reads `fd` to its end; false on a read error or past `limit` bytes. The size
// that fstat reports is not trusted: files under /proc report 0, and a file
// may grow while it is read. Room for `expected` bytes is made at once.
bool ReadAll(int fd, std::size_t limit, std::size_t expected, std::string& content) {
  char buffer[64 * 1024];
  std::size_t used = 0;
  struct WipeBuffer {
    char* bytes;
    const std::size_t& used;
    ~WipeBuffer() { WipeBytes(bytes, used); }
  } wipeBuffer{buffer, used};
  content.reserve(std::min(expected, limit) + 1);
  for (;;) {
    const std::size_t room = limit - content.size() + 1;  // one byte more tells "too long"
    const ssize_t n = ::read(fd, buffer, room < sizeof buffer ? room : sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    used = std::max(used, static_cast<std::size_t>(n));
    ivleaf::AppendWiping(content, buffer, static_cast<std::size_t>(n));
    if (content.size() > limit) return false;
  }
}

}  // namespace

WholeFile ReadWholeFile(const std::string& path, std::size_t limit) {
  WholeFile file;
  struct stat st {};
  file.status = StatPath(path, st);
  if (file.status != Status::Read) return file;
  file.status = Status::Unreadable;
  // A pipe, a device, a socket or a folder is never opened: opening a pipe
  // waits for a writer, and opening some devices already does something.
  if (!S_ISREG(st.st_mode)) return file;
  file.regular = true;
  file.owner = st.st_uid;
  file.mode = st.st_mode;
  if (static_cast<unsigned long long>(st.st_size) > limit) return file;

  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) return file;
  // The path may name something else by now: what is read is what is open.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    file.regular = false;
    return file;
  }
  file.owner = st.st_uid;
  file.mode = st.st_mode;
  if (!ReadAll(fd.get(), limit, static_cast<std::size_t>(st.st_size), file.content)) {
    Wipe(file.content);
    return file;
  }
  file.status = Status::Read;
  return file;
}

bool OwnedByProcessUser(const WholeFile& file) { return file.owner == geteuid(); }

bool SomethingAt(const std::string& path) {
  struct stat st {};
  return StatPath(path, st) != Status::Missing;
}

}  // namespace iv
