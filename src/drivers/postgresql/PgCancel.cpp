#include "PgCancel.h"

#include <memory>

namespace pgdrv {

dbxcommon::CallCanceller::Request CancelRequest(const PgApi& api, PGconn* connection) {
  PGcancel* made = api.getCancel(connection);
  if (made == nullptr) return nullptr;
  const PgApi* table = &api;
  // The request object lives until PQcancel returns, whatever the session
  // does meanwhile; so does the library (never unloaded).
  std::shared_ptr<PGcancel> request(made, [table](PGcancel* cancel) { table->freeCancel(cancel); });
  return [table, request] {
    char error[256] = {};
    table->cancel(request.get(), error, sizeof error);
  };
}

}  // namespace pgdrv
