// The least ODBC program doing the query command's work: connect with a
// connection string, run "select * from zorud21" once and close its result
// unread, run it again, fetch the first row in a set of 20 and read the
// value of ISSUE_DATA whole. Linked with the driver manager directly. Prints
// the length of the value in bytes and the peak resident memory in kB; the login comes from
// IV_BENCH_USER and IV_BENCH_PASSWORD.
//
//   odbc_floor CONNECTION_STRING

#include <sql.h>
#include <sqlext.h>
#include <strings.h>

#include <cstdio>
#include <string>

#include "ProcessFacts.h"

namespace {

bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

int Failed(SQLSMALLINT type, SQLHANDLE handle, const char* what) {
  SQLCHAR state[6] = {}, message[1024] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length);
  std::fprintf(stderr, "%s: %s %s\n", what, state, message);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CONNECTION_STRING\n", argv[0]);
    return 2;
  }
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  std::string connection = argv[1];
  connection += ";UID=" + iv::bench::EnvText("IV_BENCH_USER") +
                ";PWD=" + iv::bench::EnvText("IV_BENCH_PASSWORD");
  if (!Ok(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(connection.data()), SQL_NTS,
                           nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT))) {
    return Failed(SQL_HANDLE_DBC, dbc, "connect");
  }
  auto* sql = const_cast<SQLCHAR*>(reinterpret_cast<const SQLCHAR*>("select * from zorud21"));
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
  if (!Ok(SQLExecDirect(stmt, sql, SQL_NTS))) return Failed(SQL_HANDLE_STMT, stmt, "execute");
  SQLCloseCursor(stmt);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);

  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
  if (!Ok(SQLPrepare(stmt, sql, SQL_NTS)) || !Ok(SQLExecute(stmt))) {
    return Failed(SQL_HANDLE_STMT, stmt, "open");
  }
  SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN{20}), 0);
  SQLULEN fetched = 0;
  SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
  std::string value;
  const SQLRETURN rc = SQLFetch(stmt);
  if (Ok(rc)) {
    SQLSetPos(stmt, 1, SQL_POSITION, SQL_LOCK_NO_CHANGE);
    SQLSMALLINT columns = 0;
    SQLNumResultCols(stmt, &columns);
    SQLUSMALLINT shown = 0;
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(columns) && shown == 0; ++i) {
      SQLCHAR name[256] = {};
      SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
      SQLULEN size = 0;
      SQLDescribeCol(stmt, i, name, sizeof name, &length, &type, &size, &digits, &nullable);
      if (strcasecmp(reinterpret_cast<char*>(name), "ISSUE_DATA") == 0) shown = i;
    }
    char part[65536];
    for (SQLLEN indicator = 0;;) {
      const SQLRETURN got = SQLGetData(stmt, shown, SQL_C_CHAR, part, sizeof part, &indicator);
      if (!Ok(got) || indicator == SQL_NULL_DATA) break;
      const SQLLEN room = sizeof part - 1;
      value.append(part, indicator == SQL_NO_TOTAL || indicator > room ? room : indicator);
      if (got == SQL_SUCCESS) break;
    }
  } else if (rc != SQL_NO_DATA) {
    return Failed(SQL_HANDLE_STMT, stmt, "fetch");
  }
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  std::printf("%zu %ld\n", value.size(), iv::bench::PeakKilobytes());
  return 0;
}
