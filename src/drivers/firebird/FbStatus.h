#pragma once
// The status vector every engine call fills: whether it holds a failure,
// which error codes it names, and its text in the engine's own words.

#include <string>

#include "FbApi.h"

namespace fbdrv {

// The vector names error `code` among its clusters.
bool HasCode(const IscStatus* status, IscStatus code);

// The failure tells that the attachment is gone: the network failed, the
// server or the database was shut down, the connection was lost.
bool ConnectionLost(const IscStatus* status);

// The messages of the vector, one a line, as the engine words them
// (fb_interpret); empty when it holds none.
std::string StatusText(const FbApi& api, const IscStatus* status);

}  // namespace fbdrv
