#pragma once
// How a database file is handed to SQLite for reading, so that reading it
// leaves no file behind. A database in WAL mode is read through its -wal file
// and the -shm index beside it, which a reader creates when they are missing
// and, being read-only, cannot remove again. When the -wal file is missing,
// the main file holds every committed row, and SQLite's "immutable" opening
// reads it without the two files; otherwise the -wal file must be read, and
// the files that are already there stay as they are.

#include <string>

namespace sqlitedrv {

struct Opening {
  std::string name;  // the file name or URI for sqlite3_open_v2
  int flags;         // SQLITE_OPEN_READONLY, with SQLITE_OPEN_URI for a URI
};

// The opening of the database file `path` (absolute) for reading only.
Opening ReadOnlyOpening(const std::string& path);

// `path` as the path of a "file:" URI: every byte but letters, digits, "/"
// and "-._~" written as %HH.
std::string UriPath(const std::string& path);

}  // namespace sqlitedrv
