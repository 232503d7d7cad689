#pragma once
// One statement object of a connection. A statement runs when executed, and
// a query's rows are streamed to its cursor as it reads them.

#include <memory>
#include <string>

#include "MysqlSession.h"
#include "dbxcommon/Command.h"

namespace mysqldrv {

// RowsetSize is kept and means nothing: the rows come one at a time.
class MysqlCommand final : public dbxcommon::Command {
 public:
  explicit MysqlCommand(std::shared_ptr<Session> session) : session_(std::move(session)) {}

  // Keeps the statement; the server sees it when it runs.
  dbx::Status prepare(const char* sql) override;
  // Runs the statement: a cursor for a statement that gives rows, none for
  // one that does not. A cursor still open on the connection ends first.
  dbx::Status execute(dbx::ISQLCursor** cursor) override;

 private:
  ~MysqlCommand() override = default;

  std::shared_ptr<Session> session_;
  std::string sql_;
  bool prepared_ = false;
};

}  // namespace mysqldrv
