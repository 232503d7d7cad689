/*
 * Runs the query command against an SQLite file, either whole, for the value's length alone, or
 * split into steps with a time for each. Both ways build a new connection, fill it through the
 * same profile helper and attach a data set to it. No connection or data set outlives the call
 * that made it.
 */
#include "QueryRun.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "data/SQLConnection.h"
#include "data/SQLDataSet.h"
#include "db/Commands.h"
#include "db/Profile.h"

namespace iv {

namespace bench {

std::string DriverLibraryPath() {
  // A variable that is set but empty counts as unset, so the built-in path is used.
  const char* overridden = std::getenv("IV_BENCH_DRIVER");
  if (overridden != nullptr && *overridden != '\0') return overridden;
  return IV_BENCH_DRIVER_PATH;
}

// Works on the text alone, so the file need not exist: "a/../b.db" in /tmp gives "/tmp/b.db".
std::string AbsolutePath(const std::string& file) {
  return std::filesystem::absolute(file).lexically_normal().string();
}

namespace {

// The profile the window stores, with the SQLite driver in place of the
// Oracle one.
void SetProfile(TSQLConnection& connection, const std::string& databaseFile,
                const std::string& driverLibrary) {
  connection.SetDriverName("SQLite");
  connection.SetLibraryName(driverLibrary);
  connection.SetGetDriverFunc("getSQLDriverSQLITE");
  connection.SetVendorLib(IV_BENCH_SQLITE_VENDOR_LIB);
  connection.SetKeepConnection(false);
  connection.SetLoginPrompt(false);
  connection.Params().Assign({"Database=" + databaseFile, "RowsetSize=20", "BlobSize=-1"});
}

// Moves `start` up to the reading just taken, so successive calls time adjoining spans: readings
// at 0, 2 and 5 s give 2, then 3.
double SecondsSince(std::chrono::steady_clock::time_point& start) {
  const auto now = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(now - start).count();
  start = now;
  return seconds;
}

}  // namespace

std::size_t RunQueryCommand(const std::string& databaseFile, const std::string& driverLibrary) {
  // The data set is declared last so that it goes first.
  TSQLConnection connection(nullptr);
  SetProfile(connection, databaseFile, driverLibrary);
  TSQLDataSet dataSet(nullptr);
  dataSet.SetSQLConnection(&connection);
  return QueryCommand(dataSet).size();
}

StepTimes TimeQuerySteps(const std::string& databaseFile, const std::string& driverLibrary) {
  StepTimes times;
  auto start = std::chrono::steady_clock::now();
  {
    auto connection = std::make_unique<TSQLConnection>(nullptr);
    SetProfile(*connection, databaseFile, driverLibrary);
    auto dataSet = std::make_unique<TSQLDataSet>(nullptr);
    dataSet->SetSQLConnection(connection.get());
    // Connecting explicitly keeps its cost out of the execute time.
    connection->SetConnected(true);
    times.connect = SecondsSince(start);
    dataSet->SetCommandText(kQueryStatement);
    dataSet->ExecSQL();
    times.execute = SecondsSince(start);
    dataSet->Open();
    times.open = SecondsSince(start);
    times.valueBytes = dataSet->FieldByName(kShownColumn).AsStringView().size();
    times.read = SecondsSince(start);
    // The data set goes first because it was given a pointer to the connection.
    dataSet.reset();
    connection.reset();
  }
  times.close = SecondsSince(start);
  return times;
}

}  // namespace bench

}  // namespace iv
