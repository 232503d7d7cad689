#pragma once
// The trace: with ISSUEVIEW_TRACE set (to anything but "" or "0") the program
// writes one line on standard error for each file it reads, each library it
// loads and each statement it sends, so that a user sees which file and which
// library were used without reading code. The boxes keep their own texts; the
// trace is where the reasons go. Callers hand over names, paths and
// statements, never a parameter's value: no password reaches the trace.

#include <chrono>
#include <sstream>
#include <string>
#include <string_view>

#include "ivleaf/TraceLine.h"

namespace iv {

// The trace line itself is the leaf library's, which the drivers share.
using ivleaf::Trace;
using ivleaf::Tracing;
using ivleaf::WriteTraceLine;

// Writes the line unless it is the last one written under `topic`.
void WriteTraceLineOnChange(std::string_view topic, const std::string& line);

// As Trace, for a fact that is looked up anew at each use (the registry file,
// a configuration file's path): the line is written only when it differs from
// the last one under `topic`, so a connect that locates the driver file for
// each of its entries says once where it is.
template <class... Parts>
void TraceOnChange(std::string_view topic, const Parts&... parts) {
  if (!Tracing()) return;
  std::ostringstream line;
  (line << ... << parts);
  WriteTraceLineOnChange(topic, line.str());
}

// Traces a statement with the time from construction to destruction:
// "statement <what>: "<sql>" took <ms> ms". `what` and `sql` must outlive it.
class TraceStatement {
 public:
  TraceStatement(std::string_view what, std::string_view sql);
  ~TraceStatement();
  TraceStatement(const TraceStatement&) = delete;
  TraceStatement& operator=(const TraceStatement&) = delete;

 private:
  std::string_view what_;
  std::string_view sql_;
  bool tracing_;
  std::chrono::steady_clock::time_point started_;
};

}  // namespace iv
