#pragma once
// The connection object: one SQLite database file, opened read-only. The
// options of server engines mean nothing here and are accepted; values are
// delivered whole whatever BlobSize says.

#include <memory>
#include <mutex>

#include "SqliteHandles.h"
#include "dbxcommon/Connection.h"

namespace sqlitedrv {

class SqliteConnection final : public dbxcommon::Connection {
 public:
  explicit SqliteConnection(const SqliteApi& api) : api_(api) {}

  // LockWaitStart: the statements from now on share one lock wait
  // (LockWait); every other option means nothing here.
  dbx::Status setOption(dbx::ConnectionOption option, std::int64_t value) override;

 private:
  ~SqliteConnection() override = default;

  bool IsOpen() const override { return database_ != nullptr; }
  // Opens the file `database` read-only; it is never created. A relative
  // name is taken from the program's folder. SQLite has no login: `user`
  // and `password` are not used.
  dbx::Status Open(const char* database, const char* user, const char* password) override;
  void Close() override;
  dbx::ISQLCommand* NewCommand() override;
  // sqlite3_interrupt: the statement under way fails with "interrupted".
  dbx::Status cancel() override;

  const SqliteApi& api_;
  // Shared with the statements made on it: the file closes after the last.
  std::shared_ptr<Database> database_;
  // Guards database_ against a cancel from another thread: the cancel holds
  // the database open while it interrupts it.
  std::mutex databaseMutex_;
};

}  // namespace sqlitedrv
