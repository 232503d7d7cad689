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
#include "dbxcommon/Cursor.h"

namespace pgdrv {

struct PgColumn {
  std::string name;
  Oid serverType;
  dbxcommon::ColumnType type;
};

// The columns of a described result (a portal's description or a result).
// A money column asks the session for its fraction digits. False with *error
// set when that fails.
bool DescribeColumns(Session& session, const Result& description, std::vector<PgColumn>* columns,
                     std::string* error);

class PgCursor final : public dbxcommon::Cursor {
 public:
  // The server cursor `name`, declared in the session's transaction
  // `transaction`.
  struct Portal {
    std::string name;
    std::uint64_t transaction;
  };

  // Rows fetched from the portal, `rowsetSize` at a time.
  PgCursor(std::shared_ptr<Session> session, const std::vector<PgColumn>& columns, Portal portal,
           std::int64_t rowsetSize);
  // The rows of a result that came whole.
  PgCursor(std::shared_ptr<Session> session, const std::vector<PgColumn>& columns, Result rows);

 private:
  ~PgCursor() override = default;

  // A server cursor of a transaction that has ended is gone.
  bool Stale() const override { return portal_ && portal_->transaction != session_->transaction(); }
  const char* StaleReason() const override { return "its transaction has ended"; }
  dbx::Status Step() override;
  // The value, read into the form its server type gives (from its binary
  // form where the rows come so, see HasBinaryReading, else from the server's
  // text): booleans and whole numbers as numbers, floats as doubles, money
  // as plain decimal text, a time stamp with time zone as its wall-clock
  // time, bytea decoded.
  dbx::Status Read(std::int32_t column, dbxcommon::Wanted wanted,
                   dbxcommon::CellValue* value) override;
  void Close() override;
  // Read for a set of rows in binary form.
  dbx::Status ReadBinary(std::int32_t column, dbxcommon::Wanted wanted, std::string_view bytes,
                         dbxcommon::CellValue* value);

  std::shared_ptr<Session> session_;
  std::vector<Oid> serverTypes_;  // by column
  std::optional<Portal> portal_;  // none for a result that came whole
  std::int64_t rowsetSize_ = 0;
  int format_ = kTextFormat;  // of the rows fetched: binary when every column has a binary reading
  std::optional<Result> rows_;  // the current set of rows
  int row_ = -1;                // the current row in it
  bool lastSet_ = false;        // the server has no rows past the current set
  std::string text_;  // a value's text made here (money, a binary value); valid until the next call
  std::string bytes_;  // the decoded bytes of column bytesColumn_ of the current row
  std::int32_t bytesColumn_ = 0;
};

}  // namespace pgdrv
