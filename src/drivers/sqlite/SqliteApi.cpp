#include "SqliteApi.h"

#include <dlfcn.h>

#include <map>
#include <memory>

namespace sqlitedrv {
namespace {

template <class Function>
bool Bind(void* library, const char* name, Function* function, std::string* problem) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) {
    *problem = std::string("the library has no function ") + name;
    return false;
  }
  *function = reinterpret_cast<Function>(symbol);
  return true;
}

std::unique_ptr<SqliteApi> Load(const std::string& vendorLib, std::string* problem) {
  // The library stays loaded for the rest of the process: the function
  // pointers handed out below must never dangle.
  void* library = dlopen(vendorLib.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    *problem = reason != nullptr ? reason : "cannot load " + vendorLib;
    return nullptr;
  }
  auto api = std::make_unique<SqliteApi>();
  const bool complete = Bind(library, "sqlite3_open_v2", &api->open_v2, problem) &&
                        Bind(library, "sqlite3_close_v2", &api->close_v2, problem) &&
                        Bind(library, "sqlite3_errmsg", &api->errmsg, problem) &&
                        Bind(library, "sqlite3_errstr", &api->errstr, problem) &&
                        Bind(library, "sqlite3_prepare_v2", &api->prepare_v2, problem) &&
                        Bind(library, "sqlite3_step", &api->step, problem) &&
                        Bind(library, "sqlite3_reset", &api->reset, problem) &&
                        Bind(library, "sqlite3_finalize", &api->finalize, problem) &&
                        Bind(library, "sqlite3_changes", &api->changes, problem) &&
                        Bind(library, "sqlite3_column_count", &api->column_count, problem) &&
                        Bind(library, "sqlite3_column_name", &api->column_name, problem) &&
                        Bind(library, "sqlite3_column_decltype", &api->column_decltype, problem) &&
                        Bind(library, "sqlite3_column_type", &api->column_type, problem) &&
                        Bind(library, "sqlite3_column_int64", &api->column_int64, problem) &&
                        Bind(library, "sqlite3_column_double", &api->column_double, problem) &&
                        Bind(library, "sqlite3_column_text", &api->column_text, problem) &&
                        Bind(library, "sqlite3_column_blob", &api->column_blob, problem) &&
                        Bind(library, "sqlite3_column_bytes", &api->column_bytes, problem);
  if (!complete) return nullptr;
  return api;
}

}  // namespace

const SqliteApi* LoadSqliteApi(const std::string& vendorLib, std::string* problem) {
  // One table per library name, kept for the process like the library itself:
  // never destroyed, so objects released during exit still find it.
  static auto& loaded = *new std::map<std::string, std::unique_ptr<SqliteApi>>;
  const auto found = loaded.find(vendorLib);
  if (found != loaded.end()) return found->second.get();
  std::unique_ptr<SqliteApi> api = Load(vendorLib, problem);
  if (api == nullptr) return nullptr;
  return loaded.emplace(vendorLib, std::move(api)).first->second.get();
}

}  // namespace sqlitedrv
