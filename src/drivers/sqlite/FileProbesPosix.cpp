/*
 * Answers the questions about a database file with POSIX calls. A call that fails counts as "no",
 * so callers cannot tell an error from a negative answer.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>

#include "FileProbes.h"

namespace sqlitedrv {

bool InWalMode(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  std::array<char, kDatabaseHeaderSize> header{};
  struct stat info {};
  // The type is asked of the open descriptor, so the file checked is the file read. A file shorter
  // than the header fails the size comparison.
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const bool read =
      regular && pread(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size());
  close(fd);
  return read && IsWalHeader(std::string_view(header.data(), header.size()));
}

bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

bool OnReadOnlyMount(const std::string& path) {
  struct statvfs info {};
  return statvfs(path.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

bool FolderWritable(const std::string& folder) {
  // Making a file needs search permission as well as write; AT_EACCESS checks the effective user,
  // not the real one.
  return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::size_t LastSeparator(const std::string& path) { return path.rfind('/'); }

}  // namespace sqlitedrv
