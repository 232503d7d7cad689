#pragma once
// The result set of one run of a statement. The run's first step has been
// taken by the command; next() hands that row out first, then steps on. The
// cursor steps only when asked: releasing it unread reads nothing further.

#include <memory>

#include "SqliteHandles.h"
#include "dbxcommon/Cursor.h"

namespace sqlitedrv {

class SqliteCursor final : public dbxcommon::Cursor {
 public:
  // `hasRow`: the first step gave a row (else the result is empty).
  SqliteCursor(std::shared_ptr<Statement> statement, bool hasRow);

 private:
  ~SqliteCursor() override = default;

  bool Stale() const override { return statement_->run() != run_; }
  dbx::Status Step() override;
  // The value read once with the accessor of its storage class, so that
  // SQLite converts nothing; TEXT and BLOB values are SQLite's own copy.
  dbx::Status Read(std::int32_t column, dbxcommon::Wanted wanted,
                   dbxcommon::CellValue* value) override;
  // Ends the statement's read where it stands.
  void Close() override;

  std::shared_ptr<Statement> statement_;
  std::uint64_t run_;
  bool pending_;  // the command's first step gave a row not yet handed out
  bool done_;     // the statement has no further row
};

}  // namespace sqlitedrv
