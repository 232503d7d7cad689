#pragma once
// One login to a MariaDB or MySQL server (a MYSQL handle) and the one result
// it may be streaming, on the driver base's session
// (dbxcommon/ServerSession.h): the connection object, its commands and their
// cursors share it, so the handle closes only after the last of them is
// released. Its generations are its statements.
//
// A query's rows come as the server sends them (mysql_use_result): nothing
// is held but the current row. The protocol has one result at a time on a
// connection, and freeing a result that was not read to its end would wait
// for every row left. So a result given up early is read on only as far as
// its rows have already come: when its end is among them (a small result)
// the connection goes on; else the connection is aborted (mariadb_cancel,
// then close), which stops the server's work, and the next statement logs
// in again. A connection lost to the server (stopped, restarted) logs in
// again the same way, and the statement is tried once more: every statement
// of the session is read-only.
//
// The session's settings (read-only, the isolation, the lock waits) cost no
// round trip of their own: they go in the same packet as each statement,
// before it, and the server runs nothing after a statement that failed, so
// no statement runs outside them. They go with every statement, not once a
// login: their answer, which comes first, says that the server has the
// statement, so a connection lost after it was lost while the statement ran
// and the statement is not run again. A statement text of several statements
// runs them all; the results after the first are not read, and the
// connection is closed after it (the next statement logs in).

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MysqlApi.h"
#include "dbx/DbxDriver.h"
#include "dbxcommon/ServerSession.h"

namespace mysqldrv {

// The settings that every statement of a session under `options` runs
// under: read-only at the chosen isolation, and the lock waits.
std::vector<std::string> SessionSettings(const dbxcommon::ServerOptions& options);

class Session final : public dbxcommon::ServerSession {
 public:
  using Api = MysqlApi;
  // A cancel whose call ended on its own waits for its KILL (MysqlCancel.h).
  static constexpr bool kWaitForCancelRequest = true;
  static constexpr const char* kStaleReason = "its connection has run another statement";

  // A session that logs in with `login`, its settings those of its options.
  Session(const MysqlApi& api, dbxcommon::ServerLogin login,
          std::shared_ptr<dbxcommon::CallCanceller> canceller)
      : Session(api, login, std::move(canceller), SessionSettings(login.options)) {}
  // The same with `settings` of the caller's own, sent before each statement in its packet.
  Session(const MysqlApi& api, dbxcommon::ServerLogin login,
          std::shared_ptr<dbxcommon::CallCanceller> canceller, std::vector<std::string> settings);
  ~Session() override;

  const MysqlApi& api() const { return api_; }

  // Runs `sql` under the settings, ending the result still open first (and
  // beginning a generation). On success *result is the streamed result,
  // owned by the session until EndResult (null for a statement without
  // rows: *affected is then its count of changed rows).
  bool Run(const std::string& sql, MYSQL_RES** result, std::uint64_t* affected, std::string* error);

  // Gives back the result of statement `statement` (a generation), read to
  // its end (`complete`) or not.
  void EndResult(std::uint64_t statement, bool complete);

  // After a fetch, begun at `started`, that gave no row: whether it failed
  // (a lost connection, a query the server stopped, a server that sent
  // nothing for the bound), with *error the text; false at the result's end.
  bool RowFailed(std::chrono::steady_clock::time_point started, std::string* error);

 private:
  // Logs in to the first host of the list that takes the login (the settings
  // go with each statement). On failure *error is the client library's or
  // server's text (one line per host tried, when there are several).
  dbx::Status Connect(std::string* error) override;
  // The connection of the call just failed is gone (not by the read
  // timeout: that is the server's silence).
  bool Lost() const override;
  bool LogInTo(const dbxcommon::Host& host, std::string* error);
  // Whether the last call, begun at `started`, failed by the client
  // library's read timeout: the connection was lost once the bound had
  // passed (the server sent nothing for kSilenceSeconds).
  bool TimedOut(std::chrono::steady_clock::time_point started) const;
  // The settings, then `sql`: one packet.
  std::string Packet(const std::string& sql) const;
  // Sends the packet of `sql` and steps over the settings' results to the
  // statement's; false with *error when a setting or the statement failed.
  bool Send(const std::string& sql, std::string* error);
  // Sets *error to the failure of the last call, begun at `started`; a
  // connection a cancel shut down, or that the server left silent for the
  // read timeout, is closed. Returns false.
  bool Failed(std::string* error, std::chrono::steady_clock::time_point started);
  // Frees the result read to its end; with results of further statements
  // behind it, which the next statement cannot pass, closes the connection.
  void FreeEndedResult();
  // Ends the open result before its last row was read: the connection goes
  // on when the rest has already come, else it is aborted.
  void GiveUpResult();
  // Reads the open result on without waiting for the server; true when its
  // end came and the connection is fit for the next statement.
  bool ReadRestThatCame();
  // Closes the handle, aborting a result that is still streaming.
  void Abort();
  // Makes the close of a connection whose server still sends rows reset it:
  // such a server learns of the end only when a write fails, and an
  // ordinary close leaves it waiting for the peer's window (up to its write
  // timeout), holding its thread and the query's snapshot. Before the
  // cancel, while the client library still holds the socket.
  void ResetOnClose();

  const MysqlApi& api_;
  std::vector<std::string> settings_;
  HandleOwner handle_;  // empty: not logged in
  ResultOwner result_;  // the result streaming, if any; freed before the handle
  dbxcommon::Socket socket_ = dbxcommon::kNoSocket;    // until a close with a reset is set up
  std::chrono::steady_clock::time_point callStarted_;  // of the last statement sent
};

}  // namespace mysqldrv
