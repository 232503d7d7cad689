/*
 * Reads column values from the driver's current row and turns them into display text. CreateField
 * picks the field class for a column kind; from then on AsStringView drives the work: Fetch has
 * the class's ReadValue take the raw value from the cursor, and FormattedValue makes the text from
 * it. Reading and formatting are separate steps, so a value that cannot be formatted fails only
 * when its text is asked for. Strings, bytes and large objects share ReadWholeValue and may refer
 * to memory that the driver owns, while exact numbers are copied.
 */
#include "data/Fields.h"

#include "core/DateText.h"
#include "core/FormatSettings.h"
#include "core/Text.h"

namespace iv {

TField::TField(TFieldRowSource& source, int fieldNo, std::string fieldName, TFieldType dataType)
    : source_(source), fieldNo_(fieldNo), fieldName_(std::move(fieldName)), dataType_(dataType) {}

// The value is read once per row, on first use; a failed read leaves it unread
// so that asking again reads it again.
bool TField::Fetch() {
  if (!read_) {
    dbx::ISQLCursor* row = source_.CurrentRow();
    // Without a row the field answers as null, but read_ stays false, so a later call that finds a
    // row still reads it.
    if (row == nullptr) return false;
    bool value = false;
    // The callback captures the locals `value` and `row` by reference, so it has to be finished
    // when RunRead returns. The two flags are set only afterwards, which is why an exception
    // leaves the field unread.
    source_.RunRead([&] { value = ReadValue(*row); });
    null_ = !value;
    read_ = true;
  }
  return !null_;
}

// Testing for null reads the whole value, large objects included; an AsStringView that follows on
// the same reading does not ask the driver again. Also true when there is no current row.
bool TField::IsNull() { return !Fetch(); }

// A null and an empty value both give an empty view; only IsNull tells them apart.
std::string_view TField::AsStringView() { return Fetch() ? FormattedValue() : std::string_view(); }

// The driver's bytes where it lends them, no copy; otherwise its size, then
// its bytes into the field's buffer of that size.
bool TField::ReadWholeValue(dbx::ISQLCursor& row, std::string_view& out) {
  const char* data = nullptr;
  std::int64_t size = 0;
  bool isNull = false;
  // The old view may point into buffer_, which is cleared below, or at bytes lent for an earlier
  // row, so it is dropped before any driver call that can fail.
  out = {};
  const dbx::Status lent = row.getBytesView(FieldNo(), &data, &size, &isNull);
  // Only kNotSupported leads to the copying way; each other status, errors included, goes to Check
  // and is not tried again.
  if (lent != dbx::kNotSupported) {
    Check(lent);
    if (isNull) return false;
    // A size of 0 or a null pointer leaves the view empty, yet the result is true: the value is
    // empty, not null.
    if (size > 0 && data != nullptr) out = std::string_view(data, static_cast<std::size_t>(size));
    return true;
  }
  buffer_.clear();
  Check(row.getValueSize(FieldNo(), &size, &isNull));
  if (isNull) return false;
  // A size below zero counts as 0, and an empty buffer skips getBytes. Otherwise `size` equals the
  // buffer's length, so the driver is told exactly how much room it has.
  buffer_.assign(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (!buffer_.empty()) Check(row.getBytes(FieldNo(), buffer_.data(), size));
  // The view points into the field's own buffer and becomes invalid when the next reading refills
  // it.
  out = buffer_;
  return true;
}

// --- strings

TStringField::TStringField(TFieldRowSource& source, int fieldNo, std::string fieldName,
                           TFieldType dataType, int size)
    : TField(source, fieldNo, std::move(fieldName), dataType), size_(size) {}

bool TStringField::ReadValue(dbx::ISQLCursor& row) {
  if (!ReadWholeValue(row, value_)) return false;
  // The text ends at the first NUL: the bytes "ab", NUL, "cd" read as "ab". A value that starts
  // with a NUL is empty but not null. Trailing blanks are kept.
  value_ = UpToNul(value_);
  return true;
}

std::string_view TStringField::FormattedValue() { return Lend(value_); }

// --- whole numbers

std::string_view TWholeNumberField::FormattedValue() { return Hold(std::to_string(value_)); }

// The type is a parameter so that the small, word and auto-increment classes below can each pass
// their own through this one constructor.
TIntegerField::TIntegerField(TFieldRowSource& source, int fieldNo, std::string fieldName,
                             TFieldType dataType)
    : TWholeNumberField(source, fieldNo, std::move(fieldName), dataType) {}

TSmallintField::TSmallintField(TFieldRowSource& source, int fieldNo, std::string fieldName)
    : TIntegerField(source, fieldNo, std::move(fieldName), TFieldType::ftSmallint) {}

TWordField::TWordField(TFieldRowSource& source, int fieldNo, std::string fieldName)
    : TIntegerField(source, fieldNo, std::move(fieldName), TFieldType::ftWord) {}

TAutoIncField::TAutoIncField(TFieldRowSource& source, int fieldNo, std::string fieldName)
    : TIntegerField(source, fieldNo, std::move(fieldName), TFieldType::ftAutoInc) {}

TLargeintField::TLargeintField(TFieldRowSource& source, int fieldNo, std::string fieldName)
    : TWholeNumberField(source, fieldNo, std::move(fieldName), TFieldType::ftLargeint) {}

// --- floating point

TFloatField::TFloatField(TFieldRowSource& source, int fieldNo, std::string fieldName,
                         TFieldType dataType)
    : TCursorValueField(source, fieldNo, std::move(fieldName), dataType) {}

std::string_view TFloatField::FormattedValue() {
  // Fifteen significant digits hide binary rounding: the sum of 0.1 and 0.2 is shown as 0.3. The
  // format settings are fetched when the text is made, not when the value is read.
  return Hold(FloatToText(value_, CurrentFormatSettings()));
}

TCurrencyField::TCurrencyField(TFieldRowSource& source, int fieldNo, std::string fieldName)
    : TFloatField(source, fieldNo, std::move(fieldName), TFieldType::ftCurrency) {}

// --- exact numbers

// getNumeric's text lives until the next call on the cursor: copy it.
bool TExactNumberField::ReadValue(dbx::ISQLCursor& row) {
  const char* text = nullptr;
  bool isNull = false;
  Check(row.getNumeric(FieldNo(), &text, &isNull));
  if (isNull) return false;
  // A null pointer without the null flag becomes empty text, which counts as a value; ParseDecimal
  // then refuses it with EConvertError once the text is asked for.
  value_ = text != nullptr ? text : "";
  return true;
}

// Keeps the column's precision and scale as given, whereas TFMTBCDField passes them through
// FmtBcdFieldSize first.
TBCDField::TBCDField(TFieldRowSource& source, int fieldNo, std::string fieldName, int precision,
                     int scale)
    : TExactNumberField(source, fieldNo, std::move(fieldName), TFieldType::ftBCD),
      precision_(precision),
      scale_(scale) {}

std::string_view TBCDField::FormattedValue() {
  // Cuts, never rounds: with precision 4 and scale 2, "12.507" is shown as 12.5. A value with too
  // many integer digits raises "BCD overflow" here, so IsNull on the same value still succeeds.
  return Hold(BcdToText(value_, precision_, scale_, CurrentFormatSettings()));
}

// The size is worked out once, from the column alone, and serves every row. A column of (5, 5)
// shows "0.25" as 0.25000, since precision and scale are equal; one of (10, 5) shows 0.25.
TFMTBCDField::TFMTBCDField(TFieldRowSource& source, int fieldNo, std::string fieldName,
                           int columnPrecision, int columnScale)
    : TExactNumberField(source, fieldNo, std::move(fieldName), TFieldType::ftFMTBcd),
      size_(FmtBcdFieldSize(columnPrecision, columnScale)) {}

std::string_view TFMTBCDField::FormattedValue() {
  return Hold(FmtBcdToText(value_, size_, CurrentFormatSettings()));
}

// --- dates and times

TDateField::TDateField(TFieldRowSource& source, int fieldNo, std::string fieldName)
    : TCursorValueField(source, fieldNo, std::move(fieldName), TFieldType::ftDate) {}

std::string_view TDateField::FormattedValue() {
  return Hold(DateToText(value_.year, value_.month, value_.day, CurrentFormatSettings()));
}

TTimeField::TTimeField(TFieldRowSource& source, int fieldNo, std::string fieldName)
    : TCursorValueField(source, fieldNo, std::move(fieldName), TFieldType::ftTime) {}

std::string_view TTimeField::FormattedValue() {
  return Hold(TimeToText(value_.hour, value_.minute, value_.second, CurrentFormatSettings()));
}

TSQLTimeStampField::TSQLTimeStampField(TFieldRowSource& source, int fieldNo, std::string fieldName)
    : TCursorValueField(source, fieldNo, std::move(fieldName), TFieldType::ftTimeStamp) {}

// The parts from the year down to the second go into the text; nothing finer is passed on.
std::string_view TSQLTimeStampField::FormattedValue() {
  return Hold(TimeStampToText(value_.year, value_.month, value_.day, value_.hour, value_.minute,
                              value_.second, CurrentFormatSettings()));
}

// --- booleans

TBooleanField::TBooleanField(TFieldRowSource& source, int fieldNo, std::string fieldName)
    : TCursorValueField(source, fieldNo, std::move(fieldName), TFieldType::ftBoolean) {}

// The words are fixed and do not depend on the format settings. String literals live as long as
// the program, so the view needs no Hold.
std::string_view TBooleanField::FormattedValue() { return value_ ? "True" : "False"; }

// --- bytes

TBytesField::TBytesField(TFieldRowSource& source, int fieldNo, std::string fieldName, int size,
                         TFieldType dataType)
    : TField(source, fieldNo, std::move(fieldName), dataType), size_(size) {}

// Unlike TStringField, keeps everything after a NUL, because the length comes from the driver and
// not from the content.
bool TBytesField::ReadValue(dbx::ISQLCursor& row) { return ReadWholeValue(row, value_); }

std::string_view TBytesField::FormattedValue() { return Lend(value_); }

TVarBytesField::TVarBytesField(TFieldRowSource& source, int fieldNo, std::string fieldName,
                               int size)
    : TBytesField(source, fieldNo, std::move(fieldName), size, TFieldType::ftVarBytes) {}

// --- large objects

TBlobField::TBlobField(TFieldRowSource& source, int fieldNo, std::string fieldName,
                       TFieldType dataType)
    : TField(source, fieldNo, std::move(fieldName), dataType) {}

bool TBlobField::ReadValue(dbx::ISQLCursor& row) {
  // A limit of 0 switches large objects off: the field reports null even where the column holds
  // data. The test comes before the driver is asked, so nothing is transferred. Any other limit
  // leads to the whole value being read by this method.
  if (Source().MaxBlobSize() == 0) return false;
  return ReadWholeValue(row, value_);
}

std::string_view TBlobField::FormattedValue() { return Lend(value_); }

TMemoField::TMemoField(TFieldRowSource& source, int fieldNo, std::string fieldName)
    : TBlobField(source, fieldNo, std::move(fieldName), TFieldType::ftMemo) {}

// --- the field class of a column

std::unique_ptr<TField> CreateField(TFieldRowSource& source, int fieldNo, std::string fieldName,
                                    dbx::ColumnKind kind, int precision, int scale) {
  using K = dbx::ColumnKind;
  std::string n = std::move(fieldName);
  // `precision` serves as the size for the string and byte kinds, and `scale` matters only to the
  // exact numbers. There is no default case, so a kind that is not listed falls through to the
  // end.
  switch (kind) {
    case K::FixedString:
      return std::make_unique<TStringField>(source, fieldNo, std::move(n), TFieldType::ftFixedChar,
                                            precision);
    case K::String:
      return std::make_unique<TStringField>(source, fieldNo, std::move(n), TFieldType::ftString,
                                            precision);
    case K::Int16:
      return std::make_unique<TSmallintField>(source, fieldNo, std::move(n));
    case K::UInt16:
      return std::make_unique<TWordField>(source, fieldNo, std::move(n));
    case K::Int32:
    case K::UInt32:  // read as 64 bits, so every unsigned value keeps its digits
      return std::make_unique<TIntegerField>(source, fieldNo, std::move(n));
    case K::AutoInc:
      return std::make_unique<TAutoIncField>(source, fieldNo, std::move(n));
    case K::Int64:
      return std::make_unique<TLargeintField>(source, fieldNo, std::move(n));
    case K::Float:
      return std::make_unique<TFloatField>(source, fieldNo, std::move(n));
    case K::Currency:
      return std::make_unique<TCurrencyField>(source, fieldNo, std::move(n));
    case K::Bcd:
      // A column that does not fit the BCD class gets the wider one. This also changes its text:
      // TFMTBCDField fills the fraction with zeros when precision and scale are equal, which
      // TBCDField never does.
      if (dbx::FitsBcd(precision, scale))
        return std::make_unique<TBCDField>(source, fieldNo, std::move(n), precision, scale);
      return std::make_unique<TFMTBCDField>(source, fieldNo, std::move(n), precision, scale);
    case K::FmtBcd:
      return std::make_unique<TFMTBCDField>(source, fieldNo, std::move(n), precision, scale);
    case K::Date:
      return std::make_unique<TDateField>(source, fieldNo, std::move(n));
    case K::Time:
      return std::make_unique<TTimeField>(source, fieldNo, std::move(n));
    case K::TimeStamp:
      return std::make_unique<TSQLTimeStampField>(source, fieldNo, std::move(n));
    case K::Boolean:
      return std::make_unique<TBooleanField>(source, fieldNo, std::move(n));
    case K::Bytes:
      return std::make_unique<TBytesField>(source, fieldNo, std::move(n), precision);
    case K::VarBytes:
      return std::make_unique<TVarBytesField>(source, fieldNo, std::move(n), precision);
    case K::Memo:
      return std::make_unique<TMemoField>(source, fieldNo, std::move(n));
    case K::Blob:
      return std::make_unique<TBlobField>(source, fieldNo, std::move(n));
  }
  // Reached only with a kind that no case names; the caller has to expect a null pointer then.
  return nullptr;
}

}  // namespace iv
