// The ODBC driver's pure rules: the column kind of each ODBC SQL type, UTF-16
// and UTF-8, decimal text, checked dates and times, the login in a
// connection string and the text of diagnostics.

#include <gtest/gtest.h>

#include "OdbcSql.h"
#include "OdbcValues.h"
#include "dbxcommon/Conversions.h"

namespace odbcdrv {
namespace {

using dbx::ColumnKind;

// Checks functions that turn plain values into other plain values, so the code here opens no
// connection. Most tests hold a table of inputs beside their expected results and loop over it,
// with a trace that names the row at fault. The tests share no state and can run in any order. The
// login, brace and diagnostic tests rest on one quoting rule: a value in braces may hold ";" and
// writes its own "}" twice. In the diagnostic cases the name that DataSourceOf finds is handed on
// to DiagnosticText.
struct KindCase {
  // Filled in order with the SQL type, the column size, the decimal digits and whether the type is
  // unsigned.
  SqlColumn column;
  ColumnKind kind;
  // The column size for string, byte and decimal kinds; 0 for the other kinds, whatever size the
  // driver reports.
  std::int32_t precision;
  // Kept for decimal kinds only: the 6 digits of a timestamp or an interval come back as 0.
  std::int32_t scale;
};

TEST(OdbcKindTest, EverySqlTypeHasAKind) {
  // The decimal rows sit on both sides of a limit: 14 digits with 4 decimals is still Bcd, while
  // 15 digits or 5 decimals gives FmtBcd. A NUMERIC of size 0 gets precision 38. An unsigned
  // BIGINT reaches 18446744073709551615, 20 digits that no Int64 holds, so it becomes FmtBcd. A
  // type outside the standard ones falls back to String, and a size of 2^40 is cut to 2147483647,
  // the largest 32-bit precision.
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
    // One SQL type fills several rows, so the trace adds the size to tell them apart.
    SCOPED_TRACE("SQL type " + std::to_string(c.column.sqlType) + " size " +
                 std::to_string(c.column.columnSize));
    const ColumnType type = KindOfSqlType(c.column);
    // Compared as integers so that a failure prints the two kinds as numbers.
    EXPECT_EQ(static_cast<int>(type.kind), static_cast<int>(c.kind));
    EXPECT_EQ(type.precision, c.precision);
    EXPECT_EQ(type.scale, c.scale);
  }
}

TEST(OdbcTextTest, Utf8AndUtf16RoundTrip) {
  // Covers UTF-8 sequences of one to four bytes, with the edges: the empty text, U+007F as the
  // last one-byte character and U+10FFFF as the last code point.
  const char* texts[] = {"", "plain", "vär", "€ 5", "Grüße 😀 end", "\x7f", "\xf4\x8f\xbf\xbf"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
  }
  // A round trip would also pass if both directions made the same mistake, so these two lines pin
  // the UTF-16 itself. U+1F600 lies above U+FFFF and takes two units, D83D and DE00.
  EXPECT_EQ(Utf8ToUtf16("😀"), u"\U0001F600");
  EXPECT_EQ(Utf8ToUtf16("a€"), u"a\u20AC");
}

TEST(OdbcTextTest, MalformedSequencesBecomeReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  // In these rows each byte that belongs to no valid sequence gives one U+FFFD, so ED A0 80 gives
  // three. Decoding goes on at the very next byte: the "z" after a lone C3 is kept, not swallowed
  // as its continuation.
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
  // EF BF BD is U+FFFD in UTF-8. A high surrogate with no low one after it is replaced alone, and
  // the "z" behind it stays.
  EXPECT_EQ(Utf16ToUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(Utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");
  // The high surrogate is the last unit, so the check for its partner has to stop at the end of
  // the text.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(u"x\xD83D")), "x\xEF\xBF\xBD");
}

TEST(OdbcNumberTest, DecimalTextOfTheDriversCharacterForm) {
  struct Case {
    const char* given;
    std::optional<std::string> plain;
  };
  // The value stays text throughout: the 30 digits of the long row would not survive a double, and
  // the trailing zero of "12.50" is kept. An exponent is written out and a bare ".5" gains its
  // zero. Text that is not wholly a number, a decimal comma included, gives no value rather than a
  // part of one.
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
    EXPECT_EQ(dbxcommon::PlainDecimal(WithoutBlanks(c.given)), c.plain);
  }
}

TEST(OdbcLoginTest, LoginIsAddedBraceQuoted) {
  struct Case {
    const char* connection;
    const char* user;
    const char* password;
    const char* result;
  };
  // A value is put in braces only where it needs them: for a blank at either end, a ";" or a
  // brace. An inner blank or "=" stays plain. In "x}=;{y" only the "}" is doubled, which gives
  // "{x}}=;{y}". An empty user or password adds no attribute, and a ";" already at the end is not
  // repeated.
  const Case cases[] = {
      {"DSN=x", "scott", "TIGR", "DSN=x;UID=scott;PWD=TIGR"},
      {"DSN=x;", "scott", "", "DSN=x;UID=scott"},
      {"DSN=x", "", "", "DSN=x"},
      {"DSN=x", "", "p=q", "DSN=x;PWD=p=q"},
      {"DSN=x", "a b", " p", "DSN=x;UID=a b;PWD={ p}"},
      {"DSN=x", "u", "p ", "DSN=x;UID=u;PWD={p }"},
      {"DRIVER={Oracle 21};DBQ=db:1521/X", "a;b", "x}=;{y",
       "DRIVER={Oracle 21};DBQ=db:1521/X;UID={a;b};PWD={x}}=;{y}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connection);
    EXPECT_EQ(WithLogin(c.connection, c.user, c.password), c.result);
  }
  // Each of the two "}" is doubled to four, and the enclosing pair adds one brace at either end.
  EXPECT_EQ(BraceQuoted("}}"), "{}}}}}");
  // A value that begins with "{" would be read as a quoted one, so it is quoted itself; its "{" is
  // not doubled.
  EXPECT_EQ(AttributeValue("{x"), "{{x}");
  EXPECT_EQ(AttributeValue(""), "");
  EXPECT_TRUE(IsConnectionString("DSN=x"));
  EXPECT_TRUE(IsConnectionString("DRIVER={x};SERVER=y"));
  EXPECT_FALSE(IsConnectionString("OracleDSN"));
  EXPECT_FALSE(IsConnectionString("my data source"));
}

// The login rule of the PostgreSQL driver: User_Name and Password, when not
// empty, win over the connection string's own login, whatever the names it
// goes by there; an empty one leaves the string's. No name is given twice,
// so no driver's choice between a first and a last one counts.
TEST(OdbcLoginTest, AGivenLoginTakesThePlaceOfTheStringsOwn) {
  struct Case {
    const char* connection;
    const char* user;
    const char* password;
    const char* result;
  };
  // The replaced attributes are taken out and the new ones go at the end, UID before PWD; that is
  // why a new user alone ends up behind the old PWD. Names match in any case and with blanks
  // around them, also as User, UserName and Password, and repeated ones all go. The value "{p;q}"
  // leaves whole, since its ";" does not end the attribute.
  const Case cases[] = {
      {"DSN=x;UID=simple;PWD=Simple123", "scott", "wrongpw", "DSN=x;UID=scott;PWD=wrongpw"},
      {"DSN=x;UID=simple;PWD=Simple123", "", "", "DSN=x;UID=simple;PWD=Simple123"},
      {"DSN=x;UID=simple;PWD=Simple123", "scott", "", "DSN=x;PWD=Simple123;UID=scott"},
      {"DSN=x;UID=simple;PWD=Simple123", "", "TIGR", "DSN=x;UID=simple;PWD=TIGR"},
      {"uid=a;Driver={x};pwd={p;q};Port=1", "u", "p", "Driver={x};Port=1;UID=u;PWD=p"},
      {"DSN=x; User = a;UserName=b;Password=c;PASSWORD=d", "u", "p", "DSN=x;UID=u;PWD=p"},
      // Not a login: names that only begin like one, and values that hold one.
      {"DSN=x;UIDX=a;PWDS=b;Server={UID=c}", "u", "p",
       "DSN=x;UIDX=a;PWDS=b;Server={UID=c};UID=u;PWD=p"},
      {";;DSN=x;;", "u", "", "DSN=x;UID=u"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connection);
    EXPECT_EQ(WithLogin(c.connection, c.user, c.password), c.result);
  }
}

TEST(OdbcLoginTest, APasswordInTheStringIsSeen) {
  EXPECT_TRUE(HoldsPassword("DSN=x;PWD=a"));
  EXPECT_TRUE(HoldsPassword("DSN=x;password={a;b}"));
  // An empty value counts as no password, and in the next line the PWD is only text inside the
  // braces of Server.
  EXPECT_FALSE(HoldsPassword("DSN=x;PWD="));
  EXPECT_FALSE(HoldsPassword("DSN=x;UID=a;Server={PWD=b}"));
  EXPECT_FALSE(HoldsPassword("DSN=x"));
}

// A "{" that nothing closes would take the rest of the string, the login
// added after it included, into one value, which a driver manager then shows
// whole in its error; such a string is never sent.
TEST(OdbcConnectionStringTest, BracesThatDoNotBalanceAreNamed) {
  struct Case {
    const char* connection;
    const char* fault;  // "" when the braces balance
  };
  // Positions count from 1 and in characters, not bytes: "ä" takes two bytes, yet the "{" after
  // "Driver=" is at 17. In "{a}}" the two "}" stand for one literal "}", so nothing closes the
  // value. Blanks may follow the closing brace. The text names the attribute and the position but
  // does not quote the value, which may be a password.
  const Case cases[] = {
      {"DRIVER={PgU;Servername=db1;Database=issues",
       "The ODBC connection string is not sent: the \"{\" at character 8 that opens the value of "
       "\"DRIVER\" is never closed by a \"}\""},
      {"DSN=x;PWD={a}}",
       "The ODBC connection string is not sent: the \"{\" at character 11 that opens the value of "
       "\"PWD\" is never closed by a \"}\""},
      {"Server=ä;Driver={x",
       "The ODBC connection string is not sent: the \"{\" at character 17 that opens the value of "
       "\"Driver\" is never closed by a \"}\""},
      {"DRIVER={Pg}U;Database=issues",
       "The ODBC connection string is not sent: text follows the \"}\" at character 11 that "
       "closes the value of \"DRIVER\" (a \"}\" inside braces is written \"}}\")"},
      {"DRIVER={PostgreSQL Unicode};Servername=db1;Database=issues", ""},
      {"DRIVER={a}}b;c} ;PWD={x}}}", ""},
      {"DSN=x;PWD={}", ""},
      {"DSN=x;Server=a{b};Port=}1", ""},  // braces inside a plain value are its text
      {"DSN=x;", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connection);
    EXPECT_EQ(ConnectionStringFault(c.connection), c.fault);
  }
}

// The data source not found is named: by its name, or by a connection
// string's DSN; no other record names it.
TEST(OdbcDiagnosticTest, AMissingDataSourceIsNamed) {
  // IM002 is the ODBC state for a data source that was not found; it is what makes the text name
  // one.
  const Diagnostic missing{"IM002", 0,
                           "[unixODBC][Driver Manager]Data source name not found and no default "
                           "driver specified"};
  const Diagnostic other{"08001", 0, "could not connect"};
  const struct {
    const char* database;
    // Without quotes and outer blanks: "{my;dsn}}s}" gives "my;dsn}s". Empty when the string has
    // pairs but no DSN.
    std::string dataSource;
    std::vector<Diagnostic> records;
    std::string text;
  } cases[] = {
      {"nosuchdsn",
       "nosuchdsn",
       {missing},
       missing.message + " (SQLSTATE IM002): data source \"nosuchdsn\""},
      {"DSN=ivpg ;UID=ann;PWD=x",
       "ivpg",
       {missing},
       missing.message + " (SQLSTATE IM002): data source \"ivpg\""},
      {"UID=ann;DSN={my;dsn}}s}",
       "my;dsn}s",
       {missing},
       missing.message + " (SQLSTATE IM002): data source \"my;dsn}s\""},
      {"DRIVER={SQLite3};Database=x", "", {missing}, missing.message + " (SQLSTATE IM002)"},
      {"ivpg", "ivpg", {other}, "could not connect (SQLSTATE 08001)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.database);
    EXPECT_EQ(DataSourceOf(c.database), c.dataSource);
    EXPECT_EQ(DiagnosticText(c.records, "fallback", DataSourceOf(c.database)), c.text);
  }
}

TEST(OdbcDiagnosticTest, EveryRecordWithItsState) {
  EXPECT_EQ(DiagnosticText({}, "fallback"), "fallback");
  EXPECT_EQ(DiagnosticText({{"IM002", 0, "[unixODBC][Driver Manager]Data source name not found"}},
                           "fallback"),
            "[unixODBC][Driver Manager]Data source name not found (SQLSTATE IM002)");
  // Records keep their order, one after another on new lines. Blanks and line breaks at the end of
  // a message are cut before its state is added, while the break inside the first one stays. The
  // native code 7 does not appear in the text.
  EXPECT_EQ(DiagnosticText({{"42P01", 7,
                             "ERROR: relation \"t\" does not exist;\nError while "
                             "executing the query\n"},
                            {"01000", 0, "second  "}},
                           "fallback"),
            "ERROR: relation \"t\" does not exist;\nError while executing the query (SQLSTATE "
            "42P01)\nsecond (SQLSTATE 01000)");
}

}  // namespace
}  // namespace odbcdrv
