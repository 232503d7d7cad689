// The library's entry point: MariaDB's client library, then a driver whose
// connections use it.

#include "MysqlApi.h"
#include "MysqlConnection.h"
#include "dbxcommon/DriverEntry.h"

// Loads the client library by the name `vendorLib`; a library that cannot be
// loaded, or lacks a function the driver uses, fails the call.
DBX_ENTRY_POINT dbx::Status getSQLDriverMYSQL(const char* vendorLib,
                                              const char* /*errorResourceFile*/,
                                              dbx::ISQLDriver** driver) {
  return dbxcommon::OpenDriver<mysqldrv::MysqlConnection>(vendorLib, mysqldrv::LoadMysqlApi,
                                                          driver);
}
