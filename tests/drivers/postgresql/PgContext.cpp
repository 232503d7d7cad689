// The PostgreSQL engine's context of the contract suite: the PostgreSQL
// driver and PostgreSQL by ODBC (data source "ivpg") on the test server
// (fixture pg_server). A row's value is a cast of its literal: nothing is
// stored.

#include <string>
#include <vector>

#include "drivers/contract/EngineContext.h"
#include "drivers/odbc/OdbcFixture.h"

namespace iv::contract {
namespace {

class PgContext final : public EngineContext {
 public:
  std::string Name() const override { return "PostgreSQL"; }

  std::vector<Path> Paths() const override {
    const auto userAndPassword = [] {
      const auto pg = odbctest::PgServer();
      return std::pair(pg.at("PGUSER"), pg.at("PGPASSWORD"));
    };
    Path native{"PostgreSQL", IV_PG_DRIVER_PATH, "getSQLDriverPOSTGRESQL", "libpq.so.5", [] {
                  const auto pg = odbctest::PgServer();
                  return Login{"",
                               "host=" + pg.at("PGHOST") + " port=" + pg.at("PGPORT") +
                                   " dbname=" + pg.at("PGDATABASE"),
                               pg.at("PGUSER"), pg.at("PGPASSWORD")};
                }};
    // A statement run again gives a cursor of its own beside the first.
    native.failsTheTransaction = "SELECT 1 / 0 AS issue_data";
    return {native, OdbcPath("PostgreSQL by ODBC", "ivpg", userAndPassword)};
  }

  std::string Missing() const override {
    return odbctest::PgServer().empty() ? "no PostgreSQL test server (fixture pg_server)" : "";
  }

  void Store(const std::vector<StoredRow>&) const override {}
  std::string Read(const StoredRow& value) const override {
    return std::string("SELECT CAST(") + value.stored.literal + " AS " + value.stored.type +
           ") AS issue_data";
  }
  std::string ManyRows() const override { return "SELECT generate_series(1, 5000) AS issue_data"; }
  std::string OneNull() const override { return "SELECT CAST(NULL AS integer) AS issue_data"; }
  std::string NoRows() const override {
    return "SELECT 1 AS issue_data FROM (SELECT 1) AS one WHERE 1 = 0";
  }
};

const Registered<PgContext> registered;

}  // namespace
}  // namespace iv::contract
