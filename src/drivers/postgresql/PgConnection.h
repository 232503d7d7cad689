#pragma once
// The connection object: one session on a PostgreSQL server, opened through
// libpq with the login handed over as parameters (never as a connection
// string), its client encoding UTF-8, and read-only.

#include <memory>
#include <optional>
#include <string>

#include "PgSession.h"
#include "dbxcommon/Connection.h"

namespace pgdrv {

// Seconds libpq waits for a server to answer each address it tries, unless
// the database's connection string says otherwise.
inline constexpr const char* kConnectTimeoutSeconds = "10";

// A peer that is gone (a host down, a network cut) is found in bounded time:
// TCP keepalives after 30 s of silence, every 10 s, 3 unanswered ones end the
// connection; data sent and not acknowledged for 60 s ends it too. The
// database's connection string may say otherwise.
inline constexpr const char* kKeepalivesIdleSeconds = "30";
inline constexpr const char* kKeepalivesIntervalSeconds = "10";
inline constexpr const char* kKeepalivesCount = "3";
inline constexpr const char* kTcpUserTimeoutMilliseconds = "60000";

class PgConnection final : public dbxcommon::Connection {
 public:
  explicit PgConnection(const PgApi& api)
      : api_(api), canceller_(std::make_shared<Canceller>(api)) {}

  // Kept for the connect: HostName (the servers to try, see PgHosts.h),
  // RoleName (SET ROLE after the login), WaitOnLocks (false: a statement that
  // would wait for a lock fails at once), TransIsolation (the isolation of
  // the read-only transaction). The others are accepted and mean nothing here.
  dbx::Status setOption(dbx::ConnectionOption option, std::int64_t value) override;
  dbx::Status setStringOption(dbx::ConnectionOption option, const char* value) override;

 private:
  ~PgConnection() override = default;

  bool IsOpen() const override { return session_ != nullptr; }
  // `database` is a database name, a connection URI or key=value pairs, as
  // libpq reads them; an empty `user` or `password` leaves it to libpq's own
  // defaults (environment, ~/.pgpass).
  dbx::Status Open(const char* database, const char* user, const char* password) override;
  void Close() override { session_.reset(); }
  dbx::ISQLCommand* NewCommand() override;
  // libpq's cancel request, then, when the call has not ended 2 s later, the
  // session's socket shut down (PgCancel.h).
  dbx::Status cancel() override { return canceller_->Cancel(); }

  // The session's settings as the login's options: the user's own (from the
  // connection string in `database`, else PGOPTIONS), then the driver's.
  std::string SessionOptions(const char* database) const;
  std::string UserOptions(const char* database) const;
  // What runs after each login: SET ROLE when a role is given, else nothing.
  std::string SessionSetup() const;

  const PgApi& api_;
  // Shared with the session: the one part another thread touches.
  std::shared_ptr<Canceller> canceller_;
  std::shared_ptr<Session> session_;
  std::string hostName_;
  std::string roleName_;
  std::optional<bool> waitOnLocks_;  // the server's own setting when not given
  dbx::IsolationLevel isolation_ = dbx::IsolationLevel::ReadCommitted;
};

}  // namespace pgdrv
