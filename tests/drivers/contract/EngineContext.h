#pragma once
// What the contract suite asks of an engine. Each engine's test folder
// (tests/drivers/<engine>/) writes one context: the ways from the program to
// the engine (a driver library, its entry point, the client library it is
// handed, the login), how the engine stores the table's values, and the
// probes the common tests read. The common tests (DriverContractTest.cpp)
// ask the context and never name an engine; the table (DriverContract.h)
// names the engines by the contexts' names.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drivers/contract/DriverContract.h"

namespace iv::contract {

// What a path logs in with; a HostName option only where it is not empty.
struct Login {
  std::string hostName;
  std::string database;
  std::string user;
  std::string password;
};

// One way from the program to an engine.
struct Path {
  std::string name;  // as the tests and the table's rows name it: "PostgreSQL by ODBC"
  const char* library;
  const char* entry;
  const char* vendorLib;
  // Read when a test logs in, once the engine's server (if any) runs.
  std::function<Login()> login;
  // A statement whose failure ends the transaction of the open cursors,
  // which makes a cursor stale on this path; null: the cursor's own
  // statement run again makes it stale.
  const char* failsTheTransaction = nullptr;
};

// A row's value as an engine stores it, with the row's place in the table.
struct StoredRow {
  std::size_t index;
  Stored stored;
};

class EngineContext {
 public:
  virtual ~EngineContext() = default;

  // The engine's name, as the table's rows name it ("PostgreSQL").
  virtual std::string Name() const = 0;
  // The paths to it, each with a name of its own.
  virtual std::vector<Path> Paths() const = 0;
  // Why the engine cannot be reached (its server's fixture did not run);
  // empty when it can.
  virtual std::string Missing() const { return ""; }

  // Before the first test: stores each value the engine can store, and what
  // the probes read. Reports its failures with gtest's macros.
  virtual void Store(const std::vector<StoredRow>& values) const = 0;
  // The query that reads a stored value as its one column issue_data.
  virtual std::string Read(const StoredRow& value) const = 0;

  // A query of one column issue_data: the whole numbers 1 to 5000 in order;
  // one NULL integer; no row at all.
  virtual std::string ManyRows() const = 0;
  virtual std::string OneNull() const = 0;
  virtual std::string NoRows() const = 0;
};

// Every context linked into the program, in the order they registered.
inline std::vector<const EngineContext*>& Contexts() {
  static std::vector<const EngineContext*> contexts;
  return contexts;
}

// The context named `name`; null when none is.
inline const EngineContext* ContextNamed(std::string_view name) {
  for (const EngineContext* context : Contexts()) {
    if (context->Name() == name) return context;
  }
  return nullptr;
}

// A context file registers its context with one object of this type at
// namespace scope.
template <class Context>
struct Registered {
  Registered() {
    static const Context context;
    Contexts().push_back(&context);
  }
};

// The ODBC driver's path to a data source of the tests' ODBC configuration
// (drivers/odbc/OdbcFixture.h).
inline Path OdbcPath(std::string name, std::string dataSource,
                     std::function<std::pair<std::string, std::string>()> userAndPassword) {
  return {std::move(name), IV_ODBC_DRIVER_PATH, "getSQLDriverODBC", "libodbc.so.2",
          [dataSource = std::move(dataSource), userAndPassword = std::move(userAndPassword)] {
            const auto [user, password] = userAndPassword();
            return Login{"", dataSource, user, password};
          }};
}

}  // namespace iv::contract
