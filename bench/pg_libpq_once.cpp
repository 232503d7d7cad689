// The least possible libpq program doing the query command's work: connect,
// run the statement once as a cursor and close it unread, then run it again,
// fetch the first set of 20 rows, print the length of the first row's
// ISSUE_DATA, and close. The floor the driver is measured against.
//
// With --whole it does what a driver that brings whole results to the client
// does instead: the statement run plainly, twice, every row sent each time.

#include <libpq-fe.h>

#include <cstdio>
#include <cstring>

namespace {

bool Run(PGconn* connection, const char* sql, ExecStatusType wanted, PGresult** kept = nullptr) {
  PGresult* result = PQexec(connection, sql);
  const bool ok = PQresultStatus(result) == wanted;
  if (!ok) std::fprintf(stderr, "%s: %s", sql, PQerrorMessage(connection));
  if (ok && kept != nullptr) {
    *kept = result;
  } else {
    PQclear(result);
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const bool whole = argc == 3 && std::strcmp(argv[1], "--whole") == 0;
  if (argc != 2 && !whole) {
    std::fprintf(stderr, "usage: %s [--whole] CONNINFO\n", argv[0]);
    return 2;
  }
  PGconn* connection = PQconnectdb(argv[argc - 1]);
  if (PQstatus(connection) != CONNECTION_OK) {
    std::fprintf(stderr, "%s", PQerrorMessage(connection));
    return 1;
  }
  const char* declare = "DECLARE c NO SCROLL CURSOR FOR select * from zorud21";
  PGresult* rows = nullptr;
  const bool ok = whole ? Run(connection, "select * from zorud21", PGRES_TUPLES_OK) &&
                              Run(connection, "select * from zorud21", PGRES_TUPLES_OK, &rows) &&
                              Run(connection, "BEGIN", PGRES_COMMAND_OK)
                        : Run(connection, "BEGIN READ ONLY", PGRES_COMMAND_OK) &&
                              Run(connection, declare, PGRES_COMMAND_OK) &&
                              Run(connection, "COMMIT", PGRES_COMMAND_OK) &&
                              Run(connection, "BEGIN READ ONLY", PGRES_COMMAND_OK) &&
                              Run(connection, declare, PGRES_COMMAND_OK) &&
                              Run(connection, "FETCH FORWARD 20 FROM c", PGRES_TUPLES_OK, &rows);
  if (ok) {
    const int column = PQfnumber(rows, "issue_data");
    std::printf("%zu\n", PQntuples(rows) > 0 && column >= 0
                             ? std::strlen(PQgetvalue(rows, 0, column))
                             : std::size_t{0});
    PQclear(rows);
    Run(connection, "COMMIT", PGRES_COMMAND_OK);
  }
  PQfinish(connection);
  return ok ? 0 : 1;
}
