#include "MysqlCancel.h"

#include <chrono>
#include <memory>
#include <utility>

namespace mysqldrv {
namespace {

const char* NullIfEmpty(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// Logs in a second time and stops the statement of session `threadId`. Its
// waits are short: it is of no use once the connection has been shut down.
void Kill(const MysqlApi& api, const KillLogin& login, unsigned long threadId) {
  const HandleOwner handle(api, api.init(nullptr));
  if (!handle) return;
  const unsigned seconds = static_cast<unsigned>(
      std::chrono::duration_cast<std::chrono::seconds>(dbxcommon::CallCanceller::kBreakAfter)
          .count());
  api.options(handle.get(), MYSQL_OPT_CONNECT_TIMEOUT, &seconds);
  api.options(handle.get(), MYSQL_OPT_READ_TIMEOUT, &seconds);
  api.options(handle.get(), MYSQL_OPT_WRITE_TIMEOUT, &seconds);
  api.sslSet(handle.get(), nullptr, nullptr, nullptr, nullptr, nullptr);
  if (api.realConnect(handle.get(), NullIfEmpty(login.host.host), login.user.c_str(),
                      login.password.Plain().text.c_str(), nullptr, login.host.port,
                      NullIfEmpty(login.host.socket), 0) != nullptr) {
    // A number the server gave: nothing from outside reaches the text.
    const std::string kill = "KILL QUERY " + std::to_string(threadId);
    api.realQuery(handle.get(), kill.data(), kill.size());
  }
}

}  // namespace

dbxcommon::CallCanceller::Request KillRequest(const MysqlApi& api, MYSQL* handle, KillLogin login) {
  const unsigned long threadId = api.threadId(handle);
  // The login and the library (never unloaded) live as long as the request.
  auto shared = std::make_shared<const KillLogin>(std::move(login));
  return [table = &api, shared, threadId] { Kill(*table, *shared, threadId); };
}

}  // namespace mysqldrv
