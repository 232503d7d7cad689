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
// big-endian whole number (smallint, integer, bigint, oid), a boolean byte
// or a uuid's 16 bytes; each gives back exactly the server's text. The
// others (dates, times, numbers with a fraction, money...) come as text.
bool HasBinaryReading(Oid type);

// smallint, integer, bigint (signed) and oid (unsigned), big-endian, 2, 4
// or 8 bytes as the type has.
std::optional<std::int64_t> BinaryWhole(Oid type, std::string_view bytes);

// boolean: one byte, 0 or 1.
std::optional<bool> BinaryBoolean(std::string_view bytes);

// uuid: the 16 bytes as the server writes them
// ("a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11").
std::optional<std::string> UuidText(std::string_view bytes);

// bytea: the server's hex text of the bytes ("\x00ff").
std::string ByteaHexText(std::string_view bytes);

}  // namespace pgdrv
