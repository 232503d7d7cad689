/*
 * Maps the SQL type code that a data source reports for a column to the driver interface's column
 * kind. KindOfSqlType picks the kind by a switch, passing a size along where the kind needs one
 * and leaving decimals to ExactNumber. Nothing is stored between calls, and an unknown code still
 * gets a kind.
 */
#include "OdbcTypes.h"

#include <algorithm>
#include <limits>

#include "OdbcSql.h"

namespace odbcdrv {
namespace {

using dbx::ColumnKind;

// Clamps instead of wrapping: a reported size of 4294967295 becomes 2147483647, where a bare cast
// would turn it negative.
std::int32_t Width(std::uint64_t size) {
  return static_cast<std::int32_t>(
      std::min<std::uint64_t>(size, std::numeric_limits<std::int32_t>::max()));
}

// Exact numbers by the shared kind rule; no precision reported reads as one
// declared without.
ColumnType ExactNumber(const SqlColumn& column) {
  if (column.columnSize == 0) return dbxcommon::UnboundedExactNumberType();
  // A negative scale is raised to 0 before the shared rule sees it.
  return dbxcommon::ExactNumberType(Width(column.columnSize),
                                    std::max<std::int32_t>(column.decimalDigits, 0));
}

}  // namespace

ColumnType KindOfSqlType(const SqlColumn& column) {
  const std::int32_t width = Width(column.columnSize);
  switch (column.sqlType) {
    case SQL_CHAR:
    case SQL_WCHAR:
      return {ColumnKind::FixedString, width, 0};
    case SQL_VARCHAR:
    case SQL_WVARCHAR:
    case SQL_GUID:
      return {ColumnKind::String, width, 0};
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      return {ColumnKind::Memo};
    case SQL_BIT:
      return {ColumnKind::Boolean};
    // Eight-bit numbers share the 16-bit kinds, which hold both -128 and 255.
    case SQL_TINYINT:
    case SQL_SMALLINT:
      return {column.isUnsigned ? ColumnKind::UInt16 : ColumnKind::Int16};
    case SQL_INTEGER:
      return {column.isUnsigned ? ColumnKind::UInt32 : ColumnKind::Int32};
    case SQL_BIGINT:
      // An unsigned 64-bit value may pass the signed range: kept exact.
      if (column.isUnsigned) return {ColumnKind::FmtBcd, 20, 0};
      return {ColumnKind::Int64};
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return {ColumnKind::Float};
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      return ExactNumber(column);
    // ODBC 2 and ODBC 3 number dates and times differently, so both codes are listed for each.
    case SQL_TYPE_DATE:
    case SQL_DATE:
      return {ColumnKind::Date};
    case SQL_TYPE_TIME:
    case SQL_TIME:
      return {ColumnKind::Time};
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      return {ColumnKind::TimeStamp};
    case SQL_BINARY:
      return {ColumnKind::Bytes, width, 0};
    case SQL_VARBINARY:
      return {ColumnKind::VarBytes, width, 0};
    case SQL_LONGVARBINARY:
      return {ColumnKind::Blob};
    default:
      // Intervals and every type of a data source's own: their text.
      return {ColumnKind::String, width, 0};
  }
}

}  // namespace odbcdrv
