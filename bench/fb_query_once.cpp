// Runs the query command once through the Firebird driver on the database
// given (the Database value: host/port:path, or a file opened embedded; the
// login from the user's credentials file as for the stored profile) and
// prints the length of the value: one process per measurement of time and
// peak memory.

#include <cstdio>
#include <exception>
#include <string>

#include "Press.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATABASE\n", argv[0]);
    return 2;
  }
  try {
    std::printf("%zu\n", iv::bench::Press({"Firebird", IV_BENCH_FB_DRIVER_PATH,
                                           "getSQLDriverFIREBIRD", IV_BENCH_FB_VENDOR_LIB},
                                          {std::string("Database=") + argv[1]}));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
