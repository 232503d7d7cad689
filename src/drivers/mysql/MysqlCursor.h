#pragma once
// The result set of one run of a query: its rows streamed from the server
// one at a time, only the current one held. Releasing the cursor before the
// last row gives the session's connection up rather than reading the rest
// (MysqlSession.h); a cursor whose connection has run another statement
// since is stale.

#include <memory>
#include <string>
#include <vector>

#include "MysqlSession.h"
#include "MysqlTypes.h"
#include "dbxcommon/Cursor.h"

namespace mysqldrv {

class MysqlCursor final : public dbxcommon::Cursor {
 public:
  // The streamed result `result` of the session's current statement.
  MysqlCursor(std::shared_ptr<Session> session, MYSQL_RES* result);

 private:
  ~MysqlCursor() override = default;

  bool Stale() const override { return statement_ != session_->statement(); }
  const char* StaleReason() const override { return "its connection has run another statement"; }
  dbx::Status Step() override;
  // The server's text of the value, read into the form its type gives:
  // whole numbers, BIT and floats as numbers (an unsigned 64-bit value as
  // its text), binary columns as bytes, the rest as text.
  dbx::Status Read(std::int32_t column, dbxcommon::Wanted wanted,
                   dbxcommon::CellValue* value) override;
  void Close() override { session_->EndResult(statement_, complete_); }

  std::shared_ptr<Session> session_;
  std::uint64_t statement_;
  MYSQL_RES* result_;
  std::vector<FieldFacts> fields_;  // by column
  MYSQL_ROW row_ = nullptr;
  unsigned long* lengths_ = nullptr;
  bool complete_ = false;  // the last row has been read
  std::string text_;       // a BIT value's digits; valid until the next call
};

}  // namespace mysqldrv
