/*
 * Turns the big-endian bytes of a binary result value into a typed cell, or into the text the
 * server would write. The decoders of fixed-size types return nothing when the byte count is
 * wrong, and the readers at the end turn that into a refusal that shows the raw bytes. The date,
 * time and timestamp readers try the typed value first and fall back to the text decoder, which
 * decodes the same bytes again. Text made on the way is moved into the caller's *made, so it
 * outlives the reader's own locals.
 */
#include "PgValueBinary.h"

#include <climits>
#include <cstdint>

#include "dbxcommon/Conversions.h"

namespace pgdrv {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The most significant byte comes first: 01 02 gives 258. The length is not checked here, and past
// eight bytes the first ones are shifted out, so callers compare the size before they use the
// value. Without the unsigned cast a byte such as 0xFF could sign-extend over the bytes already
// gathered.
std::uint64_t BigEndian(std::string_view bytes) {
  std::uint64_t value = 0;
  for (const char c : bytes) value = (value << 8) | static_cast<unsigned char>(c);
  return value;
}

constexpr std::int64_t kMicrosecondsPerDay = 86'400'000'000;
constexpr std::int64_t kMicrosecondsPerSecond = 1'000'000;

using dbxcommon::CellValue;

// A day counted from 2000-01-01 as a day of the proleptic Gregorian calendar
// (year 0 is 1 BC, -1 is 2 BC).
dbx::Date CivilDate(std::int64_t days) {
  // Counting from 1 March puts the leap day at the end of the counted year. Day 0 gives 730425
  // here, then era 4, dayOfEra 146037, yearOfEra 399 and dayOfYear 306, which is 1 January 2000.
  const std::int64_t z = days + 10957 + 719468;  // from 0000-03-01
  // An era is 400 years, 146097 days. Division truncates toward zero, so a negative count is
  // lowered first to round down: -1 falls in era -1 and dayOfEra stays within 0 to 146096.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t dayOfEra = z - era * 146097;
  // Takes out the leap days passed so far, so that dividing by 365 does not run into the next year
  // near a year's end.
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months from March on repeat a pattern of 153 days in five months, so this gives 0 for March up
  // to 11 for February.
  const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
  const std::int64_t day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  const std::int64_t month = shifted < 10 ? shifted + 3 : shifted - 9;
  // January and February belong to the counted year that began the March before, hence the extra
  // one.
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return {static_cast<std::int32_t>(year), static_cast<std::int32_t>(month),
          static_cast<std::int32_t>(day)};
}

// Microseconds of a day as a time of day (a time stamp's date zero), in
// nanoseconds.
dbx::TimeStamp ClockOf(std::int64_t microseconds) {
  // Expects 0 up to and including one full day. Hours are not reduced modulo 24, so a full day
  // comes out as 24:00:00.
  const std::int64_t seconds = microseconds / kMicrosecondsPerSecond;
  return {0,
          0,
          0,
          static_cast<std::int32_t>(seconds / 3600),
          static_cast<std::int32_t>(seconds / 60 % 60),
          static_cast<std::int32_t>(seconds % 60),
          static_cast<std::int32_t>(microseconds % kMicrosecondsPerSecond * 1000)};
}

std::string ClockText(const dbx::TimeStamp& clock) {
  return dbxcommon::IsoTimeText(clock.hour, clock.minute, clock.second, clock.fraction);
}

// A date, then a blank and `time` unless empty, as the server writes them in
// DateStyle ISO: years before 1 as " BC" after the whole.
std::string ServerDateText(const dbx::Date& civil, const std::string& time) {
  // Year 0 is 1 BC, so the shown year is 1 minus the counted one: -43 becomes 44 BC.
  const bool bc = civil.year <= 0;
  std::string text =
      dbxcommon::IsoDateText({bc ? 1 - civil.year : civil.year, civil.month, civil.day});
  if (!time.empty()) text += ' ' + time;
  if (bc) text += " BC";
  return text;
}

// A time stamp's microseconds as its date and its time of day. The day is
// rounded down from the remainder, so that no count of microseconds the
// bytes can hold overflows.
dbx::TimeStamp MomentOf(std::int64_t microseconds) {
  // One microsecond before 2000 leaves remainder -1, so the day is -1 (1999-12-31) and the clock
  // gets 86399999999, which is 23:59:59.999999.
  const std::int64_t remainder = microseconds % kMicrosecondsPerDay;
  const std::int64_t days = microseconds / kMicrosecondsPerDay - (remainder < 0 ? 1 : 0);
  const dbx::Date civil = CivilDate(days);
  dbx::TimeStamp moment = ClockOf(remainder < 0 ? remainder + kMicrosecondsPerDay : remainder);
  moment.year = civil.year;
  moment.month = civil.month;
  moment.day = civil.day;
  return moment;
}

// A value of the server's text that the reader made, or the refusal of the
// bytes when it made none.
Reading MadeText(std::optional<std::string> text, std::string_view sent, const ReadFor& read) {
  if (!text) return {CellValue::OfBytes(sent), "a value of its type"};
  *read.made = std::move(*text);
  return {CellValue::OfText(*read.made)};
}

}  // namespace

// The cast to the type's own width restores the sign: FFFF as smallint is -1, while FFFFFFFF as
// oid stays 4294967295. The size is checked per type, and a type not listed gives nothing.
std::optional<std::int64_t> BinaryWhole(Oid type, std::string_view bytes) {
  const std::uint64_t value = BigEndian(bytes);
  switch (type) {
    case typeoid::kInt2:
      if (bytes.size() != 2) return std::nullopt;
      return static_cast<std::int16_t>(value);
    case typeoid::kInt4:
      if (bytes.size() != 4) return std::nullopt;
      return static_cast<std::int32_t>(value);
    case typeoid::kOid:
      if (bytes.size() != 4) return std::nullopt;
      return static_cast<std::int64_t>(value);
    case typeoid::kInt8:
      if (bytes.size() != 8) return std::nullopt;
      return static_cast<std::int64_t>(value);
    default:
      return std::nullopt;
  }
}

std::optional<bool> BinaryBoolean(std::string_view bytes) {
  if (bytes.size() != 1 || (bytes[0] != 0 && bytes[0] != 1)) return std::nullopt;
  return bytes[0] == 1;
}

std::optional<std::string> UuidText(std::string_view bytes) {
  constexpr std::size_t kUuidBytes = 16;
  if (bytes.size() != kUuidBytes) return std::nullopt;
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < kUuidBytes; ++i) {
    // Hyphens go before these bytes, which groups the 32 hex digits as 8-4-4-4-12 and makes 36
    // characters.
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    const auto byte = static_cast<unsigned char>(bytes[i]);
    text.push_back(kHexDigits[byte >> 4]);
    text.push_back(kHexDigits[byte & 0xf]);
  }
  return text;
}

std::optional<std::string> DateText(std::string_view bytes) {
  if (bytes.size() != 4) return std::nullopt;
  const auto days = static_cast<std::int32_t>(BigEndian(bytes));
  // The two extreme counts mean the infinities and must be caught before CivilDate, which would
  // turn them into ordinary far-off dates.
  if (days == INT32_MIN) return "-infinity";
  if (days == INT32_MAX) return "infinity";
  return ServerDateText(CivilDate(days), "");
}

std::optional<std::string> TimeText(std::string_view bytes) {
  if (bytes.size() != 8) return std::nullopt;
  const auto microseconds = static_cast<std::int64_t>(BigEndian(bytes));
  // A full day is let through, since the server has a time 24:00:00.
  if (microseconds < 0 || microseconds > kMicrosecondsPerDay) return std::nullopt;
  return ClockText(ClockOf(microseconds));
}

std::optional<std::string> TimeStampText(std::string_view bytes) {
  if (bytes.size() != 8) return std::nullopt;
  const auto microseconds = static_cast<std::int64_t>(BigEndian(bytes));
  if (microseconds == INT64_MIN) return "-infinity";
  if (microseconds == INT64_MAX) return "infinity";
  const dbx::TimeStamp moment = MomentOf(microseconds);
  return ServerDateText({moment.year, moment.month, moment.day}, ClockText(moment));
}

std::optional<std::string> NumericText(std::string_view bytes) {
  // ndigits, weight (of the first digit, in powers of 10000), sign, display
  // scale, then the base-10000 digits: 16 bits each.
  if (bytes.size() < 8) return std::nullopt;
  // Reads the i-th 16-bit field; the digits start at field 4.
  const auto word = [&bytes](std::size_t i) {
    return static_cast<std::uint16_t>(BigEndian(bytes.substr(2 * i, 2)));
  };
  const std::size_t count = word(0);
  const auto weight = static_cast<std::int16_t>(word(1));
  const std::uint16_t sign = word(2);
  const std::uint16_t scale = word(3);
  // The digit count comes from the bytes themselves, so it must match their length before any
  // digit is read.
  if (bytes.size() != 8 + 2 * count) return std::nullopt;
  if (sign == 0xC000) return "NaN";
  if (sign == 0xD000) return "Infinity";
  if (sign == 0xF000) return "-Infinity";
  if (sign != 0 && sign != 0x4000) return std::nullopt;
  for (std::size_t i = 0; i < count; ++i) {
    if (word(4 + i) > 9999) return std::nullopt;
  }
  // Places outside the digits sent count as zero, because the server leaves out zero groups at
  // either end: 10000 arrives as the single digit 1 with weight 1.
  const auto digit = [&](int index) -> int {
    if (index < 0 || static_cast<std::size_t>(index) >= count) return 0;
    return word(4 + static_cast<std::size_t>(index));
  };
  std::string text = sign == 0x4000 ? "-" : "";
  int index = 0;
  // For 0.00001234 the weight is -2, so index starts at -1: that place gives "0000" and the first
  // digit sent gives "1234".
  if (weight < 0) {
    // No whole part: "0", and the fraction starts at the first digit's place.
    index = weight + 1;
    text.push_back('0');
  } else {
    for (; index <= weight; ++index) {
      std::string group = std::to_string(digit(index));
      // Every group but the first needs its leading zeros: digits 1 and 5 with weight 1 are 10005,
      // not 15.
      if (index > 0) group.insert(0, 4 - group.size(), '0');
      text += group;
    }
  }
  if (scale > 0) {
    text.push_back('.');
    std::string fraction;
    for (; fraction.size() < scale; ++index) {
      const std::string group = std::to_string(digit(index));
      fraction += std::string(4 - group.size(), '0') + group;
    }
    // Groups add four digits at a time, so the last may overshoot the display scale: 9000 at scale
    // 2 is cut to "90".
    fraction.resize(scale);
    text += fraction;
  }
  return text;
}

std::string ByteaHexText(std::string_view bytes) {
  // Sized in full up front, two characters for the prefix and two per byte, because the loop
  // writes through a bare pointer.
  std::string text(2 + 2 * bytes.size(), '\0');
  text[0] = '\\';
  text[1] = 'x';
  char* out = text.data() + 2;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    *out++ = kHexDigits[byte >> 4];
    *out++ = kHexDigits[byte & 0xf];
  }
  return text;
}

Reading ReadBinaryText(std::string_view sent, const ReadFor& /*read*/) {
  // Read where it lies in the result: no copy.
  return {CellValue::OfText(sent)};
}

Reading ReadBinaryBytea(std::string_view sent, const ReadFor& read) {
  if (read.wanted == dbxcommon::Wanted::Bytes) return {CellValue::OfBytes(sent)};
  // Any other getter sees the server's text, as from a text result.
  *read.made = ByteaHexText(sent);
  return {CellValue::OfText(*read.made)};
}

Reading ReadBinaryBoolean(std::string_view sent, const ReadFor& read) {
  const std::optional<bool> flag = BinaryBoolean(sent);
  if (!flag) return {CellValue::OfBytes(sent), "a boolean in binary form"};
  // The literals last as long as the program, so nothing has to be kept in *made.
  if (read.wanted == dbxcommon::Wanted::Bytes) return {CellValue::OfText(*flag ? "t" : "f")};
  return {CellValue::OfWhole(*flag ? 1 : 0)};
}

Reading ReadBinaryUuid(std::string_view sent, const ReadFor& read) {
  return MadeText(UuidText(sent), sent, read);
}

Reading ReadBinaryNumeric(std::string_view sent, const ReadFor& read) {
  return MadeText(NumericText(sent), sent, read);
}

Reading ReadBinaryDate(std::string_view sent, const ReadFor& read) {
  if (sent.size() == 4) {
    const auto days = static_cast<std::int32_t>(BigEndian(sent));
    const dbx::Date civil = CivilDate(days);
    // CivilDate works in 64 bits, so converting an infinity's count first does no harm; the result
    // is just not used.
    if (days != INT32_MIN && days != INT32_MAX && dbxcommon::DeliverableDate(civil)) {
      return {CellValue::OfDate(civil)};
    }
  }
  return MadeText(DateText(sent), sent, read);
}

Reading ReadBinaryTime(std::string_view sent, const ReadFor& read) {
  if (sent.size() == 8) {
    const auto microseconds = static_cast<std::int64_t>(BigEndian(sent));
    // Stricter than TimeText: exactly one day is not a time of day here, so it goes on as the text
    // "24:00:00".
    if (microseconds >= 0 && microseconds < kMicrosecondsPerDay) {
      const dbx::TimeStamp clock = ClockOf(microseconds);
      return {CellValue::OfTime(clock.hour, clock.minute, clock.second, clock.fraction)};
    }
  }
  return MadeText(TimeText(sent), sent, read);
}

Reading ReadBinaryTimeStamp(std::string_view sent, const ReadFor& read) {
  if (sent.size() == 8) {
    const auto microseconds = static_cast<std::int64_t>(BigEndian(sent));
    if (microseconds != INT64_MIN && microseconds != INT64_MAX) {
      const dbx::TimeStamp moment = MomentOf(microseconds);
      // Infinities and dates outside the deliverable range drop through to the text below.
      if (dbxcommon::DeliverableDate({moment.year, moment.month, moment.day})) {
        return {CellValue::OfTimeStamp(moment)};
      }
    }
  }
  return MadeText(TimeStampText(sent), sent, read);
}

}  // namespace pgdrv
