/*
 * Prepares one SQL statement and runs it, handing rows to a cursor or keeping a count of changes.
 * Prepare must succeed before execute, and a prepared statement can be executed again. Command and
 * cursor share ownership of the statement.
 */
#include "SqliteCommand.h"

#include "SqliteCursor.h"
#include "SqliteStatus.h"
#include "dbxcommon/Texts.h"

namespace sqlitedrv {

SqliteCommand::SqliteCommand(std::shared_ptr<Database> database) : database_(std::move(database)) {}

dbx::Status SqliteCommand::prepare(const char* sql) {
  // A cursor of the statement prepared before keeps that statement alive.
  statement_.reset();
  SetRowsAffected(0);
  database_->lockWait().StatementStarts();
  const SqliteApi& api = database_->api();
  sqlite3_stmt* handle = nullptr;
  // The -1 reads up to the terminating zero. A null `sql` is prepared as empty text.
  const int rc =
      api.prepare_v2(database_->handle(), sql != nullptr ? sql : "", -1, &handle, nullptr);
  if (rc != SQLITE_OK) {
    api.finalize(handle);
    return Fail(SqliteStatus(rc), api.errmsg(database_->handle()));
  }
  // SQLite reports success with a null handle for empty text or a mere comment.
  if (handle == nullptr) return Fail(dbx::kDriverError, "The SQL text holds no statement");
  statement_ = std::make_shared<Statement>(database_, handle);
  return dbx::kSuccess;
}

dbx::Status SqliteCommand::execute(dbx::ISQLCursor** cursor) {
  *cursor = nullptr;
  if (statement_ == nullptr) return Fail(dbx::kDriverError, dbxcommon::kNoStatementPrepared);
  const SqliteApi& api = statement_->api();
  sqlite3_stmt* handle = statement_->handle();
  // A cursor of an earlier run goes stale: the statement starts afresh.
  statement_->StartRun();
  statement_->lockWait().StatementStarts();
  api.reset(handle);
  SetRowsAffected(0);
  // The first step is taken here so that errors surface from execute; the cursor is told whether a
  // row is already waiting.
  const int rc = api.step(handle);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    // The message is taken before the reset, which may change it.
    const dbx::Status status = Fail(SqliteStatus(rc), api.errmsg(statement_->database()));
    api.reset(handle);
    return status;
  }
  // Columns decide, not rows: a SELECT that finds nothing still gets a cursor.
  if (api.column_count(handle) > 0) {
    *cursor = new SqliteCursor(statement_, rc == SQLITE_ROW);
  } else {
    SetRowsAffected(api.changes(statement_->database()));
  }
  return dbx::kSuccess;
}

}  // namespace sqlitedrv
