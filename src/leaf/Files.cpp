/*
 * Tells regular files from other things by stat(), which follows links, and asks the dynamic
 * linker which file a loaded library came from.
 */
#include "ivleaf/Files.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

namespace ivleaf {

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsOtherThanRegularFile(const std::string& path) {
  struct stat st {};
  // A failed stat() gives false here too, as in IsRegularFile.
  return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

std::string LoadedLibraryPath(void* library) {
  link_map* map = nullptr;
  if (library == nullptr || dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
      map->l_name == nullptr)
    return {};
  return map->l_name;
}

}  // namespace ivleaf
