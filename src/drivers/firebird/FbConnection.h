#pragma once
// The connection object: one attachment to a Firebird database, embedded or
// on a server, with the login handed over as arguments (never put into a
// text), in UTF8, every statement in a read-only transaction.

#include <memory>
#include <optional>
#include <string>

#include "FbSession.h"
#include "dbxcommon/Connection.h"

namespace fbdrv {

class FbConnection final : public dbxcommon::Connection {
 public:
  explicit FbConnection(const FbApi& api)
      : api_(api), canceller_(std::make_shared<dbxcommon::CallCanceller>(false)) {}

  // Kept for the connect: WaitOnLocks (a statement that would wait for
  // another transaction's lock waits, or fails at once) and TransIsolation
  // (read committed; repeatable read: a snapshot). Other options mean
  // nothing here.
  dbx::Status setOption(dbx::ConnectionOption option, std::int64_t value) override;

 private:
  ~FbConnection() override = default;

  bool IsOpen() const override { return session_ != nullptr; }
  // `database` as Firebird names it: host:path, host/port:path, or a local
  // file, opened embedded when the engine's embedded plugin is installed.
  dbx::Status Open(const char* database, const char* user, const char* password) override;
  void Close() override { session_.reset(); }
  dbx::ISQLCommand* NewCommand() override;
  // fb_cancel_operation on the attachment.
  dbx::Status cancel() override { return canceller_->Cancel(); }

  const FbApi& api_;
  // Shared with the session: the one part another thread touches.
  std::shared_ptr<dbxcommon::CallCanceller> canceller_;
  std::shared_ptr<Session> session_;
  std::optional<bool> waitOnLocks_;
  dbx::IsolationLevel isolation_ = dbx::IsolationLevel::ReadCommitted;
};

}  // namespace fbdrv
