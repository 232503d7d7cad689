#pragma once
// Conversions between an engine's stored values and what the driver interface
// delivers: whole numbers held exactly, the range of each integer kind,
// case-blind words, values quoted in refusals, plain decimal text for exact
// numbers, and ISO 8601 text for dates and times, read and written. Each
// refuses what it cannot deliver exactly. No engine's API is called here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dbx/DbxDriver.h"

namespace dbxcommon {

// `value` when it is a whole number within the 64-bit range: 3.0 gives 3,
// 3.5 and 2^63 give nothing. (Numbers in text: ParseNumber.h.)
std::optional<std::int64_t> ExactWholeNumber(double value);

// `value` as a double when the double holds it exactly (not every whole
// number past 2^53 is held).
std::optional<double> ExactDouble(std::int64_t value);

// The whole numbers a column of `kind` can deliver, and how a refusal names
// them ("a 16-bit integer"). A kind that is not a whole-number kind of a
// narrower width gets the 64-bit range.
struct WholeRange {
  std::int64_t low, high;
  const char* name;
};
WholeRange WholeRangeOf(dbx::ColumnKind kind);

// `text` equals `lowerWord` (given in lower case) with ASCII letters of any
// case: EqualsIgnoringCase("TRUE", "true").
bool EqualsIgnoringCase(std::string_view text, std::string_view lowerWord);

// `text` in single quotes as a refusal text shows a value: when longer than
// 40 bytes, cut before a whole UTF-8 character (never inside one) and marked
// by "..." ("'abc'", "'zzz...'").
std::string QuotedValue(std::string_view text);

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

// `date` is a day of the Gregorian calendar: year 1 or later, month 1 to 12,
// a day its month has.
bool ValidDate(const dbx::Date& date);

// "YYYY-MM-DD", a valid day of the Gregorian calendar, years 1 to 9999.
bool ParseIsoDate(std::string_view text, dbx::Date* date);
// "HH:MM", "HH:MM:SS" or "HH:MM:SS.fff" (1 to 9 fraction digits; those past
// the millisecond are cut off).
bool ParseIsoTime(std::string_view text, dbx::TimeOfDay* time);
// A date, then optionally a blank or "T" and a time as above; a date alone is
// midnight.
bool ParseIsoTimeStamp(std::string_view text, dbx::TimeStamp* stamp);

// The texts the parsers above read, as the engines write them: "YYYY-MM-DD"
// (the year in four digits at least), "HH:MM:SS" with the fraction's digits
// up to the last one that is not zero ("23:59:58.123"), and the two joined by
// a blank. The fields are written as they stand, not checked.
std::string IsoDateText(const dbx::Date& date);
std::string IsoTimeText(std::int32_t hour, std::int32_t minute, std::int32_t second,
                        std::int32_t nanoseconds);
std::string IsoTimeStampText(const dbx::TimeStamp& stamp);

}  // namespace dbxcommon
