// The library's entry point: Firebird's client library, then a driver whose
// connections use it.

#include "FbApi.h"
#include "FbConnection.h"
#include "dbxcommon/DriverEntry.h"

// Loads the client library by the name `vendorLib`; a library that cannot be
// loaded, or lacks a function the driver uses, fails the call.
DBX_ENTRY_POINT dbx::Status getSQLDriverFIREBIRD(const char* vendorLib,
                                                 const char* /*errorResourceFile*/,
                                                 dbx::ISQLDriver** driver) {
  return dbxcommon::OpenDriver<fbdrv::FbConnection>(vendorLib, fbdrv::LoadFbApi, driver);
}
