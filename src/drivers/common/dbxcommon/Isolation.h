#pragma once
// TransIsolation as every driver reads it: the option's number becomes one
// of the interface's levels, and a server engine that takes the SQL
// standard's words for a level gets them here. An engine turns the level
// into its own statement or attribute, nothing more.

#include <cstdint>

#include "dbx/DbxDriver.h"

namespace dbxcommon {

// The level TransIsolation's `value` names; a number that names none is
// ReadCommitted, the interface's default.
inline dbx::IsolationLevel IsolationOf(std::int64_t value) {
  switch (static_cast<dbx::IsolationLevel>(value)) {
    case dbx::IsolationLevel::RepeatableRead:
      return dbx::IsolationLevel::RepeatableRead;
    case dbx::IsolationLevel::DirtyRead:
      return dbx::IsolationLevel::DirtyRead;
    case dbx::IsolationLevel::ReadCommitted:
      break;
  }
  return dbx::IsolationLevel::ReadCommitted;
}

// The SQL standard's words for `level`: "READ COMMITTED", "REPEATABLE READ",
// "READ UNCOMMITTED" (a dirty read).
inline const char* IsolationWords(dbx::IsolationLevel level) {
  switch (level) {
    case dbx::IsolationLevel::RepeatableRead:
      return "REPEATABLE READ";
    case dbx::IsolationLevel::DirtyRead:
      return "READ UNCOMMITTED";
    case dbx::IsolationLevel::ReadCommitted:
      break;
  }
  return "READ COMMITTED";
}

}  // namespace dbxcommon
