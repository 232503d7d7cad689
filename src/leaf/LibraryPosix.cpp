/*
 * Wraps the dynamic linker's dlopen, dlsym and dlinfo, and judges paths by their slashes alone.
 */
#include <dlfcn.h>
#include <link.h>

#include "ivleaf/Library.h"

namespace ivleaf {

void* OpenLibrary(const std::string& path, Binding binding, std::string* problem) {
  const int when = binding == Binding::AtLoad ? RTLD_NOW : RTLD_LAZY;
  // RTLD_LOCAL keeps this library's symbols from resolving references in libraries loaded later.
  void* library = dlopen(path.c_str(), when | RTLD_LOCAL);
  if (library == nullptr) {
    // dlerror() clears its message once read, so a second call would give null.
    const char* reason = dlerror();
    *problem = reason != nullptr ? reason : "cannot load " + path;
  }
  return library;
}

void* LibraryFunction(void* library, const char* name) { return dlsym(library, name); }

std::string LoadedLibraryPath(void* library) {
  link_map* map = nullptr;
  if (library == nullptr || dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
      map->l_name == nullptr)
    return {};
  return map->l_name;
}

bool IsAbsolutePath(std::string_view path) { return path.starts_with('/'); }

bool HasFolderPart(std::string_view path) { return path.find('/') != std::string_view::npos; }

}  // namespace ivleaf
