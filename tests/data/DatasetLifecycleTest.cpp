// The execute operation, opening, closing and destruction of a data set: what
// reaches the driver, in which order, and what becomes of the statement and
// the connection.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ConnectionFixture.h"
#include "DatasetFixture.h"

namespace iv {

namespace {

using dbx::ColumnKind;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs a data set against the test driver and compares the recorded calls to show when statements,
// cursors and the connection are created and released. The fixture attaches two data sets to one
// connection that does not keep itself open; tests detach one, or destroy either owner, to change
// who is responsible for the release. Tests that compare a whole call list first clear the log,
// through Connect or directly, because login and earlier steps write to the same one. The last
// test uses stored connection parameters instead, to show them reloaded when a statement is
// prepared.
const std::string kOpenError = "SQLDataSet1: Cannot perform this operation on an open dataset";

class DataSetLifecycleTest : public DataSetFixture {
 protected:
  // Runs after the base constructor, whose driver reset would otherwise remove this result. Three
  // rows make a fetch of one row distinguishable from reading them all.
  DataSetLifecycleTest() {
    Result({{"ID", ColumnKind::Int32}, {"ISSUE_DATA", ColumnKind::String, 40}},
           {{"1", "first"}, {"2", "second"}, {"3", "third"}});
  }
};

struct ExecCase {
  const char* name;
  bool executeDirect;
  // The complete log in order, so an extra call fails the test as much as a missing one.
  std::vector<std::string> calls;
};

class ExecSQLTest : public DataSetLifecycleTest, public ::testing::WithParamInterface<ExecCase> {};

TEST_P(ExecSQLTest, RunsTheStatementOnceAndReleasesItsResultUnread) {
  Connect();
  dataSet->ExecSQL(GetParam().executeDirect);
  EXPECT_EQ(Calls(), GetParam().calls);
  EXPECT_FALSE(dataSet->Active());
  // The statement is released even though two data sets are attached; closing after Open keeps it
  // in that case.
  EXPECT_FALSE(dataSet->Prepared());
  EXPECT_TRUE(connection->Connected());
}

// The two ways differ only in prepare and execute against the single executeImmediate. The
// affected rows are asked for after the cursor is released but before the command is, since the
// command answers that call.
INSTANTIATE_TEST_SUITE_P(
    Ways, ExecSQLTest,
    ::testing::Values(ExecCase{"Prepared",
                               false,
                               {"getSQLCommand", "command.setOption RowsetSize=20",
                                "prepare select * from zorud21", "execute", "cursor.release",
                                "getRowsAffected", "command.release"}},
                      ExecCase{"Direct",
                               true,
                               {"getSQLCommand", "command.setOption RowsetSize=20",
                                "executeImmediate select * from zorud21", "cursor.release",
                                "getRowsAffected", "command.release"}}),
    kCaseName);

TEST_F(DataSetLifecycleTest, ExecSQLOpensAClosedConnection) {
  // Without a preceding Connect the log also holds the login, so the checks look for single lines
  // instead of the whole list.
  dataSet->ExecSQL();
  EXPECT_TRUE(connection->Connected());
  EXPECT_TRUE(Called("connect database=testdb user=scott password=TIGR"));
  EXPECT_EQ(Count("execute"), 1);
  EXPECT_EQ(Count("cursor.next"), 0);
}

TEST_F(DataSetLifecycleTest, ExecSQLWithoutAResultSetRunsAsWell) {
  // With no columns the driver gives no cursor, so there is none to release, but the command still
  // has to be.
  Result({}, {});
  Connect();
  dataSet->ExecSQL();
  EXPECT_EQ(Count("execute"), 1);
  EXPECT_EQ(Count("cursor.release"), 0);
  EXPECT_EQ(Count("command.release"), 1);
}

struct RowsetCase {
  const char* name;
  std::vector<std::string> params;
  std::string option;
};

class RowsetSizeTest : public DataSetLifecycleTest,
                       public ::testing::WithParamInterface<RowsetCase> {};

TEST_P(RowsetSizeTest, ComesFromTheConnectionsParameter) {
  // Replaces the whole list, including the fixture's RowsetSize=20, which would otherwise hide the
  // default.
  connection->Params().Assign(GetParam().params);
  Connect();
  dataSet->Open();
  // Exactly one option call, so a duplicate entry cannot set the size twice.
  EXPECT_EQ(CountPrefix("command.setOption RowsetSize="), 1);
  EXPECT_TRUE(Called(GetParam().option));
}

// " 50 " becomes 50, and of rowsetsize=7 and RowsetSize=9 the first wins whatever its case. Text
// that is no number and a missing entry both give 20.
INSTANTIATE_TEST_SUITE_P(
    Values, RowsetSizeTest,
    ::testing::Values(
        RowsetCase{
            "Trimmed", {"Database=testdb", "RowsetSize= 50 "}, "command.setOption RowsetSize=50"},
        RowsetCase{"FirstOfAnyCase",
                   {"Database=testdb", "rowsetsize=7", "RowsetSize=9"},
                   "command.setOption RowsetSize=7"},
        RowsetCase{"NotANumber",
                   {"Database=testdb", "RowsetSize=many"},
                   "command.setOption RowsetSize=20"},
        RowsetCase{"Missing", {"Database=testdb"}, "command.setOption RowsetSize=20"}),
    kCaseName);

TEST_F(DataSetLifecycleTest, OpenFetchesOneRowAndReadsOnlyTheAskedColumnOnce) {
  Connect();
  dataSet->Open();
  // Opening describes both columns, numbered from 1, and fetches the first row, but reads no
  // value.
  EXPECT_THAT(
      Calls(),
      ElementsAre("getSQLCommand", "command.setOption RowsetSize=20",
                  "prepare select * from zorud21", "execute", "cursor.getColumnCount",
                  "cursor.getColumnName 1", "cursor.getColumnKind 1", "cursor.getColumnPrecision 1",
                  "cursor.getColumnScale 1", "cursor.getColumnName 2", "cursor.getColumnKind 2",
                  "cursor.getColumnPrecision 2", "cursor.getColumnScale 2", "cursor.next"));
  EXPECT_TRUE(dataSet->Active());
  EXPECT_FALSE(dataSet->Eof());
  EXPECT_EQ(CountPrefix("getValue"), 0);  // nothing is read before it is asked for

  EXPECT_FALSE(dataSet->FieldByName("ISSUE_DATA").IsNull());
  // How many driver calls one read takes is left open, so the count is measured once and later
  // compared as the same number or its double.
  const long reads = Count("getValue ISSUE_DATA");
  EXPECT_GT(reads, 0);
  EXPECT_EQ(dataSet->FieldByName("ISSUE_DATA").AsString(), "first");
  EXPECT_EQ(Count("getValue ISSUE_DATA"), reads);  // read once for both
  // A whole value is handed over by AsString, not copied: asked once more, it
  // is read from the row again.
  EXPECT_EQ(dataSet->FieldByName("ISSUE_DATA").AsString(), "first");
  EXPECT_EQ(Count("getValue ISSUE_DATA"), 2 * reads);
  EXPECT_EQ(Count("getValue ID"), 0);
  // Three rows are available, yet reading fields does not move past the first.
  EXPECT_EQ(Count("cursor.next"), 1);
}

// ExecSQL releases its statement, so Open has to prepare the same text again, which gives two
// prepares and two executes.
TEST_F(DataSetLifecycleTest, TheQueryCommandRunsTheStatementTwiceAndThenRefusesWithoutADriverCall) {
  Connect();
  dataSet->SetCommandText(kStatement);
  dataSet->ExecSQL();
  dataSet->Open();
  EXPECT_EQ(dataSet->FieldByName("ISSUE_DATA").AsString(), "first");
  EXPECT_EQ(Count("prepare select * from zorud21"), 2);
  EXPECT_EQ(Count("execute"), 2);
  EXPECT_FALSE(Called("disconnect"));  // the connection stays open between the two runs

  Calls().clear();
  dataSet->SetCommandText(kStatement);  // equal text: nothing happens, also when open
  // Both ways of executing are refused before the driver is reached, and the refusal leaves the
  // data set open.
  EXPECT_EQ(ErrorOf([&] { dataSet->ExecSQL(); }), kOpenError);
  EXPECT_EQ(ErrorOf([&] { dataSet->ExecSQL(true); }), kOpenError);
  EXPECT_THAT(Calls(), IsEmpty());
  EXPECT_TRUE(dataSet->Active());
}

TEST_F(DataSetLifecycleTest, OpenOnAnOpenDataSetChangesNothing) {
  dataSet->Open();
  Calls().clear();
  dataSet->Open();
  dataSet->SetActive(true);
  EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(DataSetLifecycleTest, WithTwoDataSetsAttachedClosingKeepsTheStatementAndTheConnection) {
  // Asserted because the rule tested here depends on it: with a second data set attached, closing
  // releases the cursor only.
  ASSERT_EQ(connection->ClientCount(), 2u);
  dataSet->Open();
  Calls().clear();
  dataSet->Close();
  EXPECT_THAT(Calls(), ElementsAre("cursor.release"));
  EXPECT_FALSE(dataSet->Active());
  EXPECT_EQ(dataSet->FieldCount(), 0);
  EXPECT_TRUE(dataSet->Prepared());
  EXPECT_TRUE(connection->Connected());

  // Opening again runs the statement kept prepared.
  Calls().clear();
  dataSet->Open();
  // The kept statement is executed again without a new command or prepare, and the value is read
  // from the new result.
  EXPECT_EQ(Count("getSQLCommand"), 0);
  EXPECT_EQ(Count("prepare select * from zorud21"), 0);
  EXPECT_EQ(Count("execute"), 1);
  EXPECT_EQ(dataSet->FieldByName("ISSUE_DATA").AsString(), "first");
}

TEST_F(DataSetLifecycleTest, AsTheOnlyDataSetClosingFreesTheStatementAndClosesTheIdleConnection) {
  // Detaching the query leaves one client, which together with KeepConnection off makes closing
  // release everything.
  query->SetSQLConnection(nullptr);
  ASSERT_EQ(connection->ClientCount(), 1u);
  dataSet->Open();
  Calls().clear();
  dataSet->Close();
  // Each object goes before the one it came from: cursor, command, then the connection's parts,
  // and the driver last.
  EXPECT_THAT(Calls(), ElementsAre("cursor.release", "command.release", "metaData.release",
                                   "disconnect", "connection.release", "driver.release"));
  EXPECT_FALSE(dataSet->Prepared());
  EXPECT_FALSE(connection->Connected());
}

TEST_F(DataSetLifecycleTest, ClosingKeepsAConnectionThatKeepsItself) {
  query->SetSQLConnection(nullptr);
  connection->SetKeepConnection(true);
  dataSet->Open();
  dataSet->Close();
  // Keeping the connection does not keep the statement: the only data set still frees it on
  // closing.
  EXPECT_FALSE(dataSet->Prepared());
  EXPECT_TRUE(connection->Connected());
}

TEST_F(DataSetLifecycleTest, DestroyingTheWindowClosesTheConnectionThroughTheDataSet) {
  dataSet->Open();
  Calls().clear();
  DestroyWindow();  // the query goes first and detaches, then the data set closes
  EXPECT_THAT(Calls(), ElementsAre("cursor.release", "command.release", "metaData.release",
                                   "disconnect", "connection.release", "driver.release"));
  // The connection has an owner of its own, so it can still be asked after the window is gone.
  EXPECT_FALSE(connection->Connected());
  EXPECT_EQ(connection->ClientCount(), 0u);
}

TEST_F(DataSetLifecycleTest,
       DestroyingTheConnectionFirstFreesEveryStatementAndDetachesTheDataSets) {
  dataSet->Open();
  query->SetSQL({kStatement});
  query->Open();
  query->Close();  // two data sets attached: its statement stays prepared
  // Without this second prepared statement the list below would hold one command.release and would
  // not show that closed data sets are covered too.
  ASSERT_TRUE(query->Prepared());
  Calls().clear();

  // Sets the fixture's connection pointer to null as well, so from here on only the data sets may
  // be asked.
  DestroyConnection();

  // The first command.release follows the open cursor, the second is for the closed query's
  // statement. Both come before the disconnect.
  EXPECT_THAT(Calls(), ElementsAre("cursor.release", "command.release", "command.release",
                                   "metaData.release", "disconnect", "connection.release",
                                   "driver.release"));
  EXPECT_FALSE(dataSet->Active());
  EXPECT_FALSE(dataSet->Prepared());
  EXPECT_FALSE(query->Prepared());
  EXPECT_EQ(dataSet->SQLConnection(), nullptr);
  EXPECT_EQ(query->SQLConnection(), nullptr);

  // The data sets no longer reach the destroyed connection.
  Calls().clear();
  EXPECT_EQ(ErrorOf([&] { dataSet->Open(); }), "SQLDataSet1: Missing SQLConnection property");
  // The destructors of the detached data sets must make no driver call, because their statements
  // are already released.
  DestroyWindow();
  EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(DataSetLifecycleTest, ClosingTheConnectionClosesTheDataSetAndFreesItsStatement) {
  dataSet->Open();
  Calls().clear();
  // Closing from the connection's side frees the statement even with two data sets attached,
  // unlike Close on the data set.
  connection->SetConnected(false);
  EXPECT_FALSE(dataSet->Active());
  EXPECT_FALSE(dataSet->Prepared());
  EXPECT_THAT(Calls(), ElementsAre("cursor.release", "command.release", "metaData.release",
                                   "disconnect", "connection.release", "driver.release"));
}

TEST_F(DataSetLifecycleTest, DataSetWithoutAConnectionIsRefusedByName) {
  dataSet->SetSQLConnection(nullptr);
  // The query is still attached, so one client remains.
  EXPECT_EQ(connection->ClientCount(), 1u);
  EXPECT_EQ(ErrorOf([&] { dataSet->Open(); }), "SQLDataSet1: Missing SQLConnection property");
  EXPECT_EQ(ErrorOf([&] { dataSet->ExecSQL(); }), "SQLDataSet1: Missing SQLConnection property");
}

// The connect command pressed while the connection is open: the next
// statement preparation loads the parameters from the connection file.
using StatementPreparation = connection_test::ConnectionFixture;

TEST_F(StatementPreparation, LoadsTheParametersOfAConnectionSwitchedOverWhileOpen) {
  auto connection = MakeStoredConnection({"Database=DAZ0", "RowsetSize=20"});
  // Declared after the connection and therefore destroyed before it, while the connection still
  // exists. Without an owner it can live on the stack.
  TSQLDataSet dataSet(nullptr);
  dataSet.SetName("SQLDataSet1");
  dataSet.SetSQLConnection(connection.get());
  dataSet.SetCommandText("select 1");
  connection->SetConnected(true);
  // The connection is already open, so the switch alone loads nothing; the file written next
  // differs in RowsetSize, 5 against 20, to show when the loading happens.
  connection->SetLoadParamsOnConnect(true);
  connection_test::WriteFile(ConnectionFile(),
                             "[OracleConnection]\nDriverName=TEST\nDatabase=DAZ0\nRowsetSize=5\n");
  TakeCalls();

  dataSet.ExecSQL();

  EXPECT_TRUE(connection->ParamsLoaded());
  EXPECT_EQ(connection->ParamValue("RowsetSize"), "5");
  // The new value reaches this very statement, so the parameters are loaded before the option is
  // set, and without a reconnect.
  EXPECT_THAT(TakeCalls(), Contains("command.setOption RowsetSize=5"));
  EXPECT_TRUE(connection->Connected());
}

}  // namespace

}  // namespace iv
