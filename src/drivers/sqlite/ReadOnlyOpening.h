#pragma once
// How a database file is handed to SQLite for reading. Every reader opens it
// as SQLite's own read-only readers do, with SQLite's locking, so that a
// writer that comes while it reads can never change a page under it. A
// database in WAL mode is read through its -wal file and the -shm index
// beside it, which SQLite creates when they are missing and a read-only
// reader cannot remove again. Only a WAL database on a file system mounted
// read-only, without a -wal file, is opened "immutable" (no locks, no side
// files): SQLite could make neither file there, and nothing can write the
// database through that mount. Elsewhere, one whose folder the user may not
// write is refused with a text that says so.

#include <string>

namespace sqlitedrv {

struct Opening {
  std::string name;     // the file name or URI for sqlite3_open_v2
  int flags;            // SQLITE_OPEN_READONLY, with SQLITE_OPEN_URI for a URI
  std::string problem;  // why SQLite could not read the file, when it could not
};

// The opening of the database file `path` (absolute) for reading only.
Opening ReadOnlyOpening(const std::string& path);

// `path` as the path of a "file:" URI: every byte but letters, digits, "/"
// and "-._~" written as %HH.
std::string UriPath(const std::string& path);

}  // namespace sqlitedrv
