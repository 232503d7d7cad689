#include "platform/Loader.h"

#include <string>

#include "ivleaf/Files.h"
#include "ivleaf/Library.h"
#include "platform/ProgramPath.h"
#include "platform/Trace.h"

namespace iv {

namespace {

// The system's loader on `path`, traced under `name`, the name asked for.
// The handle is deliberately never closed: a driver library stays loaded for
// the rest of the run.
void* Open(const std::string& name, const std::string& path) {
  std::string problem;
  void* library = ivleaf::OpenLibrary(path, ivleaf::Binding::AtLoad, &problem);
  if (library != nullptr)
    Trace("driver library ", name, ": loaded ", ivleaf::LoadedLibraryPath(library));
  else
    Trace("driver library ", name, ": not loaded: ", problem);
  return library;
}

}  // namespace

void* LoadLibraryFile(std::string_view fileName) {
  if (fileName.empty()) return nullptr;
  const std::string name(fileName);
  // Embedded NULs would silently shorten the name handed to the loader.
  if (name.find('\0') != std::string::npos) return nullptr;
  if (ivleaf::IsAbsolutePath(name)) {
    if (ivleaf::IsRegularFile(name)) return Open(name, name);
    Trace("driver library ", name, ": not loaded: not a regular file");
    return nullptr;
  }

  const std::string besideProgram = ProgramFolder() + "/" + name;
  if (ivleaf::HasFolderPart(name)) {
    if (ivleaf::IsRegularFile(besideProgram)) return Open(name, besideProgram);
    Trace("driver library ", name, ": not loaded: ", besideProgram, " is not a regular file");
    return nullptr;
  }
  if (ivleaf::IsRegularFile(besideProgram)) return Open(name, besideProgram);
  // A bare name makes the loader search the system's library path, never
  // the current directory.
  return Open(name, name);
}

void* FindFunction(void* library, std::string_view name) {
  if (library == nullptr) return nullptr;
  const std::string symbol(name);
  if (symbol.empty() || symbol.find('\0') != std::string::npos) return nullptr;
  return ivleaf::LibraryFunction(library, symbol.c_str());
}

}  // namespace iv
