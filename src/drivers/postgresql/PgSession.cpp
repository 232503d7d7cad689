#include "PgSession.h"

#include <vector>

#include "PgCancel.h"
#include "PgLogin.h"
#include "PgValueText.h"
#include "dbxcommon/Isolation.h"
#include "dbxcommon/ServerSilence.h"
#include "dbxcommon/Texts.h"
#include "ivleaf/Blanks.h"

namespace pgdrv {
namespace {

std::string TrimmedMessage(const char* text) {
  return std::string(
      ivleaf::Trimmed(text != nullptr ? text : "", ivleaf::IsWhiteSpace, ivleaf::Ends::Trailing));
}

std::string BeginStatement(dbx::IsolationLevel isolation) {
  return std::string("BEGIN ISOLATION LEVEL ") + dbxcommon::IsolationWords(isolation) +
         " READ ONLY";
}

}  // namespace

std::string ConnectionError(const PgApi& api, const PGconn* connection) {
  return TrimmedMessage(api.errorMessage(connection));
}

int Result::status() const { return api().resultStatus(get()); }

std::string Result::sqlState() const {
  const char* state = get() != nullptr ? api().resultErrorField(get(), PG_DIAG_SQLSTATE) : nullptr;
  return state != nullptr ? state : "";
}

Session::Session(const PgApi& api, dbxcommon::ServerLogin login,
                 std::shared_ptr<dbxcommon::CallCanceller> canceller)
    : ServerSession(std::move(login), std::move(canceller),
                    "canceling statement due to user request"),
      api_(api),
      connection_(api),
      setup_(SessionSetup(this->login().options)) {}

Session::~Session() { Disarm(); }

dbx::Status Session::Connect(std::string* error) {
  if (!connection_) {
    connection_.reset(ConnectToServer(api_, login()));
    if (!connection_) {
      *error = "libpq could not allocate a connection";
      return dbx::kNoMemory;
    }
  } else {
    // Nothing of the lost session is left on the server: no transaction, no
    // cursor.
    openCursors_ = 0;
    moneyScale_.reset();
    Disarm();
    api_.reset(connection_.get());
  }
  if (api_.status(connection_.get()) != CONNECTION_OK) {
    *error = ConnectionError(api_, connection_.get());
    return dbx::kDriverError;
  }
  return SetUp(error) ? dbx::kSuccess : dbx::kDriverError;
}

bool Session::Lost() const { return api_.status(connection_.get()) != CONNECTION_OK; }

bool Session::SetUp(std::string* error) {
  Arm(api_.socket(connection_.get()), CancelRequest(api_, connection_.get()));
  if (setup_.empty()) return true;
  Drain();
  const Result setup = Collect(api_.sendQuery(connection_.get(), setup_.c_str()) == 1);
  return Succeeded(setup, PGRES_COMMAND_OK, error);
}

bool Session::Revive(std::string* error) {
  // A silence found by an earlier call was reported there.
  const bool silentBefore = Silent();
  Drain();
  // A connection whose socket a cancel shut down is lost, whatever libpq says.
  if (!Lost() && !ShutDownByCancel()) return true;
  if (Silent() && !silentBefore) {
    *error = dbxcommon::kServerSilent;
    return false;
  }
  return LogIn(error) == dbx::kSuccess;
}

Result Session::Run(const std::string& sql, int resultFormat) {
  Drain();
  return Collect(api_.sendQueryParams(connection_.get(), sql.c_str(), 0, nullptr, nullptr, nullptr,
                                      nullptr, resultFormat) == 1);
}

bool Session::WaitForServer(dbxcommon::Socket socket) {
  constexpr int kSliceMilliseconds = 100;
  for (int waited = 0; waited < dbxcommon::kSilenceMilliseconds; waited += kSliceMilliseconds) {
    if (dbxcommon::WaitReadable(socket, kSliceMilliseconds) != 0) return true;
    if (ShutDownByCancel()) return true;
  }
  return false;
}

PGresult* Session::NextResult() {
  while (api_.isBusy(connection_.get()) == 1) {
    const dbxcommon::Socket socket = api_.socket(connection_.get());
    if (socket < 0) break;
    if (!WaitForServer(socket)) {
      // libpq then reads the end of the connection and reports it lost.
      MarkSilent();
      dbxcommon::ShutDownSocket(socket);
    }
    // A connection a cancel shut down is done with: on Windows libpq may not
    // see its end, and would wait for an answer that never comes.
    if (ShutDownByCancel()) return nullptr;
    if (api_.consumeInput(connection_.get()) != 1) break;
  }
  return api_.getResult(connection_.get());
}

Result Session::Collect(bool sent) {
  Result outcome(api_);
  if (!sent) return outcome;
  while (PGresult* next = NextResult()) {
    Result result(api_, next);
    if (!outcome || outcome.status() != PGRES_FATAL_ERROR) outcome = std::move(result);
  }
  return outcome;
}

bool Session::Succeeded(const Result& result, int wanted, std::string* error) const {
  // A null result means libpq ran out of memory or lost the connection.
  if (result.get() != nullptr && result.status() == wanted) return true;
  const char* primary = result.get() != nullptr
                            ? api_.resultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY)
                            : nullptr;
  *error = FailureText(primary != nullptr ? TrimmedMessage(primary)
                                          : ConnectionError(api_, connection_.get()));
  return false;
}

std::string Session::NewCursorName() {
  return "issueview_cursor_" + std::to_string(++cursorsMade_);
}

void Session::Drain() {
  if (!ending_) return;
  ending_ = false;
  for (Result result(api_, NextResult()); result; result.reset(NextResult())) {
  }
}

void Session::EndTransaction(const char* how) {
  // A failure here leaves nothing to do: a broken connection has no
  // transaction left, and the next BEGIN reports what is wrong.
  // Sent without waiting for the answer: the server ends the transaction as
  // soon as it reads it, and the answer is read before the next statement.
  Drain();
  ending_ = api_.sendQuery(connection_.get(), how) == 1;
  openCursors_ = 0;
  NextGeneration();
}

bool Session::OpenCursor(const std::string& name, const std::string& sql, Result* description,
                         std::string* error, std::string* sqlState) {
  const bool begins = openCursors_ == 0;
  if (begins && !Revive(error)) return false;
  // BEGIN (for the first cursor), DECLARE and the portal's description go in
  // one pipeline: one round trip, each statement still on its own (extended
  // protocol, so the query is one statement and nothing more).
  const std::string declare = "DECLARE " + name + " NO SCROLL CURSOR FOR " + sql;
  const std::string begin = BeginStatement(login().options.isolation);
  std::vector<Result> results;
  bool sent = false;
  // A connection found lost by the BEGIN (the server restarted or ended the
  // session since the last statement; libpq notices only when it next talks
  // to it) is made anew and the pipeline sent once more. That is sound:
  // whatever of it the server may have read died with the session's
  // transaction, and a cursor's rows are made only when fetched. Nothing sent
  // after a BEGIN that succeeded is run again.
  const auto attempt = [&] {
    results.clear();
    sent = Pipeline(begins ? begin.c_str() : nullptr, declare, name, &results);
    return !begins || (!results.empty() && results.front().status() == PGRES_COMMAND_OK);
  };
  if (!OnceMoreIfLost(attempt, error)) return false;
  if (!sent) {
    *error = ConnectionError(api_, connection_.get());
    if (error->empty()) *error = dbxcommon::kNoAnswer;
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
  if (api_.enterPipelineMode(connection_.get()) != 1) return false;
  bool sent = begin == nullptr || api_.sendQueryParams(connection_.get(), begin, 0, nullptr,
                                                       nullptr, nullptr, nullptr, kTextFormat) == 1;
  sent = sent && api_.sendQueryParams(connection_.get(), declare.c_str(), 0, nullptr, nullptr,
                                      nullptr, nullptr, kTextFormat) == 1;
  sent = sent && api_.sendDescribePortal(connection_.get(), portal.c_str()) == 1;
  sent = sent && api_.pipelineSync(connection_.get()) == 1;
  if (sent) {
    // Each statement's result is followed by a null; the sync point's result
    // closes the pipeline. Two nulls in a row, or more results than were
    // asked for: nothing more is coming (the connection is lost).
    const std::size_t asked = begin == nullptr ? 2 : 3;
    for (int nulls = 0; nulls < 2 && results->size() <= asked;) {
      PGresult* next = NextResult();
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
  api_.exitPipelineMode(connection_.get());
  return sent;
}

void Session::CloseCursor(const std::string& name, std::uint64_t transaction) {
  if (transaction != generation() || openCursors_ == 0) return;
  if (openCursors_ == 1) {
    EndTransaction("COMMIT");
    return;
  }
  Drain();
  const Result close = Collect(api_.sendQuery(connection_.get(), ("CLOSE " + name).c_str()) == 1);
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
