#include "QueryRun.h"

#include <cstdlib>
#include <filesystem>

#include "data/SQLConnection.h"
#include "data/SQLDataSet.h"
#include "db/Commands.h"

namespace bench {

std::string DriverLibraryPath() {
  const char* overridden = std::getenv("IV_BENCH_DRIVER");
  if (overridden != nullptr && *overridden != '\0') return overridden;
  return IV_BENCH_DRIVER_PATH;
}

std::string AbsolutePath(const std::string& file) {
  return std::filesystem::absolute(file).lexically_normal().string();
}

std::string RunQueryCommand(const std::string& databaseFile, const std::string& driverLibrary) {
  // The profile the window stores, with the SQLite driver in place of the
  // Oracle one. The data set is declared last so that it goes first.
  TSQLConnection connection(nullptr);
  connection.SetDriverName("SQLite");
  connection.SetLibraryName(driverLibrary);
  connection.SetGetDriverFunc("getSQLDriverSQLITE");
  connection.SetVendorLib("libsqlite3.so.0");
  connection.SetKeepConnection(false);
  connection.SetLoginPrompt(false);
  connection.Params().Assign({"Database=" + databaseFile, "RowsetSize=20", "BlobSize=-1"});

  TSQLDataSet dataSet(nullptr);
  dataSet.SetSQLConnection(&connection);
  return db::QueryCommand(dataSet);
}

}  // namespace bench
