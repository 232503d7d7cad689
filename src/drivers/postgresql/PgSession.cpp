#include "PgSession.h"

#include <vector>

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
  if (setup_.empty()) return true;
  Drain();
  const Result setup(api_, api_.exec(connection_, setup_.c_str()));
  return Succeeded(setup, PGRES_COMMAND_OK, error);
}

bool Session::Revive(std::string* error) {
  Drain();
  // A connection whose socket a cancel shut down is lost, whatever libpq says.
  if (api_.status(connection_) == CONNECTION_OK && !canceller_->ShutDownSinceArmed()) return true;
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

Result Session::Run(const std::string& sql, int resultFormat) {
  Drain();
  return Result(api_, api_.execParams(connection_, sql.c_str(), 0, nullptr, nullptr, nullptr,
                                      nullptr, resultFormat));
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

void Session::Drain() {
  if (!ending_) return;
  ending_ = false;
  while (PGresult* result = api_.getResult(connection_)) api_.clear(result);
}

void Session::EndTransaction(const char* how) {
  // A failure here leaves nothing to do: a broken connection has no
  // transaction left, and the next BEGIN reports what is wrong.
  // Sent without waiting for the answer: the server ends the transaction as
  // soon as it reads it, and the answer is read before the next statement.
  Drain();
  ending_ = api_.sendQuery(connection_, how) == 1;
  openCursors_ = 0;
  ++transaction_;
}

bool Session::OpenCursor(const std::string& name, const std::string& sql, Result* description,
                         std::string* error, std::string* sqlState) {
  const bool begins = openCursors_ == 0;
  if (begins && !Revive(error)) return false;
  // BEGIN (for the first cursor), DECLARE and the portal's description go in
  // one pipeline: one round trip, each statement still on its own (extended
  // protocol, so the query is one statement and nothing more).
  const std::string declare = "DECLARE " + name + " NO SCROLL CURSOR FOR " + sql;
  std::vector<Result> results;
  bool sent = Pipeline(begins ? BeginStatement(isolation_) : nullptr, declare, name, &results);
  // A connection found lost by the BEGIN (the server restarted or ended the
  // session since the last statement; libpq notices only when it next talks
  // to it) is made anew and the pipeline sent once more. That is sound:
  // whatever of it the server may have read died with the session's
  // transaction, and a cursor's rows are made only when fetched. Nothing sent
  // after a BEGIN that succeeded is run again, and a connection that a cancel
  // closed stays closed for this press.
  const bool beginFailed = results.empty() || results.front().status() != PGRES_COMMAND_OK;
  if (begins && beginFailed && api_.status(connection_) != CONNECTION_OK &&
      !canceller_->ClosedByCancel()) {
    if (!Revive(error)) return false;
    results.clear();
    sent = Pipeline(BeginStatement(isolation_), declare, name, &results);
  }
  if (!sent) {
    *error = ConnectionError(api_, connection_);
    if (error->empty()) *error = "The server gave no answer";
    if (begins) EndTransaction("ROLLBACK");
    return false;
  }
  const std::size_t wanted = begins ? 3 : 2;
  for (std::size_t i = 0; i < wanted; ++i) {
    // A missing answer is a lost connection: Succeeded reports it.
    const Result missing(api_, nullptr);
    const Result& result = i < results.size() ? results[i] : missing;
    if (!Succeeded(result, PGRES_COMMAND_OK, error)) {
      *sqlState = result.get() != nullptr ? result.sqlState() : "";
      // A failed BEGIN may still have left a transaction block open.
      EndTransaction("ROLLBACK");
      return false;
    }
  }
  *description = std::move(results[wanted - 1]);
  ++openCursors_;
  return true;
}

bool Session::Pipeline(const char* begin, const std::string& declare, const std::string& portal,
                       std::vector<Result>* results) {
  Drain();
  if (api_.enterPipelineMode(connection_) != 1) return false;
  bool sent = begin == nullptr || api_.sendQueryParams(connection_, begin, 0, nullptr, nullptr,
                                                       nullptr, nullptr, kTextFormat) == 1;
  sent = sent && api_.sendQueryParams(connection_, declare.c_str(), 0, nullptr, nullptr, nullptr,
                                      nullptr, kTextFormat) == 1;
  sent = sent && api_.sendDescribePortal(connection_, portal.c_str()) == 1;
  sent = sent && api_.pipelineSync(connection_) == 1;
  if (sent) {
    // Each statement's result is followed by a null; the sync point's result
    // closes the pipeline. Two nulls in a row, or more results than were
    // asked for: nothing more is coming (the connection is lost).
    const std::size_t asked = begin == nullptr ? 2 : 3;
    for (int nulls = 0; nulls < 2 && results->size() <= asked;) {
      PGresult* next = api_.getResult(connection_);
      if (next == nullptr) {
        ++nulls;
        continue;
      }
      nulls = 0;
      Result result(api_, next);
      if (result.status() == PGRES_PIPELINE_SYNC) break;
      results->push_back(std::move(result));
    }
  }
  api_.exitPipelineMode(connection_);
  return sent;
}

void Session::CloseCursor(const std::string& name, std::uint64_t transaction) {
  if (transaction != transaction_ || openCursors_ == 0) return;
  if (openCursors_ == 1) {
    EndTransaction("COMMIT");
    return;
  }
  Drain();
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
