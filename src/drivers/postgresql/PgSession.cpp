#include "PgSession.h"

#include "PgValueText.h"

namespace pgdrv {
namespace {

std::string TrimmedMessage(const char* text) {
  std::string message = text != nullptr ? text : "";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return message;
}

const char* BeginStatement(dbx::IsolationLevel isolation) {
  switch (isolation) {
    case dbx::IsolationLevel::RepeatableRead:
      return "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";
    case dbx::IsolationLevel::DirtyRead:
      return "BEGIN ISOLATION LEVEL READ UNCOMMITTED READ ONLY";
    case dbx::IsolationLevel::ReadCommitted:
      break;
  }
  return "BEGIN ISOLATION LEVEL READ COMMITTED READ ONLY";
}

}  // namespace

std::string ConnectionError(const PgApi& api, const PGconn* connection) {
  return TrimmedMessage(api.errorMessage(connection));
}

int Result::status() const { return api_->resultStatus(result_); }

std::string Result::sqlState() const {
  const char* state =
      result_ != nullptr ? api_->resultErrorField(result_, PG_DIAG_SQLSTATE) : nullptr;
  return state != nullptr ? state : "";
}

bool Session::SetUp(std::string* error) {
  canceller_->Arm(connection_);
  const Result setup(api_, api_.exec(connection_, setup_.c_str()));
  return Succeeded(setup, PGRES_COMMAND_OK, error);
}

bool Session::Revive(std::string* error) {
  if (api_.status(connection_) == CONNECTION_OK) return true;
  // Nothing of the lost session is left on the server: no transaction, no
  // cursor.
  openCursors_ = 0;
  ++transaction_;
  moneyScale_.reset();
  canceller_->Disarm(connection_);
  api_.reset(connection_);
  if (api_.status(connection_) != CONNECTION_OK) {
    *error = ConnectionError(api_, connection_);
    return false;
  }
  return SetUp(error);
}

Result Session::Run(const std::string& sql) {
  return Result(
      api_, api_.execParams(connection_, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0));
}

bool Session::Succeeded(const Result& result, int wanted, std::string* error) const {
  // A null result means libpq ran out of memory or lost the connection.
  if (result.get() != nullptr && result.status() == wanted) return true;
  if (canceller_->ClosedByCancel()) {
    *error = kCancelledByClosing;
    return false;
  }
  const char* primary = result.get() != nullptr
                            ? api_.resultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY)
                            : nullptr;
  *error = primary != nullptr ? TrimmedMessage(primary) : ConnectionError(api_, connection_);
  if (error->empty()) *error = "The server gave no answer";
  return false;
}

std::string Session::NewCursorName() {
  return "issueview_cursor_" + std::to_string(++cursorsMade_);
}

void Session::EndTransaction(const char* how) {
  // A failure here leaves nothing to do: a broken connection has no
  // transaction left, and the next BEGIN reports what is wrong.
  Result end(api_, api_.exec(connection_, how));
  openCursors_ = 0;
  ++transaction_;
}

bool Session::OpenCursor(const std::string& name, const std::string& sql, std::string* error,
                         std::string* sqlState) {
  if (openCursors_ == 0) {
    if (!Revive(error)) return false;
    Result begin = Run(BeginStatement(isolation_));
    // A connection found lost by the BEGIN (the server restarted or ended the
    // session since the last statement; libpq notices only when it next
    // talks to it) is made anew and the BEGIN run once more. That is sound
    // whatever the BEGIN met: it does nothing beyond its own transaction,
    // which the server rolls back with the lost connection, and the query
    // has not been sent yet. Nothing sent after it is run again, and a
    // connection that a cancel closed stays closed for this press.
    if (begin.status() != PGRES_COMMAND_OK && api_.status(connection_) != CONNECTION_OK &&
        !canceller_->ClosedByCancel()) {
      if (!Revive(error)) return false;
      begin = Run(BeginStatement(isolation_));
    }
    if (!Succeeded(begin, PGRES_COMMAND_OK, error)) {
      *sqlState = begin.sqlState();
      // A failed BEGIN may still have left a transaction block open.
      EndTransaction("ROLLBACK");
      return false;
    }
  }
  const Result declare = Run("DECLARE " + name + " NO SCROLL CURSOR FOR " + sql);
  if (!Succeeded(declare, PGRES_COMMAND_OK, error)) {
    *sqlState = declare.sqlState();
    EndTransaction("ROLLBACK");
    return false;
  }
  ++openCursors_;
  return true;
}

void Session::CloseCursor(const std::string& name, std::uint64_t transaction) {
  if (transaction != transaction_ || openCursors_ == 0) return;
  if (openCursors_ == 1) {
    EndTransaction("COMMIT");
    return;
  }
  Result close(api_, api_.exec(connection_, ("CLOSE " + name).c_str()));
  --openCursors_;
}

std::optional<std::int32_t> Session::MoneyScale(std::string* error) {
  if (moneyScale_) return moneyScale_;
  const Result one = Run("SELECT 1::money");
  if (!Succeeded(one, PGRES_TUPLES_OK, error)) return std::nullopt;
  if (api_.ntuples(one.get()) == 1 && api_.nfields(one.get()) == 1) {
    moneyScale_ = pgdrv::MoneyScale(api_.getvalue(one.get(), 0, 0));
  }
  if (!moneyScale_) *error = "The server's money format is not understood";
  return moneyScale_;
}

}  // namespace pgdrv
