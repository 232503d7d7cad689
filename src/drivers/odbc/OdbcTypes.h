#pragma once
// The ODBC driver's type table: the column kind that the driver interface
// reports for each ODBC SQL type a data source describes.

#include <cstdint>

#include "dbx/DbxDriver.h"
#include "dbxcommon/Columns.h"

namespace odbcdrv {

// A result column as SQLDescribeCol and SQLColAttribute(SQL_DESC_UNSIGNED)
// describe it.
struct SqlColumn {
  std::int32_t sqlType;      // SQL_INTEGER, SQL_WVARCHAR, ...
  std::uint64_t columnSize;  // characters, digits or bytes; 0 when unknown
  std::int32_t decimalDigits;
  bool isUnsigned;
};

using dbxcommon::ColumnType;

// The kind that the driver reports for `column`. A type that ODBC does not
// define (a data source's own) is read as text of variable width.
ColumnType KindOfSqlType(const SqlColumn& column);

}  // namespace odbcdrv
