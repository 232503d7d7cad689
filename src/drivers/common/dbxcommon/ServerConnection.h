#pragma once
// The connection object of every server engine's driver, whole (over
// Connection.h): it keeps the options for the logins, makes the session at
// the connect and logs it in inside the canceller's call, hands out the
// driver's statement objects on it, and cancels through the canceller. A
// driver names its session and its statement object:
//
//   using PgConnection = dbxcommon::ServerConnection<PgSession, PgCommand>;
//
// `Session` derives from ServerSession and has
//   using Api = ...;                            the client library's function table
//   static constexpr bool kWaitForCancelRequest  (CallCanceller's waitForRequest)
//   static constexpr const char* kStaleReason    (ServerCursor.h)
//   Session(const Api&, ServerLogin, std::shared_ptr<CallCanceller>)
// and `Command` is made from a std::shared_ptr<Session>.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "dbxcommon/CallCanceller.h"
#include "dbxcommon/Connection.h"
#include "dbxcommon/ServerSession.h"

namespace dbxcommon {

template <class Session, class Command>
class ServerConnection final : public Connection {
 public:
  using Api = typename Session::Api;

  explicit ServerConnection(const Api& api)
      : api_(api), canceller_(std::make_shared<CallCanceller>(Session::kWaitForCancelRequest)) {}

  // Kept for the logins: HostName, RoleName, WaitOnLocks and TransIsolation
  // (ServerOptions). The others are accepted and mean nothing.
  dbx::Status setOption(dbx::ConnectionOption option, std::int64_t value) override {
    options_.Set(option, value);
    return dbx::kSuccess;
  }
  dbx::Status setStringOption(dbx::ConnectionOption option, const char* value) override {
    options_.Set(option, value);
    return dbx::kSuccess;
  }

  // The engine's request to stop the call under way, then, when the call
  // has not ended kBreakAfter later, the session's socket shut down
  // (CallCanceller.h).
  dbx::Status cancel() override { return canceller_->Cancel(); }

 private:
  ~ServerConnection() override = default;

  bool IsOpen() const override { return session_ != nullptr; }
  dbx::Status Open(const char* database, const char* user, const char* password) override {
    std::string error;
    std::optional<ServerLogin> login = MakeServerLogin(options_, database, user, password, &error);
    if (!login) return Fail(dbx::kDriverError, error);
    auto session = std::make_shared<Session>(api_, std::move(*login), canceller_);
    const CallCanceller::Call call(*canceller_);
    const dbx::Status status = session->LogIn(&error);
    if (status != dbx::kSuccess) return Fail(status, error);
    session_ = std::move(session);
    return dbx::kSuccess;
  }
  void Close() override { session_.reset(); }
  dbx::ISQLCommand* NewCommand() override { return new Command(session_); }

  const Api& api_;
  // Shared with the sessions: the one part another thread touches.
  std::shared_ptr<CallCanceller> canceller_;
  std::shared_ptr<Session> session_;
  ServerOptions options_;
};

}  // namespace dbxcommon
