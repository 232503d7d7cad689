#pragma once
// The connection object: one SQLite database file, opened read-only.

#include <memory>
#include <mutex>

#include "ErrorText.h"
#include "SqliteHandles.h"

namespace sqlitedrv {

class SqliteConnection final : public WithErrorText<dbx::ISQLConnection> {
 public:
  explicit SqliteConnection(const SqliteApi& api) : api_(api) {}

  void release() override;

  // BlobSize is kept (values are delivered whole whatever it says); the
  // options of server engines mean nothing here and are accepted.
  dbx::Status setOption(dbx::ConnectionOption option, std::int64_t value) override;
  dbx::Status setStringOption(dbx::ConnectionOption option, const char* value) override;
  // Opens the file `database` read-only; it is never created. A relative
  // name is taken from the program's folder. SQLite has no login: `user`
  // and `password` are not used.
  dbx::Status connect(const char* database, const char* user, const char* password) override;
  dbx::Status disconnect() override;
  dbx::Status getSQLMetaData(dbx::ISQLMetaData** metaData) override;
  dbx::Status getSQLCommand(dbx::ISQLCommand** command) override;
  // sqlite3_interrupt: the statement under way fails with "interrupted".
  dbx::Status cancel() override;

 private:
  ~SqliteConnection() = default;

  const SqliteApi& api_;
  // Shared with the statements made on it: the file closes after the last.
  std::shared_ptr<Database> database_;
  // Guards database_ against a cancel from another thread: the cancel holds
  // the database open while it interrupts it.
  std::mutex databaseMutex_;
  std::int64_t blobSize_ = -1;
};

}  // namespace sqlitedrv
