/*
 * Sorts paths by stat(), which follows links; where it fails both functions answer false, so
 * neither negates the other.
 */
#include <sys/stat.h>

#include "ivleaf/Files.h"

namespace ivleaf {

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsOtherThanRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

}  // namespace ivleaf
