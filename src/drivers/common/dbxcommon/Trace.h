#pragma once
// The trace, for driver libraries: with ISSUEVIEW_TRACE set (to anything but
// "" or "0") a driver writes one line on standard error for each library it
// loads, in the same form as the program's own trace lines. A driver keeps
// this small copy because it must not link the program's code. Never a
// parameter's value: no password reaches the trace.

#include <sstream>
#include <string>

namespace dbxcommon {

// Whether tracing is on; read from the environment at each call.
bool Tracing();

// Writes "issueview: <line>\n" to standard error in one write.
void WriteTraceLine(const std::string& line);

// One trace line made of `parts`; nothing is built while tracing is off.
template <class... Parts>
void Trace(const Parts&... parts) {
  if (!Tracing()) return;
  std::ostringstream line;
  (line << ... << parts);
  WriteTraceLine(line.str());
}

// The file a library handle was loaded from (dlinfo), or "" when unknown.
std::string LoadedLibraryPath(void* library);

}  // namespace dbxcommon
