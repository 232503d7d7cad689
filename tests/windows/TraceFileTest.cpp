// The trace on Windows: a windowed program has no standard error, so the
// lines are appended to %LOCALAPPDATA%\issueview\trace.log, made with its
// folder when missing.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ivleaf/TraceLine.h"

namespace iv {

namespace {

namespace fs = std::filesystem;

// Points LOCALAPPDATA at a fresh temporary folder, switches tracing through ISSUEVIEW_TRACE, and
// compares the log file that ivleaf::Trace leaves there. The process id in the folder's name keeps
// test processes running at once apart. Both variables must be set before Trace is called.
class TraceFile : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("iv-trace-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    _wputenv_s(L"LOCALAPPDATA", folder_.wstring().c_str());
  }
  void TearDown() override {
    // An empty value removes the variable, so tracing does not stay on for later tests.
    _putenv_s("ISSUEVIEW_TRACE", "");
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::string Content() const {
    // Binary mode keeps "\r\n" as written; a missing file reads as "".
    std::ifstream in(folder_ / "issueview" / "trace.log", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path folder_;
};

TEST_F(TraceFile, LinesAreAppendedWhileTracingIsOn) {
  _putenv_s("ISSUEVIEW_TRACE", "1");
  ivleaf::Trace("registry key ", "HKEY_CURRENT_USER\\Software", ": read");
  ivleaf::Trace("second ", 2);
  EXPECT_EQ(Content(),
            "issueview: registry key HKEY_CURRENT_USER\\Software: read\r\nissueview: second 2\r\n");
}

TEST_F(TraceFile, NothingIsWrittenWhileTracingIsOff) {
  // The first round runs with the variable unset, the second with "0".
  for (const char* off : {"", "0"}) {
    _putenv_s("ISSUEVIEW_TRACE", off);
    ivleaf::Trace("not written");
  }
  EXPECT_FALSE(fs::exists(folder_ / "issueview" / "trace.log"));
}

}  // namespace

}  // namespace iv
