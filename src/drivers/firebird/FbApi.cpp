/*
 * Fills the driver's table of Firebird entry points by looking each one up by name in the client
 * library. LoadFbApi passes Bind to the shared loader, which calls it once the library is open;
 * the first name not found stops the lookups, and the caller gets null with the problem text.
 */
#include "FbApi.h"

#include "dbxcommon/VendorLibrary.h"

namespace fbdrv {
namespace {

// The functions the driver uses, by their names in the library.
void Bind(dbxcommon::FunctionBinder& bind, FbApi& api) {
  bind("isc_attach_database", &api.attachDatabase);
  bind("isc_detach_database", &api.detachDatabase);
  bind("isc_start_transaction", &api.startTransaction);
  bind("isc_commit_transaction", &api.commitTransaction);
  bind("isc_rollback_transaction", &api.rollbackTransaction);
  bind("isc_dsql_allocate_statement", &api.allocateStatement);
  bind("isc_dsql_prepare", &api.prepare);
  bind("isc_dsql_describe", &api.describe);
  bind("isc_dsql_sql_info", &api.sqlInfo);
  bind("isc_dsql_execute", &api.execute);
  bind("isc_dsql_fetch", &api.fetch);
  bind("isc_dsql_free_statement", &api.freeStatement);
  bind("isc_open_blob2", &api.openBlob2);
  bind("isc_blob_info", &api.blobInfo);
  bind("isc_get_segment", &api.getSegment);
  bind("isc_close_blob", &api.closeBlob);
  bind("fb_interpret", &api.interpret);
  bind("fb_cancel_operation", &api.cancelOperation);
}

}  // namespace

// The table is kept under the exact vendorLib text, so asking again returns the same pointer; a
// failed load is not kept and is tried anew.
const FbApi* LoadFbApi(const std::string& vendorLib, std::string* problem) {
  return dbxcommon::LoadFunctionTable(vendorLib, Bind, problem);
}

}  // namespace fbdrv
