/*
 * Converts the integers and bytes a Firebird column holds into decimal text, calendar fields and
 * UTF-8. The functions share no state and none calls another. Two return views: TextOf's points
 * into its input or into *out, FixedWidth's into its input, so that storage must outlive the
 * result.
 */
#include "FbValues.h"

#include "FbApi.h"
#include "ivleaf/Utf8.h"

namespace fbdrv {

std::string ScaledDecimal(std::int64_t unscaled, int scale) {
  // The magnitude as unsigned digits: the lowest 64-bit value has no
  // positive counterpart.
  const bool negative = unscaled < 0;
  const std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(unscaled) + 1 : static_cast<std::uint64_t>(unscaled);
  const std::string digits = std::to_string(magnitude);
  std::string text = negative ? "-" : "";
  if (scale >= 0) {
    text.append(digits).append(static_cast<std::size_t>(scale), '0');
    return text;
  }
  // At least one digit before the point.
  const auto after = static_cast<std::size_t>(-scale);
  const std::size_t before = digits.size() > after ? digits.size() - after : 0;
  // Every digit lies after the point, so zeros fill the gap: (5, -3) has one digit for three
  // places and gives 0.005.
  if (before == 0) {
    text.append("0.").append(after - digits.size(), '0').append(digits);
  } else {
    text.append(digits, 0, before).append(".").append(digits, before, std::string::npos);
  }
  return text;
}

dbx::Date DateOfDays(std::int32_t days) {
  // The civil date of a day count from 0000-03-01 (Howard Hinnant's
  // days_from_civil, inverted); 1858-11-17 is day 678881 of that count.
  const std::int64_t z = static_cast<std::int64_t>(days) + 678881;
  // Division truncates toward zero, so a negative count is first moved down into the era below: -1
  // gives era -1, not 0.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March, which puts the leap day at the year's end. For `days` 0, yoe is 258
  // and doy 261, so mp is 8, the day 17 and the month 11.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return {static_cast<std::int32_t>(year), static_cast<std::int32_t>(month),
          static_cast<std::int32_t>(day)};
}

TimeOfTicks TimeOfDayTicks(std::uint32_t ticks) {
  const std::uint32_t seconds = ticks / kTicksPerSecond;
  return {static_cast<std::int32_t>(seconds / 3600), static_cast<std::int32_t>(seconds / 60 % 60),
          static_cast<std::int32_t>(seconds % 60),
          static_cast<std::int32_t>(ticks % kTicksPerSecond)};
}

std::string_view TextOf(std::string_view bytes, int charset, std::string* out) {
  using ivleaf::SingleByteCodePage;
  switch (charset) {
    case charset::kIso8859_1:
      *out = ivleaf::SingleByteToUtf8(bytes, SingleByteCodePage::Iso8859_1);
      return *out;
    case charset::kWin1252:
      *out = ivleaf::SingleByteToUtf8(bytes, SingleByteCodePage::Windows1252);
      return *out;
    case charset::kNone:
      if (ivleaf::IsWellFormedUtf8(bytes)) return bytes;
      *out = ivleaf::SingleByteToUtf8(bytes, SingleByteCodePage::Windows1252);
      return *out;
    default:
      return bytes;
  }
}

std::string_view FixedWidth(std::string_view text, std::int32_t characters) {
  std::size_t pos = 0;
  // A CHAR(3) holding one two-byte letter arrives as 12 bytes and leaves as 4: the letter and two
  // blanks.
  for (std::int32_t i = 0; i < characters && pos < text.size(); ++i) {
    pos += ivleaf::Utf8CharLength(text, pos);
  }
  return text.substr(0, pos);
}

}  // namespace fbdrv
