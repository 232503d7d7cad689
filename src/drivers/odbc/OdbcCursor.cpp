#include "OdbcCursor.h"

#include <algorithm>
#include <cstring>

#include "dbxcommon/ValueText.h"

namespace odbcdrv {
namespace {

using dbx::ColumnKind;

// Bytes asked for per SQLGetData call of a long value (an even number, so
// that wide characters are never split).
constexpr SQLLEN kPartSize = 64 * 1024;

bool IsBinary(ColumnKind kind) {
  return kind == ColumnKind::Bytes || kind == ColumnKind::VarBytes || kind == ColumnKind::Blob;
}

bool IsVariable(SQLSMALLINT cType) {
  return cType == SQL_C_WCHAR || cType == SQL_C_CHAR || cType == SQL_C_BINARY;
}

SQLLEN TerminatorOf(SQLSMALLINT cType) {
  switch (cType) {
    case SQL_C_WCHAR:
      return sizeof(SQLWCHAR);
    case SQL_C_CHAR:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

OdbcCursor::OdbcCursor(std::shared_ptr<OdbcHandle> statement, ReadRules rules,
                       std::vector<Column> columns, SQLULEN arraySize)
    : statement_(std::move(statement)),
      run_(statement_->run()),
      rules_(rules),
      columns_(std::move(columns)),
      arraySize_(arraySize),
      statuses_(arraySize, SQL_ROW_NOROW),
      values_(columns_.size()) {}

OdbcCursor* OdbcCursor::Open(std::shared_ptr<OdbcHandle> statement, ReadRules rules,
                             SQLULEN rowsetSize, SQLSMALLINT count, std::string* problem) {
  const OdbcApi& api = statement->api();
  SQLHSTMT handle = statement->handle();
  std::vector<Column> columns;
  columns.reserve(static_cast<std::size_t>(count));
  for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
    std::u16string name(128, u'\0');
    SQLSMALLINT nameLength = 0;
    SqlColumn described{};
    SQLSMALLINT type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLRETURN rc = api.DescribeCol(handle, i, WideText(name), static_cast<SQLSMALLINT>(name.size()),
                                   &nameLength, &type, &size, &digits, &nullable);
    if (Succeeded(rc) && nameLength >= static_cast<SQLSMALLINT>(name.size())) {
      name.assign(static_cast<std::size_t>(nameLength) + 1, u'\0');
      rc = api.DescribeCol(handle, i, WideText(name), static_cast<SQLSMALLINT>(name.size()),
                           &nameLength, &type, &size, &digits, &nullable);
    }
    if (!Succeeded(rc)) {
      *problem = statement->Diagnostics("The data source cannot describe the result's columns");
      return nullptr;
    }
    name.resize(
        std::min(static_cast<std::size_t>(std::max<SQLSMALLINT>(nameLength, 0)), name.size()));
    SQLLEN isUnsigned = SQL_FALSE;
    if (!Succeeded(
            api.ColAttribute(handle, i, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned))) {
      isUnsigned = SQL_FALSE;
    }
    described = SqlColumn{type, size, digits, isUnsigned == SQL_TRUE};
    columns.push_back(Column{Utf16ToUtf8(name), KindOfSqlType(described)});
  }

  // Sets of rows only where a value can be read on any row of a set.
  SQLULEN arraySize = rules.positionInRowset ? rowsetSize : 1;
  if (arraySize > 1 && !Succeeded(api.SetStmtAttr(handle, SQL_ATTR_ROW_ARRAY_SIZE,
                                                  reinterpret_cast<SQLPOINTER>(arraySize), 0))) {
    arraySize = 1;
  }
  if (arraySize == 1) {
    api.SetStmtAttr(handle, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN{1}), 0);
  }
  auto* cursor = new OdbcCursor(std::move(statement), rules, std::move(columns), arraySize);
  api.SetStmtAttr(handle, SQL_ATTR_ROWS_FETCHED_PTR, &cursor->fetched_, 0);
  api.SetStmtAttr(handle, SQL_ATTR_ROW_STATUS_PTR, cursor->statuses_.data(), 0);
  return cursor;
}

void OdbcCursor::release() {
  // Ends the result where it stands: no further row is fetched. The
  // statement's row-set arrays point here no longer.
  if (!Stale()) {
    const OdbcApi& api = statement_->api();
    api.FreeStmt(statement_->handle(), SQL_CLOSE);
    api.SetStmtAttr(statement_->handle(), SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    api.SetStmtAttr(statement_->handle(), SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
  }
  delete this;
}

const OdbcCursor::Column* OdbcCursor::Described(std::int32_t column) const {
  if (column < 1 || static_cast<std::size_t>(column) > columns_.size()) return nullptr;
  return &columns_[static_cast<std::size_t>(column) - 1];
}

dbx::Status OdbcCursor::getColumnCount(std::int32_t* count) {
  *count = static_cast<std::int32_t>(columns_.size());
  return dbx::kSuccess;
}

dbx::Status OdbcCursor::getColumnName(std::int32_t column, const char** name) {
  *name = nullptr;
  const Column* described = Described(column);
  if (described == nullptr) return dbx::kOutOfRange;
  *name = described->name.c_str();
  return dbx::kSuccess;
}

dbx::Status OdbcCursor::getColumnKind(std::int32_t column, dbx::ColumnKind* kind) {
  const Column* described = Described(column);
  if (described == nullptr) return dbx::kOutOfRange;
  *kind = described->type.kind;
  return dbx::kSuccess;
}

dbx::Status OdbcCursor::getColumnPrecision(std::int32_t column, std::int32_t* precision) {
  const Column* described = Described(column);
  if (described == nullptr) return dbx::kOutOfRange;
  *precision = described->type.precision;
  return dbx::kSuccess;
}

dbx::Status OdbcCursor::getColumnScale(std::int32_t column, std::int32_t* scale) {
  const Column* described = Described(column);
  if (described == nullptr) return dbx::kOutOfRange;
  *scale = described->type.scale;
  return dbx::kSuccess;
}

dbx::Status OdbcCursor::next() {
  if (Stale()) {
    return Fail(dbx::kInvalidHandle, "The result set is no longer valid: its statement ran again");
  }
  for (Value& value : values_) value = Value{};
  positioned_ = false;
  lastRead_ = 0;
  if (onRow_ && rowInSet_ + 1 < fetched_) {
    ++rowInSet_;
  } else {
    onRow_ = false;
    if (done_) return dbx::kEof;
    fetched_ = 0;
    const SQLRETURN rc = statement_->api().Fetch(statement_->handle());
    if (rc == SQL_NO_DATA || (Succeeded(rc) && fetched_ == 0)) {
      done_ = true;
      return dbx::kEof;
    }
    if (!Succeeded(rc)) {
      done_ = true;
      return Fail(dbx::kDriverError, statement_->Diagnostics("The data source failed to fetch"));
    }
    rowInSet_ = 0;
  }
  const SQLUSMALLINT status = statuses_[rowInSet_];
  if (status == SQL_ROW_ERROR) {
    return Fail(dbx::kDriverError,
                statement_->Diagnostics("The data source could not deliver the row"));
  }
  onRow_ = true;
  return dbx::kSuccess;
}

dbx::Status OdbcCursor::ColumnError(std::int32_t column, const std::string& what) {
  return Fail(dbx::kDriverError, "Column '" + Described(column)->name + "': " + what);
}

dbx::Status OdbcCursor::Read(std::int32_t column, SQLSMALLINT cType, const Value** value) {
  if (Stale()) {
    return Fail(dbx::kInvalidHandle, "The result set is no longer valid: its statement ran again");
  }
  if (Described(column) == nullptr) return dbx::kOutOfRange;
  if (!onRow_) return Fail(dbx::kEof, "The result set has no current row");
  Value& slot = values_[static_cast<std::size_t>(column) - 1];
  *value = &slot;
  if (slot.read) {
    if (slot.cType == cType) return dbx::kSuccess;
    return ColumnError(column, "the value was already read as another type");
  }
  if (!rules_.anyOrder && column < lastRead_) {
    return ColumnError(column,
                       "this ODBC driver reads the columns of a row in order only, and column " +
                           std::to_string(lastRead_) + " has been read");
  }
  const OdbcApi& api = statement_->api();
  SQLHSTMT handle = statement_->handle();
  if (arraySize_ > 1 && !positioned_) {
    const SQLRETURN rc = api.SetPos(handle, static_cast<SQLSETPOSIROW>(rowInSet_ + 1), SQL_POSITION,
                                    SQL_LOCK_NO_CHANGE);
    if (!Succeeded(rc)) {
      return Fail(dbx::kDriverError, statement_->Diagnostics("The data source cannot position"));
    }
    positioned_ = true;
  }

  const auto number = static_cast<SQLUSMALLINT>(column);
  std::string data;
  bool isNull = false;
  if (IsVariable(cType)) {
    // In parts until the driver says the value is done.
    const SQLLEN terminator = TerminatorOf(cType);
    std::string part(static_cast<std::size_t>(kPartSize + terminator), '\0');
    for (;;) {
      SQLLEN indicator = 0;
      const SQLRETURN rc = api.GetData(handle, number, cType, part.data(),
                                       static_cast<SQLLEN>(part.size()), &indicator);
      if (rc == SQL_NO_DATA) break;
      if (!Succeeded(rc)) return ColumnError(column, statement_->Diagnostics("no value"));
      if (indicator == SQL_NULL_DATA) {
        isNull = true;
        break;
      }
      if (indicator == SQL_NO_TOTAL || indicator > kPartSize) {
        data.append(part.data(), static_cast<std::size_t>(kPartSize));
        if (rc == SQL_SUCCESS) break;  // a driver that gave no more than it had
        continue;
      }
      data.append(part.data(), static_cast<std::size_t>(indicator));
      break;
    }
    if (cType == SQL_C_WCHAR) {
      std::u16string wide(data.size() / sizeof(char16_t), u'\0');
      std::memcpy(wide.data(), data.data(), wide.size() * sizeof(char16_t));
      data = Utf16ToUtf8(wide);
    }
  } else {
    data.assign(32, '\0');  // room for the largest ODBC C structure
    SQLLEN indicator = 0;
    const SQLRETURN rc = api.GetData(handle, number, cType, data.data(),
                                     static_cast<SQLLEN>(data.size()), &indicator);
    if (!Succeeded(rc)) return ColumnError(column, statement_->Diagnostics("no value"));
    isNull = indicator == SQL_NULL_DATA;
  }
  slot = Value{true, cType, isNull, std::move(data)};
  lastRead_ = std::max(lastRead_, column);
  return dbx::kSuccess;
}

template <class T>
dbx::Status OdbcCursor::ReadFixed(std::int32_t column, SQLSMALLINT cType, T* out, bool* isNull) {
  static_assert(sizeof(T) <= 32);
  const Value* value = nullptr;
  const dbx::Status status = Read(column, cType, &value);
  if (status != dbx::kSuccess) return status;
  *isNull = value->isNull;
  if (!value->isNull) std::memcpy(out, value->data.data(), sizeof(T));
  return dbx::kSuccess;
}

dbx::Status OdbcCursor::getLong(std::int32_t column, std::int64_t* value, bool* isNull) {
  SQLBIGINT number = 0;
  const dbx::Status status = ReadFixed(column, SQL_C_SBIGINT, &number, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  const dbxcommon::WholeRange range = dbxcommon::WholeRangeOf(Described(column)->type.kind);
  if (number < range.low || number > range.high) {
    return ColumnError(column, "the value " + std::to_string(number) + " is not " + range.name);
  }
  *value = number;
  return dbx::kSuccess;
}

dbx::Status OdbcCursor::getDouble(std::int32_t column, double* value, bool* isNull) {
  return ReadFixed(column, SQL_C_DOUBLE, value, isNull);
}

dbx::Status OdbcCursor::getNumeric(std::int32_t column, const char** value, bool* isNull) {
  *value = nullptr;
  const Value* read = nullptr;
  const dbx::Status status = Read(column, SQL_C_CHAR, &read);
  if (status != dbx::kSuccess) return status;
  *isNull = read->isNull;
  if (read->isNull) return dbx::kSuccess;
  std::optional<std::string> text = DecimalText(read->data);
  if (!text)
    return ColumnError(
        column, "the value " + dbxcommon::QuotedValue(read->data) + " is not a decimal number");
  numberText_ = std::move(*text);
  *value = numberText_.c_str();
  return dbx::kSuccess;
}

dbx::Status OdbcCursor::getBoolean(std::int32_t column, bool* value, bool* isNull) {
  unsigned char bit = 0;
  const dbx::Status status = ReadFixed(column, SQL_C_BIT, &bit, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  *value = bit != 0;
  return dbx::kSuccess;
}

dbx::Status OdbcCursor::getDate(std::int32_t column, dbx::Date* value, bool* isNull) {
  SQL_DATE_STRUCT date{};
  const dbx::Status status = ReadFixed(column, SQL_C_TYPE_DATE, &date, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  const std::optional<dbx::Date> checked = DateOf(date.year, date.month, date.day);
  if (!checked) return ColumnError(column, "the value is not a valid date");
  *value = *checked;
  return dbx::kSuccess;
}

dbx::Status OdbcCursor::getTime(std::int32_t column, dbx::TimeOfDay* value, bool* isNull) {
  SQL_TIME_STRUCT time{};
  const dbx::Status status = ReadFixed(column, SQL_C_TYPE_TIME, &time, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  const std::optional<dbx::TimeOfDay> checked = TimeOf(time.hour, time.minute, time.second);
  if (!checked) return ColumnError(column, "the value is not a valid time of day");
  *value = *checked;
  return dbx::kSuccess;
}

dbx::Status OdbcCursor::getTimeStamp(std::int32_t column, dbx::TimeStamp* value, bool* isNull) {
  SQL_TIMESTAMP_STRUCT stamp{};
  const dbx::Status status = ReadFixed(column, SQL_C_TYPE_TIMESTAMP, &stamp, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  const std::optional<dbx::TimeStamp> checked = TimeStampOf(
      stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second, stamp.fraction);
  if (!checked) return ColumnError(column, "the value is not a valid time stamp");
  *value = *checked;
  return dbx::kSuccess;
}

dbx::Status OdbcCursor::getValueSize(std::int32_t column, std::int64_t* size, bool* isNull) {
  const Column* described = Described(column);
  if (described == nullptr) return dbx::kOutOfRange;
  const Value* value = nullptr;
  const dbx::Status status =
      Read(column, IsBinary(described->type.kind) ? SQL_C_BINARY : SQL_C_WCHAR, &value);
  if (status != dbx::kSuccess) return status;
  *isNull = value->isNull;
  *size = static_cast<std::int64_t>(value->data.size());
  return dbx::kSuccess;
}

dbx::Status OdbcCursor::getBytes(std::int32_t column, void* buffer, std::int64_t size) {
  const Column* described = Described(column);
  if (described == nullptr) return dbx::kOutOfRange;
  const Value* value = nullptr;
  const dbx::Status status =
      Read(column, IsBinary(described->type.kind) ? SQL_C_BINARY : SQL_C_WCHAR, &value);
  if (status != dbx::kSuccess) return status;
  const auto count = static_cast<std::size_t>(
      std::clamp<std::int64_t>(size, 0, static_cast<std::int64_t>(value->data.size())));
  if (count > 0) std::memcpy(buffer, value->data.data(), count);
  return dbx::kSuccess;
}

}  // namespace odbcdrv
