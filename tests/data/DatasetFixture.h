#pragma once
// A connection to the test driver with two data sets attached, named and
// owned as the main window holds them: the window owner destroys the query
// first, then the data set; the connection has an owner of its own that goes
// last, so a test can look at the connection after the window is gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Errors.h"
#include "data/SQLConnection.h"
#include "data/SQLDataSet.h"
#include "support/TestDriver.h"

namespace iv {

// Names the instances of a table of cases by their `name` member.
inline constexpr auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

class DataSetFixture : public ::testing::Test {
 protected:
  static constexpr const char* kStatement = "select * from zorud21";

  DataSetFixture() {
    TestDriver().Reset();
    connection = new TSQLConnection(connectionOwner_.get());
    connection->SetName("SQLConnection1");
    connection->SetDriverName("Test");
    connection->SetLibraryName(TestDriverPath());
    connection->SetGetDriverFunc("getSQLDriverTEST");
    connection->SetVendorLib("libvendor.so");
    connection->SetKeepConnection(false);
    connection->SetLoginPrompt(false);
    connection->Params().Assign({"DriverName=Test", "Database=testdb", "User_Name=scott",
                                 "Password=TIGR", "RowsetSize=20", "BlobSize=-1"});
    dataSet = new TSQLDataSet(window_.get());
    dataSet->SetName("SQLDataSet1");
    query = new TSQLQuery(window_.get());
    query->SetName("SQLQuery1");
    dataSet->SetSQLConnection(connection);
    query->SetSQLConnection(connection);
    dataSet->SetCommandText(kStatement);
  }

  static TestDriverControl& Driver() { return TestDriver(); }
  static std::vector<std::string>& Calls() { return TestDriver().calls; }
  static long Count(std::string_view line) {
    return std::count(Calls().begin(), Calls().end(), line);
  }
  static bool Called(std::string_view line) { return Count(line) > 0; }
  static long CountPrefix(std::string_view prefix) {
    return std::count_if(Calls().begin(), Calls().end(),
                         [prefix](const std::string& c) { return c.starts_with(prefix); });
  }

  // The result that execute gives: one row of the given cells.
  static void Result(std::vector<TestDriverColumn> columns,
                     std::vector<std::vector<std::optional<std::string>>> rows) {
    TestDriver().columns = std::move(columns);
    TestDriver().rows = std::move(rows);
  }

  // Opens the connection and forgets its calls.
  void Connect() {
    connection->SetConnected(true);
    ASSERT_TRUE(connection->Connected());
    Calls().clear();
  }

  // Destroys the query, then the data set, as the window does.
  void DestroyWindow() {
    window_.reset();
    dataSet = nullptr;
    query = nullptr;
  }

  // Destroys the connection while the window's data sets still exist.
  void DestroyConnection() {
    connectionOwner_.reset();
    connection = nullptr;
  }

  // The message of the EDatabaseError that `step` raises; fails the test when
  // it raises none.
  template <class Step>
  static std::string ErrorOf(Step step) {
    try {
      step();
    } catch (const EDatabaseError& e) {
      return e.Message();
    }
    ADD_FAILURE() << "no EDatabaseError raised";
    return {};
  }

 private:
  std::unique_ptr<TComponent> connectionOwner_ = std::make_unique<TComponent>(nullptr);
  std::unique_ptr<TComponent> window_ = std::make_unique<TComponent>(nullptr);

 protected:
  TSQLConnection* connection;  // owned by connectionOwner_
  TSQLDataSet* dataSet;        // owned by window_
  TSQLQuery* query;            // owned by window_
};

}  // namespace iv
