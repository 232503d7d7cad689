#pragma once
// Reading a whole outside file (the registry file, the configuration files,
// the credentials file) without ever blocking or running out of memory.
//
// Whatever stands at the path is looked at first (stat), so that a named pipe
// or a device is never opened at all; a regular file is then opened without
// blocking (O_NONBLOCK), checked again on the open descriptor (fstat, in case
// the path was swapped meanwhile) and read up to a bound. On Windows the same
// by GetFileAttributesW, then CreateFileW and GetFileType on the handle. Anything else at
// the path, or a file past the bound, reads as "cannot be read": the caller
// gives the same answer as for a file it may not open.

#include <cstddef>
#include <string>

namespace iv {

// Configuration files are a few hundred bytes; a file past this bound is not
// one, and is refused rather than read into memory.
inline constexpr std::size_t kWholeFileLimit = 1024 * 1024;

struct WholeFile {
  enum class Status {
    Read,        // `content` holds the whole file
    Missing,     // nothing at the path (or a component of it is not a folder)
    Unreadable,  // something is there, but not a regular file that could be read whole
  };
  Status status = Status::Missing;
  std::string content;
  // A regular file stands at the path: its owner and mode as stat gave them,
  // also when it could not be read (on Windows both 0: access is the file's
  // access list).
  bool regular = false;
  unsigned long owner = 0;
  unsigned long mode = 0;
};

// The file at `path`, read by the rules above; at most `limit` bytes.
WholeFile ReadWholeFile(const std::string& path, std::size_t limit = kWholeFileLimit);

// The file's owner is the user the process runs as (the effective user; on
// Windows, where `owner` is 0, always true).
bool OwnedByProcessUser(const WholeFile& file);

// True when something is at `path`, by the same rule as Status::Missing.
bool SomethingAt(const std::string& path);

}  // namespace iv
