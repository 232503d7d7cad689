/*
 * Converts between the texts and the numbers, dates and times that drivers exchange, and checks
 * that a value fits before it is delivered. The parsers move a shared position through the text
 * with small readers, demand that the whole text is used, and write the caller's result only on
 * success. Number conversions refuse what they cannot represent instead of rounding it. The
 * functions keep no state between calls.
 */
#include "dbxcommon/Conversions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace dbxcommon {
namespace {

// Exponents beyond this give texts nobody can mean; double stays far inside.
constexpr long kMaxExponent = 400;

// Accepts ASCII digits alone, whatever the locale, and takes negative char values without harm.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t CountDigits(std::string_view text, std::size_t pos) {
  std::size_t end = pos;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - pos;
}

// Exactly `width` digits at text[pos].
bool Fixed(std::string_view text, std::size_t& pos, std::size_t width, std::int32_t* value) {
  // More digits than `width` are no failure here; the next reader trips over them. In
  // "20245-01-01" the year reads as 2024, then the "-" is not found. On failure `pos` stays where
  // it was.
  if (CountDigits(text, pos) < width) return false;
  std::int32_t result = 0;
  for (std::size_t i = 0; i < width; ++i) result = result * 10 + (text[pos + i] - '0');
  pos += width;
  *value = result;
  return true;
}

// Moves on only when the character matches, so it also serves to test for optional parts.
bool Literal(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// 2000 is a leap year and 1900 is not.
bool IsLeapYear(std::int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool ReadDate(std::string_view text, std::size_t& pos, dbx::Date* date) {
  // The && chain reads strictly from left to right, and ValidDate() runs only once all three
  // fields are filled. A failure can leave `date` partly written, which is why the callers pass a
  // local one.
  return Fixed(text, pos, 4, &date->year) && Literal(text, pos, '-') &&
         Fixed(text, pos, 2, &date->month) && Literal(text, pos, '-') &&
         Fixed(text, pos, 2, &date->day) && ValidDate(*date);
}

// A time of day to the end of `text`; the fraction in nanoseconds.
bool ReadTime(std::string_view text, std::size_t& pos, std::int32_t* hour, std::int32_t* minute,
              std::int32_t* second, std::int32_t* nanoseconds) {
  *second = 0;
  *nanoseconds = 0;
  // Hours and minutes are required; seconds may be left out, and a fraction is accepted only after
  // seconds.
  if (!Fixed(text, pos, 2, hour) || !Literal(text, pos, ':') || !Fixed(text, pos, 2, minute)) {
    return false;
  }
  if (Literal(text, pos, ':')) {
    if (!Fixed(text, pos, 2, second)) return false;
    if (Literal(text, pos, '.')) {
      const std::size_t digits = CountDigits(text, pos);
      // Nine digits are the finest nanosecond text and at most 999999999, which fits in 32 bits. A
      // longer fraction is refused, not cut.
      if (digits == 0 || digits > 9) return false;
      std::int32_t fraction = 0;
      Fixed(text, pos, digits, &fraction);
      // Scales to nanoseconds: ".25" reads as 25 with two digits, and seven more factors of ten
      // make 250000000.
      for (std::size_t i = digits; i < 9; ++i) fraction *= 10;
      *nanoseconds = fraction;
    }
  }
  // The ranges are checked here, after the digits, so "24:00" and a leap second of 60 are refused.
  return pos == text.size() && *hour <= 23 && *minute <= 59 && *second <= 59;
}

// Two digits, zero-padded.
void AppendTwo(std::string& text, std::int32_t value) {
  text.push_back(static_cast<char>('0' + value / 10 % 10));
  text.push_back(static_cast<char>('0' + value % 10));
}

}  // namespace

bool ValidDate(const dbx::Date& date) {
  static constexpr std::array<std::int32_t, 12> kDays{31, 28, 31, 30, 31, 30,
                                                      31, 31, 30, 31, 30, 31};
  // The month must be checked before it is used as an index into kDays. Years have no upper bound
  // here; the text parsers reach 9999 at most because they read four digits.
  if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1) return false;
  const std::int32_t days =
      kDays[static_cast<std::size_t>(date.month - 1)] + (date.month == 2 && IsLeapYear(date.year));
  return date.day <= days;
}

std::optional<std::int64_t> ExactWholeNumber(double value) {
  // -2^63 <= value < 2^63: the doubles that convert without overflow.
  if (std::trunc(value) != value || value < -0x1p63 || value >= 0x1p63) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

std::optional<double> ExactDouble(std::int64_t value) {
  // Above 2^53 not every whole number has a double: 9007199254740993 becomes 9007199254740992, and
  // the conversion back shows the difference. The bound is tested first because converting 2^63
  // back would overflow.
  const double real = static_cast<double>(value);
  // 2^63 itself is the rounding of values near INT64_MAX: not exact.
  if (real >= 0x1p63 || static_cast<std::int64_t>(real) != value) return std::nullopt;
  return real;
}

WholeRange WholeRangeOf(dbx::ColumnKind kind) {
  using dbx::ColumnKind;
  switch (kind) {
    case ColumnKind::Int16:
      return {-32768, 32767, "a 16-bit integer"};
    case ColumnKind::UInt16:
      return {0, 65535, "an unsigned 16-bit integer"};
    case ColumnKind::Int32:
    case ColumnKind::AutoInc:
      return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
              "a 32-bit integer"};
    case ColumnKind::UInt32:
      return {0, std::numeric_limits<std::uint32_t>::max(), "an unsigned 32-bit integer"};
    // Int64 comes here, and so does every kind without a case of its own.
    default:
      return {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
              "a 64-bit integer"};
  }
}

// `lowerWord` must already be in lower case: only `text` is folded, and only its ASCII letters.
bool EqualsIgnoringCase(std::string_view text, std::string_view lowerWord) {
  if (text.size() != lowerWord.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerWord[i]) return false;
  }
  return true;
}

std::string QuotedValue(std::string_view text) {
  // Longest piece of a value shown in a refusal.
  constexpr std::size_t kShownLimit = 40;
  std::size_t shown = text.size();
  if (shown > kShownLimit) {
    // text[shown] is the first byte left out. While it is a UTF-8 continuation byte the cut would
    // split a character, so the cut moves back: a two-byte character at offsets 39 and 40 is
    // dropped whole and 39 bytes are shown.
    shown = kShownLimit;
    while (shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80) --shown;
  }
  std::string quoted(1, '\'');
  quoted.append(text.data(), shown);
  quoted.append(shown < text.size() ? "...'" : "'");
  return quoted;
}

std::optional<std::string> PlainDecimal(double value) {
  // NaN and the infinities have no decimal digits.
  if (!std::isfinite(value)) return std::nullopt;
  if (value == 0) value = 0;  // -0.0 is zero
  // Enough for the longest fixed form of a double (denormals: ~330 places).
  std::array<char, 512> buffer;
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  if (error != std::errc()) return std::nullopt;
  return std::string(buffer.data(), end);
}

// Rewrites a number with an optional sign, point and exponent as plain decimal text by moving the
// point through its digits, never through a double, so no digit is lost. For "-12.5e-3" the digits
// are "125" and the point moves from 2 to -1, which gives "-0.0125".
std::optional<std::string> PlainDecimal(std::string_view text) {
  std::size_t pos = 0;
  std::string sign;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
    if (text[pos] == '-') sign = "-";
    ++pos;
  }
  const std::size_t integerDigits = CountDigits(text, pos);
  std::string digits(text.substr(pos, integerDigits));
  pos += integerDigits;
  std::size_t fractionDigits = 0;
  if (Literal(text, pos, '.')) {
    fractionDigits = CountDigits(text, pos);
    digits.append(text.substr(pos, fractionDigits));
    pos += fractionDigits;
  }
  // Digits on one side of the point are enough: ".5" gives "0.5" and "5." gives "5", but "." alone
  // is refused.
  if (digits.empty()) return std::nullopt;
  long exponent = 0;
  const bool hasExponent = pos < text.size() && (text[pos] == 'e' || text[pos] == 'E');
  if (hasExponent) {
    ++pos;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) ++pos;
    const std::size_t count = CountDigits(text, pos);
    if (count == 0) return std::nullopt;
    const auto [ptr, error] =
        std::from_chars(text.data() + pos, text.data() + pos + count, exponent);
    // Tested before the sign is applied, so the limit holds in both directions and bounds the
    // zeros added below.
    if (error != std::errc() || exponent > kMaxExponent) return std::nullopt;
    if (negative) exponent = -exponent;
    pos += count;
  }
  if (pos != text.size()) return std::nullopt;

  // Where the point stands in `digits` once the exponent is applied.
  const long point = static_cast<long>(integerDigits) + exponent;
  std::string integer, fraction;  // an empty integer part is "0"
  // The point falls before all digits, after them or among them. "1.5e3" has the digits "15" and
  // the point at 4, so two zeros are added: "1500".
  if (point <= 0) {
    fraction = std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    integer = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    integer = digits.substr(0, static_cast<std::size_t>(point));
    fraction = digits.substr(static_cast<std::size_t>(point));
  }
  if (hasExponent) {
    // Shifted digits: drop the zeros that moved in front.
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
  }
  std::string plain = std::move(sign);
  if (integer.empty())
    plain += '0';
  else
    plain += integer;
  if (!fraction.empty()) {
    plain += '.';
    plain += fraction;
  }
  return plain;
}

// The shortest text that reads back as the same double; it may use an exponent, unlike
// PlainDecimal().
std::string ShortestText(double value) {
  std::array<char, 64> buffer;
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return error == std::errc() ? std::string(buffer.data(), end) : std::string();
}

bool ParseIsoDate(std::string_view text, dbx::Date* date) {
  std::size_t pos = 0;
  dbx::Date parsed{};
  if (!ReadDate(text, pos, &parsed) || pos != text.size()) return false;
  *date = parsed;
  return true;
}

bool ParseIsoTime(std::string_view text, dbx::TimeOfDay* time) {
  std::size_t pos = 0;
  dbx::TimeOfDay parsed{};
  std::int32_t nanoseconds = 0;
  if (!ReadTime(text, pos, &parsed.hour, &parsed.minute, &parsed.second, &nanoseconds)) {
    return false;
  }
  // Cuts to whole milliseconds without rounding, so .9999 gives 999 and never carries into the
  // next second.
  parsed.millisecond = nanoseconds / 1000000;
  *time = parsed;
  return true;
}

bool ParseIsoTimeStamp(std::string_view text, dbx::TimeStamp* stamp) {
  std::size_t pos = 0;
  dbx::Date date{};
  if (!ReadDate(text, pos, &date)) return false;
  dbx::TimeStamp parsed{date.year, date.month, date.day, 0, 0, 0, 0};
  // A date alone is accepted and means midnight. Once a separator follows, a time must follow it
  // too.
  if (pos != text.size()) {
    if (text[pos] != ' ' && text[pos] != 'T') return false;
    ++pos;
    if (!ReadTime(text, pos, &parsed.hour, &parsed.minute, &parsed.second, &parsed.fraction)) {
      return false;
    }
  }
  *stamp = parsed;
  return true;
}

std::string IsoDateText(const dbx::Date& date) {
  std::string text = std::to_string(date.year);
  // Pads the year to the four digits that ReadDate() demands: year 33 becomes "0033".
  if (text.size() < 4) text.insert(0, 4 - text.size(), '0');
  text.push_back('-');
  AppendTwo(text, date.month);
  text.push_back('-');
  AppendTwo(text, date.day);
  return text;
}

std::string IsoTimeText(std::int32_t hour, std::int32_t minute, std::int32_t second,
                        std::int32_t nanoseconds) {
  std::string text;
  AppendTwo(text, hour);
  text.push_back(':');
  AppendTwo(text, minute);
  text.push_back(':');
  AppendTwo(text, second);
  if (nanoseconds == 0) return text;
  std::string digits = std::to_string(nanoseconds);
  // The leading zeros carry the place value: 5000000 nanoseconds become "005000000" and, without
  // the trailing zeros, ".005". The stripping loop stops because zero has already returned.
  if (digits.size() < 9) digits.insert(0, 9 - digits.size(), '0');
  while (digits.back() == '0') digits.pop_back();
  text.push_back('.');
  text += digits;
  return text;
}

std::string IsoTimeStampText(const dbx::TimeStamp& stamp) {
  // Joined by a space, one of the two separators that ParseIsoTimeStamp() accepts.
  return IsoDateText({stamp.year, stamp.month, stamp.day}) + ' ' +
         IsoTimeText(stamp.hour, stamp.minute, stamp.second, stamp.fraction);
}

}  // namespace dbxcommon
