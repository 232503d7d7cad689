#include "SqliteCursor.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "dbxcommon/ValueText.h"

namespace sqlitedrv {
using dbxcommon::ParseIsoDate;
using dbxcommon::ParseIsoTime;
using dbxcommon::ParseIsoTimeStamp;
using dbxcommon::PlainDecimal;
using dbxcommon::ShortestText;
namespace {

using dbx::ColumnKind;

// Longest piece of a text value quoted in an error message.
constexpr std::size_t kQuotedTextLimit = 40;

struct Range {
  std::int64_t low, high;
  const char* name;
};

// The whole numbers a column of `kind` can deliver.
Range RangeOf(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Int16:
      return {-32768, 32767, "a 16-bit integer"};
    case ColumnKind::UInt16:
      return {0, 65535, "an unsigned 16-bit integer"};
    case ColumnKind::Int32:
    case ColumnKind::AutoInc:
      return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
              "a 32-bit integer"};
    case ColumnKind::UInt32:
      return {0, std::numeric_limits<std::uint32_t>::max(), "an unsigned 32-bit integer"};
    default:
      return {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
              "a 64-bit integer"};
  }
}

// -2^63 <= value < 2^63, the doubles that convert to int64 without overflow.
bool InInt64Range(double value) { return value >= -0x1p63 && value < 0x1p63; }

std::optional<std::int64_t> WholeNumber(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

std::optional<double> FloatingNumber(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || ptr != end || text.empty() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  }
  return true;
}

}  // namespace

SqliteCursor::SqliteCursor(std::shared_ptr<Statement> statement, bool hasRow)
    : statement_(std::move(statement)), run_(statement_->run()), pending_(hasRow), done_(!hasRow) {
  const SqliteApi& api = statement_->api();
  sqlite3_stmt* handle = statement_->handle();
  const int count = api.column_count(handle);
  columns_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const char* name = api.column_name(handle, i);
    const char* declared = api.column_decltype(handle, i);
    std::optional<ColumnType> type;
    if (declared != nullptr) type = KindOfDeclaredType(declared);
    if (!type) type = KindOfStorageClass(hasRow ? api.column_type(handle, i) : SQLITE_NULL);
    columns_.push_back(Column{name != nullptr ? name : "", *type});
  }
}

void SqliteCursor::release() {
  // Ends the statement's read where it stands; nothing further is stepped.
  if (!Stale()) statement_->api().reset(statement_->handle());
  delete this;
}

dbx::Status SqliteCursor::StaleError() {
  return Fail(dbx::kInvalidHandle, "The result set is no longer valid: its statement ran again");
}

const SqliteCursor::Column* SqliteCursor::Described(std::int32_t column) const {
  if (column < 1 || static_cast<std::size_t>(column) > columns_.size()) return nullptr;
  return &columns_[static_cast<std::size_t>(column) - 1];
}

dbx::Status SqliteCursor::getColumnCount(std::int32_t* count) {
  *count = static_cast<std::int32_t>(columns_.size());
  return dbx::kSuccess;
}

dbx::Status SqliteCursor::getColumnName(std::int32_t column, const char** name) {
  *name = nullptr;
  const Column* described = Described(column);
  if (described == nullptr) return dbx::kOutOfRange;
  *name = described->name.c_str();
  return dbx::kSuccess;
}

dbx::Status SqliteCursor::getColumnKind(std::int32_t column, dbx::ColumnKind* kind) {
  const Column* described = Described(column);
  if (described == nullptr) return dbx::kOutOfRange;
  *kind = described->type.kind;
  return dbx::kSuccess;
}

dbx::Status SqliteCursor::getColumnPrecision(std::int32_t column, std::int32_t* precision) {
  const Column* described = Described(column);
  if (described == nullptr) return dbx::kOutOfRange;
  *precision = described->type.precision;
  return dbx::kSuccess;
}

dbx::Status SqliteCursor::getColumnScale(std::int32_t column, std::int32_t* scale) {
  const Column* described = Described(column);
  if (described == nullptr) return dbx::kOutOfRange;
  *scale = described->type.scale;
  return dbx::kSuccess;
}

dbx::Status SqliteCursor::next() {
  if (Stale()) return StaleError();
  if (pending_) {
    pending_ = false;
    onRow_ = true;
    return dbx::kSuccess;
  }
  onRow_ = false;
  if (done_) return dbx::kEof;
  const int rc = statement_->api().step(statement_->handle());
  if (rc == SQLITE_ROW) {
    onRow_ = true;
    return dbx::kSuccess;
  }
  done_ = true;
  if (rc == SQLITE_DONE) return dbx::kEof;
  return Fail(SqliteStatus(rc), statement_->api().errmsg(statement_->database()));
}

dbx::Status SqliteCursor::Value(std::int32_t column, int* storage, bool* isNull) {
  if (Stale()) return StaleError();
  if (Described(column) == nullptr) return dbx::kOutOfRange;
  if (!onRow_) return Fail(dbx::kEof, "The result set has no current row");
  *storage = statement_->api().column_type(statement_->handle(), column - 1);
  *isNull = *storage == SQLITE_NULL;
  return dbx::kSuccess;
}

dbx::Status SqliteCursor::Undeliverable(std::int32_t column, int storage, const char* wanted) {
  const SqliteApi& api = statement_->api();
  sqlite3_stmt* handle = statement_->handle();
  const int index = column - 1;
  std::string value;
  switch (storage) {
    case SQLITE_INTEGER:
      value = "the value " + std::to_string(api.column_int64(handle, index));
      break;
    case SQLITE_FLOAT:
      value = "the value " + ShortestText(api.column_double(handle, index));
      break;
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(api.column_text(handle, index));
      std::string_view shown(text, static_cast<std::size_t>(api.column_bytes(handle, index)));
      const bool cut = shown.size() > kQuotedTextLimit;
      value = "the text '" + std::string(shown.substr(0, kQuotedTextLimit)) + (cut ? "...'" : "'");
      break;
    }
    default:
      value = "a BLOB value of " + std::to_string(api.column_bytes(handle, index)) + " bytes";
      break;
  }
  return Fail(dbx::kDriverError,
              "Column '" + Described(column)->name + "': " + value + " is not " + wanted);
}

dbx::Status SqliteCursor::getLong(std::int32_t column, std::int64_t* value, bool* isNull) {
  int storage = 0;
  const dbx::Status status = Value(column, &storage, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  const SqliteApi& api = statement_->api();
  sqlite3_stmt* handle = statement_->handle();
  const Range range = RangeOf(Described(column)->type.kind);
  std::optional<std::int64_t> number;
  if (storage == SQLITE_INTEGER) {
    number = api.column_int64(handle, column - 1);
  } else if (storage == SQLITE_FLOAT) {
    const double real = api.column_double(handle, column - 1);
    if (std::trunc(real) == real && InInt64Range(real)) number = static_cast<std::int64_t>(real);
  } else if (storage == SQLITE_TEXT) {
    const auto* text = reinterpret_cast<const char*>(api.column_text(handle, column - 1));
    number = WholeNumber(
        std::string_view(text, static_cast<std::size_t>(api.column_bytes(handle, column - 1))));
  }
  if (!number || *number < range.low || *number > range.high) {
    return Undeliverable(column, storage, range.name);
  }
  *value = *number;
  return dbx::kSuccess;
}

dbx::Status SqliteCursor::getDouble(std::int32_t column, double* value, bool* isNull) {
  int storage = 0;
  const dbx::Status status = Value(column, &storage, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  const SqliteApi& api = statement_->api();
  sqlite3_stmt* handle = statement_->handle();
  std::optional<double> number;
  if (storage == SQLITE_FLOAT) {
    number = api.column_double(handle, column - 1);
  } else if (storage == SQLITE_INTEGER) {
    const std::int64_t whole = api.column_int64(handle, column - 1);
    const double real = static_cast<double>(whole);
    // Only whole numbers that a double holds exactly (beyond 2^53 not all do).
    if (InInt64Range(real) && static_cast<std::int64_t>(real) == whole) number = real;
  } else if (storage == SQLITE_TEXT) {
    const auto* text = reinterpret_cast<const char*>(api.column_text(handle, column - 1));
    number = FloatingNumber(
        std::string_view(text, static_cast<std::size_t>(api.column_bytes(handle, column - 1))));
  }
  if (!number) return Undeliverable(column, storage, "a floating-point number held exactly");
  *value = *number;
  return dbx::kSuccess;
}

dbx::Status SqliteCursor::getNumeric(std::int32_t column, const char** value, bool* isNull) {
  *value = nullptr;
  int storage = 0;
  const dbx::Status status = Value(column, &storage, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  const SqliteApi& api = statement_->api();
  sqlite3_stmt* handle = statement_->handle();
  std::optional<std::string> text;
  if (storage == SQLITE_INTEGER) {
    text = std::to_string(api.column_int64(handle, column - 1));
  } else if (storage == SQLITE_FLOAT) {
    text = PlainDecimal(api.column_double(handle, column - 1));
  } else if (storage == SQLITE_TEXT) {
    const auto* stored = reinterpret_cast<const char*>(api.column_text(handle, column - 1));
    text = PlainDecimal(
        std::string_view(stored, static_cast<std::size_t>(api.column_bytes(handle, column - 1))));
  }
  if (!text) return Undeliverable(column, storage, "a decimal number");
  numberText_ = std::move(*text);
  *value = numberText_.c_str();
  return dbx::kSuccess;
}

dbx::Status SqliteCursor::getBoolean(std::int32_t column, bool* value, bool* isNull) {
  int storage = 0;
  const dbx::Status status = Value(column, &storage, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  const SqliteApi& api = statement_->api();
  sqlite3_stmt* handle = statement_->handle();
  std::optional<bool> flag;
  if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
    const double number = api.column_double(handle, column - 1);
    if (number == 0 || number == 1) flag = number == 1;
  } else if (storage == SQLITE_TEXT) {
    const auto* stored = reinterpret_cast<const char*>(api.column_text(handle, column - 1));
    const std::string_view text(stored,
                                static_cast<std::size_t>(api.column_bytes(handle, column - 1)));
    if (EqualsIgnoringCase(text, "true") || text == "1") flag = true;
    if (EqualsIgnoringCase(text, "false") || text == "0") flag = false;
  }
  if (!flag) return Undeliverable(column, storage, "a boolean (1, 0, true or false)");
  *value = *flag;
  return dbx::kSuccess;
}

namespace {

// The text of a TEXT value, empty for any other storage class.
std::optional<std::string_view> StoredText(const SqliteApi& api, sqlite3_stmt* handle, int index,
                                           int storage) {
  if (storage != SQLITE_TEXT) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(api.column_text(handle, index));
  return std::string_view(text, static_cast<std::size_t>(api.column_bytes(handle, index)));
}

}  // namespace

dbx::Status SqliteCursor::getDate(std::int32_t column, dbx::Date* value, bool* isNull) {
  int storage = 0;
  const dbx::Status status = Value(column, &storage, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  const auto text = StoredText(statement_->api(), statement_->handle(), column - 1, storage);
  if (!text || !ParseIsoDate(*text, value)) {
    return Undeliverable(column, storage, "a valid date (YYYY-MM-DD)");
  }
  return dbx::kSuccess;
}

dbx::Status SqliteCursor::getTime(std::int32_t column, dbx::TimeOfDay* value, bool* isNull) {
  int storage = 0;
  const dbx::Status status = Value(column, &storage, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  const auto text = StoredText(statement_->api(), statement_->handle(), column - 1, storage);
  if (!text || !ParseIsoTime(*text, value)) {
    return Undeliverable(column, storage, "a valid time of day (HH:MM:SS)");
  }
  return dbx::kSuccess;
}

dbx::Status SqliteCursor::getTimeStamp(std::int32_t column, dbx::TimeStamp* value, bool* isNull) {
  int storage = 0;
  const dbx::Status status = Value(column, &storage, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  const auto text = StoredText(statement_->api(), statement_->handle(), column - 1, storage);
  if (!text || !ParseIsoTimeStamp(*text, value)) {
    return Undeliverable(column, storage, "a valid time stamp (YYYY-MM-DD HH:MM:SS)");
  }
  return dbx::kSuccess;
}

dbx::Status SqliteCursor::Bytes(std::int32_t column, const void** data, std::int64_t* size,
                                bool* isNull) {
  int storage = 0;
  const dbx::Status status = Value(column, &storage, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  const SqliteApi& api = statement_->api();
  sqlite3_stmt* handle = statement_->handle();
  const int index = column - 1;
  switch (storage) {
    case SQLITE_TEXT:
      // The pointer is taken before the size, as SQLite's documentation asks.
      *data = api.column_text(handle, index);
      *size = api.column_bytes(handle, index);
      return dbx::kSuccess;
    case SQLITE_BLOB:
      *data = api.column_blob(handle, index);
      *size = api.column_bytes(handle, index);
      return dbx::kSuccess;
    case SQLITE_INTEGER:
      numberText_ = std::to_string(api.column_int64(handle, index));
      break;
    default:
      numberText_ = ShortestText(api.column_double(handle, index));
      break;
  }
  *data = numberText_.data();
  *size = static_cast<std::int64_t>(numberText_.size());
  return dbx::kSuccess;
}

dbx::Status SqliteCursor::getValueSize(std::int32_t column, std::int64_t* size, bool* isNull) {
  const void* data = nullptr;
  return Bytes(column, &data, size, isNull);
}

dbx::Status SqliteCursor::getBytes(std::int32_t column, void* buffer, std::int64_t size) {
  const void* data = nullptr;
  std::int64_t available = 0;
  bool isNull = false;
  const dbx::Status status = Bytes(column, &data, &available, &isNull);
  if (status != dbx::kSuccess || isNull) return status;
  const std::int64_t count = std::min(size, available);
  if (count > 0) std::memcpy(buffer, data, static_cast<std::size_t>(count));
  return dbx::kSuccess;
}

}  // namespace sqlitedrv
