// The least possible libpq program doing the query command's work: connect,
// declare the statement as a cursor in a read-only transaction and end it
// unread, declare it again, fetch the first set of 20 rows in binary form,
// take the first row's ISSUE_DATA where the result holds it (the field's
// value, which the field lends without a copy) and print its length. Each
// statement group is one round trip; nothing else is sent. The floor the
// driver is measured against, for rows and for bytea alike.
//
// With --whole it does what a driver that brings whole results to the client
// does instead: the statement run plainly, twice, every row sent each time.

#include <libpq-fe.h>

#include <cstdio>
#include <cstring>

namespace {

PGresult* Run(PGconn* connection, const char* sql, ExecStatusType wanted, int format = 0) {
  PGresult* result = PQexecParams(connection, sql, 0, nullptr, nullptr, nullptr, nullptr, format);
  if (PQresultStatus(result) == wanted) return result;
  std::fprintf(stderr, "%s: %s", sql, PQerrorMessage(connection));
  PQclear(result);
  return nullptr;
}

// Several statements in one round trip (simple protocol): true when all ran.
bool RunAll(PGconn* connection, const char* sql) {
  PGresult* result = PQexec(connection, sql);
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  if (!ok) std::fprintf(stderr, "%s: %s", sql, PQerrorMessage(connection));
  PQclear(result);
  return ok;
}

bool Keep(PGresult* result) {
  PQclear(result);
  return result != nullptr;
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
  PGresult* rows = nullptr;
  bool ok = false;
  if (whole) {
    ok = Keep(Run(connection, "select * from zorud21", PGRES_TUPLES_OK)) &&
         (rows = Run(connection, "select * from zorud21", PGRES_TUPLES_OK)) != nullptr;
  } else {
    ok = RunAll(connection,
                "BEGIN READ ONLY; DECLARE c NO SCROLL CURSOR FOR select * from zorud21") &&
         RunAll(connection,
                "COMMIT; BEGIN READ ONLY; DECLARE c NO SCROLL CURSOR FOR select * from zorud21") &&
         (rows = Run(connection, "FETCH FORWARD 20 FROM c", PGRES_TUPLES_OK, 1)) != nullptr;
  }
  if (ok) {
    const int column = PQfnumber(rows, "issue_data");
    int size = 0;
    if (PQntuples(rows) > 0 && column >= 0 && PQgetvalue(rows, 0, column) != nullptr)
      size = PQgetlength(rows, 0, column);
    std::printf("%d\n", size);
    PQclear(rows);
  }
  PQfinish(connection);
  return ok ? 0 : 1;
}
