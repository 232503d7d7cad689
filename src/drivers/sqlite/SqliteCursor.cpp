/*
 * Presents one run of a prepared SQLite statement as a cursor: the columns are described once, at
 * construction, then rows are stepped through and cells read straight from the statement's handle.
 * That handle is shared with later runs, so the run number copied at construction tells whether it
 * still stands on this cursor's rows. Step() first hands out the row already fetched, then asks
 * SQLite for more until the end or a failure.
 */
#include "SqliteCursor.h"

#include <optional>
#include <string_view>
#include <vector>

#include "DeclaredType.h"
#include "SqliteStatus.h"

namespace sqlitedrv {
namespace {

using dbxcommon::CellValue;

// The columns of the statement's result: by declared type, else by the
// storage class of the first row's value.
std::vector<dbxcommon::Column> Describe(const Statement& statement, bool hasRow) {
  const SqliteApi& api = statement.api();
  sqlite3_stmt* handle = statement.handle();
  const int count = api.column_count(handle);
  std::vector<dbxcommon::Column> columns;
  columns.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const char* name = api.column_name(handle, i);
    const char* declared = api.column_decltype(handle, i);
    std::optional<dbxcommon::ColumnType> type;
    if (declared != nullptr) type = KindOfDeclaredType(declared);
    // An expression has no declared type, so the current row decides; without a row column_type()
    // has no value to look at and must not be asked.
    if (!type) type = KindOfStorageClass(hasRow ? api.column_type(handle, i) : SQLITE_NULL);
    columns.push_back(dbxcommon::Column{name != nullptr ? name : "", *type});
  }
  return columns;
}

}  // namespace

// The base reads *statement before the pointer is moved from, and run_ reads statement_, which is
// declared before it and so already set.
SqliteCursor::SqliteCursor(std::shared_ptr<Statement> statement, bool hasRow)
    : Cursor(Describe(*statement, hasRow)),
      statement_(std::move(statement)),
      run_(statement_->run()),
      pending_(hasRow),
      done_(!hasRow) {}

void SqliteCursor::Close() {
  // Once the statement has been run again its handle serves the newer run, and a reset from here
  // would end that one.
  if (!Stale()) statement_->api().reset(statement_->handle());
}

dbx::Status SqliteCursor::Step() {
  if (pending_) {
    pending_ = false;
    return dbx::kSuccess;
  }
  if (done_) return dbx::kEof;
  const int rc = statement_->api().step(statement_->handle());
  if (rc == SQLITE_ROW) return dbx::kSuccess;
  // Set for a failure as well, so later calls give kEof. Another sqlite3_step() after the end
  // could start the statement over.
  done_ = true;
  if (rc == SQLITE_DONE) return dbx::kEof;
  return Fail(SqliteStatus(rc), statement_->api().errmsg(statement_->database()));
}

dbx::Status SqliteCursor::Read(std::int32_t column, dbxcommon::Wanted, CellValue* value) {
  const SqliteApi& api = statement_->api();
  sqlite3_stmt* handle = statement_->handle();
  // The caller counts columns from 1, SQLite from 0.
  const int index = column - 1;
  switch (api.column_type(handle, index)) {
    case SQLITE_INTEGER:
      *value = CellValue::OfWhole(api.column_int64(handle, index));
      break;
    case SQLITE_FLOAT:
      *value = CellValue::OfReal(api.column_double(handle, index));
      break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      const bool text = api.column_type(handle, index) == SQLITE_TEXT;
      // The pointer is taken before the size, as SQLite's documentation asks.
      const void* data = text ? static_cast<const void*>(api.column_text(handle, index))
                              : api.column_blob(handle, index);
      const auto size = static_cast<std::size_t>(api.column_bytes(handle, index));
      // SQLite gives a null pointer for a zero-length BLOB; it becomes an empty value, not Null,
      // as the storage class has already ruled NULL out.
      const std::string_view bytes = data != nullptr
                                         ? std::string_view(static_cast<const char*>(data), size)
                                         : std::string_view();
      *value = text ? CellValue::OfText(bytes) : CellValue::OfBytes(bytes);
      break;
    }
    default:
      *value = CellValue::Null();
      break;
  }
  return dbx::kSuccess;
}

}  // namespace sqlitedrv
