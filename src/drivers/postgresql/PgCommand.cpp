/*
 * Runs one SQL statement and hands back a cursor object, a row count or an error. Run first tries
 * the statement as a server-side cursor; when the server answers with a syntax error, RunDirectly
 * sends it as plain SQL.
 */
#include "PgCommand.h"

#include "PgCursor.h"
#include "dbxcommon/ParseNumber.h"

namespace pgdrv {
namespace {

// The server's SQLSTATE for a statement it cannot parse: also what DECLARE
// says of a statement that is not a query.
constexpr const char* kSyntaxError = "42601";

}  // namespace

dbx::Status PgCommand::Run(const std::string& sql, dbx::ISQLCursor** cursor) {
  Session& session = this->session();
  const std::string name = session.NewCursorName();
  std::string error;
  std::string sqlState;
  Result description(session.api(), nullptr);
  if (!session.OpenCursor(name, sql, &description, &error, &sqlState)) {
    // A statement with a real syntax error also takes this path; the direct run then reports its
    // error.
    if (sqlState == kSyntaxError) return RunDirectly(sql, cursor);
    return Fail(dbx::kDriverError, error);
  }
  const std::uint64_t transaction = session.generation();
  std::vector<PgColumn> columns;
  if (!DescribeColumns(session, description, &columns, &error)) {
    // The server's cursor is already open here, and no PgCursor exists yet to close it.
    session.CloseCursor(name, transaction);
    return Fail(dbx::kDriverError, error);
  }
  *cursor = new PgCursor(sharedSession(), columns, name, RowsetSize());
  return dbx::kSuccess;
}

dbx::Status PgCommand::RunDirectly(const std::string& sql, dbx::ISQLCursor** cursor) {
  Session& session = this->session();
  Result result = session.Run(sql);
  std::string error;
  // The null test must come before status() is read.
  if (result.get() != nullptr && result.status() == PGRES_TUPLES_OK) {
    std::vector<PgColumn> columns;
    if (!DescribeColumns(session, result, &columns, &error)) {
      return Fail(dbx::kDriverError, error);
    }
    *cursor = new PgCursor(sharedSession(), columns, std::move(result));
    return dbx::kSuccess;
  }
  if (!session.Succeeded(result, PGRES_COMMAND_OK, &error)) return Fail(dbx::kDriverError, error);
  const char* count = session.api().cmdTuples(result.get());
  // A command without a count, whose text is empty, sets 0; "3" sets 3. *cursor is left untouched.
  SetRowsAffected(dbxcommon::ParseWholeNumber(count != nullptr ? count : "").value_or(0));
  return dbx::kSuccess;
}

}  // namespace pgdrv
