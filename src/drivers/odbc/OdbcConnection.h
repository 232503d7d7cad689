#pragma once
// The connection object: one ODBC connection, to a data source named in
// odbc.ini or described by a whole connection string.

#include <memory>
#include <mutex>
#include <optional>

#include "OdbcHandles.h"
#include "dbxcommon/ErrorText.h"

namespace odbcdrv {

// What the data source allows when values are read with SQLGetData.
struct ReadRules {
  bool positionInRowset = false;  // SQLGetData on any row of a set (SQL_GD_BLOCK)
  bool anyOrder = false;          // columns in any order (SQL_GD_ANY_ORDER)
};

// Seconds a login may take before the driver gives up (SQL_ATTR_LOGIN_TIMEOUT).
inline constexpr SQLULEN kLoginTimeoutSeconds = 15;

class OdbcConnection final : public dbxcommon::WithErrorText<dbx::ISQLConnection> {
 public:
  explicit OdbcConnection(const OdbcApi& api) : api_(api) {}

  void release() override { delete this; }

  // Kept and applied once logged in: TransIsolation (SQL_ATTR_TXN_ISOLATION)
  // and AutoCommit (SQL_ATTR_AUTOCOMMIT). The others have no ODBC attribute
  // and are accepted; values are read whole whatever BlobSize says.
  dbx::Status setOption(dbx::ConnectionOption option, std::int64_t value) override;
  dbx::Status setStringOption(dbx::ConnectionOption option, const char* value) override;
  // `database` with a "=" is a whole connection string (SQLDriverConnect,
  // never prompting), with `user` and `password` added as UID and PWD;
  // otherwise a data source name (SQLConnect with `user` and `password`).
  // The session is then set to read-only access (SQL_ATTR_ACCESS_MODE).
  dbx::Status connect(const char* database, const char* user, const char* password) override;
  dbx::Status disconnect() override;
  dbx::Status getSQLMetaData(dbx::ISQLMetaData** metaData) override;
  dbx::Status getSQLCommand(dbx::ISQLCommand** command) override;
  // SQLCancel on the connection's statements: the call under way fails with
  // the driver's text, as far as the driver can stop it.
  dbx::Status cancel() override;

 private:
  ~OdbcConnection() = default;

  // Sets an attribute of the open connection; a data source that does not
  // know it keeps its own setting.
  void SetAttribute(SQLINTEGER attribute, SQLULEN value);

  const OdbcApi& api_;
  // Shared with the statements made on it: it is freed after the last.
  std::shared_ptr<OdbcHandle> connection_;
  // Guards connection_ against a cancel from another thread.
  std::mutex connectionMutex_;
  ReadRules rules_;
  std::optional<SQLULEN> isolation_;
  std::optional<SQLULEN> autoCommit_;
};

}  // namespace odbcdrv
