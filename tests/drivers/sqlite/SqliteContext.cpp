// The SQLite engine's context of the contract suite: the SQLite driver and
// the SQLite driver by ODBC (data source "ivsqlite"), both on one database
// file with a table t<N> holding each row's value in its column issue_data.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "drivers/contract/EngineContext.h"
#include "drivers/odbc/OdbcFixture.h"

namespace iv::contract {
namespace {

// The file of the ODBC data source "ivsqlite".
std::string SqliteFile() { return (odbctest::OdbcFolder() / "test.db").string(); }

std::string TableOf(std::size_t row) { return "t" + std::to_string(row); }

class SqliteContext final : public EngineContext {
 public:
  std::string Name() const override { return "SQLite"; }

  std::vector<Path> Paths() const override {
    return {{"SQLite", IV_SQLITE_DRIVER_PATH, "getSQLDriverSQLITE", "libsqlite3.so.0",
             [] {
               return Login{"", SqliteFile(), "", ""};
             }},
            OdbcPath("SQLite by ODBC", "ivsqlite",
                     [] { return std::pair<std::string, std::string>(); })};
  }

  void Store(const std::vector<StoredRow>& values) const override {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(SqliteFile().c_str(), &db), SQLITE_OK);
    std::string sql;
    for (const StoredRow& value : values) {
      const std::string table = TableOf(value.index);
      sql += "DROP TABLE IF EXISTS " + table + "; CREATE TABLE " + table + "(issue_data " +
             value.stored.type + "); INSERT INTO " + table + " VALUES (" + value.stored.literal +
             ");";
    }
    sql +=
        "DROP TABLE IF EXISTS many; CREATE TABLE many(issue_data INTEGER);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)"
        "INSERT INTO many SELECT i FROM n;"
        "DROP TABLE IF EXISTS nulls; CREATE TABLE nulls(issue_data INTEGER);"
        "INSERT INTO nulls VALUES (NULL);";
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string text = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
  }

  std::string Read(const StoredRow& value) const override {
    return "SELECT issue_data FROM " + TableOf(value.index);
  }
  std::string ManyRows() const override { return "SELECT issue_data FROM many"; }
  std::string OneNull() const override { return "SELECT issue_data FROM nulls"; }
  std::string NoRows() const override { return "SELECT issue_data FROM many WHERE issue_data < 0"; }
};

const Registered<SqliteContext> registered;

}  // namespace
}  // namespace iv::contract
