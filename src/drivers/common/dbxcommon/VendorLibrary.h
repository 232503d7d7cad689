#pragma once
// Loading an engine's own client library, the same way in every driver.
//
// A plain name ("libpq.so.5", "sqlite3.dll") goes to the system's search
// order (on Windows the program's folder, then the system folders). A name
// with a folder that is not absolute ("lib/libsqlite3.so.0", on Windows also
// "lib\sqlite3.dll") is taken from the program's folder, never from the
// current folder. A loaded library stays
// loaded until the process ends, so function pointers taken from it never
// dangle.

#include <map>
#include <memory>
#include <string>

#include "ivleaf/Library.h"

namespace dbxcommon {

// The name the loader is given for `name` by the rule above; empty (with
// *problem set) when the program's folder is needed but unknown.
std::string VendorLibraryPath(const std::string& name, std::string* problem);

// When the library's own calls into its dependencies are bound (a library
// that pulls in many others, most never called, loads faster at first call).
using ivleaf::Binding;

// The system's loader (ivleaf::OpenLibrary) by the rule above. Null on
// failure, with *problem the loader's own reason; a path that names
// something other than a regular file (a named pipe, a device) is not handed
// to the loader.
void* OpenVendorLibrary(const std::string& name, std::string* problem,
                        Binding binding = Binding::AtLoad);

// The function `symbol` of `library` as `Function`; false, with *problem
// naming the function, when the library lacks it.
template <class Function>
bool BindFunction(void* library, const char* symbol, Function* function, std::string* problem);

// Binds the functions of one loaded client library by name, in turn; once
// one is missing, *problem names it and the rest are not looked for.
class FunctionBinder {
 public:
  FunctionBinder(void* library, std::string* problem) : library_(library), problem_(problem) {}

  template <class Function>
  void operator()(const char* symbol, Function* function) {
    if (complete_) complete_ = BindFunction(library_, symbol, function, problem_);
  }
  bool complete() const { return complete_; }

 private:
  void* library_;
  std::string* problem_;
  bool complete_ = true;
};

// The function table `Api` of the client library `vendorLib`, its functions
// bound by `bind`, made once per name and kept for the process like the
// library itself: never destroyed, so objects released during exit still
// find it. Null, with *problem set, when the library cannot be loaded or
// lacks a function.
template <class Api>
const Api* LoadFunctionTable(const std::string& vendorLib, void (*bind)(FunctionBinder&, Api&),
                             std::string* problem, Binding binding = Binding::AtLoad) {
  static auto& loaded = *new std::map<std::string, std::unique_ptr<Api>>;
  const auto found = loaded.find(vendorLib);
  if (found != loaded.end()) return found->second.get();
  void* library = OpenVendorLibrary(vendorLib, problem, binding);
  if (library == nullptr) return nullptr;
  auto api = std::make_unique<Api>();
  FunctionBinder binder(library, problem);
  bind(binder, *api);
  if (!binder.complete()) return nullptr;
  return loaded.emplace(vendorLib, std::move(api)).first->second.get();
}

}  // namespace dbxcommon

template <class Function>
bool dbxcommon::BindFunction(void* library, const char* symbol, Function* function,
                             std::string* problem) {
  void* address = ivleaf::LibraryFunction(library, symbol);
  if (address == nullptr) {
    *problem = std::string("the library has no function ") + symbol;
    return false;
  }
  *function = reinterpret_cast<Function>(address);
  return true;
}
