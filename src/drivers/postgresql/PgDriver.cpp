// The library's entry point: libpq, then a driver whose connections use it.

#include "PgApi.h"
#include "PgConnection.h"
#include "dbxcommon/DriverEntry.h"

// Loads libpq by the name `vendorLib`; a library that cannot be loaded, or
// lacks a function the driver uses, fails the call.
DBX_ENTRY_POINT dbx::Status getSQLDriverPOSTGRESQL(const char* vendorLib,
                                                   const char* /*errorResourceFile*/,
                                                   dbx::ISQLDriver** driver) {
  return dbxcommon::OpenDriver<pgdrv::PgConnection>(vendorLib, pgdrv::LoadPgApi, driver);
}
