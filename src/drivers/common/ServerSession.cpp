/*
 * Gathers the connection options, joins them with the login data into a ServerLogin, and chooses
 * the text that reports a failed call.
 */
#include "dbxcommon/ServerSession.h"

#include "dbxcommon/Isolation.h"
#include "dbxcommon/ServerSilence.h"
#include "dbxcommon/Texts.h"

namespace dbxcommon {

// An option that neither overload names is passed over without an error.
void ServerOptions::Set(dbx::ConnectionOption option, std::int64_t value) {
  if (option == dbx::ConnectionOption::WaitOnLocks) waitOnLocks = value != 0;
  if (option == dbx::ConnectionOption::TransIsolation) isolation = IsolationOf(value);
}

void ServerOptions::Set(dbx::ConnectionOption option, const char* value) {
  // A null pointer sets the option back to empty.
  const char* text = value != nullptr ? value : "";
  if (option == dbx::ConnectionOption::HostName) hostName = text;
  if (option == dbx::ConnectionOption::RoleName) roleName = text;
}

std::optional<ServerLogin> MakeServerLogin(const ServerOptions& options, const char* database,
                                           const char* user, const char* password,
                                           std::string* error) {
  std::optional<std::vector<Host>> hosts = ParseHostList(options.hostName, error);
  if (!hosts) return std::nullopt;
  return ServerLogin{std::move(*hosts), database != nullptr ? database : "",
                     user != nullptr ? user : "",
                     ivleaf::SealedText(password != nullptr ? password : ""), options};
}

std::string ServerSession::FailureText(std::string engineText) const {
  // The order matters: shutting down the socket makes the engine report an error of its own, so
  // the cancel, then the silence, is named as the cause before the engine's text is considered.
  if (canceller_->ClosedByCancel()) return std::string(cancelWords_) + kClosedAfterCancel;
  if (silent_) return kServerSilent;
  if (engineText.empty()) return kNoAnswer;
  return engineText;
}

}  // namespace dbxcommon
