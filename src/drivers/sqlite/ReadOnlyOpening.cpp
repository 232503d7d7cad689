#include "ReadOnlyOpening.h"

#include <algorithm>
#include <cstring>

#include "FileProbes.h"
#include "SqliteApi.h"

namespace sqlitedrv {

bool IsWalHeader(std::string_view header) {
  static constexpr std::string_view kMagic("SQLite format 3\0", 16);
  return header.size() == kDatabaseHeaderSize && header.starts_with(kMagic) && header[18] == 2 &&
         header[19] == 2;
}

std::string UriPath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || std::strchr("/-._~", c) != nullptr;
    if (plain && byte != 0) {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xF];
    }
  }
  return uri;
}

Opening ReadOnlyOpening(const std::string& path) {
  if (!InWalMode(path) || Exists(path + "-wal")) return {path, SQLITE_OPEN_READONLY, ""};
  // SQLite's "immutable" promises that nothing changes the file while it is
  // open; a writer that came anyway would be read half-written. Only a
  // read-only mount keeps that promise, and only there is it needed: a WAL
  // reader could create neither side file on it.
  if (OnReadOnlyMount(path)) {
    return {"file:" + UriPath(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, ""};
  }
  // Elsewhere SQLite makes the side files at the first read, and refuses it
  // in its own unclear words ("attempt to write a readonly database") where
  // the folder does not let it.
  const std::string folder = path.substr(0, std::max<std::size_t>(LastSeparator(path), 1));
  if (!FolderWritable(folder)) {
    return {path, SQLITE_OPEN_READONLY,
            "The WAL-mode database " + path + " has no -wal file, and SQLite cannot make " +
                "its -wal and -shm files in " + folder + ", which this user may not write"};
  }
  return {path, SQLITE_OPEN_READONLY, ""};
}

}  // namespace sqlitedrv
