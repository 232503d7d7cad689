#pragma once
// The server types the driver maps, one row each: the field kind, precision
// and scale it reports for a result column of the type (from its OID and type
// modifier as the server describes them), and the readers of its values in
// binary and in text form.

#include <cstdint>
#include <string>
#include <string_view>

#include "PgApi.h"
#include "dbxcommon/Columns.h"
#include "dbxcommon/Cursor.h"

namespace pgdrv {

// OIDs of the built-in types the driver maps (pg_type.oid, fixed for every
// PostgreSQL server).
namespace typeoid {
inline constexpr Oid kBool = 16;
inline constexpr Oid kBytea = 17;
inline constexpr Oid kChar = 18;  // "char", one byte
inline constexpr Oid kName = 19;
inline constexpr Oid kInt8 = 20;
inline constexpr Oid kInt2 = 21;
inline constexpr Oid kInt4 = 23;
inline constexpr Oid kText = 25;
inline constexpr Oid kOid = 26;
inline constexpr Oid kJson = 114;
inline constexpr Oid kFloat4 = 700;
inline constexpr Oid kFloat8 = 701;
inline constexpr Oid kMoney = 790;
inline constexpr Oid kBpchar = 1042;  // char(n)
inline constexpr Oid kVarchar = 1043;
inline constexpr Oid kDate = 1082;
inline constexpr Oid kTime = 1083;
inline constexpr Oid kTimestamp = 1114;
inline constexpr Oid kTimestamptz = 1184;
inline constexpr Oid kNumeric = 1700;
inline constexpr Oid kUuid = 2950;
}  // namespace typeoid

using dbxcommon::ColumnType;

// Digits of the largest money value (2^63 - 1 units).
inline constexpr std::int32_t kMoneyPrecision = 19;

// What a reader of a value is given besides what the server sent.
struct ReadFor {
  dbxcommon::Wanted wanted;
  std::int32_t scale;  // the column's scale: money's fraction digits
  std::string* made;   // where a reader keeps a text or bytes it makes
};

// What a reader gives: the cell's value; or, for what it cannot read, the
// refusal: `refused` names what the value is not, `value` what the refusal
// shows. A value may point into what was sent or into *made.
struct Reading {
  dbxcommon::CellValue value;
  const char* refused = nullptr;
};
using Reader = Reading (*)(std::string_view sent, const ReadFor& read);

// One server type the driver maps: the column type it reports (from the
// type modifier, -1 for none, and the session's fraction digits of money,
// from its lc_monetary) and how its values are read from each form the
// server sends them in. A type without a binary reader comes as text.
struct ServerType {
  Oid oid;
  ColumnType (*type)(int typmod, std::int32_t moneyScale);
  Reader binary;  // none: fetched as text
  Reader text;
};

// The row of server type `oid`, looked up once per column when a result is
// described. A type not mapped is a memo of its text form.
const ServerType& ServerTypeOf(Oid oid);

// Values of `type` are fetched in binary form (it has a binary reader).
bool HasBinaryReading(Oid type);

}  // namespace pgdrv
