#include "db/Commands.h"

#include "core/Errors.h"
#include "data/DataSetMessages.h"
#include "data/SQLConnection.h"
#include "data/SQLDataSet.h"
#include "db/Credentials.h"
#include "db/Profile.h"
#include "platform/Secrets.h"
#include "platform/Trace.h"

namespace iv {

namespace {

// Opens the connection. With the stored profile the account name and
// password come from the deployment's credentials file, read at each opening.
void OpenConnection(TSQLConnection& connection) {
  if (connection.Connected()) return;
  if (!connection.LoadParamsOnConnect()) {
    // Its driver is one this platform does not have ("Unable to Load
    // oradrv.dll"): the trace says what the user can do.
    Trace(
        "connect: with the profile stored with the window, since Button1 was not pressed; "
        "Button1 switches to the configuration files");
    StoredCredentials credentials;
    try {
      credentials = ReadUserCredentials();
    } catch (...) {
      TraceFailure("connect");
      throw;
    }
    SupplyStoredCredentials(connection, credentials);
    Wipe(credentials.password);
  }
  connection.SetConnected(true);
}

}  // namespace

void ConnectCommand(TSQLConnection& connection) {
  connection.SetLibraryName(kConnectLibraryName);
  connection.SetLoadParamsOnConnect(true);
  OpenConnection(connection);
}

std::string_view QueryCommand(TSQLDataSet& dataSet) {
  if (!dataSet.SQLConnection())
    throw EDatabaseError(NamedMessage(dataSet.Name(), std::string(kMissingConnection)));
  OpenConnection(*dataSet.SQLConnection());
  // The press waits for a writer's lock once, not once for each statement;
  // a press that the open data set refuses runs nothing.
  if (!dataSet.Active()) dataSet.SQLConnection()->StartLockWait();
  dataSet.SetCommandText(kQueryStatement);
  dataSet.ExecSQL();
  dataSet.Open();
  const std::string step = std::string("value of ") + kShownColumn;
  std::string_view value;
  try {
    value = dataSet.FieldByName(kShownColumn).AsStringView();
  } catch (...) {
    TraceFailure(step);
    throw;
  }
  Trace(step, ": ", value.size(), " bytes");
  return value;
}

}  // namespace iv
