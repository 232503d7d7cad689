// The driver object and the library's entry point.

#include "PgApi.h"
#include "PgConnection.h"

namespace pgdrv {
namespace {

class PgDriver final : public dbx::ISQLDriver {
 public:
  explicit PgDriver(const PgApi& api) : api_(api) {}

  void release() override { delete this; }

  dbx::Status getSQLConnection(dbx::ISQLConnection** connection) override {
    *connection = new PgConnection(api_);
    return dbx::kSuccess;
  }

 private:
  ~PgDriver() = default;

  const PgApi& api_;
};

}  // namespace
}  // namespace pgdrv

// Loads libpq by the name `vendorLib`; a library that cannot be loaded, or
// lacks a function the driver uses, fails the call.
extern "C" __attribute__((visibility("default"))) dbx::Status getSQLDriverPOSTGRESQL(
    const char* vendorLib, const char* /*errorResourceFile*/, dbx::ISQLDriver** driver) {
  *driver = nullptr;
  if (vendorLib == nullptr || *vendorLib == '\0') return dbx::kDriverError;
  std::string problem;
  const pgdrv::PgApi* api = pgdrv::LoadPgApi(vendorLib, &problem);
  if (api == nullptr) return dbx::kDriverError;
  *driver = new pgdrv::PgDriver(*api);
  return dbx::kSuccess;
}
