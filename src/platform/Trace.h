#pragma once
// The trace: with ISSUEVIEW_TRACE set (to anything but "" or "0") the program
// writes one line on standard error for each file it reads, each library it
// loads, the target it connects to and each statement it sends, and each
// failure with the text that its box shows, so that a user sees what was used
// and what went wrong without reading code, and can paste it into a report.
// Callers hand over names, paths and statements, never a password.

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

// Inside a catch block: the text that the error box shows for the error
// being handled ("Out of memory." for a failed allocation, "" for an error of
// no framework class, whose box is empty).
std::string HandledErrorText();

// Inside a catch block: writes "<step> failed: <the text the box shows>".
void TraceFailure(std::string_view step);

// One run of a statement for the trace, with its time from construction to
// Answered (or to the end when that is not called) and how it ended:
//   "<step>: "<sql>" ran in <ms> ms<outcome>"  (Succeeded)
//   "<step>: "<sql>" failed: <the text the box shows>"  (Failed, in a catch block)
// At most one line; `step` and `sql` must outlive it.
class TraceStatement {
 public:
  TraceStatement(std::string_view step, std::string_view sql);
  TraceStatement(const TraceStatement&) = delete;
  TraceStatement& operator=(const TraceStatement&) = delete;

  // The driver has answered the run: the time is taken here.
  void Answered();
  void Succeeded(std::string_view outcome);
  void Failed();

 private:
  std::string_view step_;
  std::string_view sql_;
  bool tracing_;
  bool written_ = false;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point answered_;
};

}  // namespace iv
