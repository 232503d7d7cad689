#include "db/Commands.h"

#include "core/Errors.h"
#include "data/DataSetMessages.h"
#include "data/SQLConnection.h"
#include "data/SQLDataSet.h"
#include "db/Credentials.h"
#include "db/Profile.h"
#include "platform/Trace.h"
#include "platform/Secrets.h"

namespace iv {

namespace {

// Opens the connection. With the stored profile the account name and
// password come from the deployment's credentials file, read at each opening.
void OpenConnection(TSQLConnection& connection) {
  if (connection.Connected()) return;
  if (!connection.LoadParamsOnConnect()) {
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

std::string QueryCommand(TSQLDataSet& dataSet) {
  if (!dataSet.SQLConnection())
    throw EDatabaseError(NamedMessage(dataSet.Name(), std::string(kMissingConnection)));
  OpenConnection(*dataSet.SQLConnection());
  dataSet.SetCommandText(kQueryStatement);
  dataSet.ExecSQL();
  dataSet.Open();
  const std::string step = std::string("value of ") + kShownColumn;
  std::string value;
  try {
    value = dataSet.FieldByName(kShownColumn).AsString();
  } catch (...) {
    TraceFailure(step);
    throw;
  }
  Trace(step, ": ", value.size(), " bytes");
  return value;
}

}  // namespace iv
