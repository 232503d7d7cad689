#pragma once
// Statements run as the administrator of a MariaDB test server, through its
// script (mariadb_server.sh sql), for what the test role may not do.

#include <stdio.h>

#include <string>

namespace mariadbtest {

// Runs `sql` on `database` of the server in `folder` (a folder of
// mariadb_server.sh, the script at IV_MARIADB_SERVER). True when it ran;
// *out (if given) gets what it printed, tab-separated lines, and *error the
// script's output on a failure.
inline bool AdminSql(const std::string& folder, const std::string& sql, const std::string& database,
                     std::string* out, std::string* error) {
  const std::string command = std::string("'") + IV_MARIADB_SERVER + "' sql '" + folder + "' " +
                              database + " 2>&1 <<'IV_SQL'\n" + sql + "\nIV_SQL\n";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    *error = "cannot run " + command;
    return false;
  }
  std::string printed;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) printed.append(buffer, n);
  const bool ran = pclose(pipe) == 0;
  if (!ran) *error = sql + ": " + printed;
  if (out != nullptr) *out = std::move(printed);
  return ran;
}

}  // namespace mariadbtest
