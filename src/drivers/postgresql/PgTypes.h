#pragma once
// The field kind, precision and scale the driver reports for a result column,
// from the column's server type (its OID) and type modifier as the server
// describes them.

#include <cstdint>

#include "PgApi.h"
#include "dbxcommon/Columns.h"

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

// The column type of server type `type` with modifier `typmod` (-1 for none).
// `moneyScale` is the number of fraction digits of money in the session
// (from its lc_monetary). A type not mapped here is a memo of its text form.
ColumnType KindOfServerType(Oid type, int typmod, std::int32_t moneyScale);

}  // namespace pgdrv
