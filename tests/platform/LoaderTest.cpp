/*
 * Checks which file LoadLibraryFile picks for a bare, relative or absolute name, and that it gives
 * null when there is no library to load. The probe libraries export the same function, each
 * returning its own number, so OriginOf tells which copy was loaded and not merely that one was.
 * The fixtures place files in a temporary folder or the program's own folder, and TearDown undoes
 * what would outlast the test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "TempFolder.h"
#include "platform/Loader.h"
#include "platform/ProgramPath.h"
#include "support/NotAFile.h"

namespace iv {

// Libraries built beside this test (see CMakeLists.txt): "libivprobe_beside.so"
// in the program's folder (origin 1), "probe/libivprobe_sub.so" in a folder
// below it (origin 2), and IV_PROBE_ELSEWHERE, a library with origin 3 kept
// outside the program's folder.

namespace {

namespace fs = std::filesystem;

using ProbeFunction = int (*)();

// Gives -1 when the function is not found, which matches none of the origins 1 to 3, so a failed
// lookup shows as a wrong origin instead of a call through null.
int OriginOf(void* library) {
  auto* function = reinterpret_cast<ProbeFunction>(FindFunction(library, "ProbeOrigin"));
  return function == nullptr ? -1 : function();
}

TEST(ProgramPath, IsThisTestsExecutable) {
  const fs::path file = ProgramFileName();
  EXPECT_TRUE(file.is_absolute());
  // Compares the files themselves, not the spelling of their paths.
  EXPECT_TRUE(fs::equivalent(file, "/proc/self/exe"));
  EXPECT_EQ(ProgramFolder(), file.parent_path().string());
  EXPECT_NE(ProgramFolder().back(), '/');
}

TEST(LoadLibrary, BareNameIsFoundInTheProgramsFolder) {
  void* library = LoadLibraryFile("libivprobe_beside.so");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(OriginOf(library), 1);
}

// A plain dlopen would take a name with a slash from the current directory, so this passes only if
// the program's folder is put in front or is the current one.
TEST(LoadLibrary, RelativePathIsTakenFromTheProgramsFolder) {
  void* library = LoadLibraryFile("probe/libivprobe_sub.so");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(OriginOf(library), 2);
}

TEST(LoadLibrary, AbsolutePathIsLoadedAsItIs) {
  ASSERT_TRUE(fs::path(IV_PROBE_ELSEWHERE).is_absolute());
  void* library = LoadLibraryFile(IV_PROBE_ELSEWHERE);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(OriginOf(library), 3);
}

TEST(LoadLibrary, BareNameFallsBackToTheSystemLibraryPath) {
  // A library every glibc system has, found by the system's search alone.
  void* library = LoadLibraryFile("libm.so.6");
  ASSERT_NE(library, nullptr);
  EXPECT_NE(FindFunction(library, "cos"), nullptr);
}

TEST(LoadLibrary, MissingLibraryGivesNull) {
  EXPECT_EQ(LoadLibraryFile("libivprobe_missing.so"), nullptr);
  EXPECT_EQ(LoadLibraryFile("probe/libivprobe_missing.so"), nullptr);
  // A library of this file name does lie beside the program, so null also shows that an absolute
  // path does not fall back to its last part.
  EXPECT_EQ(LoadLibraryFile("/nonexistent/libivprobe_beside.so"), nullptr);
  // glibc's dlopen answers an empty name with the main program's handle, which must not come out
  // here.
  EXPECT_EQ(LoadLibraryFile(""), nullptr);
}

TEST(LoadLibrary, NotALibraryGivesNull) {
  TempFolder folder;
  const fs::path bogus = folder.Path() / "libbogus.so";
  {
    // The file is closed before the load, so its text is on disk and the refusal is due to the
    // content.
    std::FILE* f = std::fopen(bogus.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("text", f);
    std::fclose(f);
  }
  EXPECT_EQ(LoadLibraryFile(bogus.string()), nullptr);
}

// The current directory is never searched, neither for a bare name nor for a
// relative path.
class InOtherCurrentDirectory : public testing::Test {
 protected:
  // The copies are of a loadable library, so null in the tests means the place was not searched.
  // The old directory is saved before the change, for TearDown to return to.
  void SetUp() override {
    saved_ = fs::current_path();
    fs::create_directories(folder_.Path() / "probe");
    fs::copy_file(IV_PROBE_ELSEWHERE, folder_.Path() / "libivprobe_cwd.so");
    fs::copy_file(IV_PROBE_ELSEWHERE, folder_.Path() / "probe" / "libivprobe_cwdsub.so");
    fs::current_path(folder_.Path());
  }
  // The current directory belongs to the whole process, so later tests would inherit it; this also
  // leaves folder_ before it is destroyed.
  void TearDown() override { fs::current_path(saved_); }

 private:
  TempFolder folder_;
  fs::path saved_;
};

TEST_F(InOtherCurrentDirectory, LibraryThereIsNotLoaded) {
  ASSERT_TRUE(fs::exists("libivprobe_cwd.so"));
  EXPECT_EQ(LoadLibraryFile("libivprobe_cwd.so"), nullptr);
  EXPECT_EQ(LoadLibraryFile("probe/libivprobe_cwdsub.so"), nullptr);
  EXPECT_EQ(LoadLibraryFile("./libivprobe_cwd.so"), nullptr);
}

TEST_F(InOtherCurrentDirectory, SameNameBesideTheProgramWins) {
  // The relative target lands in the temporary folder. That copy has origin 3 and the one beside
  // the program origin 1, so the number tells which won.
  fs::copy_file(IV_PROBE_ELSEWHERE, "libivprobe_beside.so");
  void* library = LoadLibraryFile("libivprobe_beside.so");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(OriginOf(library), 1);
}

// A named pipe, a device or a folder in a library's place is not loaded (a
// pipe would keep the loader's open() waiting for good), however it is named.
struct NotALibraryCase {
  testfiles::NotAFile kind;
  const char* how;  // "absolute", "relative" (with a "/") or "bare"
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter in its
// messages.
void PrintTo(const NotALibraryCase& c, std::ostream* os) {
  *os << testfiles::NameOf(c.kind) << " named by a " << c.how << " name";
}

class NotALibrary : public testing::TestWithParam<NotALibraryCase> {
 protected:
  // What was placed may lie in the program's folder, outside folder_, so it is removed here; the
  // error_code overload reports a failure without throwing.
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(placed_, ignored);
  }

  fs::path placed_;
  TempFolder folder_;
};

TEST_P(NotALibrary, GivesNull) {
  const NotALibraryCase& c = GetParam();
  // The process id keeps this file name apart from that of another test process running from the
  // same folder.
  const std::string file = "libivprobe-" + std::to_string(getpid()) + ".so";
  const std::string how = c.how;
  const fs::path base = how == "absolute" ? folder_.Path() : fs::path(ProgramFolder());
  const std::string name = how == "relative" ? "notalib/" + file : file;
  // Set before anything is created, so TearDown also clears up after a failure halfway. For
  // "relative" it is the whole "notalib" folder, otherwise just the file.
  placed_ = base / (how == "relative" ? "notalib" : file);
  testfiles::PutInPlace((base / name).string(), c.kind);
  EXPECT_EQ(LoadLibraryFile(how == "absolute" ? (base / name).string() : name), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotALibrary,
                         testing::Values(NotALibraryCase{testfiles::NotAFile::Fifo, "absolute"},
                                         NotALibraryCase{testfiles::NotAFile::Fifo, "relative"},
                                         NotALibraryCase{testfiles::NotAFile::Fifo, "bare"},
                                         NotALibraryCase{testfiles::NotAFile::DevZero, "absolute"},
                                         NotALibraryCase{testfiles::NotAFile::Folder, "relative"}));

TEST(FindFunction, MissingSymbolGivesNull) {
  void* library = LoadLibraryFile("libivprobe_beside.so");
  ASSERT_NE(library, nullptr);
  EXPECT_NE(FindFunction(library, "ProbeOrigin"), nullptr);
  EXPECT_EQ(FindFunction(library, "NoSuchFunction"), nullptr);
  EXPECT_EQ(FindFunction(library, ""), nullptr);
  // In glibc a null handle equals RTLD_DEFAULT, with which dlsym would search the whole program,
  // so null has to be refused before that.
  EXPECT_EQ(FindFunction(nullptr, "ProbeOrigin"), nullptr);
}

}  // namespace

}  // namespace iv
