#include "SqliteConnection.h"

#include <string>

#include "ReadOnlyOpening.h"
#include "SqliteCommand.h"
#include "SqliteStatus.h"
#include "ivleaf/Files.h"
#include "ivleaf/Library.h"
#include "ivleaf/ProgramFolder.h"
#include "ivleaf/TraceLine.h"

namespace sqlitedrv {

using ivleaf::ProgramFolder;

dbx::Status SqliteConnection::Open(const char* database, const char*, const char*) {
  const std::string name = database;
  if (name.empty()) return Fail(dbx::kDriverError, "No database file is named");
  std::string path = name;
  if (!ivleaf::IsAbsolutePath(name)) {
    // Never the current folder: a relative name belongs to the program's.
    const std::string folder = ProgramFolder();
    if (folder.empty()) {
      return Fail(dbx::kDriverError, std::string("The program's folder is unknown (") +
                                         ivleaf::ProgramFileSource() + ")");
    }
    path = folder + ivleaf::FolderSeparator() + name;
  }
  ivleaf::Trace("connect: database file ", path, " (read only)");
  // SQLite opens the file with a plain, blocking open(): a named pipe there
  // would wait for a writer for good, and a device would be read as a file.
  // A missing file is left to SQLite, which reports it in its own words.
  if (ivleaf::IsOtherThanRegularFile(path))
    return Fail(dbx::kDriverError, "The database " + path + " is not a regular file");
  // Read-only and without SQLITE_OPEN_CREATE: a missing file is an error,
  // never a new empty database. The path starts with "/", so it is taken
  // for a URI only where ReadOnlyOpening makes one of it. A writer's lock
  // is waited for (LockWait), then reported in SQLite's words.
  const Opening opening = ReadOnlyOpening(path);
  if (!opening.problem.empty()) return Fail(dbx::kDriverError, opening.problem);
  sqlite3* handle = nullptr;
  const int rc = api_.open_v2(opening.name.c_str(), &handle, opening.flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite's text does not name the file, and a relative Database was
    // taken from the program's folder: the text says which path was tried,
    // in the words of SQLite's own shell.
    const std::string message = "unable to open database \"" + path + "\": " +
                                (handle != nullptr ? api_.errmsg(handle) : api_.errstr(rc));
    api_.close_v2(handle);
    return Fail(SqliteStatus(rc), message);
  }
  auto opened = std::make_shared<Database>(api_, handle);
  api_.busy_handler(handle, &LockWait::OnBusy, &opened->lockWait());
  const std::lock_guard<std::mutex> lock(databaseMutex_);
  database_ = std::move(opened);
  return dbx::kSuccess;
}

dbx::Status SqliteConnection::setOption(dbx::ConnectionOption option, std::int64_t) {
  if (option == dbx::ConnectionOption::LockWaitStart && database_ != nullptr)
    database_->lockWait().StartShared();
  return dbx::kSuccess;
}

dbx::ISQLCommand* SqliteConnection::NewCommand() { return new SqliteCommand(database_); }

void SqliteConnection::Close() {
  std::shared_ptr<Database> closing;
  const std::lock_guard<std::mutex> lock(databaseMutex_);
  closing.swap(database_);
}

dbx::Status SqliteConnection::cancel() {
  std::shared_ptr<Database> database;
  {
    const std::lock_guard<std::mutex> lock(databaseMutex_);
    database = database_;
  }
  if (database != nullptr) api_.interrupt(database->handle());
  return dbx::kSuccess;
}

}  // namespace sqlitedrv
