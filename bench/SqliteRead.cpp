/*
 * Reads one value with plain SQLite calls, throwing SQLite's own message when opening or preparing
 * fails.
 */
#include "SqliteRead.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace iv {

namespace bench {

std::size_t ReadFirstValueWithSqlite(const std::string& databaseFile) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(databaseFile.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // Owned before `rc` is checked, since a failed open can still hand back a handle, which holds
  // the error text and must be closed.
  const std::unique_ptr<sqlite3, int (*)(sqlite3*)> database(raw, sqlite3_close_v2);
  if (rc != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(raw));
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(raw, "select * from zorud21", -1, &statement, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(raw));
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(statement, sqlite3_finalize);
  // An empty table gives 0, and so does a step that fails.
  if (sqlite3_step(statement) != SQLITE_ROW) return 0;
  int column = 0;
  while (column < sqlite3_column_count(statement) &&
         sqlite3_stricmp(sqlite3_column_name(statement, column), "ISSUE_DATA") != 0)
    ++column;
  // Stepping has already read the whole value into SQLite's memory.
  sqlite3_column_blob(statement, column);
  // Asked for after the blob call, so it counts the bytes of that form.
  const int size = sqlite3_column_bytes(statement, column);
  return static_cast<std::size_t>(size);
}

}  // namespace bench

}  // namespace iv
