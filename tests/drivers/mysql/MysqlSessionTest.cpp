// The MariaDB/MySQL session against the throwaway server: its settings go in
// one packet with each statement, so a setting that fails stops the
// statement it came with (the server runs nothing after it), and a setting
// holds for the very statement it came with.

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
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

class MysqlSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = iv::drivertest::ReadEnvFile(std::string(IV_MARIADB_DIR) + "/env");
    ASSERT_FALSE(env_["MARIADB_PORT"].empty()) << "the mariadb_server fixture did not run";
    std::string problem;
    api_ = LoadMysqlApi("libmariadb.so.3", &problem);
    ASSERT_NE(api_, nullptr) << problem;
  }

  // A session of the test role with `setup` as its settings.
  std::unique_ptr<Session> MakeSession(std::vector<std::string> setup) {
    const dbxcommon::Host host{env_["MARIADB_HOST"],
                               static_cast<unsigned>(std::stoul(env_["MARIADB_PORT"])), ""};
    return std::make_unique<Session>(
        *api_,
        dbxcommon::ServerLogin{{host},
                               env_["MARIADB_DATABASE"],
                               env_["MARIADB_USER"],
                               ivleaf::SealedText(env_["MARIADB_PASSWORD"]),
                               {}},
        std::make_shared<dbxcommon::CallCanceller>(Session::kWaitForCancelRequest),
        std::move(setup));
  }

  // The first column of each row of the session's open result, read to its
  // end and given back.
  std::vector<std::string> Rows(Session& session, MYSQL_RES* result) {
    std::vector<std::string> rows;
    while (MYSQL_ROW row = api_->fetchRow(result)) rows.emplace_back(row[0] ? row[0] : "NULL");
    session.EndResult(session.generation(), true);
    return rows;
  }

  std::map<std::string, std::string> env_;
  const MysqlApi* api_ = nullptr;
};

TEST_F(MysqlSessionTest, TheSettingsGoWithTheStatementAndAFailedOneStopsIt) {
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
    auto session = MakeSession(c.setup);
    std::string error;
    ASSERT_EQ(session->LogIn(&error), dbx::kSuccess) << error;
    // Twice: the first statement after the login, and one after it.
    for (int statement = 0; statement < 2; ++statement) {
      MYSQL_RES* result = nullptr;
      std::uint64_t affected = 0;
      const bool ran =
          session->Run("insert into " + table + " values (1)", &result, &affected, &error);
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

// A text without a statement has the server's own answer; a text of several
// statements gives the first one's result, and the next statement runs as
// ever (on a new login: the results left behind are not read).
TEST_F(MysqlSessionTest, ATextOfNoStatementOrOfSeveralGoesAsItWouldAlone) {
  auto session = MakeSession({"SET SESSION TRANSACTION READ ONLY"});
  std::string error;
  ASSERT_EQ(session->LogIn(&error), dbx::kSuccess) << error;
  MYSQL_RES* result = nullptr;
  std::uint64_t affected = 0;
  EXPECT_FALSE(session->Run("  ", &result, &affected, &error));
  EXPECT_NE(error.find("Query was empty"), std::string::npos) << error;
  ASSERT_TRUE(session->Run("select 1 union select 2; select 3", &result, &affected, &error))
      << error;
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Rows(*session, result), (std::vector<std::string>{"1", "2"}));
  ASSERT_TRUE(session->Run("select @@tx_read_only", &result, &affected, &error)) << error;
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Rows(*session, result), std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace mysqldrv
