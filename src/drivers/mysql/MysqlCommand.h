#pragma once
// One statement object of a connection. A statement runs when executed, and
// a query's rows are streamed to its cursor as it reads them.

#include <memory>
#include <string>

#include "MysqlSession.h"
#include "dbxcommon/ServerCommand.h"

namespace mysqldrv {

// RowsetSize is kept and means nothing: the rows come one at a time.
class MysqlCommand final : public dbxcommon::ServerCommand<Session> {
 public:
  explicit MysqlCommand(std::shared_ptr<Session> session) : ServerCommand(std::move(session)) {}

 private:
  ~MysqlCommand() override = default;

  // Runs the statement: a cursor for a statement that gives rows, none for
  // one that does not. A cursor still open on the connection ends first.
  dbx::Status Run(const std::string& sql, dbx::ISQLCursor** cursor) override;
};

}  // namespace mysqldrv
