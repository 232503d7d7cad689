#pragma once
// The result set of one run of a query. Rows come from the server cursor in
// sets of the row-set size, one FETCH when the rows fetched so far are used
// up; only the current set is held. Releasing the cursor closes the server
// cursor (the last one commits the read-only transaction): no row is read
// that nobody asked for.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PgSession.h"
#include "PgTypes.h"
#include "dbxcommon/ServerCursor.h"

namespace pgdrv {

struct PgColumn {
  std::string name;
  const ServerType* serverType;  // its row of the type table
  dbxcommon::ColumnType type;
};

// The columns of a described result (a portal's description or a result).
// A money column asks the session for its fraction digits. False with *error
// set when that fails.
bool DescribeColumns(Session& session, const Result& description, std::vector<PgColumn>* columns,
                     std::string* error);

class PgCursor final : public dbxcommon::ServerCursor<Session> {
 public:
  // Rows fetched from the server cursor `portal`, declared in the session's
  // current transaction (its generation), `rowsetSize` at a time.
  PgCursor(std::shared_ptr<Session> session, const std::vector<PgColumn>& columns,
           std::string portal, std::int64_t rowsetSize);
  // The rows of a result that came whole.
  PgCursor(std::shared_ptr<Session> session, const std::vector<PgColumn>& columns, Result rows);

 private:
  ~PgCursor() override = default;

  dbx::Status NextRow() override;
  // The value, read by its column's reader of the form the rows come in
  // (its type's row: ServerType).
  dbx::Status Read(std::int32_t column, dbxcommon::Wanted wanted,
                   dbxcommon::CellValue* value) override;
  void CloseResult() override;

  std::optional<std::string> portal_;  // none for a result that came whole
  std::int64_t rowsetSize_ = 0;
  int format_;  // of the rows fetched: binary when every column's type has a binary reader
  std::vector<Reader> readers_;  // by column, of that form
  std::optional<Result> rows_;   // the current set of rows
  int row_ = -1;                 // the current row in it
  bool lastSet_ = false;         // the server has no rows past the current set
  std::string made_;             // a text or bytes a reader made; valid until the next read
};

}  // namespace pgdrv
