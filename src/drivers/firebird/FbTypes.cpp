#include "FbTypes.h"

#include "FbApi.h"

namespace fbdrv {
namespace {

using dbx::ColumnKind;

// Digits the storage of an exact number holds (NUMERIC and DECIMAL are
// stored as SMALLINT, INTEGER or BIGINT; the description does not carry the
// declared precision, so the report is the widest the storage can hold).
std::int32_t StorageDigits(int type) {
  switch (type) {
    case sqltype::kShort:
      return 5;
    case sqltype::kLong:
      return 10;
    default:
      return 19;
  }
}

ColumnKind WholeKind(int type) {
  switch (type) {
    case sqltype::kShort:
      return ColumnKind::Int16;
    case sqltype::kLong:
      return ColumnKind::Int32;
    default:
      return ColumnKind::Int64;
  }
}

// Bytes of one character in `charset`: the widths of text columns count
// characters, the description counts bytes.
std::int32_t BytesPerCharacter(int charset) { return charset == charset::kUtf8 ? 4 : 1; }

}  // namespace

int CharsetOf(const ColumnFacts& facts) {
  if (facts.type == sqltype::kBlob) return facts.scale;
  return facts.subType & 0xff;
}

ColumnRule RuleOf(const ColumnFacts& facts) {
  const int charset = CharsetOf(facts);
  const std::int32_t characters = facts.length / BytesPerCharacter(charset);
  switch (facts.type) {
    case sqltype::kShort:
    case sqltype::kLong:
    case sqltype::kInt64:
      // Sub-type 1 is NUMERIC, 2 DECIMAL, both also with no digits after the
      // point; a negative scale counts the digits after it.
      if (facts.scale < 0 || facts.subType == 1 || facts.subType == 2) {
        const std::int32_t scale = facts.scale < 0 ? -facts.scale : 0;
        return {dbxcommon::ExactNumberType(StorageDigits(facts.type), scale), Reading::Scaled};
      }
      return {{WholeKind(facts.type)}, Reading::Whole};
    case sqltype::kFloat:
      return {{ColumnKind::Float}, Reading::Float};
    case sqltype::kDouble:
    case sqltype::kDFloat:
      return {{ColumnKind::Float}, Reading::Double};
    case sqltype::kBoolean:
      return {{ColumnKind::Boolean}, Reading::Boolean};
    case sqltype::kTypeDate:
      return {{ColumnKind::Date}, Reading::Date};
    case sqltype::kTypeTime:
      return {{ColumnKind::Time}, Reading::Time};
    case sqltype::kTimestamp:
      return {{ColumnKind::TimeStamp}, Reading::TimeStamp};
    case sqltype::kText:
      if (charset == charset::kOctets) {
        return {{ColumnKind::Bytes, facts.length}, Reading::FixedBytes};
      }
      return {{ColumnKind::FixedString, characters}, Reading::FixedText, charset};
    case sqltype::kVarying:
      if (charset == charset::kOctets) {
        return {{ColumnKind::VarBytes, facts.length}, Reading::VaryingBytes};
      }
      return {{ColumnKind::String, characters}, Reading::VaryingText, charset};
    case sqltype::kBlob:
      if (facts.subType == kTextBlob) return {{ColumnKind::Memo}, Reading::TextBlob, charset};
      return {{ColumnKind::Blob}, Reading::BinaryBlob};
    case sqltype::kNull:
      return {{ColumnKind::String}, Reading::Null};
    default:
      return {{ColumnKind::Memo}, Reading::Unread};
  }
}

}  // namespace fbdrv
