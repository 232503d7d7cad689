#pragma once
// The result set of one run of a statement. Rows come from the data source
// in sets of the row-set size (SQL_ATTR_ROW_ARRAY_SIZE); nothing is bound:
// a value is read only when asked for, with SQLGetData, whole and in parts
// however long it is, after positioning on its row of the set (SQLSetPos).
// Releasing the cursor closes the result without reading further rows.
//
// Numbers, dates, times and booleans are read in the data source's
// character form (SQL_C_CHAR) with the C locale's numbers, whatever the
// process's locale, and go through the driver base's rules like every
// other driver's: a value the column's kind cannot hold is refused, never
// turned into NULL or into another value by the data source's conversion.

#include <memory>
#include <string>
#include <vector>

#include "OdbcConnection.h"
#include "dbxcommon/Cursor.h"

namespace odbcdrv {

class OdbcCursor final : public dbxcommon::Cursor {
 public:
  // Describes the `columns` result columns of `statement`'s run; null, with
  // *problem set, when the data source cannot describe them. Sets of more
  // than one row only where the data source reads values on any row of a
  // set (SQL_GD_BLOCK).
  static OdbcCursor* Open(std::shared_ptr<OdbcHandle> statement, ReadRules rules,
                          SQLULEN rowsetSize, SQLSMALLINT columns, std::string* problem);

 private:
  // A value of the current row once read: SQLGetData reads each only once.
  struct Value {
    bool read = false;
    SQLSMALLINT cType = 0;
    bool isNull = false;
    std::string data;  // UTF-8 for SQL_C_WCHAR; else the bytes as read
  };

  // How a column's values are read beyond the character form.
  enum class Form {
    Character,      // the character form as it stands
    FourByteFloat,  // SQL_REAL: the float's shortest text
    Money,          // a data source's money type, reported as a float and
                    // written with its currency's signs: its own conversion
                    // to a double (SQL_C_DOUBLE)
  };

  OdbcCursor(std::shared_ptr<OdbcHandle> statement, ReadRules rules,
             std::vector<dbxcommon::Column> columns, std::vector<Form> forms, SQLULEN arraySize);
  ~OdbcCursor() override = default;

  bool Stale() const override { return statement_->run() != run_; }
  dbx::Status Step() override;
  // Character columns as UTF-8 and binary ones as their bytes when bytes are
  // wanted; anything else in its character form.
  dbx::Status Read(std::int32_t column, dbxcommon::Wanted wanted,
                   dbxcommon::CellValue* value) override;
  void Close() override;

  // The value of `column` in the current row as C type `cType`, read on the
  // first call; *value is valid until the cursor moves.
  dbx::Status Load(std::int32_t column, SQLSMALLINT cType, const Value** value);
  // A failure to read `column`: "Column 'x': <what>".
  dbx::Status ColumnError(std::int32_t column, const std::string& what);

  std::shared_ptr<OdbcHandle> statement_;
  std::uint64_t run_;
  ReadRules rules_;
  std::vector<Form> forms_;  // by column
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
};

}  // namespace odbcdrv
