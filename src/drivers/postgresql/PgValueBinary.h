#pragma once
// Reading the binary form in which the server sends a value of the types that
// have one the driver reads (see HasBinaryReading), into what the driver
// interface delivers, and the text the server would have written for it.
// Pure functions of the bytes; each refuses bytes of the wrong size.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "PgApi.h"

namespace pgdrv {

// The types whose values are fetched in binary form: their binary form is
// the value itself (bytea; text and its kin, in the client encoding), a
// big-endian whole number (smallint, integer, bigint, oid), a boolean byte,
// a uuid's 16 bytes, a count of days or microseconds (date, time,
// timestamp) or numeric's base-10000 digits; each gives back exactly the
// text the server writes in the driver's session (DateStyle ISO). The others
// (floating-point numbers, whose text depends on the server's version, money
// in the server's monetary locale, time stamps with a time zone in the
// session's zone, "char", intervals...) come as text.
bool HasBinaryReading(Oid type);

// smallint, integer, bigint (signed) and oid (unsigned), big-endian, 2, 4
// or 8 bytes as the type has.
std::optional<std::int64_t> BinaryWhole(Oid type, std::string_view bytes);

// boolean: one byte, 0 or 1.
std::optional<bool> BinaryBoolean(std::string_view bytes);

// uuid: the 16 bytes as the server writes them
// ("a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11").
std::optional<std::string> UuidText(std::string_view bytes);

// date: days since 2000-01-01, as the server writes them ("2024-02-29",
// "0044-03-15 BC", "infinity").
std::optional<std::string> DateText(std::string_view bytes);
// time: microseconds since midnight ("23:59:58.123", "24:00:00").
std::optional<std::string> TimeText(std::string_view bytes);
// timestamp: microseconds since 2000-01-01 00:00 ("1999-12-31 23:59:59.5").
std::optional<std::string> TimeStampText(std::string_view bytes);
// numeric: its digits as the server writes them ("-12345678.90", "NaN").
std::optional<std::string> NumericText(std::string_view bytes);

// The text of a uuid, date, time, timestamp or numeric by the rules above;
// nothing for another type.
std::optional<std::string> ServerText(Oid type, std::string_view bytes);

// bytea: the server's hex text of the bytes ("\x00ff").
std::string ByteaHexText(std::string_view bytes);

}  // namespace pgdrv
