#pragma once
// The metadata object. SQLite has no schemas of accounts: the schema name is
// accepted and kept.

#include <string>

#include "ErrorText.h"

namespace sqlitedrv {

class SqliteMetaData final : public WithErrorText<dbx::ISQLMetaData> {
 public:
  void release() override { delete this; }

  dbx::Status setOption(dbx::MetaDataOption option, const char* value) override {
    if (option != dbx::MetaDataOption::SchemaName) return dbx::kNotSupported;
    schemaName_ = value != nullptr ? value : "";
    return dbx::kSuccess;
  }

 private:
  ~SqliteMetaData() = default;

  std::string schemaName_;
};

}  // namespace sqlitedrv
