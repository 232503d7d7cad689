#include "PgCursor.h"

#include <algorithm>
#include <cstring>

#include "PgValueText.h"
#include "dbxcommon/ParseNumber.h"
#include "dbxcommon/ValueText.h"

namespace pgdrv {
namespace {

bool IsWholeType(Oid type) {
  return type == typeoid::kInt2 || type == typeoid::kInt4 || type == typeoid::kInt8 ||
         type == typeoid::kOid;
}

}  // namespace

bool DescribeColumns(Session& session, const Result& description, std::vector<PgColumn>* columns,
                     std::string* error) {
  const PgApi& api = session.api();
  const int count = api.nfields(description.get());
  std::int32_t moneyScale = 0;
  for (int i = 0; i < count; ++i) {
    if (api.ftype(description.get(), i) != typeoid::kMoney) continue;
    const std::optional<std::int32_t> scale = session.MoneyScale(error);
    if (!scale) return false;
    moneyScale = *scale;
    break;
  }
  columns->clear();
  columns->reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const char* name = api.fname(description.get(), i);
    const Oid type = api.ftype(description.get(), i);
    columns->push_back(
        PgColumn{name != nullptr ? name : "", type,
                 KindOfServerType(type, api.fmod(description.get(), i), moneyScale)});
  }
  return true;
}

PgCursor::PgCursor(std::shared_ptr<Session> session, std::vector<PgColumn> columns, Portal portal,
                   std::int64_t rowsetSize)
    : session_(std::move(session)),
      columns_(std::move(columns)),
      portal_(std::move(portal)),
      rowsetSize_(rowsetSize) {}

PgCursor::PgCursor(std::shared_ptr<Session> session, std::vector<PgColumn> columns, Result rows)
    : session_(std::move(session)),
      columns_(std::move(columns)),
      rows_(std::move(rows)),
      lastSet_(true) {}

void PgCursor::release() {
  // Closes the server cursor where it stands; nothing further is fetched.
  if (portal_) {
    const Canceller::Call call(session_->canceller());
    session_->CloseCursor(portal_->name, portal_->transaction);
  }
  delete this;
}

const PgColumn* PgCursor::Described(std::int32_t column) const {
  if (column < 1 || static_cast<std::size_t>(column) > columns_.size()) return nullptr;
  return &columns_[static_cast<std::size_t>(column) - 1];
}

dbx::Status PgCursor::getColumnCount(std::int32_t* count) {
  *count = static_cast<std::int32_t>(columns_.size());
  return dbx::kSuccess;
}

dbx::Status PgCursor::getColumnName(std::int32_t column, const char** name) {
  *name = nullptr;
  const PgColumn* described = Described(column);
  if (described == nullptr) return dbx::kOutOfRange;
  *name = described->name.c_str();
  return dbx::kSuccess;
}

dbx::Status PgCursor::getColumnKind(std::int32_t column, dbx::ColumnKind* kind) {
  const PgColumn* described = Described(column);
  if (described == nullptr) return dbx::kOutOfRange;
  *kind = described->type.kind;
  return dbx::kSuccess;
}

dbx::Status PgCursor::getColumnPrecision(std::int32_t column, std::int32_t* precision) {
  const PgColumn* described = Described(column);
  if (described == nullptr) return dbx::kOutOfRange;
  *precision = described->type.precision;
  return dbx::kSuccess;
}

dbx::Status PgCursor::getColumnScale(std::int32_t column, std::int32_t* scale) {
  const PgColumn* described = Described(column);
  if (described == nullptr) return dbx::kOutOfRange;
  *scale = described->type.scale;
  return dbx::kSuccess;
}

dbx::Status PgCursor::next() {
  onRow_ = false;
  bytesColumn_ = 0;
  const PgApi& api = session_->api();
  if (rows_ && row_ + 1 < api.ntuples(rows_->get())) {
    ++row_;
    onRow_ = true;
    return dbx::kSuccess;
  }
  if (lastSet_) return dbx::kEof;
  if (portal_->transaction != session_->transaction()) {
    lastSet_ = true;
    return Fail(dbx::kDriverError, "The result set is no longer valid: its transaction has ended");
  }
  // The set in hand is used up: it goes before the next one comes.
  rows_.reset();
  const Canceller::Call call(session_->canceller());
  Result fetched =
      session_->Run("FETCH FORWARD " + std::to_string(rowsetSize_) + " FROM " + portal_->name);
  std::string error;
  if (!session_->Succeeded(fetched, PGRES_TUPLES_OK, &error)) {
    lastSet_ = true;
    return Fail(dbx::kDriverError, error);
  }
  const int count = api.ntuples(fetched.get());
  lastSet_ = count < rowsetSize_;
  if (count == 0) return dbx::kEof;
  rows_.emplace(std::move(fetched));
  row_ = 0;
  onRow_ = true;
  return dbx::kSuccess;
}

dbx::Status PgCursor::Value(std::int32_t column, std::string_view* text, bool* isNull) {
  if (Described(column) == nullptr) return dbx::kOutOfRange;
  if (!onRow_) return Fail(dbx::kEof, "The result set has no current row");
  const PgApi& api = session_->api();
  PGresult* rows = rows_->get();
  *isNull = api.getisnull(rows, row_, column - 1) != 0;
  if (!*isNull) {
    *text = std::string_view(api.getvalue(rows, row_, column - 1),
                             static_cast<std::size_t>(api.getlength(rows, row_, column - 1)));
  }
  return dbx::kSuccess;
}

dbx::Status PgCursor::Undeliverable(std::int32_t column, std::string_view text,
                                    const char* wanted) {
  return Fail(dbx::kDriverError, "Column '" + Described(column)->name + "': the value " +
                                     dbxcommon::QuotedValue(text) + " is not " + wanted);
}

dbx::Status PgCursor::getLong(std::int32_t column, std::int64_t* value, bool* isNull) {
  std::string_view text;
  const dbx::Status status = Value(column, &text, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  const dbxcommon::WholeRange range = dbxcommon::WholeRangeOf(Described(column)->type.kind);
  const std::optional<std::int64_t> number = dbxcommon::ParseWholeNumber(text);
  if (!number || *number < range.low || *number > range.high) {
    return Undeliverable(column, text, range.name);
  }
  *value = *number;
  return dbx::kSuccess;
}

dbx::Status PgCursor::getDouble(std::int32_t column, double* value, bool* isNull) {
  std::string_view text;
  const dbx::Status status = Value(column, &text, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  const Oid type = Described(column)->serverType;
  std::optional<double> number;
  if (type == typeoid::kFloat4) {
    number = dbxcommon::ParseFloat(text);
  } else if (type == typeoid::kFloat8) {
    number = dbxcommon::ParseDouble(text);
  } else if (IsWholeType(type)) {
    // Only whole numbers that a double holds exactly.
    const std::optional<std::int64_t> whole = dbxcommon::ParseWholeNumber(text);
    if (whole) number = dbxcommon::ExactDouble(*whole);
  }
  if (!number) return Undeliverable(column, text, "a finite floating-point number");
  *value = *number;
  return dbx::kSuccess;
}

dbx::Status PgCursor::getNumeric(std::int32_t column, const char** value, bool* isNull) {
  *value = nullptr;
  std::string_view text;
  const dbx::Status status = Value(column, &text, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  const PgColumn& described = *Described(column);
  std::optional<std::string> plain;
  if (described.serverType == typeoid::kNumeric) {
    plain = NumericText(text);
  } else if (described.serverType == typeoid::kMoney) {
    plain = MoneyText(text, described.type.scale);
  } else if (IsWholeType(described.serverType)) {
    if (dbxcommon::ParseWholeNumber(text)) plain = std::string(text);
  } else if (described.serverType == typeoid::kFloat4 || described.serverType == typeoid::kFloat8) {
    std::optional<double> number = described.serverType == typeoid::kFloat4
                                       ? dbxcommon::ParseFloat(text)
                                       : dbxcommon::ParseDouble(text);
    if (number) plain = dbxcommon::PlainDecimal(*number);
  }
  if (!plain) return Undeliverable(column, text, "a finite decimal number");
  numberText_ = std::move(*plain);
  *value = numberText_.c_str();
  return dbx::kSuccess;
}

dbx::Status PgCursor::getBoolean(std::int32_t column, bool* value, bool* isNull) {
  std::string_view text;
  const dbx::Status status = Value(column, &text, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  const std::optional<bool> flag = ParseBoolean(text);
  if (!flag) return Undeliverable(column, text, "a boolean");
  *value = *flag;
  return dbx::kSuccess;
}

dbx::Status PgCursor::getDate(std::int32_t column, dbx::Date* value, bool* isNull) {
  std::string_view text;
  const dbx::Status status = Value(column, &text, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  if (!dbxcommon::ParseIsoDate(text, value)) {
    return Undeliverable(column, text, "a date of the years 1 to 9999");
  }
  return dbx::kSuccess;
}

dbx::Status PgCursor::getTime(std::int32_t column, dbx::TimeOfDay* value, bool* isNull) {
  std::string_view text;
  const dbx::Status status = Value(column, &text, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  if (!dbxcommon::ParseIsoTime(text, value)) {
    return Undeliverable(column, text, "a time of day from 00:00:00 to 23:59:59");
  }
  return dbx::kSuccess;
}

dbx::Status PgCursor::getTimeStamp(std::int32_t column, dbx::TimeStamp* value, bool* isNull) {
  std::string_view text;
  const dbx::Status status = Value(column, &text, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  const bool parsed = Described(column)->serverType == typeoid::kTimestamptz
                          ? ParseTimeStampWithZone(text, value)
                          : dbxcommon::ParseIsoTimeStamp(text, value);
  if (!parsed) return Undeliverable(column, text, "a time stamp of the years 1 to 9999");
  return dbx::kSuccess;
}

dbx::Status PgCursor::Bytes(std::int32_t column, std::string_view* bytes, bool* isNull) {
  const dbx::Status status = Value(column, bytes, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  if (Described(column)->serverType != typeoid::kBytea) return dbx::kSuccess;
  if (bytesColumn_ != column) {
    std::optional<std::string> decoded = ByteaBytes(*bytes);
    if (!decoded) return Undeliverable(column, *bytes, "bytea in hex or escape form");
    bytes_ = std::move(*decoded);
    bytesColumn_ = column;
  }
  *bytes = bytes_;
  return dbx::kSuccess;
}

dbx::Status PgCursor::getValueSize(std::int32_t column, std::int64_t* size, bool* isNull) {
  std::string_view bytes;
  const dbx::Status status = Bytes(column, &bytes, isNull);
  if (status == dbx::kSuccess && !*isNull) *size = static_cast<std::int64_t>(bytes.size());
  return status;
}

dbx::Status PgCursor::getBytes(std::int32_t column, void* buffer, std::int64_t size) {
  std::string_view bytes;
  bool isNull = false;
  const dbx::Status status = Bytes(column, &bytes, &isNull);
  if (status != dbx::kSuccess || isNull) return status;
  const auto count =
      std::min(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), bytes.size());
  if (count > 0) std::memcpy(buffer, bytes.data(), count);
  return dbx::kSuccess;
}

dbx::Status PgCursor::getBytesView(std::int32_t column, const char** data, std::int64_t* size,
                                   bool* isNull) {
  *data = nullptr;
  *size = 0;
  std::string_view bytes;
  const dbx::Status status = Bytes(column, &bytes, isNull);
  if (status != dbx::kSuccess || *isNull) return status;
  *data = bytes.data();
  *size = static_cast<std::int64_t>(bytes.size());
  return dbx::kSuccess;
}

}  // namespace pgdrv
