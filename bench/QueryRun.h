#pragma once
// One whole query command on an SQLite database file: a fresh connection and
// data set, the command itself (open, execute once, open the data set, read
// "ISSUE_DATA" as text), then both components destroyed, which closes the
// data set and the connection.

#include <string>

namespace bench {

// The SQLite driver library this program was built with; IV_BENCH_DRIVER
// overrides it.
std::string DriverLibraryPath();

// Runs the query command once on `databaseFile` (an absolute path) and
// returns the text of the value.
std::string RunQueryCommand(const std::string& databaseFile,
                            const std::string& driverLibrary = DriverLibraryPath());

// `file` made absolute against the current directory.
std::string AbsolutePath(const std::string& file);

}  // namespace bench
