#include "PgCancel.h"

#include <memory>

namespace pgdrv {

void Canceller::Arm(PGconn* connection) {
  PGcancel* made = api_.getCancel(connection);
  if (made == nullptr) {
    CallCanceller::Arm(connection, api_.socket(connection), nullptr);
    return;
  }
  const PgApi* api = &api_;
  // The request object lives until PQcancel returns, whatever the session
  // does meanwhile; so does the library (never unloaded).
  std::shared_ptr<PGcancel> request(made, [api](PGcancel* cancel) { api->freeCancel(cancel); });
  CallCanceller::Arm(connection, api_.socket(connection), [api, request] {
    char error[256] = {};
    api->cancel(request.get(), error, sizeof error);
  });
}

}  // namespace pgdrv
