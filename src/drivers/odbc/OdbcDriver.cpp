// The library's entry point: the ODBC driver manager, then a driver whose
// connections use it.

#include "OdbcApi.h"
#include "OdbcConnection.h"
#include "dbxcommon/DriverEntry.h"

// Loads the ODBC driver manager by the name `vendorLib` (libodbc.so.2); a
// library that cannot be loaded, or lacks a function the driver uses, fails
// the call.
DBX_ENTRY_POINT dbx::Status getSQLDriverODBC(const char* vendorLib,
                                             const char* /*errorResourceFile*/,
                                             dbx::ISQLDriver** driver) {
  return dbxcommon::OpenDriver<odbcdrv::OdbcConnection>(vendorLib, odbcdrv::LoadOdbcApi, driver);
}
