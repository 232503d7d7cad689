#include "MysqlCursor.h"

#include <chrono>
#include <cstdint>
#include <limits>

#include "dbxcommon/ParseNumber.h"

namespace mysqldrv {
namespace {

using dbxcommon::CellValue;
using dbxcommon::NumberOr;
using dbxcommon::Wanted;
namespace ft = fieldtype;

FieldFacts FactsOf(const MysqlField& field) {
  return {field.type, field.flags, field.length, field.decimals, field.charsetnr};
}

std::vector<dbxcommon::Column> Describe(const MysqlApi& api, MYSQL_RES* result) {
  const unsigned count = api.numFields(result);
  std::vector<dbxcommon::Column> columns;
  columns.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    const MysqlField& field = *api.fetchFieldDirect(result, i);
    columns.push_back({std::string(field.name, field.name_length), KindOfField(FactsOf(field))});
  }
  return columns;
}

bool IsWholeType(int type) {
  return type == ft::kTiny || type == ft::kShort || type == ft::kInt24 || type == ft::kLong ||
         type == ft::kLongLong || type == ft::kYear;
}

// The types of strings and blobs, binary when of the binary character set.
bool IsStringType(int type) {
  return type == ft::kString || type == ft::kVarChar || type == ft::kVarString ||
         type == ft::kTinyBlob || type == ft::kMediumBlob || type == ft::kLongBlob ||
         type == ft::kBlob || type == ft::kGeometry;
}

}  // namespace

MysqlCursor::MysqlCursor(std::shared_ptr<Session> session, MYSQL_RES* result)
    : Cursor(Describe(session->api(), result)),
      session_(std::move(session)),
      statement_(session_->statement()),
      result_(result) {
  const MysqlApi& api = session_->api();
  for (std::int32_t i = 0; i < ColumnCount(); ++i) {
    fields_.push_back(FactsOf(*api.fetchFieldDirect(result, static_cast<unsigned>(i))));
  }
}

dbx::Status MysqlCursor::Step() {
  row_ = nullptr;
  if (complete_) return dbx::kEof;
  const MysqlApi& api = session_->api();
  const Canceller::Call call(session_->canceller());
  const auto started = std::chrono::steady_clock::now();
  row_ = api.fetchRow(result_);
  if (row_ == nullptr) {
    complete_ = true;
    // A null row is the end, or a failure (a lost connection, a query the
    // server stopped, a server that sent nothing for the bound).
    std::string error = session_->PendingError();
    if (!error.empty() && session_->Silent(started)) error = dbxcommon::kServerSilent;
    // Read to its end, the result goes back at once: a later statement on
    // the connection need not abort it.
    session_->EndResult(statement_, true);
    if (!error.empty()) return Fail(dbx::kDriverError, error);
    return dbx::kEof;
  }
  lengths_ = api.fetchLengths(result_);
  return dbx::kSuccess;
}

dbx::Status MysqlCursor::Read(std::int32_t column, Wanted /*wanted*/, CellValue* value) {
  const std::size_t index = static_cast<std::size_t>(column) - 1;
  if (row_[index] == nullptr) {
    *value = CellValue::Null();
    return dbx::kSuccess;
  }
  const std::string_view text(row_[index], lengths_[index]);
  const FieldFacts& field = fields_[index];
  *value = CellValue::OfText(text);
  if (field.type == ft::kBit) {
    const std::optional<std::uint64_t> bits = BitValue(text);
    if (!bits) return Refuse(column, CellValue::OfBytes(text), "a BIT value of 64 bits at most");
    if (*bits > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      text_ = std::to_string(*bits);
      *value = CellValue::OfText(text_);
    } else {
      *value = CellValue::OfWhole(static_cast<std::int64_t>(*bits));
    }
  } else if (IsWholeType(field.type)) {
    // An unsigned 64-bit value stays text, an exact number past the signed range.
    if (!(field.type == ft::kLongLong && (field.flags & kUnsignedFlag) != 0)) {
      *value = NumberOr(dbxcommon::ParseWholeNumber(text), text);
    }
  } else if (field.type == ft::kFloat) {
    *value = NumberOr(dbxcommon::ParseFloat(text), text);
  } else if (field.type == ft::kDouble) {
    *value = NumberOr(dbxcommon::ParseDouble(text), text);
  } else if (field.charset == kBinaryCharset && IsStringType(field.type)) {
    // Numbers and dates have the binary character set too, and are text.
    *value = CellValue::OfBytes(text);
  }
  return dbx::kSuccess;
}

}  // namespace mysqldrv
