#pragma once
// The field kind, precision and scale the driver reports for a result
// column, from the column's description as the server sends it (type,
// flags, width, decimals, character set), and the reading of the one value
// form the text protocol sends in binary: BIT.

#include <cstdint>
#include <optional>
#include <string_view>

#include "dbxcommon/Columns.h"

namespace mysqldrv {

using dbxcommon::ColumnType;

// What the type table reads of a column's description.
struct FieldFacts {
  int type;                  // enum_field_types
  unsigned flags = 0;        // MYSQL_FIELD.flags
  unsigned long length = 0;  // display width in bytes of the session's character set
  unsigned decimals = 0;
  unsigned charset = 0;  // 63: binary
};

// Bytes of one character of the session's character set (utf8mb4): the
// widths of text columns count characters, the server's count bytes.
inline constexpr unsigned long kBytesPerCharacter = 4;

// The column type of a column described by `field`. A type not mapped here
// is a memo of its text form.
ColumnType KindOfField(const FieldFacts& field);

// The value of a BIT column: the server's bytes as a big-endian number. Null
// for more than 8 bytes (BIT holds at most 64 bits).
std::optional<std::uint64_t> BitValue(std::string_view bytes);

}  // namespace mysqldrv
