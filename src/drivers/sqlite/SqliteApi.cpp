#include "SqliteApi.h"

#include <memory>

#include "dbxcommon/VendorLibrary.h"

namespace sqlitedrv {
namespace {

using dbxcommon::BindFunction;

std::unique_ptr<SqliteApi> Load(const std::string& vendorLib, std::string* problem) {
  // The library stays loaded for the rest of the process: the function
  // pointers handed out below must never dangle.
  void* library = dbxcommon::OpenVendorLibrary(vendorLib, problem);
  if (library == nullptr) return nullptr;
  auto api = std::make_unique<SqliteApi>();
  const bool complete =
      BindFunction(library, "sqlite3_open_v2", &api->open_v2, problem) &&
      BindFunction(library, "sqlite3_close_v2", &api->close_v2, problem) &&
      BindFunction(library, "sqlite3_busy_timeout", &api->busy_timeout, problem) &&
      BindFunction(library, "sqlite3_errmsg", &api->errmsg, problem) &&
      BindFunction(library, "sqlite3_errstr", &api->errstr, problem) &&
      BindFunction(library, "sqlite3_prepare_v2", &api->prepare_v2, problem) &&
      BindFunction(library, "sqlite3_step", &api->step, problem) &&
      BindFunction(library, "sqlite3_reset", &api->reset, problem) &&
      BindFunction(library, "sqlite3_finalize", &api->finalize, problem) &&
      BindFunction(library, "sqlite3_changes", &api->changes, problem) &&
      BindFunction(library, "sqlite3_column_count", &api->column_count, problem) &&
      BindFunction(library, "sqlite3_column_name", &api->column_name, problem) &&
      BindFunction(library, "sqlite3_column_decltype", &api->column_decltype, problem) &&
      BindFunction(library, "sqlite3_column_type", &api->column_type, problem) &&
      BindFunction(library, "sqlite3_column_int64", &api->column_int64, problem) &&
      BindFunction(library, "sqlite3_column_double", &api->column_double, problem) &&
      BindFunction(library, "sqlite3_column_text", &api->column_text, problem) &&
      BindFunction(library, "sqlite3_column_blob", &api->column_blob, problem) &&
      BindFunction(library, "sqlite3_column_bytes", &api->column_bytes, problem);
  if (!complete) return nullptr;
  return api;
}

}  // namespace

const SqliteApi* LoadSqliteApi(const std::string& vendorLib, std::string* problem) {
  return dbxcommon::LoadOnce(vendorLib, Load, problem);
}

}  // namespace sqlitedrv
