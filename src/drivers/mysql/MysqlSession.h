#pragma once
// One login to a MariaDB or MySQL server (a MYSQL handle) and the one result
// it may be streaming. The connection object, its commands and their cursors
// share it, so the handle closes only after the last of them is released.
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
// no statement runs outside them. A statement text of several statements
// runs them all; the results after the first are not read, and the
// connection is closed after it (the next statement logs in).

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MysqlApi.h"
#include "MysqlCancel.h"
#include "dbx/DbxDriver.h"
#include "dbxcommon/HostList.h"
#include "dbxcommon/ServerSilence.h"
#include "ivleaf/Wiping.h"

namespace mysqldrv {

using dbxcommon::Host;

// Seconds the client library waits for a server to take a connection, and
// for each read or write after that (dbxcommon/ServerSilence.h).
inline constexpr unsigned kConnectTimeoutSeconds = 10;
inline constexpr unsigned kReadTimeoutSeconds = dbxcommon::kSilenceSeconds;

struct Login {
  std::vector<Host> hosts;  // tried in order; the first that logs in serves
  std::string database;
  std::string user;
  ivleaf::SealedText password;     // kept sealed for the next login
  std::vector<std::string> setup;  // settings sent before each statement, in its packet
};

class Session {
 public:
  // `canceller`: how another thread stops a call on the session.
  Session(const MysqlApi& api, Login login, std::shared_ptr<Canceller> canceller)
      : api_(api), login_(std::move(login)), canceller_(std::move(canceller)) {}
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const MysqlApi& api() const { return api_; }
  Canceller& canceller() const { return *canceller_; }

  // Logs in to the first host of the list that takes the login (the settings
  // go with each statement). False with *error the client library's or server's text
  // (one line per host tried, when there are several).
  bool LogIn(std::string* error);

  // Runs `sql` under the settings, ending the result still open first. On success *result is
  // the streamed result, owned by the session until EndResult (null for a
  // statement without rows: *affected is then its count of changed rows).
  bool Run(const std::string& sql, MYSQL_RES** result, std::uint64_t* affected, std::string* error);

  // Counts the statements run: a result belongs to one, and is gone once
  // another runs.
  std::uint64_t statement() const { return statement_; }

  // Gives back the result of statement `statement`, read to its end
  // (`complete`) or not.
  void EndResult(std::uint64_t statement, bool complete);

  // The text of the last failure on the handle.
  std::string LastError() const;
  // Whether the last call, begun at `started`, failed by the client
  // library's read timeout: the connection was lost once the bound had
  // passed (the server sent nothing for kReadTimeoutSeconds).
  bool Silent(std::chrono::steady_clock::time_point started) const;
  // The text of the failure of the last call, empty when it succeeded
  // (kCancelledByClosing for a call a cancel ended by shutting down the
  // connection).
  std::string PendingError() const;

 private:
  bool LogInTo(const Host& host, std::string* error);
  // The settings, then `sql`: one packet.
  std::string Packet(const std::string& sql) const;
  // Sends the packet of `sql` and steps over the settings' results to the
  // statement's; false with *error when a setting or the statement failed.
  bool Send(const std::string& sql, std::string* error);
  // Sets *error to the failure of the last call, begun at `started`; a
  // connection a cancel shut down, or that the server left silent for the
  // read timeout, is closed. Returns false.
  bool Failed(std::string* error,
              std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now());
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
  Login login_;
  std::shared_ptr<Canceller> canceller_;
  MYSQL* handle_ = nullptr;                          // null: not logged in
  dbxcommon::Socket socket_ = dbxcommon::kNoSocket;  // until a close with a reset is set up
  MYSQL_RES* result_ = nullptr;
  std::uint64_t statement_ = 0;
};

}  // namespace mysqldrv
