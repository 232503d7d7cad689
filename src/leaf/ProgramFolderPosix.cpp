/*
 * Finds the running program's file through the /proc/self/exe link and cuts the name at its last
 * slash; a failed readlink gives an empty name and so an empty folder.
 */
#include <unistd.h>

#include <vector>

#include "ivleaf/ProgramFolder.h"

namespace ivleaf {

std::string ProgramFileName() {
  // readlink neither terminates nor reports truncation: grow until it fits.
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    // A full buffer may hold a cut name: 256 bytes read into 256 lead to another try with 512.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(n));
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string ProgramFolder() {
  const std::string file = ProgramFileName();
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) return {};
  return file.substr(0, slash);
}

char FolderSeparator() { return '/'; }

const char* ProgramFileSource() { return "/proc/self/exe"; }

}  // namespace ivleaf
