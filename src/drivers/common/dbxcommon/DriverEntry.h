#pragma once
// The driver object and the work of a driver library's entry point: load the
// engine's client library, then hand out a driver whose connections use it.
// A driver differs from another only by its client library's function table
// and its connection class.

#include <string>

#include "dbx/DbxDriver.h"
#include "ivleaf/TraceLine.h"

namespace dbxcommon {

// The driver object: a new `Connection` on the loaded `Api` per request.
template <class Connection, class Api>
class Driver final : public dbx::ISQLDriver {
 public:
  explicit Driver(const Api& api) : api_(api) {}

  void release() override { delete this; }

  dbx::Status getSQLConnection(dbx::ISQLConnection** connection) override {
    *connection = new Connection(api_);
    return dbx::kSuccess;
  }

 private:
  ~Driver() = default;

  const Api& api_;
};

// Loads the client library by the name `vendorLib` with `load` and gives a
// driver for it in `*driver`; an empty name, a library that cannot be
// loaded, or one that lacks a function the driver uses, fails the call, and
// the reason is written to the trace.
template <class Connection, class Api>
dbx::Status OpenDriver(const char* vendorLib,
                       const Api* (*load)(const std::string& vendorLib, std::string* problem),
                       dbx::ISQLDriver** driver) {
  *driver = nullptr;
  if (vendorLib == nullptr || *vendorLib == '\0') return dbx::kDriverError;
  std::string problem;
  const Api* api = load(vendorLib, &problem);
  if (api == nullptr) {
    // The box keeps its fixed text; the reason goes to the trace.
    ivleaf::Trace("vendor library ", vendorLib, ": cannot be used: ", problem);
    return dbx::kDriverError;
  }
  *driver = new Driver<Connection, Api>(*api);
  return dbx::kSuccess;
}

}  // namespace dbxcommon
