#include "MysqlApi.h"

#include "dbxcommon/VendorLibrary.h"

namespace mysqldrv {
namespace {

// The functions the driver uses, by their names in the library.
void Bind(dbxcommon::FunctionBinder& bind, MysqlApi& api) {
  bind("mysql_init", &api.init);
  bind("mysql_options", &api.options);
  bind("mysql_ssl_set", &api.sslSet);
  bind("mysql_real_connect", &api.realConnect);
  bind("mysql_close", &api.close);
  bind("mariadb_cancel", &api.cancel);
  bind("mysql_errno", &api.errorNumber);
  bind("mysql_error", &api.error);
  bind("mysql_real_query", &api.realQuery);
  bind("mysql_next_result", &api.nextResult);
  bind("mysql_more_results", &api.moreResults);
  bind("mysql_use_result", &api.useResult);
  bind("mysql_field_count", &api.fieldCount);
  bind("mysql_affected_rows", &api.affectedRows);
  bind("mysql_num_fields", &api.numFields);
  bind("mysql_fetch_field_direct", &api.fetchFieldDirect);
  bind("mysql_fetch_row", &api.fetchRow);
  bind("mysql_fetch_row_start", &api.fetchRowStart);
  bind("mysql_fetch_row_cont", &api.fetchRowCont);
  bind("mysql_fetch_lengths", &api.fetchLengths);
  bind("mysql_free_result", &api.freeResult);
  bind("mysql_get_ssl_cipher", &api.sslCipher);
  bind("mysql_thread_id", &api.threadId);
  bind("mysql_get_socket", &api.socket);
}

}  // namespace

const MysqlApi* LoadMysqlApi(const std::string& vendorLib, std::string* problem) {
  // Bound at the first call: a client library and TLS library built without
  // BIND_NOW then load without binding the thousands of calls a session
  // mostly never makes. Libraries marked BIND_NOW are bound at load all the
  // same (Debian's libmariadb3 and libssl3: only zlib's few calls wait).
  return dbxcommon::LoadFunctionTable(vendorLib, Bind, problem, dbxcommon::Binding::AtFirstCall);
}

}  // namespace mysqldrv
