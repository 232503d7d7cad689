/*
 * Maps a column to the kind the driver reports, from its declared type or from a value's storage
 * class. A declared text is split at its first parenthesis: the inside is read as one or two
 * counts, the outside is brought to one spelling and looked up in a fixed table. The matching
 * entry then decides what the counts mean, or whether they are allowed. A text that fails at any
 * of these steps gives an empty result, never a guessed kind. Nothing is kept between calls.
 */
#include "DeclaredType.h"

#include <array>
#include <charconv>
#include <string>

#include "SqliteApi.h"
#include "ivleaf/Blanks.h"

namespace sqlitedrv {
namespace {

using dbx::ColumnKind;
using dbxcommon::ColumnType;

// Kind entries carry their final column kind; for Exact entries the type is worked out from
// precision and scale.
enum class Family { Kind, Exact };

struct Name {
  std::string_view name;
  Family family;
  // Not read for an Exact entry, where the helpers for exact numbers choose the type.
  ColumnKind kind;
};

// Declared type names, upper case, words separated by one blank.
constexpr std::array kNames{
    Name{"TINYINT", Family::Kind, ColumnKind::Int16},
    Name{"SMALLINT", Family::Kind, ColumnKind::Int16},
    Name{"INT2", Family::Kind, ColumnKind::Int16},
    Name{"INT", Family::Kind, ColumnKind::Int32},
    Name{"INT4", Family::Kind, ColumnKind::Int32},
    Name{"MEDIUMINT", Family::Kind, ColumnKind::Int32},
    Name{"INTEGER", Family::Kind, ColumnKind::Int64},
    Name{"BIGINT", Family::Kind, ColumnKind::Int64},
    Name{"INT8", Family::Kind, ColumnKind::Int64},
    Name{"UNSIGNED BIG INT", Family::Kind, ColumnKind::Int64},
    Name{"REAL", Family::Kind, ColumnKind::Float},
    Name{"DOUBLE", Family::Kind, ColumnKind::Float},
    Name{"DOUBLE PRECISION", Family::Kind, ColumnKind::Float},
    Name{"FLOAT", Family::Kind, ColumnKind::Float},
    Name{"MONEY", Family::Kind, ColumnKind::Currency},
    Name{"NUMERIC", Family::Exact, ColumnKind::FmtBcd},
    Name{"DECIMAL", Family::Exact, ColumnKind::FmtBcd},
    Name{"NUMBER", Family::Exact, ColumnKind::FmtBcd},
    Name{"CHAR", Family::Kind, ColumnKind::FixedString},
    Name{"CHARACTER", Family::Kind, ColumnKind::FixedString},
    Name{"NCHAR", Family::Kind, ColumnKind::FixedString},
    Name{"NATIVE CHARACTER", Family::Kind, ColumnKind::FixedString},
    Name{"VARCHAR", Family::Kind, ColumnKind::String},
    Name{"VARCHAR2", Family::Kind, ColumnKind::String},
    Name{"NVARCHAR", Family::Kind, ColumnKind::String},
    Name{"NVARCHAR2", Family::Kind, ColumnKind::String},
    Name{"CHARACTER VARYING", Family::Kind, ColumnKind::String},
    Name{"VARYING CHARACTER", Family::Kind, ColumnKind::String},
    Name{"TEXT", Family::Kind, ColumnKind::Memo},
    Name{"CLOB", Family::Kind, ColumnKind::Memo},
    Name{"BLOB", Family::Kind, ColumnKind::Blob},
    Name{"BINARY", Family::Kind, ColumnKind::Bytes},
    Name{"VARBINARY", Family::Kind, ColumnKind::VarBytes},
    Name{"DATE", Family::Kind, ColumnKind::Date},
    Name{"TIME", Family::Kind, ColumnKind::Time},
    Name{"TIMESTAMP", Family::Kind, ColumnKind::TimeStamp},
    Name{"DATETIME", Family::Kind, ColumnKind::TimeStamp},
    Name{"BOOLEAN", Family::Kind, ColumnKind::Boolean},
    Name{"BOOL", Family::Kind, ColumnKind::Boolean},
};

// Only ASCII letters change, whatever the locale; other bytes, such as those of UTF-8 letters,
// pass through as they are.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The name in upper case with runs of blanks made one blank, trimmed.
std::string NormalName(std::string_view text) {
  std::string name;
  for (const char c : text) {
    if (ivleaf::IsWhiteSpace(c)) {
      // A blank is added only after a word, so leading blanks vanish and a run leaves one: "
      // double \t precision " ends as "DOUBLE PRECISION".
      if (!name.empty() && name.back() != ' ') name += ' ';
    } else {
      name += UpperAscii(c);
    }
  }
  // At most one blank can be left at the end, so one pop is enough.
  if (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// std::from_chars skips no blanks, hence the trimming. The whole text must be used up, so "10x"
// fails; so do an empty text, a negative number and one too big for 32 bits.
bool ParseCount(std::string_view text, std::int32_t* value) {
  text = ivleaf::Trimmed(text, ivleaf::IsWhiteSpace);
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, *value);
  return error == std::errc() && ptr == end && !text.empty() && *value >= 0;
}

// The arguments of "(n)" or "(p, s)"; false when they are not whole numbers.
bool ParseArguments(std::string_view text, std::optional<std::int32_t>* first,
                    std::optional<std::int32_t>* second) {
  // Without a comma, substr(0, npos) is the whole text. "10, 2" gives 10 and 2; "1,2,3" fails,
  // because "2,3" is no single count.
  const std::size_t comma = text.find(',');
  std::int32_t value = 0;
  if (!ParseCount(text.substr(0, comma), &value)) return false;
  *first = value;
  if (comma == std::string_view::npos) return true;
  // *first is already set when this fails, so the outputs count only when the result is true.
  if (!ParseCount(text.substr(comma + 1), &value)) return false;
  *second = value;
  return true;
}

}  // namespace

std::optional<ColumnType> KindOfDeclaredType(std::string_view declared) {
  std::string_view base = declared;
  std::optional<std::int32_t> first, second;
  const std::size_t open = declared.find('(');
  if (open != std::string_view::npos) {
    // Trimming allows blanks after the closing parenthesis. Any other text there, as in "INT(4)
    // UNSIGNED", leaves a last character that is not ")" and the type is refused, as is
    // "VARCHAR()".
    const std::string_view rest = ivleaf::Trimmed(declared.substr(open + 1), ivleaf::IsWhiteSpace);
    if (rest.empty() || rest.back() != ')' ||
        !ParseArguments(rest.substr(0, rest.size() - 1), &first, &second)) {
      return std::nullopt;
    }
    base = declared.substr(0, open);
  }
  // An empty declaration becomes an empty name, which no entry has, and so ends in the empty
  // result.
  const std::string name = NormalName(base);
  for (const Name& entry : kNames) {
    if (entry.name != name) continue;
    if (entry.family == Family::Exact) {
      // "DECIMAL" alone has no bounds, "DECIMAL(10)" has scale 0 and "DECIMAL(10,2)" has scale 2.
      if (!first) return dbxcommon::UnboundedExactNumberType();
      return dbxcommon::ExactNumberType(*first, second.value_or(0));
    }
    if (second) return std::nullopt;  // "(p, s)" on a type that takes no scale
    // Only these kinds keep the count as a width: "VARCHAR(40)" gives 40, while the 11 of
    // "INT(11)" is accepted and dropped.
    const bool hasWidth = entry.kind == ColumnKind::FixedString ||
                          entry.kind == ColumnKind::String || entry.kind == ColumnKind::Bytes ||
                          entry.kind == ColumnKind::VarBytes;
    return ColumnType{entry.kind, hasWidth ? first.value_or(0) : 0, 0};
  }
  return std::nullopt;
}

ColumnType KindOfStorageClass(int storageClass) {
  switch (storageClass) {
    case SQLITE_INTEGER:
      return {ColumnKind::Int64};
    case SQLITE_FLOAT:
      return {ColumnKind::Float};
    case SQLITE_BLOB:
      return {ColumnKind::Blob};
    // Text and NULL both end here, so a column whose first value is NULL is reported as a string.
    default:
      return {ColumnKind::String};
  }
}

}  // namespace sqlitedrv
