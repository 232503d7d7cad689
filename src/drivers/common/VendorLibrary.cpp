#include "dbxcommon/VendorLibrary.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "dbxcommon/Trace.h"

namespace dbxcommon {

std::string ProgramFolder() {
  // readlink neither terminates nor reports truncation: grow until it fits.
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < buffer.size()) {
      const std::string path(buffer.data(), static_cast<std::size_t>(length));
      return path.substr(0, path.rfind('/'));
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string VendorLibraryPath(const std::string& name, std::string* problem) {
  if (name.empty() || name.front() == '/' || name.find('/') == std::string::npos) return name;
  const std::string folder = ProgramFolder();
  if (folder.empty()) {
    *problem = "the program's folder is unknown (/proc/self/exe)";
    return {};
  }
  return folder + "/" + name;
}

void* OpenVendorLibrary(const std::string& name, std::string* problem) {
  const std::string path = VendorLibraryPath(name, problem);
  if (path.empty()) {
    Trace("vendor library ", name, ": not loaded: ", *problem);
    return nullptr;
  }
  // dlopen's plain open() would wait for good on a named pipe.
  struct stat st {};
  if (path.find('/') != std::string::npos && stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    *problem = path + " is not a regular file";
    Trace("vendor library ", name, ": not loaded: ", *problem);
    return nullptr;
  }
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    *problem = reason != nullptr ? reason : "cannot load " + path;
    Trace("vendor library ", name, ": not loaded: ", *problem);
  } else {
    Trace("vendor library ", name, ": loaded ", LoadedLibraryPath(library));
  }
  return library;
}

}  // namespace dbxcommon
