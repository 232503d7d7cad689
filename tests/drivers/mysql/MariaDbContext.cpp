// The MariaDB engine's context of the contract suite: the MariaDB/MySQL
// driver and MariaDB by ODBC (data source "ivmaria") on the test server
// (fixture mariadb_server), each row's value in a table of its own made by
// the server's administrator.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "drivers/contract/EngineContext.h"
#include "drivers/odbc/OdbcFixture.h"
#include "support/MariaDbAdmin.h"

namespace iv::contract {
namespace {

// The table of a row, named after its type and literal too, so that a
// changed row never reads an older table of the same server.
std::string TableOf(const StoredRow& value) {
  const std::size_t hash =
      std::hash<std::string>{}(std::string(value.stored.type) + "\n" + value.stored.literal);
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%016zx", hash);
  return "contract_t" + std::to_string(value.index) + "_" + suffix;
}

class MariaDbContext final : public EngineContext {
 public:
  std::string Name() const override { return "MariaDB"; }

  std::vector<Path> Paths() const override {
    return {{"MariaDB", IV_MYSQL_DRIVER_PATH, "getSQLDriverMYSQL", "libmariadb.so.3",
             [] {
               const auto maria = odbctest::MariaDbServer();
               return Login{maria.at("MARIADB_HOST") + ":" + maria.at("MARIADB_PORT"),
                            maria.at("MARIADB_DATABASE"), maria.at("MARIADB_USER"),
                            maria.at("MARIADB_PASSWORD")};
             }},
            OdbcPath("MariaDB by ODBC", "ivmaria", [] {
              const auto maria = odbctest::MariaDbServer();
              return std::pair(maria.at("MARIADB_USER"), maria.at("MARIADB_PASSWORD"));
            })};
  }

  std::string Missing() const override {
    return odbctest::MariaDbServer().empty() ? "no MariaDB test server (fixture mariadb_server)"
                                             : "";
  }

  // The zero dates need a lenient sql_mode to be stored. Each test runs in
  // a process of its own, several at once: a table is made only when
  // missing and filled only when empty, never replaced under another's
  // read, and one process makes them at a time.
  void Store(const std::vector<StoredRow>& values) const override {
    // One process at a time: concurrent inserts may deadlock.
    std::string sql =
        "DO GET_LOCK('issueview_contract_tables', 300);\nSET SESSION sql_mode = '';\n";
    for (const StoredRow& value : values) {
      const std::string table = TableOf(value);
      sql += "CREATE TABLE IF NOT EXISTS " + table + " (issue_data " + value.stored.type +
             ") CHARACTER SET utf8mb4;\nINSERT INTO " + table + " SELECT " + value.stored.literal +
             " FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM " + table + ");\n";
    }
    std::string error;
    ASSERT_TRUE(mariadbtest::AdminSql(IV_MARIADB_DIR, sql, "issueview_test", nullptr, &error))
        << error;
  }

  std::string Read(const StoredRow& value) const override {
    return "SELECT issue_data FROM " + TableOf(value);
  }
  std::string ManyRows() const override { return "SELECT seq AS issue_data FROM seq_1_to_5000"; }
  std::string OneNull() const override { return "SELECT CAST(NULL AS SIGNED) AS issue_data"; }
  std::string NoRows() const override {
    return "SELECT 1 AS issue_data FROM (SELECT 1) AS one WHERE 1 = 0";
  }
};

const Registered<MariaDbContext> registered;

}  // namespace
}  // namespace iv::contract
