#include "dbxcommon/VendorLibrary.h"

#include "ivleaf/Files.h"
#include "ivleaf/ProgramFolder.h"
#include "ivleaf/TraceLine.h"

namespace dbxcommon {

using ivleaf::Trace;

std::string VendorLibraryPath(const std::string& name, std::string* problem) {
  if (name.empty() || name.front() == '/' || name.find('/') == std::string::npos) return name;
  const std::string folder = ivleaf::ProgramFolder();
  if (folder.empty()) {
    *problem = "the program's folder is unknown (/proc/self/exe)";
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
  // dlopen's plain open() would wait for good on a named pipe.
  if (path.find('/') != std::string::npos && ivleaf::IsOtherThanRegularFile(path)) {
    *problem = path + " is not a regular file";
    Trace("vendor library ", name, ": not loaded: ", *problem);
    return nullptr;
  }
  const int when = binding == Binding::AtLoad ? RTLD_NOW : RTLD_LAZY;
  void* library = dlopen(path.c_str(), when | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    *problem = reason != nullptr ? reason : "cannot load " + path;
    Trace("vendor library ", name, ": not loaded: ", *problem);
  } else {
    Trace("vendor library ", name, ": loaded ", ivleaf::LoadedLibraryPath(library));
  }
  return library;
}

}  // namespace dbxcommon
