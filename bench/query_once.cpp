// Runs the query command once on the database file given and prints the
// length of the value in bytes: one process per measurement of peak memory.

#include <cstdio>
#include <exception>

#include "QueryRun.h"

using namespace iv;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATABASE_FILE\n", argv[0]);
    return 2;
  }
  try {
    std::printf("%zu\n", bench::RunQueryCommand(bench::AbsolutePath(argv[1])));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
