#include "FbDatabaseName.h"

#include <charconv>

namespace fbdrv {
namespace {

int PortNumber(std::string_view text) {
  int port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // The whole text must be a number: "3051x" stops at the x and gives 0.
  return error == std::errc() && end == text.data() + text.size() ? port : 0;
}

}  // namespace

int ServerPort(std::string_view database) {
  constexpr std::string_view kInet = "inet://";
  if (database.substr(0, kInet.size()) == kInet) {
    const std::string_view rest = database.substr(kInet.size());
    const std::string_view server = rest.substr(0, rest.find('/'));
    const std::size_t colon = server.rfind(':');
    return colon == std::string_view::npos ? kDefaultPort : PortNumber(server.substr(colon + 1));
  }
  const std::size_t colon = database.find(':');
  // No server, or a drive letter.
  if (colon == std::string_view::npos || colon < 2) return 0;
  const std::string_view server = database.substr(0, colon);
  const std::size_t slash = server.find('/');
  if (slash == std::string_view::npos) return kDefaultPort;
  // "db1/3051:/data/a.fdb" leaves "db1/3051" as the server, hence 3051.
  return PortNumber(server.substr(slash + 1));
}

}  // namespace fbdrv
