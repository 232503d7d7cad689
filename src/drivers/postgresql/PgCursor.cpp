#include "PgCursor.h"

namespace pgdrv {
namespace {

using dbxcommon::CellValue;
using dbxcommon::Wanted;

std::vector<dbxcommon::Column> BaseColumns(const std::vector<PgColumn>& columns) {
  std::vector<dbxcommon::Column> base;
  base.reserve(columns.size());
  for (const PgColumn& column : columns) base.push_back({column.name, column.type});
  return base;
}

// Rows come in binary form when every column's type has a binary reader.
int ResultFormat(const std::vector<PgColumn>& columns) {
  for (const PgColumn& column : columns) {
    if (column.serverType->binary == nullptr) return kTextFormat;
  }
  return kBinaryFormat;
}

// The reader of each column for rows of `format`.
std::vector<Reader> Readers(const std::vector<PgColumn>& columns, int format) {
  std::vector<Reader> readers;
  readers.reserve(columns.size());
  for (const PgColumn& column : columns) {
    const ServerType& type = *column.serverType;
    readers.push_back(format == kBinaryFormat ? type.binary : type.text);
  }
  return readers;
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
    const ServerType& type = ServerTypeOf(api.ftype(description.get(), i));
    columns->push_back(PgColumn{name != nullptr ? name : "", &type,
                                type.type(api.fmod(description.get(), i), moneyScale)});
  }
  return true;
}

PgCursor::PgCursor(std::shared_ptr<Session> session, const std::vector<PgColumn>& columns,
                   std::string portal, std::int64_t rowsetSize)
    : ServerCursor(BaseColumns(columns), std::move(session)),
      portal_(std::move(portal)),
      rowsetSize_(rowsetSize),
      format_(ResultFormat(columns)),
      readers_(Readers(columns, format_)) {}

PgCursor::PgCursor(std::shared_ptr<Session> session, const std::vector<PgColumn>& columns,
                   Result rows)
    : ServerCursor(BaseColumns(columns), std::move(session), Whole{}),
      format_(kTextFormat),
      readers_(Readers(columns, format_)),
      rows_(std::move(rows)),
      lastSet_(true) {}

void PgCursor::CloseResult() {
  // Closes the server cursor where it stands; nothing further is fetched.
  if (portal_) session().CloseCursor(*portal_, *generation());
}

dbx::Status PgCursor::NextRow() {
  const PgApi& api = session().api();
  if (rows_ && row_ + 1 < api.ntuples(rows_->get())) {
    ++row_;
    return dbx::kSuccess;
  }
  if (lastSet_) return dbx::kEof;
  // The set in hand is used up: it goes before the next one comes.
  rows_.reset();
  Result fetched =
      session().Run("FETCH FORWARD " + std::to_string(rowsetSize_) + " FROM " + *portal_, format_);
  std::string error;
  if (!session().Succeeded(fetched, PGRES_TUPLES_OK, &error)) {
    lastSet_ = true;
    return Fail(dbx::kDriverError, error);
  }
  const int count = api.ntuples(fetched.get());
  lastSet_ = count < rowsetSize_;
  if (count == 0) return dbx::kEof;
  rows_.emplace(std::move(fetched));
  row_ = 0;
  return dbx::kSuccess;
}

dbx::Status PgCursor::Read(std::int32_t column, Wanted wanted, CellValue* value) {
  const PgApi& api = session().api();
  PGresult* rows = rows_->get();
  const int index = column - 1;
  if (api.getisnull(rows, row_, index) != 0) {
    *value = CellValue::Null();
    return dbx::kSuccess;
  }
  // Read where it lies in the result unless the reader makes a value.
  const std::string_view sent(api.getvalue(rows, row_, index),
                              static_cast<std::size_t>(api.getlength(rows, row_, index)));
  const Reading reading = readers_[static_cast<std::size_t>(index)](
      sent, ReadFor{wanted, ColumnAt(column).type.scale, &made_});
  if (reading.refused != nullptr) return Refuse(column, reading.value, reading.refused);
  *value = reading.value;
  return dbx::kSuccess;
}

}  // namespace pgdrv
