// The PostgreSQL driver when the server stays connected and sends nothing:
// every wait for the server's answer is bounded, so the statement ends with
// a text that says why, and the next press logs in again.

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "PgFixture.h"
#include "support/StalledProxy.h"
#include "support/WaitUntil.h"

namespace pgtest {
namespace {

using iv::testsupport::WaitUntil;

class PgSilentServerTest : public PgFixture {};

constexpr const char* kQuery = "SELECT ISSUE_DATA FROM zorud21 ORDER BY id";
constexpr const char* kFirstRow = "first row from PostgreSQL";

// A peer in between that stays connected and passes nothing on, which
// keepalives and the TCP user timeout take for a live server: the statement
// ends once nothing has come for a minute, in words that say so, and the
// next press logs in again. (A minute of the test's time: the bound is the
// one a user gets.)
TEST_F(PgSilentServerTest, AStatementEndsWhenTheServerSendsNothingForAMinute) {
  iv::testsupport::StalledProxy proxy(std::atoi(env_["PGPORT"].c_str()));
  ASSERT_NE(proxy.port(), 0);
  ASSERT_EQ(Connect("host=127.0.0.1 port=" + std::to_string(proxy.port())), dbx::kSuccess)
      << ErrorText(*connection_);
  EXPECT_EQ(Press(kQuery), kFirstRow);

  proxy.Stall();
  // Watchdog: a statement that never ends is cancelled, so that the test
  // fails rather than hangs.
  std::atomic<bool> ended{false};
  std::thread watchdog([&] {
    if (!WaitUntil([&] { return ended.load(); }, 180)) connection_->cancel();
  });
  const std::string stalled = Press(kQuery);
  ended = true;
  watchdog.join();
  EXPECT_EQ(stalled, "the server sent nothing for 60 seconds, so the connection was closed");

  proxy.Resume();
  EXPECT_EQ(Press(kQuery), kFirstRow);
}

}  // namespace
}  // namespace pgtest
