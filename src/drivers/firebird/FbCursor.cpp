/*
 * Turns the rows of a Firebird query into the driver interface's cell values. The constructor
 * derives a reading rule for each column from its description; NextRow has the session fetch into
 * the output area, and Read decodes one column from that buffer by its rule. A blob's content is
 * not in the buffer, so it takes a further read through the session and is kept for repeated reads
 * in the same row.
 */
#include "FbCursor.h"

#include <cstring>

#include "FbValues.h"
#include "dbxcommon/ParseNumber.h"

namespace fbdrv {
namespace {

using dbxcommon::CellValue;
using dbxcommon::Wanted;

// The lowest bit of sqltype only says that the column may be NULL, so it is cleared to get the
// type: 449 becomes 448, kVarying.
ColumnFacts FactsOf(const XSqlVar& var) {
  return {var.sqltype & ~1, var.sqlsubtype, var.sqlscale, var.sqllen};
}

std::vector<dbxcommon::Column> Describe(const OutputArea& output) {
  std::vector<dbxcommon::Column> columns;
  for (int i = 0; i < output.count(); ++i) {
    const XSqlVar& var = output.column(i);
    columns.push_back({std::string(var.aliasname, static_cast<std::size_t>(var.aliasname_length)),
                       RuleOf(FactsOf(var)).type});
  }
  return columns;
}

// Copies the bytes instead of casting the pointer, since a value inside the row buffer need not be
// aligned for T.
template <class T>
T Load(const char* data) {
  T value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

// A whole number of the column's width (2, 4 or 8 bytes, the host's order).
std::int64_t WholeOf(const XSqlVar& var) {
  switch (var.sqllen) {
    case 2:
      return Load<std::int16_t>(var.sqldata);
    case 4:
      return Load<std::int32_t>(var.sqldata);
    default:
      return Load<std::int64_t>(var.sqldata);
  }
}

}  // namespace

// The base class is initialized first, so Describe still sees the output area before it is moved
// into output_.
FbCursor::FbCursor(std::shared_ptr<FbSession> session, std::unique_ptr<OutputArea> output)
    : ServerCursor(Describe(*output), std::move(session)), output_(std::move(output)) {
  for (int i = 0; i < output_->count(); ++i) rules_.push_back(RuleOf(FactsOf(output_->column(i))));
}

dbx::Status FbCursor::NextRow() {
  std::string error;
  const dbx::Status status = session().Fetch(*output_, &error);
  // row_ is half of the key of the kept blob, so advancing it makes the blob of the row before
  // stale.
  if (status == dbx::kSuccess) ++row_;
  if (status == dbx::kDriverError) return Fail(status, error);
  return status;
}

dbx::Status FbCursor::ReadBlob(std::int32_t column, const ColumnRule& rule,
                               std::string_view* bytes) {
  if (blobColumn_ != column || blobRow_ != row_) {
    // Columns count from 1, so 0 matches none: if the read below fails, what it left in blob_ is
    // not taken for a kept value.
    blobColumn_ = 0;
    const XSqlVar& var = output_->column(column - 1);
    // The engine converts a text blob of another character set to UTF8;
    // NONE has none to convert from.
    std::optional<int> from;
    if (rule.reading == Reading::TextBlob && rule.charset != charset::kUtf8 &&
        rule.charset != charset::kNone) {
      from = rule.charset;
    }
    std::string error;
    const dbxcommon::CallCanceller::Call call(session().canceller());
    if (!session().ReadBlob(Load<Quad>(var.sqldata), from, &blob_, &error)) {
      return Fail(dbx::kDriverError, error);
    }
    blobColumn_ = column;
    blobRow_ = row_;
  }
  *bytes = blob_;
  // blob_ keeps the bytes as read, so this conversion runs on a repeated read too.
  if (rule.reading == Reading::TextBlob && rule.charset == charset::kNone) {
    *bytes = TextOf(blob_, charset::kNone, &converted_);
  }
  return dbx::kSuccess;
}

dbx::Status FbCursor::Read(std::int32_t column, Wanted /*wanted*/, CellValue* value) {
  const XSqlVar& var = output_->column(column - 1);
  const ColumnRule& rule = rules_[static_cast<std::size_t>(column) - 1];
  // The indicator is looked at only when the type's NULL bit is set; this comes before any
  // decoding, so a NULL blob is never opened.
  if ((var.sqltype & 1) != 0 && *var.sqlind < 0) {
    *value = CellValue::Null();
    return dbx::kSuccess;
  }
  const char* data = var.sqldata;
  switch (rule.reading) {
    case Reading::Whole:
      *value = CellValue::OfWhole(WholeOf(var));
      break;
    case Reading::Scaled:
      // sqlscale is minus the number of digits after the point: a stored 12345 with scale -2
      // stands for 123.45.
      text_ = ScaledDecimal(WholeOf(var), var.sqlscale);
      *value = CellValue::OfText(text_);
      break;
    case Reading::Float:
      *value = CellValue::OfReal(dbxcommon::FloatAsShown(Load<float>(data)));
      break;
    case Reading::Double:
      *value = CellValue::OfReal(Load<double>(data));
      break;
    case Reading::Boolean:
      *value = CellValue::OfWhole(data[0] != 0 ? 1 : 0);
      break;
    case Reading::Date:
      *value = CellValue::OfDate(DateOfDays(Load<std::int32_t>(data)));
      break;
    case Reading::Time: {
      const TimeOfTicks time = TimeOfDayTicks(Load<std::uint32_t>(data));
      *value =
          CellValue::OfTime(time.hour, time.minute, time.second, time.ticks * kNanosecondsPerTick);
      break;
    }
    // Two 4-byte parts follow each other: the day number, then at offset 4 the time of day in
    // ticks.
    case Reading::TimeStamp: {
      const dbx::Date date = DateOfDays(Load<std::int32_t>(data));
      const TimeOfTicks time = TimeOfDayTicks(Load<std::uint32_t>(data + 4));
      *value = CellValue::OfTimeStamp({date.year, date.month, date.day, time.hour, time.minute,
                                       time.second, time.ticks * kNanosecondsPerTick});
      break;
    }
    // sqllen is a signed 16-bit field, so it is read back as unsigned: a length of 40000 is held
    // as -25536 and would otherwise widen to a huge size.
    case Reading::FixedText: {
      const std::string_view text = TextOf(
          std::string_view(data, static_cast<std::uint16_t>(var.sqllen)), rule.charset, &text_);
      *value = CellValue::OfText(FixedWidth(text, rule.type.precision));
      break;
    }
    // The value starts with its own 2-byte length, and the text follows at offset 2; sqllen is not
    // used, as it does not tell this row's length.
    case Reading::VaryingText:
      *value = CellValue::OfText(
          TextOf(std::string_view(data + 2, Load<std::uint16_t>(data)), rule.charset, &text_));
      break;
    case Reading::FixedBytes:
      *value = CellValue::OfBytes(std::string_view(data, static_cast<std::uint16_t>(var.sqllen)));
      break;
    case Reading::VaryingBytes:
      *value = CellValue::OfBytes(std::string_view(data + 2, Load<std::uint16_t>(data)));
      break;
    case Reading::TextBlob:
    case Reading::BinaryBlob: {
      std::string_view bytes;
      const dbx::Status status = ReadBlob(column, rule, &bytes);
      if (status != dbx::kSuccess) return status;
      *value =
          rule.reading == Reading::TextBlob ? CellValue::OfText(bytes) : CellValue::OfBytes(bytes);
      break;
    }
    case Reading::Null:
      *value = CellValue::Null();
      break;
    // Refused only when a value is read, so a query with such a column still runs, its other
    // columns can be read, and a NULL in it was already answered above.
    case Reading::Unread:
      return Fail(dbx::kDriverError, "Column '" + ColumnAt(column).name +
                                         "': values of the engine's type " +
                                         std::to_string(var.sqltype & ~1) + " are not read");
  }
  return dbx::kSuccess;
}

}  // namespace fbdrv
