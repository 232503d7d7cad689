#include "MysqlConnection.h"

#include "MysqlCommand.h"

namespace mysqldrv {
namespace {

const char* IsolationName(dbx::IsolationLevel isolation) {
  switch (isolation) {
    case dbx::IsolationLevel::RepeatableRead:
      return "REPEATABLE READ";
    case dbx::IsolationLevel::DirtyRead:
      return "READ UNCOMMITTED";
    case dbx::IsolationLevel::ReadCommitted:
      break;
  }
  return "READ COMMITTED";
}

}  // namespace

dbx::Status MysqlConnection::setOption(dbx::ConnectionOption option, std::int64_t value) {
  using dbx::ConnectionOption;
  if (option == ConnectionOption::WaitOnLocks) waitOnLocks_ = value != 0;
  if (option == ConnectionOption::TransIsolation) {
    isolation_ = static_cast<dbx::IsolationLevel>(value);
  }
  return dbx::kSuccess;
}

dbx::Status MysqlConnection::setStringOption(dbx::ConnectionOption option, const char* value) {
  if (option == dbx::ConnectionOption::HostName) hostName_ = value != nullptr ? value : "";
  return dbx::kSuccess;
}

std::vector<std::string> MysqlConnection::SessionSetup() const {
  // Every statement is a transaction of its own (autocommit), read-only at
  // the chosen isolation: nothing in the session writes.
  std::vector<std::string> setup{std::string("SET SESSION TRANSACTION ISOLATION LEVEL ") +
                                 IsolationName(isolation_) + ", READ ONLY"};
  // Without waiting on locks a statement that would wait for a row lock or a
  // table's metadata lock fails at once; waiting, it waits as long as the
  // server lets it.
  if (waitOnLocks_) {
    setup.push_back(*waitOnLocks_
                        ? "SET SESSION innodb_lock_wait_timeout = 100000000, "
                          "lock_wait_timeout = 31536000"
                        : "SET SESSION innodb_lock_wait_timeout = 0, lock_wait_timeout = 0");
  }
  return setup;
}

dbx::Status MysqlConnection::Open(const char* database, const char* user, const char* password) {
  std::string error;
  std::optional<std::vector<Host>> hosts = dbxcommon::ParseHostList(hostName_, &error);
  if (!hosts) return Fail(dbx::kDriverError, error);
  auto session = std::make_shared<Session>(
      api_, Login{std::move(*hosts), database, user, ivleaf::SealedText(password), SessionSetup()},
      canceller_);
  const Canceller::Call call(*canceller_);
  if (!session->LogIn(&error)) return Fail(dbx::kDriverError, error);
  session_ = std::move(session);
  return dbx::kSuccess;
}

dbx::ISQLCommand* MysqlConnection::NewCommand() { return new MysqlCommand(session_); }

}  // namespace mysqldrv
