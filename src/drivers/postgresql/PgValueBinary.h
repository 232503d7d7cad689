#pragma once
// Reading the binary form in which the server sends a value of the types that
// have a binary reader (see ServerType), into what the driver interface
// delivers, and the text the server would have written for it. Pure
// functions of the bytes; each refuses bytes of the wrong size.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "PgTypes.h"

namespace pgdrv {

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

// bytea: the server's hex text of the bytes ("\x00ff").
std::string ByteaHexText(std::string_view bytes);

// The readers of the binary forms, each giving back exactly what the server
// writes in the driver's session (DateStyle ISO) as the text of the value.
// Bytes the reader cannot read are refused as a binary value.

// text and its kin (varchar, char(n), name, json), in the client encoding:
// the value itself.
Reading ReadBinaryText(std::string_view sent, const ReadFor& read);
// bytea: the bytes; any getter but the one of bytes sees the server's hex
// text.
Reading ReadBinaryBytea(std::string_view sent, const ReadFor& read);
// boolean: 1 or 0; as text "t" or "f".
Reading ReadBinaryBoolean(std::string_view sent, const ReadFor& read);
// smallint, integer, bigint, oid: the number.
template <Oid type>
Reading ReadBinaryWhole(std::string_view sent, const ReadFor& /*read*/) {
  const std::optional<std::int64_t> number = BinaryWhole(type, sent);
  if (!number) return {dbxcommon::CellValue::OfBytes(sent), "a whole number in binary form"};
  return {dbxcommon::CellValue::OfWhole(*number)};
}
// uuid and numeric: the server's text.
Reading ReadBinaryUuid(std::string_view sent, const ReadFor& read);
Reading ReadBinaryNumeric(std::string_view sent, const ReadFor& read);
// date, time and timestamp: the date, time of day or time stamp; one that no
// getter delivers (before the year 1, past 9999, an infinity, 24:00:00) as
// the server's text, which the getters refuse.
Reading ReadBinaryDate(std::string_view sent, const ReadFor& read);
Reading ReadBinaryTime(std::string_view sent, const ReadFor& read);
Reading ReadBinaryTimeStamp(std::string_view sent, const ReadFor& read);

}  // namespace pgdrv
