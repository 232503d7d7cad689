#pragma once
// One press of the query command through a driver library, as the tool's
// Button2 makes it: a fresh connection and data set, the command, then both
// destroyed, which closes the data set and the connection (KeepConnection
// false). The query programs of the server engines share it.

#include <cstddef>
#include <string>
#include <vector>

#include "data/SQLConnection.h"
#include "data/SQLDataSet.h"
#include "db/Commands.h"

namespace iv::bench {

// The driver a press loads, as dbxdrivers.ini names it.
struct PressDriver {
  const char* driverName;
  const char* library;
  const char* entryPoint;
  const char* vendorLib;
};

// Runs the query command once with `params` as the connection's parameters
// (the login, when none is given, comes from the user's credentials file as
// for the stored profile) and returns the value's length, taken while the
// data set holds it.
inline std::size_t Press(const PressDriver& driver, std::vector<std::string> params) {
  // The data set is declared last so that it goes first.
  TSQLConnection connection(nullptr);
  connection.SetDriverName(driver.driverName);
  connection.SetLibraryName(driver.library);
  connection.SetGetDriverFunc(driver.entryPoint);
  connection.SetVendorLib(driver.vendorLib);
  connection.SetKeepConnection(false);
  connection.SetLoginPrompt(false);
  params.insert(params.end(), {"RowsetSize=20", "BlobSize=-1"});
  connection.Params().Assign(std::move(params));
  TSQLDataSet dataSet(nullptr);
  dataSet.SetSQLConnection(&connection);
  return QueryCommand(dataSet).size();
}

}  // namespace iv::bench
