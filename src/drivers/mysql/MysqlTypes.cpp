#include "MysqlTypes.h"

#include "MysqlApi.h"

namespace mysqldrv {
namespace {

using dbx::ColumnKind;
namespace ft = fieldtype;

bool Unsigned(const FieldFacts& field) { return (field.flags & kUnsignedFlag) != 0; }
bool Binary(const FieldFacts& field) { return field.charset == kBinaryCharset; }

std::int32_t Characters(const FieldFacts& field) {
  return static_cast<std::int32_t>(field.length / kBytesPerCharacter);
}

std::int32_t Bytes(const FieldFacts& field) { return static_cast<std::int32_t>(field.length); }

// DECIMAL(p,s): the width counts the digits, a point when s > 0 and a sign
// unless the column is unsigned.
ColumnType Decimal(const FieldFacts& field) {
  const auto scale = static_cast<std::int32_t>(field.decimals);
  std::int32_t precision = static_cast<std::int32_t>(field.length);
  if (scale > 0) --precision;
  if (!Unsigned(field)) --precision;
  if (precision < scale || precision < 1) return dbxcommon::UnboundedExactNumberType();
  return dbxcommon::ExactNumberType(precision, scale);
}

}  // namespace

ColumnType KindOfField(const FieldFacts& field) {
  switch (field.type) {
    case ft::kTiny:
      // BOOL and BOOLEAN are TINYINT(1).
      if (field.length == 1) return {ColumnKind::Boolean};
      return {Unsigned(field) ? ColumnKind::UInt16 : ColumnKind::Int16};
    case ft::kShort:
      return {Unsigned(field) ? ColumnKind::UInt16 : ColumnKind::Int16};
    case ft::kInt24:
      return {Unsigned(field) ? ColumnKind::UInt32 : ColumnKind::Int32};
    case ft::kLong:
      return {Unsigned(field) ? ColumnKind::UInt32 : ColumnKind::Int32};
    case ft::kLongLong:
      // Past 2^63 - 1 an unsigned value is an exact number of 20 digits.
      if (Unsigned(field)) return dbxcommon::ExactNumberType(20, 0);
      return {ColumnKind::Int64};
    case ft::kYear:
      return {ColumnKind::UInt16};
    case ft::kBit:
      if (field.length == 1) return {ColumnKind::Boolean};
      // 64 bits do not fit a signed 64-bit integer.
      if (field.length == 64) return dbxcommon::ExactNumberType(20, 0);
      return {ColumnKind::Int64};
    case ft::kDecimal:
    case ft::kNewDecimal:
      return Decimal(field);
    case ft::kFloat:
    case ft::kDouble:
      return {ColumnKind::Float};
    case ft::kDate:
    case ft::kNewDate:
      return {ColumnKind::Date};
    case ft::kTime:
    case ft::kTime2:
      return {ColumnKind::Time};
    case ft::kDateTime:
    case ft::kDateTime2:
    case ft::kTimestamp:
    case ft::kTimestamp2:
      return {ColumnKind::TimeStamp};
    case ft::kString:
      // CHAR, BINARY; ENUM and SET come as strings flagged so.
      if ((field.flags & (kEnumFlag | kSetFlag)) != 0) {
        return {ColumnKind::String, Characters(field)};
      }
      if (Binary(field)) return {ColumnKind::Bytes, Bytes(field)};
      return {ColumnKind::FixedString, Characters(field)};
    case ft::kVarChar:
    case ft::kVarString:
      if (Binary(field)) return {ColumnKind::VarBytes, Bytes(field)};
      return {ColumnKind::String, Characters(field)};
    case ft::kEnum:
    case ft::kSet:
      return {ColumnKind::String, Characters(field)};
    case ft::kTinyBlob:
    case ft::kMediumBlob:
    case ft::kLongBlob:
    case ft::kBlob:
    case ft::kGeometry:
      // TEXT kinds and JSON are blobs of a character set.
      return {Binary(field) ? ColumnKind::Blob : ColumnKind::Memo};
    case ft::kNull:
      return {ColumnKind::String};
    default:
      // JSON as MySQL sends it, and any type the table does not know.
      return {ColumnKind::Memo};
  }
}

std::optional<std::uint64_t> BitValue(std::string_view bytes) {
  if (bytes.size() > 8) return std::nullopt;
  std::uint64_t value = 0;
  for (const char byte : bytes) value = value << 8 | static_cast<unsigned char>(byte);
  return value;
}

}  // namespace mysqldrv
