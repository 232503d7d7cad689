#include "SqliteCursor.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "dbxcommon/ParseNumber.h"
#include "dbxcommon/ValueText.h"

namespace sqlitedrv {

using dbx::ColumnKind;
using dbxcommon::EqualsIgnoringCase;
using dbxcommon::ExactDouble;
using dbxcommon::ExactWholeNumber;
using dbxcommon::ParseDouble;
using dbxcommon::ParseIsoDate;
using dbxcommon::ParseIsoTime;
using dbxcommon::ParseIsoTimeStamp;
using dbxcommon::ParseWholeNumber;
using dbxcommon::PlainDecimal;
using dbxcommon::ShortestText;
using dbxcommon::WholeRange;
using dbxcommon::WholeRangeOf;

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

dbx::Status SqliteCursor::Read(std::int32_t column, Cell* cell, bool* isNull) {
  if (Stale()) return StaleError();
  if (Described(column) == nullptr) return dbx::kOutOfRange;
  if (!onRow_) return Fail(dbx::kEof, "The result set has no current row");
  const SqliteApi& api = statement_->api();
  sqlite3_stmt* handle = statement_->handle();
  const int index = column - 1;
  cell->storage = api.column_type(handle, index);
  switch (cell->storage) {
    case SQLITE_INTEGER:
      cell->whole = api.column_int64(handle, index);
      break;
    case SQLITE_FLOAT:
      cell->real = api.column_double(handle, index);
      break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      // The pointer is taken before the size, as SQLite's documentation asks.
      const void* data = cell->storage == SQLITE_TEXT
                             ? static_cast<const void*>(api.column_text(handle, index))
                             : api.column_blob(handle, index);
      const auto size = static_cast<std::size_t>(api.column_bytes(handle, index));
      cell->bytes = data != nullptr ? std::string_view(static_cast<const char*>(data), size)
                                    : std::string_view();
      break;
    }
    default:
      break;
  }
  *isNull = cell->storage == SQLITE_NULL;
  return dbx::kSuccess;
}

dbx::Status SqliteCursor::Undeliverable(std::int32_t column, const Cell& cell, const char* wanted) {
  std::string value;
  switch (cell.storage) {
    case SQLITE_INTEGER:
      value = "the value " + std::to_string(cell.whole);
      break;
    case SQLITE_FLOAT:
      value = "the value " + ShortestText(cell.real);
      break;
    case SQLITE_TEXT:
      value = "the text " + dbxcommon::QuotedValue(cell.bytes);
      break;
    default:
      value = "a BLOB value of " + std::to_string(cell.bytes.size()) + " bytes";
      break;
  }
  return Fail(dbx::kDriverError,
              "Column '" + Described(column)->name + "': " + value + " is not " + wanted);
}

template <class T, class Convert>
dbx::Status SqliteCursor::Deliver(std::int32_t column, T* value, bool* isNull, const char* wanted,
                                  Convert convert) {
  Cell cell;
  const dbx::Status status = Read(column, &cell, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  std::optional<T> delivered = convert(cell);
  if (!delivered) return Undeliverable(column, cell, wanted);
  *value = std::move(*delivered);
  return dbx::kSuccess;
}

dbx::Status SqliteCursor::getLong(std::int32_t column, std::int64_t* value, bool* isNull) {
  const Column* described = Described(column);  // Read refuses an unknown column
  const WholeRange range =
      WholeRangeOf(described != nullptr ? described->type.kind : ColumnKind::Int64);
  return Deliver(column, value, isNull, range.name,
                 [&range](const Cell& cell) -> std::optional<std::int64_t> {
                   std::optional<std::int64_t> number;
                   if (cell.storage == SQLITE_INTEGER) number = cell.whole;
                   if (cell.storage == SQLITE_FLOAT) number = ExactWholeNumber(cell.real);
                   if (cell.storage == SQLITE_TEXT) number = ParseWholeNumber(cell.bytes);
                   if (number && (*number < range.low || *number > range.high)) return {};
                   return number;
                 });
}

dbx::Status SqliteCursor::getDouble(std::int32_t column, double* value, bool* isNull) {
  return Deliver(column, value, isNull, "a floating-point number held exactly",
                 [](const Cell& cell) -> std::optional<double> {
                   if (cell.storage == SQLITE_FLOAT) return cell.real;
                   if (cell.storage == SQLITE_INTEGER) return ExactDouble(cell.whole);
                   if (cell.storage == SQLITE_TEXT) return ParseDouble(cell.bytes);
                   return {};
                 });
}

dbx::Status SqliteCursor::getNumeric(std::int32_t column, const char** value, bool* isNull) {
  *value = nullptr;
  const dbx::Status status = Deliver(column, &numberText_, isNull, "a decimal number",
                                     [](const Cell& cell) -> std::optional<std::string> {
                                       if (cell.storage == SQLITE_INTEGER)
                                         return std::to_string(cell.whole);
                                       if (cell.storage == SQLITE_FLOAT)
                                         return PlainDecimal(cell.real);
                                       if (cell.storage == SQLITE_TEXT)
                                         return PlainDecimal(cell.bytes);
                                       return {};
                                     });
  if (status == dbx::kSuccess && !*isNull) *value = numberText_.c_str();
  return status;
}

dbx::Status SqliteCursor::getBoolean(std::int32_t column, bool* value, bool* isNull) {
  return Deliver(column, value, isNull, "a boolean (1, 0, true or false)",
                 [](const Cell& cell) -> std::optional<bool> {
                   std::optional<double> number;
                   if (cell.storage == SQLITE_INTEGER) number = static_cast<double>(cell.whole);
                   if (cell.storage == SQLITE_FLOAT) number = cell.real;
                   if (number && (*number == 0 || *number == 1)) return *number == 1;
                   if (cell.storage != SQLITE_TEXT) return {};
                   if (EqualsIgnoringCase(cell.bytes, "true") || cell.bytes == "1") return true;
                   if (EqualsIgnoringCase(cell.bytes, "false") || cell.bytes == "0") return false;
                   return {};
                 });
}

dbx::Status SqliteCursor::getDate(std::int32_t column, dbx::Date* value, bool* isNull) {
  return Deliver(column, value, isNull, "a valid date (YYYY-MM-DD)",
                 [](const Cell& cell) -> std::optional<dbx::Date> {
                   dbx::Date date{};
                   if (cell.storage != SQLITE_TEXT || !ParseIsoDate(cell.bytes, &date)) return {};
                   return date;
                 });
}

dbx::Status SqliteCursor::getTime(std::int32_t column, dbx::TimeOfDay* value, bool* isNull) {
  return Deliver(column, value, isNull, "a valid time of day (HH:MM:SS)",
                 [](const Cell& cell) -> std::optional<dbx::TimeOfDay> {
                   dbx::TimeOfDay time{};
                   if (cell.storage != SQLITE_TEXT || !ParseIsoTime(cell.bytes, &time)) return {};
                   return time;
                 });
}

dbx::Status SqliteCursor::getTimeStamp(std::int32_t column, dbx::TimeStamp* value, bool* isNull) {
  return Deliver(column, value, isNull, "a valid time stamp (YYYY-MM-DD HH:MM:SS)",
                 [](const Cell& cell) -> std::optional<dbx::TimeStamp> {
                   dbx::TimeStamp stamp{};
                   if (cell.storage != SQLITE_TEXT || !ParseIsoTimeStamp(cell.bytes, &stamp))
                     return {};
                   return stamp;
                 });
}

dbx::Status SqliteCursor::Bytes(std::int32_t column, std::string_view* bytes, bool* isNull) {
  Cell cell;
  const dbx::Status status = Read(column, &cell, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  if (cell.storage == SQLITE_INTEGER) {
    numberText_ = std::to_string(cell.whole);
    *bytes = numberText_;
  } else if (cell.storage == SQLITE_FLOAT) {
    numberText_ = ShortestText(cell.real);
    *bytes = numberText_;
  } else {
    *bytes = cell.bytes;  // SQLite's own copy: no copy here
  }
  return dbx::kSuccess;
}

dbx::Status SqliteCursor::getValueSize(std::int32_t column, std::int64_t* size, bool* isNull) {
  std::string_view bytes;
  const dbx::Status status = Bytes(column, &bytes, isNull);
  if (status == dbx::kSuccess && !*isNull) *size = static_cast<std::int64_t>(bytes.size());
  return status;
}

dbx::Status SqliteCursor::getBytesView(std::int32_t column, const char** data, std::int64_t* size,
                                       bool* isNull) {
  *data = nullptr;
  std::string_view bytes;
  const dbx::Status status = Bytes(column, &bytes, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  *data = bytes.data();
  *size = static_cast<std::int64_t>(bytes.size());
  return dbx::kSuccess;
}

dbx::Status SqliteCursor::getBytes(std::int32_t column, void* buffer, std::int64_t size) {
  std::string_view bytes;
  bool isNull = false;
  const dbx::Status status = Bytes(column, &bytes, &isNull);
  if (status != dbx::kSuccess || isNull || size <= 0) return status;
  const std::size_t count = std::min(static_cast<std::size_t>(size), bytes.size());
  if (count > 0) std::memcpy(buffer, bytes.data(), count);
  return dbx::kSuccess;
}

}  // namespace sqlitedrv
