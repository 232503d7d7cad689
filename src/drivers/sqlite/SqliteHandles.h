#pragma once
// Owners of SQLite's database and statement handles. A statement holds its
// database, so the database closes only after its last statement is gone,
// whatever order the driver's objects are released in.

#include <cstdint>
#include <memory>

#include "LockWait.h"
#include "SqliteApi.h"

namespace sqlitedrv {

class Database {
 public:
  Database(const SqliteApi& api, sqlite3* handle) : api_(api), handle_(handle) {}
  ~Database() { api_.close_v2(handle_); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const SqliteApi& api() const { return api_; }
  sqlite3* handle() const { return handle_; }
  // The bound on the waits for a writer's lock; SQLite's busy handler
  // (installed by whoever opened the handle) reads it.
  LockWait& lockWait() { return lockWait_; }

 private:
  const SqliteApi& api_;
  sqlite3* handle_;
  LockWait lockWait_;
};

class Statement {
 public:
  Statement(std::shared_ptr<Database> database, sqlite3_stmt* handle)
      : database_(std::move(database)), handle_(handle) {}
  ~Statement() { database_->api().finalize(handle_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  const SqliteApi& api() const { return database_->api(); }
  sqlite3* database() const { return database_->handle(); }
  sqlite3_stmt* handle() const { return handle_; }
  LockWait& lockWait() const { return database_->lockWait(); }

  // Counts the runs of the statement: a cursor belongs to one run, and is
  // stale once the statement has been run again.
  std::uint64_t run() const { return run_; }
  void StartRun() { ++run_; }

 private:
  std::shared_ptr<Database> database_;
  sqlite3_stmt* handle_;
  std::uint64_t run_ = 0;
};

}  // namespace sqlitedrv
