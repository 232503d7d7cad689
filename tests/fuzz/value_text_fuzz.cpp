// The value text rules that drivers share, on any bytes: decimal text comes
// out plain ([-]digits[.digits]); a double's plain and shortest texts read
// back as the same double; a date or time that parses is a valid one.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "dbxcommon/ValueText.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// At most one minus is taken off, so "-5" passes while "-", "--5" and "+5" fail; a second point
// ends up in the fraction and fails there as a non-digit.
bool Plain(std::string_view s) {
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  const std::size_t point = s.find('.');
  const std::string_view integer = s.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view("0") : s.substr(point + 1);
  auto digits = [](std::string_view d) {
    if (d.empty()) return false;
    for (char c : d)
      if (!IsDigit(c)) return false;
    return true;
  };
  return digits(integer) && digits(fraction);
}

double ReadBack(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool ValidDate(int y, int m, int d) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month's range must be settled before the next line, which uses m - 1 as an index into
  // kDays.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  // The extra day counts for month 2 alone: 29 February passes in 2000, but not in 1900, which
  // divides by 100 and not by 400.
  return d <= kDays[m - 1] + (m == 2 && LeapYear(y) ? 1 : 0);
}

bool ValidTime(int h, int m, int s) {
  return h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzzing::AsText(data, size);

  if (const auto decimal = dbxcommon::PlainDecimal(text))
    fuzzing::Check(Plain(*decimal), "decimal text comes out plain", *decimal);

  if (size >= sizeof(double)) {
    double value;
    // Copied bytewise because data need not be aligned for a double; any bit pattern can arise,
    // NaN and the infinities included.
    std::memcpy(&value, data, sizeof value);
    const auto plain = dbxcommon::PlainDecimal(value);
    fuzzing::Check(plain.has_value() == std::isfinite(value), "only finite values have a text");
    if (plain) {
      fuzzing::Check(Plain(*plain), "a double's text is plain", *plain);
      fuzzing::Check(ReadBack(*plain) == value, "the plain text reads back", *plain);
    }
    // NaN never equals itself, so a value that is not finite could not pass the comparison below.
    if (std::isfinite(value)) {
      const std::string shortest = dbxcommon::ShortestText(value);
      fuzzing::Check(ReadBack(shortest) == value, "the shortest text reads back", shortest);
    }
  }

  // The same text goes to all three parsers, and a result is looked at only when its parser
  // reports success.
  dbx::Date date{};
  if (dbxcommon::ParseIsoDate(text, &date))
    fuzzing::Check(ValidDate(date.year, date.month, date.day), "a parsed date is valid", text);
  dbx::TimeOfDay time{};
  if (dbxcommon::ParseIsoTime(text, &time))
    fuzzing::Check(ValidTime(time.hour, time.minute, time.second) && time.millisecond >= 0 &&
                       time.millisecond < 1000,
                   "a parsed time is valid", text);
  dbx::TimeStamp stamp{};
  if (dbxcommon::ParseIsoTimeStamp(text, &stamp))
    fuzzing::Check(ValidDate(stamp.year, stamp.month, stamp.day) &&
                       ValidTime(stamp.hour, stamp.minute, stamp.second) && stamp.fraction >= 0 &&
                       stamp.fraction < 1000000000,
                   "a parsed time stamp is valid", text);
  return 0;
}
