// Where a driver takes the engine's client library from: a relative name with
// a "/" from the program's folder, never the current one, whatever is planted
// there. The build puts a copy of SQLite's library at lib/libsqlite3.so.0
// beside this test program and a planted library (IV_PLANTED_LIBRARY) that
// leaves a mark when it is loaded.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "dbx/DbxDriver.h"
#include "dbx/DbxPtr.h"
#include "dbxcommon/VendorLibrary.h"
#include "support/DriverLibrary.h"

namespace iv {

namespace {

namespace fs = std::filesystem;

struct PathCase {
  const char* name;
  std::string expected;  // "{folder}" stands for the program's folder
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class VendorLibraryPath : public testing::TestWithParam<PathCase> {};

TEST_P(VendorLibraryPath, FollowsTheRule) {
  std::string expected = GetParam().expected;
  if (const auto at = expected.find("{folder}"); at != std::string::npos)
    expected.replace(at, 8, fs::read_symlink("/proc/self/exe").parent_path().string());
  std::string problem;
  EXPECT_EQ(dbxcommon::VendorLibraryPath(GetParam().name, &problem), expected);
  EXPECT_EQ(problem, "");
}

INSTANTIATE_TEST_SUITE_P(
    Names, VendorLibraryPath,
    testing::Values(PathCase{"libsqlite3.so.0", "libsqlite3.so.0"},  // the system's search
                    PathCase{"/usr/lib/libsqlite3.so.0", "/usr/lib/libsqlite3.so.0"},
                    PathCase{"lib/libsqlite3.so.0", "{folder}/lib/libsqlite3.so.0"},
                    PathCase{"./libsqlite3.so.0", "{folder}/./libsqlite3.so.0"},
                    PathCase{"../lib/libsqlite3.so.0", "{folder}/../lib/libsqlite3.so.0"}));

struct LoadCase {
  const char* vendorLib;
  const char* planted;  // where the planted library goes in the current folder
  bool loads;
  const char* loadedFrom;  // the file the library is mapped from, below the program's folder
};

void PrintTo(const LoadCase& c, std::ostream* os) {
  *os << '"' << c.vendorLib << "\" with " << c.planted << " planted";
}

// Runs in a fresh current folder that holds the planted library.
class DriverVendorLib : public testing::TestWithParam<LoadCase> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "iv-vendorlib-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    fs::create_directories((folder_ / GetParam().planted).parent_path());
    fs::copy_file(IV_PLANTED_LIBRARY, folder_ / GetParam().planted);
    saved_ = fs::current_path();
    fs::current_path(folder_);
    unsetenv("IV_PLANTED_LIBRARY_RAN");
  }
  void TearDown() override {
    fs::current_path(saved_);
    fs::remove_all(folder_);
  }

  fs::path folder_;
  fs::path saved_;
};

dbx::GetDriverFunc DriverEntry() {
  return drivertest::DriverEntry(IV_SQLITE_DRIVER_PATH, "getSQLDriverSQLITE");
}

bool Mapped(const fs::path& file) {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find(" " + file.string() + "\n") != std::string::npos;
}

// An empty entry in LD_LIBRARY_PATH ("a::b", a trailing ":") asks the system's
// loader to search the current folder for a plain name.
bool LibraryPathSearchesTheCurrentFolder() {
  const char* path = getenv("LD_LIBRARY_PATH");
  if (path == nullptr) return false;
  const std::string entries = std::string(":") + path + ":";
  return entries.find("::") != std::string::npos;
}

TEST_P(DriverVendorLib, NeverLoadsTheLibraryInTheCurrentFolder) {
  const LoadCase& c = GetParam();
  if (std::string(c.vendorLib).find('/') == std::string::npos &&
      LibraryPathSearchesTheCurrentFolder())
    GTEST_SKIP() << "LD_LIBRARY_PATH has an empty entry, which searches the current folder";
  const dbx::GetDriverFunc entry = DriverEntry();
  ASSERT_NE(entry, nullptr) << dlerror();
  dbx::ISQLDriver* driver = nullptr;
  const dbx::Status status = entry(c.vendorLib, "", &driver);
  const dbx::Owned<dbx::ISQLDriver> owned(driver);
  EXPECT_EQ(getenv("IV_PLANTED_LIBRARY_RAN"), nullptr) << "the planted library was loaded";
  EXPECT_EQ(status == dbx::kSuccess, c.loads) << "status " << status;
  EXPECT_EQ(driver != nullptr, c.loads);
  if (c.loadedFrom[0] != '\0') {
    const fs::path program = fs::read_symlink("/proc/self/exe");
    EXPECT_TRUE(Mapped(program.parent_path() / c.loadedFrom)) << c.loadedFrom << " not loaded";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Planted, DriverVendorLib,
    testing::Values(
        // The same relative name in both folders: the program's is taken.
        LoadCase{"lib/libsqlite3.so.0", "lib/libsqlite3.so.0", true, "lib/libsqlite3.so.0"},
        // Only in the current folder: not loaded at all.
        LoadCase{"planted/libsqlite3.so.0", "planted/libsqlite3.so.0", false, ""},
        LoadCase{"./libsqlite3.so.0", "libsqlite3.so.0", false, ""},
        // A plain name goes to the system's search order, which leaves out the
        // current folder (unless LD_LIBRARY_PATH has an empty entry).
        LoadCase{"libsqlite3.so.0", "libsqlite3.so.0", true, ""}));

// A named pipe beside the program where the library is named: refused at
// once, never handed to the loader, whose open() would wait for a writer.
TEST(DriverVendorLibNotAFile, NamedPipeIsRefused) {
  const fs::path folder =
      fs::read_symlink("/proc/self/exe").parent_path() / ("pipe-" + std::to_string(getpid()));
  fs::create_directories(folder);
  ASSERT_EQ(mkfifo((folder / "libsqlite3.so.0").c_str(), 0600), 0);
  const dbx::GetDriverFunc entry = DriverEntry();
  ASSERT_NE(entry, nullptr) << dlerror();
  dbx::ISQLDriver* driver = nullptr;
  const std::string vendorLib = folder.filename().string() + "/libsqlite3.so.0";
  EXPECT_NE(entry(vendorLib.c_str(), "", &driver), dbx::kSuccess);
  EXPECT_EQ(driver, nullptr);
  fs::remove_all(folder);
}

// A client library that lacks a function the driver uses: the driver fails
// with no text of its own (the program's box keeps its fixed text), and the
// trace says why.
TEST(DriverVendorLibIncomplete, TheReasonGoesToTheTrace) {
  const dbx::GetDriverFunc entry = DriverEntry();
  ASSERT_NE(entry, nullptr) << dlerror();
  setenv("ISSUEVIEW_TRACE", "1", 1);
  testing::internal::CaptureStderr();
  dbx::ISQLDriver* driver = nullptr;
  const dbx::Status status = entry("libc.so.6", "", &driver);
  const std::string trace = testing::internal::GetCapturedStderr();
  unsetenv("ISSUEVIEW_TRACE");
  EXPECT_NE(status, dbx::kSuccess);
  EXPECT_EQ(driver, nullptr);
  EXPECT_NE(trace.find("issueview: vendor library libc.so.6: cannot be used: the library has no "
                       "function sqlite3_open_v2\n"),
            std::string::npos)
      << trace;
}

}  // namespace

}  // namespace iv
