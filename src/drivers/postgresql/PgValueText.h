#pragma once
// Reading the text form in which the server sends a value (the session is set
// to DateStyle ISO, extra_float_digits 3 and bytea_output hex) into what the
// driver interface delivers. Pure functions of the text; each refuses what it
// cannot deliver exactly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "PgTypes.h"
#include "dbx/DbxDriver.h"

namespace pgdrv {

// The number of fraction digits of money in the session, from the text the
// server writes for the money value of one whole unit ("$1.00" gives 2,
// "¥1" gives 0).
std::optional<std::int32_t> MoneyScale(std::string_view textOfOne);

// money: the server's text in its lc_monetary form ("-$1,234.56",
// "(1.234,56 €)") as plain decimal text with `scale` fraction digits
// ("-1234.56"). Every digit of the text is a digit of the value; the value is
// negative when the text holds a "-" or opens a parenthesis.
std::optional<std::string> MoneyText(std::string_view text, std::int32_t scale);

// boolean: "t" or "f".
std::optional<bool> ParseBoolean(std::string_view text);

// timestamp with time zone: a time stamp followed by the session's UTC
// offset ("2000-01-01 01:00:00+01", "...-03:30"); the offset is dropped, so
// the time stamp is the wall-clock time of the session's time zone. A text
// without such an offset is given back whole (and is then no time stamp).
std::string_view WallClockTime(std::string_view text);
// The same, read as a time stamp.
bool ParseTimeStampWithZone(std::string_view text, dbx::TimeStamp* stamp);

// bytea: the raw bytes of the hex form ("\x00ff") or of the older escape form
// ("a\\000\\\\b").
std::optional<std::string> ByteaBytes(std::string_view text);

// The readers of the text forms. The getter of bytes sees the server's text
// of every type but bytea; a text that a reader cannot read is given to the
// getters as it stands, for them to refuse.

// The text as the server writes it: strings, and every type read by the
// getters' own rules (dates, numeric, uuid...) or not mapped.
Reading ReadText(std::string_view sent, const ReadFor& read);
// bytea: the bytes of its hex or escape form for the getter of bytes.
Reading ReadTextBytea(std::string_view sent, const ReadFor& read);
// boolean: 1 or 0.
Reading ReadTextBoolean(std::string_view sent, const ReadFor& read);
// smallint, integer, bigint, oid: the number.
Reading ReadTextWhole(std::string_view sent, const ReadFor& read);
// real, double precision: the float or double nearest to the text.
Reading ReadTextFloat(std::string_view sent, const ReadFor& read);
Reading ReadTextDouble(std::string_view sent, const ReadFor& read);
// money: plain decimal text of the column's scale, for the getter of exact
// numbers (MoneyText).
Reading ReadTextMoney(std::string_view sent, const ReadFor& read);
// timestamp with time zone: its wall-clock time (WallClockTime).
Reading ReadTextWithZone(std::string_view sent, const ReadFor& read);

}  // namespace pgdrv
