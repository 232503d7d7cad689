#pragma once
// The metadata object every driver hands out. The drivers read no catalogue:
// the schema name (the account) is accepted and kept, and the engine decides
// where a table name is looked for.

#include <string>

#include "dbxcommon/ErrorText.h"

namespace dbxcommon {

class MetaData final : public WithErrorText<dbx::ISQLMetaData> {
 public:
  void release() override { delete this; }

  dbx::Status setOption(dbx::MetaDataOption option, const char* value) override {
    if (option != dbx::MetaDataOption::SchemaName) return dbx::kNotSupported;
    schemaName_ = value != nullptr ? value : "";
    return dbx::kSuccess;
  }

 private:
  ~MetaData() = default;

  std::string schemaName_;
};

}  // namespace dbxcommon
