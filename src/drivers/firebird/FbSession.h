#pragma once
// One attachment to a Firebird database (embedded, or on a server) and the
// one statement it may be reading. The connection object, its commands and
// their cursors share it, so it detaches only after the last of them is
// released.
//
// Every statement runs in a read-only transaction of its own, at the
// chosen isolation, started when it runs and ended when its cursor is
// released, read to its end or not, or when the next statement runs: the
// engine sends rows as they are fetched, so a result given up early costs
// the server nothing more than the end of its transaction. A statement that
// finds the attachment lost (the server stopped or restarted since) attaches
// again and runs once more: nothing the session runs writes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "FbApi.h"
#include "FbOutput.h"
#include "dbx/DbxDriver.h"
#include "dbxcommon/CallCanceller.h"
#include "ivleaf/Wiping.h"

namespace fbdrv {

// Seconds the client library waits for a server to take the attachment.
inline constexpr int kConnectTimeoutSeconds = 10;

struct Login {
  std::string database;  // as Firebird names it: host:path, host/port:path, or a local file
  std::string user;
  ivleaf::SealedText password;  // kept sealed for the next attachment
  dbx::IsolationLevel isolation = dbx::IsolationLevel::ReadCommitted;
  std::optional<bool> waitOnLocks;  // the engine's default (wait) when not given
};

class Session {
 public:
  Session(const FbApi& api, Login login, std::shared_ptr<dbxcommon::CallCanceller> canceller)
      : api_(api), login_(std::move(login)), canceller_(std::move(canceller)) {}
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const FbApi& api() const { return api_; }
  dbxcommon::CallCanceller& canceller() const { return *canceller_; }

  // Attaches, in UTF8, with the login in the parameter block. False with
  // *error the engine's words.
  bool LogIn(std::string* error);

  // Runs `sql` in a transaction of its own, ending the statement still open
  // first. On success *output is the description of its rows, with its
  // buffers (null for a statement without rows, whose transaction has then
  // ended).
  bool Run(const std::string& sql, std::unique_ptr<OutputArea>* output, std::string* error);

  // Counts the statements run: a result belongs to one, and is gone once
  // another runs.
  std::uint64_t statement() const { return statement_; }

  // The next row of statement `statement` into `output`: kSuccess, kEof past
  // the last, or a failure with *error.
  dbx::Status Fetch(std::uint64_t statement, OutputArea& output, std::string* error);

  // The whole of blob `id` of the current statement's transaction into *out
  // (its room reserved once, at the blob's length), a text blob of
  // character set `charset` converted to UTF8 by the engine.
  bool ReadBlob(const Quad& id, std::optional<int> charset, std::string* out, std::string* error);

  // Ends statement `statement`, if it is still the open one, and its
  // transaction.
  void EndResult(std::uint64_t statement);

 private:
  // The failure in status_ as text, the attachment closed when it is lost.
  std::string Failure();
  void EndStatement();
  void Detach();
  bool Begin(const std::string& sql, std::unique_ptr<OutputArea>* output, std::string* error);

  const FbApi& api_;
  Login login_;
  std::shared_ptr<dbxcommon::CallCanceller> canceller_;
  StatusVector status_{};
  Handle db_ = kNoHandle;
  Handle transaction_ = kNoHandle;
  Handle statement_handle_ = kNoHandle;
  bool open_ = false;  // a statement's cursor is open
  std::uint64_t statement_ = 0;
};

}  // namespace fbdrv
