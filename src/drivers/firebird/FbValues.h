#pragma once
// Firebird's stored forms as the driver base's values take them: scaled
// integers as exact decimal text (never through a double), dates and times
// from the engine's day and tick counts, and text of the character sets a
// column may be in as UTF-8. No engine call is made here.

#include <cstdint>
#include <string>
#include <string_view>

#include "dbx/DbxDriver.h"

namespace fbdrv {

// `unscaled` times 10^`scale` as plain decimal text: (-1250, -2) gives
// "-12.50", (7, 0) "7", (5, 2) "500". Exact for every 64-bit integer.
std::string ScaledDecimal(std::int64_t unscaled, int scale);

// ISC_DATE: days since 1858-11-17 (the engine holds years 1 to 9999).
dbx::Date DateOfDays(std::int32_t days);
// ISC_TIME: ten-thousandths of a second since midnight.
inline constexpr std::uint32_t kTicksPerSecond = 10000;
struct TimeOfTicks {
  std::int32_t hour, minute, second;
  std::int32_t ticks;  // ten-thousandths past the second
};
inline constexpr std::int32_t kNanosecondsPerTick = 100000;
TimeOfTicks TimeOfDayTicks(std::uint32_t ticks);

// `bytes` of a column in character set `charset` (FbApi.h's ids) as UTF-8,
// into *out unless they are UTF-8 already, when `bytes` itself is the text
// (the result then views `bytes`). The attachment is in UTF8, so the engine
// hands over text of other character sets in UTF8; the exceptions are
// NONE, whose bytes are taken as UTF-8 when they are well-formed and as
// Windows-1252 otherwise, and a text blob the engine would not convert.
std::string_view TextOf(std::string_view bytes, int charset, std::string* out);

// A CHAR value: the engine pads it with blanks to its width in bytes, which
// in UTF8 is four bytes a character; the value is its first `characters`
// characters (blanks included, as the column's width has them).
std::string_view FixedWidth(std::string_view text, std::int32_t characters);

}  // namespace fbdrv
