/*
 * Writes a prefixed line to standard error; write() may take only part, so the loop sends the
 * rest, and an error drops it.
 */
#include <unistd.h>

#include "ivleaf/TraceLine.h"

namespace ivleaf {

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
