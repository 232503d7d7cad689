#pragma once
// The result set of one run of a query: its rows fetched from the engine as
// they are read, only the current one held (in the statement's output
// buffers). Releasing the cursor before the last row ends the statement's
// transaction; a cursor whose session has run another statement since is
// stale.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FbOutput.h"
#include "FbSession.h"
#include "FbTypes.h"
#include "dbxcommon/ServerCursor.h"

namespace fbdrv {

class FbCursor final : public dbxcommon::ServerCursor<FbSession> {
 public:
  // The rows of the session's current statement, described by `output`.
  FbCursor(std::shared_ptr<FbSession> session, std::unique_ptr<OutputArea> output);

 private:
  ~FbCursor() override = default;

  dbx::Status NextRow() override;
  // The value as its column's rule reads it (FbTypes.h).
  dbx::Status Read(std::int32_t column, dbxcommon::Wanted wanted,
                   dbxcommon::CellValue* value) override;
  // Ends the statement's transaction, unless another statement has run
  // since (the base closes a stale cursor's result too).
  void CloseResult() override {
    if (generation() == session().generation()) session().EndStatement();
  }

  // The blob of `column` (from 1) in the current row, read once a row.
  dbx::Status ReadBlob(std::int32_t column, const ColumnRule& rule, std::string_view* bytes);

  std::unique_ptr<OutputArea> output_;
  std::vector<ColumnRule> rules_;  // by column
  std::uint64_t row_ = 0;          // counts the rows fetched
  std::int32_t blobColumn_ = 0;    // the column whose blob blob_ holds, in row blobRow_
  std::uint64_t blobRow_ = 0;
  std::string blob_;
  std::string converted_;  // blob_ as UTF-8, when it was not
  std::string text_;       // a value made as text here; valid until the next call
};

}  // namespace fbdrv
