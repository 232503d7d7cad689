// The query command on real SQLite files, through the SQLite driver library:
// the shown text per declared type, and the state after each failure.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "core/Errors.h"
#include "core/FormatSettings.h"
#include "data/SQLConnection.h"
#include "data/SQLDataSet.h"
#include "db/Commands.h"
#include "support/NotAFile.h"

namespace iv {

namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary folder, a database path inside it, and a connection with a data
// set and a query attached. SetUp makes no database file, so a test that needs one calls Exec
// first; the test for a missing file relies on this.
class QueryOnSqlite : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "iv-query-XXXXXX").string();
    // mkdtemp writes the real name over the Xs, so it needs a writable buffer, and the string
    // names the folder only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);  // no credentials file
    // Kept for TearDown, because the format settings outlive the test object and would change what
    // later tests in the process show.
    saved_ = CurrentFormatSettings();
    FormatSettings fs;
    fs.shortDateFormat = "yyyy-mm-dd";
    fs.dateSeparator = "-";
    fs.longTimeFormat = "hh:mm:ss";
    SetCurrentFormatSettings(fs);
    database_ = (dir_ / "issues.db").string();

    connection_ = std::make_unique<TSQLConnection>(nullptr);
    connection_->SetName("SQLConnection1");
    connection_->SetDriverName("SQLite");
    connection_->SetLibraryName(IV_SQLITE_DRIVER_PATH);
    connection_->SetGetDriverFunc("getSQLDriverSQLITE");
    connection_->SetVendorLib("libsqlite3.so.0");
    connection_->SetKeepConnection(false);
    connection_->SetLoginPrompt(false);
    // LargeBlobIsReadWhole expects 8 MiB back uncut with this BlobSize.
    connection_->Params().Assign({"Database=" + database_, "RowsetSize=20", "BlobSize=-1"});
    dataSet_ = std::make_unique<TSQLDataSet>(nullptr);
    dataSet_->SetName("SQLDataSet1");
    dataSet_->SetSQLConnection(connection_.get());
    query_ = std::make_unique<TSQLQuery>(nullptr);
    query_->SetSQLConnection(connection_.get());
  }

  void TearDown() override {
    // The query and the data set were given a raw pointer to the connection, so they go before it.
    query_.reset();
    dataSet_.reset();
    connection_.reset();
    SetCurrentFormatSettings(saved_);
    ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir_);
  }

  // Writes with SQLite itself; the driver only ever reads.
  void Exec(const std::string& sql) {
    sqlite3* db = nullptr;
    // SQLite creates the file if it is missing. A failed ASSERT leaves only this helper, not the
    // test that called it.
    ASSERT_EQ(sqlite3_open(database_.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    // EXPECT, not ASSERT, so that a failed statement still reaches the calls that free the message
    // and close the file.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "") << " in: " << sql;
    sqlite3_free(message);
    sqlite3_close(db);
  }

  std::string Query() { return std::string(QueryCommand(*dataSet_)); }

  // Returns the message of the expected error. If the command succeeds, the test is marked failed
  // here; an exception of another kind passes through to GoogleTest and fails the test there.
  std::string QueryError() {
    try {
      Query();
    } catch (const Exception& e) {
      return e.Message();
    }
    ADD_FAILURE() << "the query command succeeded";
    return {};
  }

  fs::path dir_;
  std::string database_;
  FormatSettings saved_;
  std::unique_ptr<TSQLConnection> connection_;
  std::unique_ptr<TSQLDataSet> dataSet_;
  std::unique_ptr<TSQLQuery> query_;
};

// The literal goes into the SQL as written, so text carries its own quotes, while numbers, NULL
// and X'00FF41' stand bare.
struct ValueCase {
  const char* declaredType;
  const char* literal;
  // A view with a length, since the BLOB case starts with a zero byte, where a C string would end.
  std::string_view shown;
};

class ShownValue : public QueryOnSqlite, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ShownValue, IsTheTextOfItsFieldKind) {
  const ValueCase& c = GetParam();
  // ID comes first and a second row holds 'x', so a value taken from the first column or the last
  // row would show.
  Exec(std::string("CREATE TABLE zorud21 (ID INTEGER, ISSUE_DATA ") + c.declaredType + ");" +
       "INSERT INTO zorud21 VALUES (1, " + c.literal + "); INSERT INTO zorud21 VALUES (2, 'x');");
  EXPECT_EQ(Query(), c.shown);
}

// Several literals sit where a shortcut would show. -9007199254740993 is one past 2^53 in size, so
// a trip through a double would change it. 2.123456789 at scale 8 must be cut to 2.12345678, where
// rounding would end in 9. A DOUBLE keeps 15 significant digits, so 123456789012345678 becomes
// 1.23456789012346E17. A TIMESTAMP at midnight shows its date alone, and half a second is dropped.
INSTANTIATE_TEST_SUITE_P(
    DeclaredTypes, ShownValue,
    ::testing::Values(
        ValueCase{"VARCHAR(200)", "'Printer on floor 2'", "Printer on floor 2"},
        ValueCase{"CHAR(10)", "'ab'", "ab"}, ValueCase{"TEXT", "'A&B\tC'", "A&B\tC"},
        ValueCase{"INTEGER", "-9007199254740993", "-9007199254740993"},
        ValueCase{"SMALLINT", "-32768", "-32768"}, ValueCase{"DECIMAL(10,2)", "12.50", "12.5"},
        ValueCase{"DECIMAL(10,2)", "100.00", "100"}, ValueCase{"DECIMAL(10,2)", "-0.25", "-0.25"},
        ValueCase{"DECIMAL(10,2)", "0", "0"},
        ValueCase{"NUMERIC(20,8)", "2.123456789", "2.12345678"},
        // a scale beyond any engine's is bounded by the exact-number rule, never allocated
        ValueCase{"NUMERIC(1,2147483647)", "1.5", "1.5"}, ValueCase{"DOUBLE", "234.5", "234.5"},
        ValueCase{"DOUBLE", "0.00001", "1E-5"}, ValueCase{"DOUBLE", "1e20", "1E20"},
        ValueCase{"DOUBLE", "123456789012345678", "1.23456789012346E17"},
        ValueCase{"DATE", "'2026-12-18'", "2026-12-18"},
        ValueCase{"TIMESTAMP", "'2026-12-18 00:00:00'", "2026-12-18"},
        ValueCase{"TIMESTAMP", "'2026-12-18 00:00:01.5'", "2026-12-18 00:00:01"},
        ValueCase{"TIME", "'23:59:58'", "23:59:58"}, ValueCase{"BOOLEAN", "1", "True"},
        ValueCase{"BLOB", "X'00FF41'",
                  std::string_view("\0\xff"
                                   "A",
                                   3)},
        ValueCase{"VARCHAR(20)", "NULL", ""}),
    [](const ::testing::TestParamInfo<ValueCase>& info) {
      // GoogleTest wants unique names of letters, digits and underscores. The index keeps equal
      // types apart: the first two DECIMAL(10,2) cases become 5_DECIMAL102 and 6_DECIMAL102.
      std::string name = std::to_string(info.index) + "_";
      for (const char* p = info.param.declaredType; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

TEST_F(QueryOnSqlite, CommaLocaleShowsTheExactNumberWithAComma) {
  FormatSettings fs = CurrentFormatSettings();
  fs.decimalSeparator = ",";
  SetCurrentFormatSettings(fs);
  Exec("CREATE TABLE zorud21 (ISSUE_DATA DECIMAL(10,2)); INSERT INTO zorud21 VALUES (12.50);");
  EXPECT_EQ(Query(), "12,5");
}

TEST_F(QueryOnSqlite, LargeBlobIsReadWhole) {
  Exec(
      "CREATE TABLE zorud21 (ISSUE_DATA BLOB);"
      "INSERT INTO zorud21 VALUES (randomblob(8 * 1024 * 1024));");
  const std::string value = Query();
  // The comparison below reads value.size() bytes from SQLite's copy, so a wrong size has to end
  // the test here.
  ASSERT_EQ(value.size(), 8u * 1024 * 1024);

  // The bytes are random, so the only thing to compare with is the stored value, read back through
  // SQLite itself.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(database_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "select ISSUE_DATA from zorud21", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(0, std::memcmp(value.data(), sqlite3_column_blob(st, 0), value.size()));
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST_F(QueryOnSqlite, EmptyTableAndLowerCaseColumnName) {
  Exec("CREATE TABLE zorud21 (issue_data VARCHAR(10));");
  // No row gives an empty text, not an error, and the column is found although its name is in the
  // other case.
  EXPECT_EQ(Query(), "");
  EXPECT_TRUE(dataSet_->Active());
}

TEST_F(QueryOnSqlite, MissingTableFailsWithSqlitesTextAndTheNextPressTriesAgain) {
  Exec("CREATE TABLE other (x INTEGER);");
  EXPECT_EQ(QueryError(), "no such table: zorud21");
  // The failed statement leaves the data set closed, which is what lets the second press below
  // run.
  EXPECT_FALSE(dataSet_->Active());

  Exec("CREATE TABLE zorud21 (ISSUE_DATA VARCHAR(10)); INSERT INTO zorud21 VALUES ('later');");
  EXPECT_EQ(Query(), "later");
}

TEST_F(QueryOnSqlite, MissingColumnLeavesTheDataSetOpenAndLaterPressesAreRefused) {
  Exec("CREATE TABLE zorud21 (ID INTEGER); INSERT INTO zorud21 VALUES (1);");
  // The select itself succeeds and only the field lookup fails, so the data set is already open
  // when the error comes; the second press then stops at a different error.
  EXPECT_EQ(QueryError(), "SQLDataSet1: Field 'ISSUE_DATA' not found");
  EXPECT_TRUE(dataSet_->Active());
  EXPECT_EQ(QueryError(), "SQLDataSet1: Cannot perform this operation on an open dataset");
}

TEST_F(QueryOnSqlite, MissingDatabaseFileIsAnErrorAndNoFileIsMade) {
  EXPECT_EQ(QueryError(),
            "unable to open database \"" + database_ + "\": unable to open database file");
  // Opening with SQLite's default flags would have created an empty database here.
  EXPECT_FALSE(fs::exists(database_));
  EXPECT_FALSE(connection_->Connected());
}

// A pipe or a device where the database file or the credentials file is
// expected: an error box at once, never a wait for a writer or an endless read.
struct NotAFileCase {
  const char* file;  // "database" or "credentials"
  testfiles::NotAFile kind;
};

void PrintTo(const NotAFileCase& c, std::ostream* os) {
  *os << testfiles::NameOf(c.kind) << " as the " << c.file;
}

class QueryOnSqliteNotAFile : public QueryOnSqlite,
                              public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(QueryOnSqliteNotAFile, IsAnErrorAndTheConnectionStaysClosed) {
  // A good database is made in every case, so with a bad credentials file nothing else can be the
  // cause of the error.
  Exec("CREATE TABLE zorud21 (ISSUE_DATA VARCHAR(10)); INSERT INTO zorud21 VALUES ('v');");
  const NotAFileCase& c = GetParam();
  const bool database = std::string_view(c.file) == "database";
  const std::string path = database ? database_ : (dir_ / "issueview" / "credentials").string();
  testfiles::PutInPlace(path, c.kind);
  EXPECT_EQ(QueryError(), database ? "The database " + path + " is not a regular file"
                                   : "Cannot open file " + path);
  EXPECT_FALSE(connection_->Connected());
}

INSTANTIATE_TEST_SUITE_P(Files, QueryOnSqliteNotAFile,
                         ::testing::Values(NotAFileCase{"database", testfiles::NotAFile::Fifo},
                                           NotAFileCase{"database", testfiles::NotAFile::DevZero},
                                           NotAFileCase{"database", testfiles::NotAFile::Folder},
                                           NotAFileCase{"credentials", testfiles::NotAFile::Fifo},
                                           NotAFileCase{"credentials",
                                                        testfiles::NotAFile::DevZero}));

TEST_F(QueryOnSqlite, ClosingTheLastDataSetClosesTheConnection) {
  Exec("CREATE TABLE zorud21 (ISSUE_DATA VARCHAR(10)); INSERT INTO zorud21 VALUES ('v');");
  EXPECT_EQ(Query(), "v");
  // The data set is still open, so the connection has to survive this; with KeepConnection false
  // it closes only when the data set goes.
  query_.reset();  // as at exit: the unused query goes first
  EXPECT_TRUE(connection_->Connected());
  dataSet_.reset();
  EXPECT_FALSE(connection_->Connected());
}

}  // namespace

}  // namespace iv
