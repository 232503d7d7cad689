/*
 * Serves a scripted result set, turning each cell's text into a typed value only when a getter
 * asks for it. next() moves the row position, and every value getter then goes through Cell(),
 * which logs the call, applies the scripted status and finds the text; Get() adds NULL handling
 * and a parser on top for the typed ones. The parsers share a position that moves along the text
 * as parts match, and text that does not fit gives kInvalidTranslation. A caller must have had a
 * successful next() before it reads a value.
 */
#include "TestCursor.h"

#include <charconv>
#include <cstring>

namespace testdriver {
namespace {

// Reads exactly `width` digits at text[pos].
bool Digits(const std::string& text, std::size_t& pos, std::size_t width, std::int32_t* out) {
  // Checked before the loop, so that a short text fails instead of being read past its end.
  if (pos + width > text.size()) return false;
  std::int32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    // The widest call asks for 9 digits, and 999999999 still fits in 32 bits.
    value = value * 10 + (c - '0');
  }
  // Moves on only after all digits matched; a failure leaves both pos and *out as they were.
  pos += width;
  *out = value;
  return true;
}

// Steps over `c` if it is the next character; at the end of the text it fails without reading.
bool Literal(const std::string& text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// Optional "." and 1 to `width` digits, scaled to `width` digits.
bool Fraction(const std::string& text, std::size_t& pos, std::size_t width, std::int32_t* out) {
  *out = 0;
  // A missing fraction is valid and leaves the 0 set above.
  if (pos == text.size()) return true;
  if (!Literal(text, pos, '.')) return false;
  const std::size_t count = text.size() - pos;
  // A bare "." is refused, and so are more than `width` digits, which are neither cut nor rounded.
  if (count == 0 || count > width) return false;
  std::int32_t value = 0;
  if (!Digits(text, pos, count, &value)) return false;
  // With width 3, ".5" reads as 5 and is multiplied twice to 500, while ".050" reads as 50 and
  // stays 50.
  for (std::size_t i = count; i < width; ++i) value *= 10;
  *out = value;
  return true;
}

// Checks the shape YYYY-MM-DD, not the calendar, so month 13 passes. It does not ask for the end
// of the text, because a time may follow; the caller checks that.
bool ParseDate(const std::string& text, std::size_t& pos, dbx::Date* date) {
  return Digits(text, pos, 4, &date->year) && Literal(text, pos, '-') &&
         Digits(text, pos, 2, &date->month) && Literal(text, pos, '-') &&
         Digits(text, pos, 2, &date->day);
}

bool ParseClock(const std::string& text, std::size_t& pos, std::int32_t* hour, std::int32_t* minute,
                std::int32_t* second) {
  return Digits(text, pos, 2, hour) && Literal(text, pos, ':') && Digits(text, pos, 2, minute) &&
         Literal(text, pos, ':') && Digits(text, pos, 2, second);
}

// The number must fill the whole text: "12x", "", " 12" and "+12" all fail, as does a value out of
// the type's range.
template <class Number>
bool ParseNumber(const std::string& text, Number* value) {
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, *value);
  return error == std::errc() && ptr == end;
}

}  // namespace

// The cursor owns its columns and rows, so the pointers it hands out into them stay valid until
// release().
TestCursor::TestCursor(std::vector<TestDriverColumn> columns,
                       std::vector<std::vector<std::optional<std::string>>> rows)
    : WithScriptedErrors("cursor."), columns_(std::move(columns)), rows_(std::move(rows)) {}

void TestCursor::release() {
  Record("cursor.release", "release");
  delete this;
}

// Columns count from 1, as in the driver interface; null stands for a number outside 1 to the
// column count, which callers turn into kOutOfRange.
const TestDriverColumn* TestCursor::Column(std::int32_t column) const {
  if (column < 1 || static_cast<std::size_t>(column) > columns_.size()) return nullptr;
  return &columns_[static_cast<std::size_t>(column) - 1];
}

dbx::Status TestCursor::getColumnCount(std::int32_t* count) {
  const dbx::Status status = Record("cursor.getColumnCount", "getColumnCount");
  if (status == dbx::kSuccess) *count = static_cast<std::int32_t>(columns_.size());
  return status;
}

dbx::Status TestCursor::getColumnName(std::int32_t column, const char** name) {
  *name = nullptr;
  const dbx::Status status =
      Record("cursor.getColumnName " + std::to_string(column), "getColumnName");
  // The scripted status comes first: a scripted failure is returned even for a column that does
  // not exist.
  if (status != dbx::kSuccess) return status;
  const TestDriverColumn* described = Column(column);
  if (described == nullptr) return dbx::kOutOfRange;
  *name = described->name.c_str();
  return status;
}

dbx::Status TestCursor::getColumnKind(std::int32_t column, dbx::ColumnKind* kind) {
  const dbx::Status status =
      Record("cursor.getColumnKind " + std::to_string(column), "getColumnKind");
  if (status != dbx::kSuccess) return status;
  const TestDriverColumn* described = Column(column);
  if (described == nullptr) return dbx::kOutOfRange;
  *kind = described->kind;
  return status;
}

dbx::Status TestCursor::getColumnPrecision(std::int32_t column, std::int32_t* precision) {
  const dbx::Status status =
      Record("cursor.getColumnPrecision " + std::to_string(column), "getColumnPrecision");
  if (status != dbx::kSuccess) return status;
  const TestDriverColumn* described = Column(column);
  if (described == nullptr) return dbx::kOutOfRange;
  *precision = described->precision;
  return status;
}

dbx::Status TestCursor::getColumnScale(std::int32_t column, std::int32_t* scale) {
  const dbx::Status status =
      Record("cursor.getColumnScale " + std::to_string(column), "getColumnScale");
  if (status != dbx::kSuccess) return status;
  const TestDriverColumn* described = Column(column);
  if (described == nullptr) return dbx::kOutOfRange;
  *scale = described->scale;
  return status;
}

// With two rows the position goes 0, 1, 2 and then 3 with kEof, where it stays however often
// next() is called again. A scripted failure does not move it, so the same row can still be read.
dbx::Status TestCursor::next() {
  const dbx::Status status = Record("cursor.next", "next");
  if (status != dbx::kSuccess) return status;
  if (position_ >= rows_.size()) {
    position_ = rows_.size() + 1;  // past the end
    return dbx::kEof;
  }
  ++position_;
  return dbx::kSuccess;
}

// The column is looked up before logging, so that the log can show its name, or the bare number if
// there is no such column. Failures are then reported in a fixed order: scripted status, column
// out of range, no current row.
dbx::Status TestCursor::Cell(std::int32_t column, const std::string** cell) {
  const TestDriverColumn* described = Column(column);
  const dbx::Status status = Record(
      "getValue " + (described != nullptr ? described->name : std::to_string(column)), "getValue");
  if (status != dbx::kSuccess) return status;
  if (described == nullptr) return dbx::kOutOfRange;
  if (position_ == 0 || position_ > rows_.size()) return dbx::kEof;
  const std::vector<std::optional<std::string>>& row = rows_[position_ - 1];
  const std::size_t index = static_cast<std::size_t>(column) - 1;
  // A row shorter than the column list reads as NULL in the missing cells.
  *cell = index < row.size() && row[index].has_value() ? &*row[index] : nullptr;
  return dbx::kSuccess;
}

// On a failed Cell() neither output is touched here. For NULL only *isNull is set, and the value
// is parsed into a local first, so text that does not parse leaves *value unchanged.
template <class Value, class Parse>
dbx::Status TestCursor::Get(std::int32_t column, Value* value, bool* isNull, Parse parse) {
  const std::string* cell = nullptr;
  const dbx::Status status = Cell(column, &cell);
  if (status != dbx::kSuccess) return status;
  *isNull = cell == nullptr;
  if (cell == nullptr) return dbx::kSuccess;
  Value parsed{};
  if (!parse(*cell, &parsed)) return dbx::kInvalidTranslation;
  *value = parsed;
  return dbx::kSuccess;
}

dbx::Status TestCursor::getLong(std::int32_t column, std::int64_t* value, bool* isNull) {
  return Get(column, value, isNull, ParseNumber<std::int64_t>);
}

dbx::Status TestCursor::getDouble(std::int32_t column, double* value, bool* isNull) {
  return Get(column, value, isNull, ParseNumber<double>);
}

dbx::Status TestCursor::getNumeric(std::int32_t column, const char** value, bool* isNull) {
  *value = nullptr;
  // The text is passed on as it stands, without a check that it is a number. The pointer leads
  // into numeric_, so the next getNumeric() on a non-NULL cell, in whichever column, replaces what
  // it shows.
  return Get(column, value, isNull, [this](const std::string& text, const char** out) {
    numeric_ = text;
    *out = numeric_.c_str();
    return true;
  });
}

dbx::Status TestCursor::getBoolean(std::int32_t column, bool* value, bool* isNull) {
  // Just "1" and "0" are accepted; "true" gives kInvalidTranslation.
  return Get(column, value, isNull, [](const std::string& text, bool* out) {
    if (text != "1" && text != "0") return false;
    *out = text == "1";
    return true;
  });
}

dbx::Status TestCursor::getDate(std::int32_t column, dbx::Date* value, bool* isNull) {
  return Get(column, value, isNull, [](const std::string& text, dbx::Date* out) {
    std::size_t pos = 0;
    // Without the check for the end, a date followed by a time would pass as a date.
    return ParseDate(text, pos, out) && pos == text.size();
  });
}

dbx::Status TestCursor::getTime(std::int32_t column, dbx::TimeOfDay* value, bool* isNull) {
  // "12:34:56.7" gives 700 milliseconds. Fraction() succeeds only at the end of the text, so no
  // separate check for the end is needed.
  return Get(column, value, isNull, [](const std::string& text, dbx::TimeOfDay* out) {
    std::size_t pos = 0;
    return ParseClock(text, pos, &out->hour, &out->minute, &out->second) &&
           Fraction(text, pos, 3, &out->millisecond);
  });
}

dbx::Status TestCursor::getTimeStamp(std::int32_t column, dbx::TimeStamp* value, bool* isNull) {
  return Get(column, value, isNull, [](const std::string& text, dbx::TimeStamp* out) {
    std::size_t pos = 0;
    // The date goes through a local because ParseDate() fills a dbx::Date, while the time stamp
    // has its own year, month and day. The fraction is scaled to 9 digits: ".5" becomes 500000000.
    dbx::Date date{};
    if (!ParseDate(text, pos, &date) || !Literal(text, pos, ' ') ||
        !ParseClock(text, pos, &out->hour, &out->minute, &out->second) ||
        !Fraction(text, pos, 9, &out->fraction)) {
      return false;
    }
    out->year = date.year;
    out->month = date.month;
    out->day = date.day;
    return true;
  });
}

// The size is the cell's length in bytes. Going through Get(), it is logged and scripted as
// "getValue", like the typed getters.
dbx::Status TestCursor::getValueSize(std::int32_t column, std::int64_t* size, bool* isNull) {
  return Get(column, size, isNull, [](const std::string& text, std::int64_t* out) {
    *out = static_cast<std::int64_t>(text.size());
    return true;
  });
}

dbx::Status TestCursor::getBytes(std::int32_t column, void* buffer, std::int64_t size) {
  const std::string* cell = nullptr;
  const dbx::Status status = Cell(column, &cell);
  // A NULL cell returns success with the buffer untouched, as there is no flag to report it. Sizes
  // of 0 or less stop here, since a negative one would turn into a huge unsigned count in the
  // copy.
  if (status != dbx::kSuccess || cell == nullptr || size <= 0) return status;
  // Copies no more than the cell holds and adds no terminating NUL; the rest of a larger buffer
  // keeps its content.
  std::memcpy(buffer, cell->data(), std::min(cell->size(), static_cast<std::size_t>(size)));
  return dbx::kSuccess;
}

dbx::Status TestCursor::getBytesView(std::int32_t column, const char** data, std::int64_t* size,
                                     bool* isNull) {
  *data = nullptr;
  // Refused before Cell(), so the call is not logged as "getValue" and leaves *size and *isNull
  // alone.
  if (!Control().lendsBytes) return dbx::kNotSupported;
  const std::string* cell = nullptr;
  const dbx::Status status = Cell(column, &cell);
  if (status != dbx::kSuccess) return status;
  *isNull = cell == nullptr;
  if (cell == nullptr) return dbx::kSuccess;
  *data = cell->data();
  *size = static_cast<std::int64_t>(cell->size());
  // The lent address points into rows_, not at a copy, so it is valid only until the cursor is
  // released.
  Control().lastLent = *data;
  return dbx::kSuccess;
}

}  // namespace testdriver
