#pragma once
// The part of SQLite's C interface that the driver uses, found at run time in
// the client library named by the connection's VendorLib. Types, constants
// and signatures follow SQLite's public C API documentation.

#include <cstdint>
#include <string>

namespace sqlitedrv {

struct sqlite3;
struct sqlite3_stmt;

inline constexpr int SQLITE_OK = 0;
inline constexpr int SQLITE_ROW = 100;
inline constexpr int SQLITE_DONE = 101;

inline constexpr int SQLITE_OPEN_READONLY = 0x00000001;
inline constexpr int SQLITE_OPEN_URI = 0x00000040;

// Storage classes of a value (sqlite3_column_type).
inline constexpr int SQLITE_INTEGER = 1;
inline constexpr int SQLITE_FLOAT = 2;
inline constexpr int SQLITE_TEXT = 3;
inline constexpr int SQLITE_BLOB = 4;
inline constexpr int SQLITE_NULL = 5;

struct SqliteApi {
  int (*open_v2)(const char* filename, sqlite3** db, int flags, const char* vfs);
  int (*close_v2)(sqlite3* db);
  void (*interrupt)(sqlite3* db);
  int (*busy_handler)(sqlite3* db, int (*handler)(void* context, int tries), void* context);
  const char* (*errmsg)(sqlite3* db);
  const char* (*errstr)(int code);
  int (*prepare_v2)(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** stmt,
                    const char** tail);
  int (*step)(sqlite3_stmt* stmt);
  int (*reset)(sqlite3_stmt* stmt);
  int (*finalize)(sqlite3_stmt* stmt);
  int (*changes)(sqlite3* db);
  int (*column_count)(sqlite3_stmt* stmt);
  const char* (*column_name)(sqlite3_stmt* stmt, int column);
  const char* (*column_decltype)(sqlite3_stmt* stmt, int column);
  int (*column_type)(sqlite3_stmt* stmt, int column);
  std::int64_t (*column_int64)(sqlite3_stmt* stmt, int column);
  double (*column_double)(sqlite3_stmt* stmt, int column);
  const unsigned char* (*column_text)(sqlite3_stmt* stmt, int column);
  const void* (*column_blob)(sqlite3_stmt* stmt, int column);
  int (*column_bytes)(sqlite3_stmt* stmt, int column);
};

// The entry points of the client library `vendorLib`, loaded with dlopen
// (never unloaded) the first time it is asked for. Null when the library
// cannot be loaded or lacks one of them; *problem then says why.
const SqliteApi* LoadSqliteApi(const std::string& vendorLib, std::string* problem);

}  // namespace sqlitedrv
