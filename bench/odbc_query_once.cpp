// Runs the query command once through a driver library named on the command
// line and prints the length of the value in bytes and the process's peak
// resident memory in kB: one process per measurement. The login comes from the environment
// (IV_BENCH_USER, IV_BENCH_PASSWORD), never from the command line.
//
//   odbc_query_once DRIVER_NAME LIBRARY ENTRY_POINT VENDOR_LIB DATABASE

#include <cstdio>
#include <exception>
#include <string>

#include "Press.h"
#include "ProcessFacts.h"

using namespace iv;

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s DRIVER_NAME LIBRARY ENTRY_POINT VENDOR_LIB DATABASE\n",
                 argv[0]);
    return 2;
  }
  try {
    const std::size_t size = bench::Press(
        {argv[1], argv[2], argv[3], argv[4]},
        {std::string("Database=") + argv[5], "User_Name=" + bench::EnvText("IV_BENCH_USER"),
         "Password=" + bench::EnvText("IV_BENCH_PASSWORD")});
    std::printf("%zu %ld\n", size, bench::PeakKilobytes());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
