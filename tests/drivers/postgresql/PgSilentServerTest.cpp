// The PostgreSQL driver when the server stays connected and sends nothing:
// every wait for the server's answer is bounded, so the statement ends with
// a text that says why, and the next press logs in again.

#include <cstdlib>
#include <string>

#include "PgFixture.h"
#include "support/StalledProxy.h"

namespace pgtest {
namespace {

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
  iv::testsupport::ExpectSilenceToEndThePress(
      proxy, [&] { return Press(kQuery); }, [&] { connection_->cancel(); }, kFirstRow);
}

}  // namespace
}  // namespace pgtest
