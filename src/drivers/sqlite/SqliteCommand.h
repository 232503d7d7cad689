#pragma once
// One statement object of a connection: prepares a statement and runs it.
// RowsetSize is accepted: an embedded engine hands rows out one by one,
// there is no round trip to size.

#include <memory>

#include "SqliteHandles.h"
#include "dbxcommon/Command.h"

namespace sqlitedrv {

class SqliteCommand final : public dbxcommon::Command {
 public:
  explicit SqliteCommand(std::shared_ptr<Database> database);

  // Prepares the first statement of `sql`; what follows it is not run.
  dbx::Status prepare(const char* sql) override;
  // Runs the prepared statement up to its first row. A statement with result
  // columns gives a cursor standing before that row; any other gives none and
  // counts the rows it changed.
  dbx::Status execute(dbx::ISQLCursor** cursor) override;

 private:
  ~SqliteCommand() override = default;

  std::shared_ptr<Database> database_;
  std::shared_ptr<Statement> statement_;
};

}  // namespace sqlitedrv
