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

#include "Press.h"
#include "Rounds.h"

using namespace iv;

namespace {

// One press on the server `hostName`, database `database`.
std::size_t Press(const char* hostName, const char* database) {
  return bench::Press(
      {"MySQL", IV_BENCH_MYSQL_DRIVER_PATH, "getSQLDriverMYSQL", IV_BENCH_MYSQL_VENDOR_LIB},
      {std::string("HostName=") + hostName, std::string("Database=") + database});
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
