#pragma once
// Loading an engine's own client library, the same way in every driver.
//
// A plain name ("libpq.so.5") goes to the system's search order. A name with
// a "/" that is not absolute ("lib/libsqlite3.so.0") is taken from the
// program's folder, never from the current folder. A loaded library stays
// loaded until the process ends, so function pointers taken from it never
// dangle.

#include <map>
#include <memory>
#include <string>

namespace dbxcommon {

// The name dlopen is given for `name` by the rule above; empty (with
// *problem set) when the program's folder is needed but unknown.
std::string VendorLibraryPath(const std::string& name, std::string* problem);

// dlopen(RTLD_NOW | RTLD_LOCAL) by the rule above. Null on failure, with
// *problem the loader's own reason (dlerror); a path that names something
// other than a regular file (a named pipe, a device) is not handed to dlopen.
void* OpenVendorLibrary(const std::string& name, std::string* problem);

// The function `symbol` of `library` as `Function`; false, with *problem
// naming the function, when the library lacks it.
template <class Function>
bool BindFunction(void* library, const char* symbol, Function* function, std::string* problem);

// The function table `load` makes for the library `vendorLib`, made once per
// name and kept for the process like the library itself: never destroyed, so
// objects released during exit still find it. Null, with *problem set, when
// `load` fails.
template <class Api>
const Api* LoadOnce(const std::string& vendorLib,
                    std::unique_ptr<Api> (*load)(const std::string& vendorLib,
                                                 std::string* problem),
                    std::string* problem) {
  static auto& loaded = *new std::map<std::string, std::unique_ptr<Api>>;
  const auto found = loaded.find(vendorLib);
  if (found != loaded.end()) return found->second.get();
  std::unique_ptr<Api> api = load(vendorLib, problem);
  if (api == nullptr) return nullptr;
  return loaded.emplace(vendorLib, std::move(api)).first->second.get();
}

}  // namespace dbxcommon

#include <dlfcn.h>

template <class Function>
bool dbxcommon::BindFunction(void* library, const char* symbol, Function* function,
                             std::string* problem) {
  void* address = dlsym(library, symbol);
  if (address == nullptr) {
    *problem = std::string("the library has no function ") + symbol;
    return false;
  }
  *function = reinterpret_cast<Function>(address);
  return true;
}
