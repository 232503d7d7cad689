#include "platform/Trace.h"

#include <cstdlib>
#include <iomanip>
#include <map>

namespace iv {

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
