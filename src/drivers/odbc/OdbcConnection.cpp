#include "OdbcConnection.h"

#include <algorithm>
#include <string>

#include "OdbcCommand.h"
#include "dbxcommon/MetaData.h"

namespace odbcdrv {
namespace {

SQLULEN IsolationAttribute(std::int64_t level) {
  switch (static_cast<dbx::IsolationLevel>(level)) {
    case dbx::IsolationLevel::RepeatableRead:
      return SQL_TXN_REPEATABLE_READ;
    case dbx::IsolationLevel::DirtyRead:
      return SQL_TXN_READ_UNCOMMITTED;
    default:
      return SQL_TXN_READ_COMMITTED;
  }
}

// Overwrites a text that held a password before its memory is given back.
template <class Text>
void Wipe(Text& text) {
  std::fill(text.begin(), text.end(), typename Text::value_type{});
  text.clear();
}

}  // namespace

dbx::Status OdbcConnection::setOption(dbx::ConnectionOption option, std::int64_t value) {
  switch (option) {
    case dbx::ConnectionOption::TransIsolation:
      isolation_ = IsolationAttribute(value);
      break;
    case dbx::ConnectionOption::AutoCommit:
      autoCommit_ = value != 0 ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
      break;
    default:
      break;
  }
  return dbx::kSuccess;
}

dbx::Status OdbcConnection::setStringOption(dbx::ConnectionOption, const char*) {
  return dbx::kSuccess;
}

void OdbcConnection::SetAttribute(SQLINTEGER attribute, SQLULEN value) {
  api_.SetConnectAttr(connection_->handle(), attribute,
                      reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(value)), 0);
}

dbx::Status OdbcConnection::connect(const char* database, const char* user, const char* password) {
  if (connection_ != nullptr) return Fail(dbx::kDriverError, "The connection is already open");
  const std::string name = database != nullptr ? database : "";
  if (name.empty()) return Fail(dbx::kDriverError, "No ODBC data source is named");
  std::string problem;
  std::shared_ptr<OdbcHandle> environment =
      OdbcHandle::Allocate(api_, SQL_HANDLE_ENV, nullptr, &problem);
  if (environment == nullptr) return Fail(dbx::kDriverError, problem);
  const SQLRETURN version = api_.SetEnvAttr(environment->handle(), SQL_ATTR_ODBC_VERSION,
                                            reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!Succeeded(version)) {
    return Fail(dbx::kDriverError,
                environment->Diagnostics("The driver manager does not speak ODBC 3"));
  }
  std::shared_ptr<OdbcHandle> connection =
      OdbcHandle::Allocate(api_, SQL_HANDLE_DBC, environment, &problem);
  if (connection == nullptr) return Fail(dbx::kDriverError, problem);
  api_.SetConnectAttr(connection->handle(), SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(kLoginTimeoutSeconds), 0);

  const std::string login = user != nullptr ? user : "";
  std::u16string secret = Utf8ToUtf16(password != nullptr ? password : "");
  SQLRETURN rc;
  if (IsConnectionString(name)) {
    std::string text = WithLogin(name, login, password != nullptr ? password : "");
    std::u16string wide = Utf8ToUtf16(text);
    Wipe(text);
    rc = api_.DriverConnect(connection->handle(), nullptr, WideText(wide), SQL_NTS, nullptr, 0,
                            nullptr, SQL_DRIVER_NOPROMPT);
    Wipe(wide);
  } else {
    std::u16string dsn = Utf8ToUtf16(name);
    std::u16string account = Utf8ToUtf16(login);
    // An empty account or password is not handed over, so the data source's
    // own (from odbc.ini) applies.
    rc = api_.Connect(connection->handle(), WideText(dsn), SQL_NTS,
                      account.empty() ? nullptr : WideText(account), account.empty() ? 0 : SQL_NTS,
                      secret.empty() ? nullptr : WideText(secret), secret.empty() ? 0 : SQL_NTS);
  }
  Wipe(secret);
  if (!Succeeded(rc)) {
    return Fail(dbx::kDriverError,
                connection->Diagnostics("The ODBC data source refused the login"));
  }
  connection->SetLoggedIn();
  {
    const std::lock_guard<std::mutex> lock(connectionMutex_);
    connection_ = std::move(connection);
  }

  SetAttribute(SQL_ATTR_ACCESS_MODE, SQL_MODE_READ_ONLY);
  if (isolation_) SetAttribute(SQL_ATTR_TXN_ISOLATION, *isolation_);
  if (autoCommit_) SetAttribute(SQL_ATTR_AUTOCOMMIT, *autoCommit_);

  SQLUINTEGER extensions = 0;
  if (Succeeded(api_.GetInfo(connection_->handle(), SQL_GETDATA_EXTENSIONS, &extensions,
                             sizeof extensions, nullptr))) {
    rules_.positionInRowset = (extensions & SQL_GD_BLOCK) != 0;
    rules_.anyOrder = (extensions & SQL_GD_ANY_ORDER) != 0;
  }
  return dbx::kSuccess;
}

dbx::Status OdbcConnection::disconnect() {
  std::shared_ptr<OdbcHandle> closing;
  {
    const std::lock_guard<std::mutex> lock(connectionMutex_);
    closing.swap(connection_);
  }
  return dbx::kSuccess;
}

dbx::Status OdbcConnection::cancel() {
  std::shared_ptr<OdbcHandle> connection;
  {
    const std::lock_guard<std::mutex> lock(connectionMutex_);
    connection = connection_;
  }
  if (connection != nullptr) connection->CancelStatements();
  return dbx::kSuccess;
}

dbx::Status OdbcConnection::getSQLMetaData(dbx::ISQLMetaData** metaData) {
  *metaData = new dbxcommon::MetaData;
  return dbx::kSuccess;
}

dbx::Status OdbcConnection::getSQLCommand(dbx::ISQLCommand** command) {
  *command = nullptr;
  if (connection_ == nullptr) return Fail(dbx::kDriverError, "The connection is not open");
  *command = new OdbcCommand(connection_, rules_);
  return dbx::kSuccess;
}

}  // namespace odbcdrv
