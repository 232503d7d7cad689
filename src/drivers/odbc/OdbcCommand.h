#pragma once
// One statement object of a connection: prepares a statement and runs it on
// an ODBC statement handle of its own.

#include <memory>

#include "OdbcConnection.h"
#include "dbxcommon/Command.h"

namespace odbcdrv {

// Rows a single fetch may bring: a set is held by the driver, not here.
inline constexpr std::int64_t kLargestRowset = 100000;

// RowsetSize: the rows of each fetch (SQL_ATTR_ROW_ARRAY_SIZE), at least 1.
class OdbcCommand final : public dbxcommon::Command {
 public:
  OdbcCommand(std::shared_ptr<OdbcHandle> connection, ReadRules rules)
      : Command(1, kLargestRowset), connection_(std::move(connection)), rules_(rules) {}

  dbx::Status prepare(const char* sql) override;
  // Runs the prepared statement; a cursor of an earlier run is closed first
  // and goes stale. A statement with result columns gives a cursor standing
  // before its first row; any other gives none and counts its rows.
  dbx::Status execute(dbx::ISQLCursor** cursor) override;
  // Runs `sql` directly (SQLExecDirect), without preparing it first.
  dbx::Status executeImmediate(const char* sql, dbx::ISQLCursor** cursor) override;

 private:
  ~OdbcCommand() override = default;

  // A fresh statement handle in statement_; false (error kept) on failure.
  bool NewStatement();
  // After a run: the cursor, or the count of affected rows.
  dbx::Status Finish(SQLRETURN rc, dbx::ISQLCursor** cursor);

  std::shared_ptr<OdbcHandle> connection_;
  ReadRules rules_;
  std::shared_ptr<OdbcHandle> statement_;
};

}  // namespace odbcdrv
