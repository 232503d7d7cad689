#pragma once
// The command line: "--help" ("-h") and "--version" ("-V") print and end the
// program; Qt's standard options (-platform, -display, ...) are left for Qt to
// take; every other argument is ignored with a line on standard error, and
// the window opens.

#include <string>
#include <vector>

namespace iv {

enum class CommandLineRequest { OpenWindow, Help, Version };

// What the arguments ask for. The first of "--help" ("-h") and "--version"
// ("-V") counts; the value of a Qt option (-platform, -display, -style, ...) is
// never read as a request.
CommandLineRequest ReadCommandLine(int argc, const char* const* argv);

// True when the arguments choose a platform or a display for Qt themselves,
// so that no display variable is needed.
bool CommandLineChoosesDisplay(int argc, const char* const* argv);

// The program's name and the arguments that are not among Qt's documented
// standard options and their values: what Qt will leave, for the lines of
// the ignored arguments when Qt could not be started at all.
std::vector<const char*> WithoutQtOptions(int argc, const char* const* argv);

// One line for each of the arguments, "issueview: unknown option -x, ignored
// (...)" or "issueview: unexpected argument x, ignored (...)": for the
// arguments that Qt's application left once it had taken its own.
std::string IgnoredArgumentsText(int argc, const char* const* argv);

// The texts printed on standard output for Help and Version.
std::string UsageText();
std::string VersionText();

}  // namespace iv
