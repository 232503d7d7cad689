#pragma once
// One statement object of a connection: prepares a statement and runs it on
// an ODBC statement handle of its own.

#include <memory>

#include "OdbcConnection.h"

namespace odbcdrv {

class OdbcCommand final : public dbxcommon::WithErrorText<dbx::ISQLCommand> {
 public:
  OdbcCommand(std::shared_ptr<OdbcHandle> connection, ReadRules rules)
      : connection_(std::move(connection)), rules_(rules) {}

  void release() override { delete this; }

  // RowsetSize: the rows of each fetch (SQL_ATTR_ROW_ARRAY_SIZE), at least 1.
  dbx::Status setOption(dbx::CommandOption option, std::int64_t value) override;
  dbx::Status prepare(const char* sql) override;
  // Runs the prepared statement; a cursor of an earlier run is closed first
  // and goes stale. A statement with result columns gives a cursor standing
  // before its first row; any other gives none and counts its rows.
  dbx::Status execute(dbx::ISQLCursor** cursor) override;
  dbx::Status executeImmediate(const char* sql, dbx::ISQLCursor** cursor) override;
  dbx::Status getRowsAffected(std::int64_t* rows) override;

 private:
  ~OdbcCommand() = default;

  // A fresh statement handle in statement_; false (error kept) on failure.
  bool NewStatement();
  // After a run: the cursor, or the count of affected rows.
  dbx::Status Finish(SQLRETURN rc, dbx::ISQLCursor** cursor);

  std::shared_ptr<OdbcHandle> connection_;
  ReadRules rules_;
  std::shared_ptr<OdbcHandle> statement_;
  SQLULEN rowsetSize_ = 1;
  std::int64_t rowsAffected_ = 0;
};

}  // namespace odbcdrv
