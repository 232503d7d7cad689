// The MariaDB/MySQL driver's pure rules, without a server: the type table
// from a column's description, and BIT values.

#include <gtest/gtest.h>

#include "MysqlApi.h"
#include "MysqlTypes.h"

namespace mysqldrv {
namespace {

using dbx::ColumnKind;
namespace ft = fieldtype;

// Feeds KindOfField one hand-written column description per SQL type and compares the whole
// answer, so a changed rule shows up under the name of the type it broke.
TEST(MysqlTypesTest, EachColumnTypeHasItsKind) {
  // Lengths of text columns count bytes, four to a character here: CHAR(5) arrives as 20 and must
  // come back as precision 5.
  constexpr unsigned kUtf8mb4 = 45;
  constexpr unsigned kUnsigned = kUnsignedFlag;
  // `field` is the input, in the order type code, flags, length, decimals, character set; `type`
  // is the answer wanted. Precision and scale left out of `type` keep their defaults and are still
  // compared.
  struct Case {
    const char* name;
    FieldFacts field;
    dbxcommon::ColumnType type;
  };
  // Some rows differ in one fact only: TINYINT and BOOL share a type code and part by length, 4
  // against 1. A DECIMAL's length also counts the sign and the point, so (10,2) comes as 12, its
  // unsigned form as 11, and DECIMAL(5), without a point, as 6. BIGINT UNSIGNED and BIT(64) can
  // exceed a signed 64-bit integer, hence FmtBcd with 20 digits. ENUM shares kString with CHAR,
  // and its flag makes it String instead of FixedString.
  const Case cases[] = {
      {"TINYINT", {ft::kTiny, 0, 4, 0, kBinaryCharset}, {ColumnKind::Int16}},
      {"TINYINT UNSIGNED", {ft::kTiny, kUnsigned, 3, 0, kBinaryCharset}, {ColumnKind::UInt16}},
      {"BOOL", {ft::kTiny, 0, 1, 0, kBinaryCharset}, {ColumnKind::Boolean}},
      {"SMALLINT", {ft::kShort, 0, 6, 0, kBinaryCharset}, {ColumnKind::Int16}},
      {"SMALLINT UNSIGNED", {ft::kShort, kUnsigned, 5, 0, kBinaryCharset}, {ColumnKind::UInt16}},
      {"MEDIUMINT UNSIGNED", {ft::kInt24, kUnsigned, 8, 0, kBinaryCharset}, {ColumnKind::UInt32}},
      {"INT", {ft::kLong, 0, 11, 0, kBinaryCharset}, {ColumnKind::Int32}},
      {"INT UNSIGNED", {ft::kLong, kUnsigned, 10, 0, kBinaryCharset}, {ColumnKind::UInt32}},
      {"BIGINT", {ft::kLongLong, 0, 20, 0, kBinaryCharset}, {ColumnKind::Int64}},
      {"BIGINT UNSIGNED",
       {ft::kLongLong, kUnsigned, 20, 0, kBinaryCharset},
       {ColumnKind::FmtBcd, 20, 0}},
      {"DECIMAL(10,2)", {ft::kNewDecimal, 0, 12, 2, kBinaryCharset}, {ColumnKind::Bcd, 10, 2}},
      {"DECIMAL(5)", {ft::kNewDecimal, 0, 6, 0, kBinaryCharset}, {ColumnKind::Bcd, 5, 0}},
      {"DECIMAL(10,2) UNSIGNED",
       {ft::kNewDecimal, kUnsigned, 11, 2, kBinaryCharset},
       {ColumnKind::Bcd, 10, 2}},
      {"DECIMAL(30,8)", {ft::kNewDecimal, 0, 32, 8, kBinaryCharset}, {ColumnKind::FmtBcd, 30, 8}},
      {"FLOAT", {ft::kFloat, 0, 12, 31, kBinaryCharset}, {ColumnKind::Float}},
      {"DOUBLE", {ft::kDouble, 0, 22, 31, kBinaryCharset}, {ColumnKind::Float}},
      {"BIT(1)", {ft::kBit, kUnsigned, 1, 0, kBinaryCharset}, {ColumnKind::Boolean}},
      {"BIT(12)", {ft::kBit, kUnsigned, 12, 0, kBinaryCharset}, {ColumnKind::Int64}},
      {"BIT(64)", {ft::kBit, kUnsigned, 64, 0, kBinaryCharset}, {ColumnKind::FmtBcd, 20, 0}},
      {"DATE", {ft::kDate, 0, 10, 0, kBinaryCharset}, {ColumnKind::Date}},
      {"TIME", {ft::kTime, 0, 10, 0, kBinaryCharset}, {ColumnKind::Time}},
      {"DATETIME(6)", {ft::kDateTime, 0, 26, 6, kBinaryCharset}, {ColumnKind::TimeStamp}},
      {"TIMESTAMP", {ft::kTimestamp, 0, 19, 0, kBinaryCharset}, {ColumnKind::TimeStamp}},
      {"YEAR", {ft::kYear, kUnsigned, 4, 0, kBinaryCharset}, {ColumnKind::UInt16}},
      {"CHAR(5)", {ft::kString, 0, 20, 0, kUtf8mb4}, {ColumnKind::FixedString, 5}},
      {"VARCHAR(10)", {ft::kVarString, 0, 40, 0, kUtf8mb4}, {ColumnKind::String, 10}},
      {"TEXT", {ft::kBlob, 16, 262140, 0, kUtf8mb4}, {ColumnKind::Memo}},
      {"BLOB", {ft::kBlob, 16 | 128, 65535, 0, kBinaryCharset}, {ColumnKind::Blob}},
      {"BINARY(4)", {ft::kString, 128, 4, 0, kBinaryCharset}, {ColumnKind::Bytes, 4}},
      {"VARBINARY(10)", {ft::kVarString, 128, 10, 0, kBinaryCharset}, {ColumnKind::VarBytes, 10}},
      {"ENUM", {ft::kString, kEnumFlag, 24, 0, kUtf8mb4}, {ColumnKind::String, 6}},
      {"SET", {ft::kString, kSetFlag, 20, 0, kUtf8mb4}, {ColumnKind::String, 5}},
      {"JSON (MySQL)", {ft::kJson, 0, 4294967295UL, 0, kUtf8mb4}, {ColumnKind::Memo}},
      {"NULL", {ft::kNull, 0, 0, 0, kBinaryCharset}, {ColumnKind::String}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const dbxcommon::ColumnType type = KindOfField(c.field);
    // Compared as ints, so that a mismatch prints two plain numbers.
    EXPECT_EQ(static_cast<int>(type.kind), static_cast<int>(c.type.kind));
    EXPECT_EQ(type.precision, c.type.precision);
    EXPECT_EQ(type.scale, c.type.scale);
  }
}

TEST(MysqlTypesTest, BitValuesAreBigEndianNumbers) {
  EXPECT_EQ(BitValue(std::string_view("\x01", 1)), 1u);
  // The first byte weighs most: 0x0a * 256 + 0x03 = 2563.
  EXPECT_EQ(BitValue(std::string_view("\x0a\x03", 2)), 0x0a03u);
  // Eight bytes are the widest value that fits, and the top bit must survive as unsigned.
  EXPECT_EQ(BitValue(std::string_view("\xff\xff\xff\xff\xff\xff\xff\xff", 8)), UINT64_MAX);
  // No bytes at all count as zero, not as a failure.
  EXPECT_EQ(BitValue(std::string_view("", 0)), 0u);
  // Nine bytes cannot fit in 64 bits: the result must test false rather than carry a truncated
  // number.
  EXPECT_FALSE(BitValue(std::string_view("123456789", 9)));
}

}  // namespace
}  // namespace mysqldrv
