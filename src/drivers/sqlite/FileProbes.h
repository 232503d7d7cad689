#pragma once
// What the SQLite driver asks the system about a database file before it
// chooses how to open it (ReadOnlyOpening.h), on Linux and on Windows.

#include <cstddef>
#include <string>
#include <string_view>

namespace sqlitedrv {

// The database header's first bytes, as far as they tell WAL mode.
inline constexpr std::size_t kDatabaseHeaderSize = 20;

// `header` (the first kDatabaseHeaderSize bytes of a file) is a database's
// in WAL mode: "SQLite format 3\0", then at offsets 18 and 19 the file
// format's write and read versions, 2 for WAL mode (ReadOnlyOpening.cpp).
bool IsWalHeader(std::string_view header);

// The file's header says WAL mode (write and read versions 2); read without
// blocking, so that a named pipe in place of the file does not hang here.
bool InWalMode(const std::string& path);

// Something (a link included) is at `path`.
bool Exists(const std::string& path);

// `path` lies on a file system mounted read-only (Windows: a read-only
// volume).
bool OnReadOnlyMount(const std::string& path);

// This user may make files in `folder`.
bool FolderWritable(const std::string& folder);

// The position of the last folder separator of `path` ("/"; on Windows "/"
// or "\"), or npos.
std::size_t LastSeparator(const std::string& path);

}  // namespace sqlitedrv
