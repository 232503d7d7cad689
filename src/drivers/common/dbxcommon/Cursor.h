#pragma once
// The cursor every driver builds on. It holds the column descriptions, gives
// the one answer of the interface for a column out of range, for no current
// row and for a stale cursor, and turns each stored value into what a getter
// delivers by one set of rules, refusing with one text what the column's
// kind cannot hold. A driver gives its engine's calls: stepping to the next
// row, and reading one value of the current row as the engine holds it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "dbxcommon/Columns.h"
#include "dbxcommon/ErrorText.h"

namespace dbxcommon {

// What the engine holds for one cell: one column of the current row. `bytes`
// stays valid until the cursor moves or reads another value.
struct CellValue {
  enum class Form { Null, Whole, Real, Text, Bytes, Date, Time, TimeStamp };
  Form form = Form::Null;
  std::int64_t whole = 0;  // Whole
  double real = 0;         // Real
  std::string_view bytes;  // Text (UTF-8), Bytes (binary)
  // Date: its day (the time of day zero); Time: its time of day (the date
  // zero); TimeStamp: both. The fraction in nanoseconds.
  dbx::TimeStamp moment{};

  static CellValue Null() { return {}; }
  static CellValue OfWhole(std::int64_t value) { return {Form::Whole, value, 0, {}, {}}; }
  static CellValue OfReal(double value) { return {Form::Real, 0, value, {}, {}}; }
  static CellValue OfText(std::string_view text) { return {Form::Text, 0, 0, text, {}}; }
  static CellValue OfBytes(std::string_view bytes) { return {Form::Bytes, 0, 0, bytes, {}}; }
  static CellValue OfDate(const dbx::Date& date) {
    return {Form::Date, 0, 0, {}, {date.year, date.month, date.day, 0, 0, 0, 0}};
  }
  static CellValue OfTime(std::int32_t hour, std::int32_t minute, std::int32_t second,
                          std::int32_t nanoseconds) {
    return {Form::Time, 0, 0, {}, {0, 0, 0, hour, minute, second, nanoseconds}};
  }
  static CellValue OfTimeStamp(const dbx::TimeStamp& stamp) {
    return {Form::TimeStamp, 0, 0, {}, stamp};
  }
};

// `number` read from an engine's `text` as a cell's number, or the text
// itself when it is none, so that a refusal shows the engine's text.
template <class Number>
CellValue NumberOr(std::optional<Number> number, std::string_view text) {
  if (!number) return CellValue::OfText(text);
  if constexpr (std::is_floating_point_v<Number>) {
    return CellValue::OfReal(*number);
  } else {
    return CellValue::OfWhole(*number);
  }
}

// What a getter asks a driver's value for, so that an engine that converts
// on reading (ODBC) reads it in the right form.
enum class Wanted { Whole, Real, Decimal, Boolean, Date, Time, TimeStamp, Bytes };

class Cursor : public WithErrorText<dbx::ISQLCursor> {
 public:
  void release() final;

  dbx::Status getColumnCount(std::int32_t* count) final;
  dbx::Status getColumnName(std::int32_t column, const char** name) final;
  dbx::Status getColumnKind(std::int32_t column, dbx::ColumnKind* kind) final;
  dbx::Status getColumnPrecision(std::int32_t column, std::int32_t* precision) final;
  dbx::Status getColumnScale(std::int32_t column, std::int32_t* scale) final;

  dbx::Status next() final;

  dbx::Status getLong(std::int32_t column, std::int64_t* value, bool* isNull) final;
  dbx::Status getDouble(std::int32_t column, double* value, bool* isNull) final;
  dbx::Status getNumeric(std::int32_t column, const char** value, bool* isNull) final;
  dbx::Status getBoolean(std::int32_t column, bool* value, bool* isNull) final;
  dbx::Status getDate(std::int32_t column, dbx::Date* value, bool* isNull) final;
  dbx::Status getTime(std::int32_t column, dbx::TimeOfDay* value, bool* isNull) final;
  dbx::Status getTimeStamp(std::int32_t column, dbx::TimeStamp* value, bool* isNull) final;
  // Strings, memos and bytes: the stored bytes; a number: its text.
  dbx::Status getValueSize(std::int32_t column, std::int64_t* size, bool* isNull) final;
  dbx::Status getBytes(std::int32_t column, void* buffer, std::int64_t size) final;
  dbx::Status getBytesView(std::int32_t column, const char** data, std::int64_t* size,
                           bool* isNull) final;

 protected:
  explicit Cursor(std::vector<Column> columns);
  virtual ~Cursor() = default;

  // Column `column` (from 1), known to be in range.
  const Column& ColumnAt(std::int32_t column) const {
    return columns_[static_cast<std::size_t>(column) - 1];
  }
  std::int32_t ColumnCount() const { return static_cast<std::int32_t>(columns_.size()); }

  // A cursor whose statement has run again, or whose result has ended under
  // it: every call but release fails with StaleError, which gives the reason.
  virtual bool Stale() const { return false; }
  virtual const char* StaleReason() const { return "its statement ran again"; }
  dbx::Status StaleError();
  // Moves the engine to the next row: kSuccess on a row, kEof past the last,
  // or a failure (with Fail).
  virtual dbx::Status Step() = 0;
  // Reads `column` (in range) of the current row, for a getter that wants
  // `wanted`. A failure of the engine is returned with Fail; a value that
  // cannot be delivered may be refused with Refuse.
  virtual dbx::Status Read(std::int32_t column, Wanted wanted, CellValue* value) = 0;
  // Gives the engine's result back when the cursor is released unread or
  // half read; nothing further is read.
  virtual void Close() {}

  // The refusal of `value` in `column`: "Column 'x': the value ... is not
  // <what>".
  dbx::Status Refuse(std::int32_t column, const CellValue& value, std::string_view what);

 private:
  // The getters' one way to a value of the current row: checks the cursor,
  // the column and the row, then reads the value (Read); *isNull is set on
  // success.
  dbx::Status ReadValue(std::int32_t column, Wanted wanted, CellValue* value, bool* isNull);
  template <class T, class Convert>
  dbx::Status Deliver(std::int32_t column, Wanted wanted, T* out, bool* isNull,
                      std::string_view what, Convert convert);
  dbx::Status ReadBytes(std::int32_t column, std::string_view* bytes, bool* isNull);

  std::vector<Column> columns_;
  bool onRow_ = false;
  std::string text_;  // a value made as text here; valid until the next call
};

}  // namespace dbxcommon
