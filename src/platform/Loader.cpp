#include "platform/Loader.h"

#include <dlfcn.h>

#include <string>

#include "ivleaf/Files.h"
#include "platform/ProgramPath.h"
#include "platform/Trace.h"

namespace iv {

namespace {

// dlopen of `path`, traced under `name`, the name asked for. The handle is
// deliberately never closed: a driver library stays loaded for the rest of
// the run.
void* Open(const std::string& name, const std::string& path) {
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library != nullptr)
    Trace("driver library ", name, ": loaded ", ivleaf::LoadedLibraryPath(library));
  else
    Trace("driver library ", name, ": not loaded: ", dlerror());
  return library;
}

}  // namespace

void* LoadLibrary(std::string_view fileName) {
  if (fileName.empty()) return nullptr;
  const std::string name(fileName);
  // Embedded NULs would silently shorten the name handed to the loader.
  if (name.find('\0') != std::string::npos) return nullptr;
  if (name.front() == '/') {
    if (ivleaf::IsRegularFile(name)) return Open(name, name);
    Trace("driver library ", name, ": not loaded: not a regular file");
    return nullptr;
  }

  const std::string besideProgram = ProgramFolder() + "/" + name;
  if (name.find('/') != std::string::npos) {
    if (ivleaf::IsRegularFile(besideProgram)) return Open(name, besideProgram);
    Trace("driver library ", name, ": not loaded: ", besideProgram, " is not a regular file");
    return nullptr;
  }
  if (ivleaf::IsRegularFile(besideProgram)) return Open(name, besideProgram);
  // A bare name without "/" makes dlopen search the system's library path
  // (LD_LIBRARY_PATH, the cache, the default folders), never the current
  // directory.
  return Open(name, name);
}

void* FindFunction(void* library, std::string_view name) {
  if (library == nullptr) return nullptr;
  const std::string symbol(name);
  if (symbol.empty() || symbol.find('\0') != std::string::npos) return nullptr;
  return dlsym(library, symbol.c_str());
}

}  // namespace iv
