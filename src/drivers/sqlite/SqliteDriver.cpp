// The library's entry point: SQLite's client library, then a driver whose
// connections use it.

#include "SqliteApi.h"
#include "SqliteConnection.h"
#include "dbxcommon/DriverEntry.h"

// Loads SQLite's client library by the name `vendorLib`; a library that
// cannot be loaded, or lacks a function the driver uses, fails the call.
DBX_ENTRY_POINT dbx::Status getSQLDriverSQLITE(const char* vendorLib,
                                               const char* /*errorResourceFile*/,
                                               dbx::ISQLDriver** driver) {
  return dbxcommon::OpenDriver<sqlitedrv::SqliteConnection>(vendorLib, sqlitedrv::LoadSqliteApi,
                                                            driver);
}
