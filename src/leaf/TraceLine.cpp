#include "ivleaf/TraceLine.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace ivleaf {

bool Tracing() {
  const char* value = std::getenv("ISSUEVIEW_TRACE");
  return value != nullptr && value[0] != '\0' && std::string_view(value) != "0";
}

void WriteTraceLine(const std::string& line) {
  const std::string text = "issueview: " + line + "\n";
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(STDERR_FILENO, text.data() + written, text.size() - written);
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

}  // namespace ivleaf
