#pragma once
// One row per Firebird column type: the field kind, precision and scale the
// driver reports, and how the cursor reads the value, looked up once per
// column when the result is described (from the column's XSQLVAR: type,
// sub-type, scale, length).

#include <cstdint>

#include "dbxcommon/Columns.h"

namespace fbdrv {

using dbxcommon::ColumnType;

// How a column's value is read from the buffer a fetch fills.
enum class Reading {
  Whole,         // SMALLINT, INTEGER, BIGINT: a little-endian integer of sqllen bytes
  Scaled,        // NUMERIC, DECIMAL: such an integer, times 10^sqlscale, as exact text
  Float,         // FLOAT: a 4-byte float
  Double,        // DOUBLE PRECISION: an 8-byte double
  Boolean,       // one byte, 0 or 1
  Date,          // days since 1858-11-17
  Time,          // ten-thousandths of a second since midnight
  TimeStamp,     // a date and a time
  FixedText,     // CHAR: sqllen bytes, padded with blanks
  VaryingText,   // VARCHAR: a 2-byte length, then the bytes
  FixedBytes,    // CHAR of OCTETS
  VaryingBytes,  // VARCHAR of OCTETS
  TextBlob,      // BLOB SUB_TYPE TEXT: a blob id; the text by segments
  BinaryBlob,    // any other blob: a blob id; the bytes by segments
  Null,          // the type of a NULL literal: always NULL
  Unread,        // ARRAY and types this client does not know: refused
};

// What the type table reads of a column's description.
struct ColumnFacts {
  int type;                 // XSQLVAR.sqltype without the NULL bit
  int subType = 0;          // XSQLVAR.sqlsubtype
  int scale = 0;            // XSQLVAR.sqlscale
  std::int32_t length = 0;  // XSQLVAR.sqllen
};

struct ColumnRule {
  ColumnType type;
  Reading reading;
  int charset = 0;  // text: the character set its bytes are in (FbText.h)
};

// The rule of a column described by `facts`.
ColumnRule RuleOf(const ColumnFacts& facts);

// The character set of a text column's bytes: the low byte of the sub-type
// of CHAR and VARCHAR, the scale of a text blob.
int CharsetOf(const ColumnFacts& facts);

}  // namespace fbdrv
