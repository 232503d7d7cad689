#pragma once
// One statement object of a connection. A statement runs when executed, in
// a transaction of its own; a query's rows are fetched as its cursor reads
// them.

#include <memory>
#include <string>

#include "FbSession.h"
#include "dbxcommon/Command.h"

namespace fbdrv {

// RowsetSize is kept and means nothing: the engine's client batches the
// rows of a fetch itself.
class FbCommand final : public dbxcommon::Command {
 public:
  explicit FbCommand(std::shared_ptr<Session> session) : session_(std::move(session)) {}

  // Keeps the statement; the engine sees it when it runs.
  dbx::Status prepare(const char* sql) override;
  // Runs the statement: a cursor for a statement that gives rows, none for
  // one that does not. A cursor still open on the connection ends first.
  dbx::Status execute(dbx::ISQLCursor** cursor) override;

 private:
  ~FbCommand() override = default;

  std::shared_ptr<Session> session_;
  std::string sql_;
  bool prepared_ = false;
};

}  // namespace fbdrv
