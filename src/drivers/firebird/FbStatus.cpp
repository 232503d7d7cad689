/*
 * Reads status vectors by walking their clusters, and leaves the wording of messages to the client
 * library. ConnectionLost is a series of HasCode searches, one per code.
 */
#include "FbStatus.h"

#include <array>

namespace fbdrv {

bool HasCode(const IscStatus* status, IscStatus code) {
  // Moves a whole cluster at a time, so that an argument's value is not mistaken for a cluster
  // type.
  for (int i = 0; i < kStatusLength && status[i] != arg::kEnd;) {
    const IscStatus type = status[i];
    if ((type == arg::kGds || type == arg::kWarning) && i + 1 < kStatusLength &&
        status[i + 1] == code) {
      return true;
    }
    // A counted string has its length, then its address.
    i += type == arg::kCString ? 3 : 2;
  }
  return false;
}

bool ConnectionLost(const IscStatus* status) {
  for (const IscStatus code :
       {code::kNetworkError, code::kNetReadErr, code::kNetWriteErr, code::kConnLost,
        code::kLostDbConnection, code::kShutdown, code::kAttShutdown}) {
    if (HasCode(status, code)) return true;
  }
  return false;
}

std::string StatusText(const FbApi& api, const IscStatus* status) {
  std::string text;
  std::array<char, 1024> line{};
  const IscStatus* rest = status;
  // Each call moves `rest` past the message it wrote; 0 means none is left.
  while (api.interpret(line.data(), static_cast<unsigned>(line.size()), &rest) > 0) {
    if (!text.empty()) text.append("\n");
    text.append(line.data());
  }
  return text;
}

}  // namespace fbdrv
