/*
 * Writes trace lines to standard error, tells whether an environment variable asks for them, and
 * finds the path a library was loaded from.
 */
#include "dbxcommon/Trace.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace dbxcommon {

bool Tracing() {
  const char* value = std::getenv("ISSUEVIEW_TRACE");
  // Any other text turns tracing on, even "false".
  return value != nullptr && value[0] != '\0' && std::string_view(value) != "0";
}

void WriteTraceLine(const std::string& line) {
  const std::string text = "issueview: " + line + "\n";
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(STDERR_FILENO, text.data() + written, text.size() - written);
    // A write may take just part of the text, hence the loop; on an error the rest is dropped.
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

std::string LoadedLibraryPath(void* library) {
  link_map* map = nullptr;
  if (library == nullptr || dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
      map->l_name == nullptr)
    return {};
  return map->l_name;
}

}  // namespace dbxcommon
