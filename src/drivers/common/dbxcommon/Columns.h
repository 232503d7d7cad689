#pragma once
// The description of a result column that every driver hands out, and the
// kind rule for exact numbers, in one place.

#include <cstdint>
#include <string>

#include "dbx/DbxDriver.h"

namespace dbxcommon {

struct ColumnType {
  dbx::ColumnKind kind;
  std::int32_t precision = 0;  // exact numbers: digits; strings and bytes: width
  std::int32_t scale = 0;      // exact numbers: digits after the point
};

struct Column {
  std::string name;
  ColumnType type;
};

// An exact number of `precision` digits, `scale` of them after the point:
// Bcd when it fits, FmtBcd when wider (dbx::FitsBcd).
inline ColumnType ExactNumberType(std::int32_t precision, std::int32_t scale) {
  return {dbx::FitsBcd(precision, scale) ? dbx::ColumnKind::Bcd : dbx::ColumnKind::FmtBcd,
          precision, scale};
}

// An exact number declared without a precision.
inline ColumnType UnboundedExactNumberType() {
  return {dbx::ColumnKind::FmtBcd, dbx::kUnboundedPrecision, 0};
}

}  // namespace dbxcommon
