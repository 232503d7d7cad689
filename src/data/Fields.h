#pragma once
// Field objects: one per result column of an open data set. A field reads its
// value from the data set's current row only when it is asked for it, once per
// row, and turns it into text by the rules of its kind.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/NumberText.h"
#include "dbx/DbxDriver.h"

namespace iv {

// The kind of a field object.
enum class TFieldType {
  ftString,
  ftFixedChar,
  ftSmallint,
  ftWord,
  ftInteger,
  ftAutoInc,
  ftLargeint,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftFMTBcd,
  ftDate,
  ftTime,
  ftTimeStamp,
  ftBoolean,
  ftBytes,
  ftVarBytes,
  ftMemo,
  ftBlob,
};

// What a field needs of its data set.
class TFieldRowSource {
 public:
  // The cursor standing on the current row; null when there is none (the
  // result is empty or at its end).
  virtual dbx::ISQLCursor* CurrentRow() = 0;
  // 0 leaves memo and BLOB values unread; any other value reads them whole.
  virtual int MaxBlobSize() const = 0;
  // The status check for a call on the cursor: raises the driver's text.
  virtual void CheckCursorStatus(dbx::Status status) = 0;
  // Runs `read`, the driver calls that read one value (a long one may come
  // from the server in parts), through the call waiter.
  virtual void RunRead(const std::function<void()>& read) = 0;

 protected:
  ~TFieldRowSource() = default;
};

class TField {
 public:
  TField(TFieldRowSource& source, int fieldNo, std::string fieldName, TFieldType dataType);
  virtual ~TField() = default;
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  const std::string& FieldName() const { return fieldName_; }
  // The column this field reads, counting from 1.
  int FieldNo() const { return fieldNo_; }
  TFieldType DataType() const { return dataType_; }

  // True when the current row's value is NULL, or there is no current row.
  // Reads the value from the row when it has not been read yet.
  bool IsNull();
  // The value as text by the rules of the field's kind, with the current
  // regional settings; empty for NULL. Reads the value like IsNull().
  std::string AsString() { return std::string(AsStringView()); }
  // The same text without a copy of its own. A string, bytes, memo or BLOB
  // value is lent: the text points at the driver's bytes of the current row
  // (or at the field's own buffer when the driver lends none). Any other kind
  // points at the text the field made. Valid until the data set's cursor is
  // called again: any field's value read (this one's included), the data set
  // moved, closed or opened again.
  std::string_view AsStringView();

 protected:
  // Reads the value of column FieldNo() from `row` into the field; returns
  // false for NULL.
  virtual bool ReadValue(dbx::ISQLCursor& row) = 0;
  // The text of the value read last (never NULL), for AsStringView(); valid
  // as long as that.
  virtual std::string_view FormattedValue() = 0;
  // Keeps a text the field made, for FormattedValue().
  std::string_view Hold(std::string text) {
    text_ = std::move(text);
    return text_;
  }
  // Fields that lend a whole value (strings, bytes, memos, BLOBs) read it
  // from the row again when it is asked for once more: by then another read
  // may have ended what was lent.
  std::string_view Lend(std::string_view value) {
    read_ = false;
    return value;
  }

  TFieldRowSource& Source() { return source_; }
  void Check(dbx::Status status) { source_.CheckCursorStatus(status); }
  // The whole value of a string, bytes, memo or BLOB column, lent by the
  // driver where it can (valid as AsStringView() says), else read into the
  // field's own buffer; false for NULL.
  bool ReadWholeValue(dbx::ISQLCursor& row, std::string_view& out);

 private:
  bool Fetch();

  TFieldRowSource& source_;
  int fieldNo_;
  std::string fieldName_;
  TFieldType dataType_;
  bool read_ = false;
  bool null_ = true;
  std::string text_;    // a text the field made (Hold)
  std::string buffer_;  // a whole value of a driver that lends none
};

// Character strings, fixed or variable width: the characters as delivered, up
// to the first NUL; neither trimmed nor padded.
class TStringField : public TField {
 public:
  TStringField(TFieldRowSource& source, int fieldNo, std::string fieldName, TFieldType dataType,
               int size);
  int Size() const { return size_; }

 protected:
  bool ReadValue(dbx::ISQLCursor& row) override;
  std::string_view FormattedValue() override;

 private:
  int size_;
  std::string_view value_;
};

// A field whose value one getter of the cursor delivers as a `Value`: the
// getter is the one thing that differs per kind in reading it.
template <class Value, dbx::Status (dbx::ISQLCursor::*Get)(std::int32_t, Value*, bool*)>
class TCursorValueField : public TField {
 public:
  using TField::TField;

 protected:
  bool ReadValue(dbx::ISQLCursor& row) override {
    bool isNull = false;
    Check((row.*Get)(FieldNo(), &value_, &isNull));
    return !isNull;
  }

  Value value_{};
};

// Whole numbers: decimal digits, "-" in front of a negative value. Every
// width is read as 64 bits, so that unsigned 32-bit values keep their digits.
class TWholeNumberField : public TCursorValueField<std::int64_t, &dbx::ISQLCursor::getLong> {
 public:
  using TCursorValueField::TCursorValueField;
  std::int64_t Value() const { return value_; }

 protected:
  std::string_view FormattedValue() override;
};

// Whole numbers up to 32 bits (unsigned 32-bit values included).
class TIntegerField : public TWholeNumberField {
 public:
  TIntegerField(TFieldRowSource& source, int fieldNo, std::string fieldName,
                TFieldType dataType = TFieldType::ftInteger);
};

class TSmallintField : public TIntegerField {
 public:
  TSmallintField(TFieldRowSource& source, int fieldNo, std::string fieldName);
};

class TWordField : public TIntegerField {
 public:
  TWordField(TFieldRowSource& source, int fieldNo, std::string fieldName);
};

class TAutoIncField : public TIntegerField {
 public:
  TAutoIncField(TFieldRowSource& source, int fieldNo, std::string fieldName);
};

// 64-bit whole numbers.
class TLargeintField : public TWholeNumberField {
 public:
  TLargeintField(TFieldRowSource& source, int fieldNo, std::string fieldName);
};

// Floating point: general number format, 15 significant digits.
class TFloatField : public TCursorValueField<double, &dbx::ISQLCursor::getDouble> {
 public:
  TFloatField(TFieldRowSource& source, int fieldNo, std::string fieldName,
              TFieldType dataType = TFieldType::ftFloat);
  double Value() const { return value_; }

 protected:
  std::string_view FormattedValue() override;
};

class TCurrencyField : public TFloatField {
 public:
  TCurrencyField(TFieldRowSource& source, int fieldNo, std::string fieldName);
};

// Exact numbers, read as the plain decimal text the driver gives.
class TExactNumberField : public TField {
 public:
  using TField::TField;

 protected:
  bool ReadValue(dbx::ISQLCursor& row) override;

  std::string value_;  // plain decimal text as the driver gives it
};

// Exact numbers of precision at most 14 and scale at most 4: cut to the
// field's scale, plain notation. A value with more integer digits than the
// precision fails with "BCD overflow" when its text is asked for.
class TBCDField : public TExactNumberField {
 public:
  TBCDField(TFieldRowSource& source, int fieldNo, std::string fieldName, int precision, int scale);
  int Precision() const { return precision_; }
  // The scale: digits after the decimal separator.
  int Size() const { return scale_; }

 protected:
  std::string_view FormattedValue() override;

 private:
  int precision_;
  int scale_;
};

// Exact numbers of greater precision or scale, or reported as formatted BCD.
// A value with more integer digits than the precision fails with
// "BCD overflow" when its text is asked for.
class TFMTBCDField : public TExactNumberField {
 public:
  // The field's size is worked out from the column's precision and scale.
  TFMTBCDField(TFieldRowSource& source, int fieldNo, std::string fieldName, int columnPrecision,
               int columnScale);
  int Precision() const { return size_.precision; }
  int Size() const { return size_.scale; }

 protected:
  std::string_view FormattedValue() override;

 private:
  FmtBcdSize size_;
};

// The short date format.
class TDateField : public TCursorValueField<dbx::Date, &dbx::ISQLCursor::getDate> {
 public:
  TDateField(TFieldRowSource& source, int fieldNo, std::string fieldName);

 protected:
  std::string_view FormattedValue() override;
};

// The long time format.
class TTimeField : public TCursorValueField<dbx::TimeOfDay, &dbx::ISQLCursor::getTime> {
 public:
  TTimeField(TFieldRowSource& source, int fieldNo, std::string fieldName);

 protected:
  std::string_view FormattedValue() override;
};

// The date, then the time unless it is midnight exactly; no fractions.
class TSQLTimeStampField
    : public TCursorValueField<dbx::TimeStamp, &dbx::ISQLCursor::getTimeStamp> {
 public:
  TSQLTimeStampField(TFieldRowSource& source, int fieldNo, std::string fieldName);

 protected:
  std::string_view FormattedValue() override;
};

// "True" or "False".
class TBooleanField : public TCursorValueField<bool, &dbx::ISQLCursor::getBoolean> {
 public:
  TBooleanField(TFieldRowSource& source, int fieldNo, std::string fieldName);

 protected:
  std::string_view FormattedValue() override;
};

// Fixed-length bytes: the bytes, one character each, NULs included.
class TBytesField : public TField {
 public:
  TBytesField(TFieldRowSource& source, int fieldNo, std::string fieldName, int size,
              TFieldType dataType = TFieldType::ftBytes);
  int Size() const { return size_; }

 protected:
  bool ReadValue(dbx::ISQLCursor& row) override;
  std::string_view FormattedValue() override;

 private:
  int size_;
  std::string_view value_;
};

class TVarBytesField : public TBytesField {
 public:
  TVarBytesField(TFieldRowSource& source, int fieldNo, std::string fieldName, int size);
};

// Binary large objects: the whole content, byte for byte. With the data set's
// MaxBlobSize 0 the value is not read and reads as NULL.
class TBlobField : public TField {
 public:
  TBlobField(TFieldRowSource& source, int fieldNo, std::string fieldName,
             TFieldType dataType = TFieldType::ftBlob);

 protected:
  bool ReadValue(dbx::ISQLCursor& row) override;
  std::string_view FormattedValue() override;

 private:
  std::string_view value_;
};

// Character large objects.
class TMemoField : public TBlobField {
 public:
  TMemoField(TFieldRowSource& source, int fieldNo, std::string fieldName);
};

// The field object for a result column as the driver reports it.
std::unique_ptr<TField> CreateField(TFieldRowSource& source, int fieldNo, std::string fieldName,
                                    dbx::ColumnKind kind, int precision, int scale);

}  // namespace iv
