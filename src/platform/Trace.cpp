#include "platform/Trace.h"

#include <unistd.h>

#include <cstdlib>
#include <iomanip>
#include <map>

namespace iv {

bool Tracing() {
  const char* value = std::getenv("ISSUEVIEW_TRACE");
  return value != nullptr && value[0] != '\0' && std::string_view(value) != "0";
}

void WriteTraceLine(const std::string& line) {
  const std::string text = "issueview: " + line + "\n";
  // One write, so that lines of two processes on one terminal never mix.
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(STDERR_FILENO, text.data() + written, text.size() - written);
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

void WriteTraceLineOnChange(std::string_view topic, const std::string& line) {
  static auto& last = *new std::map<std::string, std::string, std::less<>>;
  const auto it = last.find(topic);
  if (it != last.end() && it->second == line) return;
  last.insert_or_assign(std::string(topic), line);
  WriteTraceLine(line);
}

TraceStatement::TraceStatement(std::string_view what, std::string_view sql)
    : what_(what), sql_(sql), tracing_(Tracing()) {
  if (tracing_) started_ = std::chrono::steady_clock::now();
}

TraceStatement::~TraceStatement() {
  if (!tracing_) return;
  const std::chrono::duration<double, std::milli> took =
      std::chrono::steady_clock::now() - started_;
  Trace("statement ", what_, ": \"", sql_, "\" took ", std::fixed, std::setprecision(3),
        took.count(), " ms");
}

}  // namespace iv
