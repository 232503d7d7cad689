#pragma once
// One statement object of a connection. A query runs as a server-side cursor
// of the session's read-only transaction; its rows are fetched by the cursor
// object in sets of RowsetSize, so nothing is read that nobody asks for.

#include <memory>
#include <string>

#include "PgSession.h"
#include "dbxcommon/ServerCommand.h"

namespace pgdrv {

// RowsetSize: rows per FETCH (from 1 to 2^31 - 1).
class PgCommand final : public dbxcommon::ServerCommand<Session> {
 public:
  explicit PgCommand(std::shared_ptr<Session> session) : ServerCommand(std::move(session)) {}

 private:
  ~PgCommand() override = default;

  // A query (SELECT, VALUES, TABLE, WITH...) is declared as a cursor and
  // described, and no row is fetched yet. A statement that cannot be a
  // cursor (SHOW, EXPLAIN...) runs as it stands, and its result, if any,
  // comes whole.
  dbx::Status Run(const std::string& sql, dbx::ISQLCursor** cursor) override;
  // Runs the statement directly, outside a cursor.
  dbx::Status RunDirectly(const std::string& sql, dbx::ISQLCursor** cursor);
};

}  // namespace pgdrv
