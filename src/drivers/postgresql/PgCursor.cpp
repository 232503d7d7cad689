/*
 * Serves a query's rows one at a time and turns each cell into the value a getter wants. Step
 * moves through the set in hand and, for a server cursor, fetches the next set when that one is
 * used up; Read then looks at the row Step left current and hands binary sets to ReadBinary. The
 * format is chosen once, from the column types. Values may point into the current set or into a
 * buffer of the cursor, so they must be used before either is replaced.
 */
#include "PgCursor.h"

#include "PgValueBinary.h"
#include "PgValueText.h"
#include "dbxcommon/Conversions.h"
#include "dbxcommon/ParseNumber.h"

namespace pgdrv {
namespace {

using dbxcommon::CellValue;
using dbxcommon::NumberOr;
using dbxcommon::Wanted;

bool IsWholeType(Oid type) {
  return type == typeoid::kInt2 || type == typeoid::kInt4 || type == typeoid::kInt8 ||
         type == typeoid::kOid;
}

std::vector<dbxcommon::Column> BaseColumns(const std::vector<PgColumn>& columns) {
  std::vector<dbxcommon::Column> base;
  base.reserve(columns.size());
  for (const PgColumn& column : columns) base.push_back({column.name, column.type});
  return base;
}

// Rows come in binary form when every column's type has a binary reading.
int ResultFormat(const std::vector<PgColumn>& columns) {
  for (const PgColumn& column : columns) {
    if (!HasBinaryReading(column.serverType)) return kTextFormat;
  }
  return kBinaryFormat;
}

std::vector<Oid> ServerTypes(const std::vector<PgColumn>& columns) {
  std::vector<Oid> types;
  types.reserve(columns.size());
  for (const PgColumn& column : columns) types.push_back(column.serverType);
  return types;
}

}  // namespace

// The money scale is settled before the output is touched, so a failure leaves *columns as it was.
// One question serves all money columns, since the scale belongs to the session, and a result
// without money never asks.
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

PgCursor::PgCursor(std::shared_ptr<Session> session, const std::vector<PgColumn>& columns,
                   Portal portal, std::int64_t rowsetSize)
    : Cursor(BaseColumns(columns)),
      session_(std::move(session)),
      serverTypes_(ServerTypes(columns)),
      portal_(std::move(portal)),
      rowsetSize_(rowsetSize),
      format_(ResultFormat(columns)) {}

// With lastSet_ true from the start, Step gives kEof after the last row and never builds a FETCH
// from the absent portal. format_ keeps its default, so the rows must have been requested as text.
PgCursor::PgCursor(std::shared_ptr<Session> session, const std::vector<PgColumn>& columns,
                   Result rows)
    : Cursor(BaseColumns(columns)),
      session_(std::move(session)),
      serverTypes_(ServerTypes(columns)),
      rows_(std::move(rows)),
      lastSet_(true) {}

void PgCursor::Close() {
  // Closes the server cursor where it stands; nothing further is fetched.
  if (portal_) {
    const Canceller::Call call(session_->canceller());
    // The transaction number lets the session ignore a cursor whose transaction has already ended;
    // the last open cursor ends the transaction instead of sending CLOSE.
    session_->CloseCursor(portal_->name, portal_->transaction);
  }
}

dbx::Status PgCursor::Step() {
  // The decoded bytes belong to the row being left; columns count from 1, so 0 matches none.
  bytesColumn_ = 0;
  const PgApi& api = session_->api();
  // row_ starts at -1, so the first step over a whole result lands on row 0.
  if (rows_ && row_ + 1 < api.ntuples(rows_->get())) {
    ++row_;
    return dbx::kSuccess;
  }
  if (lastSet_) return dbx::kEof;
  // The set in hand is used up: it goes before the next one comes.
  rows_.reset();
  const Canceller::Call call(session_->canceller());
  Result fetched = session_->Run(
      "FETCH FORWARD " + std::to_string(rowsetSize_) + " FROM " + portal_->name, format_);
  std::string error;
  if (!session_->Succeeded(fetched, PGRES_TUPLES_OK, &error)) {
    // With rows_ empty and this flag set, a Step after the failure gives kEof and sends nothing.
    lastSet_ = true;
    return Fail(dbx::kDriverError, error);
  }
  const int count = api.ntuples(fetched.get());
  // A set shorter than asked for is the last. With a size of 100, 250 rows come as 100, 100 and 50
  // and no fourth FETCH is sent; for 200 rows a third FETCH comes back empty and ends the cursor.
  lastSet_ = count < rowsetSize_;
  if (count == 0) return dbx::kEof;
  rows_.emplace(std::move(fetched));
  row_ = 0;
  return dbx::kSuccess;
}

dbx::Status PgCursor::Read(std::int32_t column, Wanted wanted, CellValue* value) {
  const PgApi& api = session_->api();
  // Needs a current row: rows_ is empty before the first fetch and after the last set is used up.
  PGresult* rows = rows_->get();
  const int index = column - 1;
  if (api.getisnull(rows, row_, index) != 0) {
    *value = CellValue::Null();
    return dbx::kSuccess;
  }
  const std::string_view text(api.getvalue(rows, row_, index),
                              static_cast<std::size_t>(api.getlength(rows, row_, index)));
  if (format_ == kBinaryFormat) return ReadBinary(column, wanted, text, value);
  *value = CellValue::OfText(text);
  if (wanted == Wanted::Bytes) {
    if (serverTypes_[static_cast<std::size_t>(index)] != typeoid::kBytea) return dbx::kSuccess;
    // Repeated reads of one bytea cell decode it once; reading another bytea column replaces
    // bytes_.
    if (bytesColumn_ != column) {
      std::optional<std::string> decoded = ByteaBytes(text);
      if (!decoded) return Refuse(column, *value, "bytea in hex or escape form");
      bytes_ = std::move(*decoded);
      bytesColumn_ = column;
    }
    *value = CellValue::OfBytes(bytes_);
    return dbx::kSuccess;
  }
  const Oid type = serverTypes_[static_cast<std::size_t>(index)];
  if (type == typeoid::kBool) {
    const std::optional<bool> flag = ParseBoolean(text);
    if (flag) *value = CellValue::OfWhole(*flag ? 1 : 0);
  } else if (type == typeoid::kFloat4) {
    *value = NumberOr(dbxcommon::ParseFloat(text), text);
  } else if (type == typeoid::kFloat8) {
    *value = NumberOr(dbxcommon::ParseDouble(text), text);
  } else if (IsWholeType(type)) {
    *value = NumberOr(dbxcommon::ParseWholeNumber(text), text);
  } else if (type == typeoid::kMoney && wanted == Wanted::Decimal) {
    // Only a decimal getter gets plain digits. The others see the server's money text, as this one
    // does when MoneyText gives nothing.
    std::optional<std::string> plain = MoneyText(text, ColumnAt(column).type.scale);
    if (plain) {
      text_ = std::move(*plain);
      *value = CellValue::OfText(text_);
    }
  } else if (type == typeoid::kTimestamptz) {
    *value = CellValue::OfText(WallClockTime(text));
  }
  return dbx::kSuccess;
}

dbx::Status PgCursor::ReadBinary(std::int32_t column, Wanted wanted, std::string_view bytes,
                                 CellValue* value) {
  const Oid type = serverTypes_[static_cast<std::size_t>(column - 1)];
  // Bytes and text are read where they lie in the result: no copy.
  *value = CellValue::OfText(bytes);
  if (type == typeoid::kBytea) {
    if (wanted == Wanted::Bytes) {
      *value = CellValue::OfBytes(bytes);
    } else {
      // Any other getter sees the server's text, as from a text result.
      text_ = ByteaHexText(bytes);
      *value = CellValue::OfText(text_);
    }
  } else if (type == typeoid::kBool) {
    const std::optional<bool> flag = BinaryBoolean(bytes);
    if (!flag) return Refuse(column, CellValue::OfBytes(bytes), "a boolean in binary form");
    // A text result holds t or f here, so a byte getter sees the same letter from either format.
    if (wanted == Wanted::Bytes) {
      *value = CellValue::OfText(*flag ? "t" : "f");
    } else {
      *value = CellValue::OfWhole(*flag ? 1 : 0);
    }
  } else if (IsWholeType(type)) {
    const std::optional<std::int64_t> number = BinaryWhole(type, bytes);
    if (!number) return Refuse(column, CellValue::OfBytes(bytes), "a whole number in binary form");
    *value = CellValue::OfWhole(*number);
  } else if (type != typeoid::kText && type != typeoid::kVarchar && type != typeoid::kBpchar &&
             type != typeoid::kName && type != typeoid::kJson) {
    // The types read as the text the server would have written for them.
    std::optional<std::string> text = ServerText(type, bytes);
    if (!text) return Refuse(column, CellValue::OfBytes(bytes), "a value of its type");
    // The text is built here, not found in the result, so text_ has to keep it alive for the
    // value.
    text_ = std::move(*text);
    *value = CellValue::OfText(text_);
  }
  return dbx::kSuccess;
}

}  // namespace pgdrv
