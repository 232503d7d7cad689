/*
 * Turns the cells of a result set into the values that typed getters ask for. A getter says which
 * form it wants, Read fills a CellValue in whatever form it has, and a conversion function makes
 * the result from that or gives nothing, which becomes an error naming the column. Columns count
 * from 1, and a value can be read after a next() that succeeded. Texts made for the caller share
 * the one buffer text_, so a later getter that fills it overwrites the earlier text.
 */
#include "dbxcommon/Cursor.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "dbxcommon/Conversions.h"
#include "dbxcommon/ParseNumber.h"

namespace dbxcommon {
namespace {

using Form = CellValue::Form;

// The rules by which a stored value becomes what a getter delivers; each
// gives nothing for a value the getter's kind cannot hold.

std::optional<std::int64_t> WholeOf(const CellValue& value, const WholeRange& range) {
  // Stays empty for a null, a binary value or a moment, which are thus refused and not read as 0.
  std::optional<std::int64_t> number;
  if (value.form == Form::Whole) number = value.whole;
  if (value.form == Form::Real) number = ExactWholeNumber(value.real);
  if (value.form == Form::Text) number = ParseWholeNumber(value.bytes);
  // Tested after all three conversions, so the column's range binds numbers and texts alike: with
  // a range of 0 to 255, the text "256" parses but gives nothing. Both ends belong to the range.
  if (number && (*number < range.low || *number > range.high)) return std::nullopt;
  return number;
}

std::optional<double> RealOf(const CellValue& value) {
  if (value.form == Form::Real) return value.real;
  if (value.form == Form::Whole) return ExactDouble(value.whole);
  if (value.form == Form::Text) return ParseDouble(value.bytes);
  return std::nullopt;
}

std::optional<std::string> DecimalOf(const CellValue& value) {
  if (value.form == Form::Whole) return std::to_string(value.whole);
  if (value.form == Form::Real) return PlainDecimal(value.real);
  if (value.form == Form::Text) return PlainDecimal(value.bytes);
  return std::nullopt;
}

std::optional<bool> BooleanOf(const CellValue& value) {
  // Whole and real values share one test as a double. A large whole number may be rounded by the
  // cast, but it cannot land on 0 or 1.
  std::optional<double> number;
  if (value.form == Form::Whole) number = static_cast<double>(value.whole);
  if (value.form == Form::Real) number = value.real;
  if (number) {
    // Other numbers, such as 2 or 0.5, are refused and not taken as true.
    if (*number == 0 || *number == 1) return *number == 1;
    return std::nullopt;
  }
  if (value.form != Form::Text) return std::nullopt;
  // The digit must be the entire text: "1" is true, while "01" and "1.0" fall through to the
  // refusal.
  if (EqualsIgnoringCase(value.bytes, "true") || value.bytes == "1") return true;
  if (EqualsIgnoringCase(value.bytes, "false") || value.bytes == "0") return false;
  return std::nullopt;
}

// The dates, times and time stamps a getter delivers: years 1 to 9999, times
// of day from 00:00:00 to 23:59:59.
bool Deliverable(const dbx::Date& date) { return ValidDate(date) && date.year <= 9999; }
// Looks at the time of day alone, so a full time stamp also needs the date overload, by way of
// DayOf. A leap second (60) is refused. The fraction counts billionths of a second.
bool Deliverable(const dbx::TimeStamp& time) {
  return time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59 &&
         time.second >= 0 && time.second <= 59 && time.fraction >= 0 &&
         time.fraction < 1'000'000'000;
}

dbx::Date DayOf(const dbx::TimeStamp& moment) { return {moment.year, moment.month, moment.day}; }

std::optional<dbx::Date> DateOf(const CellValue& value) {
  dbx::Date date{};
  // A stored time stamp does not pass here: it is refused, so its time of day is not dropped
  // unnoticed.
  if (value.form == Form::Date && Deliverable(DayOf(value.moment))) return DayOf(value.moment);
  if (value.form == Form::Text && ParseIsoDate(value.bytes, &date)) return date;
  return std::nullopt;
}

std::optional<dbx::TimeOfDay> TimeOf(const CellValue& value) {
  dbx::TimeOfDay time{};
  if (value.form == Form::Time && Deliverable(value.moment)) {
    const dbx::TimeStamp& moment = value.moment;
    // From billionths to thousandths of a second, cut off and not rounded: 999,999,999 gives 999,
    // so the fraction cannot carry into the next second.
    return dbx::TimeOfDay{moment.hour, moment.minute, moment.second, moment.fraction / 1'000'000};
  }
  if (value.form == Form::Text && ParseIsoTime(value.bytes, &time)) return time;
  return std::nullopt;
}

// A date alone is its midnight.
std::optional<dbx::TimeStamp> TimeStampOf(const CellValue& value) {
  dbx::TimeStamp stamp{};
  // The date and the time of day are both checked, for a plain date too. The moment then goes out
  // unchanged, so a date's midnight relies on its time fields being zero.
  if ((value.form == Form::TimeStamp || value.form == Form::Date) &&
      Deliverable(DayOf(value.moment)) && Deliverable(value.moment)) {
    return value.moment;
  }
  if (value.form == Form::Text && ParseIsoTimeStamp(value.bytes, &stamp)) return stamp;
  return std::nullopt;
}

// The ISO text of a date, time or time stamp, as the engines write them.
std::string MomentText(const CellValue& value) {
  // No range is checked here, because Shown also uses this text to name values that a getter has
  // just refused. Forms other than Date and Time are written as time stamps, so callers test the
  // form first.
  const dbx::TimeStamp& moment = value.moment;
  if (value.form == Form::Date) return IsoDateText(DayOf(moment));
  if (value.form == Form::Time) {
    return IsoTimeText(moment.hour, moment.minute, moment.second, moment.fraction);
  }
  return IsoTimeStampText(moment);
}

bool IsMoment(const CellValue& value) {
  return value.form == Form::Date || value.form == Form::Time || value.form == Form::TimeStamp;
}

// A text that is a plain decimal number ("-12", "3.5"), shown as a number.
bool IsPlainNumber(std::string_view text) {
  // A point needs a digit before it and may come once: "3.5" passes, ".5" and "1.2.3" do not.
  std::size_t pos = !text.empty() && text[0] == '-' ? 1 : 0;
  const std::size_t start = pos;
  bool point = false;
  for (; pos < text.size(); ++pos) {
    if (text[pos] == '.' && !point && pos > start) {
      point = true;
    } else if (text[pos] < '0' || text[pos] > '9') {
      return false;
    }
  }
  // The first test refuses "" and "-", and keeps back() from being called on an empty text. The
  // second refuses "3.".
  return pos > start && text.back() != '.';
}

// What a refusal says the value is: a number as it stands, so that the same
// stored number reads the same from an engine that hands it over as text.
std::string Shown(const CellValue& value) {
  switch (value.form) {
    case Form::Whole:
      return "the value " + std::to_string(value.whole);
    case Form::Real:
      return "the value " + ShortestText(value.real);
    case Form::Text:
      // A number of more than 40 characters is shown by QuotedValue, like other text.
      if (IsPlainNumber(value.bytes) && value.bytes.size() <= 40) {
        return "the value " + std::string(value.bytes);
      }
      return "the value " + QuotedValue(value.bytes);
    case Form::Date:
    case Form::Time:
    case Form::TimeStamp:
      return "the value " + QuotedValue(MomentText(value));
    // Deliver returns a null before it converts anything, so a null does not reach this branch
    // from there.
    default:
      return "a binary value of " + std::to_string(value.bytes.size()) + " bytes";
  }
}

}  // namespace

Cursor::Cursor(std::vector<Column> columns) : columns_(std::move(columns)) {}

// The cursor deletes itself, so it must have been made with new and must not be used afterwards.
// Close runs first, while the object is still complete.
void Cursor::release() {
  Close();
  delete this;
}

dbx::Status Cursor::StaleError() {
  return Fail(dbx::kInvalidHandle,
              std::string("The result set is no longer valid: ") + StaleReason());
}

dbx::Status Cursor::getColumnCount(std::int32_t* count) {
  *count = ColumnCount();
  return dbx::kSuccess;
}

dbx::Status Cursor::getColumnName(std::int32_t column, const char** name) {
  *name = nullptr;
  // Tested before ColumnAt, which is thus not asked for a column that does not exist. The bare
  // code is returned, without a text from Fail.
  if (column < 1 || column > ColumnCount()) return dbx::kOutOfRange;
  *name = ColumnAt(column).name.c_str();
  return dbx::kSuccess;
}

dbx::Status Cursor::getColumnKind(std::int32_t column, dbx::ColumnKind* kind) {
  if (column < 1 || column > ColumnCount()) return dbx::kOutOfRange;
  *kind = ColumnAt(column).type.kind;
  return dbx::kSuccess;
}

dbx::Status Cursor::getColumnPrecision(std::int32_t column, std::int32_t* precision) {
  if (column < 1 || column > ColumnCount()) return dbx::kOutOfRange;
  *precision = ColumnAt(column).type.precision;
  return dbx::kSuccess;
}

dbx::Status Cursor::getColumnScale(std::int32_t column, std::int32_t* scale) {
  if (column < 1 || column > ColumnCount()) return dbx::kOutOfRange;
  *scale = ColumnAt(column).type.scale;
  return dbx::kSuccess;
}

dbx::Status Cursor::next() {
  if (Stale()) {
    onRow_ = false;
    return StaleError();
  }
  const dbx::Status status = Step();
  // Anything but a success, the end of the rows included, leaves no current row, and ReadValue
  // then refuses to read instead of handing out an old one.
  onRow_ = status == dbx::kSuccess;
  return status;
}

// `what` must complete the sentence after "is not". A whole 300 in a column named qty begins
// "Column 'qty': the value 300 is not".
dbx::Status Cursor::Refuse(std::int32_t column, const CellValue& value, std::string_view what) {
  return Fail(dbx::kDriverError, "Column '" + ColumnAt(column).name + "': " + Shown(value) +
                                     " is not " + std::string(what));
}

// The common gate of the value getters. Staleness is tested first, so a dead result set reports
// its own reason and not a wrong column or a lacking row. `isNull` is written on success alone.
dbx::Status Cursor::ReadValue(std::int32_t column, Wanted wanted, CellValue* value, bool* isNull) {
  if (Stale()) return StaleError();
  if (column < 1 || column > ColumnCount()) return dbx::kOutOfRange;
  if (!onRow_) return Fail(dbx::kEof, "The result set has no current row");
  *value = CellValue::Null();
  // The value was set to null just before, so a Read that succeeds without filling it counts as
  // null.
  const dbx::Status status = Read(column, wanted, value);
  if (status == dbx::kSuccess) *isNull = value->form == Form::Null;
  return status;
}

// The path of the typed getters: read, stop at a null, convert. `wanted` tells Read which form
// suits best, but `convert` must cope with any form that comes back. `out` is written when a value
// is delivered; for a null, a failure or a refusal it stays as it was.
template <class T, class Convert>
dbx::Status Cursor::Deliver(std::int32_t column, Wanted wanted, T* out, bool* isNull,
                            std::string_view what, Convert convert) {
  CellValue value;
  const dbx::Status status = ReadValue(column, wanted, &value, isNull);
  // The status must be tested first: after a failed read `isNull` may not have been set.
  if (status != dbx::kSuccess || *isNull) return status;
  std::optional<T> delivered = convert(value);
  if (!delivered) return Refuse(column, value, what);
  *out = std::move(*delivered);
  return dbx::kSuccess;
}

dbx::Status Cursor::getLong(std::int32_t column, std::int64_t* value, bool* isNull) {
  const WholeRange range = WholeRangeOf(
      column >= 1 && column <= ColumnCount() ? ColumnAt(column).type.kind : dbx::ColumnKind::Int64);
  return Deliver(column, Wanted::Whole, value, isNull, range.name,
                 [&range](const CellValue& stored) { return WholeOf(stored, range); });
}

dbx::Status Cursor::getDouble(std::int32_t column, double* value, bool* isNull) {
  return Deliver(column, Wanted::Real, value, isNull, "a floating-point number held exactly",
                 RealOf);
}

dbx::Status Cursor::getNumeric(std::int32_t column, const char** value, bool* isNull) {
  *value = nullptr;
  const dbx::Status status =
      Deliver(column, Wanted::Decimal, &text_, isNull, "a decimal number", DecimalOf);
  // The pointer leads into text_ and holds until a later getter fills that buffer again. For a
  // null or a failure it stays nullptr.
  if (status == dbx::kSuccess && !*isNull) *value = text_.c_str();
  return status;
}

dbx::Status Cursor::getBoolean(std::int32_t column, bool* value, bool* isNull) {
  return Deliver(column, Wanted::Boolean, value, isNull, "a boolean (1, 0, true or false)",
                 BooleanOf);
}

dbx::Status Cursor::getDate(std::int32_t column, dbx::Date* value, bool* isNull) {
  return Deliver(column, Wanted::Date, value, isNull, "a date of the years 1 to 9999", DateOf);
}

dbx::Status Cursor::getTime(std::int32_t column, dbx::TimeOfDay* value, bool* isNull) {
  return Deliver(column, Wanted::Time, value, isNull, "a time of day from 00:00:00 to 23:59:59",
                 TimeOf);
}

dbx::Status Cursor::getTimeStamp(std::int32_t column, dbx::TimeStamp* value, bool* isNull) {
  return Deliver(column, Wanted::TimeStamp, value, isNull, "a time stamp of the years 1 to 9999",
                 TimeStampOf);
}

// Serves any stored form as bytes: a whole 42 becomes "42", a moment its ISO text. The size and
// bytes getters all come through here, so the size one reports is the size of what another hands
// out.
dbx::Status Cursor::ReadBytes(std::int32_t column, std::string_view* bytes, bool* isNull) {
  CellValue value;
  const dbx::Status status = ReadValue(column, Wanted::Bytes, &value, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  if (value.form == Form::Whole) {
    text_ = std::to_string(value.whole);
    *bytes = text_;
  } else if (value.form == Form::Real) {
    text_ = ShortestText(value.real);
    *bytes = text_;
  } else if (IsMoment(value)) {
    text_ = MomentText(value);
    *bytes = text_;
  } else {
    *bytes = value.bytes;  // the engine's own copy: no copy here
  }
  return dbx::kSuccess;
}

dbx::Status Cursor::getValueSize(std::int32_t column, std::int64_t* size, bool* isNull) {
  std::string_view bytes;
  const dbx::Status status = ReadBytes(column, &bytes, isNull);
  // For a null or a failure `size` is left as it was, unlike in getBytesView, which clears its
  // outputs first.
  if (status == dbx::kSuccess && !*isNull) *size = static_cast<std::int64_t>(bytes.size());
  return status;
}

dbx::Status Cursor::getBytesView(std::int32_t column, const char** data, std::int64_t* size,
                                 bool* isNull) {
  *data = nullptr;
  *size = 0;
  std::string_view bytes;
  const dbx::Status status = ReadBytes(column, &bytes, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  *data = bytes.data();
  *size = static_cast<std::int64_t>(bytes.size());
  return dbx::kSuccess;
}

dbx::Status Cursor::getBytes(std::int32_t column, void* buffer, std::int64_t size) {
  std::string_view bytes;
  bool isNull = false;
  const dbx::Status status = ReadBytes(column, &bytes, &isNull);
  // A null returns success with the buffer untouched, and this call has no way to say so. Testing
  // the size here also keeps a negative one from becoming huge in the cast below.
  if (status != dbx::kSuccess || isNull || size <= 0) return status;
  // A longer value is cut without notice and no terminator is added: "12345" into 4 bytes gives
  // "1234".
  const std::size_t count = std::min(static_cast<std::size_t>(size), bytes.size());
  // An empty value may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (count > 0) std::memcpy(buffer, bytes.data(), count);
  return dbx::kSuccess;
}

}  // namespace dbxcommon
