// The number readers that every driver shares, as tables of texts and what
// each must give or refuse.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dbxcommon/ParseNumber.h"

namespace {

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
  for (const char* text : {"1e999", "", "0x10", "1,5", "1.5 ", "+1"}) {
    EXPECT_EQ(dbxcommon::ParseDouble(text), std::nullopt) << text;
    EXPECT_EQ(dbxcommon::ParseFloat(text), std::nullopt) << text;
  }
  EXPECT_EQ(dbxcommon::ParseFloat("1e39"), std::nullopt) << "past the float range";
}

TEST(ParseNumber, AFloatIsTheDoubleOfItsShortestText) {
  // The float nearest to each text, shown by its shortest text, as the
  // engines' own shells show it; a text with more digits reads the same.
  const std::pair<const char*, double> cases[] = {
      {"0.1", 0.1},
      {"0.100000001", 0.1},
      {"1e20", 1e20},
      {"1.00000002e+20", 1e20},
      {"3.4028235e38", 3.4028235e38},
      {"-1.5", -1.5},
      {"1e-45", 1e-45},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(dbxcommon::ParseFloat(text), expected) << text;
  }
}

TEST(ParseNumber, NaNAndTheInfinitiesAreFloatingPointValues) {
  for (const auto parse : {dbxcommon::ParseDouble, dbxcommon::ParseFloat}) {
    for (const char* text : {"NaN", "nan"}) {
      const std::optional<double> value = parse(text);
      ASSERT_TRUE(value.has_value()) << text;
      EXPECT_TRUE(std::isnan(*value)) << text;
    }
    for (const char* text : {"Infinity", "inf", "INF"}) EXPECT_EQ(parse(text), HUGE_VAL) << text;
    for (const char* text : {"-Infinity", "-inf"}) EXPECT_EQ(parse(text), -HUGE_VAL) << text;
  }
}

}  // namespace
