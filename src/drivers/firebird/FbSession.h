#pragma once
// One attachment to a Firebird database (embedded, or on a server) and the
// one statement it may be reading, on the driver base's server session
// (dbxcommon/ServerSession.h): the connection object, its commands and their
// cursors share it, so it detaches only after the last of them is released.
//
// Every statement runs in a read-only transaction of its own, at the chosen
// isolation, started when it runs and ended when its cursor is released,
// read to its end or not, or when the next statement runs: the engine sends
// rows as they are fetched, so a result given up early costs the server
// nothing more than the end of its transaction. A statement that finds the
// attachment lost (the server stopped or restarted since) attaches again and
// runs once more: nothing the session runs writes.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "FbApi.h"
#include "FbOutput.h"
#include "dbx/DbxDriver.h"
#include "dbxcommon/ServerSession.h"

namespace fbdrv {

class FbSession final : public dbxcommon::ServerSession {
 public:
  using Api = FbApi;
  // A cancel request that comes late would stop the next statement: the
  // cancel waits for it.
  static constexpr bool kWaitForCancelRequest = true;
  static constexpr const char* kStaleReason = "its connection has run another statement";

  FbSession(const FbApi& api, dbxcommon::ServerLogin login,
            std::shared_ptr<dbxcommon::CallCanceller> canceller);
  ~FbSession() override;

  const FbApi& api() const { return api_; }

  // Runs `sql` in a transaction of its own, ending the statement still open
  // first; the cursors made before are stale from now on. On success
  // *output is the description of its rows, with its buffers (null for a
  // statement without rows, whose transaction has then ended).
  bool Run(const std::string& sql, std::unique_ptr<OutputArea>* output, std::string* error);

  // The next row of the open statement into `output`: kSuccess, kEof past the
  // last (the transaction then ends), or a failure with *error.
  dbx::Status Fetch(OutputArea& output, std::string* error);

  // The whole of blob `id` of the open statement's transaction into *out
  // (its room reserved once, at the blob's length); a text blob of
  // character set `charset` is converted to UTF8 by the engine.
  bool ReadBlob(const Quad& id, std::optional<int> charset, std::string* out, std::string* error);

  // Ends the open statement, if there is one, and its transaction.
  void EndStatement();

 private:
  // Attaches to login().database, in UTF8, the login in the parameter block.
  dbx::Status Connect(std::string* error) override;
  bool Lost() const override;

  // The failure in status_ as text (the silence's, when the call began at
  // started_ waited out the socket's bound); a lost attachment is detached.
  std::string Failure();
  void Detach();
  bool Begin(const std::string& sql, std::unique_ptr<OutputArea>* output, std::string* error);

  const FbApi& api_;
  StatusVector status_{};
  Handle db_ = kNoHandle;
  Handle transaction_ = kNoHandle;
  Handle statement_ = kNoHandle;
  bool open_ = false;                              // a statement's cursor is open
  std::chrono::steady_clock::time_point started_;  // when the call under way began
};

}  // namespace fbdrv
