#pragma once
// The rules by which the ODBC driver turns what a data source reports into
// what the driver interface delivers, as pure functions: the column kind of
// an ODBC SQL type, the character form of a value, the login in a
// connection string, and the text of a data source's diagnostics.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbx/DbxDriver.h"
#include "dbxcommon/Columns.h"
#include "ivleaf/Utf8.h"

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

// ODBC's wide characters are UTF-16: the leaf library converts them.
using ivleaf::Utf16ToUtf8;
using ivleaf::Utf8ToUtf16;

// The text that SQLGetData(SQL_C_CHAR) gave for a number, a date or a
// time without the blanks some drivers put around it (" -3" gives "-3").
std::string_view WithoutBlanks(std::string_view text);

// True when `database` is a whole connection string ("DSN=x;UID=y",
// "DRIVER={...};SERVER=..."), false when it is a data source name.
bool IsConnectionString(std::string_view database);

// `value` as an attribute value of a connection string: in braces, a "}"
// doubled, so that ";" "=" and braces in it stay part of the value.
std::string BraceQuoted(std::string_view value);

// `value` as an attribute value of a connection string: as it is when it
// holds none of ";", "{", "}" and no blank at either end (some drivers, such
// as psqlODBC, take braces literally); else BraceQuoted.
std::string AttributeValue(std::string_view value);

// What is wrong with the braces of the connection string `connection`, in
// words; empty when they balance. A value that starts with "{" runs to the
// "}" that closes it ("}}" inside stands for one "}"); a "{" that nothing
// closes would swallow the rest of the string, the login with it, into one
// value, and text after a closing "}" before the next ";" belongs to no
// value.
std::string ConnectionStringFault(std::string_view connection);

// The attribute names of a login in a connection string: the ODBC names UID
// and PWD, and the names that drivers also take for them (User, UserName;
// Password), in any letter case.
bool IsUserKeyword(std::string_view keyword);
bool IsPasswordKeyword(std::string_view keyword);

// True when the connection string (one without a brace fault) holds a
// password attribute with a value.
bool HoldsPassword(std::string_view connection);

// `connection` (one without a brace fault) with the login: `user`, when not
// empty, as UID in place of every user attribute of the string, `password`,
// when not empty, as PWD in place of every password attribute, each by
// AttributeValue. So a login that is given wins over the string's own, and
// an empty one leaves the string's. The result holds the password: it is
// handed to the driver manager and never shown; it is made without
// reallocating, so that no freed copy of the password is left behind.
std::string WithLogin(std::string_view connection, std::string_view user,
                      std::string_view password);

// The data source that `database` names: the name itself, or the value of a
// connection string's DSN attribute (its braces taken off); empty when a
// connection string has none.
std::string DataSourceOf(std::string_view database);

// One diagnostic record of SQLGetDiagRec.
struct Diagnostic {
  std::string sqlState;  // five characters
  std::int32_t nativeError;
  std::string message;
};

// The records as the driver's error text: each message, trailing blanks and
// line breaks removed, followed by " (SQLSTATE xxxxx)"; one line a record.
// A record of IM002 (the driver manager found no such data source) names
// `dataSource` after it, when that is not empty, as ': data source "x"'.
// `fallback` when there is no record.
std::string DiagnosticText(const std::vector<Diagnostic>& records, std::string_view fallback,
                           std::string_view dataSource = {});

}  // namespace odbcdrv
