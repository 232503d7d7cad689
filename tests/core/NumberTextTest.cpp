/*
 * Checks how floating-point and exact decimal values become text, and how the size of an exact
 * field follows from its column. Floating-point values are rounded to 15 significant digits, while
 * exact decimals arrive as text and are cut at their scale. FmtBcdFieldSize supplies the precision
 * and scale that FmtBcdToText works with, so its cases and the conversion cases belong together.
 * The last tests cover the failures: too many integer digits, and text that is not a plain
 * decimal.
 */
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <limits>
#include <ostream>
#include <string>

#include "core/Errors.h"
#include "core/NumberText.h"

namespace iv {

namespace {

// Only the decimal separator differs from the defaults, so a changed result can have no other
// cause.
FormatSettings WithComma() {
  FormatSettings fs;
  fs.decimalSeparator = ",";
  return fs;
}

struct FloatCase {
  double value;
  const char* text;
};

// Seventeen digits are enough to tell any two doubles apart, so neighbours such as 0.0001 and the
// value just below it print differently in a failure.
void PrintTo(const FloatCase& c, std::ostream* os) {
  *os << std::setprecision(17) << c.value << " -> " << c.text;
}

class FloatToTextTest : public testing::TestWithParam<FloatCase> {};

TEST_P(FloatToTextTest, GeneralFormat) {
  EXPECT_EQ(FloatToText(GetParam().value, FormatSettings{}), GetParam().text);
}

// For 123456789012345678 the 15 digits kept are 1.23456789012346, the last rounded up from 5
// because 678 follows. With 18 integer digits the value needs the exponent 17.
INSTANTIATE_TEST_SUITE_P(
    Values, FloatToTextTest,
    testing::Values(
        FloatCase{234.5, "234.5"}, FloatCase{-234.5, "-234.5"}, FloatCase{0.00001, "1E-5"},
        FloatCase{1E20, "1E20"}, FloatCase{123456789012345678.0, "1.23456789012346E17"},
        FloatCase{0.0, "0"}, FloatCase{-0.0, "0"}, FloatCase{1.0, "1"}, FloatCase{0.5, "0.5"},
        // 0.1 + 0.2 is 0.30000000000000004: 15 digits round it back to 0.3.
        FloatCase{0.1 + 0.2, "0.3"}, FloatCase{1.0 / 3.0, "0.333333333333333"},
        FloatCase{2.0 / 3.0, "0.666666666666667"},
        // 15 integer digits stay plain; rounding up to a 16th moves to E notation.
        FloatCase{999999999999999.0, "999999999999999"}, FloatCase{999999999999999.5, "1E15"},
        FloatCase{1E15, "1E15"}, FloatCase{1E14, "100000000000000"},
        FloatCase{123456789012345.0, "123456789012345"},
        FloatCase{1234567890123456.0, "1.23456789012346E15"},
        // 0.0001 is the smallest plain magnitude, also when reached by rounding.
        FloatCase{0.0001, "0.0001"}, FloatCase{0.00012345, "0.00012345"},
        FloatCase{std::nextafter(0.0001, 0.0), "0.0001"}, FloatCase{0.0000999, "9.99E-5"},
        FloatCase{1.5E-7, "1.5E-7"}, FloatCase{-1E100, "-1E100"},
        FloatCase{1.7976931348623157E308, "1.79769313486232E308"},
        FloatCase{5E-324, "4.94065645841247E-324"}, FloatCase{-2.5E-10, "-2.5E-10"},
        FloatCase{100.0, "100"}, FloatCase{1234.5678, "1234.5678"},
        FloatCase{std::numeric_limits<double>::quiet_NaN(), "NAN"},
        FloatCase{std::numeric_limits<double>::infinity(), "INF"},
        FloatCase{-std::numeric_limits<double>::infinity(), "-INF"}));

TEST(FloatToText, UsesTheDecimalSeparatorInBothNotations) {
  EXPECT_EQ(FloatToText(12.5, WithComma()), "12,5");
  // The separator is replaced in the mantissa only; the exponent has none.
  EXPECT_EQ(FloatToText(1.5E-7, WithComma()), "1,5E-7");
}

struct BcdCase {
  const char* decimal;
  int scale;
  const char* text;
};

void PrintTo(const BcdCase& c, std::ostream* os) { *os << c.decimal << " scale " << c.scale; }

class BcdToTextTest : public testing::TestWithParam<BcdCase> {};

TEST_P(BcdToTextTest, CutToScale) {
  // The precision is fixed at 14, far above the integer digits of these values, so only the effect
  // of the scale shows.
  EXPECT_EQ(BcdToText(GetParam().decimal, 14, GetParam().scale, FormatSettings{}), GetParam().text);
}

// Cutting comes first and trailing zeros go afterwards: "12.50" at scale 2 keeps both digits and
// then loses the zero, and "100.00" loses its separator as well. Zeros before the separator stay,
// so 100 does not become 1.
INSTANTIATE_TEST_SUITE_P(Values, BcdToTextTest,
                         testing::Values(BcdCase{"12.50", 2, "12.5"}, BcdCase{"100.00", 2, "100"},
                                         BcdCase{"-0.25", 2, "-0.25"}, BcdCase{"0", 2, "0"},
                                         BcdCase{"0.00", 4, "0"}, BcdCase{"-0.00", 2, "0"},
                                         // cut, not rounded; a value cut to zero loses its sign
                                         BcdCase{"2.9999", 2, "2.99"}, BcdCase{"-0.009", 2, "0"},
                                         BcdCase{"-1.239", 2, "-1.23"}, BcdCase{"007.10", 4, "7.1"},
                                         BcdCase{"42", 0, "42"}, BcdCase{"42.9", 0, "42"},
                                         BcdCase{"0.5", 4, "0.5"}));

TEST(BcdToText, UsesTheDecimalSeparator) {
  EXPECT_EQ(BcdToText("12.50", 10, 2, WithComma()), "12,5");
}

// The first pair is the column as declared, the second the size expected for the field.
struct SizeCase {
  int precision, scale;
  int fieldPrecision, fieldScale;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.precision << "," << c.scale; }

class FmtBcdFieldSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(FmtBcdFieldSizeTest, FromColumn) {
  const SizeCase& c = GetParam();
  const FmtBcdSize size = FmtBcdFieldSize(c.precision, c.scale);
  EXPECT_EQ(size.precision, c.fieldPrecision);
  EXPECT_EQ(size.scale, c.fieldScale);
}

// A negative scale loses its sign (10,-2 gives 10,2), a precision below the scale is raised to it
// (3,5 gives 5,5), and no precision exceeds 32. With precision 38, both scale 0 and scale 38 give
// 8, while scale 10 is kept. INT_MIN has no positive counterpart in an int, so INT_MAX is expected
// in its place.
INSTANTIATE_TEST_SUITE_P(Values, FmtBcdFieldSizeTest,
                         testing::Values(SizeCase{10, 2, 10, 2}, SizeCase{20, 8, 20, 8},
                                         SizeCase{10, -2, 10, 2}, SizeCase{3, 5, 5, 5},
                                         SizeCase{40, 2, 32, 2}, SizeCase{38, 0, 32, 8},
                                         SizeCase{38, 38, 32, 8}, SizeCase{38, 10, 32, 10},
                                         SizeCase{32, 0, 32, 0},
                                         SizeCase{10, INT_MIN, 32, INT_MAX}));

struct FmtBcdCase {
  const char* decimal;
  FmtBcdSize size;
  const char* text;
};

void PrintTo(const FmtBcdCase& c, std::ostream* os) {
  *os << c.decimal << " in " << c.size.precision << "," << c.size.scale;
}

class FmtBcdToTextTest : public testing::TestWithParam<FmtBcdCase> {};

TEST_P(FmtBcdToTextTest, BroughtToScale) {
  EXPECT_EQ(FmtBcdToText(GetParam().decimal, GetParam().size, FormatSettings{}), GetParam().text);
}

// Trailing zeros are normally dropped, but a size whose precision equals its scale fills up to the
// scale: 0.5 in 5,5 gives 0.50000, while zero stays "0". The scale takes no room from the integer
// digits, so all ten digits of 1234567890 fit into 10,2.
INSTANTIATE_TEST_SUITE_P(
    Values, FmtBcdToTextTest,
    testing::Values(FmtBcdCase{"12.50", {10, 2}, "12.5"}, FmtBcdCase{"100.00", {10, 2}, "100"},
                    FmtBcdCase{"-0.25", {10, 2}, "-0.25"}, FmtBcdCase{"0", {10, 2}, "0"},
                    FmtBcdCase{"2.123456789", {20, 8}, "2.12345678"},
                    FmtBcdCase{"-2.123456789", {20, 8}, "-2.12345678"},
                    FmtBcdCase{"0.5", {5, 5}, "0.50000"}, FmtBcdCase{"0.123456", {5, 5}, "0.12345"},
                    FmtBcdCase{"-0.5", {5, 5}, "-0.50000"}, FmtBcdCase{"0", {5, 5}, "0"},
                    FmtBcdCase{"-0.001", {10, 2}, "0"}, FmtBcdCase{"12", {10, 0}, "12"},
                    FmtBcdCase{"12.9", {10, 0}, "12"}, FmtBcdCase{"00012.5", {2, 1}, "12.5"},
                    FmtBcdCase{"1234567890", {10, 2}, "1234567890"}));

TEST(FmtBcdToText, UsesTheDecimalSeparator) {
  EXPECT_EQ(FmtBcdToText("12.50", {10, 2}, WithComma()), "12,5");
  EXPECT_EQ(FmtBcdToText("0.5", {5, 5}, WithComma()), "0,50000");
}

// Both exact kinds: more significant integer digits than the field's
// precision is "BCD overflow"; leading zeros are not significant.
struct OverflowCase {
  bool formatted;  // TFMTBCDField's rule, else TBCDField's
  const char* decimal;
  int precision, scale;
  const char* text;  // nullptr: overflow
};

void PrintTo(const OverflowCase& c, std::ostream* os) {
  *os << (c.formatted ? "FmtBcd " : "Bcd ") << c.decimal << " in " << c.precision << "," << c.scale;
}

class BcdOverflowTest : public testing::TestWithParam<OverflowCase> {};

TEST_P(BcdOverflowTest, MoreIntegerDigitsThanPrecision) {
  const OverflowCase& c = GetParam();
  // Wrapped in a lambda so that the conversion, which may throw, runs only where its outcome is
  // handled.
  const auto text = [&] {
    return c.formatted ? FmtBcdToText(c.decimal, {c.precision, c.scale}, FormatSettings{})
                       : BcdToText(c.decimal, c.precision, c.scale, FormatSettings{});
  };
  if (c.text != nullptr) {
    EXPECT_EQ(text(), c.text);
    return;
  }
  try {
    text();
    // Reached only if nothing was thrown. An exception of another type passes the handler below
    // and is reported by the test framework as a failure.
    ADD_FAILURE() << c.decimal << " did not overflow";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "BCD overflow");
  }
}

// 12345678901 has eleven integer digits against a precision of 10 and overflows. 0001234567890 is
// longer but has ten once its leading zeros are dropped. 0.25 fits even a precision of 0, since
// its single integer digit is a leading zero.
INSTANTIATE_TEST_SUITE_P(Values, BcdOverflowTest,
                         testing::Values(OverflowCase{true, "12345678901", 10, 2, nullptr},
                                         OverflowCase{true, "-12345678901.5", 10, 2, nullptr},
                                         OverflowCase{true, "99999999999", 10, 2, nullptr},
                                         OverflowCase{true, "0001234567890", 10, 2, "1234567890"},
                                         OverflowCase{false, "123456.78", 5, 2, nullptr},
                                         OverflowCase{false, "-123456", 5, 0, nullptr},
                                         OverflowCase{false, "12345.678", 5, 2, "12345.67"},
                                         OverflowCase{false, "000012345", 5, 0, "12345"},
                                         OverflowCase{false, "0.25", 0, 2, "0.25"}));

// A scale beyond any engine's (NUMERIC(1,2147483647) as declared) costs only
// the value's own digits.
TEST(FmtBcdToText, HugeScaleFillsNoZeros) {
  // The column's precision of 1 is raised towards the huge scale and stops at 32. Precision and
  // scale therefore differ, and the filling with zeros seen for 5,5 does not apply.
  const FmtBcdSize size = FmtBcdFieldSize(1, 2147483647);
  EXPECT_EQ(size.precision, 32);
  EXPECT_EQ(FmtBcdToText("1.5", size, FormatSettings{}), "1.5");
  EXPECT_EQ(BcdToText("-1.25", 14, 2147483647, FormatSettings{}), "-1.25");
}

TEST(DecimalText, OtherFormsAreRejected) {
  // Digits are required on both sides of a point, a minus is the only sign allowed, and the point
  // is the only separator accepted in the input, whatever the output settings say. Blanks are not
  // trimmed, and empty text is an error and not zero.
  for (const char* decimal :
       {"", "-", "+1", "1e5", "1.", ".5", "1.2.3", " 1", "1 ", "1,5", "--1", "0x10", "1.-5"}) {
    EXPECT_THROW(BcdToText(decimal, 10, 2, FormatSettings{}), EConvertError)
        << '"' << decimal << '"';
    EXPECT_THROW(FmtBcdToText(decimal, {10, 2}, FormatSettings{}), EConvertError)
        << '"' << decimal << '"';
  }
  // EXPECT_THROW checks only the type, so the message is compared separately; it must quote the
  // rejected text in full.
  try {
    BcdToText("1e5", 10, 2, FormatSettings{});
    ADD_FAILURE() << "1e5 was accepted";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'1e5' is not a valid BCD value");
  }
}

}  // namespace

}  // namespace iv
