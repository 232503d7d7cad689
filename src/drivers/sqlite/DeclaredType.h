#pragma once
// The column kind that the driver reports for a column, from the type the
// column was declared with or, when it has none, from the value it holds.

#include <optional>
#include <string_view>

#include "dbxcommon/Columns.h"

namespace sqlitedrv {

// The kind for a declared type such as "INTEGER", "VARCHAR(40)" or
// "DECIMAL(10,2)", letter case and blanks not considered. Empty for a type
// the mapping does not know (and for no type): the column is then reported
// by the storage class of its value.
std::optional<dbxcommon::ColumnType> KindOfDeclaredType(std::string_view declared);

// The kind for a column without a known declared type, from the storage class
// (SQLITE_INTEGER ...) of its value in the first row; SQLITE_NULL when there
// is no row or the value is NULL.
dbxcommon::ColumnType KindOfStorageClass(int storageClass);

}  // namespace sqlitedrv
