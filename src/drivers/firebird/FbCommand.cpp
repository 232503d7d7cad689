/*
 * Runs a statement through the session and, when that yields an output area, hands it to a new
 * cursor.
 */
#include "FbCommand.h"

#include "FbCursor.h"

namespace fbdrv {

dbx::Status FbCommand::Run(const std::string& sql, dbx::ISQLCursor** cursor) {
  std::unique_ptr<OutputArea> output;
  std::string error;
  if (!session().Run(sql, &output, &error)) return Fail(dbx::kDriverError, error);
  if (output) *cursor = new FbCursor(sharedSession(), std::move(output));
  return dbx::kSuccess;
}

}  // namespace fbdrv
