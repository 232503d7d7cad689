// Runs the query command once through a driver library named on the command
// line and prints the length of the value in bytes and the process's peak
// resident memory in kB: one process per measurement. The login comes from the environment
// (IV_BENCH_USER, IV_BENCH_PASSWORD), never from the command line.
//
//   odbc_query_once DRIVER_NAME LIBRARY ENTRY_POINT VENDOR_LIB DATABASE

#include <cstdio>
#include <exception>
#include <string>

#include "ProcessFacts.h"
#include "data/SQLConnection.h"
#include "data/SQLDataSet.h"
#include "db/Commands.h"

using namespace iv;

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s DRIVER_NAME LIBRARY ENTRY_POINT VENDOR_LIB DATABASE\n",
                 argv[0]);
    return 2;
  }
  try {
    // The data set is declared last so that it goes first.
    TSQLConnection connection(nullptr);
    connection.SetDriverName(argv[1]);
    connection.SetLibraryName(argv[2]);
    connection.SetGetDriverFunc(argv[3]);
    connection.SetVendorLib(argv[4]);
    connection.SetKeepConnection(false);
    connection.SetLoginPrompt(false);
    connection.Params().Assign(
        {std::string("Database=") + argv[5], "User_Name=" + bench::EnvText("IV_BENCH_USER"),
         "Password=" + bench::EnvText("IV_BENCH_PASSWORD"), "RowsetSize=20", "BlobSize=-1"});
    TSQLDataSet dataSet(nullptr);
    dataSet.SetSQLConnection(&connection);
    const std::string_view value = QueryCommand(dataSet);
    std::printf("%zu %ld\n", value.size(), bench::PeakKilobytes());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
