#include "MysqlCancel.h"

#include <memory>
#include <utility>

namespace mysqldrv {
namespace {

const char* NullIfEmpty(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// Logs in a second time and stops the statement of session `threadId`. Its
// waits are short: it is of no use once the connection has been shut down.
void Kill(const MysqlApi& api, const KillLogin& login, unsigned long threadId) {
  MYSQL* handle = api.init(nullptr);
  if (handle == nullptr) return;
  const unsigned seconds = static_cast<unsigned>(
      std::chrono::duration_cast<std::chrono::seconds>(Canceller::kBreakAfter).count());
  api.options(handle, MYSQL_OPT_CONNECT_TIMEOUT, &seconds);
  api.options(handle, MYSQL_OPT_READ_TIMEOUT, &seconds);
  api.options(handle, MYSQL_OPT_WRITE_TIMEOUT, &seconds);
  api.sslSet(handle, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (api.realConnect(handle, NullIfEmpty(login.host.host), login.user.c_str(),
                      login.password.Plain().text.c_str(), nullptr, login.host.port,
                      NullIfEmpty(login.host.socket), 0) != nullptr) {
    // A number the server gave: nothing from outside reaches the text.
    const std::string kill = "KILL QUERY " + std::to_string(threadId);
    api.realQuery(handle, kill.data(), kill.size());
  }
  api.close(handle);
}

}  // namespace

void Canceller::Arm(MYSQL* handle, KillLogin login) {
  const unsigned long threadId = api_.threadId(handle);
  // The login and the library (never unloaded) live as long as the request.
  auto shared = std::make_shared<const KillLogin>(std::move(login));
  CallCanceller::Arm(handle, static_cast<dbxcommon::Socket>(api_.socket(handle)),
                     [api = &api_, shared, threadId] { Kill(*api, *shared, threadId); });
}

}  // namespace mysqldrv
