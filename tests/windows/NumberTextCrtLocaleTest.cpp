// Numbers as text do not follow the C run-time's locale of the process
// (Windows: the C run-time's German locale, whose decimal point is ",").

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "core/FormatSettings.h"
#include "core/NumberText.h"

namespace iv {

namespace {

TEST(FloatToText, IgnoresTheRuntimesNumericLocale) {
  const char* set = std::setlocale(LC_NUMERIC, "German_Germany.1252");
  if (set == nullptr) set = std::setlocale(LC_NUMERIC, "de-DE");
  const bool comma = set != nullptr && std::string(std::localeconv()->decimal_point) == ",";
  const std::string plain = FloatToText(234.5, FormatSettings{});
  const std::string scientific = FloatToText(-1.5E-7, FormatSettings{});
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_TRUE(comma) << "the C run-time has no German locale here";
  EXPECT_EQ(plain, "234.5");
  EXPECT_EQ(scientific, "-1.5E-7");
}

}  // namespace

}  // namespace iv
