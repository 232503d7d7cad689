// Runs the query command once through the PostgreSQL driver on the
// connection given (a Database value: a name, URI or key=value pairs; the
// login from libpq's environment) and prints the length of the value: one
// process per measurement of time and peak memory. A value that cannot be
// held prints "Out of memory.", as the program's box says.

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "Press.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATABASE\n", argv[0]);
    return 2;
  }
  try {
    std::printf("%zu\n", iv::bench::Press({"PostgreSQL", IV_BENCH_PG_DRIVER_PATH,
                                           "getSQLDriverPOSTGRESQL", IV_BENCH_PG_VENDOR_LIB},
                                          {std::string("Database=") + argv[1]}));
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
