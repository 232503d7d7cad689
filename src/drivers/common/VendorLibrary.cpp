/*
 * Turns a library's name into a path and opens it, leaving a trace line whether that succeeds or
 * fails. An empty path or a null library means that nothing was loaded.
 */
#include "dbxcommon/VendorLibrary.h"

#include "ivleaf/Files.h"
#include "ivleaf/ProgramFolder.h"
#include "ivleaf/TraceLine.h"

namespace dbxcommon {

using ivleaf::Trace;

std::string VendorLibraryPath(const std::string& name, std::string* problem) {
  // A bare name is left to the loader's own search and an absolute path stands as it is. A
  // relative one such as "lib/x.so" is taken from the program's folder, so the working directory
  // does not matter.
  if (name.empty() || ivleaf::IsAbsolutePath(name) || !ivleaf::HasFolderPart(name)) return name;
  const std::string folder = ivleaf::ProgramFolder();
  if (folder.empty()) {
    *problem = "the program's folder is unknown";
    return {};
  }
  return folder + "/" + name;
}

void* OpenVendorLibrary(const std::string& name, std::string* problem, Binding binding) {
  const std::string path = VendorLibraryPath(name, problem);
  if (path.empty()) {
    Trace("vendor library ", name, ": not loaded: ", *problem);
    return nullptr;
  }
  // The loader's plain open() would wait for good on a named pipe.
  if (ivleaf::HasFolderPart(path) && ivleaf::IsOtherThanRegularFile(path)) {
    *problem = path + " is not a regular file";
    Trace("vendor library ", name, ": not loaded: ", *problem);
    return nullptr;
  }
  void* library = ivleaf::OpenLibrary(path, binding, problem);
  if (library == nullptr)
    Trace("vendor library ", name, ": not loaded: ", *problem);
  else
    Trace("vendor library ", name, ": loaded ", ivleaf::LoadedLibraryPath(library));
  return library;
}

}  // namespace dbxcommon
