/*
 * Turns numbers into display text along two separate paths. A double is printed by to_chars in
 * scientific form, and its digits are then laid out again in plain or E notation. Exact numbers
 * arrive as decimal text and stay text: they are parsed into a Decimal, checked against the
 * precision, cut to the scale and composed again, so no digit passes through binary floating
 * point. The zero test has to follow the cut, because a value can become zero by it.
 */
#include "core/NumberText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/Errors.h"

namespace iv {

namespace {

// A plain decimal number split into its parts: sign, integer digits without
// leading zeros, fraction digits as given.
struct Decimal {
  bool negative = false;
  // Empty for a zero integer part: Compose then writes "0", and CheckPrecision counts no digit, so
  // "0.5" fits even a precision of 0.
  std::string integer;
  std::string fraction;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!IsDigit(c)) return false;
  return true;
}

// Accepts [-]digits[.digits] and nothing else.
Decimal ParseDecimal(std::string_view text) {
  Decimal d;
  std::string_view s = text;
  if (!s.empty() && s.front() == '-') {
    d.negative = true;
    s.remove_prefix(1);
  }
  const std::size_t point = s.find('.');
  const std::string_view integer = s.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
  // AllDigits refuses an empty part, so a point needs digits on both sides: "5.", ".5", "-" and
  // the empty text all raise the error.
  if (!AllDigits(integer) || (point != std::string_view::npos && !AllDigits(fraction)))
    throw EConvertError("'" + std::string(text) + "' is not a valid BCD value");
  const std::size_t first = integer.find_first_not_of('0');
  d.integer = first == std::string_view::npos ? std::string() : std::string(integer.substr(first));
  d.fraction = std::string(fraction);
  return d;
}

// Cuts (never rounds) the fraction to `scale` digits.
void CutToScale(Decimal& d, int scale) {
  const std::size_t digits = static_cast<std::size_t>(scale < 0 ? 0 : scale);
  // Only shortens; a fraction with fewer digits than the scale is not filled here.
  if (d.fraction.size() > digits) d.fraction.resize(digits);
}

// The rule of both exact kinds: more significant integer digits than the
// field's precision do not fit.
void CheckPrecision(const Decimal& d, int precision) {
  // A negative precision counts as 0; cast directly to the unsigned type it would become a huge
  // limit that lets everything through.
  if (d.integer.size() > static_cast<std::size_t>(precision < 0 ? 0 : precision))
    throw EDatabaseError("BCD overflow");
}

// Ignores the sign, so "-0.004" cut to two digits counts as zero and its callers return "0"
// without a minus.
bool IsZero(const Decimal& d) {
  return d.integer.empty() && d.fraction.find_first_not_of('0') == std::string::npos;
}

void DropTrailingZeros(std::string& digits) {
  const std::size_t last = digits.find_last_not_of('0');
  digits.erase(last == std::string::npos ? 0 : last + 1);
}

std::string Compose(const Decimal& d, const FormatSettings& fs) {
  std::string text = d.negative ? "-" : "";
  text += d.integer.empty() ? "0" : d.integer;
  if (!d.fraction.empty()) text += fs.decimalSeparator + d.fraction;
  return text;
}

}  // namespace

std::string FloatToText(double value, const FormatSettings& fs) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";  // also negative zero

  // 15 significant digits, correctly rounded: d.dddddddddddddde[+-]x. Unlike
  // printf, to_chars does not follow the process locale's radix character.
  char buffer[64];
  // fabs keeps the sign out of the buffer, so s[0] is the leading digit and s[1] the point, as the
  // slicing below expects. The longest result, such as 1.23456789012345e-300, has 21 characters
  // and fits.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                     std::chars_format::scientific, 14);
  const std::string_view s(buffer, static_cast<std::size_t>(written.ptr - buffer));
  const std::size_t e = s.find('e');
  std::string digits = std::string(1, s[0]) + std::string(s.substr(2, e - 2));
  int exponent = 0;
  // from_chars reads a minus sign but refuses a plus, which is therefore skipped.
  const std::size_t exponentStart = s[e + 1] == '+' ? e + 2 : e + 1;
  std::from_chars(s.data() + exponentStart, s.data() + s.size(), exponent);
  DropTrailingZeros(digits);

  std::string text = value < 0 ? "-" : "";
  // The exponent is that of the rounded value: 999999999999999.9 rounds to 1.00000000000000e+15
  // and comes out as "1E15".
  if (exponent >= -4 && exponent < 15) {
    if (exponent >= 0) {
      const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
      // 1200 has the digits "12" and exponent 3, so two zeros fill up the four integer digits;
      // 1234.5 has "12345" and is split after the fourth.
      if (digits.size() <= integerDigits) {
        text += digits + std::string(integerDigits - digits.size(), '0');
      } else {
        text +=
            digits.substr(0, integerDigits) + fs.decimalSeparator + digits.substr(integerDigits);
      }
    } else {
      // For 0.00012 the digits are "12" and the exponent is -4, which puts three zeros after the
      // separator.
      text += "0" + fs.decimalSeparator +
              std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
  } else {
    text += digits.substr(0, 1);
    if (digits.size() > 1) text += fs.decimalSeparator + digits.substr(1);
    text += 'E';
    text += std::to_string(exponent);
  }
  return text;
}

std::string BcdToText(std::string_view decimal, int precision, int scale,
                      const FormatSettings& fs) {
  Decimal d = ParseDecimal(decimal);
  CheckPrecision(d, precision);
  CutToScale(d, scale);
  if (IsZero(d)) return "0";
  DropTrailingZeros(d.fraction);
  return Compose(d, fs);
}

FmtBcdSize FmtBcdFieldSize(int columnPrecision, int columnScale) {
  // The lowest int has no positive counterpart: it stands for the widest scale.
  const int scale = columnScale == INT_MIN ? INT_MAX : std::abs(columnScale);
  if (columnPrecision == 38 && (scale == 0 || scale == 38)) return {32, 8};
  int precision = columnPrecision;
  // The precision is raised to the scale and then capped at 32, while the scale keeps its value:
  // (5, 10) gives {10, 10}, but (10, 40) gives {32, 40}.
  if (precision < scale) precision = scale;
  if (precision > 32) precision = 32;
  return {precision, scale};
}

std::string FmtBcdToText(std::string_view decimal, FmtBcdSize size, const FormatSettings& fs) {
  Decimal d = ParseDecimal(decimal);
  CheckPrecision(d, size.precision);
  CutToScale(d, size.scale);
  if (IsZero(d)) return "0";
  // With {4, 4} the value "0.5" becomes "0.5000"; with {10, 4} it stays "0.5".
  if (size.precision == size.scale && size.scale > 0)
    d.fraction.resize(static_cast<std::size_t>(size.scale), '0');  // all digits are shown
  else
    DropTrailingZeros(d.fraction);  // filling would add only zeros that are dropped
  return Compose(d, fs);
}

}  // namespace iv
