#include "PgTypes.h"

namespace pgdrv {
namespace {

using dbx::ColumnKind;

// The header size the server adds to the declared length of char(n) and
// varchar(n), and to the packed precision and scale of numeric(p,s).
constexpr int kTypmodHeader = 4;

ColumnType Numeric(int typmod) {
  if (typmod < kTypmodHeader) return dbxcommon::UnboundedExactNumberType();
  const int packed = typmod - kTypmodHeader;
  const std::int32_t precision = (packed >> 16) & 0xffff;
  // The scale is an 11-bit signed number; a negative one rounds to tens,
  // hundreds..., so the values are whole numbers with more integer digits.
  std::int32_t scale = packed & 0x7ff;
  if ((scale & 0x400) != 0) scale -= 0x800;
  if (scale < 0) return dbxcommon::ExactNumberType(precision - scale, 0);
  return dbxcommon::ExactNumberType(precision, scale);
}

std::int32_t Width(int typmod) { return typmod >= kTypmodHeader ? typmod - kTypmodHeader : 0; }

}  // namespace

ColumnType KindOfServerType(Oid type, int typmod, std::int32_t moneyScale) {
  switch (type) {
    case typeoid::kBool:
      return {ColumnKind::Boolean};
    case typeoid::kBytea:
      return {ColumnKind::Blob};
    case typeoid::kChar:
      return {ColumnKind::FixedString, 1};
    case typeoid::kName:
      return {ColumnKind::String, 63};
    case typeoid::kInt2:
      return {ColumnKind::Int16};
    case typeoid::kInt4:
      return {ColumnKind::Int32};
    case typeoid::kInt8:
      return {ColumnKind::Int64};
    case typeoid::kOid:
      return {ColumnKind::UInt32};
    case typeoid::kFloat4:
    case typeoid::kFloat8:
      return {ColumnKind::Float};
    case typeoid::kMoney:
      return dbxcommon::ExactNumberType(kMoneyPrecision, moneyScale);
    case typeoid::kNumeric:
      return Numeric(typmod);
    case typeoid::kBpchar:
      return {ColumnKind::FixedString, Width(typmod)};
    case typeoid::kVarchar:
      return {ColumnKind::String, Width(typmod)};
    case typeoid::kDate:
      return {ColumnKind::Date};
    case typeoid::kTime:
      return {ColumnKind::Time};
    case typeoid::kTimestamp:
    case typeoid::kTimestamptz:
      return {ColumnKind::TimeStamp};
    default:
      // text, and every other type (uuid, json, arrays, intervals...) as the
      // server writes it.
      return {ColumnKind::Memo};
  }
}

}  // namespace pgdrv
