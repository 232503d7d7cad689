// The MariaDB/MySQL session against the throwaway server: its settings go in
// one packet with each statement, so a setting that fails stops the
// statement it came with (the server runs nothing after it), and a setting
// holds for the very statement it came with.

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "MysqlSession.h"
#include "support/DriverLibrary.h"
#include "support/MariaDbAdmin.h"

namespace mysqldrv {
namespace {

std::string Admin(const std::string& sql) {
  std::string out, error;
  EXPECT_TRUE(mariadbtest::AdminSql(IV_MARIADB_DIR, sql, "issueview_test", &out, &error)) << error;
  return out;
}

TEST(MysqlSessionTest, TheSettingsGoWithTheStatementAndAFailedOneStopsIt) {
  auto env = iv::drivertest::ReadEnvFile(std::string(IV_MARIADB_DIR) + "/env");
  ASSERT_FALSE(env["MARIADB_PORT"].empty()) << "the mariadb_server fixture did not run";
  std::string problem;
  const MysqlApi* api = LoadMysqlApi("libmariadb.so.3", &problem);
  ASSERT_NE(api, nullptr) << problem;
  const Host host{env["MARIADB_HOST"], static_cast<unsigned>(std::stoul(env["MARIADB_PORT"])), ""};
  const std::string table = "settings_" + std::to_string(getpid());
  Admin("CREATE OR REPLACE TABLE " + table + " (n INT)");

  struct Case {
    const char* name;
    std::vector<std::string> setup;
    const char* error;  // part of the failure's text; null: the insert runs
  };
  const Case cases[] = {
      {"none: the insert runs", {}, nullptr},
      {"read-only",
       {"SET SESSION TRANSACTION READ ONLY"},
       "Cannot execute statement in a READ ONLY transaction"},
      {"the first fails",
       {"SET SESSION no_such_setting = 1", "SET SESSION TRANSACTION READ WRITE"},
       "Unknown system variable 'no_such_setting'"},
      {"a later one fails",
       {"SET SESSION TRANSACTION READ WRITE", "SET SESSION lock_wait_timeout = 'x'"},
       "Incorrect argument type to variable 'lock_wait_timeout'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Admin("TRUNCATE TABLE " + table);
    Session session(
        *api,
        Login{
            {host}, env["MARIADB_DATABASE"], env["MARIADB_USER"], env["MARIADB_PASSWORD"], c.setup},
        std::make_shared<Canceller>(*api));
    std::string error;
    ASSERT_TRUE(session.LogIn(&error)) << error;
    // Twice: the first statement after the login, and one after it.
    for (int statement = 0; statement < 2; ++statement) {
      MYSQL_RES* result = nullptr;
      std::uint64_t affected = 0;
      const bool ran =
          session.Run("insert into " + table + " values (1)", &result, &affected, &error);
      EXPECT_EQ(result, nullptr);
      if (c.error == nullptr) {
        EXPECT_TRUE(ran) << error;
        EXPECT_EQ(affected, 1u);
      } else {
        EXPECT_FALSE(ran);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
      }
    }
    EXPECT_EQ(Admin("SELECT COUNT(*) FROM " + table), c.error == nullptr ? "2\n" : "0\n");
  }
  Admin("DROP TABLE " + table);
}

}  // namespace
}  // namespace mysqldrv
