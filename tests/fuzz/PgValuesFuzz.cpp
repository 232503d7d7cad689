// The PostgreSQL driver's readers of the server's value text, on any text:
// money comes out as plain decimal text with every digit
// of its text; the text of one money unit reads as one at the scale it
// gives; a time stamp with a zone that parses is valid; bytea's hex form
// gives a byte for every two digits. And the readers of binary dates, times
// and time stamps on any bytes: a moment handed over as one is valid, any
// other comes as exactly the text the server writes for it.

#include <string>

#include "FuzzSupport.h"
#include "PgValueBinary.h"
#include "PgValueText.h"
#include "ValueChecks.h"

namespace {

std::string Digits(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::int32_t scale = data[0] % 8;
  const std::string_view text = fuzzing::AsText(data + 1, size - 1);

  if (const auto money = pgdrv::MoneyText(text, scale)) {
    fuzzing::Check(fuzzing::IsPlainDecimal(*money), "money comes out plain", *money);
    fuzzing::Check(Digits(*money) == Digits(text), "every digit of money is kept", *money);
  }
  if (const auto unitScale = pgdrv::MoneyScale(text)) {
    const auto one = pgdrv::MoneyText(text, *unitScale);
    fuzzing::Check(one.has_value(), "the text of one unit reads as money", text);
    std::string_view value = *one;
    if (value.starts_with('-')) value.remove_prefix(1);
    const std::string expected =
        *unitScale == 0 ? "1" : "1." + std::string(static_cast<std::size_t>(*unitScale), '0');
    fuzzing::Check(value == expected, "the text of one unit reads as one", *one);
  }

  dbx::TimeStamp stamp{};
  if (pgdrv::ParseTimeStampWithZone(text, &stamp))
    fuzzing::Check(fuzzing::IsValid(stamp), "a time stamp with a zone is valid", text);

  if (const auto bytes = pgdrv::ByteaBytes(text)) {
    if (text.starts_with("\\x"))
      fuzzing::Check(bytes->size() * 2 == text.size() - 2, "a byte for two hex digits", text);
    else
      fuzzing::Check(bytes->size() <= text.size(), "escapes only shorten", text);
  }

  using Form = dbxcommon::CellValue::Form;
  struct Moment {
    pgdrv::Reader read;
    std::optional<std::string> (*serverText)(std::string_view);
  };
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string made;
  for (const Moment& moment : {Moment{pgdrv::ReadBinaryDate, pgdrv::DateText},
                               Moment{pgdrv::ReadBinaryTime, pgdrv::TimeText},
                               Moment{pgdrv::ReadBinaryTimeStamp, pgdrv::TimeStampText}}) {
    const pgdrv::Reading reading =
        moment.read(bytes, pgdrv::ReadFor{dbxcommon::Wanted::TimeStamp, 0, &made});
    const std::optional<std::string> text = moment.serverText(bytes);
    const dbxcommon::CellValue& value = reading.value;
    fuzzing::Check((reading.refused != nullptr) == !text, "only bytes without a text are refused");
    if (value.form == Form::Text) {
      fuzzing::Check(text && value.bytes == *text, "a moment not handed over is the server's text");
    } else if (value.form != Form::Bytes) {
      dbx::TimeStamp m = value.moment;
      if (value.form == Form::Time) m.year = m.month = m.day = 1;
      fuzzing::Check(fuzzing::IsValid(m), "a moment handed over is valid");
    }
  }
  return 0;
}
