// Runs the query command through the MariaDB/MySQL driver on the server
// given (HostName and Database values, the login from the user's credentials
// file as for the stored profile) and prints the length of the value: one
// process per measurement of time and peak memory. With --rounds the program
// stays up and runs it once per line read (Rounds.h): the work of a press in
// a running program, the driver and the client library loaded once.

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "Rounds.h"
#include "data/SQLConnection.h"
#include "data/SQLDataSet.h"
#include "db/Commands.h"

using namespace iv;

namespace {

// One press: a fresh connection and data set, the query command, then both
// destroyed, which closes the data set and the connection (KeepConnection
// false). Returns the value's length, taken while the data set holds it.
std::size_t Press(const char* hostName, const char* database) {
  // The data set is declared last so that it goes first.
  TSQLConnection connection(nullptr);
  connection.SetDriverName("MySQL");
  connection.SetLibraryName(IV_BENCH_MYSQL_DRIVER_PATH);
  connection.SetGetDriverFunc("getSQLDriverMYSQL");
  connection.SetVendorLib(IV_BENCH_MYSQL_VENDOR_LIB);
  connection.SetKeepConnection(false);
  connection.SetLoginPrompt(false);
  connection.Params().Assign({std::string("HostName=") + hostName,
                              std::string("Database=") + database, "RowsetSize=20", "BlobSize=-1"});
  TSQLDataSet dataSet(nullptr);
  dataSet.SetSQLConnection(&connection);
  return QueryCommand(dataSet).size();
}

}  // namespace

int main(int argc, char** argv) {
  const bool rounds = argc == 4 && std::strcmp(argv[1], "--rounds") == 0;
  if (argc != 3 && !rounds) {
    std::fprintf(stderr, "usage: %s [--rounds] HOSTNAME DATABASE\n", argv[0]);
    return 2;
  }
  const char* hostName = argv[argc - 2];
  const char* database = argv[argc - 1];
  try {
    if (rounds)
      bench::ServeRounds([&] { return Press(hostName, database); });
    else
      std::printf("%zu\n", Press(hostName, database));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
