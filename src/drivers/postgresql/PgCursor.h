#pragma once
// The result set of one run of a query. Rows come from the server cursor in
// sets of the row-set size, one FETCH when the rows fetched so far are used
// up; only the current set is held. Releasing the cursor closes the server
// cursor (the last one commits the read-only transaction): no row is read
// that nobody asked for.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PgSession.h"
#include "PgTypes.h"
#include "dbxcommon/ErrorText.h"

namespace pgdrv {

struct PgColumn {
  std::string name;
  Oid serverType;
  ColumnType type;
};

// The columns of a described result (a portal's description or a result).
// A money column asks the session for its fraction digits. False with *error
// set when that fails.
bool DescribeColumns(Session& session, const Result& description, std::vector<PgColumn>* columns,
                     std::string* error);

class PgCursor final : public dbxcommon::WithErrorText<dbx::ISQLCursor> {
 public:
  // The server cursor `name`, declared in the session's transaction
  // `transaction`.
  struct Portal {
    std::string name;
    std::uint64_t transaction;
  };

  // Rows fetched from the portal, `rowsetSize` at a time.
  PgCursor(std::shared_ptr<Session> session, std::vector<PgColumn> columns, Portal portal,
           std::int64_t rowsetSize);
  // The rows of a result that came whole.
  PgCursor(std::shared_ptr<Session> session, std::vector<PgColumn> columns, Result rows);

  void release() override;

  dbx::Status getColumnCount(std::int32_t* count) override;
  dbx::Status getColumnName(std::int32_t column, const char** name) override;
  dbx::Status getColumnKind(std::int32_t column, dbx::ColumnKind* kind) override;
  dbx::Status getColumnPrecision(std::int32_t column, std::int32_t* precision) override;
  dbx::Status getColumnScale(std::int32_t column, std::int32_t* scale) override;

  dbx::Status next() override;

  dbx::Status getLong(std::int32_t column, std::int64_t* value, bool* isNull) override;
  dbx::Status getDouble(std::int32_t column, double* value, bool* isNull) override;
  dbx::Status getNumeric(std::int32_t column, const char** value, bool* isNull) override;
  dbx::Status getBoolean(std::int32_t column, bool* value, bool* isNull) override;
  dbx::Status getDate(std::int32_t column, dbx::Date* value, bool* isNull) override;
  dbx::Status getTime(std::int32_t column, dbx::TimeOfDay* value, bool* isNull) override;
  dbx::Status getTimeStamp(std::int32_t column, dbx::TimeStamp* value, bool* isNull) override;
  dbx::Status getValueSize(std::int32_t column, std::int64_t* size, bool* isNull) override;
  dbx::Status getBytes(std::int32_t column, void* buffer, std::int64_t size) override;
  // The bytes of the row set in hand (bytea: of its one decoded copy).
  dbx::Status getBytesView(std::int32_t column, const char** data, std::int64_t* size,
                           bool* isNull) override;

 private:
  ~PgCursor() = default;

  const PgColumn* Described(std::int32_t column) const;
  // Checks the column and the current row; on success *text is the value's
  // text (when not NULL) and *isNull is set.
  dbx::Status Value(std::int32_t column, std::string_view* text, bool* isNull);
  // A value that cannot be delivered as asked: kept as the error text.
  dbx::Status Undeliverable(std::int32_t column, std::string_view text, const char* wanted);
  // The value of a column as bytes: bytea decoded, any other its text.
  dbx::Status Bytes(std::int32_t column, std::string_view* bytes, bool* isNull);

  std::shared_ptr<Session> session_;
  std::vector<PgColumn> columns_;
  std::optional<Portal> portal_;  // none for a result that came whole
  std::int64_t rowsetSize_ = 0;
  std::optional<Result> rows_;  // the current set of rows
  int row_ = -1;                // the current row in it
  bool onRow_ = false;
  bool lastSet_ = false;    // the server has no rows past the current set
  std::string numberText_;  // a number handed out as text; valid until the next call
  std::string bytes_;       // the decoded bytes of column bytesColumn_ of the current row
  std::int32_t bytesColumn_ = 0;
};

}  // namespace pgdrv
