/*
 * Sorts the command-line arguments into requests, Qt's options and the rest, and builds the texts
 * to print. One option table drives the scans, which step over an option's separate value so that
 * it is not read as an argument itself. Nothing is kept between calls and argv is left unchanged.
 * The list from WithoutQtOptions has the same layout as argv, so IgnoredArgumentsText can take it.
 */
#include "app/CommandLine.h"

#include <string_view>
#include <vector>

namespace iv {

namespace {

// Qt takes its options with one dash or two.
std::string_view QtOptionName(std::string_view argument) {
  // Drops one dash only: "--style" becomes "-style" and matches the table, while "---style"
  // becomes "--style" and does not.
  if (argument.starts_with("--")) argument.remove_prefix(1);
  return argument;
}

// The standard options that Qt's documentation lists for QGuiApplication and
// QApplication (qt6options(7)), and whether the next argument is their value;
// each is also taken as "-name=value".
struct QtOption {
  std::string_view name;
  bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"-platform", true},        {"-platformpluginpath", true},
    {"-platformtheme", true},   {"-plugin", true},
    {"-qwindowgeometry", true}, {"-qwindowicon", true},
    {"-qwindowtitle", true},    {"-session", true},
    {"-display", true},         {"-geometry", true},
    {"-style", true},           {"-stylesheet", true},
    {"-widgetcount", false},    {"-reverse", false},
    {"-qmljsdebugger", false},  {"-dialogs", false},
    {"-fontengine", false},
};

const QtOption* FindQtOption(std::string_view argument) {
  const std::string_view name = QtOptionName(argument);
  for (const QtOption& option : kQtOptions) {
    if (name == option.name) return &option;
    // The length test keeps the index below in range, and the "=" test tells apart names that
    // share a beginning: "-stylesheet" is not taken for "-style", but "-style=x" is.
    if (name.size() > option.name.size() && name.starts_with(option.name) &&
        name[option.name.size()] == '=')
      return &option;
  }
  return nullptr;
}

// True for a Qt option whose value is the next argument.
bool TakesValue(std::string_view argument) {
  const QtOption* option = FindQtOption(argument);
  // Equal lengths mean there is no "=value" part. "-style=x" carries its value, so the argument
  // after it is still read on its own.
  return option != nullptr && option->takesValue &&
         QtOptionName(argument).size() == option->name.size();
}

bool ChoosesDisplay(std::string_view argument) {
  const std::string_view name = QtOptionName(argument);
  return name == "-platform" || name == "-display";
}

}  // namespace

CommandLineRequest ReadCommandLine(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") return CommandLineRequest::Help;
    if (argument == "--version" || argument == "-V") return CommandLineRequest::Version;
    // In "-style --help" this skips "--help", which is the style's value, and the window opens.
    if (TakesValue(argument)) ++i;
  }
  return CommandLineRequest::OpenWindow;
}

bool CommandLineChoosesDisplay(int argc, const char* const* argv) {
  // Stops before the last argument, since an option standing there has no value after it.
  for (int i = 1; i + 1 < argc; ++i) {
    if (ChoosesDisplay(argv[i])) return true;
    if (TakesValue(argv[i])) ++i;
  }
  return false;
}

std::vector<const char*> WithoutQtOptions(int argc, const char* const* argv) {
  std::vector<const char*> left;
  // The program's name keeps slot 0, because IgnoredArgumentsText starts at index 1.
  if (argc > 0) left.push_back(argv[0]);
  for (int i = 1; i < argc; ++i) {
    if (FindQtOption(argv[i]) == nullptr) {
      left.push_back(argv[i]);
    } else if (TakesValue(argv[i])) {
      ++i;
    }
  }
  return left;
}

std::string IgnoredArgumentsText(int argc, const char* const* argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // A lone "-" counts as an unexpected argument, and the size test also keeps front() off an
    // empty one.
    const bool option = argument.size() > 1 && argument.front() == '-';
    text.append(option ? "issueview: unknown option " : "issueview: unexpected argument ");
    text.append(argument);
    text.append(", ignored (issueview --help lists the options)\n");
  }
  return text;
}

std::string UsageText() {
  return "Usage: issueview [Qt options]\n"
         "       issueview -h | --help | -V | --version\n"
         "\n"
         "Opens the window Form1: Button1 connects with the section OracleConnection of\n"
         "dbxconnections.ini and the driver named in dbxdrivers.ini; Button2 shows the\n"
         "column ISSUE_DATA of the first row of \"select * from zorud21\".\n"
         "\n"
         "Options:\n"
         "  -platform <name>   Qt's platform plugin (xcb, wayland, offscreen, ...)\n"
         "  -display <display> the X display to open\n"
         "  -h, --help         print this text\n"
         "  -V, --version      print the version\n"
         "Qt's other standard options are taken by Qt; any other argument is ignored\n"
         "with a line on standard error, and the window opens.\n"
         "\n"
         "ISSUEVIEW_TRACE=1 writes what the program reads, loads and connects to, and every\n"
         "failure, to standard error.\n"
         "See issueview(1) for the files it reads, and /usr/share/doc/issueview for a\n"
         "guide and example configurations for every engine.\n";
}

// The pieces join at compile time, so ISSUEVIEW_VERSION must be a string literal.
std::string VersionText() { return "issueview " ISSUEVIEW_VERSION "\n"; }

}  // namespace iv
