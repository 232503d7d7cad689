/*
 * Walks the rows of one statement run and reads their values on demand. Open describes the
 * columns, settles how many rows a fetch brings and points the statement's row-set attributes at
 * the new cursor's own members. Step moves within the fetched set or fetches the next one, and
 * clears the cached values of the row it leaves. Read picks a C type for the wanted form and has
 * Load get the value, which positions on the row if need be, reads in parts and caches the result;
 * Read then turns it into a cell value.
 */
#include "OdbcCursor.h"

#include <algorithm>
#include <cstring>

#include "OdbcTypes.h"
#include "dbxcommon/Conversions.h"
#include "dbxcommon/ParseNumber.h"
#include "dbxcommon/Texts.h"
#include "ivleaf/CNumbers.h"

namespace odbcdrv {
namespace {

using dbx::ColumnKind;
using dbxcommon::CellValue;
using dbxcommon::Wanted;

// Bytes asked for per SQLGetData call of a long value (an even number, so
// that wide characters are never split).
constexpr SQLLEN kPartSize = 64 * 1024;

bool IsBinary(ColumnKind kind) {
  return kind == ColumnKind::Bytes || kind == ColumnKind::VarBytes || kind == ColumnKind::Blob;
}

// The null that SQLGetData writes after character data takes room in the buffer. Load adds this
// size to its buffer, so that each part still carries kPartSize bytes of data.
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

// The time stamp a data source with endOfRangeIsInfinity writes for
// 'infinity'.
constexpr std::string_view kEndOfRange = "9999-12-31 23:59:59";

}  // namespace

// The run number is read through the member, as the parameter has been moved from by then; this
// relies on statement_ being declared before run_.
OdbcCursor::OdbcCursor(std::shared_ptr<OdbcHandle> statement, ReadRules rules,
                       std::vector<dbxcommon::Column> columns, std::vector<Form> forms,
                       SQLULEN arraySize)
    : Cursor(std::move(columns)),
      statement_(std::move(statement)),
      run_(statement_->run()),
      rules_(rules),
      forms_(std::move(forms)),
      arraySize_(arraySize),
      statuses_(arraySize, SQL_ROW_NOROW),
      values_(static_cast<std::size_t>(ColumnCount())) {}

OdbcCursor* OdbcCursor::Open(std::shared_ptr<OdbcHandle> statement, ReadRules rules,
                             SQLULEN rowsetSize, SQLSMALLINT count, std::string* problem) {
  // Both are taken before the statement is moved into the cursor, and are used after that; the
  // cursor's share keeps the handle alive.
  const OdbcApi& api = statement->api();
  SQLHSTMT handle = statement->handle();
  std::vector<dbxcommon::Column> columns;
  std::vector<Form> forms;
  columns.reserve(static_cast<std::size_t>(count));
  for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
    std::u16string name(128, u'\0');
    SQLSMALLINT nameLength = 0;
    SqlColumn described{};
    SQLSMALLINT type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLRETURN rc = api.DescribeCol(handle, i, WideText(name), static_cast<SQLSMALLINT>(name.size()),
                                   &nameLength, &type, &size, &digits, &nullable);
    // The length reported leaves out the terminating null, so 128 units hold a name of at most
    // 127. A longer one was cut and is described again with a buffer that fits.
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
    // A data source that cannot tell is taken to have a signed column.
    SQLLEN isUnsigned = SQL_FALSE;
    if (!Succeeded(
            api.ColAttribute(handle, i, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned))) {
      isUnsigned = SQL_FALSE;
    }
    described = SqlColumn{type, size, digits, isUnsigned == SQL_TRUE};
    columns.push_back({Utf16ToUtf8(name), KindOfSqlType(described)});
    std::u16string typeName(64, u'\0');
    SQLSMALLINT typeNameBytes = 0;
    if (!Succeeded(api.ColAttribute(handle, i, SQL_DESC_TYPE_NAME, WideText(typeName),
                                    static_cast<SQLSMALLINT>(typeName.size() * sizeof(char16_t)),
                                    &typeNameBytes, nullptr))) {
      typeNameBytes = 0;
    }
    // The length comes in bytes, hence the division, and may exceed the buffer when the name was
    // cut, hence the limit. After a failure it is 0, and the empty name is not "money".
    typeName.resize(std::min(
        typeName.size(),
        static_cast<std::size_t>(std::max<SQLSMALLINT>(typeNameBytes, 0)) / sizeof(char16_t)));
    const bool money = KindOfSqlType(described).kind == ColumnKind::Float &&
                       dbxcommon::EqualsIgnoringCase(Utf16ToUtf8(typeName), "money");
    forms.push_back(money ? Form::Money : type == SQL_REAL ? Form::FourByteFloat : Form::Character);
  }

  // Sets of rows only where a value can be read on any row of a set.
  SQLULEN arraySize = rules.positionInRowset ? rowsetSize : 1;
  // A driver that refuses the size is used one row at a time, rather than failing the query.
  if (arraySize > 1 && !Succeeded(api.SetStmtAttr(handle, SQL_ATTR_ROW_ARRAY_SIZE,
                                                  reinterpret_cast<SQLPOINTER>(arraySize), 0))) {
    arraySize = 1;
  }
  // Set even for single rows, because the statement may keep a larger size from an earlier cursor:
  // Close does not reset it.
  if (arraySize == 1) {
    api.SetStmtAttr(handle, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN{1}), 0);
  }
  auto* cursor =
      new OdbcCursor(std::move(statement), rules, std::move(columns), std::move(forms), arraySize);
  // SQLFetch writes to these addresses, so the cursor must stay in place and statuses_ must not be
  // resized until Close takes them back.
  api.SetStmtAttr(handle, SQL_ATTR_ROWS_FETCHED_PTR, &cursor->fetched_, 0);
  api.SetStmtAttr(handle, SQL_ATTR_ROW_STATUS_PTR, cursor->statuses_.data(), 0);
  return cursor;
}

void OdbcCursor::Close() {
  // Ends the result where it stands: no further row is fetched. The
  // statement's row-set arrays point here no longer.
  if (Stale()) return;
  // Reached only while the run is still this cursor's; otherwise SQL_CLOSE would end the result of
  // a newer run.
  const OdbcApi& api = statement_->api();
  api.FreeStmt(statement_->handle(), SQL_CLOSE);
  api.SetStmtAttr(statement_->handle(), SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
  api.SetStmtAttr(statement_->handle(), SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
}

dbx::Status OdbcCursor::Step() {
  for (Value& value : values_) value = Value{};
  positioned_ = false;
  lastRead_ = 0;
  // With 3 rows fetched, rowInSet_ goes 0, 1, 2; the next step finds 2 + 1 not below 3 and fetches
  // again.
  if (onRow_ && rowInSet_ + 1 < fetched_) {
    ++rowInSet_;
  } else {
    onRow_ = false;
    if (done_) return dbx::kEof;
    // Zeroed first, so that a count left from the last set cannot pass for rows of this one.
    fetched_ = 0;
    const SQLRETURN rc = statement_->api().Fetch(statement_->handle());
    if (rc == SQL_NO_DATA || (Succeeded(rc) && fetched_ == 0)) {
      done_ = true;
      return dbx::kEof;
    }
    if (!Succeeded(rc)) {
      // A failed fetch ends the cursor: later steps return kEof without calling the driver again.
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
  return Fail(dbx::kDriverError, "Column '" + ColumnAt(column).name + "': " + what);
}

dbx::Status OdbcCursor::Load(std::int32_t column, SQLSMALLINT cType, const Value** value) {
  Value& slot = values_[static_cast<std::size_t>(column) - 1];
  *value = &slot;
  if (slot.read) {
    // NULL is NULL in every type, and ASCII text the same in both
    // character types.
    const bool characters =
        (slot.cType == SQL_C_CHAR || slot.cType == SQL_C_WCHAR) &&
        (cType == SQL_C_CHAR || cType == SQL_C_WCHAR) &&
        std::all_of(slot.data.begin(), slot.data.end(), [](char c) { return (c & 0x80) == 0; });
    if (slot.cType == cType || slot.isNull || characters) return dbx::kSuccess;
    return ColumnError(column, "the value was already read as another type");
  }
  // A column already read never gets here, since its slot answers above. After column 3, an unread
  // column 2 is refused but column 3 can be asked for again.
  if (!rules_.anyOrder && column < lastRead_) {
    return ColumnError(column,
                       "this ODBC driver reads the columns of a row in order only, and column " +
                           std::to_string(lastRead_) + " has been read");
  }
  const OdbcApi& api = statement_->api();
  SQLHSTMT handle = statement_->handle();
  // SQLGetData reads from the row the statement is positioned on, so a set of several rows needs
  // this once per row. SQLSetPos counts rows from 1, rowInSet_ from 0.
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
  {
    // In parts until the driver says the value is done.
    // An ODBC driver that writes numbers in the process's locale writes
    // "12.50" within, not "12,50".
    const ivleaf::CNumbers numbers;
    const SQLLEN terminator = TerminatorOf(cType);
    std::string part(static_cast<std::size_t>(kPartSize + terminator), '\0');
    // The indicator tells what was left before the call. A text of 150000 bytes reports 150000,
    // then 84464, then 18928: two full parts of 65536 are appended, then the rest. A value of
    // exactly 65536 bytes is done in one call.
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
    // Converted only once whole, since a surrogate pair may straddle two parts.
    if (cType == SQL_C_WCHAR) {
      std::u16string wide(data.size() / sizeof(char16_t), u'\0');
      std::memcpy(wide.data(), data.data(), wide.size() * sizeof(char16_t));
      data = Utf16ToUtf8(wide);
    }
  }
  // Stored only after a complete read, so a failure leaves the slot unread and lastRead_ as it
  // was.
  slot = Value{true, cType, isNull, std::move(data)};
  lastRead_ = std::max(lastRead_, column);
  return dbx::kSuccess;
}

dbx::Status OdbcCursor::Read(std::int32_t column, Wanted wanted, CellValue* value) {
  const ColumnKind kind = ColumnAt(column).type.kind;
  const Form form = forms_[static_cast<std::size_t>(column) - 1];
  SQLSMALLINT cType = SQL_C_CHAR;
  // Columns that are not binary give their bytes as text, which Load turns from UTF-16 into UTF-8.
  if (wanted == Wanted::Bytes) cType = IsBinary(kind) ? SQL_C_BINARY : SQL_C_WCHAR;
  // Money asked for as bytes stays text. Load keeps one C type per value, so within a row a money
  // value that is not NULL can be read in one of the two ways only.
  if (wanted != Wanted::Bytes && form == Form::Money) cType = SQL_C_DOUBLE;
  const Value* read = nullptr;
  const dbx::Status status = Load(column, cType, &read);
  if (status != dbx::kSuccess) return status;
  if (read->isNull) {
    *value = CellValue::Null();
  } else if (cType == SQL_C_BINARY) {
    *value = CellValue::OfBytes(read->data);
  } else if (cType == SQL_C_WCHAR) {
    *value = CellValue::OfText(read->data);
  } else if (cType == SQL_C_DOUBLE) {
    double real = 0;
    // The size is checked before the copy, which would otherwise read past a shorter value.
    if (read->data.size() != sizeof real) return ColumnError(column, "no value of 8 bytes");
    std::memcpy(&real, read->data.data(), sizeof real);
    *value = CellValue::OfReal(real);
  } else {
    const std::string_view text = WithoutBlanks(read->data);
    *value = CellValue::OfText(text);
    if (form == Form::FourByteFloat) {
      // A text that does not parse stays the text cell set above.
      if (const std::optional<double> real = dbxcommon::ParseFloat(text)) {
        *value = CellValue::OfReal(*real);
      }
    } else if (kind == ColumnKind::Boolean && text.size() == 1 && (text[0] == 0 || text[0] == 1)) {
      // A bit written as its raw byte rather than as "0" or "1".
      *value = CellValue::OfWhole(text[0]);
    } else if (wanted == Wanted::TimeStamp && rules_.endOfRangeIsInfinity && text == kEndOfRange) {
      // Only the exact text is refused: "9999-12-31 23:59:59.5" goes on as an ordinary time stamp.
      return Refuse(column, CellValue::OfText("infinity"), dbxcommon::kTimeStampYears);
    }
  }
  return dbx::kSuccess;
}

}  // namespace odbcdrv
