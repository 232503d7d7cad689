#include "SqliteConnection.h"

#include <sys/stat.h>

#include <string>

#include "ReadOnlyOpening.h"
#include "SqliteCommand.h"
#include "dbxcommon/MetaData.h"
#include "dbxcommon/VendorLibrary.h"

namespace sqlitedrv {
namespace {

// How long a statement waits for a writer's lock before it fails with
// "database is locked", as other readers of a shared database wait.
constexpr int kBusyTimeoutMilliseconds = 5000;

}  // namespace

using dbxcommon::ProgramFolder;

void SqliteConnection::release() { delete this; }

dbx::Status SqliteConnection::setOption(dbx::ConnectionOption option, std::int64_t value) {
  if (option == dbx::ConnectionOption::BlobSize) blobSize_ = value;
  return dbx::kSuccess;
}

dbx::Status SqliteConnection::setStringOption(dbx::ConnectionOption, const char*) {
  return dbx::kSuccess;
}

dbx::Status SqliteConnection::connect(const char* database, const char*, const char*) {
  if (database_ != nullptr) return Fail(dbx::kDriverError, "The connection is already open");
  const std::string name = database != nullptr ? database : "";
  if (name.empty()) return Fail(dbx::kDriverError, "No database file is named");
  std::string path = name;
  if (name.front() != '/') {
    // Never the current folder: a relative name belongs to the program's.
    const std::string folder = ProgramFolder();
    if (folder.empty()) {
      return Fail(dbx::kDriverError, "The program's folder is unknown (/proc/self/exe)");
    }
    path = folder + "/" + name;
  }
  // SQLite opens the file with a plain, blocking open(): a named pipe there
  // would wait for a writer for good, and a device would be read as a file.
  // A missing file is left to SQLite, which reports it in its own words.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return Fail(dbx::kDriverError, "The database " + path + " is not a regular file");
  // Read-only and without SQLITE_OPEN_CREATE: a missing file is an error,
  // never a new empty database. The path starts with "/", so it is taken
  // for a URI only where ReadOnlyOpening makes one of it. A writer's lock
  // is waited for (busy timeout), then reported in SQLite's words.
  const Opening opening = ReadOnlyOpening(path);
  if (!opening.problem.empty()) return Fail(dbx::kDriverError, opening.problem);
  sqlite3* handle = nullptr;
  const int rc = api_.open_v2(opening.name.c_str(), &handle, opening.flags, nullptr);
  if (rc != SQLITE_OK) {
    const std::string message = handle != nullptr ? api_.errmsg(handle) : api_.errstr(rc);
    api_.close_v2(handle);
    return Fail(SqliteStatus(rc), message);
  }
  database_ = std::make_shared<Database>(api_, handle);
  api_.busy_timeout(handle, kBusyTimeoutMilliseconds);
  return dbx::kSuccess;
}

dbx::Status SqliteConnection::disconnect() {
  database_.reset();
  return dbx::kSuccess;
}

dbx::Status SqliteConnection::getSQLMetaData(dbx::ISQLMetaData** metaData) {
  *metaData = new dbxcommon::MetaData;
  return dbx::kSuccess;
}

dbx::Status SqliteConnection::getSQLCommand(dbx::ISQLCommand** command) {
  *command = nullptr;
  if (database_ == nullptr) return Fail(dbx::kDriverError, "The connection is not open");
  *command = new SqliteCommand(database_);
  return dbx::kSuccess;
}

}  // namespace sqlitedrv
