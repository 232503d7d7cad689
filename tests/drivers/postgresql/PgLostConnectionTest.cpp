// The PostgreSQL driver when the server has lost an open connection: a loss
// that happened before the next press is found at its first step, and the
// press logs in again and shows the value; a loss while a query runs is
// reported and that query is not run again.

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "PgFixture.h"
#include "support/WaitUntil.h"

namespace pgtest {
namespace {

using iv::testsupport::WaitUntil;

class PgLostConnectionTest : public PgFixture {
 protected:
  // True once no server process `pid` is left.
  static bool Gone(PGconn* admin, const std::string& pid) {
    return AdminValue(admin, "SELECT count(*) FROM pg_stat_activity WHERE pid = " + pid) == "0";
  }
};

constexpr const char* kQuery = "SELECT ISSUE_DATA FROM zorud21 ORDER BY id";
constexpr const char* kFirstRow = "first row from PostgreSQL";

// The server ends the session between two presses: the next press shows the
// value, on a new server session.
TEST_F(PgLostConnectionTest, ASessionTheServerEndedIsMadeAnewByTheNextPress) {
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  const std::string pid = Press("SELECT pg_backend_pid()::text");
  AdminConnection admin = Admin();
  EXPECT_EQ(AdminValue(admin.get(), "SELECT pg_terminate_backend(" + pid + ")"), "t");
  ASSERT_TRUE(WaitUntil([&] { return Gone(admin.get(), pid); }));
  EXPECT_EQ(Press(kQuery), kFirstRow);
  EXPECT_NE(Press("SELECT pg_backend_pid()::text"), pid);
}

// A server of its own, restarted (fast shutdown: every session is ended)
// between two presses: the first press after it shows the value.
TEST_F(PgLostConnectionTest, TheFirstPressAfterAServerRestartShowsTheValue) {
  const std::string dir = (std::filesystem::path(IV_PG_DIR).parent_path() / "pg-lost").string();
  const std::string script = IV_PG_SERVER;
  ASSERT_EQ(std::system((script + " start " + dir).c_str()), 0);
  const auto env = iv::drivertest::ReadEnvFile(dir + "/env");
  const std::string database =
      "host=" + env.at("PGHOST") + " port=" + env.at("PGPORT") + " dbname=" + env.at("PGDATABASE");
  ASSERT_EQ(NewConnection().connect(database.c_str(), env.at("PGUSER").c_str(),
                                    env.at("PGPASSWORD").c_str()),
            dbx::kSuccess)
      << ErrorText(*connection_);
  EXPECT_EQ(Press(kQuery), kFirstRow);
  for (int restart = 0; restart < 2; ++restart) {
    ASSERT_EQ(std::system((script + " restart " + dir).c_str()), 0);
    EXPECT_EQ(Press(kQuery), kFirstRow) << "after restart " << restart + 1;
  }
  TearDown();
  EXPECT_EQ(std::system((script + " stop " + dir).c_str()), 0);
}

// The session is ended while its query runs: that press fails with the
// server's text, and the query is not run again on a new session (the press
// would then end after the query's minute with its value); the press after
// it logs in again.
TEST_F(PgLostConnectionTest, AQueryLostWhileItRanIsNotRunAgain) {
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  const std::string pid = Press("SELECT pg_backend_pid()::text");
  constexpr const char* kSlow = "SELECT 'slept'::text FROM pg_sleep(60) AS lost_while_running";
  std::string pressed;
  std::thread press([&] { pressed = Press(kSlow); });
  AdminConnection admin = Admin();
  // The query runs as its rows are fetched.
  const std::string fetching = "SELECT count(*) FROM pg_stat_activity WHERE pid = " + pid +
                               " AND state = 'active' AND query LIKE 'FETCH%'";
  const bool started = WaitUntil([&] { return AdminValue(admin.get(), fetching) == "1"; });
  EXPECT_EQ(AdminValue(admin.get(), "SELECT pg_terminate_backend(" + pid + ")"), "t");
  press.join();
  ASSERT_TRUE(started);
  EXPECT_NE(pressed.find("terminating connection due to administrator command"), std::string::npos)
      << pressed;
  EXPECT_EQ(Press(kQuery), kFirstRow);
}

}  // namespace
}  // namespace pgtest
