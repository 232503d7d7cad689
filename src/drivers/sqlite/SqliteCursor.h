#pragma once
// The result set of one run of a statement. The run's first step has been
// taken by the command; next() hands that row out first, then steps on. The
// cursor steps only when asked: releasing it unread reads nothing further.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DeclaredType.h"
#include "ErrorText.h"
#include "SqliteHandles.h"

namespace sqlitedrv {

class SqliteCursor final : public WithErrorText<dbx::ISQLCursor> {
 public:
  // `hasRow`: the first step gave a row (else the result is empty).
  SqliteCursor(std::shared_ptr<Statement> statement, bool hasRow);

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
  // SQLite's own copy of a TEXT or BLOB value, valid until the cursor steps.
  dbx::Status getBytesView(std::int32_t column, const char** data, std::int64_t* size,
                           bool* isNull) override;

 private:
  struct Column {
    std::string name;
    ColumnType type;
  };
  ~SqliteCursor() = default;

  // One value of the current row, read once with the accessor of its storage
  // class, so that SQLite converts nothing. `bytes` is SQLite's own copy of a
  // TEXT or BLOB value, valid until the cursor steps or is released.
  struct Cell {
    int storage = SQLITE_NULL;
    std::int64_t whole = 0;  // SQLITE_INTEGER
    double real = 0;         // SQLITE_FLOAT
    std::string_view bytes;  // SQLITE_TEXT, SQLITE_BLOB
  };

  bool Stale() const { return statement_->run() != run_; }
  dbx::Status StaleError();
  const Column* Described(std::int32_t column) const;
  // Checks the cursor, the column and the current row, then reads the cell;
  // *isNull is set on success.
  dbx::Status Read(std::int32_t column, Cell* cell, bool* isNull);
  // A value that cannot be delivered as asked: kept as the error text.
  dbx::Status Undeliverable(std::int32_t column, const Cell& cell, const char* wanted);
  // The one path of every value getter: reads the cell, and unless it is NULL
  // has `convert` (Cell -> std::optional<T>) make the value, or refuses it as
  // not being `wanted`.
  template <class T, class Convert>
  dbx::Status Deliver(std::int32_t column, T* value, bool* isNull, const char* wanted,
                      Convert convert);
  // The value of a string, bytes, memo or BLOB column as bytes: the stored
  // bytes, or the text of a number.
  dbx::Status Bytes(std::int32_t column, std::string_view* bytes, bool* isNull);

  std::shared_ptr<Statement> statement_;
  std::uint64_t run_;
  std::vector<Column> columns_;
  bool pending_;            // the command's first step gave a row not yet handed out
  bool done_;               // the statement has no further row
  bool onRow_ = false;      // there is a current row
  std::string numberText_;  // numbers handed out as text; valid until the next call
};

}  // namespace sqlitedrv
