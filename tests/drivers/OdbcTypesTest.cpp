// The ODBC driver's type table and the text of its values: the column kind
// of each ODBC SQL type, UTF-16 and UTF-8, and decimal text.

#include <gtest/gtest.h>

#include "OdbcSql.h"
#include "OdbcText.h"
#include "OdbcTypes.h"
#include "dbxcommon/Conversions.h"

namespace odbcdrv {
namespace {

using dbx::ColumnKind;

// One row of the kind table. The first member is filled by position as SQL type, column size,
// scale and an unsigned flag, so {SQL_TINYINT, 3, 0, true} is an unsigned tiny integer; the rest
// is what KindOfSqlType must return for it.
struct KindCase {
  SqlColumn column;
  ColumnKind kind;
  std::int32_t precision;
  std::int32_t scale;
};

// The rows on either side of a limit fix the rules. NUMERIC(14,4) is still Bcd, while one more
// digit (15,4) or one more decimal (10,5) gives FmtBcd. Unsigned BIGINT is FmtBcd with 20 digits,
// because its largest values do not fit a signed 64-bit integer. A NUMERIC of size 0 gets
// precision 38, an unlisted type such as -150 falls back to String, and a size of 2^40 is held at
// 2147483647, the largest 32-bit precision. Scale is kept for the exact numbers alone: the 6 of a
// timestamp or interval comes back as 0.
TEST(OdbcKindTest, EverySqlTypeHasAKind) {
  const KindCase cases[] = {
      {{SQL_CHAR, 5, 0, false}, ColumnKind::FixedString, 5, 0},
      {{SQL_WCHAR, 3, 0, false}, ColumnKind::FixedString, 3, 0},
      {{SQL_VARCHAR, 40, 0, false}, ColumnKind::String, 40, 0},
      {{SQL_WVARCHAR, 0, 0, false}, ColumnKind::String, 0, 0},
      {{SQL_GUID, 36, 0, false}, ColumnKind::String, 36, 0},
      {{SQL_LONGVARCHAR, 8190, 0, false}, ColumnKind::Memo, 0, 0},
      {{SQL_WLONGVARCHAR, 1u << 30, 0, false}, ColumnKind::Memo, 0, 0},
      {{SQL_BIT, 1, 0, false}, ColumnKind::Boolean, 0, 0},
      {{SQL_TINYINT, 3, 0, false}, ColumnKind::Int16, 0, 0},
      {{SQL_TINYINT, 3, 0, true}, ColumnKind::UInt16, 0, 0},
      {{SQL_SMALLINT, 5, 0, false}, ColumnKind::Int16, 0, 0},
      {{SQL_SMALLINT, 5, 0, true}, ColumnKind::UInt16, 0, 0},
      {{SQL_INTEGER, 10, 0, false}, ColumnKind::Int32, 0, 0},
      {{SQL_INTEGER, 10, 0, true}, ColumnKind::UInt32, 0, 0},
      {{SQL_BIGINT, 19, 0, false}, ColumnKind::Int64, 0, 0},
      {{SQL_BIGINT, 20, 0, true}, ColumnKind::FmtBcd, 20, 0},
      {{SQL_REAL, 7, 0, false}, ColumnKind::Float, 0, 0},
      {{SQL_FLOAT, 15, 0, false}, ColumnKind::Float, 0, 0},
      {{SQL_DOUBLE, 15, 0, false}, ColumnKind::Float, 0, 0},
      {{SQL_NUMERIC, 10, 2, false}, ColumnKind::Bcd, 10, 2},
      {{SQL_DECIMAL, 14, 4, false}, ColumnKind::Bcd, 14, 4},
      {{SQL_DECIMAL, 15, 4, false}, ColumnKind::FmtBcd, 15, 4},
      {{SQL_NUMERIC, 10, 5, false}, ColumnKind::FmtBcd, 10, 5},
      {{SQL_NUMERIC, 0, 0, false}, ColumnKind::FmtBcd, 38, 0},
      {{SQL_NUMERIC, 28, 6, false}, ColumnKind::FmtBcd, 28, 6},
      {{SQL_TYPE_DATE, 10, 0, false}, ColumnKind::Date, 0, 0},
      {{SQL_DATE, 10, 0, false}, ColumnKind::Date, 0, 0},
      {{SQL_TYPE_TIME, 8, 0, false}, ColumnKind::Time, 0, 0},
      {{SQL_TIME, 8, 0, false}, ColumnKind::Time, 0, 0},
      {{SQL_TYPE_TIMESTAMP, 26, 6, false}, ColumnKind::TimeStamp, 0, 0},
      {{SQL_TIMESTAMP, 19, 0, false}, ColumnKind::TimeStamp, 0, 0},
      {{SQL_BINARY, 4, 0, false}, ColumnKind::Bytes, 4, 0},
      {{SQL_VARBINARY, 8, 0, false}, ColumnKind::VarBytes, 8, 0},
      {{SQL_LONGVARBINARY, 0, 0, false}, ColumnKind::Blob, 0, 0},
      {{SQL_INTERVAL_DAY_TO_SECOND, 25, 6, false}, ColumnKind::String, 25, 0},
      {{-150 /* a data source's own type */, 8000, 0, false}, ColumnKind::String, 8000, 0},
      {{SQL_VARCHAR, 1ull << 40, 0, false}, ColumnKind::String, 2147483647, 0},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE("SQL type " + std::to_string(c.column.sqlType) + " size " +
                 std::to_string(c.column.columnSize));
    const ColumnType type = KindOfSqlType(c.column);
    // Compared as integers, so that a mismatch prints the two kinds as numbers.
    EXPECT_EQ(static_cast<int>(type.kind), static_cast<int>(c.kind));
    EXPECT_EQ(type.precision, c.precision);
    EXPECT_EQ(type.scale, c.scale);
  }
}

// The texts cover UTF-8 sequences of one to four bytes. The last one is U+10FFFF, the highest code
// point, which takes the surrogate pair DBFF DFFF in UTF-16.
TEST(OdbcTextTest, Utf8AndUtf16RoundTrip) {
  const char* texts[] = {"", "plain", "vär", "€ 5", "Grüße 😀 end", "\x7f", "\xf4\x8f\xbf\xbf"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
  }
  // A round trip alone would also pass if both converters made the same mistake in opposite
  // directions, so these two lines fix the UTF-16 side by itself.
  EXPECT_EQ(Utf8ToUtf16("😀"), u"\U0001F600");
  EXPECT_EQ(Utf8ToUtf16("a€"), u"a\u20AC");
}

// In these rows each rejected byte yields one U+FFFD and decoding resumes at the next byte: C0 AF
// gives two, ED A0 80 three, and the "z" after a lone C3 survives.
TEST(OdbcTextTest, MalformedSequencesBecomeReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"\xff", u"\uFFFD"},
      {"a\x80z", u"a\uFFFDz"},
      {"\xc3", u"\uFFFD"},                                // cut short at the end
      {"\xc3z", u"\uFFFDz"},                              // continuation missing
      {"\xc0\xaf", u"\uFFFD\uFFFD"},                      // overlong "/"
      {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a surrogate written as UTF-8
      {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
  }
  // An unpaired surrogate becomes one U+FFFD (EF BF BD in UTF-8), whether it is a high one before
  // an ordinary character, a low one alone or a high one at the end.
  EXPECT_EQ(Utf16ToUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(Utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(u"x\xD83D")), "x\xEF\xBF\xBD");
}

TEST(OdbcNumberTest, DecimalTextOfTheDriversCharacterForm) {
  struct Case {
    const char* given;
    // Holds nullopt where the text must be refused as a whole: "12abc" does not yield 12.
    std::optional<std::string> plain;
  };
  const Case cases[] = {
      {"12.50", "12.50"},
      {" -3 ", "-3"},
      {"1E+2", "100"},
      {".5", "0.5"},
      {"-0.000001", "-0.000001"},
      {"1234567890123456789012.12345678", "1234567890123456789012.12345678"},
      {"NaN", std::nullopt},
      {"", std::nullopt},
      {"1,5", std::nullopt},
      {"12abc", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    // Blanks are taken off first, so " -3 " reaches PlainDecimal as "-3". The 30-digit row must
    // come back digit for digit, which a detour through a double would not allow.
    EXPECT_EQ(dbxcommon::PlainDecimal(WithoutBlanks(c.given)), c.plain);
  }
}

}  // namespace
}  // namespace odbcdrv
