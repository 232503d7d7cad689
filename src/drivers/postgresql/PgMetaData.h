#pragma once
// The metadata object. The schema name (the account) is accepted and kept;
// the server's own search_path decides where a table name is looked for.

#include <string>

#include "ErrorText.h"

namespace pgdrv {

class PgMetaData final : public WithErrorText<dbx::ISQLMetaData> {
 public:
  void release() override { delete this; }

  dbx::Status setOption(dbx::MetaDataOption option, const char* value) override {
    if (option != dbx::MetaDataOption::SchemaName) return dbx::kNotSupported;
    schemaName_ = value != nullptr ? value : "";
    return dbx::kSuccess;
  }

 private:
  ~PgMetaData() = default;

  std::string schemaName_;
};

}  // namespace pgdrv
