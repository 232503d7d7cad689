/*
 * Runs a statement on the shared session, then either hands its streamed result to a new cursor
 * or, when there is no result, records the affected rows.
 */
#include "MysqlCommand.h"

#include "MysqlCursor.h"

namespace mysqldrv {

dbx::Status MysqlCommand::Run(const std::string& sql, dbx::ISQLCursor** cursor) {
  MYSQL_RES* result = nullptr;
  std::uint64_t affected = 0;
  std::string error;
  if (!session().Run(sql, &result, &affected, &error)) return Fail(dbx::kDriverError, error);
  if (result == nullptr) {
    SetRowsAffected(static_cast<std::int64_t>(affected));
    return dbx::kSuccess;
  }
  *cursor = new MysqlCursor(sharedSession(), result);
  return dbx::kSuccess;
}

}  // namespace mysqldrv
