#pragma once
// The result set of one run of a statement. Rows come from the data source
// in sets of the row-set size (SQL_ATTR_ROW_ARRAY_SIZE); nothing is bound:
// a value is read only when asked for, with SQLGetData, whole and in parts
// however long it is, after positioning on its row of the set (SQLSetPos).
// Releasing the cursor closes the result without reading further rows.

#include <memory>
#include <string>
#include <vector>

#include "OdbcConnection.h"

namespace odbcdrv {

class OdbcCursor final : public dbxcommon::WithErrorText<dbx::ISQLCursor> {
 public:
  // Describes the `columns` result columns of `statement`'s run; null, with
  // *problem set, when the data source cannot describe them. Sets of more
  // than one row only where the data source reads values on any row of a
  // set (SQL_GD_BLOCK).
  static OdbcCursor* Open(std::shared_ptr<OdbcHandle> statement, ReadRules rules,
                          SQLULEN rowsetSize, SQLSMALLINT columns, std::string* problem);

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
  // Character columns as UTF-8, binary columns as their bytes.
  dbx::Status getValueSize(std::int32_t column, std::int64_t* size, bool* isNull) override;
  dbx::Status getBytes(std::int32_t column, void* buffer, std::int64_t size) override;

 private:
  struct Column {
    std::string name;
    ColumnType type;
  };
  // A value of the current row once read: SQLGetData reads each only once.
  struct Value {
    bool read = false;
    SQLSMALLINT cType = 0;
    bool isNull = false;
    std::string data;  // UTF-8 for SQL_C_WCHAR; else the bytes of the C type
  };

  OdbcCursor(std::shared_ptr<OdbcHandle> statement, ReadRules rules, std::vector<Column> columns,
             SQLULEN arraySize);
  ~OdbcCursor() = default;

  bool Stale() const { return statement_->run() != run_; }
  const Column* Described(std::int32_t column) const;
  // The value of `column` in the current row as C type `cType`, read on the
  // first call; *value is valid until the cursor moves.
  dbx::Status Read(std::int32_t column, SQLSMALLINT cType, const Value** value);
  // Reads a value of fixed size into *out.
  template <class T>
  dbx::Status ReadFixed(std::int32_t column, SQLSMALLINT cType, T* out, bool* isNull);
  // A failure naming the column; `what` says why.
  dbx::Status ColumnError(std::int32_t column, const std::string& what);

  std::shared_ptr<OdbcHandle> statement_;
  std::uint64_t run_;
  ReadRules rules_;
  std::vector<Column> columns_;
  SQLULEN arraySize_;
  // Written by SQLFetch: the rows of the last set and each row's status.
  SQLULEN fetched_ = 0;
  std::vector<SQLUSMALLINT> statuses_;
  SQLULEN rowInSet_ = 0;
  bool onRow_ = false;
  bool done_ = false;
  bool positioned_ = false;    // SQLSetPos has been called for the current row
  std::int32_t lastRead_ = 0;  // highest column read in the current row
  std::vector<Value> values_;  // of the current row, by column
  std::string numberText_;     // getNumeric's text; valid until the next call
};

}  // namespace odbcdrv
