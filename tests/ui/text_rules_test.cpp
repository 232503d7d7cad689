// The pure text rules: the error display's period, the application title and
// the information box's text.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "support/Printable.h"
#include "ui/ErrorDisplay.h"
#include "ui/MessageText.h"
#include "ui/Title.h"

namespace {

struct PeriodCase {
  std::string message;
  std::string shown;
};
// Names a case by its message alone; the expected text appears in the comparison when it fails.
void PrintTo(const PeriodCase& c, std::ostream* os) { *os << Printable(c.message); }

class PeriodRule : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodRule, AppendsAPeriodAfterCharactersAboveThePeriod) {
  EXPECT_EQ(ErrorDisplayText(GetParam().message), GetParam().shown);
}

// The last byte decides. Up to "." (0x2E) the text stays as it is, above it a period is added:
// "Stop!" ends in 0x21 and stays, "Really?" ends in 0x3F and becomes "Really?.". Bytes from 0x80
// up count as above the period, so the comparison must be unsigned; with a signed char they would
// be negative and get none. An empty message stays empty.
INSTANTIATE_TEST_SUITE_P(
    Table, PeriodRule,
    ::testing::Values(PeriodCase{"", ""}, PeriodCase{"Failed", "Failed."},
                      PeriodCase{"Error 42", "Error 42."}, PeriodCase{"Done.", "Done."},
                      PeriodCase{"Really?", "Really?."}, PeriodCase{"Stop!", "Stop!"},
                      PeriodCase{"(see log)", "(see log)"}, PeriodCase{"Reason:", "Reason:."},
                      PeriodCase{"a;", "a;."}, PeriodCase{"trailing ", "trailing "},
                      PeriodCase{"line\n", "line\n"}, PeriodCase{"tab\t", "tab\t"},
                      PeriodCase{std::string("x\x01"), std::string("x\x01")},
                      PeriodCase{"x\"", "x\""},                         // 0x22 inside "!".."-"
                      PeriodCase{"x-", "x-"},                           // 0x2D, the last of them
                      PeriodCase{"x,", "x,"}, PeriodCase{"x/", "x/."},  // 0x2F, just above "."
                      PeriodCase{"x0", "x0."}, PeriodCase{"x~", "x~."},
                      PeriodCase{"x\x7F", "x\x7F."},
                      PeriodCase{"x\x80", "x\x80."},                // a stray high byte
                      PeriodCase{"caf\xC3\xA9", "caf\xC3\xA9."},    // UTF-8 e-acute
                      PeriodCase{"\xE2\x80\xA6", "\xE2\x80\xA6."},  // "..." as one character
                      PeriodCase{"!\xC3\xA9", "!\xC3\xA9."}, PeriodCase{"\xC3\xA9!", "\xC3\xA9!"}));

struct TitleCase {
  std::string fileName;
  std::string title;
};
void PrintTo(const TitleCase& c, std::ostream* os) { *os << Printable(c.fileName); }

class TitleRule : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleRule, NameUpToFirstDotWithTheRestLowered) {
  // The folder is dropped first, then the name is cut at its first dot, then all but its first
  // character is lowered.
  EXPECT_EQ(ApplicationTitle(GetParam().fileName), GetParam().title);
}

// "/a.b/CD" gives "Cd", as a dot in a folder does not cut the name. "/opt/.hidden" gives nothing,
// as its name starts with the dot. "zORUD21" becomes "zorud21": the first character is kept, not
// raised.
INSTANTIATE_TEST_SUITE_P(
    Table, TitleRule,
    ::testing::Values(TitleCase{"/opt/app/ZOVIDODE.EXE", "Zovidode"},
                      TitleCase{"/home/u/Data.Tool.exe", "Data"},
                      TitleCase{"/usr/bin/Issueview", "Issueview"},
                      TitleCase{"issueview", "issueview"}, TitleCase{"/a.b/CD", "Cd"},
                      TitleCase{"/opt/.hidden", ""}, TitleCase{"", ""}, TitleCase{"/opt/dir/", ""},
                      TitleCase{"/x/zORUD21", "zorud21"}, TitleCase{"/x/9LIVES.bin", "9lives"}));

// Shares only its name with the fixture above; TEST takes no parameter and runs once, while the
// table's cases are listed under "Table/TitleRule".
TEST(TitleRule, KeepsAtMost255BytesOfTheFileName) {
  // 301 bytes with the slash. The limit applies to the whole path before the folder is dropped:
  // 255 bytes are kept, 254 remain after the slash, one "A" and 253 lowered letters.
  const std::string longName = "/" + std::string(300, 'A');
  const std::string title = ApplicationTitle(longName);
  EXPECT_EQ(title, "A" + std::string(253, 'a'));  // 255 bytes minus the "/"
}

TEST(TitleRule, LowersMultiByteCharactersByTheLocaleAndKeepsTheFirst) {
  // Copied into a string because the pointer returned by setlocale may no longer hold after the
  // next call to it.
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  // The multi-byte lowering below depends on this locale, so without it the test stops instead of
  // comparing wrong results.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  // "ÄÖÜ.EXE" -> "Äöü": the first keeps its case, the rest are lowered.
  EXPECT_EQ(ApplicationTitle("/x/\xC3\x84\xC3\x96\xC3\x9C.EXE"), "\xC3\x84\xC3\xB6\xC3\xBC");
  // A byte that does not start a character is kept as it is.
  EXPECT_EQ(ApplicationTitle("/x/A\xFF"
                             "B"),
            "A\xFF"
            "b");
  // The locale belongs to the whole process, so it is put back for the tests that run afterwards.
  std::setlocale(LC_CTYPE, saved.c_str());
}

struct MessageCase {
  std::string text;
  // The text without marks or markup, with tabs already turned into spaces.
  std::string plain;
  std::string body;  // the html inside the wrapping block
};
void PrintTo(const MessageCase& c, std::ostream* os) { *os << Printable(c.text); }

class MessageTextRule : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageTextRule, ConvertsForTheBox) {
  // Both forms come from one call, so each case checks that they agree on marks, tabs, line breaks
  // and the cut at a NUL.
  const MessageText shown = FormatMessageText(GetParam().text);
  EXPECT_EQ(shown.plain, GetParam().plain);
  EXPECT_EQ(shown.html, "<div style=\"white-space:pre-wrap\">" + GetParam().body + "</div>");
}

// Marks are read from the left: in "a&&&b" the first two make one ampersand and the third
// underlines "b", while a lone "&" at the end is dropped. Tabs go to the next multiple of eight:
// "a" gets seven spaces, "12345678" a full eight, and counting restarts on each line, so "cd" gets
// six. "\r\n" counts as one break, and so does "\r" alone. The mark underlines a whole UTF-8
// character, not its first byte.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageTextRule,
    ::testing::Values(
        MessageCase{"", "", ""}, MessageCase{"plain", "plain", "plain"},
        MessageCase{"&File", "File", "<u>F</u>ile"}, MessageCase{"a&&b", "a&b", "a&amp;b"},
        MessageCase{"a&&&b", "a&b", "a&amp;<u>b</u>"}, MessageCase{"end&", "end", "end"},
        MessageCase{"&\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "<u>\xC3\xA9</u>t\xC3\xA9"},
        MessageCase{"<b>&<</b>", "<b><</b>", "&lt;b&gt;<u>&lt;</u>&lt;/b&gt;"},
        MessageCase{"a\tb", "a       b", "a       b"},
        MessageCase{"12345678\tx", "12345678        x", "12345678        x"},
        MessageCase{"\xC3\xA9\tx", "\xC3\xA9       x", "\xC3\xA9       x"},  // one column
        MessageCase{"&a\tb", "a       b", "<u>a</u>       b"},               // "&" takes no column
        MessageCase{"ab\ncd\te", "ab\ncd      e", "ab<br/>cd      e"},
        MessageCase{"a\r\nb\rc", "a\nb\nc", "a<br/>b<br/>c"},
        MessageCase{std::string("shown\0hidden", 12), "shown", "shown"}));

}  // namespace
