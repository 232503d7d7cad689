#include "ReadOnlyOpening.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "SqliteApi.h"

namespace sqlitedrv {
namespace {

// The database header: "SQLite format 3\0", then at offsets 18 and 19 the
// file format's write and read versions, 2 for WAL mode.
constexpr std::size_t kHeaderSize = 20;
constexpr char kMagic[] = "SQLite format 3";

bool InWalMode(const std::string& path) {
  // Without blocking: a named pipe in place of the file must not hang here.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  std::array<unsigned char, kHeaderSize> header{};
  struct stat info {};
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const bool read =
      regular && pread(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size());
  close(fd);
  return read && std::memcmp(header.data(), kMagic, sizeof kMagic) == 0 && header[18] == 2 &&
         header[19] == 2;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// True when `path` lies on a file system mounted read-only.
bool OnReadOnlyMount(const std::string& path) {
  struct statvfs info {};
  return statvfs(path.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

}  // namespace

std::string UriPath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || std::strchr("/-._~", c) != nullptr;
    if (plain && byte != 0) {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xF];
    }
  }
  return uri;
}

Opening ReadOnlyOpening(const std::string& path) {
  if (!InWalMode(path) || Exists(path + "-wal")) return {path, SQLITE_OPEN_READONLY, ""};
  // SQLite's "immutable" promises that nothing changes the file while it is
  // open; a writer that came anyway would be read half-written. Only a
  // read-only mount keeps that promise, and only there is it needed: a WAL
  // reader could create neither side file on it.
  if (OnReadOnlyMount(path)) {
    return {"file:" + UriPath(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, ""};
  }
  // Elsewhere SQLite makes the side files at the first read, and refuses it
  // in its own unclear words ("attempt to write a readonly database") where
  // the folder does not let it.
  const std::string folder = path.substr(0, std::max<std::size_t>(path.rfind('/'), 1));
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return {path, SQLITE_OPEN_READONLY,
            "The WAL-mode database " + path + " has no -wal file, and SQLite cannot make " +
                "its -wal and -shm files in " + folder + ", which this user may not write"};
  }
  return {path, SQLITE_OPEN_READONLY, ""};
}

}  // namespace sqlitedrv
