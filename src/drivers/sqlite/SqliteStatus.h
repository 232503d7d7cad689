#pragma once
// The status of a failure that SQLite reported.

#include "dbx/DbxDriver.h"

namespace sqlitedrv {

// The status of a failure that SQLite reported with result code `code`: the
// driver's own range, so that its message is asked for.
inline dbx::Status SqliteStatus(int code) {
  return dbx::kDriverError + (code > 0 && code < 0x10000 ? code : 0);
}

}  // namespace sqlitedrv
