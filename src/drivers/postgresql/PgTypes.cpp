#include "PgTypes.h"

#include "PgValueBinary.h"
#include "PgValueText.h"

namespace pgdrv {
namespace {

using dbx::ColumnKind;

// The header size the server adds to the declared length of char(n) and
// varchar(n), and to the packed precision and scale of numeric(p,s).
constexpr int kTypmodHeader = 4;

ColumnType NumericType(int typmod, std::int32_t /*moneyScale*/) {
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

// The column types of the rows below.
template <ColumnKind kind, std::int32_t width = 0>
ColumnType Plain(int /*typmod*/, std::int32_t /*moneyScale*/) {
  return {kind, width};
}
template <ColumnKind kind>
ColumnType Declared(int typmod, std::int32_t /*moneyScale*/) {
  return {kind, Width(typmod)};
}
ColumnType MoneyType(int /*typmod*/, std::int32_t moneyScale) {
  return dbxcommon::ExactNumberType(kMoneyPrecision, moneyScale);
}

// The binary reader of a type whose binary form is the value itself or gives
// back exactly the text the server writes in the driver's session; the others
// (floating-point numbers, whose text depends on the server's version, money
// in the server's monetary locale, time stamps with a time zone in the
// session's zone, "char", which writes a byte past ASCII as an octal escape,
// intervals...) come as text.
constexpr ServerType kServerTypes[] = {
    {typeoid::kBool, Plain<ColumnKind::Boolean>, ReadBinaryBoolean, ReadTextBoolean},
    {typeoid::kBytea, Plain<ColumnKind::Blob>, ReadBinaryBytea, ReadTextBytea},
    {typeoid::kChar, Plain<ColumnKind::FixedString, 1>, nullptr, ReadText},
    {typeoid::kName, Plain<ColumnKind::String, 63>, ReadBinaryText, ReadText},
    {typeoid::kInt8, Plain<ColumnKind::Int64>, ReadBinaryWhole<typeoid::kInt8>, ReadTextWhole},
    {typeoid::kInt2, Plain<ColumnKind::Int16>, ReadBinaryWhole<typeoid::kInt2>, ReadTextWhole},
    {typeoid::kInt4, Plain<ColumnKind::Int32>, ReadBinaryWhole<typeoid::kInt4>, ReadTextWhole},
    {typeoid::kText, Plain<ColumnKind::Memo>, ReadBinaryText, ReadText},
    {typeoid::kOid, Plain<ColumnKind::UInt32>, ReadBinaryWhole<typeoid::kOid>, ReadTextWhole},
    {typeoid::kJson, Plain<ColumnKind::Memo>, ReadBinaryText, ReadText},
    {typeoid::kFloat4, Plain<ColumnKind::Float>, nullptr, ReadTextFloat},
    {typeoid::kFloat8, Plain<ColumnKind::Float>, nullptr, ReadTextDouble},
    {typeoid::kMoney, MoneyType, nullptr, ReadTextMoney},
    {typeoid::kBpchar, Declared<ColumnKind::FixedString>, ReadBinaryText, ReadText},
    {typeoid::kVarchar, Declared<ColumnKind::String>, ReadBinaryText, ReadText},
    {typeoid::kDate, Plain<ColumnKind::Date>, ReadBinaryDate, ReadText},
    {typeoid::kTime, Plain<ColumnKind::Time>, ReadBinaryTime, ReadText},
    {typeoid::kTimestamp, Plain<ColumnKind::TimeStamp>, ReadBinaryTimeStamp, ReadText},
    {typeoid::kTimestamptz, Plain<ColumnKind::TimeStamp>, nullptr, ReadTextWithZone},
    {typeoid::kNumeric, NumericType, ReadBinaryNumeric, ReadText},
    {typeoid::kUuid, Plain<ColumnKind::Memo>, ReadBinaryUuid, ReadText},
};

// Every other type (arrays, intervals...) as the server writes it.
constexpr ServerType kUnmapped{0, Plain<ColumnKind::Memo>, nullptr, ReadText};

}  // namespace

const ServerType& ServerTypeOf(Oid oid) {
  for (const ServerType& row : kServerTypes) {
    if (row.oid == oid) return row;
  }
  return kUnmapped;
}

bool HasBinaryReading(Oid type) { return ServerTypeOf(type).binary != nullptr; }

}  // namespace pgdrv
