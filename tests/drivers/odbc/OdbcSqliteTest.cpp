// The ODBC driver against SQLite files through Debian's SQLite ODBC driver:
// the column kinds and values it reports beside those of the native SQLite
// driver on the same file, long values read whole, rows in sets, results
// released unread, and the driver manager's and the data source's failures.

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "OdbcFixture.h"

namespace iv {

namespace odbctest {
namespace {

using dbx::ColumnKind;

// Makes the file of the data source "ivsqlite" anew by running `sql` with
// SQLite directly.
void MakeDatabase(const std::string& sql) {
  const std::string path = (OdbcFolder() / "test.db").string();
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  const std::string text = message != nullptr ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << text << " in: " << sql;
}

// The native SQLite driver on the same file: the kinded value of column 1 of
// `sql`'s first row.
std::string NativeValue(const std::string& sql) {
  const dbx::GetDriverFunc entry =
      drivertest::DriverEntry(IV_SQLITE_DRIVER_PATH, "getSQLDriverSQLITE");
  dbx::ISQLDriver* rawDriver = nullptr;
  if (entry == nullptr || entry("libsqlite3.so.0", "", &rawDriver) != dbx::kSuccess) {
    return "<no SQLite driver>";
  }
  Owned<dbx::ISQLDriver> driver(rawDriver);
  dbx::ISQLConnection* rawConnection = nullptr;
  driver->getSQLConnection(&rawConnection);
  Owned<dbx::ISQLConnection> connection(rawConnection);
  if (connection->connect((OdbcFolder() / "test.db").c_str(), "", "") != dbx::kSuccess) {
    return "<error: " + ErrorText(*connection) + ">";
  }
  dbx::ISQLCommand* rawCommand = nullptr;
  connection->getSQLCommand(&rawCommand);
  Owned<dbx::ISQLCommand> command(rawCommand);
  dbx::ISQLCursor* rawCursor = nullptr;
  if (command->prepare(sql.c_str()) != dbx::kSuccess ||
      command->execute(&rawCursor) != dbx::kSuccess) {
    return "<error: " + ErrorText(*command) + ">";
  }
  Owned<dbx::ISQLCursor> cursor(rawCursor);
  if (cursor->next() != dbx::kSuccess) return "<no row>";
  return KindedValue(*cursor, 1);
}

struct ValueCase {
  const char* declared;
  const char* literal;  // SQL for the stored value
  ColumnKind kind;      // as the SQLite ODBC driver reports the column
  std::int32_t precision;
  std::string value;  // KindedValue through ODBC
  bool sameAsNative;  // the native SQLite driver reports the same kind and value
};

void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.declared << " " << c.literal; }

class OdbcSqliteValueTest : public OdbcFixture, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(OdbcSqliteValueTest, KindAndValueBesideTheNativeDriver) {
  const ValueCase& c = GetParam();
  MakeDatabase(std::string("create table k(c ") + c.declared + "); insert into k values(" +
               c.literal + ");");
  ASSERT_EQ(Connect("ivsqlite"), dbx::kSuccess) << ErrorText(*connection_);
  auto cursor = Query("select c from k");
  ASSERT_NE(cursor, nullptr);
  dbx::ColumnKind kind{};
  std::int32_t precision = -1;
  ASSERT_EQ(cursor->getColumnKind(1, &kind), dbx::kSuccess);
  ASSERT_EQ(cursor->getColumnPrecision(1, &precision), dbx::kSuccess);
  EXPECT_EQ(static_cast<int>(kind), static_cast<int>(c.kind));
  EXPECT_EQ(precision, c.precision);
  ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
  const std::string value = KindedValue(*cursor, 1);
  EXPECT_EQ(value, c.value);
  if (c.sameAsNative) {
    EXPECT_EQ(value, NativeValue("select c from k"));
  }
}

// Where the SQLite ODBC driver's report differs from the native driver's
// (sameAsNative false), the README's ODBC table says so.
INSTANTIATE_TEST_SUITE_P(
    Types, OdbcSqliteValueTest,
    ::testing::Values(
        ValueCase{"smallint", "-32768", ColumnKind::Int16, 0, "L:-32768", true},
        ValueCase{"int", "2147483647", ColumnKind::Int32, 0, "L:2147483647", true},
        ValueCase{"bigint", "-9223372036854775808", ColumnKind::Int64, 0, "L:-9223372036854775808",
                  true},
        ValueCase{"integer", "7", ColumnKind::Int32, 0, "L:7", false},
        ValueCase{"integer", "4294967296", ColumnKind::Int32, 0,
                  "<error: Column 'c': the value 4294967296 is not a 32-bit integer>", false},
        ValueCase{"real", "0.1", ColumnKind::Float, 0, "F:0.10000000000000001", true},
        ValueCase{"double", "-1e300", ColumnKind::Float, 0, "F:-1.0000000000000001e+300", true},
        ValueCase{"numeric(10,2)", "12.5", ColumnKind::Float, 0, "F:12.5", false},
        ValueCase{"varchar(10)", "'vär'", ColumnKind::String, 10, "X:vär", true},
        ValueCase{"varchar(10)", "'😀 non-BMP'", ColumnKind::String, 10, "X:😀 non-BMP", true},
        ValueCase{"char(5)", "'ab'", ColumnKind::String, 5, "X:ab", false},
        ValueCase{"text", "'line\nbreak'", ColumnKind::Memo, 0, "X:line\nbreak", true},
        ValueCase{"blob", "x'00ff0d0a'", ColumnKind::Bytes, 255, std::string("X:\0\xff\r\n", 6),
                  false},
        ValueCase{"date", "'2024-02-29'", ColumnKind::Date, 0, "D:2024-02-29", true},
        ValueCase{"time", "'23:59:58'", ColumnKind::Time, 0, "T:23:59:58", true},
        ValueCase{"timestamp", "'1999-12-31 23:59:59.5'", ColumnKind::TimeStamp, 0,
                  "S:1999-12-31 23:59:59.500000000", true},
        ValueCase{"boolean", "1", ColumnKind::Boolean, 0, "B:true", true},
        ValueCase{"varchar(10)", "null", ColumnKind::String, 10, "<NULL>", true},
        ValueCase{"date", "null", ColumnKind::Date, 0, "<NULL>", true}));

TEST_F(OdbcSqliteValueTest, LongValuesAreReadWholeInParts) {
  // Past any one part: a text of wide characters and a BLOB of every byte.
  std::string text;
  while (text.size() < 3 * 1024 * 1024) text += "Grüße 😀 ";
  std::string bytes;
  for (int i = 0; bytes.size() < 1024 * 1024 + 7; ++i) bytes += static_cast<char>(i * 7);
  MakeDatabase("create table big(t text, b blob);");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((OdbcFolder() / "test.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "insert into big values(?, ?)", -1, &insert, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(insert, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    sqlite3_bind_blob(insert, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);
    sqlite3_close(db);
  }
  ASSERT_EQ(Connect("ivsqlite"), dbx::kSuccess) << ErrorText(*connection_);
  auto cursor = Query("select t, b from big");
  ASSERT_NE(cursor, nullptr);
  ASSERT_EQ(cursor->next(), dbx::kSuccess);
  const std::string readText = BytesOf(*cursor, 1);
  EXPECT_EQ(readText.size(), text.size());
  EXPECT_TRUE(readText == text);
  const std::string readBytes = BytesOf(*cursor, 2);
  EXPECT_EQ(readBytes.size(), bytes.size());
  EXPECT_TRUE(readBytes == bytes);
  // Asked again: the same value, not a second read of a value already taken.
  EXPECT_EQ(BytesOf(*cursor, 2).size(), bytes.size());
}

class OdbcSqliteRowsTest : public OdbcFixture, public ::testing::WithParamInterface<int> {};

TEST_P(OdbcSqliteRowsTest, EveryRowInOrderWhateverTheSetSize) {
  MakeDatabase(
      "create table s(n integer, t varchar(10));"
      "with recursive c(n) as (select 1 union all select n + 1 from c where n < 1000)"
      " insert into s select n, 'row ' || n from c;");
  ASSERT_EQ(Connect("ivsqlite"), dbx::kSuccess) << ErrorText(*connection_);
  auto cursor = Query("select n, t from s order by n", GetParam());
  ASSERT_NE(cursor, nullptr);
  int rows = 0;
  for (dbx::Status status; (status = cursor->next()) != dbx::kEof;) {
    ASSERT_EQ(status, dbx::kSuccess) << ErrorText(*cursor);
    ++rows;
    // The text first, then the number: columns in any order.
    ASSERT_EQ(BytesOf(*cursor, 2), "row " + std::to_string(rows));
    ASSERT_EQ(KindedValue(*cursor, 1), "L:" + std::to_string(rows));
  }
  EXPECT_EQ(rows, 1000);
  EXPECT_EQ(cursor->next(), dbx::kEof);
}

INSTANTIATE_TEST_SUITE_P(SetSizes, OdbcSqliteRowsTest, ::testing::Values(1, 7, 20, 1000, 5000));

using OdbcSqliteTest = OdbcFixture;

TEST_F(OdbcSqliteTest, AResultReleasedUnreadLeavesTheStatementReadyToRunAgain) {
  MakeDatabase(
      "create table zorud21(ISSUE_DATA varchar(20)); insert into zorud21 values('first'), "
      "('second');");
  ASSERT_EQ(Connect("ivsqlite"), dbx::kSuccess) << ErrorText(*connection_);
  dbx::ISQLCommand& command = Command(20);
  ASSERT_EQ(command.prepare("select * from zorud21"), dbx::kSuccess) << ErrorText(command);
  for (int run = 0; run < 3; ++run) {
    dbx::ISQLCursor* raw = nullptr;
    ASSERT_EQ(command.execute(&raw), dbx::kSuccess) << ErrorText(command);
    Owned<dbx::ISQLCursor> cursor(raw);
    ASSERT_NE(cursor, nullptr);
    if (run == 1) continue;  // released without a row read
    const char* name = nullptr;
    ASSERT_EQ(cursor->getColumnName(1, &name), dbx::kSuccess);
    EXPECT_STREQ(name, "ISSUE_DATA");
    ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
    EXPECT_EQ(BytesOf(*cursor, 1), "first");
  }
  // A run while a cursor is open closes it: that cursor goes stale.
  dbx::ISQLCursor* first = nullptr;
  ASSERT_EQ(command.execute(&first), dbx::kSuccess);
  Owned<dbx::ISQLCursor> stale(first);
  dbx::ISQLCursor* second = nullptr;
  ASSERT_EQ(command.execute(&second), dbx::kSuccess);
  Owned<dbx::ISQLCursor> fresh(second);
  EXPECT_EQ(stale->next(), dbx::kInvalidHandle);
  ASSERT_EQ(fresh->next(), dbx::kSuccess) << ErrorText(*fresh);
  EXPECT_EQ(BytesOf(*fresh, 1), "first");
  stale.reset();
  ASSERT_EQ(fresh->next(), dbx::kSuccess) << ErrorText(*fresh);
  EXPECT_EQ(BytesOf(*fresh, 1), "second");
}

TEST_F(OdbcSqliteTest, DataSourceNameOrConnectionString) {
  MakeDatabase("create table zorud21(ISSUE_DATA varchar(20)); insert into zorud21 values('x');");
  const std::string file = (OdbcFolder() / "test.db").string();
  for (const std::string& database : {std::string("ivsqlite"), std::string("DSN=ivsqlite"),
                                      "DRIVER={SQLite3 Test};Database=" + file,
                                      "DRIVER=" IV_SQLITE_ODBC_DRIVER ";Database=" + file}) {
    SCOPED_TRACE(database);
    // The trace names the target, never the password nor a connection
    // string, which may hold one.
    setenv("ISSUEVIEW_TRACE", "1", 1);
    ::testing::internal::CaptureStderr();
    const dbx::Status connected = Connect(database, "scott", "TIGR");
    const std::string trace = ::testing::internal::GetCapturedStderr();
    unsetenv("ISSUEVIEW_TRACE");
    ASSERT_EQ(connected, dbx::kSuccess) << ErrorText(*connection_);
    // A connection string's data source is named, the rest of it never.
    const std::string target =
        database.find('=') == std::string::npos
            ? "connect: ODBC data source " + database + ", user scott\n"
        : database.starts_with("DSN=")
            ? "connect: ODBC connection string of data source ivsqlite, user scott\n"
            : "connect: ODBC connection string, user scott\n";
    EXPECT_NE(trace.find("issueview: " + target), std::string::npos) << trace;
    EXPECT_NE(trace.find("issueview: connect: connected to data source "), std::string::npos)
        << trace;
    EXPECT_EQ(trace.find("TIGR"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("Database="), std::string::npos) << trace;
    auto cursor = Query("select ISSUE_DATA from zorud21");
    ASSERT_NE(cursor, nullptr);
    ASSERT_EQ(cursor->next(), dbx::kSuccess);
    EXPECT_EQ(BytesOf(*cursor, 1), "x");
    cursor.reset();
    command_.reset();
    EXPECT_EQ(connection_->disconnect(), dbx::kSuccess);
  }
}

TEST_F(OdbcSqliteTest, StatementsThatGiveNoResult) {
  MakeDatabase("create table t(a int); insert into t values(1), (2), (3);");
  ASSERT_EQ(Connect("ivsqlite"), dbx::kSuccess) << ErrorText(*connection_);
  dbx::ISQLCommand& command = Command();
  dbx::ISQLCursor* cursor = nullptr;
  ASSERT_EQ(command.executeImmediate("update t set a = a + 1 where a > 1", &cursor), dbx::kSuccess)
      << ErrorText(command);
  EXPECT_EQ(cursor, nullptr);
  std::int64_t rows = -1;
  ASSERT_EQ(command.getRowsAffected(&rows), dbx::kSuccess);
  EXPECT_EQ(rows, 2);
}

class OdbcSqliteFailureTest : public OdbcFixture,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(OdbcSqliteFailureTest, TheDataSourcesOwnWords) {
  MakeDatabase("create table t(a int);");
  ExpectFailure(GetParam(), "scott", "s3cret");
}

INSTANTIATE_TEST_SUITE_P(
    Failures, OdbcSqliteFailureTest,
    ::testing::Values(
        FailureCase{"no_such_data_source", "nosuchdsn", "s3cret", nullptr,
                    "Data source name not found|(SQLSTATE IM002): data source \"nosuchdsn\""},
        FailureCase{"no_such_data_source_in_a_string", "DSN=nosuchdsn;Database=x", "s3cret",
                    nullptr, "(SQLSTATE IM002): data source \"nosuchdsn\""},
        FailureCase{"no_such_driver", "DRIVER={No Such Driver};Database=x", "s3cret", nullptr,
                    "Can't open lib 'No Such Driver'|(SQLSTATE 01000)"},
        FailureCase{"driver_library_missing", "DRIVER=/nonexistent/libnone.so;Database=x", "s3cret",
                    nullptr, "/nonexistent/libnone.so|(SQLSTATE 01000)"},
        FailureCase{"no_such_table", "ivsqlite", "s3cret", "select * from zorud21",
                    "no such table: zorud21|(SQLSTATE HY000)"},
        FailureCase{"syntax", "ivsqlite", "s3cret", "selec 1", "syntax error"},
        // Never sent: the driver manager would take the login
        // into the open value and show it whole.
        FailureCase{"brace_not_closed", "DRIVER={SQLite3 Test;Database=x", "Se;cr}et", nullptr,
                    "is not sent: the \"{\" at character 8 that opens the value of "
                    "\"DRIVER\" is never closed by a \"}\""},
        FailureCase{"text_after_brace", "DRIVER={SQLite3}Test;Database=x", "Se;cr}et", nullptr,
                    "text follows the \"}\" at character 16"},
        FailureCase{"longer_than_drivers_take",
                    "DRIVER={SQLite3 Test};Database=x;Comment=" + std::string(65536, 'a'), "s3cret",
                    nullptr,
                    "has 65598 bytes, more than the 32768 that drivers take; it is "
                    "not sent"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.label; });

// With the driver manager's trace on, the password is never in its file: as
// an argument of SQLConnect it is shown as stars; a connection string that
// holds one is handed over with the trace paused for that one call (the
// driver manager would mask a PWD value only up to its first ";").
TEST_F(OdbcSqliteTest, TheDriverManagersTraceNeverHoldsThePassword) {
  // The driver manager reads its trace setting once a process: the checks
  // run in a fresh run of this test program, with the trace on from the start.
  if (std::getenv("IV_ODBC_TRACED_RUN") == nullptr) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      setenv("IV_ODBC_TRACED_RUN", "1", 1);
      execl("/proc/self/exe", "traced", "--gtest_filter=OdbcSqliteTest.TheDriverManagersTrace*",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the traced run failed";
    return;
  }
  MakeDatabase("create table t(a int);");
  const std::filesystem::path odbcinst = OdbcFolder() / "odbcinst.ini";
  const std::filesystem::path trace = OdbcFolder() / "trace.log";
  std::string drivers;
  {
    std::ifstream in(odbcinst);
    drivers.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::ofstream(odbcinst, std::ios::trunc)
      << "[ODBC]\nTrace=Yes\nTraceFile=" << trace.string() << "\n\n"
      << drivers;

  struct Case {
    std::string database;
    std::string password;
    const char* secret;  // what must not be in the trace
  };
  const std::string file = (OdbcFolder() / "test.db").string();
  const Case cases[] = {
      {"ivsqlite", "Se;cr}et1", "cr}et1"},
      {"DRIVER={SQLite3 Test};Database=" + file, "Se;cr}et2", "cr}}et2"},
      {"DRIVER={SQLite3 Test};Database=" + file + ";PWD={Se;cr}}et3}", "", "cr}}et3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.database);
    std::filesystem::remove(trace);
    ASSERT_EQ(Connect(c.database, "scott", c.password), dbx::kSuccess) << ErrorText(*connection_);
    EXPECT_EQ(FirstValue("select count(*) from t"), "L:0");
    connection_->disconnect();
    std::ifstream in(trace);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // The trace was on, and on again after the login.
    EXPECT_NE(text.find("SQLPrepareW"), std::string::npos) << text;
    EXPECT_EQ(text.find(c.secret), std::string::npos) << text;
  }
}

TEST_F(OdbcSqliteTest, AMissingDriverManagerFailsTheEntryPoint) {
  dbx::ISQLDriver* driver = reinterpret_cast<dbx::ISQLDriver*>(1);
  EXPECT_NE(entry_("libodbc-none.so.2", "", &driver), dbx::kSuccess);
  EXPECT_EQ(driver, nullptr);
  EXPECT_NE(entry_("", "", &driver), dbx::kSuccess);
  // A library that is no driver manager.
  EXPECT_NE(entry_("libsqlite3.so.0", "", &driver), dbx::kSuccess);
  EXPECT_EQ(driver, nullptr);
}

}  // namespace
}  // namespace odbctest

}  // namespace iv
