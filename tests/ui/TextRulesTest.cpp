// The pure text rules: the error display's period, the application title and
// the information box's text.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "support/Printable.h"
#include "ui/ErrorDisplay.h"
#include "ui/MessageText.h"
#include "ui/Title.h"

namespace iv {

namespace {

struct PeriodCase {
  std::string message;
  std::string shown;
};
// Printed through Printable because several messages hold control characters or high bytes.
void PrintTo(const PeriodCase& c, std::ostream* os) { *os << Printable(c.message); }

class PeriodRule : public ::testing::TestWithParam<PeriodCase> {};

// Only the last byte decides. Above "." (0x2E) a period is added, at or below it the text stays:
// "?" is 0x3F and gives "Really?.", while ")" is 0x29 and is left alone.
TEST_P(PeriodRule, AppendsAPeriodAfterCharactersAboveThePeriod) {
  EXPECT_EQ(ErrorDisplayText(GetParam().message), GetParam().shown);
}

// An empty message has no last byte and stays empty. The high bytes need an unsigned comparison:
// as a signed char 0x80 is negative, would fall below "." and get no period. The last two rows
// hold the same characters in opposite order, and only the one that ends in the accented letter
// gains a period.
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

// The folder is removed first, then everything from the first dot. "/home/u/Data.Tool.exe" becomes
// "Data.Tool.exe" and then "Data".
TEST_P(TitleRule, NameUpToFirstDotWithTheRestLowered) {
  EXPECT_EQ(ApplicationTitle(GetParam().fileName), GetParam().title);
}

// In "/a.b/CD" the dot belongs to a folder and does not cut the name. ".hidden" starts with its
// dot, so nothing is left. The first character is kept and never raised, as "issueview" and
// "zORUD21" show.
INSTANTIATE_TEST_SUITE_P(
    Table, TitleRule,
    ::testing::Values(TitleCase{"/opt/app/ZOVIDODE.EXE", "Zovidode"},
                      TitleCase{"/home/u/Data.Tool.exe", "Data"},
                      TitleCase{"/usr/bin/Issueview", "Issueview"},
                      TitleCase{"issueview", "issueview"}, TitleCase{"/a.b/CD", "Cd"},
                      TitleCase{"/opt/.hidden", ""}, TitleCase{"", ""}, TitleCase{"/opt/dir/", ""},
                      TitleCase{"/x/zORUD21", "zorud21"}, TitleCase{"/x/9LIVES.bin", "9lives"}));

// The limit applies to the whole path before the folder is removed. Of 301 bytes the first 255
// remain, the slash and 254 letters; cutting after the removal would leave 255 letters.
TEST(TitleRule, KeepsAtMost255BytesOfTheFileName) {
  const std::string longName = "/" + std::string(300, 'A');
  const std::string title = ApplicationTitle(longName);
  EXPECT_EQ(title, "A" + std::string(253, 'a'));  // 255 bytes minus the "/"
}

TEST(TitleRule, TakesTheNameAfterTheLastFolderSeparatorOfTheSystem) {
#ifdef _WIN32
  // Either separator counts on Windows, and the last one of either kind ends the folder. The dot
  // in "sub.d" therefore does not cut the name in the mixed paths below.
  EXPECT_EQ(ApplicationTitle("C:\\Program Files\\Tools\\ZOVIDODE.EXE"), "Zovidode");
  EXPECT_EQ(ApplicationTitle("C:/Tools\\sub.d/Data.Tool.exe"), "Data");
  EXPECT_EQ(ApplicationTitle("C:/Tools/sub.d\\Issueview"), "Issueview");
#else
  // A backslash is a character of a file name.
  EXPECT_EQ(ApplicationTitle("/opt/A\\B.exe"), "A\\b");
#endif
}

// The locale belongs to the whole process, so it is saved and put back. The literal with 0xFF is
// split in two because a hex escape would otherwise take the following B as a further digit.
TEST(TitleRule, LowersMultiByteCharactersByTheLocaleAndKeepsTheFirst) {
  // Copied into a string, since a later setlocale call may overwrite the storage the returned
  // pointer refers to.
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
#ifdef _WIN32
  // The user's locale, as the program sets it.
  ASSERT_NE(std::setlocale(LC_CTYPE, ""), nullptr);
#else
  // A UTF-8 locale is needed for the two-byte letters below to be decoded as single characters.
  // Without it the test stops here.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
#endif
  // "ÄÖÜ.EXE" -> "Äöü": the first keeps its case, the rest are lowered.
  EXPECT_EQ(ApplicationTitle("/x/\xC3\x84\xC3\x96\xC3\x9C.EXE"), "\xC3\x84\xC3\xB6\xC3\xBC");
  // A byte that does not start a character is kept as it is.
  EXPECT_EQ(ApplicationTitle("/x/A\xFF"
                             "B"),
            "A\xFF"
            "b");
  std::setlocale(LC_CTYPE, saved.c_str());
}

// One text with its expected forms. The two npos defaults mean no limit and, for the result, that
// everything up to the NUL is shown.
struct MessageCase {
  std::string text;
  std::string plain;
  std::string marked;  // the runs, each underlined one as <u>...</u>
  std::size_t maxBytes = std::string::npos;
  std::size_t shownBytes = std::string::npos;  // npos: the whole text up to its NUL
};
void PrintTo(const MessageCase& c, std::ostream* os) {
  *os << Printable(c.text);
  // The same text occurs with limits 3 and 4, so the limit is part of the label to tell the cases
  // apart.
  if (c.maxBytes != std::string::npos) *os << "_max" << c.maxBytes;
}

// Joins the runs into one string that can be compared. Neighbouring runs without underline merge
// unseen, and markup already in the text is not escaped, so "<b>" from a message appears as it is.
std::string Marked(const MessageText& shown) {
  std::string out;
  for (const TextRun& run : shown.runs) out += run.underline ? "<u>" + run.text + "</u>" : run.text;
  return out;
}

class MessageTextRule : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageTextRule, ConvertsForTheBox) {
  const MessageCase& c = GetParam();
  const MessageText shown = FormatMessageText(c.text, c.maxBytes);
  EXPECT_EQ(shown.plain, c.plain);
  EXPECT_EQ(Marked(shown), c.marked);
  // The total ends at the first NUL and ignores the limit: "abcd", a NUL and "efgh" with a limit
  // of 2 must report 4 bytes in total and 2 shown.
  const std::size_t whole =
      c.text.find('\0') == std::string::npos ? c.text.size() : c.text.find('\0');
  EXPECT_EQ(shown.totalBytes, whole);
  EXPECT_EQ(shown.shownBytes, c.shownBytes == std::string::npos ? whole : c.shownBytes);
}

// Tabs fill up to the next multiple of 8 columns: after "a" that is 7 spaces, after eight
// characters a full 8, and a line break starts the count again. In "a&&&b" the first two
// ampersands give one literal "&" and the third underlines b. A limit of 3 would split the
// accented letter in the second limited row, so only 2 bytes are shown. In "&abc" the ampersand
// uses up one of the 2 bytes allowed, leaving one letter.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageTextRule,
    ::testing::Values(
        MessageCase{"", "", ""}, MessageCase{"plain", "plain", "plain"},
        MessageCase{"&File", "File", "<u>F</u>ile"}, MessageCase{"a&&b", "a&b", "a&b"},
        MessageCase{"a&&&b", "a&b", "a&<u>b</u>"}, MessageCase{"end&", "end", "end"},
        MessageCase{"&\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "<u>\xC3\xA9</u>t\xC3\xA9"},
        MessageCase{"<b>&<</b>", "<b><</b>", "<b><u><</u></b>"},
        MessageCase{"a\tb", "a       b", "a       b"},
        MessageCase{"12345678\tx", "12345678        x", "12345678        x"},
        MessageCase{"\xC3\xA9\tx", "\xC3\xA9       x", "\xC3\xA9       x"},  // one column
        MessageCase{"&a\tb", "a       b", "<u>a</u>       b"},               // "&" takes no column
        MessageCase{"&\tb", "        b", "<u>        </u>b"},
        MessageCase{"ab\ncd\te", "ab\ncd      e", "ab\ncd      e"},
        MessageCase{"a\r\nb\rc", "a\nb\nc", "a\nb\nc"},
        MessageCase{"&a\n&b", "a\nb", "<u>a</u>\n<u>b</u>"},
        MessageCase{std::string("shown\0hidden", 12), "shown", "shown"},
        // Only the beginning of a longer text, never a split character.
        MessageCase{"abcdef", "abc", "abc", 3, 3}, MessageCase{"ab\xC3\xA9z", "ab", "ab", 3, 2},
        MessageCase{"ab\xC3\xA9z", "ab\xC3\xA9", "ab\xC3\xA9", 4, 4},
        MessageCase{std::string("abcd\0efgh", 9), "ab", "ab", 2, 2},
        MessageCase{"&abc", "a", "<u>a</u>", 2, 2}));

}  // namespace

}  // namespace iv
