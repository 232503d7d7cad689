// The driver object and the library's entry point.

#include "SqliteApi.h"
#include "SqliteConnection.h"

namespace sqlitedrv {
namespace {

class SqliteDriver final : public dbx::ISQLDriver {
 public:
  explicit SqliteDriver(const SqliteApi& api) : api_(api) {}

  void release() override { delete this; }

  dbx::Status getSQLConnection(dbx::ISQLConnection** connection) override {
    *connection = new SqliteConnection(api_);
    return dbx::kSuccess;
  }

 private:
  ~SqliteDriver() = default;

  const SqliteApi& api_;
};

}  // namespace
}  // namespace sqlitedrv

// Loads SQLite's client library by the name `vendorLib`; a library that
// cannot be loaded, or lacks a function the driver uses, fails the call.
extern "C" __attribute__((visibility("default"))) dbx::Status getSQLDriverSQLITE(
    const char* vendorLib, const char* /*errorResourceFile*/, dbx::ISQLDriver** driver) {
  *driver = nullptr;
  if (vendorLib == nullptr || *vendorLib == '\0') return dbx::kDriverError;
  std::string problem;
  const sqlitedrv::SqliteApi* api = sqlitedrv::LoadSqliteApi(vendorLib, &problem);
  if (api == nullptr) return dbx::kDriverError;
  *driver = new sqlitedrv::SqliteDriver(*api);
  return dbx::kSuccess;
}
