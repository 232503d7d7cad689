#include "PgCommand.h"

#include "PgCursor.h"
#include "dbxcommon/ParseNumber.h"

namespace pgdrv {
namespace {

// The server's SQLSTATE for a statement it cannot parse: also what DECLARE
// says of a statement that is not a query.
constexpr const char* kSyntaxError = "42601";

}  // namespace

dbx::Status PgCommand::prepare(const char* sql) {
  sql_ = sql != nullptr ? sql : "";
  prepared_ = true;
  SetRowsAffected(0);
  return dbx::kSuccess;
}

dbx::Status PgCommand::execute(dbx::ISQLCursor** cursor) {
  *cursor = nullptr;
  if (!prepared_) return Fail(dbx::kDriverError, "No statement has been prepared");
  SetRowsAffected(0);
  Session& session = *session_;
  const Canceller::Call call(session.canceller());
  const std::string name = session.NewCursorName();
  std::string error;
  std::string sqlState;
  Result description(session.api(), nullptr);
  if (!session.OpenCursor(name, sql_, &description, &error, &sqlState)) {
    if (sqlState == kSyntaxError) return RunDirectly(cursor);
    return Fail(dbx::kDriverError, error);
  }
  const std::uint64_t transaction = session.transaction();
  std::vector<PgColumn> columns;
  if (!DescribeColumns(session, description, &columns, &error)) {
    session.CloseCursor(name, transaction);
    return Fail(dbx::kDriverError, error);
  }
  *cursor = new PgCursor(session_, columns, PgCursor::Portal{name, transaction}, RowsetSize());
  return dbx::kSuccess;
}

dbx::Status PgCommand::RunDirectly(dbx::ISQLCursor** cursor) {
  Session& session = *session_;
  Result result = session.Run(sql_);
  std::string error;
  if (result.get() != nullptr && result.status() == PGRES_TUPLES_OK) {
    std::vector<PgColumn> columns;
    if (!DescribeColumns(session, result, &columns, &error)) {
      return Fail(dbx::kDriverError, error);
    }
    *cursor = new PgCursor(session_, columns, std::move(result));
    return dbx::kSuccess;
  }
  if (!session.Succeeded(result, PGRES_COMMAND_OK, &error)) return Fail(dbx::kDriverError, error);
  const char* count = session.api().cmdTuples(result.get());
  SetRowsAffected(dbxcommon::ParseWholeNumber(count != nullptr ? count : "").value_or(0));
  return dbx::kSuccess;
}

}  // namespace pgdrv
