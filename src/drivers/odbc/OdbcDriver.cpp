// The driver object and the library's entry point.

#include "OdbcApi.h"
#include "OdbcConnection.h"

namespace odbcdrv {
namespace {

class OdbcDriver final : public dbx::ISQLDriver {
 public:
  explicit OdbcDriver(const OdbcApi& api) : api_(api) {}

  void release() override { delete this; }

  dbx::Status getSQLConnection(dbx::ISQLConnection** connection) override {
    *connection = new OdbcConnection(api_);
    return dbx::kSuccess;
  }

 private:
  ~OdbcDriver() = default;

  const OdbcApi& api_;
};

}  // namespace
}  // namespace odbcdrv

// Loads the ODBC driver manager by the name `vendorLib` (libodbc.so.2); a
// library that cannot be loaded, or lacks a function the driver uses, fails
// the call.
extern "C" __attribute__((visibility("default"))) dbx::Status getSQLDriverODBC(
    const char* vendorLib, const char* /*errorResourceFile*/, dbx::ISQLDriver** driver) {
  *driver = nullptr;
  if (vendorLib == nullptr || *vendorLib == '\0') return dbx::kDriverError;
  std::string problem;
  const odbcdrv::OdbcApi* api = odbcdrv::LoadOdbcApi(vendorLib, &problem);
  if (api == nullptr) return dbx::kDriverError;
  *driver = new odbcdrv::OdbcDriver(*api);
  return dbx::kSuccess;
}
