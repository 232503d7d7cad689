#include "FbCommand.h"

#include "FbCursor.h"

namespace fbdrv {

dbx::Status FbCommand::prepare(const char* sql) {
  sql_ = sql != nullptr ? sql : "";
  prepared_ = true;
  SetRowsAffected(0);
  return dbx::kSuccess;
}

dbx::Status FbCommand::execute(dbx::ISQLCursor** cursor) {
  *cursor = nullptr;
  if (!prepared_) return Fail(dbx::kDriverError, "No statement has been prepared");
  SetRowsAffected(0);
  std::unique_ptr<OutputArea> output;
  std::string error;
  const dbxcommon::CallCanceller::Call call(session_->canceller());
  if (!session_->Run(sql_, &output, &error)) return Fail(dbx::kDriverError, error);
  if (output) *cursor = new FbCursor(session_, std::move(output));
  return dbx::kSuccess;
}

}  // namespace fbdrv
