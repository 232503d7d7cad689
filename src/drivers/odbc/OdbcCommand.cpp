/*
 * Runs SQL on an ODBC statement handle and turns the outcome into a cursor or a count of changed
 * rows. prepare and executeImmediate each start on a fresh handle from NewStatement, while execute
 * reuses the prepared one, so it needs a prepare that succeeded. Both ways of running end in
 * Finish.
 */
#include "OdbcCommand.h"

#include <string>

#include "OdbcCursor.h"
#include "dbxcommon/Texts.h"

namespace odbcdrv {
bool OdbcCommand::NewStatement() {
  // A cursor of the statement made before keeps that statement alive.
  statement_.reset();
  SetRowsAffected(0);
  std::string problem;
  statement_ = OdbcHandle::Allocate(connection_->api(), SQL_HANDLE_STMT, connection_, &problem);
  if (statement_ == nullptr) {
    Fail(dbx::kDriverError, problem);
    return false;
  }
  return true;
}

dbx::Status OdbcCommand::prepare(const char* sql) {
  if (!NewStatement()) return dbx::kDriverError;
  std::u16string text = Utf8ToUtf16(sql != nullptr ? sql : "");
  const SQLRETURN rc = connection_->api().Prepare(statement_->handle(), WideText(text), SQL_NTS);
  if (!Succeeded(rc)) {
    const dbx::Status status =
        Fail(dbx::kDriverError, statement_->Diagnostics("The data source refused the statement"));
    // With the handle dropped, a later execute reports that nothing is prepared instead of running
    // a refused statement.
    statement_.reset();
    return status;
  }
  return dbx::kSuccess;
}

dbx::Status OdbcCommand::execute(dbx::ISQLCursor** cursor) {
  *cursor = nullptr;
  if (statement_ == nullptr) return Fail(dbx::kDriverError, dbxcommon::kNoStatementPrepared);
  const OdbcApi& api = statement_->api();
  // A result still open from the last run is closed unread, and its
  // cursor's row-set arrays are no longer written.
  statement_->StartRun();
  // SQL_CLOSE drops the open result but keeps the prepared statement, so Execute can run again
  // without a new prepare. With no result open it does nothing.
  api.FreeStmt(statement_->handle(), SQL_CLOSE);
  api.SetStmtAttr(statement_->handle(), SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
  api.SetStmtAttr(statement_->handle(), SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
  SetRowsAffected(0);
  return Finish(api.Execute(statement_->handle()), cursor);
}

dbx::Status OdbcCommand::executeImmediate(const char* sql, dbx::ISQLCursor** cursor) {
  *cursor = nullptr;
  if (!NewStatement()) return dbx::kDriverError;
  std::u16string text = Utf8ToUtf16(sql != nullptr ? sql : "");
  statement_->StartRun();
  return Finish(connection_->api().ExecDirect(statement_->handle(), WideText(text), SQL_NTS),
                cursor);
}

dbx::Status OdbcCommand::Finish(SQLRETURN rc, dbx::ISQLCursor** cursor) {
  const OdbcApi& api = statement_->api();
  // SQL_NO_DATA: a statement that changed no row.
  if (!Succeeded(rc) && rc != SQL_NO_DATA) {
    return Fail(dbx::kDriverError, statement_->Diagnostics("The statement failed"));
  }
  SQLSMALLINT columns = 0;
  // The column count decides the outcome: above zero a cursor is opened, and zero, as for an
  // UPDATE, leads to the row count.
  if (!Succeeded(api.NumResultCols(statement_->handle(), &columns))) {
    return Fail(dbx::kDriverError, statement_->Diagnostics("The result has no description"));
  }
  if (columns > 0) {
    std::string problem;
    OdbcCursor* opened =
        OdbcCursor::Open(statement_, rules_, static_cast<SQLULEN>(RowsetSize()), columns, &problem);
    if (opened == nullptr) {
      // No cursor took over the result, so it is closed here and the prepared handle can be
      // executed again.
      api.FreeStmt(statement_->handle(), SQL_CLOSE);
      return Fail(dbx::kDriverError, problem);
    }
    *cursor = opened;
    return dbx::kSuccess;
  }
  SQLLEN rows = 0;
  // ODBC gives -1 when the count is not known; such a value leaves the 0 set before the run.
  if (Succeeded(api.RowCount(statement_->handle(), &rows)) && rows > 0) SetRowsAffected(rows);
  return dbx::kSuccess;
}

}  // namespace odbcdrv
