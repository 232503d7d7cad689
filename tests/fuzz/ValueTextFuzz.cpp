// The value text rules that drivers share, on any bytes: decimal text comes
// out plain ([-]digits[.digits]); a double's plain and shortest texts read
// back as the same double; a date or time that parses is a valid one.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "ValueChecks.h"
#include "dbxcommon/Conversions.h"

namespace {

double ReadBack(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzzing::AsText(data, size);

  if (const auto decimal = dbxcommon::PlainDecimal(text))
    fuzzing::Check(fuzzing::IsPlainDecimal(*decimal), "decimal text comes out plain", *decimal);

  if (size >= sizeof(double)) {
    double value;
    std::memcpy(&value, data, sizeof value);
    const auto plain = dbxcommon::PlainDecimal(value);
    fuzzing::Check(plain.has_value() == std::isfinite(value), "only finite values have a text");
    if (plain) {
      fuzzing::Check(fuzzing::IsPlainDecimal(*plain), "a double's text is plain", *plain);
      fuzzing::Check(ReadBack(*plain) == value, "the plain text reads back", *plain);
    }
    if (std::isfinite(value)) {
      const std::string shortest = dbxcommon::ShortestText(value);
      fuzzing::Check(ReadBack(shortest) == value, "the shortest text reads back", shortest);
    }
  }

  dbx::Date date{};
  if (dbxcommon::ParseIsoDate(text, &date))
    fuzzing::Check(fuzzing::IsValid(date), "a parsed date is valid", text);
  dbx::TimeOfDay time{};
  if (dbxcommon::ParseIsoTime(text, &time))
    fuzzing::Check(fuzzing::IsValid(time), "a parsed time is valid", text);
  dbx::TimeStamp stamp{};
  if (dbxcommon::ParseIsoTimeStamp(text, &stamp))
    fuzzing::Check(fuzzing::IsValid(stamp), "a parsed time stamp is valid", text);
  return 0;
}
