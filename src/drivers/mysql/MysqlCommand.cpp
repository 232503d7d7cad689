#include "MysqlCommand.h"

#include "MysqlCursor.h"

namespace mysqldrv {

dbx::Status MysqlCommand::prepare(const char* sql) {
  sql_ = sql != nullptr ? sql : "";
  prepared_ = true;
  SetRowsAffected(0);
  return dbx::kSuccess;
}

dbx::Status MysqlCommand::execute(dbx::ISQLCursor** cursor) {
  *cursor = nullptr;
  if (!prepared_) return Fail(dbx::kDriverError, "No statement has been prepared");
  SetRowsAffected(0);
  MYSQL_RES* result = nullptr;
  std::uint64_t affected = 0;
  std::string error;
  const Canceller::Call call(session_->canceller());
  if (!session_->Run(sql_, &result, &affected, &error)) return Fail(dbx::kDriverError, error);
  if (result == nullptr) {
    SetRowsAffected(static_cast<std::int64_t>(affected));
    return dbx::kSuccess;
  }
  *cursor = new MysqlCursor(session_, result);
  return dbx::kSuccess;
}

}  // namespace mysqldrv
