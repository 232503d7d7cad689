// The common tests of a server engine's driver (TheServer()): a cancel the
// server carries out, a cancel of a call on a frozen server, refused logins,
// the session's socket watching for a dead peer, and a connection the server
// lost: between two presses, while a query ran, under a restart, and while
// the server is down. Each server of a test's own is stopped when the test
// ends, whatever its result.

#include <atomic>
#include <string>
#include <thread>

#include "drivers/server/ServerFixture.h"
#include "support/DeadPeerCheck.h"
#include "support/LoopbackPorts.h"
#include "support/WaitUntil.h"

namespace iv::servertest {
namespace {

using testsupport::WaitUntil;

class ServerTest : public ServerFixture {};

TEST_P(ServerTest, TheSessionsSocketFindsADeadPeerInBoundedTime) {
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  testsupport::ExpectDeadPeerFoundInBoundedTime(TheServer().Port(env_));
}

// The statement under way is stopped by the server with its own text, and
// the same session serves the next statement.
TEST_P(ServerTest, CancelStopsTheStatementUnderWayWithTheServersTextAndTheSessionGoesOn) {
  const ServerContext& server = TheServer();
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  EXPECT_EQ(connection_->cancel(), dbx::kSuccess) << "with no call under way";
  const std::string id = FirstText(server.SessionQuery());
  dbx::ISQLCommand& command = Command();
  ASSERT_EQ(command.prepare(server.SleepQuery().c_str()), dbx::kSuccess);
  // The statement runs at its execute or at its first row, as the engine
  // does it: the failure comes with either.
  dbx::Owned<dbx::ISQLCursor> cursor;
  bool failedAtTheRow = false;
  std::atomic<bool> ended{false};
  dbx::Status status = dbx::kSuccess;
  std::thread worker([&] {
    dbx::ISQLCursor* raw = nullptr;
    status = command.execute(&raw);
    cursor.reset(raw);
    if (status == dbx::kSuccess && cursor != nullptr) {
      failedAtTheRow = true;
      status = cursor->next();
    }
    ended = true;
  });
  // The cancel comes once the server sleeps, so that the server itself stops
  // the statement.
  EXPECT_TRUE(WaitUntil([&] { return server.Sleeping(env_, id); }));
  EXPECT_EQ(connection_->cancel(), dbx::kSuccess);
  EXPECT_TRUE(WaitUntil([&] { return ended.load(); }));
  worker.join();
  EXPECT_GE(status, dbx::kDriverError);
  if (server.RunsAtTheFirstRow()) {
    EXPECT_TRUE(failedAtTheRow) << ErrorText(command);
  }
  EXPECT_EQ(failedAtTheRow ? ErrorText(*cursor) : ErrorText(command), server.CancelledText());
  cursor.reset();
  EXPECT_EQ(FirstText(server.SessionQuery()), id) << "the session did not go on";
  EXPECT_EQ(FirstText(server.FirstRowQuery()), server.FirstRow());
}

// A server stopped where it stands (SIGSTOP) takes the cancel request's
// connection and never answers it: the session's socket is shut down, the
// call ends with the driver's text, and once the server goes on the same
// connection object logs in again for its next statement.
TEST_P(ServerTest, CancelEndsACallOnAFrozenServerByClosingItsConnection) {
  const ServerContext& server = TheServer();
  ASSERT_TRUE(StartOwnServer("frozen"));
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  const std::string id = FirstText(server.SessionQuery());
  dbx::ISQLCommand& command = Command();
  ASSERT_EQ(command.prepare(server.FirstRowQuery().c_str()), dbx::kSuccess);
  ASSERT_EQ(Script("freeze"), 0);
  dbx::ISQLCursor* cursor = nullptr;
  const dbx::Status status = drivertest::CancelledFromAnotherThread(
      *connection_, [&] { return command.execute(&cursor); });
  ASSERT_EQ(Script("thaw"), 0);
  EXPECT_GE(status, dbx::kDriverError);
  EXPECT_EQ(cursor, nullptr);
  EXPECT_EQ(ErrorText(command),
            server.CancelledText() + ": the server did not answer, so the connection was closed");
  ASSERT_EQ(command.execute(&cursor), dbx::kSuccess) << ErrorText(command);
  dbx::Owned<dbx::ISQLCursor> again(cursor);
  EXPECT_EQ(FirstText(*again), server.FirstRow());
  again.reset();
  const std::string second = FirstText(server.SessionQuery());
  EXPECT_NE(second, id) << "no new login";
  EXPECT_FALSE(second.empty() || second.starts_with("<")) << second;
  EXPECT_EQ(FirstText(server.FirstRowQuery()), server.FirstRow());
}

// Each refused login gives the server's or the client library's own words,
// never the password, and the connection gives no command.
TEST_P(ServerTest, EachRefusedLoginGivesItsOwnWordsAndNeverThePassword) {
  testsupport::SilentServer silent;
  ASSERT_NE(silent.port(), 0);
  const std::string password = TheServer().Login(env_).password;
  for (const RefusedLogin& c :
       TheServer().RefusedLogins(env_, silent.port(), testsupport::ClosedPort())) {
    SCOPED_TRACE(c.label);
    EXPECT_GE(Connect(c.login), dbx::kDriverError);
    const std::string text = ErrorText(*connection_);
    for (const std::string& part : c.parts) {
      EXPECT_NE(text.find(part), std::string::npos) << text;
    }
    EXPECT_EQ(text.find(password), std::string::npos) << text;
    EXPECT_EQ(text.find(c.login.password), std::string::npos) << text;
    dbx::ISQLCommand* command = reinterpret_cast<dbx::ISQLCommand*>(&command);
    EXPECT_GE(connection_->getSQLCommand(&command), dbx::kDriverError);
    EXPECT_EQ(command, nullptr);
  }
}

// The server ends the session between two presses: the next press shows the
// value, on a new server session.
TEST_P(ServerTest, ASessionTheServerEndedIsMadeAnewByTheNextPress) {
  const ServerContext& server = TheServer();
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  const std::string id = Press(server.SessionQuery());
  EXPECT_TRUE(server.EndSession(env_, id));
  ASSERT_TRUE(WaitUntil([&] { return server.SessionGone(env_, id); }));
  EXPECT_EQ(Press(server.FirstRowQuery()), server.FirstRow());
  EXPECT_NE(Press(server.SessionQuery()), id);
}

// The session is ended while its query runs: that press fails with the
// server's text, and the query is not run again on a new session (the press
// would then end after the query's minute with its value); the press after
// it logs in again.
TEST_P(ServerTest, AQueryLostWhileItRanIsNotRunAgain) {
  const ServerContext& server = TheServer();
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  const std::string id = Press(server.SessionQuery());
  std::string pressed;
  std::thread press([&] { pressed = Press(server.MinuteQuery()); });
  const bool started = WaitUntil([&] { return server.RunningTheMinute(env_, id); });
  EXPECT_TRUE(server.EndSession(env_, id));
  press.join();
  ASSERT_TRUE(started);
  EXPECT_NE(pressed.find(server.EndedWhileRunningText()), std::string::npos) << pressed;
  EXPECT_EQ(Press(server.FirstRowQuery()), server.FirstRow());
}

// A server of its own, restarted (every session ended) between two presses:
// the first press after it shows the value.
TEST_P(ServerTest, TheFirstPressAfterAServerRestartShowsTheValue) {
  const ServerContext& server = TheServer();
  ASSERT_TRUE(StartOwnServer("lost"));
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  EXPECT_EQ(Press(server.FirstRowQuery()), server.FirstRow());
  for (int restart = 0; restart < 2; ++restart) {
    for (const std::string& command : server.RestartCommands()) {
      ASSERT_EQ(Script(command), 0) << command;
    }
    EXPECT_EQ(Press(server.FirstRowQuery()), server.FirstRow()) << "after restart " << restart + 1;
  }
}

// A server of its own, stopped and started again under an open connection:
// each statement while it is down fails in the client library's words, the
// next after it is back shows the value on the same connection object.
TEST_P(ServerTest, AServerStoppedUnderAnOpenConnectionFailsItsQueriesAndComesBack) {
  const ServerContext& server = TheServer();
  ASSERT_TRUE(StartOwnServer("restart"));
  ASSERT_EQ(Connect(), dbx::kSuccess) << ErrorText(*connection_);
  EXPECT_EQ(FirstText(server.FirstRowQuery()), server.FirstRow());
  ASSERT_EQ(Script("pause"), 0);
  for (const std::string& part : server.TextsWhileDown()) {
    dbx::ISQLCommand& command = Command();
    ASSERT_EQ(command.prepare(server.FirstRowQuery().c_str()), dbx::kSuccess);
    dbx::ISQLCursor* cursor = nullptr;
    EXPECT_GE(command.execute(&cursor), dbx::kDriverError);
    EXPECT_FALSE(ErrorText(command).empty());
    EXPECT_NE(ErrorText(command).find(part), std::string::npos) << ErrorText(command);
  }
  ASSERT_EQ(Script("resume"), 0);
  EXPECT_EQ(FirstText(server.FirstRowQuery()), server.FirstRow());
}

IV_SERVER_TESTS(ServerTest);

}  // namespace
}  // namespace iv::servertest
