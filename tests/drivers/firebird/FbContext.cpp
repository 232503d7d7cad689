// The Firebird engine's context of the contract suite: the Firebird driver
// on the test server (fixture fb_server) and on a database file of its own
// opened embedded, without a server. A row's value is a cast of its literal:
// nothing is stored, so any database serves.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "drivers/contract/EngineContext.h"
#include "support/DriverLibrary.h"

namespace iv::contract {
namespace {

// The test server's settings (fb_server.sh's env file); empty when its
// fixture did not run.
std::map<std::string, std::string> FbServer() {
  return drivertest::ReadEnvFile(std::string(IV_FB_DIR) + "/env");
}

// The database file of this process, made by the engine without a server
// the first time it is asked for, removed when the process ends.
class EmbeddedFile {
 public:
  const std::string& Path() {
    if (path_.empty()) {
      folder_ = drivertest::MakeTempFolder("ivfbcontract");
      const std::filesystem::path file = folder_ / "contract.fdb";
      const std::string command =
          std::string(IV_FB_SERVER) + " file '" + file.string() + "' >/dev/null 2>&1";
      if (system(command.c_str()) != 0) ADD_FAILURE() << "could not make " << file;
      path_ = file.string();
    }
    return path_;
  }
  ~EmbeddedFile() {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

 private:
  std::filesystem::path folder_;
  std::string path_;
};

class FbContext final : public EngineContext {
 public:
  FbContext() {
    // The embedded engine's lock files in the folder of this run, set before
    // the client library is loaded.
    const auto server = FbServer();
    if (server.count("FB_LOCK") != 0) setenv("FIREBIRD_LOCK", server.at("FB_LOCK").c_str(), 1);
  }

  std::string Name() const override { return "Firebird"; }

  std::vector<Path> Paths() const override {
    return {{"Firebird", IV_FB_DRIVER_PATH, "getSQLDriverFIREBIRD", "libfbclient.so.2",
             [] {
               const auto fb = FbServer();
               return Login{"", fb.at("FB_DATABASE"), fb.at("FB_USER"), fb.at("FB_PASSWORD")};
             }},
            {"Firebird embedded", IV_FB_DRIVER_PATH, "getSQLDriverFIREBIRD", "libfbclient.so.2",
             [this] {
               return Login{"", embedded_.Path(), "SYSDBA", ""};
             }}};
  }

  std::string Missing() const override {
    return FbServer().empty() ? "no Firebird test server (fixture fb_server)" : "";
  }

  void Store(const std::vector<StoredRow>&) const override {}
  // The engine keeps a name without quotes in capitals: the quotes keep the
  // name the refusals give.
  std::string Read(const StoredRow& value) const override {
    return std::string("SELECT CAST(") + value.stored.literal + " AS " + value.stored.type +
           ") AS \"issue_data\" FROM rdb$database";
  }
  // 100 x 50 rows of a recursion of 100 (the engine's recursion stops at
  // 1024), in order.
  std::string ManyRows() const override {
    return "WITH RECURSIVE r (n) AS (SELECT 1 FROM rdb$database UNION ALL "
           "SELECT n + 1 FROM r WHERE n < 100) "
           "SELECT (a.n - 1) * 50 + b.n AS \"issue_data\" FROM r a, r b WHERE b.n <= 50 "
           "ORDER BY 1";
  }
  std::string OneNull() const override {
    return "SELECT CAST(NULL AS INTEGER) AS \"issue_data\" FROM rdb$database";
  }
  std::string NoRows() const override {
    return "SELECT 1 AS \"issue_data\" FROM rdb$database WHERE 1 = 0";
  }

 private:
  mutable EmbeddedFile embedded_;
};

const Registered<FbContext> registered;

}  // namespace
}  // namespace iv::contract
