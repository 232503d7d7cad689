/*
 * Logs in to an ODBC data source, given by name or by a whole connection string, and hands out
 * commands that share the resulting connection handle. Options set beforehand are only stored;
 * Open applies them after the login, then asks the driver what it can do and keeps the answers as
 * the read rules that each new command receives. Close and cancel reach the handle through a
 * mutex, so a cancel can come from another thread while the connection is being opened or closed.
 */
#include "OdbcConnection.h"

#include <string>
#include <string_view>

#include "OdbcCommand.h"
#include "OdbcConnectionString.h"
#include "dbxcommon/Isolation.h"
#include "ivleaf/TraceLine.h"
#include "ivleaf/Wiping.h"

namespace odbcdrv {
namespace {

using ivleaf::Wiped;

// SQL_ATTR_TXN_ISOLATION's value for `level`.
SQLULEN IsolationAttribute(dbx::IsolationLevel level) {
  switch (level) {
    case dbx::IsolationLevel::RepeatableRead:
      return SQL_TXN_REPEATABLE_READ;
    case dbx::IsolationLevel::DirtyRead:
      return SQL_TXN_READ_UNCOMMITTED;
    case dbx::IsolationLevel::ReadCommitted:
      break;
  }
  // ReadCommitted leaves the switch to end here, and so does a value outside the enumeration.
  return SQL_TXN_READ_COMMITTED;
}

// A text that the data source reports of an open connection (SQLGetInfoW);
// "(none)" when it reports none.
std::string InfoText(const OdbcApi& api, SQLHDBC connection, SQLUSMALLINT info) {
  std::u16string text(256, u'\0');
  SQLSMALLINT length = 0;
  if (!Succeeded(api.GetInfo(connection, info, text.data(),
                             static_cast<SQLSMALLINT>(text.size() * sizeof(char16_t)), &length)) ||
      length <= 0)
    return "(none)";
  // The length comes back in bytes, without the terminator: 10 bytes make 5 characters. For a text
  // that was cut it is the full length, so 600 bytes would give 300 and the bound keeps the 255
  // that fit before the terminator.
  text.resize(std::min(text.size() - 1, static_cast<std::size_t>(length) / sizeof(char16_t)));
  return Utf16ToUtf8(text);
}

}  // namespace

// Nothing is sent from here: a value set after Open waits for the next Open. Options other than
// these two are accepted and ignored.
dbx::Status OdbcConnection::setOption(dbx::ConnectionOption option, std::int64_t value) {
  switch (option) {
    case dbx::ConnectionOption::TransIsolation:
      isolation_ = IsolationAttribute(dbxcommon::IsolationOf(value));
      break;
    case dbx::ConnectionOption::AutoCommit:
      autoCommit_ = value != 0 ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
      break;
    default:
      break;
  }
  return dbx::kSuccess;
}

void OdbcConnection::SetAttribute(SQLINTEGER attribute, SQLULEN value) {
  // ODBC takes an integer attribute in the pointer argument itself, hence the cast. The result is
  // dropped, so a driver that refuses the attribute does not fail the caller. connection_ must
  // already be set.
  api_.SetConnectAttr(connection_->handle(), attribute,
                      reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(value)), 0);
}

SQLRETURN OdbcConnection::ConnectUntraced(SQLHDBC connection, std::u16string& text) {
  SQLUINTEGER tracing = SQL_OPT_TRACE_OFF;
  // True only when tracing was on and could be switched off, so the restore below does not turn on
  // a trace that was off before. When the attribute cannot be read, the login goes ahead with
  // tracing as it stands.
  const bool paused =
      Succeeded(
          api_.GetConnectAttr(connection, SQL_ATTR_TRACE, &tracing, sizeof tracing, nullptr)) &&
      tracing == SQL_OPT_TRACE_ON &&
      Succeeded(api_.SetConnectAttr(connection, SQL_ATTR_TRACE,
                                    reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_OFF), 0));
  const SQLRETURN rc = api_.DriverConnect(connection, nullptr, WideText(text), SQL_NTS, nullptr, 0,
                                          nullptr, SQL_DRIVER_NOPROMPT);
  if (paused) {
    api_.SetConnectAttr(connection, SQL_ATTR_TRACE, reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_ON),
                        0);
  }
  return rc;
}

// Checks and converts the texts first, then allocates the environment, declares the ODBC version,
// allocates the connection and logs in. connection_ is set only after a successful login, so a
// failure on the way leaves it as it was and the local handles are released on return.
dbx::Status OdbcConnection::Open(const char* database, const char* user, const char* password) {
  const std::string_view name = database != nullptr ? database : "";
  if (name.empty()) return Fail(dbx::kDriverError, "No ODBC data source is named");
  const std::string_view login = user != nullptr ? user : "";
  const std::string_view secret = password != nullptr ? password : "";
  const bool connectionString = IsConnectionString(name);
  // The wide texts handed over; they may hold the password.
  Wiped<std::u16string> text, account, wideSecret;
  bool holdsPassword = false;
  if (connectionString) {
    // Refused before the driver manager sees it, which would otherwise take
    // the login into a value left open and show it in its error.
    const std::string fault = ConnectionStringFault(name);
    if (!fault.empty()) return Fail(dbx::kDriverError, fault);
    Wiped<std::string> whole{WithLogin(name, login, secret)};
    // Measured in UTF-8 bytes after the login has been added, so a string that fits by itself can
    // still be refused. The message gives only the sizes, not the text.
    if (whole.text.size() > kMaxConnectionString) {
      return Fail(dbx::kDriverError,
                  "The ODBC connection string has " + std::to_string(whole.text.size()) +
                      " bytes, more than the " + std::to_string(kMaxConnectionString) +
                      " that drivers take; it is not sent");
    }
    // Asked of the completed string, so a password counts whether it was written in the string or
    // added from the login.
    holdsPassword = HoldsPassword(whole.text);
    text.text = Utf8ToUtf16(whole.text);
  } else {
    text.text = Utf8ToUtf16(name);
    account.text = Utf8ToUtf16(login);
    wideSecret.text = Utf8ToUtf16(secret);
  }

  std::string problem;
  std::shared_ptr<OdbcHandle> environment =
      OdbcHandle::Allocate(api_, SQL_HANDLE_ENV, nullptr, &problem);
  if (environment == nullptr) return Fail(dbx::kDriverError, problem);
  // ODBC requires the version to be declared before a connection handle can be allocated on the
  // environment.
  const SQLRETURN version = api_.SetEnvAttr(environment->handle(), SQL_ATTR_ODBC_VERSION,
                                            reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!Succeeded(version)) {
    return Fail(dbx::kDriverError,
                environment->Diagnostics("The driver manager does not speak ODBC 3"));
  }
  std::shared_ptr<OdbcHandle> connection =
      OdbcHandle::Allocate(api_, SQL_HANDLE_DBC, environment, &problem);
  if (connection == nullptr) return Fail(dbx::kDriverError, problem);
  // The timeout has to be set before the connect call to apply to it. A driver without support for
  // it is let through, as the result is not checked.
  api_.SetConnectAttr(connection->handle(), SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(kLoginTimeoutSeconds), 0);

  // A connection string is not traced: it may hold a password. Its data
  // source, when it names one, is.
  const std::string dataSource = DataSourceOf(name);
  ivleaf::Trace("connect: ODBC ",
                connectionString ? std::string("connection string") +
                                       (dataSource.empty() ? "" : " of data source " + dataSource)
                                 : "data source " + dataSource,
                ", user ", login.empty() ? std::string("(none)") : std::string(login));
  SQLRETURN rc;
  if (connectionString) {
    rc = holdsPassword ? ConnectUntraced(connection->handle(), text.text)
                       : api_.DriverConnect(connection->handle(), nullptr, WideText(text.text),
                                            SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  } else {
    // An empty account or password is not handed over, so the data source's
    // own (from odbc.ini) applies. The driver manager's trace shows the
    // password of SQLConnect as stars.
    const bool hasAccount = !account.text.empty(), hasSecret = !wideSecret.text.empty();
    // A null pointer stands for a value not given; an empty text would be handed over as a real,
    // empty account or password.
    rc = api_.Connect(connection->handle(), WideText(text.text), SQL_NTS,
                      hasAccount ? WideText(account.text) : nullptr, hasAccount ? SQL_NTS : 0,
                      hasSecret ? WideText(wideSecret.text) : nullptr, hasSecret ? SQL_NTS : 0);
  }
  if (!Succeeded(rc)) {
    return Fail(dbx::kDriverError,
                connection->Diagnostics("The ODBC data source refused the login", dataSource));
  }
  connection->SetLoggedIn();
  {
    // cancel may read connection_ at the same moment, so the pointer is moved in under the mutex.
    // The login itself ran outside it and does not hold up a cancel.
    const std::lock_guard<std::mutex> lock(connectionMutex_);
    connection_ = std::move(connection);
  }
  // The check saves four calls to the driver when nobody reads the trace.
  if (ivleaf::Tracing()) {
    const SQLHDBC handle = connection_->handle();
    ivleaf::Trace("connect: connected to data source ",
                  InfoText(api_, handle, SQL_DATA_SOURCE_NAME), ", server ",
                  InfoText(api_, handle, SQL_SERVER_NAME), ", database ",
                  InfoText(api_, handle, SQL_DATABASE_NAME), ", user ",
                  InfoText(api_, handle, SQL_USER_NAME));
  }

  // SetAttribute works on connection_, so these lines must come after it is set. An isolation or
  // commit mode that was not chosen is not sent, which leaves the data source's own default.
  SetAttribute(SQL_ATTR_ACCESS_MODE, SQL_MODE_READ_ONLY);
  if (isolation_) SetAttribute(SQL_ATTR_TXN_ISOLATION, *isolation_);
  if (autoCommit_) SetAttribute(SQL_ATTR_AUTOCOMMIT, *autoCommit_);

  SQLUINTEGER extensions = 0;
  if (Succeeded(api_.GetInfo(connection_->handle(), SQL_GETDATA_EXTENSIONS, &extensions,
                             sizeof extensions, nullptr))) {
    // SQL_GD_BLOCK says that SQLGetData works on a row inside a fetched set of several rows,
    // SQL_GD_ANY_ORDER that columns may be read in any order. If the question fails, both rules
    // keep their earlier values.
    rules_.positionInRowset = (extensions & SQL_GD_BLOCK) != 0;
    rules_.anyOrder = (extensions & SQL_GD_ANY_ORDER) != 0;
  }
  std::u16string driverName(64, u'\0');
  SQLSMALLINT nameBytes = 0;
  if (Succeeded(api_.GetInfo(connection_->handle(), SQL_DRIVER_NAME, WideText(driverName),
                             static_cast<SQLSMALLINT>(driverName.size() * sizeof(char16_t)),
                             &nameBytes))) {
    // Bytes become characters here too: psqlodbcw.so is reported as 24 bytes and cut to 12
    // characters. Comparing only the start of the name lets the variants of that driver match
    // alike.
    driverName.resize(std::min(driverName.size(), static_cast<std::size_t>(nameBytes) / 2));
    rules_.endOfRangeIsInfinity = Utf16ToUtf8(driverName).starts_with("psqlodbc");
  }
  return dbx::kSuccess;
}

dbx::ISQLCommand* OdbcConnection::NewCommand() { return new OdbcCommand(connection_, rules_); }

void OdbcConnection::Close() {
  // Declared before the lock, so it is destroyed after the mutex is released: if this was the last
  // reference, the handle is freed without blocking a cancel. Commands hold references of their
  // own, so the handle can outlive this call.
  std::shared_ptr<OdbcHandle> closing;
  const std::lock_guard<std::mutex> lock(connectionMutex_);
  closing.swap(connection_);
}

dbx::Status OdbcConnection::cancel() {
  std::shared_ptr<OdbcHandle> connection;
  {
    const std::lock_guard<std::mutex> lock(connectionMutex_);
    // The copy keeps the handle alive if Close runs meanwhile, and lets the cancel itself run
    // without the mutex. With no connection open there is nothing to cancel, which counts as
    // success.
    connection = connection_;
  }
  if (connection != nullptr) connection->CancelStatements();
  return dbx::kSuccess;
}

}  // namespace odbcdrv
