#pragma once
// The statement object every server engine's driver builds on (over
// Command.h): prepare keeps the statement, which the server first sees when
// it runs; execute refuses when nothing was prepared and runs it inside the
// canceller's call. A driver gives its engine's run. `Session` is the
// driver's session (ServerSession.h).

#include <memory>
#include <string>
#include <utility>

#include "dbxcommon/CallCanceller.h"
#include "dbxcommon/Command.h"
#include "dbxcommon/Texts.h"

namespace dbxcommon {

template <class Session>
class ServerCommand : public Command {
 public:
  // Keeps the statement; the server sees it when it runs.
  dbx::Status prepare(const char* sql) final {
    sql_ = sql != nullptr ? sql : "";
    prepared_ = true;
    SetRowsAffected(0);
    return dbx::kSuccess;
  }

  // Runs the prepared statement: a cursor for one that gives rows, none for
  // one that does not (then getRowsAffected counts what it changed).
  dbx::Status execute(dbx::ISQLCursor** cursor) final {
    *cursor = nullptr;
    if (!prepared_) return Fail(dbx::kDriverError, kNoStatementPrepared);
    SetRowsAffected(0);
    const CallCanceller::Call call(session_->canceller());
    return Run(sql_, cursor);
  }

 protected:
  explicit ServerCommand(std::shared_ptr<Session> session) : session_(std::move(session)) {}
  ~ServerCommand() override = default;

  Session& session() const { return *session_; }
  // For the cursors made: they share the session.
  const std::shared_ptr<Session>& sharedSession() const { return session_; }

  // Runs `sql` on the session, inside the canceller's call. A failure is
  // returned with Fail.
  virtual dbx::Status Run(const std::string& sql, dbx::ISQLCursor** cursor) = 0;

 private:
  std::shared_ptr<Session> session_;
  std::string sql_;
  bool prepared_ = false;
};

}  // namespace dbxcommon
