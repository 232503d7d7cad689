// The command line's rules: which arguments ask for the usage text or the
// version, and which choose a display for Qt.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace iv {

namespace {

struct ArgumentsCase {
  std::vector<const char*> arguments;  // after the program's name
  CommandLineRequest request;
  bool choosesDisplay;
};

class Arguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(Arguments, AskForWhatTheySay) {
  std::vector<const char*> argv{"issueview"};
  argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const int argc = static_cast<int>(argv.size());
  EXPECT_EQ(ReadCommandLine(argc, argv.data()), GetParam().request);
  EXPECT_EQ(CommandLineChoosesDisplay(argc, argv.data()), GetParam().choosesDisplay);
}

using R = CommandLineRequest;
INSTANTIATE_TEST_SUITE_P(
    Table, Arguments,
    ::testing::Values(
        ArgumentsCase{{}, R::OpenWindow, false}, ArgumentsCase{{"--help"}, R::Help, false},
        ArgumentsCase{{"-h"}, R::Help, false}, ArgumentsCase{{"--version"}, R::Version, false},
        ArgumentsCase{{"-V"}, R::Version, false}, ArgumentsCase{{"-v"}, R::OpenWindow, false},
        ArgumentsCase{{"-V", "-h"}, R::Version, false},
        ArgumentsCase{{"--version", "--help"}, R::Version, false},
        ArgumentsCase{{"report.db", "--help"}, R::Help, false},
        ArgumentsCase{{"-help"}, R::OpenWindow, false},
        ArgumentsCase{{"--helpme", "-version", "x"}, R::OpenWindow, false},
        ArgumentsCase{{"-platform", "offscreen"}, R::OpenWindow, true},
        ArgumentsCase{{"--platform", "wayland"}, R::OpenWindow, true},
        ArgumentsCase{{"-display", ":1", "--bogus"}, R::OpenWindow, true},
        ArgumentsCase{{"--display", ":1"}, R::OpenWindow, true},
        // A value is never read as a request.
        ArgumentsCase{{"-display", "--help"}, R::OpenWindow, true},
        // An option without its value chooses nothing.
        ArgumentsCase{{"-platform"}, R::OpenWindow, false},
        ArgumentsCase{{"-platformx", "y"}, R::OpenWindow, false},
        // Qt's other options with a value: neither a request nor a display.
        ArgumentsCase{{"-style", "--help"}, R::OpenWindow, false},
        ArgumentsCase{{"-qwindowtitle", "-V", "-display", ":1"}, R::OpenWindow, true},
        ArgumentsCase{{"-reverse", "--help"}, R::Help, false}));

// What Qt's documented options leave: the program's name and every other
// argument, in order; an option's value goes with it.
TEST(WithoutQtOptions, LeavesTheOtherArguments) {
  struct Case {
    std::vector<const char*> arguments;
    std::vector<std::string> left;
  };
  for (const Case& c : std::vector<Case>{
           {{}, {}},
           {{"-platform", "xcb", "--bogus", "-display", ":1", "x.db"}, {"--bogus", "x.db"}},
           {{"--style", "Fusion", "-style=Fusion", "-reverse", "-qmljsdebugger=port:1"}, {}},
           {{"-stylex", "-reversed", "-platform"}, {"-stylex", "-reversed"}},
       }) {
    std::vector<const char*> argv{"issueview"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const std::vector<const char*> left =
        WithoutQtOptions(static_cast<int>(argv.size()), argv.data());
    std::vector<std::string> expected{"issueview"};
    expected.insert(expected.end(), c.left.begin(), c.left.end());
    EXPECT_EQ(std::vector<std::string>(left.begin(), left.end()), expected);
  }
}

// What is left after Qt took its options: one line each, an option told
// from any other argument.
TEST(IgnoredArguments, GetOneLineEach) {
  struct Case {
    std::vector<const char*> arguments;
    std::string text;
  };
  const std::string see = ", ignored (issueview --help lists the options)\n";
  for (const Case& c : std::vector<Case>{
           {{}, ""},
           {{"--no-such-option"}, "issueview: unknown option --no-such-option" + see},
           {{"-x", "report.db"},
            "issueview: unknown option -x" + see + "issueview: unexpected argument report.db" +
                see},
           {{"-"}, "issueview: unexpected argument -" + see},
       }) {
    std::vector<const char*> argv{"issueview"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(IgnoredArgumentsText(static_cast<int>(argv.size()), argv.data()), c.text);
  }
}

TEST(CommandLineTexts, NameTheProgramAndItsVersion) {
  EXPECT_TRUE(UsageText().find("-V, --version") != std::string::npos) << UsageText();
  EXPECT_TRUE(UsageText().find("-h, --help") != std::string::npos) << UsageText();
  EXPECT_TRUE(UsageText().starts_with("Usage: issueview ")) << UsageText();
  EXPECT_EQ(VersionText(), "issueview " ISSUEVIEW_VERSION "\n");
}

}  // namespace

}  // namespace iv
