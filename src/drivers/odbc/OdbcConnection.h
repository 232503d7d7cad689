#pragma once
// The connection object: one ODBC connection, to a data source named in
// odbc.ini or described by a whole connection string.

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "OdbcHandles.h"
#include "dbxcommon/Connection.h"

namespace odbcdrv {

// What the data source allows when values are read with SQLGetData.
struct ReadRules {
  bool positionInRowset = false;  // SQLGetData on any row of a set (SQL_GD_BLOCK)
  bool anyOrder = false;          // columns in any order (SQL_GD_ANY_ORDER)
  // The data source writes a time stamp of 'infinity' as the last second of
  // the year 9999 (psqlODBC does, in every C type): that text is refused as
  // the infinity it stands for. (psqlODBC drops the era of a BC date before
  // any C type is made of it, whatever the server's DateStyle: no ODBC call
  // can tell it from the AD date. A BC time stamp keeps " BC" in its
  // character form and is refused as on every path.)
  bool endOfRangeIsInfinity = false;
};

// Seconds a login may take before the driver gives up (SQL_ATTR_LOGIN_TIMEOUT).
inline constexpr SQLULEN kLoginTimeoutSeconds = 15;

// The longest connection string handed over, in bytes, the login included:
// drivers fail on longer ones in ways of their own, up to a crash.
inline constexpr std::size_t kMaxConnectionString = 32 * 1024;

class OdbcConnection final : public dbxcommon::Connection {
 public:
  explicit OdbcConnection(const OdbcApi& api) : api_(api) {}

  // Kept and applied once logged in: TransIsolation (SQL_ATTR_TXN_ISOLATION)
  // and AutoCommit (SQL_ATTR_AUTOCOMMIT). The others have no ODBC attribute
  // and are accepted; values are read whole whatever BlobSize says.
  dbx::Status setOption(dbx::ConnectionOption option, std::int64_t value) override;
  // SQLCancel on the connection's statements: the call under way fails with
  // the driver's text, as far as the driver can stop it.
  dbx::Status cancel() override;

 private:
  ~OdbcConnection() override = default;

  bool IsOpen() const override { return connection_ != nullptr; }
  // `database` with a "=" is a whole connection string (SQLDriverConnect,
  // never prompting), with the login by WithLogin; one whose braces do not
  // balance, or longer than kMaxConnectionString, is refused before the
  // driver manager sees it. Otherwise a data source name (SQLConnect with
  // `user` and `password`). The session is then set to read-only access
  // (SQL_ATTR_ACCESS_MODE). Every copy of the password made here is wiped
  // once the login is done.
  dbx::Status Open(const char* database, const char* user, const char* password) override;
  void Close() override;
  dbx::ISQLCommand* NewCommand() override;

  // Sets an attribute of the open connection; a data source that does not
  // know it keeps its own setting.
  void SetAttribute(SQLINTEGER attribute, SQLULEN value);
  // SQLDriverConnect with `text`, which holds a password: the driver
  // manager's trace, when on, is paused for the call, so that it does not
  // record the string (a driver manager told to trace whatever the program
  // says keeps tracing).
  SQLRETURN ConnectUntraced(SQLHDBC connection, std::u16string& text);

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
