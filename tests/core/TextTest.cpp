/*
 * Checks the text helpers with literal inputs and their exact expected results. Integer reading is
 * run through a parameterized suite, one test per row, so that the raising and the defaulting
 * function are held to the same verdict on the same text. The other helpers are checked inside
 * single tests, some by a local table whose loop prints the failing input. The tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/Errors.h"
#include "core/Text.h"

namespace iv {

namespace {

struct IntCase {
  const char* text;
  std::optional<int> value;  // nullopt: not a whole number in range
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of IntCase.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class StrToIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(StrToIntTest, ReadsAWholeNumberOrRaises) {
  const IntCase& c = GetParam();
  if (c.value) {
    EXPECT_EQ(StrToInt(c.text), *c.value);
    EXPECT_EQ(StrToIntDef(c.text, 7), *c.value);
    return;
  }
  EXPECT_EQ(StrToIntDef(c.text, 7), 7);
  // The message matters as well as the type, hence a catch instead of EXPECT_THROW. The rejected
  // text is quoted unchanged: for " 5" the blank stands inside the quotes.
  try {
    StrToInt(c.text);
    ADD_FAILURE() << "accepted";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'" + std::string(c.text) + "' is not a valid integer value");
  }
}

// Both ends of the 32-bit range are tried together with the first number beyond each. The lowest
// is written -2147483647 - 1 because 2147483648 does not fit an int literal. Blanks around the
// digits are refused, not trimmed.
INSTANTIATE_TEST_SUITE_P(
    Values, StrToIntTest,
    testing::Values(IntCase{"20", 20}, IntCase{"-1", -1}, IntCase{"+5", 5}, IntCase{"007", 7},
                    IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", -2147483647 - 1},
                    IntCase{"2147483648", std::nullopt}, IntCase{"-2147483649", std::nullopt},
                    IntCase{"99999999999999999999999", std::nullopt}, IntCase{"", std::nullopt},
                    IntCase{"-", std::nullopt}, IntCase{" 5", std::nullopt},
                    IntCase{"5 ", std::nullopt}, IntCase{"1.0", std::nullopt},
                    IntCase{"12x", std::nullopt}, IntCase{"--1", std::nullopt}));

TEST(Trim, RemovesCodesUpToBlankAtBothEnds) {
  // Codes 1 and 31 go like blanks, while the blank between a and b stays.
  EXPECT_EQ(Trim("\t\r\n \x01 a b \x1f\x20"), "a b");
  EXPECT_EQ(Trim(" \t "), "");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  // Bytes above 127 (UTF-8) are text, not blanks.
  EXPECT_EQ(Trim("\xC3\xA4 "), "\xC3\xA4");
}

// White space, which engines write around a value, is narrower than the
// program's blanks: a control character such as a bit's raw byte 1 stays.
TEST(Trim, WhiteSpaceIsNarrowerThanBlanks) {
  using ivleaf::Ends;
  using ivleaf::IsWhiteSpace;
  using ivleaf::Trimmed;
  EXPECT_EQ(Trimmed(" \t\v\f\r\n\x01 a \x01\n", IsWhiteSpace), "\x01 a \x01");
  EXPECT_EQ(Trimmed(" \x01 a \x01\n", IsBlank), "a");
  EXPECT_EQ(Trimmed(" a ", IsWhiteSpace, Ends::Leading), "a ");
  EXPECT_EQ(Trimmed(" a ", IsWhiteSpace, Ends::Trailing), " a");
  // The last byte, A0, is a no-break space in Latin-1. Taking it for white space would cut a UTF-8
  // letter in half.
  EXPECT_EQ(Trimmed("\xC3\xA0 ", IsWhiteSpace), "\xC3\xA0");
}

TEST(SameText, IgnoresAsciiLetterCaseOnly) {
  EXPECT_TRUE(SameText("OracleConnection", "oracleCONNECTION"));
  EXPECT_FALSE(SameText("abc", "abd"));
  EXPECT_FALSE(SameText("abc", "ab"));
  // These are the UTF-8 forms of a small and a capital a-umlaut; they differ in the second byte
  // and are not folded.
  EXPECT_FALSE(SameText("\xC3\xA4", "\xC3\x84"));
  EXPECT_EQ(UpperCase("Ab\xC3\xA4z"), "AB\xC3\xA4Z");
  EXPECT_EQ(LowerCase("Ab\xC3\x84Z"), "ab\xC3\x84z");
}

TEST(UpToNul, CutsAtTheFirstNul) {
  // The length is given because a string built from the bare literal would already end at the NUL.
  EXPECT_EQ(UpToNul(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(UpToNul("abc"), "abc");
  EXPECT_EQ(UpToNul(std::string("\0a", 2)), "");
}

TEST(SplitLines, SplitsAtEachNewlineAndKeepsTheLastLine) {
  using Lines = std::vector<std::string_view>;
  // A text with n newlines gives n + 1 lines, so the empty text gives one empty line. A carriage
  // return stays part of its line.
  const struct {
    std::string_view text;
    Lines lines;
  } cases[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a\n", {"a", ""}},
      {"a\r\n\nb", {"a\r", "", "b"}},
      {"\n\n", {"", "", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

TEST(MaskSecrets, EachSecretStandingAsAWholeValueBecomesThreeStars) {
  const struct {
    std::string_view text;
    // The rows are brace-initialized in place, which keeps the arrays behind these lists alive as
    // long as `cases`. A copy that outlives the table would dangle.
    std::initializer_list<std::string_view> secrets;
    std::string_view masked;
  } cases[] = {
      {"Can't open lib 'PgU;UID=ann;PWD={Se;cr}}et}'",
       {"Se;cr}}et", "Se;cr}et"},
       "Can't open lib 'PgU;UID=ann;PWD={***}'"},
      {"PWD=Se;cr}et : file not found", {"Se;cr}}et", "Se;cr}et"}, "PWD=*** : file not found"},
      // Bounds on either side: blanks, quotes, the signs of a connect
      // string and of a sentence.
      {"TIGR \"TIGR\" 'TIGR' ;TIGR; =TIGR= {TIGR} ,TIGR,\tTIGR\nTIGR",
       {"TIGR"},
       "*** \"***\" '***' ;***; =***= {***} ,***,\t***\n***"},
      {"scott/TIGR@DAZ0 (TIGR): TIGR. TIGR?", {"TIGR"}, "scott/***@DAZ0 (***): ***. ***?"},
      // Only part of a word: the text is left intact, whatever the password.
      {"Can't connect to servers on 'db1'", {"server"}, "Can't connect to servers on 'db1'"},
      {"authentication failed for user \"ann\"", {"a"}, "authentication failed for user \"ann\""},
      {"TIGRTIGR xTIGR TIGRx TIGR_1 1TIGR \xc3\xa9TIGR",
       {"TIGR"},
       "TIGRTIGR xTIGR TIGRx TIGR_1 1TIGR \xc3\xa9TIGR"},
      {"TIGRTIGR, TIGR", {"TIGR"}, "TIGRTIGR, ***"},
      {"authentication failed", {""}, "authentication failed"},
      {"no password here", {"TIGR"}, "no password here"},
      // A secret that the mask itself would make again is masked once.
      {"a=* b", {"*"}, "a=*** b"},
      {"", {"x"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskSecrets(c.text, c.secrets), c.masked) << c.text;
}

}  // namespace

}  // namespace iv
