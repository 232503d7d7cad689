#pragma once
// One open server connection (PGconn) and the read-only transaction in which
// its cursors live, on the driver base's session (dbxcommon/ServerSession.h):
// the connection object, its commands and their cursors share it, so the
// server connection closes only after the last of them is released, whatever
// the order. Its generations are its transactions.
//
// A cursor's rows stay on the server until fetched: the first cursor opened
// begins a READ ONLY transaction at the connection's isolation level, each
// cursor is a DECLARE ... NO SCROLL CURSOR in it, and the last cursor
// released commits it, which closes every cursor (the COMMIT is sent at once,
// its answer read before the next statement). Closing the server
// connection (PQfinish) ends whatever is still open.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PgApi.h"
#include "dbx/DbxDriver.h"
#include "dbxcommon/HandleOwner.h"
#include "dbxcommon/ServerSession.h"
#include "dbxcommon/SocketOptions.h"

namespace pgdrv {

// Owner of one PGresult.
class Result : public dbxcommon::HandleOwner<PgApi, PGresult, &PgApi::clear> {
 public:
  using HandleOwner::HandleOwner;

  int status() const;
  // The server's SQLSTATE of a failure, empty when there is none.
  std::string sqlState() const;
};

class Session final : public dbxcommon::ServerSession {
 public:
  using Api = PgApi;
  // A cancel does not wait for libpq's request (PgCancel.h).
  static constexpr bool kWaitForCancelRequest = false;
  // A cursor's generation is its transaction.
  static constexpr const char* kStaleReason = "its transaction has ended";

  // Logs in with `login` (PgLogin.h), then runs the setup of its options
  // (SET ROLE) after each login.
  Session(const PgApi& api, dbxcommon::ServerLogin login,
          std::shared_ptr<dbxcommon::CallCanceller> canceller);
  ~Session() override;

  const PgApi& api() const { return api_; }

  // Runs `sql` as one statement (extended protocol), its rows in
  // `resultFormat` (kTextFormat or kBinaryFormat).
  Result Run(const std::string& sql, int resultFormat = kTextFormat);
  // True when `result` is the outcome `wanted`; otherwise *error is the
  // server's or libpq's text, or the base's for a cancel or a silence
  // (ServerSession::FailureText).
  bool Succeeded(const Result& result, int wanted, std::string* error) const;

  // Opens the cursor `name` for the query `sql`, beginning the transaction
  // when it is the first; *description is the portal's description. A
  // connection the server has lost since (stopped, restarted, the session
  // ended), found before or by the BEGIN, is made anew with the same
  // parameters, once. False with *error the server's text; the transaction
  // is then rolled back, and with it every cursor of the session. *sqlState
  // is the failure's SQLSTATE.
  bool OpenCursor(const std::string& name, const std::string& sql, Result* description,
                  std::string* error, std::string* sqlState);
  // Closes the cursor `name` of transaction `transaction` (a generation):
  // the last one commits the transaction. A cursor of a transaction that has
  // ended is gone already.
  void CloseCursor(const std::string& name, std::uint64_t transaction);

  // A cursor name not used before in this session.
  std::string NewCursorName();

  // The fraction digits of money in this session, asked of the server once.
  std::optional<std::int32_t> MoneyScale(std::string* error);

 private:
  // The first login (PQconnectdbParams), or a new one in place of a lost
  // connection (PQreset); then the setup statements.
  dbx::Status Connect(std::string* error) override;
  bool Lost() const override;
  // Runs the setup statements on the logged-in connection, which from then
  // on a cancel reaches.
  bool SetUp(std::string* error);
  // Ends the transaction with `how` (COMMIT, ROLLBACK), not waiting for
  // the server's answer.
  void EndTransaction(const char* how);
  // Reads the answer to the statement that ended the last transaction, if it
  // is still to come: before anything else is sent.
  void Drain();
  // Sends `begin` (unless null), `declare` and a description of `portal` in
  // one pipeline and collects their results in order. False when they could
  // not be sent.
  bool Pipeline(const char* begin, const std::string& declare, const std::string& portal,
                std::vector<Result>* results);
  // Logs in again when the connection has been lost.
  bool Revive(std::string* error);
  // The next result of the statements sent, as PQgetResult gives it, read
  // as it comes and waiting at most kSilenceMilliseconds for each byte.
  PGresult* NextResult();
  // Waits until the server has sent something on `socket`, or a cancel has
  // shut it down: true; false when nothing came for kSilenceMilliseconds.
  // Winsock's shutdown does not end a wait on the socket as a POSIX one does,
  // so the wait goes in slices and asks the canceller between them.
  bool WaitForServer(dbxcommon::Socket socket);
  // The outcome of the one statement just sent (when `sent`): its first
  // failure, else its last result, as PQexec gives it.
  Result Collect(bool sent);

  const PgApi& api_;
  dbxcommon::HandleOwner<PgApi, PGconn, &PgApi::finish> connection_;  // empty until the first login
  std::string setup_;
  int openCursors_ = 0;
  bool ending_ = false;  // the answer to EndTransaction's statement is still to be read
  std::uint64_t cursorsMade_ = 0;
  std::optional<std::int32_t> moneyScale_;
};

// libpq's last message on `connection`, without the closing line break.
std::string ConnectionError(const PgApi& api, const PGconn* connection);

}  // namespace pgdrv
