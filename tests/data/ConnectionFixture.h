#pragma once
// Shared pieces of the connection tests: a temporary folder, a per-user
// registry file in it (XDG_CONFIG_HOME), configuration files, and a
// connection named SQLConnection1 that takes everything from those files and
// the scripted test driver.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "data/SQLConnection.h"
#include "support/TestDriver.h"

namespace iv {

namespace connection_test {

namespace fs = std::filesystem;

// A folder of its own under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir() {
    // A name no other folder has, made by this process alone.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = fs::temp_directory_path() / ("iv-connection-" + std::to_string(random()));
      if (fs::create_directory(path_)) return;
    }
    throw std::runtime_error("no temporary folder could be made");
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

inline void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

#ifndef _WIN32
// The registry of the current user, in the .reg form the platform layer reads
// on Linux.
class UserRegistry {
 public:
  explicit UserRegistry(const TempDir& dir) : config_(dir.File("config")) {
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  }
  ~UserRegistry() { unsetenv("XDG_CONFIG_HOME"); }

  // `values`: lines such as "\"Driver Registry File\"=dword:00000001".
  void SetRegistryValues(const std::vector<std::string>& values) const {
    std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\DataAccess\\Settings]\r\n";
    for (const std::string& value : values) text += value + "\r\n";
    WriteFile(config_ + "/issueview/registry.reg", text);
  }
  void Remove() const { fs::remove(config_ + "/issueview/registry.reg"); }

  static std::string Text(const std::string& name, const std::string& value) {
    return "\"" + name + "\"=\"" + value + "\"";
  }

 private:
  std::string config_;
};
#else
// The registry of the current user on Windows: the same values, given as
// .reg lines, written with the registry API into the key of the tests' wine
// prefix (the tests that use it take turns on it).
class UserRegistry {
 public:
  explicit UserRegistry(const TempDir&) { Remove(); }
  ~UserRegistry() { Remove(); }

  // `values`: lines such as "\"Driver Registry File\"=dword:00000001"
  // (UserRegistryWin32.cpp).
  void SetRegistryValues(const std::vector<std::string>& values) const;
  void Remove() const;

  static std::string Text(const std::string& name, const std::string& value) {
    std::string escaped;
    for (const char c : value) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return "\"" + name + "\"=\"" + escaped + "\"";
  }
};
#endif

// The connection section and the driver section that a working opening reads.
inline const char* const kConnectionIni =
    "[OracleConnection]\n"
    "DriverName=TEST\n"
    "Database=DAZ0\n"
    "User_Name=scott\n"
    "Password=TIGR\n"
    "RowsetSize=20\n"
    "BlobSize=-1\n"
    "ErrorResourceFile=\n"
    "LocaleCode=0000\n"
    "TEST TransIsolation=ReadCommited\n";

inline std::string DriverIni(const std::string& vendorLib = "libvendor.so") {
  return std::string("[TEST]\n") + "LibraryName=" + TestDriverPath() +
         "\nGetDriverFunc=getSQLDriverTEST\nVendorLib=" + vendorLib + "\n";
}

// Every test starts from a clean driver log, a registry pointing at
// conn.ini and drivers.ini in its own folder, and both files written.
class ConnectionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    TestDriver().Reset();
    registry_.SetRegistryValues({UserRegistry::Text("Connection Registry File", ConnectionFile()),
                                 UserRegistry::Text("Driver Registry File", DriverFile())});
    WriteFile(ConnectionFile(), kConnectionIni);
    WriteFile(DriverFile(), DriverIni());
  }

  std::string ConnectionFile() const { return dir_.File("conn.ini"); }
  std::string DriverFile() const { return dir_.File("drivers.ini"); }

  // SQLConnection1 as the connect command leaves it: loading from the files.
  std::unique_ptr<TSQLConnection> MakeLoadingConnection() const {
    auto connection = std::make_unique<TSQLConnection>(nullptr);
    connection->SetName("SQLConnection1");
    connection->SetConnectionName("OracleConnection");
    connection->SetKeepConnection(false);
    connection->SetLoginPrompt(false);
    connection->SetLoadParamsOnConnect(true);
    return connection;
  }

  // SQLConnection1 with settings and parameters of its own, reading no file.
  std::unique_ptr<TSQLConnection> MakeStoredConnection(std::vector<std::string> params) const {
    auto connection = std::make_unique<TSQLConnection>(nullptr);
    connection->SetName("SQLConnection1");
    connection->SetConnectionName("OracleConnection");
    connection->SetDriverName("TEST");
    connection->SetGetDriverFunc("getSQLDriverTEST");
    connection->SetKeepConnection(false);
    connection->SetLibraryName(TestDriverPath());
    connection->SetLoginPrompt(false);
    connection->SetVendorLib("libvendor.so");
    connection->Params().Assign(std::move(params));
    return connection;
  }

  // The driver calls logged since the last call of this function.
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> calls = std::move(TestDriver().calls);
    TestDriver().calls.clear();
    return calls;
  }

  TempDir dir_;
  UserRegistry registry_{dir_};
};

// Runs `action`, which must raise a framework error, and gives its text.
template <class Action>
std::string ErrorText(Action&& action) {
  try {
    action();
  } catch (const Exception& error) {
    return error.Message();
  }
  ADD_FAILURE() << "no error raised";
  return {};
}

}  // namespace connection_test

}  // namespace iv
