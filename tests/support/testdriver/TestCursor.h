#pragma once
// The result set of the test driver: the scripted columns and rows, each
// cell's text parsed by the getter that is asked for it.

#include <optional>
#include <string>
#include <vector>

#include "TestScript.h"

namespace testdriver {

class TestCursor final : public WithScriptedErrors<dbx::ISQLCursor> {
 public:
  TestCursor(std::vector<TestDriverColumn> columns,
             std::vector<std::vector<std::optional<std::string>>> rows);

  void release() override;

  dbx::Status getColumnCount(std::int32_t* count) override;
  dbx::Status getColumnName(std::int32_t column, const char** name) override;
  dbx::Status getColumnKind(std::int32_t column, dbx::ColumnKind* kind) override;
  dbx::Status getColumnPrecision(std::int32_t column, std::int32_t* precision) override;
  dbx::Status getColumnScale(std::int32_t column, std::int32_t* scale) override;

  dbx::Status next() override;

  dbx::Status getLong(std::int32_t column, std::int64_t* value, bool* isNull) override;
  dbx::Status getDouble(std::int32_t column, double* value, bool* isNull) override;
  dbx::Status getNumeric(std::int32_t column, const char** value, bool* isNull) override;
  dbx::Status getBoolean(std::int32_t column, bool* value, bool* isNull) override;
  dbx::Status getDate(std::int32_t column, dbx::Date* value, bool* isNull) override;
  dbx::Status getTime(std::int32_t column, dbx::TimeOfDay* value, bool* isNull) override;
  dbx::Status getTimeStamp(std::int32_t column, dbx::TimeStamp* value, bool* isNull) override;
  dbx::Status getValueSize(std::int32_t column, std::int64_t* size, bool* isNull) override;
  dbx::Status getBytes(std::int32_t column, void* buffer, std::int64_t size) override;
  dbx::Status getBytesView(std::int32_t column, const char** data, std::int64_t* size,
                           bool* isNull) override;

 private:
  ~TestCursor() = default;

  const TestDriverColumn* Column(std::int32_t column) const;
  // Logs the getter, applies the scripted "getValue" status and finds the
  // cell of the current row; on success *cell is the cell (null for NULL).
  dbx::Status Cell(std::int32_t column, const std::string** cell);
  // Common frame of the typed getters: `parse` turns the text into the value.
  template <class Value, class Parse>
  dbx::Status Get(std::int32_t column, Value* value, bool* isNull, Parse parse);

  std::vector<TestDriverColumn> columns_;
  std::vector<std::vector<std::optional<std::string>>> rows_;
  std::size_t position_ = 0;  // 1-based current row; 0 before the first
  std::string numeric_;       // what getNumeric handed out last
};

}  // namespace testdriver
