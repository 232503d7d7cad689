#pragma once
// The statement object every driver builds on: the row-set size, the count
// of changed rows and the direct run (prepare, then execute). A driver gives
// its engine's prepare and execute.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "dbxcommon/ErrorText.h"

namespace dbxcommon {

class Command : public WithErrorText<dbx::ISQLCommand> {
 public:
  void release() final { delete this; }

  // RowsetSize: rows per round trip, kept within 1 and the driver's largest.
  dbx::Status setOption(dbx::CommandOption option, std::int64_t value) final {
    if (option != dbx::CommandOption::RowsetSize) return dbx::kNotSupported;
    rowsetSize_ = std::clamp<std::int64_t>(value, 1, largestRowset_);
    return dbx::kSuccess;
  }

  // Prepares `sql`, then runs it.
  dbx::Status executeImmediate(const char* sql, dbx::ISQLCursor** cursor) override {
    *cursor = nullptr;
    const dbx::Status status = prepare(sql);
    if (status != dbx::kSuccess) return status;
    return execute(cursor);
  }

  dbx::Status getRowsAffected(std::int64_t* rows) final {
    *rows = rowsAffected_;
    return dbx::kSuccess;
  }

 protected:
  // Sets of `rowsetSize` rows unless told otherwise, and at most
  // `largestRowset`.
  explicit Command(std::int64_t rowsetSize = 20,
                   std::int64_t largestRowset = std::numeric_limits<std::int32_t>::max())
      : largestRowset_(largestRowset), rowsetSize_(rowsetSize) {}
  virtual ~Command() = default;

  std::int64_t RowsetSize() const { return rowsetSize_; }
  void SetRowsAffected(std::int64_t rows) { rowsAffected_ = rows; }

 private:
  std::int64_t largestRowset_;
  std::int64_t rowsetSize_;
  std::int64_t rowsAffected_ = 0;
};

}  // namespace dbxcommon
