#pragma once
// One statement object of a connection. A query runs as a server-side cursor
// of the session's read-only transaction; its rows are fetched by the cursor
// object in sets of RowsetSize, so nothing is read that nobody asks for.

#include <memory>
#include <string>

#include "PgSession.h"
#include "dbxcommon/ErrorText.h"

namespace pgdrv {

class PgCommand final : public dbxcommon::WithErrorText<dbx::ISQLCommand> {
 public:
  explicit PgCommand(std::shared_ptr<Session> session) : session_(std::move(session)) {}

  void release() override;

  // RowsetSize: rows per FETCH (from 1 to 2^31 - 1).
  dbx::Status setOption(dbx::CommandOption option, std::int64_t value) override;
  // Keeps the statement; the server sees it when it runs.
  dbx::Status prepare(const char* sql) override;
  // A query (SELECT, VALUES, TABLE, WITH...) is declared as a cursor and
  // described, and no row is fetched yet. A statement that cannot be a
  // cursor (SHOW, EXPLAIN...) runs as it stands, and its result, if any,
  // comes whole.
  dbx::Status execute(dbx::ISQLCursor** cursor) override;
  dbx::Status executeImmediate(const char* sql, dbx::ISQLCursor** cursor) override;
  dbx::Status getRowsAffected(std::int64_t* rows) override;

 private:
  ~PgCommand() = default;

  // Runs the statement directly, outside a cursor.
  dbx::Status RunDirectly(dbx::ISQLCursor** cursor);

  std::shared_ptr<Session> session_;
  std::string sql_;
  bool prepared_ = false;
  std::int64_t rowsetSize_ = 20;
  std::int64_t rowsAffected_ = 0;
};

}  // namespace pgdrv
