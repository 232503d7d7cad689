#pragma once
// One statement object of a connection (dbxcommon/ServerCommand.h): a
// statement runs when executed, in a transaction of its own, and a query's
// rows are fetched as its cursor reads them. RowsetSize is kept and means
// nothing: the client library batches the rows of its fetches itself.

#include <memory>
#include <string>

#include "FbSession.h"
#include "dbxcommon/ServerCommand.h"

namespace fbdrv {

class FbCommand final : public dbxcommon::ServerCommand<FbSession> {
 public:
  explicit FbCommand(std::shared_ptr<FbSession> session) : ServerCommand(std::move(session)) {}

 private:
  ~FbCommand() override = default;

  // A cursor for a statement that gives rows, none for one that does not.
  // A cursor still open on the connection ends first.
  dbx::Status Run(const std::string& sql, dbx::ISQLCursor** cursor) override;
};

}  // namespace fbdrv
