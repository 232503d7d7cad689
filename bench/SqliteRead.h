#pragma once
// The floor of the query command: SQLite itself, in process, opening the file
// and stepping "select * from zorud21" once, as the sqlite3 shell does.

#include <cstddef>
#include <string>

namespace iv {

namespace bench {

// Opens `databaseFile` read-only, steps the statement once and returns the
// size of the "ISSUE_DATA" value of the first row, which SQLite holds then.
std::size_t ReadFirstValueWithSqlite(const std::string& databaseFile);

}  // namespace bench

}  // namespace iv
