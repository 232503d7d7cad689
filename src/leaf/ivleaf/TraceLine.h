#pragma once
// The trace line: with ISSUEVIEW_TRACE set (to anything but "" or "0") the
// program and its driver libraries write lines on standard error, each
// "issueview: <line>" (on Windows also, since a windowed program has no
// standard error of its own, at the end of %LOCALAPPDATA%\issueview\trace.log),
// so that a user sees which file and which library were
// used without reading code. Callers hand over names, paths and statements,
// never a parameter's value: no password reaches the trace.

#include <sstream>
#include <string>

namespace ivleaf {

// Whether tracing is on; read from the environment at each call.
bool Tracing();

// Writes "issueview: <line>\n" to standard error (and on Windows to the
// trace file) in one write, so that lines of two processes never mix.
void WriteTraceLine(const std::string& line);

// One trace line made of `parts` (anything that streams); nothing is built
// while tracing is off.
template <class... Parts>
void Trace(const Parts&... parts) {
  if (!Tracing()) return;
  std::ostringstream line;
  (line << ... << parts);
  WriteTraceLine(line.str());
}

}  // namespace ivleaf
