#pragma once
// The metadata object. The driver reads no catalogue: the schema name is
// accepted and kept.

#include <string>

#include "dbxcommon/ErrorText.h"

namespace odbcdrv {

class OdbcMetaData final : public dbxcommon::WithErrorText<dbx::ISQLMetaData> {
 public:
  void release() override { delete this; }

  dbx::Status setOption(dbx::MetaDataOption option, const char* value) override {
    if (option != dbx::MetaDataOption::SchemaName) return dbx::kNotSupported;
    schemaName_ = value != nullptr ? value : "";
    return dbx::kSuccess;
  }

 private:
  ~OdbcMetaData() = default;

  std::string schemaName_;
};

}  // namespace odbcdrv
