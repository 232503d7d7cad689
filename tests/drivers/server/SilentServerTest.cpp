// A server engine's driver (TheServer()) when the server stays connected and
// sends nothing: every wait for the server's answer is bounded, so the
// statement ends with a text that says why, and the next press logs in
// again.

#include <string>

#include "drivers/server/ServerFixture.h"
#include "support/StalledProxy.h"

namespace iv::servertest {
namespace {

class SilentServerTest : public ServerFixture {};

// A peer in between that stays connected and passes nothing on, which
// keepalives and the TCP user timeout take for a live server: the statement
// ends once nothing has come for a minute, in words that say so, and the
// next press logs in again. (A minute of the test's time: the bound is the
// one a user gets.)
TEST_P(SilentServerTest, AStatementEndsWhenTheServerSendsNothingForAMinute) {
  const ServerContext& server = TheServer();
  testsupport::StalledProxy proxy(server.Port(env_));
  ASSERT_NE(proxy.port(), 0);
  ASSERT_EQ(Connect(server.Login(env_, "127.0.0.1", proxy.port())), dbx::kSuccess)
      << ErrorText(*connection_);
  testsupport::ExpectSilenceToEndThePress(
      proxy, [&] { return Press(server.FirstRowQuery()); }, [&] { connection_->cancel(); },
      server.FirstRow());
}

IV_SERVER_TESTS(SilentServerTest);

}  // namespace
}  // namespace iv::servertest
