#pragma once
// One whole query command on an SQLite database file: a fresh connection and
// data set, the command itself (open, execute once, open the data set, read
// "ISSUE_DATA" as text), then both components destroyed, which closes the
// data set and the connection.

#include <cstddef>
#include <string>

namespace iv {

namespace bench {

// The SQLite driver library this program was built with; IV_BENCH_DRIVER
// overrides it.
std::string DriverLibraryPath();

// Runs the query command once on `databaseFile` (an absolute path) and
// returns the length of the value's text, taken while the data set holds it.
std::size_t RunQueryCommand(const std::string& databaseFile,
                            const std::string& driverLibrary = DriverLibraryPath());

// Wall time in seconds of each step of one query command, the same steps as
// RunQueryCommand, taken apart: connecting, executing once, opening the data
// set, reading the value as text, and destroying the components.
struct StepTimes {
  double connect = 0, execute = 0, open = 0, read = 0, close = 0;
  std::size_t valueBytes = 0;
};
StepTimes TimeQuerySteps(const std::string& databaseFile,
                         const std::string& driverLibrary = DriverLibraryPath());

// `file` made absolute against the current directory.
std::string AbsolutePath(const std::string& file);

}  // namespace bench

}  // namespace iv
