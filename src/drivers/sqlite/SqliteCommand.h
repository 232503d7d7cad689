#pragma once
// One statement object of a connection: prepares a statement and runs it.

#include <memory>

#include "ErrorText.h"
#include "SqliteHandles.h"

namespace sqlitedrv {

class SqliteCommand final : public WithErrorText<dbx::ISQLCommand> {
 public:
  explicit SqliteCommand(std::shared_ptr<Database> database);

  void release() override;

  // RowsetSize is accepted: an embedded engine hands rows out one by one,
  // there is no round trip to size.
  dbx::Status setOption(dbx::CommandOption option, std::int64_t value) override;
  // Prepares the first statement of `sql`; what follows it is not run.
  dbx::Status prepare(const char* sql) override;
  // Runs the prepared statement up to its first row. A statement with result
  // columns gives a cursor standing before that row; any other gives none and
  // counts the rows it changed.
  dbx::Status execute(dbx::ISQLCursor** cursor) override;
  dbx::Status executeImmediate(const char* sql, dbx::ISQLCursor** cursor) override;
  dbx::Status getRowsAffected(std::int64_t* rows) override;

 private:
  ~SqliteCommand() = default;

  std::shared_ptr<Database> database_;
  std::shared_ptr<Statement> statement_;
  std::int64_t rowsAffected_ = 0;
};

}  // namespace sqlitedrv
