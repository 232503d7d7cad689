// Parameter lookup by name and the reading rules of the configuration files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ConnectionFixture.h"
#include "core/Errors.h"
#include "data/IniFile.h"
#include "data/Strings.h"
#include "support/NotAFile.h"

namespace iv {

namespace {

using connection_test::TempDir;
using connection_test::WriteFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::string_literals;

// ---- TStrings: name "=" value lines ----

struct LookupCase {
  const char* name;
  // Zero-based position of the line, or -1 when no line has the name.
  int index;
  // Empty both for a name without a value and for a missing name; only the index tells them apart,
  // as with "Empty" (4) and "Missing" (-1).
  const char* value;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class StringsLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(StringsLookup, FindsTheFirstLineOfTheNameInAnyCase) {
  TStrings lines;
  // The cases refer to these lines by position, so a new line belongs at the end; one put in
  // earlier would shift the expected indexes after it.
  lines.Assign({"DriverName=Oracle", "database=DAZ0", "DATABASE=other", "no equals sign",
                "Empty=", "Oracle TransIsolation=ReadCommited", "Url=a=b", " Padded =x"});
  const LookupCase& c = GetParam();
  EXPECT_EQ(lines.IndexOfName(c.name), c.index);
  EXPECT_EQ(lines.Value(c.name), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Names, StringsLookup,
    ::testing::Values(LookupCase{"DriverName", 0, "Oracle"}, LookupCase{"DRIVERNAME", 0, "Oracle"},
                      LookupCase{"Database", 1, "DAZ0"},     // first of two lines wins
                      LookupCase{"no equals sign", -1, ""},  // a line without "=" has no name
                      LookupCase{"Empty", 4, ""},
                      LookupCase{"oracle transisolation", 5, "ReadCommited"},
                      LookupCase{"Url", 6, "a=b"},   // split at the first "="
                      LookupCase{"Padded", -1, ""},  // names are not trimmed
                      LookupCase{"Missing", -1, ""}));

// ---- TIniFile ----

struct IniCase {
  const char* what;
  // A std::string, not a pointer, so that texts written with the s suffix keep the NULs inside
  // them.
  std::string text;
  const char* section;
  std::vector<std::string> lines;  // what the section reads as
};

void PrintTo(const IniCase& c, std::ostream* os) { *os << c.what; }

class IniRules : public ::testing::TestWithParam<IniCase> {
 protected:
  // GoogleTest builds a new fixture object for each case, so each one writes file.ini into a
  // folder of its own.
  TempDir dir_;
};

TEST_P(IniRules, ReadsTheSectionAsTheRulesSay) {
  const IniCase& c = GetParam();
  const std::string path = dir_.File("file.ini");
  // WriteFile writes in binary mode, so the CR, LF and NUL bytes of the case reach the file as
  // they stand.
  WriteFile(path, c.text);
  EXPECT_EQ(TIniFile(path).ReadSectionValues(c.section), c.lines) << c.what;
}

// Trimming takes codes up to the blank, so 0x1f before the name goes but 0x7f after the value
// stays: " \x1f A \t=\t 1 \x7f" reads as "A=1 \x7f". The literals with a byte-order mark before
// "A=1" are split in two because A is a hex digit and would otherwise be read as part of the \xBF
// escape. A missing section and an empty file both give no lines, and no error.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniRules,
    ::testing::Values(
        IniCase{"plain", "[S]\nA=1\nB=2\n", "S", {"A=1", "B=2"}},
        IniCase{"blanks and control characters trimmed at both ends",
                "\t [S] \x01\r\n \x1f A \t=\t 1 \x7f\r\n",
                "S",
                {"A=1 \x7f"}},
        IniCase{"empty lines skipped", "[S]\n\n   \nA=1\n\t\n", "S", {"A=1"}},
        IniCase{"comment lines skipped, also after blanks",
                "[S]\n;A=1\n  ;B=2\nC=3;x\n",
                "S",
                {"C=3;x"}},
        IniCase{"section name trimmed", "[  S\t]\nA=1\n", "S", {"A=1"}},
        IniCase{"lines before the first section ignored", "A=0\nloose\n[S]\nA=1\n", "S", {"A=1"}},
        IniCase{"name and value split at the first = and trimmed",
                "[S]\n A = b = c \n",
                "S",
                {"A=b = c"}},
        IniCase{"a line without = stored unchanged",
                "[S]\n  just text  \nA=1\n",
                "S",
                {"just text", "A=1"}},
        IniCase{
            "a bracket line that does not end with ] is an entry", "[S]\n[T] x\n", "S", {"[T] x"}},
        IniCase{"section name in another letter case",
                "[oracleconnection]\nA=1\n",
                "OracleConnection",
                {"A=1"}},
        IniCase{"the last section of a name is read, not merged",
                "[S]\nA=1\nB=2\n[T]\nC=3\n[s]\nA=9\n",
                "S",
                {"A=9"}},
        IniCase{"other sections end ours", "[S]\nA=1\n[T]\nB=2\n", "S", {"A=1"}},
        IniCase{"CR line ends", "[S]\rA=1\rB=2", "S", {"A=1", "B=2"}},
        IniCase{"byte-order mark at the start skipped", "\xEF\xBB\xBF[S]\r\nA=1\r\n", "S", {"A=1"}},
        IniCase{"byte-order mark elsewhere kept",
                "[S]\n\xEF\xBB\xBF"
                "A=1\n",
                "S",
                {"\xEF\xBB\xBF"
                 "A=1"}},
        IniCase{"NUL at the ends of an entry trimmed like a blank",
                "[S]\nA=1\0\n\0B=2\n"s,
                "S",
                {"A=1", "B=2"}},
        IniCase{"NUL in another section or a replaced one not looked at",
                "[T]\nA=x\0y\n[S]\nA=x\0y\n[S]\nA=1\n"s,
                "S",
                {"A=1"}},
        IniCase{"missing section", "[T]\nA=1\n", "S", {}}, IniCase{"empty file", "", "S", {}}));

struct EntryCase {
  std::string text;
  const char* name;
  const char* value;
};

// Prints the file text too, since the same name is looked up in several texts.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name << " in " << c.text; }

class IniEntries : public ::testing::TestWithParam<EntryCase> {
 protected:
  TempDir dir_;
};

// Within a section the first entry of a name wins, whereas of several sections with the same name
// the last one is read.
TEST_P(IniEntries, ReadsTheFirstEntryOfTheName) {
  const std::string path = dir_.File("file.ini");
  WriteFile(path, GetParam().text);
  EXPECT_EQ(TIniFile(path).ReadString("S", GetParam().name), GetParam().value);
}

// With "A=1" before "a=2", asking for A gives 1, as letter case does not count. A line without "="
// is no entry to look up, so "no equals" gives the empty text, just like an absent name, an empty
// value or an absent section.
INSTANTIATE_TEST_SUITE_P(
    Entries, IniEntries,
    ::testing::Values(EntryCase{"[S]\nA=1\na=2\n", "A", "1"}, EntryCase{"[S]\nA=1\n", "a", "1"},
                      EntryCase{"[S]\nDriverName = Oracle \n", "drivername", "Oracle"},
                      EntryCase{"[S]\nno equals\n", "no equals", ""},
                      EntryCase{"[S]\nA=\n", "A", ""}, EntryCase{"[S]\nA=1\n", "B", ""},
                      EntryCase{"[T]\nA=1\n", "A", ""}));

// A NUL inside an entry of the section read is refused, naming the entry,
// its line (CR LF is one line end) and the file.
struct NulCase {
  std::string text;
  const char* section;
  // The whole message, compared exactly, so a change of its wording has to be made in each row
  // too.
  const char* expected;
};

void PrintTo(const NulCase& c, std::ostream* os) { *os << c.expected; }

class IniNul : public ::testing::TestWithParam<NulCase> {};

TEST_P(IniNul, IsRefusedNamingTheEntryLineAndFile) {
  const NulCase& c = GetParam();
  try {
    // The text is handed over directly; the path is only the file name that the message should
    // show, and the test creates no such file.
    ParseIniSection(c.text, c.section, "/etc/x.ini");
    FAIL() << "no error raised";
  } catch (const EReadError& error) {
    EXPECT_EQ(error.Message(), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, IniNul,
    ::testing::Values(
        NulCase{"[OracleConnection]\nDriverName=SQLite\nDatabase=demo.db\0.junk\n"s,
                "OracleConnection",
                "The entry 'Database' on line 3 of /etc/x.ini holds a NUL character"},
        NulCase{"\xEF\xBB\xBF[S]\r\n\r\nLibraryName = lib\0x.so\r\n"s, "S",
                "The entry 'LibraryName' on line 3 of /etc/x.ini holds a NUL character"},
        NulCase{"[S]\rA=1\rB=2\0\0\r\nC=x\0y\n"s, "S",
                "The entry 'C' on line 4 of /etc/x.ini holds a NUL character"},
        NulCase{"[S]\nNa\0me=1\n"s, "S",
                "The entry 'Na' on line 2 of /etc/x.ini holds a NUL character"},
        NulCase{"[S]\nno equals \0 sign\n"s, "S",
                "The entry 'no equals ' on line 2 of /etc/x.ini holds a NUL character"},
        NulCase{"[S]\nA=x\0y\n[T]\n[s]\nB=1\nC=z\0\0z\n"s, "S",
                "The entry 'C' on line 6 of /etc/x.ini holds a NUL character"}));

TEST(IniFile, NulIsRefusedWhenReadFromTheFile) {
  TempDir dir;
  const std::string path = dir.File("file.ini");
  WriteFile(path, "[S]\nA=1\nB=x\0y\n"s);
  // The entry asked for, A, holds no NUL; the one in B is enough to refuse the whole section.
  EXPECT_THROW(TIniFile(path).ReadString("S", "A"), EReadError);
  try {
    TIniFile(path).ReadSectionValues("S");
    FAIL() << "no error raised";
  } catch (const EReadError& error) {
    EXPECT_EQ(error.Message(), "The entry 'B' on line 3 of " + path + " holds a NUL character");
  }
  // The same file gives no error for a section it lacks, because the NUL lies in a section that
  // was not asked for.
  EXPECT_THAT(TIniFile(path).ReadSectionValues("T"), IsEmpty());
}

TEST(IniFile, MissingFileReadsAsNoSections) {
  TempDir dir;
  // The folder is made but the file never is. An absent file reads as empty, unlike one that is
  // there and cannot be opened, which raises EFOpenError.
  const TIniFile file(dir.File("absent.ini"));
  EXPECT_FALSE(TIniFile::Exists(file.FileName()));
  EXPECT_THAT(file.ReadSectionValues("S"), IsEmpty());
  EXPECT_EQ(file.ReadString("S", "A"), "");
}

// Anything in the file's place but a regular file within the bound exists,
// and cannot be opened; none of them is opened or read for long.
class IniNotAFile : public ::testing::TestWithParam<testfiles::NotAFile> {};

TEST_P(IniNotAFile, ExistsAndCannotBeOpened) {
  TempDir dir;
  const std::string path = dir.File("file.ini");
  // A readable section stands at the path first, so the errors below can only come from what
  // PutInPlace does there.
  WriteFile(path, "[S]\nA=1\n");
  testfiles::PutInPlace(path, GetParam());
  // Built outside the checks for an error: construction has to succeed, and the failure is
  // expected from the reading calls.
  const TIniFile file(path);
  EXPECT_TRUE(TIniFile::Exists(path));
  EXPECT_THROW(file.ReadSectionValues("S"), EFOpenError);
  try {
    file.ReadString("S", "A");
    FAIL() << "no error raised";
  } catch (const EFOpenError& error) {
    EXPECT_EQ(error.Message(), "Cannot open file " + path);
  }
}

// Takes its cases from the shared list, so a kind added there is tried here as well.
INSTANTIATE_TEST_SUITE_P(Kinds, IniNotAFile, ::testing::ValuesIn(testfiles::kEveryKind));

TEST(IniFile, ReadsTheFileAnewForEveryValue) {
  TempDir dir;
  const std::string path = dir.File("file.ini");
  // Built before the file exists, and used for all the reads below. An object that kept the
  // contents from construction, or from its first read, would miss the later value 2.
  const TIniFile file(path);
  WriteFile(path, "[S]\nA=1\n");
  EXPECT_EQ(file.ReadString("S", "A"), "1");
  WriteFile(path, "[S]\nA=2\n");
  EXPECT_EQ(file.ReadString("S", "A"), "2");
  EXPECT_THAT(file.ReadSectionValues("S"), ElementsAre("A=2"));
}

}  // namespace

}  // namespace iv
