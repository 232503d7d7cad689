#include "PgValueBinary.h"

#include <climits>
#include <cstdint>

#include "PgTypes.h"

namespace pgdrv {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::uint64_t BigEndian(std::string_view bytes) {
  std::uint64_t value = 0;
  for (const char c : bytes) value = (value << 8) | static_cast<unsigned char>(c);
  return value;
}

constexpr std::int64_t kMicrosecondsPerDay = 86'400'000'000;
constexpr std::int64_t kMicrosecondsPerSecond = 1'000'000;

// Two digits, zero-padded.
void AppendTwo(std::string& text, std::int64_t value) {
  text.push_back(static_cast<char>('0' + value / 10));
  text.push_back(static_cast<char>('0' + value % 10));
}

// A day counted from 2000-01-01 as the server writes it in DateStyle ISO:
// the year zero-padded to four digits, and years before 1 as " BC".
void AppendDate(std::string& text, std::int64_t days, bool* bc) {
  // Days to a date of the proleptic Gregorian calendar (year 0 is 1 BC).
  std::int64_t z = days + 10957 + 719468;  // from 0000-03-01
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t dayOfEra = z - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
  const std::int64_t day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  const std::int64_t month = shifted < 10 ? shifted + 3 : shifted - 9;
  std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  *bc = year <= 0;
  if (*bc) year = 1 - year;
  std::string digits = std::to_string(year);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  text += digits;
  text.push_back('-');
  AppendTwo(text, month);
  text.push_back('-');
  AppendTwo(text, day);
}

// Microseconds of a day as "HH:MM:SS", then the fraction without its
// trailing zeros.
void AppendTime(std::string& text, std::int64_t microseconds) {
  const std::int64_t seconds = microseconds / kMicrosecondsPerSecond;
  AppendTwo(text, seconds / 3600);
  text.push_back(':');
  AppendTwo(text, seconds / 60 % 60);
  text.push_back(':');
  AppendTwo(text, seconds % 60);
  const std::int64_t fraction = microseconds % kMicrosecondsPerSecond;
  if (fraction == 0) return;
  std::string digits = std::to_string(fraction);
  digits.insert(0, 6 - digits.size(), '0');
  while (digits.back() == '0') digits.pop_back();
  text.push_back('.');
  text += digits;
}

std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
  const std::int64_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

bool HasBinaryReading(Oid type) {
  switch (type) {
    case typeoid::kBool:
    case typeoid::kBytea:
    case typeoid::kName:
    case typeoid::kInt8:
    case typeoid::kInt2:
    case typeoid::kInt4:
    case typeoid::kText:
    case typeoid::kOid:
    case typeoid::kBpchar:
    case typeoid::kVarchar:
    case typeoid::kJson:
    case typeoid::kUuid:
    case typeoid::kDate:
    case typeoid::kTime:
    case typeoid::kTimestamp:
    case typeoid::kNumeric:
      return true;
    default:
      // "char" writes a byte past ASCII as an octal escape, so it is read as
      // text like every type not named here.
      return false;
  }
}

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
  if (days == INT32_MIN) return "-infinity";
  if (days == INT32_MAX) return "infinity";
  std::string text;
  bool bc = false;
  AppendDate(text, days, &bc);
  if (bc) text += " BC";
  return text;
}

std::optional<std::string> TimeText(std::string_view bytes) {
  if (bytes.size() != 8) return std::nullopt;
  const auto microseconds = static_cast<std::int64_t>(BigEndian(bytes));
  if (microseconds < 0 || microseconds > kMicrosecondsPerDay) return std::nullopt;
  std::string text;
  AppendTime(text, microseconds);
  return text;
}

std::optional<std::string> TimeStampText(std::string_view bytes) {
  if (bytes.size() != 8) return std::nullopt;
  const auto microseconds = static_cast<std::int64_t>(BigEndian(bytes));
  if (microseconds == INT64_MIN) return "-infinity";
  if (microseconds == INT64_MAX) return "infinity";
  const std::int64_t days = FloorDivide(microseconds, kMicrosecondsPerDay);
  std::string text;
  bool bc = false;
  AppendDate(text, days, &bc);
  text.push_back(' ');
  AppendTime(text, microseconds - days * kMicrosecondsPerDay);
  if (bc) text += " BC";
  return text;
}

std::optional<std::string> NumericText(std::string_view bytes) {
  // ndigits, weight (of the first digit, in powers of 10000), sign, display
  // scale, then the base-10000 digits: 16 bits each.
  if (bytes.size() < 8) return std::nullopt;
  const auto word = [&bytes](std::size_t i) {
    return static_cast<std::uint16_t>(BigEndian(bytes.substr(2 * i, 2)));
  };
  const std::size_t count = word(0);
  const auto weight = static_cast<std::int16_t>(word(1));
  const std::uint16_t sign = word(2);
  const std::uint16_t scale = word(3);
  if (bytes.size() != 8 + 2 * count) return std::nullopt;
  if (sign == 0xC000) return "NaN";
  if (sign == 0xD000) return "Infinity";
  if (sign == 0xF000) return "-Infinity";
  if (sign != 0 && sign != 0x4000) return std::nullopt;
  for (std::size_t i = 0; i < count; ++i) {
    if (word(4 + i) > 9999) return std::nullopt;
  }
  const auto digit = [&](int index) -> int {
    if (index < 0 || static_cast<std::size_t>(index) >= count) return 0;
    return word(4 + static_cast<std::size_t>(index));
  };
  std::string text = sign == 0x4000 ? "-" : "";
  int index = 0;
  if (weight < 0) {
    // No whole part: "0", and the fraction starts at the first digit's place.
    index = weight + 1;
    text.push_back('0');
  } else {
    for (; index <= weight; ++index) {
      std::string group = std::to_string(digit(index));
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
    fraction.resize(scale);
    text += fraction;
  }
  return text;
}

std::optional<std::string> ServerText(Oid type, std::string_view bytes) {
  switch (type) {
    case typeoid::kUuid:
      return UuidText(bytes);
    case typeoid::kDate:
      return DateText(bytes);
    case typeoid::kTime:
      return TimeText(bytes);
    case typeoid::kTimestamp:
      return TimeStampText(bytes);
    case typeoid::kNumeric:
      return NumericText(bytes);
    default:
      return std::nullopt;
  }
}

std::string ByteaHexText(std::string_view bytes) {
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

}  // namespace pgdrv
