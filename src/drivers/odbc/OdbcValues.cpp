/*
 * Pure functions between ODBC's view of data and the driver's: column kinds, trimmed values,
 * connection strings and error text. WithLogin builds on AttributeValue, which falls back to
 * BraceQuoted when a value would be misread as it stands. DiagnosticText joins the records
 * collected from a handle. No state is shared, so the functions can be called in any order.
 */
#include "OdbcValues.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <limits>

namespace odbcdrv {
namespace {

using dbx::ColumnKind;

// Sizes above 2147483647 are held at that limit, so a huge reported length cannot come out as a
// negative width.
std::int32_t Width(std::uint64_t size) {
  return static_cast<std::int32_t>(
      std::min<std::uint64_t>(size, std::numeric_limits<std::int32_t>::max()));
}

// Exact numbers by the shared kind rule; no precision reported reads as one
// declared without.
ColumnType ExactNumber(const SqlColumn& column) {
  // Size 0 means unknown here, not a number of no digits, so it must not reach the rule for
  // declared precision.
  if (column.columnSize == 0) return dbxcommon::UnboundedExactNumberType();
  return dbxcommon::ExactNumberType(Width(column.columnSize),
                                    std::max<std::int32_t>(column.decimalDigits, 0));
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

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
    case SQL_TINYINT:
    case SQL_SMALLINT:
      return {column.isUnsigned ? ColumnKind::UInt16 : ColumnKind::Int16};
    case SQL_INTEGER:
      return {column.isUnsigned ? ColumnKind::UInt32 : ColumnKind::Int32};
    case SQL_BIGINT:
      // An unsigned 64-bit value may pass the signed range: kept exact.
      if (column.isUnsigned) return {ColumnKind::FmtBcd, 20, 0};
      // Only signed columns get here; the largest unsigned value, 18446744073709551615, needs the
      // 20 digits given above.
      return {ColumnKind::Int64};
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return {ColumnKind::Float};
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      return ExactNumber(column);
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

std::string_view WithoutBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // The result points into the caller's text and is valid only as long as that is; text of blanks
  // alone gives an empty view.
  return text;
}

// One "=" anywhere decides it: "DSN=x" is a connection string, "sales" is a name, and so is empty
// text.
bool IsConnectionString(std::string_view database) {
  return database.find('=') != std::string_view::npos;
}

std::string BraceQuoted(std::string_view value) {
  std::string quoted = "{";
  for (const char c : value) {
    quoted += c;
    // Doubling keeps the brace from ending the value early: p}q becomes {p}}q}.
    if (c == '}') quoted += '}';
  }
  quoted += '}';
  return quoted;
}

std::string AttributeValue(std::string_view value) {
  // The empty test comes first because front() and back() are undefined on an empty view. An "="
  // alone does not call for braces: a=b stays as it is, while a;b becomes {a;b}.
  const bool plain = value.find_first_of(";{}") == std::string_view::npos &&
                     (value.empty() || (value.front() != ' ' && value.back() != ' '));
  return plain ? std::string(value) : BraceQuoted(value);
}

std::string WithLogin(std::string_view connection, std::string_view user,
                      std::string_view password) {
  std::string result(connection);
  const auto add = [&result](std::string_view name, std::string_view value) {
    if (value.empty()) return;
    // Adds the separator only where it is missing: both "DSN=x" and "DSN=x;" with user "ann" give
    // "DSN=x;UID=ann".
    if (!result.empty() && result.back() != ';') result += ';';
    result += name;
    result += '=';
    result += AttributeValue(value);
  };
  add("UID", user);
  add("PWD", password);
  return result;
}

std::string DiagnosticText(const std::vector<Diagnostic>& records, std::string_view fallback) {
  std::string text;
  for (const Diagnostic& record : records) {
    std::string_view message = record.message;
    while (!message.empty() && IsBlank(message.back())) message.remove_suffix(1);
    if (!text.empty()) text += '\n';
    text += message;
    text += " (SQLSTATE ";
    text += record.sqlState;
    text += ')';
  }
  // Each record adds at least its SQLSTATE part, even with an empty message, so the text is empty
  // only when there are no records.
  return text.empty() ? std::string(fallback) : text;
}

}  // namespace odbcdrv
