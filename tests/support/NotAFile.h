#pragma once
// Things other than a regular file, put where a test's code expects a file:
// a named pipe (which a blocking open would wait on for good), the endless
// device /dev/zero, a folder, and a file past the bound of whole-file reading
// (the file that is there, grown by NUL bytes that the readers would skip as
// empty lines; sparse, so it costs no disk).

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/WholeFile.h"

namespace iv {

namespace testfiles {

enum class NotAFile { Fifo, DevZero, Folder, TooLarge };

inline const char* NameOf(NotAFile kind) {
  switch (kind) {
    case NotAFile::Fifo:
      return "a named pipe";
    case NotAFile::DevZero:
      return "a link to /dev/zero";
    case NotAFile::Folder:
      return "a folder";
    case NotAFile::TooLarge:
      return "a file past the bound";
  }
  return "?";
}

inline void PrintTo(NotAFile kind, std::ostream* os) { *os << NameOf(kind); }

// Replaces whatever is at `path` by `kind`; TooLarge grows the file there.
inline void PutInPlace(const std::string& path, NotAFile kind) {
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(path).parent_path());
  if (kind != NotAFile::TooLarge) fs::remove_all(path);
  bool made = false;
  switch (kind) {
    case NotAFile::Fifo:
      made = ::mkfifo(path.c_str(), 0600) == 0;
      break;
    case NotAFile::DevZero:
      made = ::symlink("/dev/zero", path.c_str()) == 0;
      break;
    case NotAFile::Folder:
      made = fs::create_directory(path);
      break;
    case NotAFile::TooLarge:
      std::ofstream(path, std::ios::binary | std::ios::app).flush();
      made = ::truncate(path.c_str(), kWholeFileLimit + 1) == 0;
      break;
  }
  if (!made) throw std::runtime_error("cannot put " + std::string(NameOf(kind)) + " at " + path);
}

inline constexpr NotAFile kEveryKind[] = {NotAFile::Fifo, NotAFile::DevZero, NotAFile::Folder,
                                          NotAFile::TooLarge};

}  // namespace testfiles

}  // namespace iv
