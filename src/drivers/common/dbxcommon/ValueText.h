#pragma once
// Conversions between SQLite's stored values and what the driver interface
// delivers: plain decimal text for exact numbers, and ISO 8601 text for dates
// and times. Each refuses what it cannot deliver exactly.

#include <optional>
#include <string>
#include <string_view>

#include "dbx/DbxDriver.h"

namespace dbxcommon {

// The shortest plain decimal text (no exponent) that reads back as `value`:
// 0.1 gives "0.1", 1e20 gives "100000000000000000000", 1e-5 "0.00001".
// Empty for infinities and NaN.
std::optional<std::string> PlainDecimal(double value);

// `text` as plain decimal text: an optional sign, digits with an optional
// point, and an optional exponent, which is worked into the digits ("1.5e3"
// gives "1500"). The digits are kept as written; a "+" is dropped. Empty when
// `text` is not such a number, or its exponent is out of all reason.
std::optional<std::string> PlainDecimal(std::string_view text);

// The shortest text that reads back as `value`, plain or with an exponent,
// whichever is shorter ("0.1", "1e+20"): a floating-point value shown as text.
std::string ShortestText(double value);

// "YYYY-MM-DD", a valid day of the Gregorian calendar, years 1 to 9999.
bool ParseIsoDate(std::string_view text, dbx::Date* date);
// "HH:MM", "HH:MM:SS" or "HH:MM:SS.fff" (1 to 9 fraction digits; those past
// the millisecond are cut off).
bool ParseIsoTime(std::string_view text, dbx::TimeOfDay* time);
// A date, then optionally a blank or "T" and a time as above; a date alone is
// midnight.
bool ParseIsoTimeStamp(std::string_view text, dbx::TimeStamp* stamp);

}  // namespace dbxcommon
