/*
 * Tracing is on when ISSUEVIEW_TRACE is set, not empty and not "0".
 */
#include "ivleaf/TraceLine.h"

#include <cstdlib>
#include <string_view>

namespace ivleaf {

bool Tracing() {
  const char* value = std::getenv("ISSUEVIEW_TRACE");
  return value != nullptr && value[0] != '\0' && std::string_view(value) != "0";
}

}  // namespace ivleaf
