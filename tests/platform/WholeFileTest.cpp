// Whole-file reading: what stands at the path decides whether it is read,
// and nothing but a regular file within the bound ever is.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "TempFolder.h"
#include "platform/WholeFile.h"
#include "support/NotAFile.h"

namespace iv {

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Status = WholeFile::Status;
using testfiles::NotAFile;

// The stream is closed at the end of the statement, so the bytes are on their way to any reader
// before the caller goes on. Binary mode keeps them as given.
void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct ReadCase {
  const char* what;
  // Puts what the case reads into the folder; gives the path to read.
  std::function<std::string(const fs::path& folder)> arrange;
  // The largest number of bytes that may be read; a file of exactly this size is still accepted.
  std::size_t limit;
  Status status;
  std::string content;
  // Says whether a regular file was found, apart from whether it could be read. A file that is too
  // large is Unreadable and still regular, while a pipe or folder is Unreadable and not regular.
  bool regular;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

class WholeFileReading : public testing::TestWithParam<ReadCase> {
 protected:
  // Each case gets its own fixture object and so its own folder, which lets the cases reuse the
  // name "f".
  TempFolder folder_;
};

TEST_P(WholeFileReading, ReadsOnlyARegularFileWithinTheBound) {
  const ReadCase& c = GetParam();
  // arrange runs first and returns the path, so what it sets up is in place before the reader
  // looks.
  const WholeFile file = ReadWholeFile(c.arrange(folder_.Path()), c.limit);
  EXPECT_EQ(file.status, c.status);
  EXPECT_EQ(file.content, c.content);
  EXPECT_EQ(file.regular, c.regular);
}

// A file of `bytes` at "f"; its path.
std::function<std::string(const fs::path&)> FileOf(std::string bytes) {
  // The bytes are captured by value, because the function runs in the test body, long after FileOf
  // has returned.
  return [bytes](const fs::path& folder) {
    Write(folder / "f", bytes);
    return (folder / "f").string();
  };
}

// Puts something other than a readable regular file at "f", and gives its path in the same way as
// FileOf.
std::function<std::string(const fs::path&)> Put(NotAFile kind) {
  return [kind](const fs::path& folder) {
    testfiles::PutInPlace((folder / "f").string(), kind);
    return (folder / "f").string();
  };
}

const std::size_t kLimit = kWholeFileLimit;

// The small limits test the edge: with a bound of 4, "abcd" is read and "abcde" is refused with no
// partial content. Missing covers an absent name, a dangling link and a path below a file.
// Whatever exists but cannot be used is Unreadable.
INSTANTIATE_TEST_SUITE_P(
    Cases, WholeFileReading,
    testing::Values(
        ReadCase{"bytes kept as they are", FileOf("a\0b\r\n\xff"s), kLimit, Status::Read,
                 "a\0b\r\n\xff"s, true},
        ReadCase{"empty file", FileOf(""), kLimit, Status::Read, "", true},
        ReadCase{"exactly at the bound", FileOf("abcd"), 4, Status::Read, "abcd", true},
        ReadCase{"one byte past the bound", FileOf("abcde"), 4, Status::Unreadable, "", true},
        ReadCase{"link to a regular file",
                 [](const fs::path& folder) {
                   Write(folder / "target", "linked");
                   // The link is followed, so the target's content is returned and the result
                   // counts as a regular file.
                   fs::create_symlink(folder / "target", folder / "f");
                   return (folder / "f").string();
                 },
                 kLimit, Status::Read, "linked", true},
        ReadCase{"nothing there", [](const fs::path& folder) { return (folder / "f").string(); },
                 kLimit, Status::Missing, "", false},
        ReadCase{"below a file, not a folder",
                 [](const fs::path& folder) {
                   Write(folder / "f", "x");
                   return (folder / "f" / "g").string();
                 },
                 kLimit, Status::Missing, "", false},
        ReadCase{"dangling link",
                 [](const fs::path& folder) {
                   fs::create_symlink(folder / "gone", folder / "f");
                   return (folder / "f").string();
                 },
                 kLimit, Status::Missing, "", false},
        ReadCase{"a NUL inside the name",
                 [](const fs::path& folder) {
                   Write(folder / "f", "the file that the name up to its NUL gives");
                   // The name holds a real NUL followed by ".junk". Passed on as a C string it
                   // would end at "f" and open the file written above, so the whole name has to be
                   // refused.
                   return (folder / "f").string() + "\0.junk"s;
                 },
                 kLimit, Status::Unreadable, "", false},
        ReadCase{"named pipe", Put(NotAFile::Fifo), kLimit, Status::Unreadable, "", false},
        ReadCase{"link to /dev/zero", Put(NotAFile::DevZero), kLimit, Status::Unreadable, "",
                 false},
        ReadCase{"/dev/null itself", [](const fs::path&) { return "/dev/null"s; }, kLimit,
                 Status::Unreadable, "", false},
        ReadCase{"folder", Put(NotAFile::Folder), kLimit, Status::Unreadable, "", false},
        ReadCase{"file past the bound by its size", Put(NotAFile::TooLarge), kLimit,
                 Status::Unreadable, "", true},
        // Files under /proc report a size of 0: the bound holds on what is read.
        ReadCase{"a /proc file past the bound though its size says 0",
                 [](const fs::path&) { return "/proc/self/cmdline"s; }, 2, Status::Unreadable, "",
                 true}));

TEST(ReadWholeFileOfProc, ReadsWhatTheFileGivesNotItsSize) {
  struct stat st {};
  ASSERT_EQ(::stat("/proc/self/cmdline", &st), 0);
  // The test rests on this: if the size were not reported as 0, reading by size would also pass
  // and nothing would be shown.
  ASSERT_EQ(st.st_size, 0);
  // The content holds the arguments with a NUL after each, so taking it as a C string below cuts
  // it to the first one.
  const WholeFile file = ReadWholeFile("/proc/self/cmdline");
  ASSERT_EQ(file.status, Status::Read);
  // The first argument is this test program's path.
  EXPECT_EQ(fs::path(file.content.c_str()).filename(),
            fs::read_symlink("/proc/self/exe").filename());
}

TEST(ReadWholeFileOwner, IsTheFilesOwnerAndMode) {
  TempFolder folder;
  const fs::path path = folder.Path() / "f";
  Write(path, "x");
  // The modes differ in the bits for group and others. chmod sets them exactly, whereas the mode
  // of a newly created file would depend on the umask.
  for (const mode_t mode : {0600, 0640, 0604}) {
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    const WholeFile file = ReadWholeFile(path.string());
    EXPECT_EQ(file.owner, ::geteuid());
    // The mask removes the file type, which shares the field: 0100640 becomes 0640. The type is
    // checked separately on the next line.
    EXPECT_EQ(file.mode & 07777, mode) << std::oct << mode;
    EXPECT_TRUE(S_ISREG(file.mode));
  }
}

TEST(SomethingAt, FollowsTheMissingRuleOfTheReader) {
  TempFolder folder;
  const std::string present = (folder.Path() / "present").string();
  // A pipe cannot be read as a whole file, yet it counts as something being there. Asking must not
  // wait for a writer at its other end.
  testfiles::PutInPlace(present, NotAFile::Fifo);
  Write(folder.Path() / "file", "x");
  EXPECT_TRUE(SomethingAt(present));
  EXPECT_TRUE(SomethingAt("/dev/zero"));
  EXPECT_FALSE(SomethingAt((folder.Path() / "absent").string()));
  // A path below a regular file counts as absent, just as the reader reports Missing for it.
  EXPECT_FALSE(SomethingAt((folder.Path() / "file" / "below").string()));
}

}  // namespace

}  // namespace iv
