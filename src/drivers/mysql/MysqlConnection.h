#pragma once
// The connection object: one session on a MariaDB or MySQL server, logged in
// with the login handed over as arguments (never put into a text), in
// utf8mb4, and read-only.

#include <memory>
#include <optional>
#include <string>

#include "MysqlSession.h"
#include "dbxcommon/Connection.h"

namespace mysqldrv {

class MysqlConnection final : public dbxcommon::Connection {
 public:
  explicit MysqlConnection(const MysqlApi& api)
      : api_(api), canceller_(std::make_shared<Canceller>(api)) {}

  // Kept for the connect: HostName (the servers to try, see dbxcommon/HostList.h),
  // WaitOnLocks (false: a statement that would wait for a lock fails at
  // once), TransIsolation (the isolation of the read-only transactions). The
  // others are accepted and mean nothing here.
  dbx::Status setOption(dbx::ConnectionOption option, std::int64_t value) override;
  dbx::Status setStringOption(dbx::ConnectionOption option, const char* value) override;

 private:
  ~MysqlConnection() override = default;

  bool IsOpen() const override { return session_ != nullptr; }
  // `database` is the default database; it may be empty.
  dbx::Status Open(const char* database, const char* user, const char* password) override;
  void Close() override { session_.reset(); }
  dbx::ISQLCommand* NewCommand() override;
  // KILL QUERY on a second login, then, when the call has not ended 2 s
  // later, the session's socket shut down (MysqlCancel.h).
  dbx::Status cancel() override { return canceller_->Cancel(); }

  // The settings that every statement of the session runs under.
  std::vector<std::string> SessionSetup() const;

  const MysqlApi& api_;
  // Shared with the session: the one part another thread touches.
  std::shared_ptr<Canceller> canceller_;
  std::shared_ptr<Session> session_;
  std::string hostName_;
  std::optional<bool> waitOnLocks_;  // the server's own setting when not given
  dbx::IsolationLevel isolation_ = dbx::IsolationLevel::ReadCommitted;
};

}  // namespace mysqldrv
