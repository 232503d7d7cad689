// The server part of the driver base, on a session of the test's own making
// (no engine): the options and the login it keeps, one more login when a
// call finds the connection lost (and never after a silence or a failed
// login), the failure texts, the stale cursor of an earlier generation, the
// deferred command, the canceller's call opened around each login, run, step
// and close, and the handle owner.

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dbx/DbxPtr.h"
#include "dbxcommon/HandleOwner.h"
#include "dbxcommon/Isolation.h"
#include "dbxcommon/ServerCommand.h"
#include "dbxcommon/ServerConnection.h"
#include "dbxcommon/ServerCursor.h"
#include "dbxcommon/ServerSession.h"
#include "dbxcommon/ServerSilence.h"
#include "dbxcommon/Texts.h"

namespace {

using dbxcommon::CallCanceller;
using dbxcommon::ServerLogin;

// Whether the canceller's request reached the call under way: a cancel from
// another thread runs it only while a call is open, so a call that waits for
// it ends once it came.
struct Reached {
  std::mutex mutex;
  std::condition_variable came;
  int requests = 0;

  CallCanceller::Request Request() {
    return [this] {
      {
        const std::lock_guard<std::mutex> lock(mutex);
        ++requests;
      }
      came.notify_all();
    };
  }
  int Count() {
    const std::lock_guard<std::mutex> lock(mutex);
    return requests;
  }
  // Cancels from another thread and waits (a hang guard, not a measure) for
  // the request: true when it came. The cancel returns once the call has
  // ended: it is joined after the call, by Joined.
  bool CancelReaches(CallCanceller& canceller) {
    const int before = Count();
    cancels.emplace_back([&canceller] { canceller.Cancel(); });
    std::unique_lock<std::mutex> lock(mutex);
    return came.wait_for(lock, std::chrono::seconds(30), [&] { return requests > before; });
  }
  void Joined() {
    for (std::thread& cancel : cancels) cancel.join();
    cancels.clear();
  }
  ~Reached() { Joined(); }

  std::vector<std::thread> cancels;
};

struct FakeApi {
  mutable int logins = 0;
  mutable int loginsThatFail = 0;  // the next logins that fail
  Reached* reached = nullptr;
  bool loginWaitsForCancel = false;  // each login waits for a cancel to reach it
};

class FakeSession final : public dbxcommon::ServerSession {
 public:
  using Api = FakeApi;
  // A cancel returns once its request has run: no request of one cancel
  // comes after it.
  static constexpr bool kWaitForCancelRequest = true;
  static constexpr const char* kStaleReason = "its fake generation ended";

  FakeSession(const FakeApi& api, ServerLogin login, std::shared_ptr<CallCanceller> canceller)
      : ServerSession(std::move(login), std::move(canceller), "stopped"), api_(api) {}

  // One call to the server: each outcome in turn (true: it succeeded), the
  // connection found lost after a failure when `lost`.
  bool Try(std::vector<bool> outcomes, bool lost, bool silent, std::string* error, int* tries) {
    lost_ = lost;
    *tries = 0;
    std::size_t next = 0;
    return OnceMoreIfLost(
        [&] {
          ++*tries;
          const bool ok = next < outcomes.size() && outcomes[next++];
          if (!ok && silent) MarkSilent();
          return ok;
        },
        error);
  }
  std::string Failure(std::string engineText, bool silent) {
    if (silent) MarkSilent();
    return FailureText(std::move(engineText));
  }

 private:
  dbx::Status Connect(std::string* error) override {
    ++api_.logins;
    if (api_.loginsThatFail > 0) {
      --api_.loginsThatFail;
      *error = "login refused";
      return dbx::kDriverError;
    }
    if (api_.reached != nullptr) {
      Arm(dbxcommon::kNoSocket, api_.reached->Request());
      if (api_.loginWaitsForCancel) {
        EXPECT_TRUE(api_.reached->CancelReaches(canceller()));
      }
    }
    return dbx::kSuccess;
  }
  bool Lost() const override { return lost_; }

  const FakeApi& api_;
  bool lost_ = false;
};

ServerLogin MakeLogin(const dbxcommon::ServerOptions& options = {}) {
  std::string error;
  std::optional<ServerLogin> login = dbxcommon::MakeServerLogin(options, "db", "u", "p", &error);
  EXPECT_TRUE(login) << error;
  return *login;
}

std::shared_ptr<FakeSession> MakeSession(FakeApi& api) {
  return std::make_shared<FakeSession>(
      api, MakeLogin(), std::make_shared<CallCanceller>(FakeSession::kWaitForCancelRequest));
}

TEST(ServerBaseTest, TransIsolationBecomesALevelAndItsWords) {
  struct Case {
    std::int64_t value;
    dbx::IsolationLevel level;
    const char* words;
  };
  const Case cases[] = {
      {0, dbx::IsolationLevel::ReadCommitted, "READ COMMITTED"},
      {1, dbx::IsolationLevel::RepeatableRead, "REPEATABLE READ"},
      {2, dbx::IsolationLevel::DirtyRead, "READ UNCOMMITTED"},
      // A number that names no level is the default.
      {3, dbx::IsolationLevel::ReadCommitted, "READ COMMITTED"},
      {-1, dbx::IsolationLevel::ReadCommitted, "READ COMMITTED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    dbxcommon::ServerOptions options;
    options.Set(dbx::ConnectionOption::TransIsolation, c.value);
    EXPECT_EQ(options.isolation, c.level);
    EXPECT_STREQ(dbxcommon::IsolationWords(options.isolation), c.words);
  }
}

TEST(ServerBaseTest, TheLoginKeepsTheOptionsAndRefusesAHostNameThatIsNoList) {
  dbxcommon::ServerOptions options;
  options.Set(dbx::ConnectionOption::HostName, "db1:5433,db2");
  options.Set(dbx::ConnectionOption::RoleName, "reader");
  options.Set(dbx::ConnectionOption::WaitOnLocks, std::int64_t{0});
  options.Set(dbx::ConnectionOption::BlobSize, 7);  // means nothing here
  std::string error;
  std::optional<ServerLogin> login =
      dbxcommon::MakeServerLogin(options, nullptr, "user", "secret", &error);
  ASSERT_TRUE(login) << error;
  ASSERT_EQ(login->hosts.size(), 2u);
  EXPECT_EQ(login->hosts[0].host, "db1");
  EXPECT_EQ(login->hosts[0].port, 5433u);
  EXPECT_EQ(login->hosts[1].host, "db2");
  EXPECT_EQ(login->database, "");
  EXPECT_EQ(login->user, "user");
  EXPECT_EQ(login->password.Plain().text, "secret");
  EXPECT_EQ(login->options.roleName, "reader");
  EXPECT_EQ(login->options.waitOnLocks, false);

  options.Set(dbx::ConnectionOption::HostName, "db1:99999");
  EXPECT_FALSE(dbxcommon::MakeServerLogin(options, "db", "u", "p", &error));
  EXPECT_FALSE(error.empty());
}

TEST(ServerBaseTest, ALostConnectionLogsInAgainOnceAndOnlyWhenFoundLostByItself) {
  struct Case {
    const char* name;
    std::vector<bool> outcomes;
    bool lost;
    bool silent;
    int loginsThatFail;
    bool result;  // of OnceMoreIfLost
    int tries;
    int logins;  // after the first
  };
  const Case cases[] = {
      {"it succeeds", {true}, true, false, 0, true, 1, 0},
      {"it fails, the connection is not lost", {false, true}, false, false, 0, true, 1, 0},
      {"lost: once more after a login", {false, true}, true, false, 0, true, 2, 1},
      {"lost twice: once more only", {false, false, true}, true, false, 0, true, 2, 1},
      {"the server's silence: never again", {false, true}, true, true, 0, true, 1, 0},
      {"the new login fails", {false, true}, true, false, 1, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeApi api;
    auto session = MakeSession(api);
    std::string error;
    ASSERT_EQ(session->LogIn(&error), dbx::kSuccess);
    api.loginsThatFail = c.loginsThatFail;
    int tries = 0;
    EXPECT_EQ(session->Try(c.outcomes, c.lost, c.silent, &error, &tries), c.result);
    EXPECT_EQ(tries, c.tries);
    EXPECT_EQ(api.logins - 1, c.logins);
    if (!c.result) {
      EXPECT_EQ(error, "login refused");
    }
  }
}

TEST(ServerBaseTest, AFailedCallSaysWhatEndedIt) {
  FakeApi api;
  auto session = MakeSession(api);
  std::string error;
  ASSERT_EQ(session->LogIn(&error), dbx::kSuccess);
  EXPECT_EQ(session->Failure("relation \"x\" does not exist", false),
            "relation \"x\" does not exist");
  EXPECT_EQ(session->Failure("", false), dbxcommon::kNoAnswer);
  EXPECT_EQ(session->Failure("connection reset", true), dbxcommon::kServerSilent);
  // A new login forgets the silence.
  ASSERT_EQ(session->LogIn(&error), dbx::kSuccess);
  EXPECT_EQ(session->Failure("connection reset", false), "connection reset");
}

// A cursor of the fake session: `rows` rows; each step and the close may wait
// for a cancel to reach them.
class FakeCursor final : public dbxcommon::ServerCursor<FakeSession> {
 public:
  // A cursor of the session's generation.
  FakeCursor(std::shared_ptr<FakeSession> session, int rows, Reached* waitFor)
      : ServerCursor(Columns(), std::move(session)), rows_(rows), waitFor_(waitFor) {}
  // A cursor of a result that came whole.
  struct OfWholeResult {};
  FakeCursor(std::shared_ptr<FakeSession> session, int rows, OfWholeResult)
      : ServerCursor(Columns(), std::move(session), Whole{}), rows_(rows), waitFor_(nullptr) {}

 private:
  static std::vector<dbxcommon::Column> Columns() { return {{"n", {dbx::ColumnKind::Int32}}}; }
  dbx::Status NextRow() override {
    if (waitFor_ != nullptr) {
      EXPECT_TRUE(waitFor_->CancelReaches(session().canceller()));
    }
    return rows_-- > 0 ? dbx::kSuccess : dbx::kEof;
  }
  void CloseResult() override {
    if (waitFor_ != nullptr) {
      EXPECT_TRUE(waitFor_->CancelReaches(session().canceller()));
    }
  }
  dbx::Status Read(std::int32_t, dbxcommon::Wanted, dbxcommon::CellValue* value) override {
    *value = dbxcommon::CellValue::OfWhole(rows_);
    return dbx::kSuccess;
  }

  int rows_;
  Reached* waitFor_;
};

TEST(ServerBaseTest, ACursorOfAnEarlierGenerationIsStaleAndOneOfAWholeResultNever) {
  FakeApi api;
  auto session = MakeSession(api);
  std::string error;
  ASSERT_EQ(session->LogIn(&error), dbx::kSuccess);
  dbx::Owned<dbx::ISQLCursor> current(new FakeCursor(session, 2, nullptr));
  dbx::Owned<dbx::ISQLCursor> whole(new FakeCursor(session, 2, FakeCursor::OfWholeResult{}));
  EXPECT_EQ(current->next(), dbx::kSuccess);
  EXPECT_EQ(whole->next(), dbx::kSuccess);
  ASSERT_EQ(session->LogIn(&error), dbx::kSuccess);  // a new generation
  EXPECT_EQ(current->next(), dbx::kInvalidHandle);
  std::int32_t length = 0;
  ASSERT_EQ(current->getErrorMessageLen(&length), dbx::kSuccess);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  ASSERT_EQ(current->getErrorMessage(text.data()), dbx::kSuccess);
  text.resize(static_cast<std::size_t>(length));
  EXPECT_EQ(text, "The result set is no longer valid: its fake generation ended");
  EXPECT_EQ(whole->next(), dbx::kSuccess);
  EXPECT_EQ(whole->next(), dbx::kEof);
}

// The fake command: records what it runs; its run may wait for a cancel.
class FakeCommand final : public dbxcommon::ServerCommand<FakeSession> {
 public:
  explicit FakeCommand(std::shared_ptr<FakeSession> session) : ServerCommand(std::move(session)) {}

  static inline std::vector<std::string> ran;
  static inline Reached* waitFor = nullptr;

 private:
  dbx::Status Run(const std::string& sql, dbx::ISQLCursor** cursor) override {
    ran.push_back(sql);
    if (waitFor != nullptr) {
      EXPECT_TRUE(waitFor->CancelReaches(session().canceller()));
    }
    *cursor = new FakeCursor(sharedSession(), 1, waitFor);
    return dbx::kSuccess;
  }
};

using FakeConnection = dbxcommon::ServerConnection<FakeSession, FakeCommand>;

dbx::Owned<dbx::ISQLConnection> Connected(FakeApi& api) {
  dbx::Owned<dbx::ISQLConnection> connection(new FakeConnection(api));
  EXPECT_EQ(connection->connect("db", "u", "p"), dbx::kSuccess);
  return connection;
}

TEST(ServerBaseTest, TheCommandRunsOnlyWhatWasPreparedWhenExecuted) {
  FakeApi api;
  auto connection = Connected(api);
  dbx::ISQLCommand* made = nullptr;
  ASSERT_EQ(connection->getSQLCommand(&made), dbx::kSuccess);
  dbx::Owned<dbx::ISQLCommand> command(made);
  FakeCommand::ran.clear();
  dbx::ISQLCursor* cursor = nullptr;
  EXPECT_EQ(command->execute(&cursor), dbx::kDriverError);
  EXPECT_EQ(cursor, nullptr);
  std::int32_t length = 0;
  ASSERT_EQ(command->getErrorMessageLen(&length), dbx::kSuccess);
  EXPECT_EQ(length, static_cast<std::int32_t>(std::string(dbxcommon::kNoStatementPrepared).size()));
  ASSERT_EQ(command->prepare("select 1"), dbx::kSuccess);
  EXPECT_TRUE(FakeCommand::ran.empty());  // the server sees it when it runs
  ASSERT_EQ(command->execute(&cursor), dbx::kSuccess);
  cursor->release();
  ASSERT_EQ(command->executeImmediate("select 2", &cursor), dbx::kSuccess);
  cursor->release();
  EXPECT_EQ(FakeCommand::ran, (std::vector<std::string>{"select 1", "select 2"}));
}

TEST(ServerBaseTest, ACancelReachesTheLoginTheRunEachStepAndTheCloseAndNothingBetween) {
  Reached reached;
  FakeApi api;
  api.reached = &reached;
  // Each of them waits for a cancel from another thread to reach it: only
  // inside the canceller's call does it (else the wait fails).
  api.loginWaitsForCancel = true;
  dbx::Owned<dbx::ISQLConnection> connection(new FakeConnection(api));
  ASSERT_EQ(connection->connect("db", "u", "p"), dbx::kSuccess);
  reached.Joined();
  dbx::ISQLCommand* made = nullptr;
  ASSERT_EQ(connection->getSQLCommand(&made), dbx::kSuccess);
  dbx::Owned<dbx::ISQLCommand> command(made);
  ASSERT_EQ(command->prepare("select 1"), dbx::kSuccess);
  // Between calls a cancel reaches nothing.
  const int before = reached.Count();
  EXPECT_EQ(connection->cancel(), dbx::kSuccess);
  EXPECT_EQ(reached.Count(), before);
  FakeCommand::waitFor = &reached;
  dbx::ISQLCursor* cursor = nullptr;
  ASSERT_EQ(command->execute(&cursor), dbx::kSuccess);
  reached.Joined();
  EXPECT_EQ(cursor->next(), dbx::kSuccess);
  reached.Joined();
  cursor->release();
  reached.Joined();
  FakeCommand::waitFor = nullptr;
}

struct CountingApi {
  int freed = 0;
  void (*free)(int*) = nullptr;
};
int* lastFreed = nullptr;
CountingApi* counting = nullptr;

TEST(ServerBaseTest, TheHandleOwnerGivesEachHandleBackOnce) {
  CountingApi api;
  counting = &api;
  api.free = [](int* handle) {
    ++counting->freed;
    lastFreed = handle;
  };
  int a = 0, b = 0;
  {
    dbxcommon::HandleOwner<CountingApi, int, &CountingApi::free> owner(api, &a);
    owner.reset(&b);
    EXPECT_EQ(api.freed, 1);
    EXPECT_EQ(lastFreed, &a);
    dbxcommon::HandleOwner<CountingApi, int, &CountingApi::free> moved(std::move(owner));
    EXPECT_FALSE(owner);
    EXPECT_EQ(moved.get(), &b);
    EXPECT_EQ(api.freed, 1);
  }
  EXPECT_EQ(api.freed, 2);
  EXPECT_EQ(lastFreed, &b);
}

}  // namespace
