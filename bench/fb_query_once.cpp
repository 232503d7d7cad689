// Runs the query command once through the Firebird driver on the database
// given (the Database value: host/port:path, or a file opened embedded; the
// login from the user's credentials file as for the stored profile) and
// prints the length of the value: one process per measurement of time and
// peak memory.

#include <cstdio>
#include <exception>
#include <string>

#include "data/SQLConnection.h"
#include "data/SQLDataSet.h"
#include "db/Commands.h"

using namespace iv;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATABASE\n", argv[0]);
    return 2;
  }
  try {
    // The data set is declared last so that it goes first.
    TSQLConnection connection(nullptr);
    connection.SetDriverName("Firebird");
    connection.SetLibraryName(IV_BENCH_FB_DRIVER_PATH);
    connection.SetGetDriverFunc("getSQLDriverFIREBIRD");
    connection.SetVendorLib(IV_BENCH_FB_VENDOR_LIB);
    connection.SetKeepConnection(false);
    connection.SetLoginPrompt(false);
    connection.Params().Assign(
        {std::string("Database=") + argv[1], "RowsetSize=20", "BlobSize=-1"});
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
