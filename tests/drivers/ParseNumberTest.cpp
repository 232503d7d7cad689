// The number readers that every driver shares, as tables of texts and what
// each must give or refuse.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dbxcommon/ParseNumber.h"

namespace {

// Both 64-bit limits are accepted, and one past the upper limit is refused instead of wrapped or
// clamped. The entire text must be the number: a plus sign, a leading blank or a decimal part
// gives nullopt.
TEST(ParseNumber, WholeNumbersWithinSixtyFourBits) {
  const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
      {"0", 0},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"1.0", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(dbxcommon::ParseWholeNumber(text), expected) << text;
  }
}

TEST(ParseNumber, DoublesAndFloatsAreTheExactValuesOfTheirTexts) {
  EXPECT_EQ(dbxcommon::ParseDouble("0.1"), 0.1);
  EXPECT_EQ(dbxcommon::ParseDouble("1.7976931348623157e308"), 1.7976931348623157e308);
  EXPECT_EQ(dbxcommon::ParseDouble("5e-324"), 5e-324);
  // ParseFloat rounds to float precision and then widens, so "0.1" gives about 0.1000000015, not
  // the double 0.1.
  EXPECT_EQ(dbxcommon::ParseFloat("0.1"), static_cast<double>(0.1f));
  EXPECT_NE(dbxcommon::ParseFloat("0.1"), 0.1);
  for (const char* text : {"Infinity", "NaN", "inf", "1e999", "", "0x10", "1,5"}) {
    EXPECT_EQ(dbxcommon::ParseDouble(text), std::nullopt) << text;
    EXPECT_EQ(dbxcommon::ParseFloat(text), std::nullopt) << text;
  }
  // 1e39 fits a double but exceeds the largest float, about 3.4e38; it is refused, not turned into
  // infinity.
  EXPECT_EQ(dbxcommon::ParseFloat("1e39"), std::nullopt) << "past the float range";
}

}  // namespace
