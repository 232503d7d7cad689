// The text of a data source's diagnostics, and the data source that a
// missing one is named by.

#include <gtest/gtest.h>

#include "OdbcConnectionString.h"
#include "OdbcDiagnostics.h"

namespace odbcdrv {
namespace {

// The data source not found is named: by its name, or by a connection
// string's DSN; no other record names it.
TEST(OdbcDiagnosticTest, AMissingDataSourceIsNamed) {
  const Diagnostic missing{"IM002", 0,
                           "[unixODBC][Driver Manager]Data source name not found and no default "
                           "driver specified"};
  const Diagnostic other{"08001", 0, "could not connect"};
  const struct {
    const char* database;
    std::string dataSource;
    std::vector<Diagnostic> records;
    std::string text;
  } cases[] = {
      {"nosuchdsn",
       "nosuchdsn",
       {missing},
       missing.message + " (SQLSTATE IM002): data source \"nosuchdsn\""},
      {"DSN=ivpg ;UID=ann;PWD=x",
       "ivpg",
       {missing},
       missing.message + " (SQLSTATE IM002): data source \"ivpg\""},
      {"UID=ann;DSN={my;dsn}}s}",
       "my;dsn}s",
       {missing},
       missing.message + " (SQLSTATE IM002): data source \"my;dsn}s\""},
      {"DRIVER={SQLite3};Database=x", "", {missing}, missing.message + " (SQLSTATE IM002)"},
      {"ivpg", "ivpg", {other}, "could not connect (SQLSTATE 08001)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.database);
    EXPECT_EQ(DataSourceOf(c.database), c.dataSource);
    EXPECT_EQ(DiagnosticText(c.records, "fallback", DataSourceOf(c.database)), c.text);
  }
}

TEST(OdbcDiagnosticTest, EveryRecordWithItsState) {
  EXPECT_EQ(DiagnosticText({}, "fallback"), "fallback");
  EXPECT_EQ(DiagnosticText({{"IM002", 0, "[unixODBC][Driver Manager]Data source name not found"}},
                           "fallback"),
            "[unixODBC][Driver Manager]Data source name not found (SQLSTATE IM002)");
  EXPECT_EQ(DiagnosticText({{"42P01", 7,
                             "ERROR: relation \"t\" does not exist;\nError while "
                             "executing the query\n"},
                            {"01000", 0, "second  "}},
                           "fallback"),
            "ERROR: relation \"t\" does not exist;\nError while executing the query (SQLSTATE "
            "42P01)\nsecond (SQLSTATE 01000)");
}

}  // namespace
}  // namespace odbcdrv
