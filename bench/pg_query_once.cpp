// Runs the query command once through the PostgreSQL driver on the
// connection given (a Database value: a name, URI or key=value pairs; the
// login from libpq's environment) and prints the length of the value: one
// process per measurement of time and peak memory. A value that cannot be
// held prints "Out of memory.", as the program's box says.

#include <cstdio>
#include <exception>
#include <new>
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
    connection.SetDriverName("PostgreSQL");
    connection.SetLibraryName(IV_BENCH_PG_DRIVER_PATH);
    connection.SetGetDriverFunc("getSQLDriverPOSTGRESQL");
    connection.SetVendorLib(IV_BENCH_PG_VENDOR_LIB);
    connection.SetKeepConnection(false);
    connection.SetLoginPrompt(false);
    connection.Params().Assign(
        {std::string("Database=") + argv[1], "RowsetSize=20", "BlobSize=-1"});
    TSQLDataSet dataSet(nullptr);
    dataSet.SetSQLConnection(&connection);
    const std::string_view value = QueryCommand(dataSet);
    std::printf("%zu\n", value.size());
  } catch (const std::bad_alloc&) {
    // What the program's box says.
    std::printf("Out of memory.\n");
    return 3;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
