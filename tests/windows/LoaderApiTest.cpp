// The loader on Windows (LoadLibraryExW), by the same rules as on Linux: the
// program's folder first, then the system's folders, never the current
// folder; "\" and "/" both separate folders. The program's folder from
// GetModuleFileNameW; the driver base's rule for the client library.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "dbxcommon/VendorLibrary.h"
#include "ivleaf/Library.h"
#include "ivleaf/Wide.h"
#include "platform/Loader.h"
#include "platform/ProgramPath.h"

namespace iv {

// DLLs built beside this test (see CMakeLists.txt): "ivprobe_beside.dll" in
// the program's folder (origin 1), "probe\ivprobe_sub.dll" in a folder below
// it (origin 2), and IV_PROBE_ELSEWHERE (origin 3) outside it.

namespace {

namespace fs = std::filesystem;

using ProbeFunction = int (*)();

// Asks the library itself which copy it is. -1 stands for one without the function and matches no
// origin used here.
int OriginOf(void* library) {
  auto* function = reinterpret_cast<ProbeFunction>(FindFunction(library, "ProbeOrigin"));
  return function == nullptr ? -1 : function();
}

// The probe elsewhere as Windows names it (the build gives a path of the
// build machine's, which wine shows on drive Z:).
std::string Elsewhere() {
  wchar_t full[MAX_PATH];
  const DWORD n =
      GetFullPathNameW(ivleaf::Wide(IV_PROBE_ELSEWHERE).c_str(), MAX_PATH, full, nullptr);
  // The length comes from the call and leaves out the closing NUL.
  return ivleaf::Narrow(std::wstring_view(full, n));
}

TEST(ProgramPath, IsThisTestsExecutable) {
  wchar_t own[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, own, MAX_PATH);
  ASSERT_GT(n, 0u);
  const std::string file = ProgramFileName();
  EXPECT_EQ(file, ivleaf::Narrow(std::wstring_view(own, n)));
  EXPECT_TRUE(fs::path(ivleaf::Wide(file)).is_absolute());
  EXPECT_TRUE(file.ends_with("\\windows_loader_test.exe")) << file;
  // The folder is given without a backslash at its end.
  EXPECT_EQ(ProgramFolder(), file.substr(0, file.rfind('\\')));
}

struct PathCase {
  const char* path;
  bool absolute;
  bool folderPart;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.path; }

class PathKinds : public testing::TestWithParam<PathCase> {};

TEST_P(PathKinds, AreTold) {
  EXPECT_EQ(ivleaf::IsAbsolutePath(GetParam().path), GetParam().absolute);
  EXPECT_EQ(ivleaf::HasFolderPart(GetParam().path), GetParam().folderPart);
}

// A path that starts with a separator counts as absolute even without a drive. "C:b.dll" is
// relative to the drive's current folder, so it is not absolute, yet it has a folder part and is
// no bare name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathKinds,
    testing::Values(PathCase{"C:\\a\\b.dll", true, true}, PathCase{"c:/a/b.dll", true, true},
                    PathCase{"\\\\server\\share\\b.dll", true, true},
                    PathCase{"\\a\\b.dll", true, true}, PathCase{"/a/b.dll", true, true},
                    PathCase{"lib\\b.dll", false, true}, PathCase{"lib/b.dll", false, true},
                    PathCase{"C:b.dll", false, true}, PathCase{"b.dll", false, false}));

struct LoadCase {
  const char* name;
  int origin;  // 0: not loaded
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadLibraryFileCase : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadLibraryFileCase, FollowsTheRules) {
  void* library = LoadLibraryFile(GetParam().name);
  // A case that must not load ends here, since there is no library to ask for its origin.
  if (GetParam().origin == 0) {
    EXPECT_EQ(library, nullptr);
    return;
  }
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(OriginOf(library), GetParam().origin);
}

// Names match without regard to case, and both separators reach the same file. The absolute path
// that does not exist must fail, although a file of the same name lies beside the program: an
// absolute path is not searched for elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadLibraryFileCase,
    testing::Values(LoadCase{"ivprobe_beside.dll", 1}, LoadCase{"IVPROBE_BESIDE.DLL", 1},
                    LoadCase{"probe\\ivprobe_sub.dll", 2}, LoadCase{"probe/ivprobe_sub.dll", 2},
                    LoadCase{"ivprobe_missing.dll", 0}, LoadCase{"probe\\ivprobe_missing.dll", 0},
                    LoadCase{"C:\\nonexistent\\ivprobe_beside.dll", 0}, LoadCase{"", 0}));

TEST(LoadLibraryFile, AbsolutePathIsLoadedAsItIs) {
  void* library = LoadLibraryFile(Elsewhere());
  ASSERT_NE(library, nullptr) << Elsewhere();
  // Origin 3 shows that the copy outside the program's folder was loaded, not one beside the test.
  EXPECT_EQ(OriginOf(library), 3);
}

TEST(LoadLibraryFile, BareNameFallsBackToTheSystemFolder) {
  // No such file is built beside the test, so the name has to be found in the system's folders.
  void* library = LoadLibraryFile("kernel32.dll");
  ASSERT_NE(library, nullptr);
  EXPECT_NE(FindFunction(library, "GetTickCount"), nullptr);
  EXPECT_EQ(FindFunction(library, "NoSuchFunction"), nullptr);
}

TEST(LoadLibraryFile, AFolderIsNotLoaded) {
  // "probe" does exist beside the program, so this checks that a folder is refused, not that a
  // name is missing.
  EXPECT_EQ(LoadLibraryFile("probe"), nullptr);
  EXPECT_EQ(LoadLibraryFile(ProgramFolder()), nullptr);
}

// The current folder is never searched, for a bare name or a relative path.
class InOtherCurrentFolder : public testing::Test {
 protected:
  void SetUp() override {
    // Kept before the change below, so that TearDown can go back.
    saved_ = fs::current_path();
    // The process number keeps runs at the same time out of each other's folder.
    folder_ = fs::temp_directory_path() / ("iv-loader-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "probe");
    // Copies under names that do not exist in the program's folder, so loading one could only mean
    // that the current folder was searched.
    fs::copy_file(ivleaf::Wide(Elsewhere()), folder_ / "ivprobe_cwd.dll");
    fs::copy_file(ivleaf::Wide(Elsewhere()), folder_ / "probe" / "ivprobe_cwdsub.dll");
    fs::current_path(folder_);
  }
  void TearDown() override {
    // Goes back first, because Windows does not delete a folder that is some process's current
    // one.
    fs::current_path(saved_);
    std::error_code ignored;
    // With an error code the removal does not throw, so files that cannot be deleted do not fail
    // the test.
    fs::remove_all(folder_, ignored);
  }

 private:
  fs::path folder_;
  fs::path saved_;
};

TEST_F(InOtherCurrentFolder, LibraryThereIsNotLoaded) {
  // Shows that the file can be reached from here, so the null results below come from the search
  // rule and not from a missing copy.
  ASSERT_TRUE(fs::exists("ivprobe_cwd.dll"));
  EXPECT_EQ(LoadLibraryFile("ivprobe_cwd.dll"), nullptr);
  EXPECT_EQ(LoadLibraryFile("probe\\ivprobe_cwdsub.dll"), nullptr);
  // Even a path that names the current folder outright is not looked up there.
  EXPECT_EQ(LoadLibraryFile(".\\ivprobe_cwd.dll"), nullptr);
  std::string problem;
  EXPECT_EQ(dbxcommon::OpenVendorLibrary("ivprobe_cwd.dll", &problem), nullptr);
  EXPECT_NE(problem, "");
  EXPECT_EQ(dbxcommon::OpenVendorLibrary("probe\\ivprobe_cwdsub.dll", &problem), nullptr);
}

TEST_F(InOtherCurrentFolder, SameNameBesideTheProgramWins) {
  // The relative target puts this copy, origin 3, into the current folder under the name of the
  // library beside the program, origin 1; the origin then tells which was taken.
  fs::copy_file(ivleaf::Wide(Elsewhere()), "ivprobe_beside.dll");
  void* library = LoadLibraryFile("ivprobe_beside.dll");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(OriginOf(library), 1);
}

// The client library's name, by the driver base's three rules.
TEST(VendorLibraryPath, FollowsTheRules) {
  std::string problem;
  // A bare name stays as it is, for the loader to search. An absolute path is also kept. A
  // relative path with a folder is put behind the program's folder with "/", and its own
  // separators are left alone, which gives the mixed "/lib\\sqlite3.dll".
  EXPECT_EQ(dbxcommon::VendorLibraryPath("sqlite3.dll", &problem), "sqlite3.dll");
  EXPECT_EQ(dbxcommon::VendorLibraryPath("C:\\v\\sqlite3.dll", &problem), "C:\\v\\sqlite3.dll");
  EXPECT_EQ(dbxcommon::VendorLibraryPath("lib\\sqlite3.dll", &problem),
            ProgramFolder() + "/lib\\sqlite3.dll");
  EXPECT_EQ(dbxcommon::VendorLibraryPath("lib/sqlite3.dll", &problem),
            ProgramFolder() + "/lib/sqlite3.dll");
}

TEST(VendorLibrary, LoadsFromTheProgramsFolderAndTheSystem) {
  std::string problem;
  void* beside = dbxcommon::OpenVendorLibrary("ivprobe_beside.dll", &problem);
  ASSERT_NE(beside, nullptr) << problem;
  EXPECT_EQ(OriginOf(beside), 1);
  void* sub = dbxcommon::OpenVendorLibrary("probe/ivprobe_sub.dll", &problem);
  ASSERT_NE(sub, nullptr) << problem;
  EXPECT_EQ(OriginOf(sub), 2);
  // Found in the system's folders, as there is no such file among those built beside the test.
  EXPECT_NE(dbxcommon::OpenVendorLibrary("odbc32.dll", &problem), nullptr) << problem;
  EXPECT_EQ(dbxcommon::OpenVendorLibrary("ivprobe_missing.dll", &problem), nullptr);
  // The text must name the library, so that the user can tell which one was not found.
  EXPECT_NE(problem.find("ivprobe_missing.dll"), std::string::npos) << problem;
}

}  // namespace

}  // namespace iv
