// The ODBC driver against the PostgreSQL test server through Debian's
// PostgreSQL ODBC driver (psqlODBC): the column kinds and values it reports
// for each server type, the login handed over apart from any shown text,
// rows in sets on a server cursor and on a whole result, the isolation
// option, and the server's own failure texts.

#include "OdbcFixture.h"

namespace iv {

namespace odbctest {
namespace {

using dbx::ColumnKind;

// Base of the tests here. SetUp reads the server's settings into server_, and Login turns them
// into a connection. Logging in is left to each test, because the data source, the connection
// string or the options differ from one to the next.
class OdbcPgTest : public OdbcFixture {
 protected:
  void SetUp() override {
    OdbcFixture::SetUp();
    server_ = PgServer();
    // A fatal failure in SetUp keeps googletest from running the test body, so the server_.at()
    // calls there do not throw on an empty map.
    ASSERT_FALSE(server_.empty()) << "no " IV_PG_ENV ": the pg_server fixture did not run";
  }

  // `database` takes either the name of a data source or a whole connection string; user and
  // password travel as arguments of their own in both cases. server_.at() throws when a setting is
  // absent.
  dbx::Status Login(const std::string& database = "ivpg",
                    const std::map<dbx::ConnectionOption, std::int64_t>& options = {}) {
    return Connect(database, server_.at("PGUSER"), server_.at("PGPASSWORD"), options);
  }

  // Settings keyed by name: PGUSER, PGPASSWORD, PGHOST, PGPORT, PGDATABASE and PG_LATIN1_DATABASE
  // are read here. Filled once in SetUp and not changed afterwards, so references to its values
  // stay good for a whole test.
  std::map<std::string, std::string> server_;
};

class OdbcPgKindTest : public OdbcPgTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(OdbcPgKindTest, KindAndValueOfEachServerType) {
  ASSERT_EQ(Login(), dbx::kSuccess) << ErrorText(*connection_);
  // The column name goes into the statement as it stands, so a case must name a plain column of
  // the table kinds.
  ExpectColumn(std::string("select ") + GetParam().column + " from kinds", GetParam());
}

// The table of the README's psqlODBC column; the data source is set up as
// the README says (BoolsAsChar=0).
INSTANTIATE_TEST_SUITE_P(
    Types, OdbcPgKindTest,
    ::testing::Values(
        ColumnCase{"k_smallint", ColumnKind::Int16, 0, 0, "L:-32768"},
        ColumnCase{"k_integer", ColumnKind::Int32, 0, 0, "L:2147483647"},
        ColumnCase{"k_bigint", ColumnKind::Int64, 0, 0, "L:-9223372036854775808"},
        ColumnCase{"k_numeric", ColumnKind::Bcd, 10, 2, "N:-12345678.90"},
        ColumnCase{"k_wide", ColumnKind::FmtBcd, 30, 8, "N:1234567890123456789012.12345678"},
        // psqlODBC describes numeric without a precision as (28,6).
        ColumnCase{"k_numeric_any", ColumnKind::FmtBcd, 28, 6, "N:0.000000000000000000001"},
        ColumnCase{"k_real", ColumnKind::Float, 0, 0, "F:0.10000000000000001"},
        ColumnCase{"k_double", ColumnKind::Float, 0, 0, "F:0.10000000000000001"},
        // psqlODBC hands money over as floating point: the last digits go.
        ColumnCase{"k_money", ColumnKind::Float, 0, 0, "F:-92233720368547760"},
        ColumnCase{"k_date", ColumnKind::Date, 0, 0, "D:2024-02-29"},
        ColumnCase{"k_time", ColumnKind::Time, 0, 0, "T:23:59:58"},
        ColumnCase{"k_timestamp", ColumnKind::TimeStamp, 0, 0, "S:1999-12-31 23:59:59.999999000"},
        ColumnCase{"k_timestamptz", ColumnKind::TimeStamp, 0, 0, "S:2000-01-01 00:00:00.000000000"},
        ColumnCase{"k_boolean", ColumnKind::Boolean, 0, 0, "B:true"},
        ColumnCase{"k_char", ColumnKind::FixedString, 5, 0, "X:ab   "},
        ColumnCase{"k_varchar", ColumnKind::String, 10, 0, "X:vär"},
        ColumnCase{"k_text", ColumnKind::Memo, 0, 0, "X:line\nbreak"},
        ColumnCase{"k_bytea", ColumnKind::Blob, 0, 0, std::string("X:\0\xff\r\n", 6)},
        ColumnCase{"k_uuid", ColumnKind::String, 37, 0, "X:A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11"},
        ColumnCase{"k_json", ColumnKind::String, 255, 0, "X:{\"a\": 1}"},
        ColumnCase{"k_array", ColumnKind::String, 255, 0, "X:{1,2,3}"}));

// One run of the rows test: the data source to log in to and the number of rows asked for per set.
struct RowsCase {
  const char* dataSource;
  int rowsetSize;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RowsCase. A failing case then shows as "ivpg sets of 7" instead of raw bytes.
void PrintTo(const RowsCase& c, std::ostream* out) {
  *out << c.dataSource << " sets of " << c.rowsetSize;
}

class OdbcPgRowsTest : public OdbcPgTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(OdbcPgRowsTest, EveryRowInOrderWhateverTheSetSize) {
  ASSERT_EQ(Login(GetParam().dataSource), dbx::kSuccess) << ErrorText(*connection_);
  // The order by makes the nth row carry the number n, so the running count below is also the
  // expected value.
  auto cursor = Query("select n, 'row ' || n as t from series order by n", GetParam().rowsetSize);
  ASSERT_NE(cursor, nullptr);
  int rows = 0;
  // Only kEof ends the loop normally. An error status fails the assertion inside and leaves the
  // test, so a cursor that keeps failing cannot loop forever.
  for (dbx::Status status; (status = cursor->next()) != dbx::kEof;) {
    ASSERT_EQ(status, dbx::kSuccess) << ErrorText(*cursor);
    // Counted before the comparison because the series starts at 1: the first row must read "row
    // 1" and "L:1".
    ++rows;
    // Later columns first: a value is read on its row of the set.
    ASSERT_EQ(BytesOf(*cursor, 2), "row " + std::to_string(rows));
    ASSERT_EQ(KindedValue(*cursor, 1), "L:" + std::to_string(rows));
  }
  // Catches a result that ends early, for instance after the first set, where every row seen was
  // still right.
  EXPECT_EQ(rows, 1000);
}

// The sizes cover the edges of a set against 1000 rows: 1 is row by row, 7 leaves a last set of 6
// (142 * 7 = 994), 20 divides evenly into 50 sets, 1000 takes everything at once, and 3 leaves a
// single row over (333 * 3 = 999).
INSTANTIATE_TEST_SUITE_P(SetSizes, OdbcPgRowsTest,
                         ::testing::Values(RowsCase{"ivpg", 1}, RowsCase{"ivpg", 7},
                                           RowsCase{"ivpg", 20}, RowsCase{"ivpg", 1000},
                                           RowsCase{"ivpgwhole", 3}, RowsCase{"ivpgwhole", 20}));

TEST_F(OdbcPgTest, TheFirstRowOfZorud21ByNameOrConnectionString) {
  // Holds no user or password: Login hands them over separately, as it does for the named data
  // source. UseDeclareFetch=1 has psqlODBC fetch through a server cursor.
  const std::string connection = "DRIVER={PostgreSQL Test};Servername=" + server_.at("PGHOST") +
                                 ";Port=" + server_.at("PGPORT") +
                                 ";Database=" + server_.at("PGDATABASE") + ";UseDeclareFetch=1";
  for (const std::string& database : {std::string("ivpg"), connection}) {
    SCOPED_TRACE(database);
    ASSERT_EQ(Login(database), dbx::kSuccess) << ErrorText(*connection_);
    EXPECT_EQ(FirstValue("select * from zorud21 order by id", 2), "X:first row from PostgreSQL");
    connection_->disconnect();
  }
}

TEST_F(OdbcPgTest, TextOfALatin1DatabaseArrivesAsUtf8) {
  const std::string connection = "DRIVER={PostgreSQL Test};Servername=" + server_.at("PGHOST") +
                                 ";Port=" + server_.at("PGPORT") +
                                 ";Database=" + server_.at("PG_LATIN1_DATABASE");
  ASSERT_EQ(Login(connection), dbx::kSuccess) << ErrorText(*connection_);
  // The expected text is UTF-8, so the "ü" must arrive as the two bytes C3 BC, not as the single
  // latin1 byte FC.
  EXPECT_EQ(FirstValue("select ISSUE_DATA from zorud21"), "X:Grüße aus LATIN1");
}

TEST_F(OdbcPgTest, IsolationLevelReachesTheServer) {
  struct Case {
    dbx::IsolationLevel level;
    const char* server;
  };
  // The level is an option of the login, so each one needs a connection of its own. PostgreSQL
  // runs read uncommitted like read committed but still reports the name that was set, which keeps
  // the last two cases apart.
  for (const Case c : {Case{dbx::IsolationLevel::RepeatableRead, "X:repeatable read"},
                       Case{dbx::IsolationLevel::ReadCommitted, "X:read committed"},
                       Case{dbx::IsolationLevel::DirtyRead, "X:read uncommitted"}}) {
    SCOPED_TRACE(c.server);
    ASSERT_EQ(Login("ivpg",
                    {{dbx::ConnectionOption::TransIsolation, static_cast<std::int64_t>(c.level)}}),
              dbx::kSuccess)
        << ErrorText(*connection_);
    EXPECT_EQ(FirstValue("select current_setting('transaction_isolation')"), c.server);
    connection_->disconnect();
  }
}

TEST_F(OdbcPgTest, TheDataSourceOfTheReadmeIsReadOnlyOnTheServer) {
  struct Case {
    const char* dataSource;
    const char* readOnly;
  };
  // The two data sources must differ: "on" for ivpg shows that the setting arrives, and "off" for
  // ivpgwhole shows that it is not simply the server's default.
  for (const Case c : {Case{"ivpg", "X:on"}, Case{"ivpgwhole", "X:off"}}) {
    SCOPED_TRACE(c.dataSource);
    ASSERT_EQ(Login(c.dataSource), dbx::kSuccess) << ErrorText(*connection_);
    EXPECT_EQ(FirstValue("select current_setting('transaction_read_only')"), c.readOnly);
    connection_->disconnect();
  }
}

// The login rule of the PostgreSQL driver: User_Name and Password, when not
// empty, win over a login in the connection string, under any of the names
// psqlODBC takes for it; an empty one leaves the string's.
TEST_F(OdbcPgTest, AGivenLoginWinsOverTheConnectionStringsOwn) {
  const std::string& user = server_.at("PGUSER");
  const std::string& password = server_.at("PGPASSWORD");
  // Without a login on purpose; each case below appends its own.
  const std::string server = "DRIVER={PostgreSQL Test};Servername=" + server_.at("PGHOST") +
                             ";Port=" + server_.at("PGPORT") +
                             ";Database=" + server_.at("PGDATABASE");
  // Each case gives the login text to append, the user and password handed over, and whether the
  // login succeeds. A wrong password handed over beside a right one in the string must fail, which
  // proves there is no falling back to the string's. Asking for current_user shows which role
  // really got in, as with "nosuchrole" in the string and the real user given.
  ExpectLoginRule(server,
                  {
                      {";UID=" + user + ";PWD=" + password, "", "", true},
                      {";UID=" + user + ";PWD=" + password, "", "wrongpw", false},
                      {";UID=" + user + ";PWD=wrongpw", "", password, true},
                      {";UID=nosuchrole;PWD=" + password, user, "", true},
                      {";UID=" + user + ";PWD=" + password, "nosuchrole", "", false},
                      {";Username=nosuchrole;Password=wrongpw", user, password, true},
                      {";Username=" + user + ";Password=" + password, "", "wrongpw", false},
                  },
                  user, "select current_user", "failed for user");
}

TEST_F(OdbcPgTest, CancelStopsTheStatementUnderWayWithTheServersText) {
  ASSERT_EQ(Login(), dbx::kSuccess) << ErrorText(*connection_);
  // A cancel while idle must succeed, and the statement prepared next goes on over the same
  // connection.
  EXPECT_EQ(connection_->cancel(), dbx::kSuccess) << "with no call under way";
  dbx::ISQLCommand& command = Command();
  // Ten minutes is far longer than the test should take, so the statement does not end by itself
  // before the cancel comes.
  ASSERT_EQ(command.prepare("SELECT pg_sleep(600)"), dbx::kSuccess) << ErrorText(command);
  dbx::ISQLCursor* raw = nullptr;
  // The execute call blocks until the statement ends, so the cancel has to come from a second
  // thread.
  const dbx::Status status =
      drivertest::CancelledFromAnotherThread(*connection_, [&] { return command.execute(&raw); });
  // Takes over a cursor even if execute unexpectedly gave one, so that it is released when the
  // checks below fail.
  Owned<dbx::ISQLCursor> cursor(raw);
  // Any status from kDriverError up will do here; the server's text below is what ties the failure
  // to the cancel.
  EXPECT_GE(status, dbx::kDriverError);
  EXPECT_NE(ErrorText(command).find("canceling statement due to user request"), std::string::npos)
      << ErrorText(command);
}

TEST_F(OdbcPgTest, FailuresInTheServersOwnWordsWithoutThePassword) {
  // Ends in ";Port=" so that a case can append the real port, a closed one, or the port and
  // further attributes.
  const std::string server =
      "DRIVER={PostgreSQL Test};Servername=127.0.0.1;Database=" + server_.at("PGDATABASE") +
      ";Port=";
  // A null statement marks a case where the login itself must fail; the others log in first and
  // fail on the statement. The password "not-it};PWD={x" holds the characters that close a braced
  // value and start another attribute, so it would break up a connection string if it were put in
  // unquoted.
  const FailureCase cases[] = {
      {"wrong password", "ivpg", "not-it};PWD={x", nullptr,
       "password authentication failed for user \"issueview\""},
      {"wrong password in a connection string", server + server_.at("PGPORT"), "wrong", nullptr,
       "password authentication failed for user \"issueview\""},
      {"no such database",
       "DRIVER={PostgreSQL Test};Servername=127.0.0.1;Database=nosuchdb;Port=" +
           server_.at("PGPORT"),
       server_.at("PGPASSWORD"), nullptr, "database \"nosuchdb\" does not exist"},
      {"nothing listens", server + std::to_string(ClosedPort()), server_.at("PGPASSWORD"), nullptr,
       "Connection refused"},
      {"no such table", "ivpg", server_.at("PGPASSWORD"), "select * from zorud21x",
       "relation \"zorud21x\" does not exist|(SQLSTATE 42P01)"},
      {"no such column", "ivpg", server_.at("PGPASSWORD"), "select nosuch from zorud21",
       "column \"nosuch\" does not exist|(SQLSTATE 42703)"},
      // psqlODBC crashes on an attribute of 65 KB or more.
      {"a connection string longer than drivers take",
       server + server_.at("PGPORT") + ";ConnSettings=" + std::string(65536, ' '),
       server_.at("PGPASSWORD"), nullptr, "that drivers take; it is not sent"},
  };
  for (const FailureCase& c : cases) {
    // The server's real password is passed beside the case's own, which is a different, wrong one
    // in the first two cases.
    ExpectFailure(c, server_.at("PGUSER"), server_.at("PGPASSWORD"));
  }
}

}  // namespace
}  // namespace odbctest

}  // namespace iv
