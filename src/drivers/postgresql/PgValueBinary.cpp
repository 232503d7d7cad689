#include "PgValueBinary.h"

#include "PgTypes.h"

namespace pgdrv {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::uint64_t BigEndian(std::string_view bytes) {
  std::uint64_t value = 0;
  for (const char c : bytes) value = (value << 8) | static_cast<unsigned char>(c);
  return value;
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
