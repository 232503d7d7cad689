// Runs the query command once through the MariaDB/MySQL driver on the server
// given (HostName and Database values, the login from the user's credentials
// file as for the stored profile) and prints the length of the value: one
// process per measurement of time and peak memory.

#include <cstdio>
#include <exception>
#include <string>

#include "data/SQLConnection.h"
#include "data/SQLDataSet.h"
#include "db/Commands.h"

using namespace iv;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s HOSTNAME DATABASE\n", argv[0]);
    return 2;
  }
  try {
    // The data set is declared last so that it goes first.
    TSQLConnection connection(nullptr);
    connection.SetDriverName("MySQL");
    connection.SetLibraryName(IV_BENCH_MYSQL_DRIVER_PATH);
    connection.SetGetDriverFunc("getSQLDriverMYSQL");
    connection.SetVendorLib(IV_BENCH_MYSQL_VENDOR_LIB);
    connection.SetKeepConnection(false);
    connection.SetLoginPrompt(false);
    connection.Params().Assign({std::string("HostName=") + argv[1],
                                std::string("Database=") + argv[2], "RowsetSize=20",
                                "BlobSize=-1"});
    TSQLDataSet dataSet(nullptr);
    dataSet.SetSQLConnection(&connection);
    const std::string_view value = QueryCommand(dataSet);
    std::printf("%zu\n", value.size());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
