// The least possible program doing the query command's work on SQLite, the
// yardstick the command is measured against side by side: open the file
// read-only; prepare and step the statement, reset it (the execute
// operation, its result released unread); prepare and step it again and take
// the first row's "ISSUE_DATA" where SQLite holds it (the opening and the
// field's value, which the field lends without a copy). Prints the length of
// the value.

#include <sqlite3.h>

#include <cstdio>

namespace {

// Prepares "select * from zorud21" and takes its first step; null on failure.
sqlite3_stmt* FirstStep(sqlite3* database) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(database, "select * from zorud21", -1, &statement, nullptr) != SQLITE_OK) {
    return nullptr;
  }
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  return statement;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATABASE_FILE\n", argv[0]);
    return 2;
  }
  sqlite3* database = nullptr;
  if (sqlite3_open_v2(argv[1], &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n", sqlite3_errmsg(database));
    sqlite3_close_v2(database);
    return 1;
  }
  sqlite3_stmt* executed = FirstStep(database);
  if (executed == nullptr) {
    std::fprintf(stderr, "%s\n", sqlite3_errmsg(database));
    sqlite3_close_v2(database);
    return 1;
  }
  sqlite3_reset(executed);
  sqlite3_finalize(executed);

  sqlite3_stmt* opened = FirstStep(database);
  if (opened == nullptr) {
    std::fprintf(stderr, "%s\n", sqlite3_errmsg(database));
    sqlite3_close_v2(database);
    return 1;
  }
  int column = 0;
  while (column < sqlite3_column_count(opened) &&
         sqlite3_stricmp(sqlite3_column_name(opened, column), "ISSUE_DATA") != 0) {
    ++column;
  }
  int size = 0;
  if (column < sqlite3_column_count(opened)) {
    // The pointer is taken before the size, as SQLite's documentation asks.
    const void* data = sqlite3_column_blob(opened, column);
    size = data != nullptr ? sqlite3_column_bytes(opened, column) : 0;
  }
  std::printf("%d\n", size);
  sqlite3_finalize(opened);
  sqlite3_close_v2(database);
  return 0;
}
