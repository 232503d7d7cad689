/*
 * Fills the table of SQLite entry points that the rest of the driver calls through. The shared
 * loader is handed the binding function, which pairs each exported name with its typed pointer.
 */
#include "SqliteApi.h"

#include "dbxcommon/VendorLibrary.h"

namespace sqlitedrv {
namespace {

// The functions the driver uses, by their names in the library.
void Bind(dbxcommon::FunctionBinder& bind, SqliteApi& api) {
  // Each name must stand beside the member with its signature, as a mismatch would call a function
  // with the wrong arguments. A new function needs both a member in SqliteApi and a line here.
  bind("sqlite3_open_v2", &api.open_v2);
  bind("sqlite3_close_v2", &api.close_v2);
  bind("sqlite3_interrupt", &api.interrupt);
  bind("sqlite3_busy_handler", &api.busy_handler);
  bind("sqlite3_errmsg", &api.errmsg);
  bind("sqlite3_errstr", &api.errstr);
  bind("sqlite3_prepare_v2", &api.prepare_v2);
  bind("sqlite3_step", &api.step);
  bind("sqlite3_reset", &api.reset);
  bind("sqlite3_finalize", &api.finalize);
  bind("sqlite3_changes", &api.changes);
  bind("sqlite3_column_count", &api.column_count);
  bind("sqlite3_column_name", &api.column_name);
  bind("sqlite3_column_decltype", &api.column_decltype);
  bind("sqlite3_column_type", &api.column_type);
  bind("sqlite3_column_int64", &api.column_int64);
  bind("sqlite3_column_double", &api.column_double);
  bind("sqlite3_column_text", &api.column_text);
  bind("sqlite3_column_blob", &api.column_blob);
  bind("sqlite3_column_bytes", &api.column_bytes);
}

}  // namespace

const SqliteApi* LoadSqliteApi(const std::string& vendorLib, std::string* problem) {
  return dbxcommon::LoadFunctionTable(vendorLib, Bind, problem);
}

}  // namespace sqlitedrv
