/*
 * Opens a database connection through a driver library loaded at run time, and closes it again on
 * behalf of the data sets attached as clients. Opening completes the settings, loads the library,
 * and then obtains a driver, a connection from it and a metadata object from that, before the
 * clients are told. Closing frees the clients' statements first and then releases those objects in
 * reverse. state_ and the three driver objects record how far this has come, and a failed opening
 * releases what it had obtained before the exception goes on. Driver error texts have the password
 * masked before they are kept or raised.
 */
#include "data/SQLConnection.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/ClassInfo.h"
#include "core/Errors.h"
#include "core/Text.h"
#include "data/ConfigFiles.h"
#include "data/DbMessages.h"
#include "data/DriverCall.h"
#include "data/IniFile.h"
#include "data/StatusCheck.h"
#include "platform/Loader.h"
#include "platform/Secrets.h"
#include "platform/Trace.h"
#include "platform/WholeFile.h"

namespace iv {

namespace {

[[noreturn]] void Fail(std::string_view text) { throw EDatabaseError(std::string(text)); }

// A yes/no connection option: yes only for "TRUE" in any letter case.
std::int64_t OptionFlag(std::string_view value) { return UpperCase(Trim(value)) == "TRUE" ? 1 : 0; }

// Letter case does not count, but the word must match otherwise: "DirtyRead" gives DirtyRead,
// while "dirty read" falls through to ReadCommitted without an error.
dbx::IsolationLevel IsolationFromText(std::string_view value) {
  const std::string lower = LowerCase(value);
  if (lower == "repeatableread") return dbx::IsolationLevel::RepeatableRead;
  if (lower == "dirtyread") return dbx::IsolationLevel::DirtyRead;
  return dbx::IsolationLevel::ReadCommitted;
}

// The permission bits as chmod writes them ("0644").
std::string OctalMode(mode_t mode) {
  char text[8];
  // The mask drops the file-type bits, so 0100640 becomes "0640". What is left has at most four
  // octal digits, which fit the buffer with their NUL.
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// A password taken from a configuration file that others than its owner may
// read is used, with one line on standard error (once a run for each file
// and mode) that names the file and the chmod that makes it private.
void WarnOfReadablePassword(const std::string& path, const TStrings& params) {
  if (!params.HasValue("Password")) return;
  WholeFile file = ReadWholeFile(path);
  Wipe(file.content);  // only its mode counts here
  // Read permission for either the group or others is enough to warn: 0640 does, 0600 does not.
  if (!file.regular || (file.mode & (S_IRGRP | S_IROTH)) == 0) return;
  // Named as the file it is: the installed one beside the program is a link
  // to the one in /etc/issueview.
  std::error_code unresolved;
  // With the error code this overload reports failure instead of throwing, so a path that cannot
  // be resolved is shown as it was given.
  const std::filesystem::path resolved = std::filesystem::canonical(path, unresolved);
  const std::string named = unresolved ? path : resolved.string();
  WriteTraceLineOnChange("password in " + path,
                         Format(OwnedByProcessUser(file) ? kPasswordReadableByOthers
                                                         : kPasswordReadableByOthersNotOwner,
                                {named, OctalMode(file.mode), named}));
}

// The cast is unchecked, so the setters below may only be handed a TSQLConnection or a class
// derived from it.
TSQLConnection& AsConnection(TComponent& component) {
  return static_cast<TSQLConnection&>(component);
}

}  // namespace

// The path of the connection file is settled at construction, unlike that of the driver file,
// which CompleteSettings() locates for each entry.
TSQLConnection::TSQLConnection(TComponent* owner)
    : TComponent(owner), connectionConfigPath_(ConnectionConfigFilePath()) {}

TSQLConnection::~TSQLConnection() {
  MarkDestroying();
  // Data sets still attached are closed, freed of their statements and told to
  // forget this connection before it closes.
  const std::vector<TSQLConnectionClient*> clients = clients_;
  // The loop walks a copy, because a client that calls DetachClient() from inside these calls
  // would change clients_ under it.
  for (TSQLConnectionClient* client : clients) {
    client->CloseAndFreeStatement();
    client->ConnectionDestroyed();
  }
  // With the list empty, Close() calls no client that has already been told to forget this
  // connection.
  clients_.clear();
  Close();
}

// Describes the class for making the component and setting its properties by name; built on the
// first call and shared afterwards. The set functions convert the stored value and hand it to the
// object at once, except for Connected, which is only noted in storedConnected_.
const ClassInfo& TSQLConnection::StaticClassInfo() {
  static const ClassInfo info{
      "TSQLConnection",
      &TComponent::StaticClassInfo(),
      [](TComponent* owner) -> TComponent* { return new TSQLConnection(owner); },
      {
          {.name = "ConnectionName",
           .kind = PropertyKind::String,
           .set = [](TComponent& c,
                     const StoredValue& v) { AsConnection(c).SetConnectionName(StoredString(v)); }},
          {.name = "DriverName",
           .kind = PropertyKind::String,
           .set = [](TComponent& c,
                     const StoredValue& v) { AsConnection(c).SetDriverName(StoredString(v)); }},
          {.name = "GetDriverFunc",
           .kind = PropertyKind::String,
           .set = [](TComponent& c,
                     const StoredValue& v) { AsConnection(c).SetGetDriverFunc(StoredString(v)); }},
          {.name = "KeepConnection",
           .kind = PropertyKind::Boolean,
           .set =
               [](TComponent& c, const StoredValue& v) {
                 AsConnection(c).SetKeepConnection(StoredBoolean(v));
               }},
          {.name = "LibraryName",
           .kind = PropertyKind::String,
           .set = [](TComponent& c,
                     const StoredValue& v) { AsConnection(c).SetLibraryName(StoredString(v)); }},
          {.name = "LoadParamsOnConnect",
           .kind = PropertyKind::Boolean,
           .set =
               [](TComponent& c, const StoredValue& v) {
                 AsConnection(c).SetLoadParamsOnConnect(StoredBoolean(v));
               }},
          {.name = "LoginPrompt",
           .kind = PropertyKind::Boolean,
           .set = [](TComponent& c,
                     const StoredValue& v) { AsConnection(c).SetLoginPrompt(StoredBoolean(v)); }},
          {.name = "Params.Strings",
           .kind = PropertyKind::StringList,
           .set = [](TComponent& c,
                     const StoredValue& v) { AsConnection(c).Params().Assign(StoredLines(v)); }},
          {.name = "VendorLib",
           .kind = PropertyKind::String,
           .set = [](TComponent& c,
                     const StoredValue& v) { AsConnection(c).SetVendorLib(StoredString(v)); }},
          // Acted on once the whole description is read (Loaded).
          {.name = "Connected",
           .kind = PropertyKind::Boolean,
           .set =
               [](TComponent& c, const StoredValue& v) {
                 AsConnection(c).storedConnected_ = StoredBoolean(v);
               }},
      }};
  return info;
}

// Both parts are needed: during Connect() the object exists before the login is done. While
// disconnecting this is false, so a client that calls Close() on the way down returns at once.
bool TSQLConnection::Connected() const { return state_ == State::Open && connection_ != nullptr; }

void TSQLConnection::SetConnected(bool value) {
  if (value)
    Open();
  else
    Close();
}

void TSQLConnection::Loaded() {
  TComponent::Loaded();
  // Opening as soon as the stored value was met could run before the driver name or the parameters
  // had been set.
  if (storedConnected_) SetConnected(true);
}

void TSQLConnection::LoadParams() {
  if (!loadParamsOnConnect_ || paramsLoaded_) return;
  if (connectionName_.empty()) Fail(kConnectionNameMissing);
  // Checked here because reading a missing file just gives no entries, which would surface later
  // as a missing driver name.
  if (!TIniFile::Exists(connectionConfigPath_))
    Fail(Format(kConfigFileNotFound, connectionConfigPath_));
  params_.Assign(TIniFile(connectionConfigPath_).ReadSectionValues(connectionName_));
  {
    std::string password = params_.Value("PASSWORD");
    HoldingPassword(password);
    Wipe(password);
  }
  // Only the number of entries is traced, since the entries themselves may hold the password.
  Trace("connection section [", connectionName_, "] of ", connectionConfigPath_, ": ",
        params_.Count(), " parameters");
  WarnOfReadablePassword(connectionConfigPath_, params_);
  // Set last, so that a failure above leaves the section to be read at the next attempt. Close()
  // clears it, and the next opening then picks up changes in the file.
  paramsLoaded_ = true;
}

// With loadParamsOnConnect_ the files' values replace those set on the object, and an absent entry
// leaves an empty value; without it the object's own values are checked as they stand. The order
// matters: DriverName comes from the connection's section and names the section of the driver file
// that the later entries are read from.
void TSQLConnection::CompleteSettings() {
  if (loadParamsOnConnect_) {
    LoadParams();
    driverName_ = TIniFile(connectionConfigPath_).ReadString(connectionName_, "DriverName");
  }
  if (driverName_.empty()) Fail(kMissingDriverName);
  if (loadParamsOnConnect_) Trace("driver section [", driverName_, "]");
  // The driver configuration file is located anew for each entry read from it.
  if (loadParamsOnConnect_)
    libraryName_ = TIniFile(DriverConfigFilePath()).ReadString(driverName_, "LibraryName");
  if (libraryName_.empty()) Fail(NamedMessage(Name(), kLibraryNameNotSet));
  if (loadParamsOnConnect_)
    vendorLib_ = Trim(TIniFile(DriverConfigFilePath()).ReadString(driverName_, "VendorLib"));
  if (vendorLib_.empty()) Fail(NamedMessage(Name(), kLibraryNameNotSet));
  if (loadParamsOnConnect_)
    getDriverFunc_ = TIniFile(DriverConfigFilePath()).ReadString(driverName_, "GetDriverFunc");
  if (params_.Value("Database").empty())
    Fail(connectionName_.empty() ? kConnectionNameMissing : kMissingDatabase);
}

void TSQLConnection::Open() {
  if (Connected()) return;
  try {
    OpenNow();
  } catch (...) {
    TraceFailure("connect");
    throw;
  }
}

void TSQLConnection::OpenNow() {
  // Runs before the state changes, so a missing setting leaves the connection closed with nothing
  // to undo.
  CompleteSettings();
  state_ = State::Connecting;
  dbx::GetDriverFunc entryPoint = nullptr;
  try {
    entryPoint = LoadDriver();
  } catch (...) {
    // The library, if it loaded, stays held for the next attempt.
    state_ = State::Closed;
    throw;
  }
  try {
    Connect(entryPoint);
  } catch (...) {
    // Connect() stores each object as soon as it gets it, so this frees whatever part was reached.
    ReleaseDriverObjects();
    libraryHandle_ = nullptr;  // the library itself stays loaded
    state_ = State::Closed;
    throw;
  }
  // Set before the clients are called, so that Connected() is already true for them.
  state_ = State::Open;
  // The login is done: the parameters keep the password sealed, for the
  // masking of the driver's texts and the next opening.
  params_.SealValue("PASSWORD");
  const std::vector<TSQLConnectionClient*> clients = clients_;
  for (TSQLConnectionClient* client : clients) client->ConnectionOpened();
}

dbx::GetDriverFunc TSQLConnection::LoadDriver() {
  if (!libraryHandle_) {
    libraryHandle_ = LoadLibraryFile(Trim(libraryName_));
    if (!libraryHandle_) Fail(Format(kUnableToLoad, libraryName_));
  }
  // Blanks are trimmed only for the lookup; the error text shows the name as it was set.
  void* function = FindFunction(libraryHandle_, Trim(getDriverFunc_));
  if (!function) Fail(Format(kUnableToFindProcedure, getDriverFunc_));
  // Nothing verifies the signature: the named function must really be of type dbx::GetDriverFunc.
  return reinterpret_cast<dbx::GetDriverFunc>(function);
}

void TSQLConnection::Connect(dbx::GetDriverFunc entryPoint) {
  dbx::ISQLDriver* driver = nullptr;
  const dbx::Status entryStatus =
      entryPoint(vendorLib_.c_str(), Trim(params_.Value("ErrorResourceFile")).c_str(), &driver);
  // Owned before the status is checked, so an object delivered along with an error is still
  // released. The connection and metadata objects below are taken over the same way.
  driver_.reset(driver);
  if (entryStatus != dbx::kSuccess) Fail(Format(kUnableToLoad, vendorLib_));

  dbx::ISQLConnection* connection = nullptr;
  const dbx::Status connectionStatus = driver_->getSQLConnection(&connection);
  // Must also precede CheckStatus(), which asks connection_ for the driver's error text.
  connection_.reset(connection);
  CheckStatus(connectionStatus);

  const std::string database = Trim(params_.Value("Database"));
  const std::string user = params_.Value("USER_NAME");
  std::string password = params_.Value("PASSWORD");
  // Wiped once the login is done, also when it fails.
  const WipedOnExit wipePassword(password);
  HoldingPassword(password);
  // LoginPrompt: this layer has no login dialog; the values are used as they stand.

  SetConnectionOptions();
  dbx::ISQLConnection& opening = *connection_;
  CheckStatus(DriverCall(
      &opening, [&] { return opening.connect(database.c_str(), user.c_str(), password.c_str()); }));

  dbx::ISQLMetaData* metaData = nullptr;
  const dbx::Status metaDataStatus = connection_->getSQLMetaData(&metaData);
  metaData_.reset(metaData);
  CheckStatus(metaDataStatus);
  // The user name serves as the schema name; a blank one sets no schema.
  const std::string schema = Trim(user);
  if (!schema.empty()) metaData_->setOption(dbx::MetaDataOption::SchemaName, schema.c_str());

  // Unlike the options set before the login, this one is sent at every opening: -1 without the
  // parameter, 64 for "BlobSize=64".
  const std::string blobSize = params_.Value("BlobSize");
  connection_->setOption(dbx::ConnectionOption::BlobSize,
                         blobSize.empty() ? -1 : StrToInt(Trim(blobSize)));
}

// Each option only when its parameter has a value; the driver's statuses for
// options are not looked at.
void TSQLConnection::SetConnectionOptions() {
  using Option = dbx::ConnectionOption;
  // Connect() calls this before the login, so the options are in place when connect() runs.
  dbx::ISQLConnection& connection = *connection_;
  const auto text = [&](std::string_view name, Option option) {
    const std::string value = params_.Value(name);
    if (!value.empty()) connection.setStringOption(option, Trim(value).c_str());
  };
  // An absent parameter sends nothing, whereas a value other than "TRUE" sends 0: "AutoCommit=yes"
  // passes 0, not 1.
  const auto flag = [&](std::string_view name, Option option) {
    const std::string value = params_.Value(name);
    if (!value.empty()) connection.setOption(option, OptionFlag(value));
  };
  text("HostName", Option::HostName);
  text("RoleName", Option::RoleName);
  flag("WaitOnLocks", Option::WaitOnLocks);
  flag("CommitRetain", Option::CommitRetain);
  flag("AutoCommit", Option::AutoCommit);
  flag("BlockingMode", Option::BlockingMode);
  const std::string charSet = Trim(params_.Value("ServerCharSet"));
  if (!charSet.empty()) connection.setStringOption(Option::ServerCharSet, charSet.c_str());
  // The parameter's name starts with the driver's: for a driver named "Sample" it is "Sample
  // TransIsolation".
  const std::string isolation = params_.Value(driverName_ + " TransIsolation");
  if (!isolation.empty())
    connection.setOption(Option::TransIsolation,
                         static_cast<std::int64_t>(IsolationFromText(isolation)));
}

// Releases in the reverse order of creation, each object before the one it came from. Objects not
// yet obtained are null, and resetting them does nothing.
void TSQLConnection::ReleaseDriverObjects() {
  metaData_.reset();
  connection_.reset();
  driver_.reset();
}

void TSQLConnection::Close() {
  if (!Connected()) return;
  std::vector<TSQLConnectionClient*> clients = clients_;
  // Clients hear of the closing while the connection is still open; their statements are freed in
  // a second pass below.
  for (TSQLConnectionClient* client : clients) client->ConnectionClosing();
  if (driver_) {
    state_ = State::Disconnecting;
    // Every statement goes before the connection object it came from, so a
    // closed data set that still holds a prepared statement frees it too.
    clients = clients_;
    for (TSQLConnectionClient* client : clients) client->CloseAndFreeStatement();
    metaData_.reset();
    dbx::ISQLConnection& closing = *connection_;
    // The status is ignored, so the objects are released whatever disconnect() returns.
    DriverCall(&closing, [&closing] { return closing.disconnect(); });
    connection_.reset();
    // The next opening goes through LoadLibraryFile() again, with the library name that holds
    // then.
    libraryHandle_ = nullptr;  // the library itself stays loaded
    state_ = State::Closed;
    driver_.reset();
  }
  paramsLoaded_ = false;
}

void TSQLConnection::StartLockWait() {
  if (connection_) connection_->setOption(dbx::ConnectionOption::LockWaitStart, 0);
}

// Closes only when no client is open: one open data set among three keeps the connection. It also
// stays while this component or its owner is still loading.
void TSQLConnection::CloseIfIdle() {
  if (!Connected() || keepConnection_ || IsLoading()) return;
  if (Owner() && Owner()->IsLoading()) return;
  if (std::any_of(clients_.begin(), clients_.end(),
                  [](const TSQLConnectionClient* client) { return client->IsOpen(); }))
    return;
  Close();
}

// A client attached twice is listed once, so it gets each notification once.
void TSQLConnection::AttachClient(TSQLConnectionClient* client) {
  if (std::find(clients_.begin(), clients_.end(), client) == clients_.end())
    clients_.push_back(client);
}

// Clients may call this from within a notification, which is why the loops over them walk a copy.
// An unknown client changes nothing.
void TSQLConnection::DetachClient(TSQLConnectionClient* client) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

// Codes below kDriverError get a fixed text; from there on the text is asked of `source`, or of
// the connection when none is given.
void TSQLConnection::CheckStatus(dbx::Status status, dbx::IErrorSource* source) {
  if (status == dbx::kSuccess) return;
  if (status < dbx::kDriverError) Fail(FrameworkStatusText(status));
  lastError_ = WithoutPassword(DriverErrorText(source ? source : connection_.get(), lastError_));
  Fail(lastError_);
}

std::string TSQLConnection::WithoutPassword(std::string_view text) const {
  std::string password = params_.Value("PASSWORD");
  const WipedOnExit wipePassword(password);
  // Also as a driver may echo it from a connection string: in braces, each
  // "}" doubled.
  std::string braced;
  const WipedOnExit wipeBraced(braced);
  // Room for the worst case, a password made up of "}" alone, so that the string never grows and
  // leaves an unwiped copy behind. For example, "a}b" becomes "a}}b", four characters in room for
  // six.
  braced.reserve(2 * password.size());
  for (const char c : password) {
    braced += c;
    if (c == '}') braced += '}';
  }
  return MaskSecrets(text, {braced, password});
}

}  // namespace iv
