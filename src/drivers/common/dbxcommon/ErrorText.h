#pragma once
// The last error text of one driver object, handed out through the error
// message calls of the driver interface.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "dbx/DbxDriver.h"

namespace dbxcommon {

template <class Interface>
class WithErrorText : public Interface {
 public:
  dbx::Status getErrorMessageLen(std::int32_t* length) override {
    *length = static_cast<std::int32_t>(error_.size());
    return dbx::kSuccess;
  }

  dbx::Status getErrorMessage(char* buffer) override {
    std::memcpy(buffer, error_.data(), error_.size());
    buffer[error_.size()] = '\0';
    return dbx::kSuccess;
  }

 protected:
  ~WithErrorText() = default;

  // Keeps `text` as this object's error and returns `status`.
  dbx::Status Fail(dbx::Status status, std::string text) {
    error_ = std::move(text);
    return status;
  }

 private:
  std::string error_;
};

}  // namespace dbxcommon
