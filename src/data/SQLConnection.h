#pragma once
// TSQLConnection: the database connection component. It loads a driver
// library by file name, finds its entry point by name, and opens, checks and
// closes the connection through the driver interface (DbxDriver.h). Once its
// parameters have given it a password (loaded, or at a login) the process is
// not dumpable (HoldingPassword); its copy for the login is wiped after it,
// and once the connection is open its parameters keep the password sealed
// (TStrings::SealValue).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "data/Strings.h"
#include "dbx/DbxDriver.h"
#include "dbx/DbxPtr.h"

namespace iv {

// What the connection needs of each data set attached to it.
class TSQLConnectionClient {
 public:
  virtual bool IsOpen() const = 0;
  // Closes the data set (when open) and frees its prepared statement.
  virtual void CloseAndFreeStatement() = 0;
  // The connection has opened, or is about to close.
  virtual void ConnectionOpened() = 0;
  virtual void ConnectionClosing() = 0;
  // The connection is being destroyed: forget it.
  virtual void ConnectionDestroyed() = 0;

 protected:
  ~TSQLConnectionClient() = default;
};

class TSQLConnection : public TComponent {
 public:
  enum class State { Closed, Connecting, Open, Disconnecting };

  explicit TSQLConnection(TComponent* owner);
  ~TSQLConnection() override;

  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // Settings.
  const std::string& ConnectionName() const { return connectionName_; }
  void SetConnectionName(std::string v) { connectionName_ = std::move(v); }
  const std::string& DriverName() const { return driverName_; }
  void SetDriverName(std::string v) { driverName_ = std::move(v); }
  const std::string& GetDriverFunc() const { return getDriverFunc_; }
  void SetGetDriverFunc(std::string v) { getDriverFunc_ = std::move(v); }
  const std::string& LibraryName() const { return libraryName_; }
  void SetLibraryName(std::string v) { libraryName_ = std::move(v); }
  const std::string& VendorLib() const { return vendorLib_; }
  void SetVendorLib(std::string v) { vendorLib_ = std::move(v); }
  bool KeepConnection() const { return keepConnection_; }
  void SetKeepConnection(bool v) { keepConnection_ = v; }
  bool LoginPrompt() const { return loginPrompt_; }
  void SetLoginPrompt(bool v) { loginPrompt_ = v; }
  bool LoadParamsOnConnect() const { return loadParamsOnConnect_; }
  void SetLoadParamsOnConnect(bool v) { loadParamsOnConnect_ = v; }
  TStrings& Params() { return params_; }
  const TStrings& Params() const { return params_; }

  // True exactly when the state is open and a connection object is held.
  bool Connected() const;
  // true: opens unless open (no file is read then); false: closes.
  void SetConnected(bool value);
  State GetState() const { return state_; }

  // The value of the first parameter of that name, any letter case; empty
  // when there is none.
  std::string ParamValue(std::string_view name) const { return params_.Value(name); }
  // With LoadParamsOnConnect set and the parameters not yet loaded, replaces
  // the parameters by the connection's section of the connection
  // configuration file; otherwise does nothing.
  void LoadParams();
  bool ParamsLoaded() const { return paramsLoaded_; }

  // Fixed when the connection is created; empty when the registry value had
  // a type other than text.
  const std::string& ConnectionConfigPath() const { return connectionConfigPath_; }
  bool HoldsLibraryHandle() const { return libraryHandle_ != nullptr; }

  // Run when an attached data set frees its prepared statement: closes the
  // connection when it is open, KeepConnection is false, it is not being
  // loaded and no attached data set is open.
  void CloseIfIdle();

  void AttachClient(TSQLConnectionClient* client);
  void DetachClient(TSQLConnectionClient* client);
  std::size_t ClientCount() const { return clients_.size(); }

  // The statements run from now until the next call share one bound on their
  // waits for other sessions' locks, where the driver bounds them
  // (ConnectionOption::LockWaitStart); nothing when the connection is closed.
  void StartLockWait();

  // The driver's connection object while open; null otherwise.
  dbx::ISQLConnection* DriverConnection() const { return connection_.get(); }

  // The status check: passes 0; raises EDatabaseError with the fixed text of
  // a framework status, or the driver's own text from `source` (the
  // connection object when null) for 255 and above, which then becomes the
  // last error text. The driver's text never holds the password: where it
  // stands as a whole value it is shown as "***" (MaskSecrets).
  void CheckStatus(dbx::Status status, dbx::IErrorSource* source = nullptr);
  const std::string& LastErrorText() const { return lastError_; }

  void Loaded() override;

 private:
  void Open();
  // Open's steps, each failure traced by Open.
  void OpenNow();
  void Close();
  void CompleteSettings();
  dbx::GetDriverFunc LoadDriver();
  void Connect(dbx::GetDriverFunc entryPoint);
  void SetConnectionOptions();
  void ReleaseDriverObjects();
  // `text` with the parameter "Password" masked (MaskSecrets).
  std::string WithoutPassword(std::string_view text) const;

  std::string connectionName_;
  std::string driverName_;
  std::string getDriverFunc_;
  std::string libraryName_;
  std::string vendorLib_;
  bool keepConnection_ = true;
  bool loginPrompt_ = true;
  bool loadParamsOnConnect_ = false;
  bool storedConnected_ = false;  // Connected as stored, acted on in Loaded()
  TStrings params_;

  State state_ = State::Closed;
  std::string connectionConfigPath_;
  bool paramsLoaded_ = false;
  void* libraryHandle_ = nullptr;
  // Released the other way round: metadata, connection, driver.
  dbx::Owned<dbx::ISQLDriver> driver_;
  dbx::Owned<dbx::ISQLConnection> connection_;
  dbx::Owned<dbx::ISQLMetaData> metaData_;
  std::string lastError_;
  std::vector<TSQLConnectionClient*> clients_;
};

}  // namespace iv
