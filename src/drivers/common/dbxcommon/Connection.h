#pragma once
// The connection object every driver builds on: the guards of the interface
// (connect on an open connection, a command of one that is not open), the
// metadata object, and release. A driver gives its engine's login, its
// options and its statement object.

#include "dbxcommon/ErrorText.h"
#include "dbxcommon/MetaData.h"

namespace dbxcommon {

class Connection : public WithErrorText<dbx::ISQLConnection> {
 public:
  void release() final { delete this; }

  // Options the driver does not keep are accepted and mean nothing.
  dbx::Status setOption(dbx::ConnectionOption, std::int64_t) override { return dbx::kSuccess; }
  dbx::Status setStringOption(dbx::ConnectionOption, const char*) override { return dbx::kSuccess; }

  dbx::Status connect(const char* database, const char* user, const char* password) final {
    if (IsOpen()) return Fail(dbx::kDriverError, "The connection is already open");
    return Open(database != nullptr ? database : "", user != nullptr ? user : "",
                password != nullptr ? password : "");
  }

  dbx::Status disconnect() final {
    Close();
    return dbx::kSuccess;
  }

  dbx::Status getSQLMetaData(dbx::ISQLMetaData** metaData) final {
    *metaData = new MetaData;
    return dbx::kSuccess;
  }

  dbx::Status getSQLCommand(dbx::ISQLCommand** command) final {
    *command = nullptr;
    if (!IsOpen()) return Fail(dbx::kDriverError, "The connection is not open");
    *command = NewCommand();
    return dbx::kSuccess;
  }

 protected:
  Connection() = default;
  virtual ~Connection() = default;

  virtual bool IsOpen() const = 0;
  // Logs in; never called on an open connection. The texts are never null.
  virtual dbx::Status Open(const char* database, const char* user, const char* password) = 0;
  virtual void Close() = 0;
  // A statement object of the open connection.
  virtual dbx::ISQLCommand* NewCommand() = 0;
};

}  // namespace dbxcommon
