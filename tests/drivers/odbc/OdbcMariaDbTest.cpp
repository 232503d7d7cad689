// The ODBC driver against the MariaDB test server through MariaDB's ODBC
// driver (Debian's odbc-mariadb): the column kind and value it reports for
// each column type, text of a latin1 database, the login handed over apart
// from any shown text, and the server's own failure texts.

#include "OdbcFixture.h"

namespace iv {

namespace odbctest {
namespace {

using dbx::ColumnKind;

class OdbcMariaDbTest : public OdbcFixture {
 protected:
  void SetUp() override {
    OdbcFixture::SetUp();
    server_ = MariaDbServer();
    ASSERT_FALSE(server_.empty()) << "no " IV_MARIADB_ENV
                                     ": the mariadb_server fixture did not run";
  }

  dbx::Status Login(const std::string& database = "ivmaria",
                    const std::map<dbx::ConnectionOption, std::int64_t>& options = {}) {
    return Connect(database, server_.at("MARIADB_USER"), server_.at("MARIADB_PASSWORD"), options);
  }

  std::map<std::string, std::string> server_;
};

class OdbcMariaDbKindTest : public OdbcMariaDbTest,
                            public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(OdbcMariaDbKindTest, KindAndValueOfEachColumnType) {
  ASSERT_EQ(Login(), dbx::kSuccess) << ErrorText(*connection_);
  // Rows one at a time: MariaDB's ODBC driver delivers no value on the later
  // rows of a set (SQLGetData after SQLSetPos gives SQL_NO_DATA).
  ExpectColumn(std::string("select ") + GetParam().column + " from kinds order by id", GetParam(),
               1);
}

INSTANTIATE_TEST_SUITE_P(
    Types, OdbcMariaDbKindTest,
    ::testing::Values(
        ColumnCase{"k_tinyint", ColumnKind::Int16, 0, 0, "L:-128"},
        ColumnCase{"k_utinyint", ColumnKind::UInt16, 0, 0, "L:255"},
        ColumnCase{"k_smallint", ColumnKind::Int16, 0, 0, "L:-32768"},
        ColumnCase{"k_usmallint", ColumnKind::UInt16, 0, 0, "L:65535"},
        ColumnCase{"k_mediumint", ColumnKind::Int32, 0, 0, "L:-8388608"},
        ColumnCase{"k_umediumint", ColumnKind::UInt32, 0, 0, "L:16777215"},
        ColumnCase{"k_int", ColumnKind::Int32, 0, 0, "L:-2147483648"},
        ColumnCase{"k_uint", ColumnKind::UInt32, 0, 0, "L:4294967295"},
        ColumnCase{"k_bigint", ColumnKind::Int64, 0, 0, "L:-9223372036854775808"},
        ColumnCase{"k_ubigint", ColumnKind::FmtBcd, 20, 0, "N:18446744073709551615"},
        ColumnCase{"k_decimal", ColumnKind::Bcd, 10, 2, "N:-12345678.90"},
        ColumnCase{"k_decimal0", ColumnKind::Bcd, 5, 0, "N:99999"},
        ColumnCase{"k_wide", ColumnKind::FmtBcd, 30, 8, "N:1234567890123456789012.12345678"},
        ColumnCase{"k_widest", ColumnKind::FmtBcd, 65, 30,
                   "N:12345678901234567890123456789012345.123456789012345678901234567890"},
        ColumnCase{"k_float", ColumnKind::Float, 0, 0, "F:0.10000000000000001"},
        ColumnCase{"k_double", ColumnKind::Float, 0, 0, "F:0.10000000000000001"},
        ColumnCase{"k_bit1", ColumnKind::Boolean, 0, 0, "B:true"},
        // BIT(n) as SQL_BINARY of n, the value in its bytes; BIT(1) as SQL_BIT.
        ColumnCase{"k_bit", ColumnKind::Bytes, 12, 0, "X:\x0a\x03"},
        // BOOL is TINYINT(1): a number.
        ColumnCase{"k_bool", ColumnKind::Int16, 0, 0, "L:1"},
        ColumnCase{"k_date", ColumnKind::Date, 0, 0, "D:2024-02-29"},
        ColumnCase{"k_time", ColumnKind::Time, 0, 0, "T:23:59:58"},
        ColumnCase{"k_time_frac", ColumnKind::Time, 0, 0, "T:23:59:58"},
        // A time the time kind cannot hold is refused in the ODBC driver's words.
        ColumnCase{"k_time_long", ColumnKind::Time, 0, 0,
                   "<error: Column 'k_time_long': the value '838:59:59' is not a time of day from "
                   "00:00:00 to 23:59:59>"},
        ColumnCase{"k_datetime", ColumnKind::TimeStamp, 0, 0, "S:1999-12-31 23:59:59.999999000"},
        ColumnCase{"k_timestamp", ColumnKind::TimeStamp, 0, 0, "S:2000-01-01 00:00:00.000000000"},
        ColumnCase{"k_year", ColumnKind::UInt16, 0, 0, "L:2024"},
        // The server gives CHAR values without their trailing blanks.
        ColumnCase{"k_char", ColumnKind::FixedString, 5, 0, "X:ab"},
        ColumnCase{"k_varchar", ColumnKind::String, 10, 0, "X:vär"},
        // Every TEXT and BLOB kind, TINYTEXT and TINYBLOB too, is a long type.
        ColumnCase{"k_tinytext", ColumnKind::Memo, 0, 0, "X:tiny"},
        ColumnCase{"k_text", ColumnKind::Memo, 0, 0, "X:line\nbreak"},
        ColumnCase{"k_mediumtext", ColumnKind::Memo, 0, 0, "X:medium"},
        ColumnCase{"k_longtext", ColumnKind::Memo, 0, 0, "X:long"},
        ColumnCase{"k_tinyblob", ColumnKind::Blob, 0, 0, std::string("X:\0\xff", 4)},
        ColumnCase{"k_blob", ColumnKind::Blob, 0, 0, std::string("X:\0\xff\r\n", 6)},
        ColumnCase{"k_mediumblob", ColumnKind::Blob, 0, 0, "X:medium"},
        ColumnCase{"k_longblob", ColumnKind::Blob, 0, 0, "X:long"},
        ColumnCase{"k_binary", ColumnKind::Bytes, 4, 0, std::string("X:\0\xff\0\0", 6)},
        ColumnCase{"k_varbinary", ColumnKind::VarBytes, 10, 0, "X:\x01\x02"},
        // ENUM and SET as SQL_CHAR as wide as their longest value.
        ColumnCase{"k_enum", ColumnKind::FixedString, 6, 0, "X:medium"},
        ColumnCase{"k_set", ColumnKind::FixedString, 5, 0, "X:a,c"},
        // JSON is LONGTEXT with a check.
        ColumnCase{"k_json", ColumnKind::Memo, 0, 0, "X:{\"a\": 1}"}));

// A connection string to the test server's database `database` on `port`.
std::string ConnectionString(const std::string& database, const std::string& port) {
  return "DRIVER={MariaDB Test};SERVER=127.0.0.1;PORT=" + port + ";DATABASE=" + database;
}

TEST_F(OdbcMariaDbTest, TheFirstRowOfZorud21ByNameOrConnectionString) {
  for (const std::string& database :
       {std::string("ivmaria"),
        ConnectionString(server_.at("MARIADB_DATABASE"), server_.at("MARIADB_PORT"))}) {
    SCOPED_TRACE(database);
    ASSERT_EQ(Login(database), dbx::kSuccess) << ErrorText(*connection_);
    EXPECT_EQ(FirstValue("select * from zorud21 order by id", 2), "X:first row from MariaDB");
    connection_->disconnect();
  }
}

TEST_F(OdbcMariaDbTest, TextOfALatin1DatabaseArrivesAsUtf8) {
  const std::string latin1 = server_.at("MARIADB_LATIN1_DATABASE");
  ASSERT_EQ(Login(ConnectionString(latin1, server_.at("MARIADB_PORT"))), dbx::kSuccess)
      << ErrorText(*connection_);
  EXPECT_EQ(FirstValue("select ISSUE_DATA from zorud21"), "X:Grüße aus LATIN1");
}

TEST_F(OdbcMariaDbTest, IsolationLevelReachesTheServer) {
  for (const auto& [level, server] :
       {std::pair{dbx::IsolationLevel::RepeatableRead, "X:REPEATABLE-READ"},
        std::pair{dbx::IsolationLevel::ReadCommitted, "X:READ-COMMITTED"},
        std::pair{dbx::IsolationLevel::DirtyRead, "X:READ-UNCOMMITTED"}}) {
    SCOPED_TRACE(server);
    ASSERT_EQ(Login("ivmaria",
                    {{dbx::ConnectionOption::TransIsolation, static_cast<std::int64_t>(level)}}),
              dbx::kSuccess)
        << ErrorText(*connection_);
    EXPECT_EQ(FirstValue("select @@tx_isolation"), server);
    connection_->disconnect();
  }
}

// The login rule of the PostgreSQL driver, through MariaDB's driver and the
// names it takes: User_Name and Password, when not empty, win over the
// connection string's login; an empty one leaves the string's.
TEST_F(OdbcMariaDbTest, AGivenLoginWinsOverTheConnectionStringsOwn) {
  const std::string& user = server_.at("MARIADB_USER");
  const std::string& password = server_.at("MARIADB_PASSWORD");
  const std::string server =
      ConnectionString(server_.at("MARIADB_DATABASE"), server_.at("MARIADB_PORT"));
  ExpectLoginRule(server,
                  {
                      {";UID=" + user + ";PWD=" + password, "", "", true},
                      {";UID=" + user + ";PWD=" + password, "", "wrongpw", false},
                      {";UID=" + user + ";PWD=wrongpw", "", password, true},
                      {";UID=nosuchuser;PWD=" + password, user, "", true},
                      {";USER=nosuchuser;PASSWORD=wrongpw", user, password, true},
                      {";USER=" + user + ";PASSWORD=" + password, "", "wrongpw", false},
                  },
                  user, "select substring_index(current_user(), '@', 1)", "Access denied for user");
}

TEST_F(OdbcMariaDbTest, FailuresInTheServersOwnWordsWithoutThePassword) {
  const std::string& password = server_.at("MARIADB_PASSWORD");
  const std::string database = server_.at("MARIADB_DATABASE");
  const FailureCase cases[] = {
      {"wrong password", "ivmaria", "not-it};PWD={x", nullptr,
       "Access denied for user 'issueview'@'127.0.0.1' (using password: YES)|(SQLSTATE 28000)"},
      {"wrong password in a connection string",
       ConnectionString(database, server_.at("MARIADB_PORT")), "wrong", nullptr,
       "Access denied for user 'issueview'"},
      {"no such database", ConnectionString("nosuchdb", server_.at("MARIADB_PORT")), password,
       nullptr, "Access denied for user 'issueview'@'%' to database 'nosuchdb'"},
      {"nothing listens", ConnectionString(database, std::to_string(ClosedPort())), password,
       nullptr, "Can't connect to server on '127.0.0.1'"},
      {"no such table", "ivmaria", password, "select * from zorud21x",
       "Table 'issueview_test.zorud21x' doesn't exist|(SQLSTATE 42S02)"},
      {"no such column", "ivmaria", password, "select nosuch from zorud21",
       "Unknown column 'nosuch'|(SQLSTATE 42S22)"},
  };
  for (const FailureCase& c : cases) ExpectFailure(c, server_.at("MARIADB_USER"), password);
}

}  // namespace
}  // namespace odbctest

}  // namespace iv
