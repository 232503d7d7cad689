/*
 * Gathers the transaction options, opens a session with them and makes the commands that share it.
 * An option has to be set before Open, which builds the Login from the values held at that moment.
 */
#include "FbConnection.h"

#include "FbCommand.h"

namespace fbdrv {

dbx::Status FbConnection::setOption(dbx::ConnectionOption option, std::int64_t value) {
  if (option == dbx::ConnectionOption::WaitOnLocks) waitOnLocks_ = value != 0;
  if (option == dbx::ConnectionOption::TransIsolation) {
    isolation_ = static_cast<dbx::IsolationLevel>(value);
  }
  return dbx::kSuccess;
}

dbx::Status FbConnection::Open(const char* database, const char* user, const char* password) {
  auto session = std::make_shared<Session>(
      api_, Login{database, user, ivleaf::SealedText(password), isolation_, waitOnLocks_},
      canceller_);
  std::string error;
  const dbxcommon::CallCanceller::Call call(*canceller_);
  // session_ is replaced only after a successful login, so a failed Open leaves it as it was.
  if (!session->LogIn(&error)) return Fail(dbx::kDriverError, error);
  session_ = std::move(session);
  return dbx::kSuccess;
}

dbx::ISQLCommand* FbConnection::NewCommand() { return new FbCommand(session_); }

}  // namespace fbdrv
